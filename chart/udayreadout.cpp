#include "chart/udayreadout.h"

#include <algorithm>
#include <cmath>

#include "app/udate.h"
#include "chart/ucycles.h"
#include "plot/upoints.h"

namespace quellix {

std::int32_t DayAtX(double X, std::int32_t Period) {
  if (!(X > 0)) return 0;  // also NaN
  if (X >= Period) return Period < 0 ? 0 : Period;
  return static_cast<std::int32_t>(std::floor(X));
}

bool IsCriticalDay(const TPoints& Points, std::int32_t Day) {
  const std::vector<std::int32_t> days = ZeroMarkDays(Points);
  return std::binary_search(days.begin(), days.end(), Day);
}

TDayReadout DayReadout(const std::vector<TReadoutLine>& Lines, std::int32_t BornDay, std::int32_t WindowStartDay,
                       std::int32_t Day) {
  TDayReadout r;
  if (Day < 0) return r;
  for (const TReadoutLine& l : Lines) {
    if (!l.Points || Day >= l.Points->Count()) continue;
    r.Valid = true;
    if (l.Visible) r.Cycles.push_back({l.Name, l.Points->GetY(Day), IsCriticalOn(BornDay, WindowStartDay + Day, l.Length)});
  }
  if (r.Valid) DayCountToDate(WindowStartDay + Day, r.Year, r.Month, r.Day);
  return r;
}

std::string Percent(double Value) {
  const long long p = std::llround(Value * 10);
  if (p == 0) return "0%";
  return (p > 0 ? "+" : "") + std::to_string(p) + "%";
}

std::string ReadoutText(const TDayReadout& Readout, const std::string& AfterDate,
                        const std::string& Between) {
  if (!Readout.Valid) return {};
  std::string s = DateText(DayCount(Readout.Year, Readout.Month, Readout.Day));
  for (std::size_t k = 0; k < Readout.Cycles.size(); ++k) {
    const TCycleReading& c = Readout.Cycles[k];
    s += (k == 0 ? AfterDate : Between) + c.Name + " " + Percent(c.Value);
    if (c.Critical) s += " critical";
  }
  return s;
}

}  // namespace quellix
