/*
 * Keeps three line drawers and three legend entries on the chart for each person in FShown.
 * MakeLines and DropLines create and remove both together, and Fill computes the points for the
 * window that Compute last stored. A person's index in FShown decides the pen pattern, so taking
 * one off rebuilds all those after it. The panel owns the drawers and may be destroyed first, so
 * these three methods ask the guard before they touch it.
 */
#include "chart/ucompare.h"

#include <QPointer>

#include "chart/ubdrawer.h"
#include "chart/ucycles.h"
#include "platform/textutil.h"
#include "plot/uotherpanels.h"

namespace quellix {

// QPointer turns null by itself when the panel is destroyed, which the plain reference FChart
// cannot show. Defining the struct here keeps Qt out of the header.
struct TBioCompare::TGuard {
  QPointer<QWidget> Panel;
};

TBioCompare::TBioCompare(TMainBio& Chart) : FChart(Chart), FGuard(std::make_unique<TGuard>()) {
  FGuard->Panel = Chart.Panel;
}

// Without this the lines would stay on a living panel, as it owns them.
TBioCompare::~TBioCompare() { Hide(); }

std::string TBioCompare::LegendText(const std::string& Name, std::int32_t K) {
  return OneLineText(Name, LegendNameLength) + ": " + Cycles[K].Name;
}

std::int32_t TBioCompare::PenStyleOf(std::size_t Index) {
  static constexpr std::array<std::int32_t, MaxPersons> kStyles = {psDash, psDashDot, psDashDotDot};
  // Add keeps Index below 3; a larger one would wrap, 3 giving psDash again.
  return kStyles[Index % MaxPersons];
}

void TBioCompare::MakeLines(TShownPerson& P, std::size_t Index) {
  // With the panel gone the pointers stay null, and Fill does not reach them.
  P.Lines.fill(nullptr);
  if (!FGuard->Panel) return;
  TStdPanel* panel = FChart.Panel;
  TGColl& list = panel->DrawerList();
  // The legend leaves the list and comes back after the new lines.
  list.Remove(FChart.Legend);
  for (std::int32_t k = 0; k < CompareCount; ++k) {
    auto* line = new TBioLineDrawer(panel);
    line->SetLineColor(Cycles[k].Color);
    line->SetMarkerStyle(0);
    line->ShowZeroMarks = false;
    line->PenStyle = PenStyleOf(Index);
    P.Lines[static_cast<std::size_t>(k)] = line;
    list.Add(line);
    FChart.Legend->AddEntry(line, LegendText(P.Person.Name, k));
  }
  list.Add(FChart.Legend);
  // A person added after Compute gets a curve at once; before it the lines stay empty until
  // Compute runs.
  Fill(P);
}

void TBioCompare::DropLines(TShownPerson& P) {
  if (FGuard->Panel) {
    TBioLegendDrawer& legend = *FChart.Legend;
    for (TBioLineDrawer* line : P.Lines) {
      // Walks backwards so that erasing does not shift entries still to be visited. Lines and
      // Names run in parallel and must lose the same index, before the drawer they refer to is
      // deleted.
      for (std::size_t i = legend.Lines.size(); i-- > 0;)
        if (legend.Lines[i] == line) {
          legend.Lines.erase(legend.Lines.begin() + static_cast<std::ptrdiff_t>(i));
          legend.Names.erase(legend.Names.begin() + static_cast<std::ptrdiff_t>(i));
        }
      delete line;  // leaves the drawer list and its owner
    }
  }
  // If the panel is gone it took the drawers along, so the pointers are only cleared, not deleted.
  P.Lines.fill(nullptr);
}

void TBioCompare::Fill(TShownPerson& P) {
  if (FPeriod < 0 || !FGuard->Panel) return;
  for (std::int32_t k = 0; k < CompareCount; ++k)
    ComputeSeries(P.Lines[static_cast<std::size_t>(k)]->Points(), P.Person.BornDay, FWindowStart, Cycles[k].Length,
                  FPeriod);
}

int TBioCompare::IndexOf(const TPerson& Person) const {
  for (std::size_t i = 0; i < FShown.size(); ++i)
    if (FShown[i].Person == Person) return static_cast<int>(i);
  return -1;
}

std::vector<TBioCompare::TPerson> TBioCompare::Persons() const {
  std::vector<TPerson> r;
  for (const TShownPerson& p : FShown) r.push_back(p.Person);
  return r;
}

bool TBioCompare::Add(const std::string& Name, std::int32_t BornDay) {
  const TPerson person{Name, BornDay};
  if (FShown.size() >= MaxPersons || IndexOf(person) >= 0) return false;
  FShown.push_back({person, {}});
  MakeLines(FShown.back(), FShown.size() - 1);
  return true;
}

void TBioCompare::Remove(std::size_t Index) {
  if (Index >= FShown.size()) return;
  // The later persons come back in their new places, so the legend keeps
  // the order of adding and each place its pattern.
  for (std::size_t i = Index; i < FShown.size(); ++i) DropLines(FShown[i]);
  // With three persons and Index 0, the former 1 and 2 become 0 and 1 and change to psDash and
  // psDashDot.
  FShown.erase(FShown.begin() + static_cast<std::ptrdiff_t>(Index));
  for (std::size_t i = Index; i < FShown.size(); ++i) MakeLines(FShown[i], i);
}

void TBioCompare::Show(const std::string& Name, std::int32_t BornDay) {
  Hide();
  Add(Name, BornDay);
}

void TBioCompare::Hide() {
  while (!FShown.empty()) {
    // Must come before pop_back, which would drop the only pointers held here to the drawers.
    DropLines(FShown.back());
    FShown.pop_back();
  }
}

void TBioCompare::Compute(std::int32_t WindowStartDay, std::int32_t Period) {
  // Stored before the loop because Fill reads the members, and kept for persons added later.
  FWindowStart = WindowStartDay;
  FPeriod = Period;
  for (TShownPerson& p : FShown) Fill(p);
}

}  // namespace quellix
