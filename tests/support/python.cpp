/*
 * Runs shell commands and Python scripts for tests and returns what they print. RunPython quotes
 * the script and its arguments into one command line for RunCommand; SystemPython finds the
 * interpreter to give it.
 */
#include "tests/support/python.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

namespace quellix::testing {

std::string ShellQuote(const std::string& S) {
  std::string q = "'";
  // A quote in S closes the word, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
  for (const char c : S) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string RunCommand(const std::string& Command, int* Status) {
  std::string out;
  if (Status) *Status = -1;
  FILE* p = ::popen(Command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  if (Status) *Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::string SystemPython(const char* Module) {
  for (const char* py : {"/usr/bin/python3", "python3"}) {
    const std::string p(py);
    // The status is 0 only when Python starts and the import succeeds, so one run checks both.
    if (std::system((p + " -c 'import " + Module + "' >/dev/null 2>&1").c_str()) == 0) return p;
  }
  return {};
}

std::string RunPython(const std::string& Python, const std::string& Script,
                      const std::vector<std::string>& Args, int* Status) {
  std::string command = Python + " -c " + ShellQuote(Script);
  for (const std::string& a : Args) command += " " + ShellQuote(a);
  return RunCommand(command, Status);
}

}  // namespace quellix::testing
