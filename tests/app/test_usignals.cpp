// Closing on signals: the first closes the window from the event loop, a
// second one ends the process at once, and the info options answer alone.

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

TEST(InfoOptions, HelpAndVersionAnswerOtherArgumentsGoOn) {
  const struct {
    std::vector<const char*> Args;
    int Rc;
    const char* Starts;
  } cases[] = {
      {{"quellix", "--version"}, 0, "Quellix 1.0"},
      {{"quellix", "-platform", "offscreen", "--help"}, 0, "Usage: quellix [Qt options]\n"},
      {{"quellix", "-h"}, 0, "Usage: quellix"},
      {{"quellix", "-platform", "offscreen"}, -1, ""},
      {{"quellix", "--", "--help"}, -1, ""},
      {{"quellix", "--helpme"}, -1, ""},
      {{"quellix"}, -1, ""},
  };
  for (const auto& c : cases) {
    std::FILE* out = std::tmpfile();
    std::vector<char*> argv;
    for (const char* a : c.Args) argv.push_back(const_cast<char*>(a));
    EXPECT_EQ(HandleInfoOptions(static_cast<int>(argv.size()), argv.data(), out), c.Rc) << c.Args.back();
    std::rewind(out);
    char buf[4096] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(buf, n).rfind(c.Starts, 0), 0u) << c.Args.back() << ": " << buf;
    if (c.Rc < 0) {
      EXPECT_EQ(n, 0u);
    }
  }
}

}  // namespace
