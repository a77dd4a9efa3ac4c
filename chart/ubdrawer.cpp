/*
 * Plans and paints the biorhythm chart and keeps its curves filled for the dates asked for. The
 * chart object creates a panel with axes, curves and legend as drawers, which paint in list order,
 * so the legend ends up on top. Compute hands the dates to the axes drawer, refills or shifts the
 * series when birth day, window or period changed, and repaints. During a paint the axes drawer
 * first plans its labels and then draws them, while the legend records where its rows landed. The
 * hit tests read that record, so their answers match the last paint.
 */
#include "chart/ubdrawer.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/udate.h"
#include "chart/udayreadout.h"
#include "chart/utodaymark.h"
#include "platform/controls.h"
#include "platform/graphics.h"
#include "plot/ulinebase.h"
#include "plot/uotherpanels.h"
#include "plot/uoutput_base.h"

namespace quellix {

namespace {

// Pixels kept free between two day labels.
constexpr std::int32_t kDayLabelGap = 2;
// Font sizes of the day labels: the selected day's, every other label's.
constexpr std::int32_t kSelectedLabelSize = 10;
constexpr std::int32_t kLabelSize = 8;
// The legend's name of the today marker.
constexpr const char* kTodayName = "Today";
// Half-size of the diamonds where a curve meets zero.
constexpr std::int32_t kZeroMarkSize = 5;

// A box with a one-pixel grey border, white inside and a black shadow one
// pixel to the right and below.
void ShadowedBox(TBaseOutput& Out, const TRect& R) {
  // Painted back to front: each fill covers most of the one before, so changing the order would
  // hide the border or the inside.
  Out.FillRect(TRect{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1}, clBlack);
  Out.FillRect(R, clGray);
  Out.FillRect(TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, clWhite);
}

}  // namespace

std::string TwoDigits(std::int32_t N) {
  std::string s = std::to_string(N);
  // Two passes are enough because to_string never returns an empty text. A minus sign counts as a
  // character, so -5 stays "-5".
  for (int i = 0; i < 2 && s.size() < 2; ++i) s.insert(s.begin(), '0');
  return s;
}

// ---- TBioAxesDrawer

std::int32_t DayLabelStep(std::int32_t DayWidth, std::int32_t LabelWidth, std::int32_t Period) {
  // With no width the product below would never reach the label width, and the search would run
  // through the whole period.
  if (DayWidth <= 0) return 1;
  // Takes the smallest step whose columns hold a label and the gap. With 5-pixel columns and
  // 12-pixel labels 14 pixels are needed: 5 and 10 fall short, 15 does not, so the step is 3. For
  // a period of 0 or more the search ends at Period + 1 at the latest, which leaves only the
  // column counted from with a label.
  std::int32_t step = 1;
  while (step <= Period && static_cast<std::int64_t>(step) * DayWidth < LabelWidth + kDayLabelGap) ++step;
  return step;
}

TBioAxesDrawer::TBioAxesDrawer(TComponent* AOwner) : TDrawer(AOwner) {}

void TBioAxesDrawer::PlanDayLabels(const TMapping& M, std::int32_t Window, std::int32_t Selected,
                                   std::int32_t Period, TLabelMetrics& Metrics,
                                   std::vector<TDayLabel>& Plan) {
  Plan.clear();
  if (Period < 0) return;
  // Measured on the selected day's column and used for every column. Edges are rounded to whole
  // pixels, so another column may differ by a pixel. Only X is read, so the two heights passed do
  // not matter.
  const std::int32_t dayWidth =
      M.WorldToPixel(Selected - Window + 1, kWorldBottom).X - M.WorldToPixel(Selected - Window, kWorldTop).X;
  // Where the columns are narrower than the day labels (a long period on a
  // small window), only every step-th day is labelled, counted from the
  // selected day so that it keeps its label, and a neighbour that would run
  // into the selected day's larger label gives way. Wide columns label every day.
  const bool selShown = Selected >= Window && Selected < Window + Period;
  const std::int32_t anchor = selShown ? Selected - Window : 0;
  std::int32_t selLeft = 0, selRight = 0;
  if (selShown) {
    std::int32_t sy = 0, sm = 0, sd = 0;
    DayCountToDate(Selected, sy, sm, sd);
    const std::int32_t ws = Metrics.Width(TwoDigits(sd), kSelectedLabelSize);
    // A quarter of the column's spare width goes left of the text: a 40-pixel column and a
    // 16-pixel text give 6. The loop below places the label by the same formula; if the two
    // differed, neighbours would keep clear of the wrong span.
    selLeft = M.WorldToPixel(anchor + kLabelInset, kDayLabelTop).X + (dayWidth - ws) / 4;
    selRight = selLeft + ws;
  }
  // "00" stands in for every two-digit day, so the step does not depend on which dates are in the
  // window.
  const std::int32_t step = DayLabelStep(dayWidth, Metrics.Width("00", kLabelSize), Period);

  // Entry Period lies on the right bound. It gets no day label, but Draw needs it for the closing
  // grid line and indexes the plan up to it.
  for (std::int32_t i = 0; i <= Period; ++i) {
    TDayLabel& l = Plan.emplace_back();
    l.DayCount = Window + i;
    const TPoint p = M.WorldToPixel(i + kLabelInset, kDayLabelTop);
    std::int32_t y = 0, m = 0, d = 0;
    DayCountToDate(l.DayCount, y, m, d);
    l.Day = TwoDigits(d);
    l.Size = l.DayCount == Selected ? kSelectedLabelSize : kLabelSize;
    const std::int32_t dayTextWidth = Metrics.Width(l.Day, l.Size);
    const std::int32_t offset = (dayWidth - dayTextWidth) / 4;
    l.X = p.X + offset;
    l.Y = p.Y;
    // Left of the anchor i - anchor is negative and so is its remainder; adding step brings it
    // back into 0 .. step - 1. With anchor 7 and step 3, column 2 gives -2, then 1, and is hidden,
    // while column 1 gives 0 and is shown.
    l.Shown = i != Period && ((i - anchor) % step + step) % step == 0;
    if (l.Shown && selShown && l.DayCount != Selected) {
      // With the selected label on 100 .. 116 and a gap of 2, a neighbour stays only if it ends at
      // 98 or before, or starts at 118 or after.
      const std::int32_t left = l.X, right = left + dayTextWidth;
      l.Shown = right + kDayLabelGap <= selLeft || left >= selRight + kDayLabelGap;
    }
    l.FirstOfMonth = d == 1;
    if (l.FirstOfMonth) {
      // Month and year one text height and a pixel under the day, but no
      // higher than kMonthLabelTop, at the column's left without the offset.
      const TPoint q = M.WorldToPixel(i + kLabelInset, kMonthLabelTop);
      l.MonthX = p.X;
      // Pixel y grows downwards, so the larger value is the lower position.
      l.MonthY = std::max(p.Y + Metrics.Height(l.Day, kLabelSize) + 1, q.Y);
      l.Month = TwoDigits(m) + "." + std::to_string(y);
    }
  }
}

namespace {
// Measures on the device in the face it holds, at the size asked.
class TOutputMetrics : public TLabelMetrics {
 public:
  explicit TOutputMetrics(TBaseOutput& Out) : FOut(Out), FFont(Out.GetFont()) {}
  std::int32_t Width(const std::string& Text, std::int32_t Size) override {
    SetSize(Size);
    return FOut.TextWidth(Text);
  }
  std::int32_t Height(const std::string& Text, std::int32_t Size) override {
    SetSize(Size);
    return FOut.TextHeight(Text);
  }
  // Changes the device's own font and leaves it changed, so code that draws text after a
  // measurement has to set its size again first.
  void SetSize(std::int32_t Size) {
    if (FFont) FFont->SetSize(Size);
  }

 private:
  TBaseOutput& FOut;
  TFont* FFont;
};
}  // namespace

void TBioAxesDrawer::Draw() {
  if (FLocked) return;
  TDrawer::Draw();
  if (!FOutput) return;
  TBaseOutput& out = *FOutput;
  const auto pen = [&](TColor C) { out.SetPenColor(FBWColors ? clBlack : C); };
  const std::int32_t w = DayCount(WinYear, WinMonth, WinDay);
  const std::int32_t s = DayCount(SelYear, SelMonth, SelDay);
  const std::int32_t width = FMapping.Width;
  const std::int32_t height = FMapping.Height;

  pen(clGray);
  out.MoveTo(0, 0);
  out.LineTo(width, 0);
  out.LineTo(width, height);
  out.LineTo(0, height);
  out.LineTo(0, 0);

  // Band of the selected day; outside the window it lies outside the area.
  const TPoint a = WorldToPixel(s - w, kWorldTop);
  const TPoint b = WorldToPixel(s - w + 1, kWorldBottom);
  out.SetBrushStyle(bsSolid);
  // An opaque fill, so it has to come before the grid lines and labels. It starts one pixel down
  // to spare the frame's top line.
  out.FillRect(TRect{a.X, a.Y + 1, b.X, b.Y}, clSilver);
  out.SetBrushStyle(bsClear);  // labels without background

  DrawWorldLine(0, 0, Period + kZeroLineOvershoot, 0);
  DrawWorldLine(0, kLabelBase, kLabelBaseEnd, kLabelBase);
  if (Period < 0) return;

  TOutputMetrics metrics(out);
  PlanDayLabels(FMapping, w, s, Period, metrics, FPlan);
  for (std::int32_t i = 0; i <= Period; ++i) {
    const TDayLabel& l = FPlan[static_cast<std::size_t>(i)];
    metrics.SetSize(l.Size);  // only the size: face and colour are the device's
    if (l.Shown) out.TextOut(l.X, l.Y, l.Day);
    metrics.SetSize(kLabelSize);
    if (l.FirstOfMonth) {
      // The month text of column Period would lie beyond the right bound, so only its line is
      // drawn.
      if (i != Period) out.TextOut(l.MonthX, l.MonthY, l.Month);
      pen(clPurple);
      DrawWorldLine(i, kWorldBottom, i, kWorldTop);
      pen(clGray);
    } else {
      DrawWorldLine(i, kDayGridBottom, i, kWorldTop);
    }
    // The band has two edges: for a selected day in column 8, column 8 draws the left one and
    // column 9 the right one, each two pixels wide. They follow the grid line of their column so
    // that it does not cover them.
    if (l.DayCount == s || l.DayCount == s + 1) {
      pen(clNavy);
      const TPoint a2 = WorldToPixel(i, kWorldBottom);
      const TPoint b2 = WorldToPixel(i, kWorldTop);
      DrawPixelLine(a2.X - 1, a2.Y, b2.X - 1, b2.Y);
      DrawPixelLine(a2.X, a2.Y, b2.X, b2.Y);
      pen(clGray);
    }
  }
}

// ---- TBioLineDrawer

TBioLineDrawer::TBioLineDrawer(TComponent* AOwner) : TLine(AOwner) { SetMarkerSize(3); }

void TBioLineDrawer::Draw() {
  if (FLocked) return;
  if (FBWColors) {
    SetMarkerColor(clBlack);
    if (FOutput) FOutput->SetPenColor(clBlack);
  } else {
    SetMarkerColor(LineColor());
    if (FOutput) FOutput->SetPenColor(clRed);
  }
  const bool styled = PenStyle != psSolid && FOutput;
  if (styled) FOutput->SetPenStyle(PenStyle);
  TLine::Draw();
  // Back to solid before the diamonds, and for the drawers that paint next on the same output.
  if (styled) FOutput->SetPenStyle(psSolid);
  if (!Visible() || !FOutput || !ShowZeroMarks) return;
  const TPoints& pts = Points();
  const std::int32_t n = pts.Count();
  if (n < 2) return;
  // Each pair of neighbouring points is tested as one segment, and x and y are used only when
  // ZeroMark reports a mark.
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    double x = 0, y = 0;
    if (!ZeroMark(pts.GetX(i), pts.GetY(i), pts.GetX(i + 1), pts.GetY(i + 1), x, y)) continue;
    const TPoint p = WorldToPixel(x, y);
    DrawMarkerAt(p.X, p.Y, msDiamond, kZeroMarkSize);
  }
}

// ---- TBioLegendDrawer

TBioLegendDrawer::TBioLegendDrawer(TComponent* AOwner) : TDrawer(AOwner) { FTopLayer = false; }

// Draw reads Names by the index of Lines, so the two lists must grow together.
void TBioLegendDrawer::AddEntry(TBioLineDrawer* ALine, const std::string& AName) {
  Lines.push_back(ALine);
  Names.push_back(AName);
}

void TBioLegendDrawer::Draw() {
  if (FLocked) return;
  TDrawer::Draw();
  if (!FOutput) return;
  TBaseOutput& out = *FOutput;
  TFont* font = out.GetFont();
  // The extra row is the box's padding. With rows 14 pixels high and two visible cycles the box
  // runs from 5 to 47 and the rows from 11 to 39.
  std::int32_t rows = 1;
  for (const TBioLineDrawer* l : Lines)
    if (l && l->Visible()) ++rows;
  const bool today = TodayMark && TodayMark->Shows();
  if (today) ++rows;

  if (!Caption.empty()) {
    if (font) {
      font->SetSize(10);
      font->SetName("Tahoma");
      font->SetColor(FBWColors ? clBlack : clMaroon);
    }
    // Measured after the font is set, as the size depends on it. The text starts at (19, 15),
    // which leaves 6 pixels to its right and 5 below.
    const TRect r{10, 10, out.TextWidth(Caption) + 25, out.TextHeight(Caption) + 20};
    ShadowedBox(out, r);
    out.TextOut(19, 15, Caption);
  }

  if (font) {
    font->SetColor(clBlack);
    font->SetSize(8);
    font->SetName("Arial");
  }
  const std::int32_t h = out.TextHeight("RED");
  std::int32_t maxW = 0;
  // Hidden cycles count too, so the box keeps its width when a cycle is switched on or off.
  for (const std::string& name : Names) maxW = std::max(maxW, out.TextWidth(name));
  if (today) maxW = std::max(maxW, out.TextWidth(kTodayName));
  const std::int32_t width = FMapping.Width;
  const TRect r{width - maxW - 45, 5, width - 5, 5 + h * rows};
  ShadowedBox(out, r);
  FBox = r;
  FRows.clear();
  const std::int32_t left = r.Left + 1;
  std::int32_t y = 11;
  for (std::size_t k = 0; k < Lines.size(); ++k) {
    const TBioLineDrawer* l = Lines[k];
    if (!l || !l->Visible()) continue;
    // Stores the index in Lines, not the row number: with only cycles 0 and 4 visible, the second
    // row holds 4.
    FRows.push_back({static_cast<std::int32_t>(k), TRect{r.Left, y, r.Right, y + h}});
    const std::int32_t yc = y + h / 2;
    out.SetPenColor(FBWColors ? clBlack : l->LineColor());
    if (l->PenStyle != psSolid) out.SetPenStyle(l->PenStyle);
    DrawPixelLine(left + 5, yc, left + 25, yc);
    if (l->PenStyle != psSolid) out.SetPenStyle(psSolid);
    DrawMarker(&out, left + 15, yc, l->MarkerStyle(), 2);
    out.TextOut(left + 30, y, Names[k]);
    y += h;
  }
  // This row is not added to FRows, so EntryAt gives -1 on it although InBox is true.
  if (today) {
    const std::int32_t yc = y + h / 2;
    out.SetPenColor(FBWColors ? clBlack : TTodayMarkDrawer::kColor);
    out.SetPenStyle(psDot);
    DrawPixelLine(left + 5, yc, left + 25, yc);
    out.SetPenStyle(psSolid);
    out.TextOut(left + 30, y, kTodayName);
  }
}

std::int32_t TBioLegendDrawer::EntryAt(std::int32_t X, std::int32_t Y) const {
  // Right and bottom edges are exclusive, so a pixel on the border of two rows belongs to the
  // lower one. Before the first paint there are no rows and the result is -1.
  for (const TRow& row : FRows)
    if (X >= row.Area.Left && X < row.Area.Right && Y >= row.Area.Top && Y < row.Area.Bottom) return row.Entry;
  return -1;
}

bool TBioLegendDrawer::InBox(std::int32_t X, std::int32_t Y) const {
  return X >= FBox.Left && X < FBox.Right && Y >= FBox.Top && Y < FBox.Bottom;
}

TDayColumn DayColumnAt(const TDPanel& Panel, std::int32_t Period, std::int32_t X) {
  const TMapping m = Panel.PaintMapping();
  const std::int32_t x = Panel.ToDrawingArea(X, 0).X;
  std::int32_t day = DayAtX(m.PixelToWorld(x, 0).X, Period);
  // A grid line's pixel can map back to just under its day: 64 / 64.5 is about 0.99, yet day 1's
  // line is on pixel 64. Comparing pixels moves such a column on to the next day, never past
  // Period.
  if (day < Period && m.WorldToPixel(day + 1, 0).X <= x) ++day;
  return {day, Panel.FromDrawingArea(m.WorldToPixel(day, 0)).X, Panel.FromDrawingArea(m.WorldToPixel(day + 1, 0)).X};
}

// ---- TMainBio

struct TMainBio::TGuard {
  // Turns null by itself when the widget is destroyed, which the chart's plain Panel pointer does
  // not.
  QPointer<QWidget> Panel;
};

TMainBio::TMainBio(QWidget* Host) : FGuard(std::make_unique<TGuard>()) {
  // No owner component: the chart destroys the panel. The host is its parent
  // widget, which it fills.
  Panel = new TStdPanel(nullptr, Host);
  FGuard->Panel = Panel;
  Panel->SetColor(clWhite);
  Panel->SetAxisVisible(false);
  Panel->SetBorderWidth(0);
  Panel->SetAlign(alClient);
  if (Host) Panel->show();  // shown with its host, also when the host already is
  SetHelpContext(Panel, 1005);
  Panel->SetX0(0);
  Panel->SetY0(TBioAxesDrawer::kWorldBottom);
  Panel->SetY1(TBioAxesDrawer::kWorldTop);
  Panel->SetX1(30);

  // Made before the lines so that each can be entered as it is created, but added to the drawer
  // list after them.
  Legend = new TBioLegendDrawer(Panel);
  AxesDrawer = new TBioAxesDrawer(Panel);
  Panel->DrawerList().Add(AxesDrawer);
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    const TCycleInfo& c = Cycles[k];
    TBioLineDrawer* line = new TBioLineDrawer(Panel);
    line->SetLineColor(c.Color);
    line->SetMarkerStyle(c.MarkerStyle);
    line->SetMarkerSize(c.MarkerSize);
    line->SetVisible(c.Visible);
    Lines[static_cast<std::size_t>(k)] = line;
    Legend->AddEntry(line, c.Name);
  }
  for (TBioLineDrawer* line : Lines) Panel->DrawerList().Add(line);
  Panel->DrawerList().Add(Legend);
}

TMainBio::~TMainBio() {
  // The panel's drawers go with it, as components it owns.
  delete FGuard->Panel.data();
}

void TMainBio::Compute(std::int32_t BornYear, std::int32_t BornMonth, std::int32_t BornDay,
                       std::int32_t WinYear, std::int32_t WinMonth, std::int32_t WinDay, std::int32_t Period,
                       std::int32_t SelYear, std::int32_t SelMonth, std::int32_t SelDay) {
  const std::int32_t born = DayCount(BornYear, BornMonth, BornDay);
  const std::int32_t win = DayCount(WinYear, WinMonth, WinDay);
  AxesDrawer->WinYear = WinYear;
  AxesDrawer->WinMonth = WinMonth;
  AxesDrawer->WinDay = WinDay;
  AxesDrawer->Period = Period;
  AxesDrawer->SelYear = SelYear;
  AxesDrawer->SelMonth = SelMonth;
  AxesDrawer->SelDay = SelDay;
  const std::array<std::int32_t, 3> key{born, win, Period};
  // The selected day is not part of the key: moving it changes only the band and labels, so the
  // curves are kept.
  if (!FSeriesValid || key != FSeriesFor) {
    // A day step keeps the birth day and the period: only the days new to
    // the window are computed.
    const bool shift = FSeriesValid && born == FSeriesFor[0] && Period == FSeriesFor[2];
    for (std::int32_t k = 0; k < CycleCount; ++k) {
      TPoints& points = Lines[static_cast<std::size_t>(k)]->Points();
      // The distance is taken in 64 bits and limited to Period + 1 either way, the number of
      // points in a series. With a period of 15 a move of 16 days or more leaves none of the 16
      // old points in the window.
      if (shift)
        ShiftSeries(points, born, win, Cycles[k].Length, Period,
                    static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{win} - FSeriesFor[1],
                                                                       -std::int64_t{Period} - 1, Period + 1)));
      else
        ComputeSeries(points, born, win, Cycles[k].Length, Period);
    }
    // Replaced only after the loop, since every ShiftSeries call needs the old window start.
    FSeriesFor = key;
    FSeriesValid = true;
  }
  Panel->SetX1(Period);
  Panel->Redraw();
}

void TMainBio::SetCaption(const std::string& Text) {
  Caption = Text;
  // The legend paints from its own copy, so setting the chart's Caption field alone would not
  // change the picture.
  Legend->Caption = Text;
}

void TMainBio::SetMarkToday(bool On, std::int32_t Today) {
  if (!TodayMark) {
    if (!On) return;
    // Over the curves, under the legend.
    TodayMark = new TTodayMarkDrawer(Panel, AxesDrawer);
    Legend->TodayMark = TodayMark;
    // Add appends, so the legend is taken out and put back to stay last.
    Panel->DrawerList().Remove(Legend);
    Panel->DrawerList().Add(TodayMark);
    Panel->DrawerList().Add(Legend);
  }
  TodayMark->Today = Today;
  TodayMark->SetVisible(On);
}

}  // namespace quellix
