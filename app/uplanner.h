#pragma once
// The year planner: the twelve months of a year on one landscape page, one
// row a month and one column a day of the month. A day where a cycle crosses
// zero gets that cycle's marker in its colour; good and bad days are shaded
// by the period report's rules; a key below says what is what. Painted
// through any output device, so the same code prints, writes a PDF and is
// checked call by call.
//
//   const TYearPlan plan = YearPlan(DayCount(1969, 1, 13), 2027, shown);
//   const TPlannerLayout layout = PlannerLayout(1123, 794);  // A4 landscape at 96 dpi
//   PaintYearPlanner(out, layout, plan, "Ann", false);

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ureports.h"
#include "platform/graphics.h"

namespace quellix {

class TBaseOutput;

struct TPlannerDay {
  std::int32_t Day = 0;                // day count
  std::vector<std::int32_t> Critical;  // cycle rows crossing zero, table order
  bool Good = false, Bad = false;
};

struct TYearPlan {
  std::int32_t Year = 0;
  std::int32_t Born = 0;  // day count
  TCycleSet Shown{};
  std::array<std::vector<TPlannerDay>, 12> Months;  // each its days, from the 1st
};

// The plan of Year for someone born on BornDay, with the critical days of the
// Shown cycles: one period report over the whole year.
TYearPlan YearPlan(std::int32_t BornDay, std::int32_t Year, const TCycleSet& Shown);

// Where everything goes on a page of Width x Height pixels.
struct TPlannerLayout {
  std::int32_t Width = 0, Height = 0;
  TRect Title;                // the heading line
  std::int32_t GridLeft = 0;  // left edge of the day columns
  std::int32_t GridTop = 0;   // top edge of January's row
  std::int32_t CellWidth = 0, CellHeight = 0;
  std::int32_t MonthLabelLeft = 0;
  TRect Key;  // the key under the grid

  // The cell of day Day (1 .. 31) of month Month (1 .. 12).
  TRect Cell(std::int32_t Month, std::int32_t Day) const;
  // Month and day of the cell holding the point; false outside every cell.
  bool CellAt(std::int32_t X, std::int32_t Y, std::int32_t& Month, std::int32_t& Day) const;
};

TPlannerLayout PlannerLayout(std::int32_t Width, std::int32_t Height);

// One critical-day marker: its centre and cycle row.
struct TPlannerMark {
  std::int32_t X = 0, Y = 0;
  std::int32_t Cycle = 0;
};
inline constexpr std::int32_t kPlannerMarkSize = 4;

// The markers of every day of Plan in Layout, side by side in the lower half
// of each day's cell.
std::vector<TPlannerMark> PlannerMarks(const TPlannerLayout& Layout, const TYearPlan& Plan);

// Shading of good and bad days: good days a light fill, bad days a lighter
// fill crossed by horizontal stripes, so that the two differ on a black and
// white print too. BW paints everything in black and greys.
TColor PlannerGoodColor(bool BW);
TColor PlannerBadColor(bool BW);

// Paints the page: title (with Name, when given, and the birth date), month
// names, day numbers, the shaded cells with weekday letters and markers, the
// grid and the key.
void PaintYearPlanner(TBaseOutput& Out, const TPlannerLayout& Layout, const TYearPlan& Plan,
                      const std::string& Name, bool BW);

}  // namespace quellix
