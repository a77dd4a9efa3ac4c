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
#include "viewer/uiepanel.h"

using namespace quellix;

namespace {

TEST(RealEngine, LocalPageReachesStateZero) {
  const std::string dir = quellix::testing::MakeScratchDir("engine");
  const std::string page = dir + "/a page.html";
  // Script dialogs would stop the page until answered; a silent browser
  // shows none, so the page completes.
  std::ofstream(page) << "<html><head><title>t</title></head><body><p>Hello</p>"
                         "<script>alert('a'); confirm('b'); prompt('c');</script></body></html>";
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
      TIEPanel::ShowError = keep;
      GTEST_SKIP() << "the web engine cannot start on this platform";
    }
    EXPECT_TRUE(panel.Browser->Silent());
    panel.NavigateFile(QString::fromStdString(page));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !states.empty() && states.back() == 0; }, 20000));
    EXPECT_FALSE(panel.Navigating);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(states.front(), 3);
    EXPECT_EQ(panel.Browser->LocationURL().toStdString(),
              TIEPanel::FileURL(QString::fromStdString(page)).toStdString());

    // The print preview shows the page through the engine.
    closer.stop();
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
    for (std::int32_t s : states) EXPECT_EQ(s, 3);
  }
  TIEPanel::ShowError = keep;
  EXPECT_TRUE(errors.isEmpty());
  std::filesystem::remove_all(dir);
}

}  // namespace
