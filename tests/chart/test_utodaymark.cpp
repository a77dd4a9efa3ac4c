// The today marker: shown only when asked and when today is in the window
// and not the selected day; otherwise the picture is the chart's own.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <memory>

#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "chart/utodaymark.h"
#include "plot/uotherpanels.h"

namespace quellix {
namespace {

TEST(TodayMark, ShownOnlyInsideTheWindowAndOffTheSelectedDay) {
  const std::int32_t w = DayCount(2002, 3, 10);
  const struct {
    std::int32_t Today;
    bool Shown;
  } cases[] = {{w - 1, false}, {w, true},      {w + 14, true}, {w + 15, false /* selected */},
               {w + 29, true}, {w + 30, false}};
  for (const auto& c : cases) EXPECT_EQ(TodayMarkShown(c.Today, w, 30, w + 15), c.Shown) << c.Today - w;
}

// 600 x 260 pixels, period 30: 20 pixels a day. Window 10.03.2002, selected
// 25.03.2002 (column 15).
class TodayMarkPicture : public ::testing::Test {
 protected:
  static constexpr std::int32_t kWindowYear = 2002, kWindowMonth = 3, kWindowDay = 10;
  QImage Picture(bool BW, const std::function<void(TMainBio&)>& Set) {
    QWidget host;
    host.resize(600, 260);
    TMainBio chart(&host);
    chart.SetCaption("13.01.1969.");
    chart.Panel->SetBWColors(BW);
    Set(chart);
    chart.Compute(1969, 1, 13, kWindowYear, kWindowMonth, kWindowDay, 30, 2002, 3, 25);
    return chart.Panel->WindowImage().copy();
  }
  const std::int32_t Window = DayCount(kWindowYear, kWindowMonth, kWindowDay);
};

TEST_F(TodayMarkPicture, OffTheDefaultPictureStaysPixelIdentical) {
  const QImage plain = Picture(false, [](TMainBio& C) { EXPECT_EQ(C.TodayMark, nullptr); });
  const std::function<void(TMainBio&)> unchanged[] = {
      [&](TMainBio& C) { C.SetMarkToday(false, Window + 3); },
      [&](TMainBio& C) {
        C.SetMarkToday(true, Window + 3);
        C.SetMarkToday(false, Window + 3);
      },
      [&](TMainBio& C) { C.SetMarkToday(true, Window + 15); },  // the selected day
      [&](TMainBio& C) { C.SetMarkToday(true, Window - 1); },
      [&](TMainBio& C) { C.SetMarkToday(true, Window + 30); },
  };
  for (std::size_t i = 0; i < std::size(unchanged); ++i) EXPECT_EQ(Picture(false, unchanged[i]), plain) << i;
}

TEST_F(TodayMarkPicture, OnItChangesOnlyTodaysColumnMiddle) {
  for (const bool bw : {false, true}) {
    const QImage plain = Picture(bw, [](TMainBio&) {});
    const QImage marked = Picture(bw, [&](TMainBio& C) { C.SetMarkToday(true, Window + 3); });
    ASSERT_EQ(marked.size(), plain.size());
    const int x = 3 * 20 + 10;  // the middle of column 3
    // The legend, at the top right, gains its "Today" row: left out here.
    const int legendLeft = 600 - 130, legendBottom = 130;
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int px = 0; px < plain.width(); ++px) {
        if (plain.pixel(px, y) == marked.pixel(px, y) || (px >= legendLeft && y < legendBottom)) continue;
        ++changed;
        EXPECT_EQ(px, x) << "at " << px << "," << y;
        EXPECT_EQ(marked.pixel(px, y) & 0xFFFFFF, bw ? 0u : 0xFF8000u) << px << "," << y;
      }
    EXPECT_GT(changed, 50) << "a dotted line down most of the column";
  }
}

}  // namespace
}  // namespace quellix
