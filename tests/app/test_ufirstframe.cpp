/*
 * Checks work that is put off until needed: callbacks queued with AfterFirstChartFrame wait for a
 * TDPanel to paint, and deferred icons yield the same pixels as icons fetched directly. Each test
 * first establishes the state without the trigger or the deferral, then compares what follows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ufirstframe.h"
#include "plot/udpanel.h"

using namespace quellix;

// Queued work runs once, in order, after the first paint of a drawing panel
// and not for other widgets' paints.
TEST(FirstFrame, ActionsRunOnceAfterTheFirstChartPaint) {
  // The callbacks append through a reference, so ran has to outlive them.
  std::vector<std::string> ran;
  AfterFirstChartFrame([&] { ran.push_back("icon"); });
  AfterFirstChartFrame([&] { ran.push_back("mark"); });

  QWidget other;
  other.resize(50, 50);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  other.repaint();
  // Gives wrongly queued actions a chance to run before ran is checked for emptiness.
  QApplication::processEvents();
  EXPECT_TRUE(ran.empty());

  auto panel = std::make_unique<TDPanel>(nullptr);
  panel->resize(100, 80);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  panel->repaint();
  // Spins the event loop while waiting, so the actions may run later than the paint itself.
  QTRY_COMPARE(ran.size(), std::size_t{2});
  EXPECT_EQ(ran, (std::vector<std::string>{"icon", "mark"}));
  panel->repaint();
  QApplication::processEvents();
  EXPECT_EQ(ran.size(), 2u);
}

// A deferred standard icon draws as the style's own once it is needed.
TEST(FirstFrame, DeferredStandardIconsDrawAsTheStylesOwn) {
  QStyle* plain = QStyleFactory::create("Fusion");
  QApplication::setStyle(plain);
  QWidget w;
  // Rendered before DeferStandardIcons, so the reference image cannot come from a deferred icon.
  const QImage expect =
      plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &w).pixmap(16, 16).toImage();
  DeferStandardIcons();
  const QIcon lazy =
      QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, &w);
  EXPECT_FALSE(lazy.isNull());
  EXPECT_EQ(lazy.pixmap(16, 16).toImage(), expect);
  QApplication::setStyle(QStyleFactory::create("Fusion"));

  for (const auto& [name, fallback] :
       {std::pair<QString, QString>{"document-save-as", ""}, {"no-such-icon-anywhere", "document-print"}}) {
    const QIcon real =
        fallback.isEmpty() ? QIcon::fromTheme(name) : QIcon::fromTheme(name, QIcon::fromTheme(fallback));
    const QIcon theme = LazyThemeIcon(name, fallback);
    // A theme may lack the icon; both sides are then null and still agree.
    EXPECT_EQ(theme.isNull(), real.isNull()) << name.toStdString();
    EXPECT_EQ(theme.pixmap(16, 16).toImage(), real.pixmap(16, 16).toImage()) << name.toStdString();
  }
}
