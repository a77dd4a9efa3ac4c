#pragma once
// The program's command line, read before anything else starts (no window,
// no single-instance lock, no settings), by the parser the tools use:
//
//   quellix --help             usage, then exit 0
//   quellix --version          "Quellix 1.0.0.0", then exit 0
//   quellix -platform offscreen -style Fusion   Qt's own options go to Qt
//   quellix --bogus            one line and "Try 'quellix --help'", exit 2
//
// Qt's options are known here by name, with one dash or two, so that every
// other argument is a usage error instead of being passed on unseen.

#include <cstdio>
#include <string>
#include <vector>

namespace quellix {

struct TProgramCommandLine {
  int Exit = -1;  // 0: help or version shown; 2: a wrong command line; -1: go on
  // The program's name, then Qt's own options as Qt takes them.
  std::vector<std::string> QtArgs;
  std::string Platform;  // -platform's value, when given
  bool Display = false;  // -display given
};

TProgramCommandLine HandleCommandLine(int Argc, char** Argv, std::FILE* Out = stdout,
                                      std::FILE* Err = stderr);

// Why the program cannot open its window, in a few words, or the empty text:
// the platform Qt will use needs a display and none is set.
std::string MissingDisplay(const TProgramCommandLine& CommandLine);

// Until the returned guard ends, Qt's messages are held back; should Qt give
// up (no display it can open), one line "quellix: cannot open a window: ..."
// is written and the program ends with exit status 1 instead of an abort.
// The messages held back are passed on when the guard ends.
class TStartGuard {
 public:
  TStartGuard();
  ~TStartGuard();
  TStartGuard(const TStartGuard&) = delete;
  TStartGuard& operator=(const TStartGuard&) = delete;
};

}  // namespace quellix
