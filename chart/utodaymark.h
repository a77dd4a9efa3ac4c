#pragma once
// The today marker of the chart: a thin dotted line down the middle of
// today's column, drawn when today lies in the chart's window and is not the
// selected day (whose band already stands out). It reads the window, period
// and selected day from the chart's axes drawer at every paint.
//
//   auto* mark = new TTodayMarkDrawer(panel, axes);
//   mark->Today = DayCount(2027, 1, 1);

#include <cstdint>

#include "plot/udrawer.h"

namespace quellix {

class TBioAxesDrawer;

// Whether the marker shows for a window of Period days from Window with the
// day Selected (day counts).
bool TodayMarkShown(std::int32_t Today, std::int32_t Window, std::int32_t Period, std::int32_t Selected);

class TTodayMarkDrawer : public TDrawer {
 public:
  // Orange, unlike every cycle and the grid; black in black and white.
  static constexpr TColor kColor = 0x0080FF;

  TTodayMarkDrawer(TComponent* AOwner, const TBioAxesDrawer* Axes);
  void Draw() override;
  // Visible, and today in the axes' window off the selected day.
  bool Shows() const;

  std::int32_t Today = 0;  // day count

 private:
  const TBioAxesDrawer* FAxes;  // not owned
};

}  // namespace quellix
