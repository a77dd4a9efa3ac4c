// Closing on signals: the first closes the window from the event loop, a
// second one ends the process at once; the program's command lines.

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
