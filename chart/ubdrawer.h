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

class QWidget;

namespace quellix {

class TStdPanel;

// The decimal text of N with "0" put in front while it is shorter than two
// characters: 5 -> "05", 12 -> "12", 2001 -> "2001".
std::string TwoDigits(std::int32_t N);

// Background of the chart: frame, zero line, one grid line per day, the band
// of the selected day and the date labels under the columns. The world window
// is x = 0 .. Period (days after WinYear/WinMonth/WinDay), y = -14 .. 12.
class TBioAxesDrawer : public TDrawer {
 public:
  explicit TBioAxesDrawer(TComponent* AOwner);
  void Draw() override;

  // Written by the chart before every repaint; the drawer only reads them.
  std::int32_t WinYear = 2001;
  std::int32_t WinMonth = 1;
  std::int32_t WinDay = 1;
  std::int32_t Period = 30;
  std::int32_t SelYear = 0;
  std::int32_t SelMonth = 0;
  std::int32_t SelDay = 0;
};

// One cycle's curve with a red diamond wherever it touches or crosses zero.
class TBioLineDrawer : public TLine {
 public:
  explicit TBioLineDrawer(TComponent* AOwner);
  void Draw() override;

  bool ShowZeroMarks = true;
};

// Caption box at the top left, legend of the visible cycles at the top right.
class TBioLegendDrawer : public TDrawer {
 public:
  explicit TBioLegendDrawer(TComponent* AOwner);
  void Draw() override;

  // Appends a legend entry; the line stays its owner's.
  void AddEntry(TBioLineDrawer* ALine, const std::string& AName);

  std::vector<TBioLineDrawer*> Lines;  // not owned
  std::vector<std::string> Names;      // same index as Lines
  std::string Caption;
};

// The biorhythm chart as one object.
//
//   TMainBio chart(host);            // panel fills the host widget
//   chart.SetCaption("13.01.1969."); // shown at the next paint
//   chart.Compute(1969, 1, 13,  2002, 3, 12,  15,  2002, 3, 20);  // repaints
//   chart.Lines[4]->SetVisible(true); chart.Panel->Redraw();
//
// Compute takes the birth date, the first day of the window, the period (the
// last day offset shown) and the selected day, all as year, month, day.
// The panel owns every drawer; destroying the chart destroys the panel (unless
// its host was destroyed first and took it along) and leaves the host alone.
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

  TStdPanel* Panel = nullptr;                       // owned
  TBioAxesDrawer* AxesDrawer = nullptr;             // owned by Panel
  std::array<TBioLineDrawer*, CycleCount> Lines{};  // owned by Panel, cycle-table order
  std::string Caption;                              // the last caption set
  TBioLegendDrawer* Legend = nullptr;               // owned by Panel

 private:
  struct TGuard;
  std::unique_ptr<TGuard> FGuard;  // notices a panel destroyed with its host
};

}  // namespace quellix
