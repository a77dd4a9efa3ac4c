/*
 * Checks the cycle table, the value of one cycle on one day, and the series built from such
 * values. ComputeSeries fills a point list with one sample per day of a window, counted from the
 * birth date, and ShiftSeries moves a filled list to another window. Expected values come from
 * worked numbers, from BioValue, or from a second series computed from scratch.
 */
#include <gtest/gtest.h>

#include "app/udate.h"
#include "chart/ucycles.h"
#include "plot/upoints.h"

using namespace quellix;

TEST(Cycles, TableRows) {
  const char* names[] = {"Physical",  "Sensitivity",    "Intellectual", "Intuitional",
                         "Aesthetic", "Self-awareness", "Spiritual"};
  const std::uint32_t colours[] = {0xFF0000, 0x0000FF, 0x008000, 0x000080, 0x800080, 0x808000, 0x800000};
  const std::int32_t markers[] = {4, 1, 2, 10, 7, 8, 9};
  for (int k = 0; k < CycleCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Cycles[k].Length, 23 + 5 * k);
    EXPECT_STREQ(Cycles[k].Name, names[k]);
    EXPECT_EQ(Cycles[k].Color, colours[k]);
    EXPECT_EQ(Cycles[k].MarkerStyle, markers[k]);
    EXPECT_EQ(Cycles[k].MarkerSize, 3);
    EXPECT_EQ(Cycles[k].Visible, k < 3);
  }
}

TEST(Cycles, WorkedExampleSeries) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const std::int32_t start = DayCount(2001, 12, 7);
  // The day count settles the phase: 12016 leaves 10 modulo 23, and 10 * sin(2 * pi * 10 / 23) is
  // 3.984; modulo 28 and 33 it leaves 4, which gives 7.818 and 6.901.
  ASSERT_EQ(start - born, 12016);
  const double first[] = {3.984, 7.818, 6.901};
  TPoints p;
  for (int k = 0; k < 3; ++k) {
    ComputeSeries(p, born, start, Cycles[k].Length, 30);
    ASSERT_EQ(p.Count(), 31);
    EXPECT_NEAR(p.GetY(0), first[k], 0.0005) << k;
  }
  ComputeSeries(p, born, born, 23, 10);
  ASSERT_EQ(p.Count(), 11);
  const double expected[] = {0, 2.698, 5.196, 7.308, 8.879, 9.791};
  for (int i = 0; i <= 5; ++i) {
    const TPointEntry e = p.GetPoint(i);
    EXPECT_EQ(e.X, i);
    EXPECT_NEAR(e.Y, expected[i], 0.0005) << i;
    EXPECT_EQ(e.Connected, 1);
  }
}

TEST(Cycles, SeriesLengthAndNegativeElapsed) {
  TPoints p;
  ComputeSeries(p, 100, 100, 28, 60);
  EXPECT_EQ(p.Count(), 61);
  // The list still holds 61 points here, so a period of -1 has to empty it, not just add nothing.
  ComputeSeries(p, 100, 100, 28, -1);
  EXPECT_EQ(p.Count(), 0);
  // A window before the birth date mirrors the values after it.
  ComputeSeries(p, 1000, 990, 33, 20);
  EXPECT_DOUBLE_EQ(p.GetY(10), 0.0);
  EXPECT_NEAR(p.GetY(5), -BioValue(5, 0, 33), 1e-12);
  // Elapsed is the calendar distance, across a leap day.
  ComputeSeries(p, DayCount(2000, 2, 28), DayCount(2000, 3, 1), 23, 10);
  EXPECT_DOUBLE_EQ(p.GetY(0), BioValue(2, 0, 23));
}

// A window moved by Shift days equals the series computed afresh for it,
// value for value, whichever way and however far it moves; a series of
// another length is filled afresh.
TEST(Cycles, ShiftedSeriesEqualsAFreshOne) {
  const std::int32_t born = DayCount(1969, 1, 13), start = DayCount(2002, 3, 5);
  // A period of 30 has 31 samples, so a shift of 30 keeps one shared day and 31 keeps none. The
  // last three cases change the period along with the move or have a single sample.
  struct {
    std::int32_t Shift, Period, FilledPeriod;
  } cases[] = {{1, 30, 30},  {-1, 30, 30}, {7, 30, 30},   {-7, 30, 30},  {30, 30, 30}, {-30, 30, 30},
               {31, 30, 30}, {-31, 30, 30}, {0, 30, 30}, {5, 10, 30}, {-5, 30, 10}, {1, 0, 0}};
  for (const auto& c : cases) {
    for (const std::int32_t length : {23, 28, 33}) {
      TPoints moved, fresh;
      // Filled for the window Shift days before start, so that the move ends on the same window as
      // fresh.
      ComputeSeries(moved, born, start - c.Shift, length, c.FilledPeriod);
      ShiftSeries(moved, born, start, length, c.Period, c.Shift);
      ComputeSeries(fresh, born, start, length, c.Period);
      ASSERT_EQ(moved.Count(), fresh.Count()) << c.Shift << " " << c.Period;
      for (std::int32_t i = 0; i < fresh.Count(); ++i) {
        EXPECT_EQ(moved.GetX(i), fresh.GetX(i)) << c.Shift << " day " << i;
        EXPECT_EQ(moved.GetY(i), fresh.GetY(i)) << c.Shift << " length " << length << " day " << i;
      }
    }
  }
}

TEST(Cycles, ValueShape) {
  EXPECT_DOUBLE_EQ(BioValue(0, 0, 28), 0.0);
  EXPECT_NEAR(BioValue(7, 0, 28), 10.0, 1e-12);
  EXPECT_NEAR(BioValue(0, 28 * 1000, 28), 0.0, 1e-9);
  EXPECT_GT(BioValue(1, 28 * 3, 28), 0.0);  // rising through zero at whole cycles
}
