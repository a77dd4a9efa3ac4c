/*
 * Lays out and paints a one-page year planner. YearPlan turns a period report into twelve lists of
 * days, PlannerLayout divides the page into title, grid and key, and PaintYearPlanner draws the
 * plan into that layout, with PlannerMarks placing the zero-crossing markers. Plan and layout do
 * not depend on each other, so one plan can be painted at different page sizes. The painting
 * helpers share the output device's pen, brush and font: fills switch the brush to solid and put
 * it back to clear, which the text drawn afterwards relies on.
 */
#include "app/uplanner.h"

#include <algorithm>

#include "app/udate.h"
#include "platform/graphics.h"
#include "plot/ulinebase.h"
#include "plot/uoutput_base.h"

namespace quellix {

namespace {

// Page parts, in pixels.
constexpr std::int32_t kMargin = 24;
constexpr std::int32_t kTitleHeight = 30;
constexpr std::int32_t kMonthLabelWidth = 80;
// Room between the title and January's row; the day numbers are drawn in it.
constexpr std::int32_t kDayHeaderHeight = 16;
// Height kept free below the grid, including the 4-pixel gap above the key.
constexpr std::int32_t kKeyHeight = 64;
constexpr std::int32_t kStripeStep = 4;  // rows between the stripes of a bad day
constexpr std::int32_t kColumns = 31;

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Day count 1 (1 January of year 1) was a Monday.
const char* const kWeekdayLetters[7] = {"M", "T", "W", "T", "F", "S", "S"};

// A device may have no font object; the call then does nothing and text keeps whatever the device
// uses.
void SetFont(TBaseOutput& Out, std::int32_t Size, TFontStyles Style, TColor Color) {
  if (TFont* f = Out.GetFont()) {
    f->SetName("Arial");
    f->SetSize(Size);
    f->SetStyle(Style);
    f->SetColor(Color);
  }
}

void Line(TBaseOutput& Out, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  Out.MoveTo(X1, Y1);
  Out.LineTo(X2, Y2);
}

// A day's shading within R (grid lines excluded).
// Fills need a solid brush, texts a clear one: the device is left clear.
void Shade(TBaseOutput& Out, const TRect& R, bool Good, bool Bad, bool BW) {
  Out.SetBrushStyle(bsSolid);
  if (Good) Out.FillRect(R, PlannerGoodColor(BW));
  if (Bad) Out.FillRect(R, PlannerBadColor(BW));
  Out.SetBrushStyle(bsClear);
  if (!Bad) return;
  Out.SetPenColor(BW ? clBlack : clGray);
  // The first stripe lies half a step inside: with Top 71 the stripes run at 73, 77, 81 and so on,
  // stopping before Bottom.
  for (std::int32_t y = R.Top + kStripeStep / 2; y < R.Bottom; y += kStripeStep)
    Line(Out, R.Left, y, R.Right, y);
}

void Marker(TBaseOutput& Out, std::int32_t X, std::int32_t Y, std::int32_t Cycle, bool BW) {
  const TColor c = BW ? clBlack : Cycles[Cycle].Color;
  Out.SetPenColor(c);
  Out.SetBrushColor(c);
  Out.SetBrushStyle(bsSolid);
  DrawMarker(&Out, X, Y, Cycles[Cycle].MarkerStyle, kPlannerMarkSize);
  Out.SetBrushStyle(bsClear);
}

std::string TitleText(const TYearPlan& Plan, const std::string& Name) {
  std::string s = "Year planner " + std::to_string(Plan.Year) + ": ";
  if (!Name.empty()) s += Name + ", ";
  return s + "born " + DateText(Plan.Born);
}

void PaintKey(TBaseOutput& Out, const TPlannerLayout& L, const TYearPlan& Plan, bool BW) {
  SetFont(Out, 8, 0, clBlack);
  const std::int32_t h = Out.TextHeight("Ag");
  const std::int32_t swatch = h;
  std::int32_t x = L.Key.Left, y = L.Key.Top + 6;
  // Draws one framed sample with its text and moves x past both, so that the next call continues
  // to the right on the same row. x and y are captured by reference for this.
  const auto box = [&](bool Good, bool Bad, const std::string& Text) {
    const TRect r{x, y, x + 2 * swatch, y + swatch};
    Shade(Out, r, Good, Bad, BW);
    Out.SetPenColor(clGray);
    Out.MoveTo(r.Left, r.Top);
    Out.LineTo(r.Right, r.Top);
    Out.LineTo(r.Right, r.Bottom);
    Out.LineTo(r.Left, r.Bottom);
    Out.LineTo(r.Left, r.Top);
    Out.TextOut(r.Right + 6, y, Text);
    x = r.Right + 6 + Out.TextWidth(Text) + 24;
  };
  // The rule is worded for table rows 0, 1 and 2 whatever is shown, whereas the marker samples
  // below follow Plan.Shown.
  box(true, false, "Good day: " + CycleList({0, 1, 2}, " and ") + " all above zero");
  box(false, true, "Bad day: all three below zero");
  x = L.Key.Left;
  y += h + 8;
  Out.TextOut(x, y, "Critical day, the cycle crosses zero:");
  x += Out.TextWidth("Critical day, the cycle crosses zero:") + 12;
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    if (!Plan.Shown[static_cast<std::size_t>(k)]) continue;
    Marker(Out, x + kPlannerMarkSize, y + h / 2, k, BW);
    Out.TextOut(x + 2 * kPlannerMarkSize + 5, y, Cycles[k].Name);
    x += 2 * kPlannerMarkSize + 5 + Out.TextWidth(Cycles[k].Name) + 18;
  }
}

}  // namespace

TYearPlan YearPlan(std::int32_t BornDay, std::int32_t Year, const TCycleSet& Shown) {
  TYearPlan plan;
  plan.Year = Year;
  plan.Born = BornDay;
  plan.Shown = Shown;
  const std::int32_t first = DayCount(Year, 1, 1);
  const TPeriodReport r = PeriodReport(BornDay, first, YearLength(Year), Shown);
  std::vector<TPlannerDay> days(static_cast<std::size_t>(YearLength(Year)));
  for (std::size_t i = 0; i < days.size(); ++i) days[i].Day = first + static_cast<std::int32_t>(i);
  // Finds a day by its distance from 1 January, without searching. The day must lie in the year,
  // which is why the report is asked for exactly YearLength days from first.
  const auto at = [&](std::int32_t Day) -> TPlannerDay& {
    return days[static_cast<std::size_t>(Day - first)];
  };
  for (const TCriticalDay& c : r.Critical) at(c.Day).Critical = c.Cycles;
  for (const std::int32_t d : r.Good) at(d).Good = true;
  for (const std::int32_t d : r.Bad) at(d).Bad = true;
  // i runs on through the whole year while the months take their share: in a common year January
  // gets entries 0 to 30 and February 31 to 58. This works because the month lengths add up to
  // YearLength.
  std::size_t i = 0;
  for (std::int32_t m = 1; m <= 12; ++m)
    for (std::int32_t d = 1; d <= MonthLength(Year, m); ++d)
      plan.Months[static_cast<std::size_t>(m - 1)].push_back(days[i++]);
  return plan;
}

// For 1123 x 794 the grid starts at (104, 70), cells are 995 / 31 = 32 wide and 636 / 12 = 53
// high, and the key spans 710 to 770, leaving the bottom margin free.
TPlannerLayout PlannerLayout(std::int32_t Width, std::int32_t Height) {
  TPlannerLayout l;
  l.Width = Width;
  l.Height = Height;
  l.Title = {kMargin, kMargin, Width - kMargin, kMargin + kTitleHeight};
  l.MonthLabelLeft = kMargin;
  l.GridLeft = kMargin + kMonthLabelWidth;
  l.GridTop = l.Title.Bottom + kDayHeaderHeight;
  // Division rounds down, so leftover pixels stay unused at the right. The minimum of 1 keeps
  // cells from vanishing on a tiny page and CellAt from dividing by zero.
  l.CellWidth = std::max(1, (Width - kMargin - l.GridLeft) / kColumns);
  l.CellHeight = std::max(1, (Height - kMargin - kKeyHeight - l.GridTop) / 12);
  const std::int32_t gridBottom = l.GridTop + 12 * l.CellHeight;
  l.Key = {kMargin, gridBottom + 4, Width - kMargin, gridBottom + 4 + kKeyHeight - 4};
  return l;
}

TRect TPlannerLayout::Cell(std::int32_t Month, std::int32_t Day) const {
  const std::int32_t left = GridLeft + (Day - 1) * CellWidth, top = GridTop + (Month - 1) * CellHeight;
  return {left, top, left + CellWidth, top + CellHeight};
}

bool TPlannerLayout::CellAt(std::int32_t X, std::int32_t Y, std::int32_t& Month, std::int32_t& Day) const {
  // Must come before the divisions: they round toward zero, so a point just left of or above the
  // grid would otherwise land in the first column or row.
  if (X < GridLeft || Y < GridTop) return false;
  Day = (X - GridLeft) / CellWidth + 1;
  Month = (Y - GridTop) / CellHeight + 1;
  // Day and Month have been written by now even when the result is false, so callers should use
  // them only on true. Each row counts as 31 columns wide, whatever the length of its month.
  return Day <= kColumns && Month <= 12;
}

std::vector<TPlannerMark> PlannerMarks(const TPlannerLayout& Layout, const TYearPlan& Plan) {
  std::vector<TPlannerMark> marks;
  constexpr std::int32_t step = 2 * kPlannerMarkSize + 2;
  for (std::int32_t m = 1; m <= 12; ++m) {
    for (const TPlannerDay& d : Plan.Months[static_cast<std::size_t>(m - 1)]) {
      std::int32_t y = 0, mm = 0, dd = 0;
      DayCountToDate(d.Day, y, mm, dd);
      const TRect r = Layout.Cell(m, dd);
      const std::int32_t n = static_cast<std::int32_t>(d.Critical.size());
      // Centres the row of n markers in the cell. With a cell from 104 to 136 and three markers 10
      // apart, the first sits at 120 - 10 = 110, then 120 and 130; a single marker sits at 120.
      std::int32_t x = (r.Left + r.Right) / 2 - (n - 1) * step / 2;
      const std::int32_t cy = r.Bottom - kPlannerMarkSize - 3;
      for (const std::int32_t k : d.Critical) {
        marks.push_back({x, cy, k});
        x += step;
      }
    }
  }
  return marks;
}

TColor PlannerGoodColor(bool BW) { return BW ? 0xD0D0D0 : 0xC8F0C8; }
TColor PlannerBadColor(bool BW) { return BW ? 0xF4F4F4 : 0xF8E4D0; }

// Paints from back to front: white page, texts, shading and grid month by month, then the markers,
// so that no later cell fill covers them. The layout must come from the same page size as the
// device, because the background fill uses its Width and Height.
void PaintYearPlanner(TBaseOutput& Out, const TPlannerLayout& L, const TYearPlan& Plan,
                      const std::string& Name, bool BW) {
  Out.SetBrushStyle(bsSolid);
  Out.FillRect({0, 0, L.Width, L.Height}, clWhite);
  Out.SetBrushStyle(bsClear);  // text without background
  SetFont(Out, 14, fsBold, BW ? clBlack : clMaroon);
  Out.TextOut(L.Title.Left, L.Title.Top, TitleText(Plan, Name));

  SetFont(Out, 7, 0, clBlack);
  for (std::int32_t d = 1; d <= kColumns; ++d) {
    // January's cells serve for the column positions, which are the same in every row.
    const TRect c = L.Cell(1, d);
    const std::string t = std::to_string(d);
    Out.TextOut((c.Left + c.Right - Out.TextWidth(t)) / 2, L.GridTop - Out.TextHeight(t) - 1, t);
  }
  for (std::int32_t m = 1; m <= 12; ++m) {
    const auto& days = Plan.Months[static_cast<std::size_t>(m - 1)];
    SetFont(Out, 9, 0, clBlack);
    const TRect first = L.Cell(m, 1);
    Out.TextOut(L.MonthLabelLeft, (first.Top + first.Bottom - Out.TextHeight(kMonthNames[m - 1])) / 2,
                kMonthNames[m - 1]);
    SetFont(Out, 6, 0, BW ? clBlack : clGray);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const TRect c = L.Cell(m, static_cast<std::int32_t>(i) + 1);
      // Starts one pixel in from the left and top, where the cell's own grid lines run.
      Shade(Out, {c.Left + 1, c.Top + 1, c.Right, c.Bottom}, days[i].Good, days[i].Bad, BW);
      // Day count 1 gives index 0, Monday, and day count 8 gives it again. Day counts must be at
      // least 1, or the index turns negative.
      Out.TextOut(c.Left + 2, c.Top + 1, kWeekdayLetters[(days[i].Day - 1) % 7]);
    }
    // The grid of the month's days.
    Out.SetPenColor(clGray);
    const std::int32_t n = static_cast<std::int32_t>(days.size());
    const TRect last = L.Cell(m, n);
    // Both edges are drawn for each month, since neighbouring rows differ in length: January's
    // bottom line reaches past the end of February's top line.
    Line(Out, first.Left, first.Top, last.Right, last.Top);
    Line(Out, first.Left, first.Bottom, last.Right, last.Bottom);
    // One line more than there are days, to close the last cell: 28 days take 29 lines.
    for (std::int32_t d = 1; d <= n + 1; ++d) {
      const std::int32_t x = first.Left + (d - 1) * L.CellWidth;
      Line(Out, x, first.Top, x, first.Bottom);
    }
  }
  for (const TPlannerMark& k : PlannerMarks(L, Plan)) Marker(Out, k.X, k.Y, k.Cycle, BW);
  PaintKey(Out, L, Plan, BW);
}

}  // namespace quellix
