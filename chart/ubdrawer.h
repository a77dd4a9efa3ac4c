#pragma once
// The biorhythm chart: the axes drawer (frame, day grid, selected-day band and
// date labels), one line drawer per cycle with its zero-crossing diamonds, the
// caption and legend drawer, and TMainBio, which puts them on a drawing panel.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/ucycles.h"
#include "plot/udrawer.h"
#include "plot/uline.h"
#include "plot/uotherpanels.h"

namespace quellix {

class TTodayMarkDrawer;

// The decimal text of N with "0" put in front while it is shorter than two
// characters: 5 -> "05", 12 -> "12", 2001 -> "2001".
std::string TwoDigits(std::int32_t N);

// Every how many columns a day label is drawn so that labels LabelWidth pixels
// wide in columns DayWidth pixels wide keep two pixels apart: 1 unless the
// columns are too narrow.
std::int32_t DayLabelStep(std::int32_t DayWidth, std::int32_t LabelWidth, std::int32_t Period);

// Text sizes for the date labels: the chart's device in a paint, any fixed
// rule in a test.
class TLabelMetrics {
 public:
  virtual ~TLabelMetrics() = default;
  virtual std::int32_t Width(const std::string& Text, std::int32_t Size) = 0;
  virtual std::int32_t Height(const std::string& Text, std::int32_t Size) = 0;
};

// The date labels of one column of the chart, in pixels of its mapping.
struct TDayLabel {
  std::int32_t DayCount = 0;
  std::int32_t X = 0, Y = 0;            // top-left corner of the day text
  std::string Day;                      // two digits
  std::int32_t Size = 8;                // font size; larger for the selected day
  bool Shown = false;                   // false where narrow columns thin the labels out
  bool FirstOfMonth = false;            // then a month label and a full-height grid line
  std::int32_t MonthX = 0, MonthY = 0;  // top-left corner of the month text
  std::string Month;                    // "MM.YYYY"
};

// Background of the chart: frame, zero line, one grid line per day, the band
// of the selected day and the date labels under the columns. The world window
// is x = 0 .. Period (days after WinYear/WinMonth/WinDay), y = kWorldBottom ..
// kWorldTop.
class TBioAxesDrawer : public TDrawer {
 public:
  // The chart's world in y: curves swing within +-10.
  static constexpr double kWorldTop = 12;
  static constexpr double kWorldBottom = -14;
  static constexpr double kLabelBase = -11;        // the line over the date labels
  static constexpr double kDayLabelTop = -11.1;    // day labels hang from here
  static constexpr double kMonthLabelTop = -12.1;  // month labels no higher than this
  static constexpr double kDayGridBottom = -12;    // day lines stop here, month lines go down
  static constexpr double kLabelInset = 0.1;       // labels start this far into their column
  // The zero line runs past the right edge by this many days, the label base
  // line to this world x: both are cut at the drawing area.
  static constexpr double kZeroLineOvershoot = 10;
  static constexpr double kLabelBaseEnd = 100;

  explicit TBioAxesDrawer(TComponent* AOwner);
  void Draw() override;

  // The labels of columns 0 .. Period of the window starting on day count
  // Window with the day Selected, through mapping M: positions, texts, sizes
  // and which day labels show. Fills Plan (Period + 1 entries, none for a
  // negative period).
  static void PlanDayLabels(const TMapping& M, std::int32_t Window, std::int32_t Selected,
                            std::int32_t Period, TLabelMetrics& Metrics, std::vector<TDayLabel>& Plan);

  // Written by the chart before every repaint; the drawer only reads them.
  std::int32_t WinYear = 2001;
  std::int32_t WinMonth = 1;
  std::int32_t WinDay = 1;
  std::int32_t Period = 30;
  std::int32_t SelYear = 0;
  std::int32_t SelMonth = 0;
  std::int32_t SelDay = 0;

 private:
  std::vector<TDayLabel> FPlan;  // kept between paints
};

// One cycle's curve with a red diamond wherever it touches or crosses zero.
class TBioLineDrawer : public TLine {
 public:
  explicit TBioLineDrawer(TComponent* AOwner);
  void Draw() override;

  bool ShowZeroMarks = true;
  // Pen style of the curve and of its legend sample; the cycles are solid.
  std::int32_t PenStyle = psSolid;
};

// Caption box at the top left, legend of the visible cycles at the top right.
class TBioLegendDrawer : public TDrawer {
 public:
  explicit TBioLegendDrawer(TComponent* AOwner);
  void Draw() override;

  // Appends a legend entry; the line stays its owner's.
  void AddEntry(TBioLineDrawer* ALine, const std::string& AName);

  std::vector<TBioLineDrawer*> Lines;  // not owned; empty entries are skipped
  std::vector<std::string> Names;      // same index as Lines
  std::string Caption;
  // While the today marker shows, a last row "Today" with its sample.
  const TTodayMarkDrawer* TodayMark = nullptr;  // not owned

  // Hit test in drawing-area pixels of the last paint: the index in Lines of
  // the cycle whose legend row holds (X, Y), or -1 off every cycle's row.
  std::int32_t EntryAt(std::int32_t X, std::int32_t Y) const;
  // Whether (X, Y) lies in the legend box of the last paint.
  bool InBox(std::int32_t X, std::int32_t Y) const;

 private:
  struct TRow {
    std::int32_t Entry;
    TRect Area;
  };
  std::vector<TRow> FRows;  // the cycles' rows as last painted
  TRect FBox{};             // the legend box as last painted
};

// The day column of a chart panel under its window pixel column X, for a
// window of Period days: the day offset (0 .. Period, the nearest column off
// either end) and the column's span From .. To in window pixels. A column
// starts on the pixel its grid line is drawn on, as the mapping rounds it:
// pixel 64 of a 645-pixel 10-day chart is day 1's. For a painted panel.
struct TDayColumn {
  std::int32_t Day = 0;
  std::int32_t From = 0, To = 0;
};
TDayColumn DayColumnAt(const TDPanel& Panel, std::int32_t Period, std::int32_t X);

// The biorhythm chart as one object: a TStdPanel that fills the host widget
// (white, no panel axes, no border, no zooming, help context 1005) with the
// axes drawer, the seven cycle lines and the legend, painted in that order.
//
//   TMainBio chart(host);             // world window 0 .. 30 x -14 .. 12
//   chart.SetCaption("13.01.1969.");  // shown at the next paint
//   chart.Compute(1969, 1, 13,  2002, 3, 12,  15,  2002, 3, 20);  // repaints
//   chart.Lines[4]->SetVisible(true); // cycles 3 .. 6 start hidden
//   chart.Panel->Redraw();            // all cycles are always computed
//
// Compute takes the birth date, the first day of the window, the period (the
// last day offset shown, which becomes the right world bound) and the
// selected day, each as year, month, day of valid dates; it refills every
// line (unless the birth date, window and period are those of the last
// call) and repaints the panel at once. SetCaption only stores the text.
// After a paint the picture is in Panel->WindowImage().
//
// The panel owns every drawer; destroying the chart destroys the panel and
// its drawers and leaves the host alone. A host destroyed first takes the
// panel with it; the chart may still be destroyed afterwards, but nothing
// else of it may be used then.
class TMainBio {
 public:
  explicit TMainBio(QWidget* Host);
  TMainBio(const TMainBio&) = delete;
  TMainBio& operator=(const TMainBio&) = delete;
  ~TMainBio();

  void Compute(std::int32_t BornYear, std::int32_t BornMonth, std::int32_t BornDay, std::int32_t WinYear,
               std::int32_t WinMonth, std::int32_t WinDay, std::int32_t Period, std::int32_t SelYear,
               std::int32_t SelMonth, std::int32_t SelDay);
  void SetCaption(const std::string& Text);
  // The today marker (off at first): a dotted line at day count Today's
  // column when it lies in the window and is not the selected day. Shown at
  // the next paint. While it is off the chart paints exactly as without it.
  void SetMarkToday(bool On, std::int32_t Today);

  TStdPanel* Panel = nullptr;                       // owned
  TBioAxesDrawer* AxesDrawer = nullptr;             // owned by Panel
  std::array<TBioLineDrawer*, CycleCount> Lines{};  // owned by Panel, cycle-table order
  std::string Caption;                              // the last caption set
  TBioLegendDrawer* Legend = nullptr;               // owned by Panel
  TTodayMarkDrawer* TodayMark = nullptr;            // owned by Panel, made when first switched on

 private:
  struct TGuard;
  std::unique_ptr<TGuard> FGuard;  // notices a panel destroyed with its host
  // Birth day, window start and period the lines' series were filled for: a
  // repaint with the same dates (a cycle shown or hidden) computes nothing.
  std::array<std::int32_t, 3> FSeriesFor{};
  bool FSeriesValid = false;
};

}  // namespace quellix
