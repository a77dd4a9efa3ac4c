/*
 * Turns dates into running day numbers and back, using a closed-form sum for whole years and a
 * walk over the months for the rest. The chart's count adds the years before the date's own, the
 * stored number adds that year too, and both ways back share the same two helpers. Months must be
 * 1 to 12, as they index a table unchecked.
 */
#include "app/udate.h"

#include <cstdio>

namespace quellix {

namespace {

constexpr std::int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Sum of the lengths of years 1..Y (0 for Y = 0), in closed form so that
// conversions cost the same for every year.
std::int64_t YearsThrough(std::int64_t Y) { return 365 * Y + Y / 4 - Y / 100 + Y / 400; }

// The largest Y >= 0 with YearsThrough(Y) < N (N >= 1).
std::int64_t LastYearBelow(std::int64_t N) {
  // 400 years have 146097 days, so this estimate lands close and the loops settle it. For N = 366
  // it gives 0, and as year 1 ends at 365, below 366, y rises to 1. The 64-bit type keeps the
  // product from overflowing.
  std::int64_t y = (N - 1) * 400 / 146097;
  while (y > 0 && YearsThrough(y) >= N) --y;
  while (YearsThrough(y + 1) < N) ++y;
  return y;
}

// Month and day of day R (1-based) of year Y.
void DayOfYearToDate(std::int32_t Y, std::int32_t R, std::int32_t& Month, std::int32_t& Day) {
  std::int32_t m = 1;
  // Day 60 loses 31 and then 28 in a common year, giving 1 March; in a leap year it stops at 29
  // February.
  while (m < 12 && R > MonthLength(Y, m)) {
    R -= MonthLength(Y, m);
    ++m;
  }
  Month = m;
  Day = R;
}

std::int32_t DaysBeforeMonth(std::int32_t Y, std::int32_t M) {
  std::int32_t s = 0;
  for (std::int32_t m = 1; m < M; ++m) s += MonthLength(Y, m);
  return s;
}

}  // namespace

bool IsLeap(std::int32_t Year) { return Year % 4 == 0 && !(Year % 100 == 0 && Year % 400 != 0); }

std::int32_t MonthLength(std::int32_t Year, std::int32_t Month) {
  return kMonthDays[Month - 1] + ((Month == 2 && IsLeap(Year)) ? 1 : 0);
}

std::int32_t YearLength(std::int32_t Year) { return IsLeap(Year) ? 366 : 365; }

std::int32_t DayCount(std::int32_t Year, std::int32_t Month, std::int32_t Day) {
  return static_cast<std::int32_t>(YearsThrough(Year - 1) + DaysBeforeMonth(Year, Month) + Day);
}

void DayCountToDate(std::int32_t Count, std::int32_t& Year, std::int32_t& Month, std::int32_t& Day) {
  const std::int64_t before = LastYearBelow(Count);  // whole years before the date's year
  Year = static_cast<std::int32_t>(before + 1);
  DayOfYearToDate(Year, static_cast<std::int32_t>(Count - YearsThrough(before)), Month, Day);
}

std::int32_t DayNumber(std::int32_t Year, std::int32_t Month, std::int32_t Day) {
  return static_cast<std::int32_t>(YearsThrough(Year) + DaysBeforeMonth(Year, Month) + Day);
}

void DayNumberToDate(std::int32_t Number, std::int32_t& Year, std::int32_t& Month, std::int32_t& Day) {
  // A number shared by 31 December of a leap year and the next 1 January reads back as 1 January.
  const std::int64_t y = LastYearBelow(Number);
  Year = static_cast<std::int32_t>(y);
  std::int32_t r = static_cast<std::int32_t>(Number - YearsThrough(y));
  // The number that belongs to no date gives r = 366 in a 365-day year; the cap turns it into 31
  // December.
  if (r > YearLength(Year)) r = YearLength(Year);
  DayOfYearToDate(Year, r, Month, Day);
}

std::string DateText(std::int32_t Day) {
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(Day, y, m, d);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2d.%.2d.%.4d", d, m, y);
  return buf;
}

}  // namespace quellix
