#pragma once
// Family comparison: up to three other persons' primary cycles (Physical,
// Sensitivity, Intellectual) laid over the chart in the cycles' colours, each
// person with a pen pattern of its own (dashed, dash-dot, dash-dot-dot in the
// order they were added) and three legend rows under its name. The chart's
// own seven lines stay as they are.
//
//   TBioCompare compare(chart);
//   compare.Compute(windowStartDay, period);   // on every recalculation, before
//                                              // chart.Compute repaints
//   compare.Add("Ann", DayCount(1975, 6, 2));  // three dashed lines for that window
//   compare.Add("Bob", DayCount(1980, 1, 1));  // three dash-dot lines besides
//   chart.Panel->Redraw();
//   compare.Remove(0);                         // Bob moves up and is drawn dashed
//   compare.Hide();                            // the chart as it was
//
// The lines stand in the panel's drawer collection after the seven cycle
// lines and before the legend, so the legend still paints over every curve.
// Their owner is the chart's panel; a chart destroyed first takes them along,
// and the comparison may still be destroyed afterwards.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quellix {

class TMainBio;
class TBioLineDrawer;

class TBioCompare {
 public:
  // Cycles of the cycle table that a comparison shows.
  static constexpr std::int32_t CompareCount = 3;
  // Persons shown at most at once.
  static constexpr std::size_t MaxPersons = 3;
  // Longest name the legend shows; longer ones are cut and end in "...".
  static constexpr std::size_t LegendNameLength = 24;

  using TLines = std::array<TBioLineDrawer*, CompareCount>;
  struct TPerson {
    std::string Name;
    std::int32_t BornDay = 0;  // day count
    friend bool operator==(const TPerson&, const TPerson&) = default;
  };

  explicit TBioCompare(TMainBio& Chart);
  TBioCompare(const TBioCompare&) = delete;
  TBioCompare& operator=(const TBioCompare&) = delete;
  ~TBioCompare();

  // The pen pattern of the person at place Index (0 .. MaxPersons - 1).
  static std::int32_t PenStyleOf(std::size_t Index);

  // Lays the person's cycles over the chart after those already shown,
  // computed for the last window given to Compute (none before the first).
  // False, and nothing changes, when MaxPersons are shown or the same person
  // (name and birth) already is. BornDay is a day count. Nothing here repaints.
  bool Add(const std::string& Name, std::int32_t BornDay);
  // Takes the person at place Index off; the later ones move up and take the
  // pen patterns of their new places. Nothing for an index not shown.
  void Remove(std::size_t Index);
  // The person's place among those shown, or -1.
  int IndexOf(const TPerson& Person) const;
  // Exactly this person, replacing any others.
  void Show(const std::string& Name, std::int32_t BornDay);
  // Takes every person off the chart; nothing when none are shown.
  void Hide();

  bool Shown() const { return !FShown.empty(); }
  std::size_t Count() const { return FShown.size(); }
  // The persons shown, in the order they were added.
  std::vector<TPerson> Persons() const;
  const std::string& Name(std::size_t Index = 0) const { return FShown.at(Index).Person.Name; }
  std::int32_t BornDay(std::size_t Index = 0) const { return FShown.at(Index).Person.BornDay; }
  // The dashed lines of the person at place Index, in cycle-table order.
  const TLines& Lines(std::size_t Index = 0) const { return FShown.at(Index).Lines; }

  // Fills the shown lines for the chart's window (a day count) and period, as
  // the chart fills its own; does not repaint.
  void Compute(std::int32_t WindowStartDay, std::int32_t Period);

  // The legend text of cycle K for the person Name.
  static std::string LegendText(const std::string& Name, std::int32_t K);

 private:
  struct TGuard;
  struct TShownPerson {
    TPerson Person;
    TLines Lines{};
  };
  void MakeLines(TShownPerson& P, std::size_t Index);
  void DropLines(TShownPerson& P);
  void Fill(TShownPerson& P);
  TMainBio& FChart;
  std::unique_ptr<TGuard> FGuard;  // notices the panel going with its chart
  std::vector<TShownPerson> FShown;
  std::int32_t FWindowStart = 0;
  std::int32_t FPeriod = -1;  // no window seen yet
};

}  // namespace quellix
