#pragma once
// Family comparison: another person's three primary cycles (Physical,
// Sensitivity, Intellectual) laid over the chart as dashed curves in the
// cycles' colours, listed in the legend under that person's name. The chart's
// own seven lines stay as they are.
//
//   TBioCompare compare(chart);
//   compare.Compute(windowStartDay, period);    // on every recalculation, before
//                                               // chart.Compute repaints
//   compare.Show("Ann", DayCount(1975, 6, 2));  // three dashed lines for that window
//   chart.Panel->Redraw();
//   compare.Hide();                             // the chart as it was
//
// The lines stand in the panel's drawer collection after the seven cycle
// lines and before the legend, so the legend still paints over every curve.
// Their owner is the chart's panel; a chart destroyed first takes them along,
// and the comparison may still be destroyed afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace quellix {

class TMainBio;
class TBioLineDrawer;

class TBioCompare {
 public:
  // Cycles of the cycle table that a comparison shows.
  static constexpr std::int32_t CompareCount = 3;
  // Longest name the legend shows; longer ones are cut and end in "...".
  static constexpr std::size_t LegendNameLength = 24;

  explicit TBioCompare(TMainBio& Chart);
  TBioCompare(const TBioCompare&) = delete;
  TBioCompare& operator=(const TBioCompare&) = delete;
  ~TBioCompare();

  // Lays the person's cycles over the chart, replacing any earlier person,
  // computed for the last window given to Compute (none before the first).
  // BornDay is a day count. Neither Show nor Hide repaints.
  void Show(const std::string& Name, std::int32_t BornDay);
  // Takes the lines off the chart; nothing when none are shown.
  void Hide();
  bool Shown() const { return FShown; }
  const std::string& Name() const { return FName; }
  std::int32_t BornDay() const { return FBornDay; }

  // Fills the shown lines for the chart's window (a day count) and period, as
  // the chart fills its own; does not repaint.
  void Compute(std::int32_t WindowStartDay, std::int32_t Period);

  // The dashed lines while shown, in cycle-table order; null otherwise.
  std::array<TBioLineDrawer*, CompareCount> Lines{};

  // The legend text of cycle K for the person Name.
  static std::string LegendText(const std::string& Name, std::int32_t K);

 private:
  struct TGuard;
  TMainBio& FChart;
  std::unique_ptr<TGuard> FGuard;  // notices the panel going with its chart
  bool FShown = false;
  std::string FName;
  std::int32_t FBornDay = 0;
  std::int32_t FWindowStart = 0;
  std::int32_t FPeriod = -1;  // no window seen yet
};

}  // namespace quellix
