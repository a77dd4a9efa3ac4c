#pragma once
// The system's Python 3 for checks that read our files with a reference
// reader (icalendar, csv), and running a script on it.
//
//   const std::string py = SystemPython("icalendar");  // empty when missing
//   int status = 0;
//   std::string out = RunPython(py, "import sys; print(sys.argv[1])", {"a b"}, &status);

#include <string>
#include <vector>

namespace quellix::testing {

// /usr/bin/python3 (where Debian installs its modules), else python3 on the
// path, that can import Module; empty when none can.
std::string SystemPython(const char* Module);

// Runs Script with Args through Python; its standard output, and the exit
// status in Status (-1 when it did not end normally).
std::string RunPython(const std::string& Python, const std::string& Script,
                      const std::vector<std::string>& Args, int* Status);

}  // namespace quellix::testing
