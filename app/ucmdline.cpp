/*
 * Scans the arguments for a help or version request, prints the answer and hands main an exit code
 * before QApplication is built.
 */
#include "app/ucmdline.h"

#include <cstring>

#include "app/uversion.h"

namespace quellix {

namespace {

const char kUsage[] =
    "Usage: quellix [Qt options]\n"
    "\n"
    "Draws a person's biorhythms: seven cycles over 10 to 60 days around a start\n"
    "date. One copy runs per user; a second start raises the first copy's window.\n"
    "Settings are kept in $XDG_CONFIG_HOME/Brelvo/Quellix.reg.\n"
    "\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Every other argument goes to Qt, for example -platform offscreen or -style Fusion.\n"
    "SIGTERM, SIGINT and SIGHUP close the window as File > Exit does.\n";

}  // namespace

int HandleInfoOptions(int Argc, char** Argv, std::FILE* Out) {
  for (int i = 1; i < Argc; ++i) {
    const char* a = Argv[i];
    // A bare "--" ends the scan, so a "--help" behind it is not answered here.
    if (std::strcmp(a, "--") == 0) break;
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(kUsage, Out);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0) {
      std::fprintf(Out, "Quellix %s\n", FileVersionText().c_str());
      return 0;
    }
  }
  // Must stay negative: main exits at once with any result from 0 up.
  return -1;
}

}  // namespace quellix
