#include "chart/ucycles.h"

#include <cmath>

#include "plot/upoints.h"

namespace quellix {

double BioValue(long double Day, long double Elapsed, long double Length) {
  const long double q = Length / TwoPi;
  const long double a = (Day + Elapsed) / q;
  // The x87 sine leaves arguments of 2^63 and above unreduced; those count as 0.
  if (!std::isfinite(a) || std::fabs(a) >= 9223372036854775808.0L) return 0.0;
  return static_cast<double>(10.0L * std::sin(a));
}

TZeroMark ZeroMark(double Y0, double Y1) {
  if (!((Y0 >= 0 && Y1 <= 0) || (Y0 <= 0 && Y1 >= 0))) return TZeroMark::None;
  if (std::fabs(Y0) < ZeroBand) return TZeroMark::AtFirst;
  if (std::fabs(Y1) < ZeroBand) return TZeroMark::AtSecond;
  return TZeroMark::Between;
}

void ComputeSeries(TPoints& Points, std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Length,
                   std::int32_t Period) {
  Points.Clear();
  const std::int32_t elapsed = WindowStartDay - BornDay;
  for (std::int32_t i = 0; i <= Period; ++i) Points.Add(1, i, BioValue(i, elapsed, Length));
}

}  // namespace quellix
