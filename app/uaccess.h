#pragma once
// What the main window tells a screen reader: every input named (the date
// fields by their labels, the period with how it is stepped), the chart panel
// named and described as the status readout reads it (person, window and the
// selected day's values), and the hidden menus left out of the menu bar.
//
//   MakeAccessible(form);        // once, when the controls stand
//   UpdateChartAccessible(chart, state); // after every recalculation

#include <QString>

namespace quellix {

class TFMain;
class TMainBio;
struct TChartState;

// The chart panel's accessible name.
inline constexpr const char* kChartAccessibleName = "Biorhythm chart";

// "Ann - 13.01.1969. Window 05.03.2002 to 03.04.2002, 30 days. Selected day
// 20.03.2002: Physical +40%, ...": the caption, the window and the selected
// day's readout of the applied chart.
QString ChartDescription(const TMainBio& Chart, const TChartState& State);

// Names the inputs of Form and takes the hidden menus out of
// its menu bar (they stay reachable from the code under their names).
void MakeAccessible(TFMain& Form);

// Makes the chart panel an accessible chart of that name (the first time),
// sets its description from ChartDescription and tells the accessibility
// clients that its value changed.
void UpdateChartAccessible(TMainBio& Chart, const TChartState& State);

}  // namespace quellix
