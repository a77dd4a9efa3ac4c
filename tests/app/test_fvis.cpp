/*
 * Drives the dialog that chooses the visible curves, once from the main window and once with no
 * curves behind it. In the first test a queued callback reads and changes the boxes while the
 * dialog holds up the click that opened it; the chart's pixels and the saved settings are checked
 * after it closes.
 */
#include "app/fvis.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/main.h"
#include "platform/shell.h"
#include "plot/uspanel.h"
#include "tests/support/config_home.h"

using namespace quellix;

namespace {

std::string Visible(const TFMain& f) {
  std::string s;
  for (int k = 0; k < CycleCount; ++k) s += f.Chart->Lines[k]->Visible() ? '1' : '0';
  return s;
}

bool HasPixel(const QImage& Img, QRgb C) {
  // Alpha is masked off, so only red, green and blue have to match.
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if ((Img.pixel(x, y) & 0xFFFFFF) == (C & 0xFFFFFF)) return true;
  return false;
}

class Chooser : public ::testing::Test {
 protected:
  quellix::testing::TConfigHome home;
};

TEST_F(Chooser, TicksFollowTheLinesAndSetThemAndTheChartRepaintsAfter) {
  TFMain f;
  f.TipsShown = true;  // no tip of the day here
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const QRgb blue = qRgb(0, 0, 255), teal = qRgb(0, 128, 128);
  // Without these two the colour checks at the end would prove nothing: blue must be there first
  // and teal must not.
  ASSERT_TRUE(HasPixel(f.Chart->Panel->WindowImage(), blue));
  ASSERT_FALSE(HasPixel(f.Chart->Panel->WindowImage(), teal));

  QStringList texts;
  std::string ticks, whileOpen;
  bool onTop = false;
  QSize size;
  // Queued before the click, since click() returns only once the dialog is closed; the zero timer
  // then fires in the dialog's own loop.
  QTimer::singleShot(0, [&] {
    auto* vis = qobject_cast<Tbvis*>(QApplication::activeModalWidget());
    ASSERT_NE(vis, nullptr);
    onTop = vis->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    size = vis->size();
    texts << vis->windowTitle();
    for (int k = 0; k < vis->bv->count(); ++k) {
      texts << vis->bv->item(k)->text();
      ticks += vis->bv->item(k)->checkState() == Qt::Checked ? '1' : '0';
    }
    vis->bv->item(0)->setCheckState(Qt::Unchecked);  // as a click on the box does
    vis->bv->item(5)->setCheckState(Qt::Checked);
    // Taken before Button1 closes the dialog, to show that a tick reaches its line at once:
    // 1110000 turns into 0110010.
    whileOpen = Visible(f);
    QTest::mouseClick(vis->Button1, Qt::LeftButton);
  });
  const QImage before = f.Chart->Panel->WindowImage();
  f.CustBut->click();
  EXPECT_EQ(texts, QStringList({"Choose visible biorhythms", "23 Day: Physical", "28 Day: Sensetivity",
                                "33 Day: Intellectual", "38 Day: Intuitional", "43 Day: Aesthetic",
                                "48 Day: Self-awareness", "53 Day: Spiritual"}));
  EXPECT_EQ(ticks, "1110000");
  EXPECT_EQ(whileOpen, "0110010");
  EXPECT_TRUE(onTop);
  EXPECT_EQ(size, QSize(230, 171));
  EXPECT_EQ(Visible(f), "0110010");
  // Repainted: no blue Physical curve or legend sample, a teal one instead.
  EXPECT_FALSE(HasPixel(f.Chart->Panel->WindowImage(), blue));
  EXPECT_TRUE(HasPixel(f.Chart->Panel->WindowImage(), teal));
  f.close();
  // A hidden curve is saved as 2 and a visible one as 1.
  EXPECT_EQ(TRegData().GetInt("B0"), 2);
  EXPECT_EQ(TRegData().GetInt("B5"), 1);
}

TEST_F(Chooser, WithoutLinesItSaysSoAndLeavesItsBoxes) {
  std::vector<std::string> said;
  const TMessageHandler old = SetMessageHandler([&](const std::string& T) { said.push_back(T); });
  Tbvis vis(nullptr);
  vis.show();
  vis.bv->item(2)->setCheckState(Qt::Checked);  // nothing to set, nothing breaks
  SetMessageHandler(old);
  // The message comes once; the tick made without lines adds no second one.
  EXPECT_EQ(said, std::vector<std::string>{"Pass Biov!"});
  EXPECT_EQ(vis.bv->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(vis.bv->visualItemRect(vis.bv->item(1)).height(), 13);
}

}  // namespace
