#pragma once
// The chart's per-day readout in the main window: hovering the chart shows
// the date under the mouse and every visible cycle's value that day as a
// tooltip; the status line shows the same for the selected day (the start
// date), so keyboard users have it too. The values are the chart's own
// series, so the readout always matches what is drawn. The persons compared
// follow the chart's own cycles: on a line of their own each in the tooltip,
// after a "; " each in the status line.

#include <QString>
#include <cstdint>

#include "chart/udayreadout.h"

namespace quellix {

class TMainBio;
struct TChartState;

// The readout of day offset Day of the chart as applied in State.
TDayReadout ChartReadout(const TMainBio& Chart, const TChartState& State, std::int32_t Day);
// The selected day's readout as one line: "20.03.2002: Physical +40%, ...;
// Ann: Physical -12%, ...".
QString SelectedDayText(const TMainBio& Chart, const TChartState& State);
// The tooltip for the panel pixel column X (a line per cycle), and the
// column's pixel span in From .. To.
QString DayTipAt(const TMainBio& Chart, const TChartState& State, int X, int* From = nullptr, int* To = nullptr);
// Shows DayTipAt as the tooltip of the chart's panel while the mouse rests
// on it; State is read at each tip and must outlive the chart.
void InstallDayTips(TMainBio& Chart, const TChartState& State);

}  // namespace quellix
