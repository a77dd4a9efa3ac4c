// The per-day readout: which days are critical, the values as percentages
// and the texts, checked against the chart's own diamonds.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <set>
#include <vector>

#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "chart/udayreadout.h"
#include "plot/upoints.h"
#include "tests/support/recording_output.h"

namespace quellix {
namespace {

void Fill(TPoints& P, std::initializer_list<double> Ys) {
  P.Clear();
  double x = 0;
  for (double y : Ys) P.Add(1, x++, y);
}

std::set<std::int32_t> CriticalDays(const TPoints& P) {
  std::set<std::int32_t> s;
  for (std::int32_t d = 0; d < P.Count(); ++d)
    if (IsCriticalDay(P, d)) s.insert(d);
  return s;
}

TEST(DayReadout, CriticalDayIsTheColumnThatHoldsTheDiamond) {
  const struct {
    const char* Name;
    std::initializer_list<double> Ys;
    std::set<std::int32_t> Days;
  } cases[] = {
      {"crossing between days counts for the first", {3, 2, 1, 1, 0.5, -0.3, -1}, {4}},
      {"rising crossing", {-3, -0.3, 0.5, 2}, {1}},
      {"sample near zero before the crossing", {3, 2, 1, 1, 0.03, -2}, {4}},
      {"sample near zero after: that day, not the one before", {3, 1, -0.04, -2}, {2}},
      {"exact zero marked from both segments is one day", {3, 1, 0, -2}, {2}},
      {"touching zero", {-2, 0, -2}, {1}},
      {"no crossing, 0.06 is not near zero", {1, 2, 3, 0.06, 5}, {}},
      {"zero on the first day", {0, 3, 4}, {0}},
      {"zero on the last day", {4, 3, -0.01}, {2}},
      {"near zero without a sign change is no crossing", {4, 3, 0.01}, {}},
      {"two crossings", {5, -5, 5}, {0, 1}},
      {"a single point has no segment", {0}, {}},
  };
  for (const auto& c : cases) {
    TPoints p;
    Fill(p, c.Ys);
    EXPECT_EQ(CriticalDays(p), c.Days) << c.Name;
  }
}

// The columns in which the line drawer puts its diamonds, at 20 pixels a day.
std::set<std::int32_t> DiamondColumns(TBioLineDrawer& Line, std::int32_t Period) {
  TGColl coll;
  coll.Add(&Line);
  coll.FMapping.XScale = 20;
  coll.FMapping.YScale = 10;
  coll.FMapping.X0 = 0;
  coll.FMapping.X1 = Period;
  coll.FMapping.Y0 = -14;
  coll.FMapping.Y1 = 12;
  coll.FMapping.Width = 20 * Period;
  coll.FMapping.Height = 260;
  testing::TRecordingOutput out;
  coll.FOutput = &out;
  coll.PaintAll();
  const auto c = out.Only({"MoveTo", "LineTo"});
  std::set<std::int32_t> columns;
  for (std::size_t i = 0; i + 4 < c.size(); ++i) {
    const std::int64_t x = c[i].Args[0] + 5, y = c[i].Args[1];
    const auto at = [&](std::size_t k, const char* op, std::int64_t px, std::int64_t py) {
      return c[i + k].Op == op && c[i + k].Args == std::vector<std::int64_t>{px, py};
    };
    if (at(0, "MoveTo", x - 5, y) && at(1, "LineTo", x, y + 5) && at(2, "LineTo", x + 5, y) &&
        at(3, "LineTo", x, y - 5) && at(4, "LineTo", x - 5, y))
      columns.insert(static_cast<std::int32_t>(x / 20));
  }
  return columns;
}

TEST(DayReadout, CriticalDaysAreWhereTheChartDrawsDiamonds) {
  // All seven cycles over 60-day windows at several distances from the birth
  // date: every diamond's column is a critical day and every critical day
  // inside the area has its diamond.
  const std::int32_t born = DayCount(1969, 1, 13);
  std::size_t marks = 0;
  for (std::int32_t start : {born, born + 1, born + 12016, born + 20000 + 7}) {
    for (std::int32_t k = 0; k < CycleCount; ++k) {
      TBioLineDrawer line(nullptr);
      ComputeSeries(line.Points(), born, start, Cycles[k].Length, 60);
      std::set<std::int32_t> critical = CriticalDays(line.Points());
      // A diamond on the area's edges (the first and last sample at zero) is not drawn.
      if (std::fabs(line.Points().GetY(0)) < 0.05) critical.erase(0);
      if (std::fabs(line.Points().GetY(60)) < 0.05) critical.erase(60);
      EXPECT_EQ(DiamondColumns(line, 60), critical) << "cycle " << k << " start " << start;
      marks += critical.size();
    }
  }
  EXPECT_GT(marks, 40u);  // the windows do cross zero
}

TEST(DayReadout, DayUnderTheMouse) {
  const struct {
    double X;
    std::int32_t Day;
  } cases[] = {{0, 0}, {0.99, 0}, {1, 1}, {14.5, 14}, {29.999, 29}, {30, 30}, {31, 30}, {-0.5, 0}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(DayAtX(c.X, 30), c.Day) << c.X;
}

TEST(DayReadout, PercentIsSignedAndRounded) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {{3.984, "+40%"}, {-0.26, "-3%"}, {0.04, "0%"},  {-0.04, "0%"},
               {10, "+100%"},   {-10, "-100%"}, {0.05, "+1%"}, {-9.951, "-100%"}};
  for (const auto& c : cases) EXPECT_EQ(Percent(c.Value), c.Text) << c.Value;
}

// Persons compared follow the chart's own cycles, read from their own
// series by the same rule: the values, the critical mark and the layout of
// the status line and the tooltip.
TEST(DayReadout, PartnersAfterTheOwnCycles) {
  const std::int32_t born = DayCount(1969, 1, 13), start = DayCount(2001, 12, 7);
  const std::int32_t ann = DayCount(1975, 6, 2), bob = DayCount(2001, 11, 14);  // Bob: 23 days old on day 0
  TPoints own[3], a[3], b[3];
  std::vector<TReadoutLine> lines, annLines, bobLines;
  for (std::int32_t k = 0; k < 3; ++k) {
    ComputeSeries(own[k], born, start, Cycles[k].Length, 30);
    ComputeSeries(a[k], ann, start, Cycles[k].Length, 30);
    ComputeSeries(b[k], bob, start, Cycles[k].Length, 30);
    lines.push_back({&own[k], Cycles[k].Name, k == 0, Cycles[k].Length});
    annLines.push_back({&a[k], Cycles[k].Name, true, Cycles[k].Length});
    bobLines.push_back({&b[k], Cycles[k].Name, true, Cycles[k].Length});
  }
  TDayReadout r = DayReadout(lines, born, start, 0);
  AddPartnerReadout(r, "Ann", annLines, ann, start, 0);
  AddPartnerReadout(r, "Bob", bobLines, bob, start, 0);
  ASSERT_EQ(r.Partners.size(), 2u);
  for (std::int32_t k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(r.Partners[0].Cycles[static_cast<std::size_t>(k)].Value,
                     BioValue(0, start - ann, Cycles[k].Length));
    EXPECT_EQ(r.Partners[1].Cycles[static_cast<std::size_t>(k)].Critical,
              IsCriticalOn(bob, start, Cycles[k].Length));
  }
  // Bob's Physical cycle starts over on day 0: critical, as the reports say.
  EXPECT_TRUE(r.Partners[1].Cycles[0].Critical);
  // Ann's Intellectual cycle crossed zero just before the window: critical on its first day.
  EXPECT_TRUE(r.Partners[0].Cycles[2].Critical);
  const std::string annText = "Ann: Physical " + Percent(a[0].GetY(0)) + ", Sensitivity " + Percent(a[1].GetY(0)) +
                              ", Intellectual " + Percent(a[2].GetY(0)) + " critical";
  const std::string bobText = "Bob: Physical 0% critical, Sensitivity " + Percent(b[1].GetY(0)) +
                              ", Intellectual " + Percent(b[2].GetY(0));
  const struct {
    const char *after, *between, *before;
    std::string want;
  } layouts[] = {
      {": ", ", ", "; ", "07.12.2001: Physical +40%; " + annText + "; " + bobText},
      {"\n", "\n", "\n", "07.12.2001\nPhysical +40%\n" + annText + "\n" + bobText},
  };
  for (const auto& l : layouts) EXPECT_EQ(ReadoutText(r, l.after, l.between, l.before), l.want);

  // None of the own cycles shown: the partners right after the date.
  lines[0].Visible = false;
  TDayReadout bare = DayReadout(lines, born, start, 0);
  AddPartnerReadout(bare, "Ann", annLines, ann, start, 0);
  EXPECT_EQ(ReadoutText(bare, ": ", ", ", "; "), "07.12.2001: " + annText);
  // A day the chart has no column for reads nothing, partners or not.
  TDayReadout past = DayReadout(lines, born, start, 31);
  AddPartnerReadout(past, "Ann", annLines, ann, start, 31);
  EXPECT_TRUE(past.Partners.empty());
  EXPECT_EQ(ReadoutText(past, ": ", ", ", "; "), "");
}

TEST(DayReadout, WorkedExampleDayAndTexts) {
  // Birth 13.01.1969, window from 07.12.2001: day 0 reads 3.984, 7.818, 6.901.
  const std::int32_t born = DayCount(1969, 1, 13), start = DayCount(2001, 12, 7);
  TPoints p[CycleCount];
  std::vector<TReadoutLine> lines;
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    ComputeSeries(p[k], born, start, Cycles[k].Length, 30);
    lines.push_back({&p[k], Cycles[k].Name, k == 0 || k == 2, Cycles[k].Length});
  }
  TDayReadout r = DayReadout(lines, born, start, 0);
  ASSERT_TRUE(r.Valid);
  EXPECT_EQ((std::vector<std::int32_t>{r.Year, r.Month, r.Day}), (std::vector<std::int32_t>{2001, 12, 7}));
  EXPECT_EQ(ReadoutText(r, ": ", ", "), "07.12.2001: Physical +40%, Intellectual +69%");
  EXPECT_EQ(ReadoutText(r, "\n", "\n"), "07.12.2001\nPhysical +40%\nIntellectual +69%");

  // Across a month end, and the critical mark on the day a cycle crosses.
  std::int32_t day = -1;
  for (std::int32_t d = 0; d <= 30 && day < 0; ++d)
    if (IsCriticalDay(p[0], d)) day = d;
  ASSERT_GE(day, 0);
  r = DayReadout(lines, born, start, day);
  ASSERT_EQ(r.Cycles.size(), 2u);
  EXPECT_TRUE(r.Cycles[0].Critical);
  EXPECT_NE(ReadoutText(r, ": ", ", ").find("Physical " + Percent(p[0].GetY(day)) + " critical"),
            std::string::npos);
  std::int32_t y, m, d;
  DayCountToDate(start + day, y, m, d);
  EXPECT_EQ((std::vector<std::int32_t>{r.Year, r.Month, r.Day}), (std::vector<std::int32_t>{y, m, d}));

  // No cycle visible: the date alone; past the series or before it: nothing.
  for (auto& l : lines) l.Visible = false;
  EXPECT_EQ(ReadoutText(DayReadout(lines, born, start, 30), ": ", ", "), "06.01.2002");
  EXPECT_FALSE(DayReadout(lines, born, start, 31).Valid);
  EXPECT_FALSE(DayReadout(lines, born, start, -1).Valid);
  EXPECT_EQ(ReadoutText(DayReadout(lines, born, start, 31), ": ", ", "), "");
}

}  // namespace
}  // namespace quellix
