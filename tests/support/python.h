#pragma once
// The system's Python 3 for checks that read our files with a reference
// reader (icalendar, csv), running a script on it, and the shell commands of
// such checks (pdfinfo, identify).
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

// S as one word of a shell command line.
std::string ShellQuote(const std::string& S);

// Runs Command through the shell; its standard output, and the exit status
// in Status (-1 when it did not end normally).
std::string RunCommand(const std::string& Command, int* Status = nullptr);

}  // namespace quellix::testing
