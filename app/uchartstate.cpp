/*
 * Gathers the applied dates and options into one chart state and words the caption and the status
 * line from it, both with the same dotted date.
 */
#include "app/uchartstate.h"

#include "app/udate.h"

namespace quellix {

namespace {

// The caption's and the warning's form of a date: "dd.mm.yyyy." with its full stop.
std::string DottedDate(std::int32_t Day) { return DateText(Day) + "."; }

}  // namespace

TChartState MakeChartState(std::int32_t Born, std::int32_t Selected, std::int32_t Period,
                           const std::array<bool, CycleCount>& Visible, const std::string& Name,
                           std::vector<TShownPartner> Partners) {
  TChartState s;
  s.Born = Born;
  s.Selected = Selected;
  s.Period = Period;
  // Integer division: a period of 15 gives 16 / 2 = 8 days before the selected day and leaves 6
  // after it; 30 gives 15 before and 14 after.
  s.WindowStart = Selected - (Period + 1) / 2;
  s.Visible = Visible;
  s.Name = Name;
  s.Partners = std::move(Partners);
  return s;
}

std::string ChartCaption(const TChartState& State) {
  const std::string date = DottedDate(State.Born);
  return State.Name.empty() ? date : State.Name + " - " + date;
}

std::string StatusText(const TChartState& State) {
  // A start on the birth date itself still gets the welcome.
  if (State.Selected >= State.Born) return "Welcome to Quellix";
  return "Warning: You were not born in " + DottedDate(State.Selected) + " !!";
}

}  // namespace quellix
