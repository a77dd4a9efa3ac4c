#pragma once
// The one command-line parser of the program and its tools, on getopt_long
// (getopt_long_only where options may also be written with one dash, as Qt
// writes its own: -platform offscreen). GNU rules: options and operands in
// any order, "--" ends the options, --opt=value, --opt value, -oVALUE,
// -o VALUE, flags together (-qf), long names abbreviated while unambiguous.
//
//   const std::vector<TOptionDef> defs = {{"output", 'o', true}, {"quiet", 'q', false}};
//   TCommandLine cl;
//   if (const std::string why = ParseCommandLine(args, defs, cl); !why.empty())
//     return UsageError("quellix-pack", why);   // exit status 2
//   if (cl.Has("quiet")) ...

#include <string>
#include <utility>
#include <vector>

namespace quellix {

struct TOptionDef {
  const char* Long = nullptr;  // without dashes; nullptr for a letter alone
  char Short = 0;              // 0 for a long name alone
  bool TakesValue = false;
};

struct TCommandLine {
  // Each option as given, in order: its key (the long name, else the letter)
  // and its value ("" for a flag).
  std::vector<std::pair<std::string, std::string>> Options;
  std::vector<std::string> Operands;

  bool Has(const std::string& Key) const;
  // The value given last for Key, "" when none was.
  std::string Value(const std::string& Key) const;
};

// Parses Args (without the program name). The empty text on success, else a
// one-line reason: "unknown option: --bogus", "option -o needs a value",
// "option --quiet takes no value". With SingleDashLong, -name is a long
// option as --name is (and letters still work where no long name fits).
std::string ParseCommandLine(const std::vector<std::string>& Args, const std::vector<TOptionDef>& Defs,
                             TCommandLine& Result, bool SingleDashLong = false);

// Writes "Program: Why" and "Try 'Program --help' for more information." to
// standard error; answers 2, the exit status of a wrong command line.
int UsageError(const std::string& Program, const std::string& Why);

}  // namespace quellix
