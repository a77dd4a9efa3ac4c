/*
 * Pins two integer forms of a date: a day count, running without gaps from 1 on 1 January of year
 * 1, and a day number, which is that count plus the length of the date's own year. Fixed cases
 * come first, then a walk through years 1 to 3000 checks both forms, forwards and back, against
 * std::chrono. Since the added length changes at New Year, two dates can share a number and some
 * numbers belong to none; the tests settle how those read back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

#include "app/udate.h"

using namespace quellix;

namespace {
std::tuple<int, int, int> FromCount(std::int32_t n) {
  // Zeros match no expected date, so an output left unset fails the comparison.
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(n, y, m, d);
  return {y, m, d};
}
std::tuple<int, int, int> FromNumber(std::int32_t n) {
  std::int32_t y = 0, m = 0, d = 0;
  DayNumberToDate(n, y, m, d);
  return {y, m, d};
}
}  // namespace

TEST(Date, LeapYearsAndLengths) {
  EXPECT_FALSE(IsLeap(1900));
  EXPECT_TRUE(IsLeap(2000));
  EXPECT_TRUE(IsLeap(2004));
  EXPECT_FALSE(IsLeap(2001));
  EXPECT_EQ(MonthLength(2004, 2), 29);
  EXPECT_EQ(MonthLength(1900, 2), 28);
  EXPECT_EQ(MonthLength(2001, 12), 31);
  EXPECT_EQ(YearLength(2000), 366);
  EXPECT_EQ(YearLength(1900), 365);
}

TEST(Date, KnownCountsAndNumbers) {
  // For 31.12.2000 the number is 730485 + 366 and for 1.1.2001 it is 730486 + 365, both 730851.
  struct Case {
    int y, m, d, count, number;
  } cases[] = {
      {1979, 1, 31, 722480, 722845}, {1969, 1, 13, 718810, 719175}, {2000, 12, 31, 730485, 730851},
      {2001, 1, 1, 730486, 730851},  {2000, 12, 30, 730484, 730850}, {2003, 12, 31, 731580, 731945},
      {2004, 1, 1, 731581, 731947},  {1, 1, 1, 1, 366},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << "." << c.m << "." << c.y);
    EXPECT_EQ(DayCount(c.y, c.m, c.d), c.count);
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.number);
  }
  EXPECT_EQ(DayCount(2001, 1, 1) - DayCount(2000, 12, 31), 1);
  EXPECT_EQ(DayCount(2000, 3, 1) - DayCount(2000, 2, 28), 2);
}

TEST(Date, StoredNumbersReadBack) {
  EXPECT_EQ(FromNumber(DayNumber(1979, 1, 31)), std::make_tuple(1979, 1, 31));
  EXPECT_EQ(FromNumber(730850), std::make_tuple(2000, 12, 30));
  EXPECT_EQ(FromNumber(730851), std::make_tuple(2001, 1, 1));  // shared: reads as 1 January
  EXPECT_EQ(FromNumber(731946), std::make_tuple(2003, 12, 31));  // no date has it
}

// Every date of years 1..3000 against std::chrono's civil calendar, and the
// stored number: every date reads back as itself, except 31 December of a leap
// year, which reads as the following 1 January.
TEST(Date, AgreesWithChronoOverYears1To3000) {
  using namespace std::chrono;
  const sys_days epoch = sys_days(year{1} / January / 1);
  std::int32_t expected = 1;
  for (sys_days day = epoch; day <= sys_days(year{3000} / December / 31); day += days{1}, ++expected) {
    const year_month_day ymd{day};
    const int y = int(ymd.year()), m = int(unsigned(ymd.month())), d = int(unsigned(ymd.day()));
    const std::int32_t count = DayCount(y, m, d);
    // ASSERT ends the walk at the first bad day; a shifted count would otherwise report over a
    // million failures.
    ASSERT_EQ(count, expected) << d << "." << m << "." << y;
    ASSERT_EQ(count, (day - epoch).count() + 1);
    ASSERT_EQ(FromCount(count), std::make_tuple(y, m, d));
    const std::int32_t number = DayNumber(y, m, d);
    ASSERT_EQ(number, count + YearLength(y));
    const auto back = FromNumber(number);
    if (m == 12 && d == 31 && IsLeap(y))
      ASSERT_EQ(back, std::make_tuple(y + 1, 1, 1));
    else
      ASSERT_EQ(back, std::make_tuple(y, m, d));
  }
}

// The numbers no date yields: one after each 31 December that precedes a leap
// year; each reads as that 31 December.
TEST(Date, MissingNumbersReadAsDecember31) {
  for (int y = 1; y < 3000; ++y) {
    if (!IsLeap(y + 1)) continue;
    const std::int32_t gap = DayNumber(y, 12, 31) + 1;
    // y is a common year here: its last day adds 365, the next day adds 366 to a count one higher,
    // so the number jumps by two, as from 731945 to 731947.
    ASSERT_EQ(DayNumber(y + 1, 1, 1), gap + 1);
    ASSERT_EQ(FromNumber(gap), std::make_tuple(y, 12, 31));
  }
}
