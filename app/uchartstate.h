#pragma once
// The chart as last applied: what the main window drew at its last
// recalculation, and what every command reads (reports, compatibility,
// save, copy, print, export, the readout and the caption). It changes only
// when the chart is recalculated, so a date typed into a field and not yet
// applied never reaches a command behind the chart's back.
//
//   TChartState s = MakeChartState(DayCount(1969, 1, 13), DayCount(2002, 3, 20), 15, visible, "Ann");
//   s.WindowStart;       // 12.03.2002: half the period before, an odd one rounded up
//   ChartCaption(s);     // "Ann - 13.01.1969."
//   StatusText(s);       // "Welcome to Quellix"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ucycles.h"

namespace quellix {

// A person laid over the chart besides its own (the Manager's Compare).
struct TShownPartner {
  std::string Name;
  std::int32_t Born = 0;  // day count
  friend bool operator==(const TShownPartner&, const TShownPartner&) = default;
};

struct TChartState {
  std::int32_t Born = 0;         // day count of the birth date
  std::int32_t WindowStart = 0;  // day count of the window's first day
  std::int32_t Selected = 0;     // day count of the start date
  std::int32_t Period = 0;       // days shown
  std::array<bool, CycleCount> Visible{};
  std::string Name;  // the person's name, empty for none
  std::vector<TShownPartner> Partners;  // in the order they were added, at most three
  friend bool operator==(const TChartState&, const TChartState&) = default;
};

// The state for a birth day, start day (day counts) and period; the window
// starts (Period + 1) / 2 days before the start day.
TChartState MakeChartState(std::int32_t Born, std::int32_t Selected, std::int32_t Period,
                           const std::array<bool, CycleCount>& Visible, const std::string& Name,
                           std::vector<TShownPartner> Partners = {});

// The caption box's text: "Name - dd.mm.yyyy." or, without a name, "dd.mm.yyyy.".
std::string ChartCaption(const TChartState& State);

// The first status part after a recalculation: the welcome, or the warning
// for a start date before the birth date.
std::string StatusText(const TChartState& State);

}  // namespace quellix
