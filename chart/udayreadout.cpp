/*
 * Turns a chart position into a day offset, reads the lines' values there and formats them as
 * text. DayReadout must run before AddPartnerReadout, which depends on the Valid flag it sets.
 * Both collect through Readings, and ReadoutText joins the results without looking at the lines
 * again.
 */
#include "chart/udayreadout.h"

#include <algorithm>
#include <cmath>

#include "app/udate.h"
#include "chart/ucycles.h"
#include "plot/upoints.h"

namespace quellix {

std::int32_t DayAtX(double X, std::int32_t Period) {
  if (!(X > 0)) return 0;  // also NaN
  // Handled before the cast, so a huge X is never converted out of range. With Period 30, 3.7
  // gives 3 and 30.2 gives 30.
  if (X >= Period) return Period < 0 ? 0 : Period;
  return static_cast<std::int32_t>(std::floor(X));
}

bool IsCriticalDay(const TPoints& Points, std::int32_t Day) {
  const std::vector<std::int32_t> days = ZeroMarkDays(Points);
  // The search needs ascending days, which holds when the points' X ascend as ComputeSeries fills
  // them.
  return std::binary_search(days.begin(), days.end(), Day);
}

namespace {

// The visible lines' readings of day offset Day; Any tells whether a line
// has a point there at all.
std::vector<TCycleReading> Readings(const std::vector<TReadoutLine>& Lines, std::int32_t BornDay,
                                    std::int32_t WindowStartDay, std::int32_t Day, bool& Any) {
  std::vector<TCycleReading> r;
  Any = false;
  if (Day < 0) return r;
  for (const TReadoutLine& l : Lines) {
    if (!l.Points || Day >= l.Points->Count()) continue;
    // Set before the visibility test: with every line hidden the readout is still valid and shows
    // its date.
    Any = true;
    // The value comes from the points but the critical flag is computed anew, so BornDay and
    // WindowStartDay must be those the line was filled with, or the two disagree.
    if (l.Visible) r.push_back({l.Name, l.Points->GetY(Day), IsCriticalOn(BornDay, WindowStartDay + Day, l.Length)});
  }
  return r;
}

std::string CyclesText(const std::vector<TCycleReading>& Cycles, const std::string& First, const std::string& Between) {
  std::string s;
  for (std::size_t k = 0; k < Cycles.size(); ++k) {
    const TCycleReading& c = Cycles[k];
    // First goes in only with a cycle, so an empty list adds no stray separator.
    s += (k == 0 ? First : Between) + c.Name + " " + Percent(c.Value);
    if (c.Critical) s += " critical";
  }
  return s;
}

}  // namespace

TDayReadout DayReadout(const std::vector<TReadoutLine>& Lines, std::int32_t BornDay, std::int32_t WindowStartDay,
                       std::int32_t Day) {
  TDayReadout r;
  r.Cycles = Readings(Lines, BornDay, WindowStartDay, Day, r.Valid);
  if (r.Valid) DayCountToDate(WindowStartDay + Day, r.Year, r.Month, r.Day);
  return r;
}

void AddPartnerReadout(TDayReadout& Readout, const std::string& Name, const std::vector<TReadoutLine>& Lines,
                       std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Day) {
  if (!Readout.Valid) return;
  bool any = false;
  // A partner whose lines are all hidden is still added, with no cycles; ReadoutText passes over
  // it.
  TPartnerReading p{Name, Readings(Lines, BornDay, WindowStartDay, Day, any)};
  if (any) Readout.Partners.push_back(std::move(p));
}

std::string Percent(double Value) {
  const long long p = std::llround(Value * 10);
  // Tested after rounding, so 0.04 and -0.04 both give "0%" without a sign. Negative numbers bring
  // their own minus from to_string.
  if (p == 0) return "0%";
  return (p > 0 ? "+" : "") + std::to_string(p) + "%";
}

std::string ReadoutText(const TDayReadout& Readout, const std::string& AfterDate, const std::string& Between,
                        const std::string& BeforePartner) {
  if (!Readout.Valid) return {};
  std::string s = DateText(DayCount(Readout.Year, Readout.Month, Readout.Day));
  s += CyclesText(Readout.Cycles, AfterDate, Between);
  // True while nothing follows the date yet, so the first partner listed then takes AfterDate
  // instead of BeforePartner.
  bool first = Readout.Cycles.empty();
  for (const TPartnerReading& p : Readout.Partners) {
    if (p.Cycles.empty()) continue;
    s += (first ? AfterDate : BeforePartner) + p.Name + ":" + CyclesText(p.Cycles, " ", ", ");
    first = false;
  }
  return s;
}

}  // namespace quellix
