/*
 * Draws a dotted vertical line through today's column, working out the window and the selected day
 * from the axes drawer at each paint. Draw relies on Shows, which applies TodayMarkShown to those
 * dates.
 */
#include "chart/utodaymark.h"

#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "plot/uoutput_base.h"

namespace quellix {

bool TodayMarkShown(std::int32_t Today, std::int32_t Window, std::int32_t Period, std::int32_t Selected) {
  // The end is exclusive: Window 100 and Period 30 admit days 100 to 129.
  return Today >= Window && Today < Window + Period && Today != Selected;
}

TTodayMarkDrawer::TTodayMarkDrawer(TComponent* AOwner, const TBioAxesDrawer* Axes)
    : TDrawer(AOwner), FAxes(Axes) {}

bool TTodayMarkDrawer::Shows() const {
  if (!Visible() || !FAxes) return false;
  const std::int32_t w = DayCount(FAxes->WinYear, FAxes->WinMonth, FAxes->WinDay);
  const std::int32_t s = DayCount(FAxes->SelYear, FAxes->SelMonth, FAxes->SelDay);
  return TodayMarkShown(Today, w, FAxes->Period, s);
}

void TTodayMarkDrawer::Draw() {
  if (FLocked) return;
  TDrawer::Draw();
  if (!FOutput || !Shows()) return;
  // Shows has passed, so i lies in 0 .. Period - 1.
  const std::int32_t i = Today - DayCount(FAxes->WinYear, FAxes->WinMonth, FAxes->WinDay);
  const TPoint a = WorldToPixel(i, TBioAxesDrawer::kWorldTop);
  const TPoint b = WorldToPixel(i + 1, TBioAxesDrawer::kLabelBase);
  const std::int32_t x = (a.X + b.X) / 2;
  FOutput->SetPenColor(FBWColors ? 0x000000 : kColor);
  FOutput->SetPenStyle(psDot);
  DrawPixelLine(x, a.Y, x, b.Y);
  // Keeps the dots from carrying over to whatever is drawn on this output next.
  FOutput->SetPenStyle(psSolid);
}

}  // namespace quellix
