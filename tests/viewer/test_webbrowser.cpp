// The real web engine: a panel over it loads a local page and reports its
// states up to 0. Where the engine cannot start here (no OpenGL on this
// platform), the test is skipped; tests/e2e/about.sh runs it under X.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/scratch.h"
#include "platform/webbrowser.h"
#include "viewer/uiepanel.h"

using namespace quellix;

namespace {

// Runs a real load in one pass: a page that completes, its print preview, then a page that does
// not exist. The steps share one panel and one list of states, so their order matters.
TEST(RealEngine, LocalPageReachesStateZero) {
  const std::string dir = quellix::testing::MakeScratchDir("engine");
  const std::string page = dir + "/a page.html";
  // Script dialogs would stop the page until answered; a silent browser
  // shows none, so the page completes.
  std::ofstream(page) << "<html><head><title>t</title></head><body><p>Hello</p>"
                         "<script>alert('a'); confirm('b'); prompt('c');</script></body></html>";
  // Counts modal windows, which the timer below closes every 200 ms. A script dialog that did
  // appear would thus fail the check for zero dialogs instead of blocking the test for good.
  int dialogs = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      ++dialogs;
      w->close();
    }
  });
  closer.start(200);

  QStringList errors;
  auto keep = TIEPanel::ShowError;
  TIEPanel::ShowError = [&](QWidget*, const QString& Text) { errors << Text; };
  std::vector<std::int32_t> states;
  {
    TIEPanel panel(nullptr);
    panel.resize(300, 200);
    panel.OnStateChange = [&](TIEPanel*, std::int32_t State) { states.push_back(State); };
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::qWait(50);
    if (!panel.Browser) {
      // GTEST_SKIP leaves the test at once and passes over the restore at the end, so the shared
      // handler is put back here first. Otherwise it would still refer to the local errors after
      // that is gone.
      TIEPanel::ShowError = keep;
      GTEST_SKIP() << "the web engine cannot start on this platform";
    }
    EXPECT_TRUE(panel.Browser->Silent());
    panel.NavigateFile(QString::fromStdString(page));
    // The wait ends as soon as the last state is 0; the 20 seconds are only the upper limit for a
    // slow engine start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !states.empty() && states.back() == 0; }, 20000));
    EXPECT_FALSE(panel.Navigating);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(states.front(), 3);
    // The file name contains a space, so this also checks that the engine and FileURL write such
    // an address the same way.
    EXPECT_EQ(panel.Browser->LocationURL().toStdString(),
              TIEPanel::FileURL(QString::fromStdString(page)).toStdString());

    // The print preview shows the page through the engine.
    closer.stop();
    // The dialog closer has to be stopped by now: it would shut the modal preview within 200 ms,
    // long before this shot counts the pages at 3000 ms.
    int pages = -1;
    QTimer::singleShot(3000, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
      dialog->close();
    });
    panel.PrintPreview();
    EXPECT_EQ(pages, 1);

    // A page that is not there completes nothing: no state 0, no retry.
    states.clear();
    panel.NavigateFile(QString::fromStdString(dir + "/missing.html"));
    QTest::qWait(1500);
    EXPECT_TRUE(panel.Navigating);
    // The list may also be empty here. What matters is that no state other than 3, the one the
    // first load began with, is reported.
    for (std::int32_t s : states) EXPECT_EQ(s, 3);
  }
  TIEPanel::ShowError = keep;
  EXPECT_TRUE(errors.isEmpty());
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Addresses are compared after their dots are resolved: r/a/../b.png becomes r/b.png and stays
// inside, while r/../etc/passwd becomes /tmp/etc/passwd and falls outside, also when the dots are
// written as %2e. The root's closing slash matters, since r-evil starts with the same letters as
// r. A host may differ in case, but an added user or port makes it another place, and an empty
// root contains nothing.
TEST(PageSet, OnlyAddressesBelowTheRootAreInside) {
  struct Case {
    const char* root;
    const char* url;
    bool inside;
  } cases[] = {
      {"file:///tmp/r/", "file:///tmp/r/index.html", true},
      {"file:///tmp/r/", "file:///tmp/r/a/b.png", true},
      {"file:///tmp/r/", "file:///tmp/r/a/../b.png", true},
      {"file:///tmp/r/", "file:///tmp/r/../etc/passwd", false},
      {"file:///tmp/r/", "file:///tmp/r/%2e%2e/x.html", false},
      {"file:///tmp/r/", "file:///tmp/r-evil/x.html", false},
      {"file:///tmp/r/", "file:///etc/passwd", false},
      {"file:///tmp/r/", "file://host/tmp/r/x.html", false},
      {"file:///tmp/r/", "http://127.0.0.1/tmp/r/x.html", false},
      {"quellix-help://h1/", "quellix-help://h1/topic.htm", true},
      {"quellix-help://h1/", "quellix-help://H1/topic.htm", true},
      {"quellix-help://h1/", "quellix-help://h2/topic.htm", false},
      {"quellix-help://h1/", "quellix-help://u@h1/topic.htm", false},
      {"quellix-help://h1/", "quellix-help://h1:80/topic.htm", false},
      {"quellix-help://h1/", "data:text/html,<p>x</p>", false},
      {"", "file:///tmp/r/index.html", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InPageSet(c.root, QUrl(c.url)), c.inside) << c.root << " " << c.url;
}

// Only the scheme decides, whatever its case, as HTTPS shows. Schemes outside the web and mail
// ones are refused, including those that would open local files or run script.
TEST(PageSet, OnlyWebAndMailLinksGoToTheDesktop) {
  for (const char* u : {"http://example.org/", "HTTPS://example.org/", "mailto:a@example.org"})
    EXPECT_TRUE(IsOutsideLink(QUrl(u))) << u;
  for (const char* u : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "data:,x", "smb://h/s"})
    EXPECT_FALSE(IsOutsideLink(QUrl(u))) << u;
}

}  // namespace
