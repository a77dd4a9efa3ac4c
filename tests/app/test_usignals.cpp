// Closing on signals: the first closes the window from the event loop, a
// second one ends the process at once; the program's command lines.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <cstdio>
#include <string>

#include "app/ucmdline.h"
#include "app/usignals.h"

using namespace quellix;

namespace {

// Both run in a child process of their own, so the handler never reaches
// the other tests.
TEST(CloseOnSignals, FirstSignalClosesTheWindowSecondEndsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto closesThenEnds = [] {
    QWidget w;
    w.show();
    CloseOnSignals(&w);
    std::raise(SIGHUP);
    std::fprintf(stderr, w.isVisible() ? "open after the handler\n" : "closed in the handler\n");
    QTest::qWait(100);  // the event loop closes it
    std::fprintf(stderr, w.isVisible() ? "still open\n" : "closed by the loop\n");
    std::raise(SIGTERM);
    std::fprintf(stderr, "survived the second signal\n");
    std::exit(0);
  };
  EXPECT_EXIT(closesThenEnds(), ::testing::KilledBySignal(SIGTERM),
              "open after the handler\nclosed by the loop\n$");
}

// The program's command lines: its own options answer alone, Qt's go to Qt
// in one-dash form, anything else is a usage error.
TEST(ProgramCommandLine, OwnOptionsQtOptionsAndUsageErrors) {
  const struct {
    std::vector<const char*> Args;
    int Rc;
    const char* Out;  // start of standard output
    const char* Err;  // start of standard error
    std::vector<std::string> Qt;
  } cases[] = {
      {{"quellix", "--version"}, 0, "Quellix 1.0", "", {}},
      {{"quellix", "-platform", "offscreen", "--help"}, 0, "Usage: quellix [Qt options]\n", "", {}},
      {{"quellix", "-h"}, 0, "Usage: quellix", "", {}},
      {{"quellix", "-platform", "offscreen"}, -1, "", "", {"quellix", "-platform", "offscreen"}},
      {{"quellix", "--platform=offscreen", "-style", "Fusion", "-reverse"},
       -1, "", "", {"quellix", "-platform", "offscreen", "-style", "Fusion", "-reverse"}},
      {{"quellix", "-display", ":7", "-qwindowgeometry=300x200+1+2"},
       -1, "", "", {"quellix", "-display", ":7", "-qwindowgeometry", "300x200+1+2"}},
      {{"quellix"}, -1, "", "", {"quellix"}},
      {{"quellix", "--bogus"}, 2, "", "quellix: unknown option: --bogus\nTry 'quellix --help' for more information.\n", {}},
      {{"quellix", "--helpme"}, 2, "", "quellix: unknown option: --helpme\n", {}},
      {{"quellix", "-style"}, 2, "", "quellix: option -style needs a value\n", {}},
      {{"quellix", "--reverse=yes"}, 2, "", "quellix: option --reverse takes no value\n", {}},
      {{"quellix", "--", "--help"}, 2, "", "quellix: unexpected argument: --help\n", {}},
      {{"quellix", "file.txt"}, 2, "", "quellix: unexpected argument: file.txt\n", {}},
  };
  const auto text = [](std::FILE* F) {
    std::rewind(F);
    char buf[4096] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, F);
    std::fclose(F);
    return std::string(buf, n);
  };
  for (const auto& c : cases) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::vector<char*> argv;
    for (const char* a : c.Args) argv.push_back(const_cast<char*>(a));
    const TProgramCommandLine r = HandleCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    const std::string o = text(out), e = text(err);
    EXPECT_EQ(r.Exit, c.Rc) << c.Args.back();
    EXPECT_EQ(o.rfind(c.Out, 0), 0u) << c.Args.back() << ": " << o;
    EXPECT_EQ(e.rfind(c.Err, 0), 0u) << c.Args.back() << ": " << e;
    if (c.Rc != 0) {
      EXPECT_EQ(o, "");
    }
    if (c.Rc != 2) {
      EXPECT_EQ(e, "");
    }
    if (c.Rc < 0) {
      EXPECT_EQ(r.QtArgs, c.Qt) << c.Args.back();
    }
  }
}

}  // namespace
