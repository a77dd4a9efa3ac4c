#pragma once
// The program's own command-line options, answered before anything else
// starts (no window, no single-instance lock, no settings):
//
//   quellix --help      usage, then exit 0
//   quellix --version   "Quellix 1.0.0.0", then exit 0
//
// Every other argument is left to Qt (-platform, -style, -display, ...).

#include <cstdio>

namespace quellix {

// The exit code when an argument asked for help or the version (the text is
// written to Out), else -1: the program goes on.
int HandleInfoOptions(int Argc, char** Argv, std::FILE* Out = stdout);

}  // namespace quellix
