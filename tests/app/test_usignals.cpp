// Closing on signals: the first closes the window from the event loop, a
// second one ends the process at once, and the info options answer alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ucmdline.h"
#include "app/uregdata.h"
#include "app/usettingswrite.h"
#include "app/usignals.h"
#include "tests/support/scratch.h"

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

// A window whose close saves one value to a store in Folder, as the main
// window saves its settings, telling the user when that fails.
class TSavingWindow : public QWidget {
 public:
  explicit TSavingWindow(const std::string& File) : FSettings(1, std::chrono::milliseconds(1), File) {}

 protected:
  void closeEvent(QCloseEvent* Event) override {
    FSettings.BeginUpdate();
    FSettings.SetStr("LZName", std::string(100000, 'z'));
    if (!FSettings.EndUpdate()) SettingsWritten(this, FSettings, TGiveUp::CloseWithoutSaving);
    QWidget::closeEvent(Event);
  }

 private:
  TRegData FSettings;
};

// Closed by a signal, with no one to ask: a save that fails is one line on
// stderr and exit status 1; one that works ends the program with 0.
TEST(CloseOnSignals, ASaveThatFailsAtASignalSaysSoAndEndsNonZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string dir = quellix::testing::MakeScratchDir("sig");
  const std::string file = dir + "/Quellix.reg";
  // Asked: the user closes the window and the signal comes while the
  // question about the failed write is up.
  const auto closeBySignal = [&](bool Fail, bool Asked = false) {
    TSavingWindow w(file);
    w.show();
    CloseOnSignals(&w);
    if (Fail) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit small{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    if (Asked) {
      QTimer::singleShot(0, [&w] {
        QTimer::singleShot(50, [] {
          if (QApplication::activeModalWidget()) std::raise(SIGTERM);
        });
        w.close();
      });
    } else {
      QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    }
    const int rc = QApplication::exec();
    std::filesystem::remove_all(dir);  // the child's own folder
    std::exit(rc);
  };
  EXPECT_EXIT(closeBySignal(true), ::testing::ExitedWithCode(1),
              "\nquellix: The settings could not be saved to [^\n]*/Quellix.reg: File too large\\.\n$");
  EXPECT_EXIT(closeBySignal(true, true), ::testing::ExitedWithCode(1),
              "\nquellix: The settings could not be saved to [^\n]*/Quellix.reg: File too large\\.\n$");
  EXPECT_EXIT(closeBySignal(false), ::testing::ExitedWithCode(0),
              ::testing::Not(::testing::HasSubstr("quellix:")));
  std::filesystem::remove_all(dir);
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
    if (c.Rc < 0) EXPECT_EQ(n, 0u);
  }
}

}  // namespace
