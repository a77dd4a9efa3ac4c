/*
 * Computes a cycle's sine series and derives the critical days from it. BioValue gives a single
 * sample, ComputeSeries and ShiftSeries fill whole windows with it, and ZeroMark judges two
 * neighbouring samples. ZeroMarkDays applies that test along a series, and CriticalOffsets runs it
 * over a window widened by a day at each end.
 */
#include "chart/ucycles.h"

#include <cmath>
#include <vector>

#include "plot/upoints.h"

namespace quellix {

double BioValue(long double Day, long double Elapsed, long double Length) {
  // q is the number of days per radian: with Length 28 and 7 days since birth, a is pi / 2 and the
  // value 10. A Length of 0 makes a infinite or NaN, which the check below turns into 0.
  const long double q = Length / TwoPi;
  const long double a = (Day + Elapsed) / q;
  // The x87 sine leaves arguments of 2^63 and above unreduced; those count as 0.
  if (!std::isfinite(a) || std::fabs(a) >= 9223372036854775808.0L) return 0.0;
  return static_cast<double>(10.0L * std::sin(a));
}

void ComputeSeries(TPoints& Points, std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Length,
                   std::int32_t Period) {
  Points.Clear();
  const std::int32_t elapsed = WindowStartDay - BornDay;
  // Both ends are included, so a point's index equals its X; a negative Period leaves the series
  // empty.
  for (std::int32_t i = 0; i <= Period; ++i) Points.Add(1, i, BioValue(i, elapsed, Length));
}

void ShiftSeries(TPoints& Points, std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Length,
                 std::int32_t Period, std::int32_t Shift) {
  const std::int32_t n = Points.Count();
  // Shifts of n or more leave no day in common. Only the point count is checked, so the caller
  // must know that the points belong to this birth day and cycle.
  if (Period < 0 || n != Period + 1 || Shift <= -n || Shift >= n) {
    ComputeSeries(Points, BornDay, WindowStartDay, Length, Period);
    return;
  }
  thread_local std::vector<double> old;
  old.resize(static_cast<std::size_t>(n));
  // Copied out first, as Clear discards the values about to be reused.
  for (std::int32_t i = 0; i < n; ++i) old[static_cast<std::size_t>(i)] = Points.GetY(i);
  Points.Clear();
  const std::int32_t elapsed = WindowStartDay - BornDay;
  for (std::int32_t i = 0; i <= Period; ++i) {
    // With Period 10 and Shift 3, days 0 to 7 take old values 3 to 10 and days 8 to 10 are
    // computed.
    const std::int32_t from = i + Shift;
    Points.Add(1, i, from >= 0 && from < n ? old[static_cast<std::size_t>(from)] : BioValue(i, elapsed, Length));
  }
}

bool ZeroMark(double X0, double Y0, double X1, double Y1, double& X, double& Y) {
  // The sign test comes first, so samples 0.03 and 0.2 give no mark although one is near zero. NaN
  // fails it too.
  if (!((Y0 >= 0 && Y1 <= 0) || (Y0 <= 0 && Y1 >= 0))) return false;
  if (std::fabs(Y0) < NearZero) {
    X = X0;
    Y = Y0;
  } else if (std::fabs(Y1) < NearZero) {
    X = X1;
    Y = Y1;
  } else {
    X = (X0 + X1) / 2;
    Y = 0;
  }
  return true;
}

std::vector<std::int32_t> ZeroMarkDays(const TPoints& Points) {
  std::vector<std::int32_t> days;
  for (std::int32_t i = 0; i + 1 < Points.Count(); ++i) {
    double x = 0, y = 0;
    if (!ZeroMark(Points.GetX(i), Points.GetY(i), Points.GetX(i + 1), Points.GetY(i + 1), x, y)) continue;
    const auto day = static_cast<std::int32_t>(std::floor(x));
    // A sample right on zero ends one piece and starts the next: one day.
    if (days.empty() || days.back() != day) days.push_back(day);
  }
  return days;
}

std::vector<std::int32_t> CriticalOffsets(std::int32_t BornDay, std::int32_t FirstDay, std::int32_t Days,
                                          std::int32_t Length) {
  std::vector<std::int32_t> result;
  if (Days <= 0) return result;
  TPoints points;
  // Starts a day early, so point 1 is FirstDay. For Days = 1 there are points 0 to 2, and only a
  // mark on offset 1 survives the filter, as result 0.
  ComputeSeries(points, BornDay, FirstDay - 1, Length, Days + 1);
  for (const std::int32_t offset : ZeroMarkDays(points)) {
    const std::int32_t i = offset - 1;
    if (i >= 0 && i < Days) result.push_back(i);
  }
  return result;
}

bool IsCriticalOn(std::int32_t BornDay, std::int32_t Day, std::int32_t Length) {
  return !CriticalOffsets(BornDay, Day, 1, Length).empty();
}

}  // namespace quellix
