#include "chart/ucompare.h"

#include <QPointer>

#include "chart/ubdrawer.h"
#include "chart/ucycles.h"
#include "platform/textutil.h"
#include "plot/uotherpanels.h"

namespace quellix {

struct TBioCompare::TGuard {
  QPointer<QWidget> Panel;
};

TBioCompare::TBioCompare(TMainBio& Chart) : FChart(Chart), FGuard(std::make_unique<TGuard>()) {
  FGuard->Panel = Chart.Panel;
}

TBioCompare::~TBioCompare() { Hide(); }

std::string TBioCompare::LegendText(const std::string& Name, std::int32_t K) {
  return OneLineText(Name, LegendNameLength) + ": " + Cycles[K].Name;
}

void TBioCompare::Show(const std::string& Name, std::int32_t BornDay) {
  Hide();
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
    line->PenStyle = psDash;
    Lines[static_cast<std::size_t>(k)] = line;
    list.Add(line);
    FChart.Legend->AddEntry(line, LegendText(Name, k));
  }
  list.Add(FChart.Legend);
  FShown = true;
  FName = Name;
  FBornDay = BornDay;
  if (FPeriod >= 0) Compute(FWindowStart, FPeriod);
}

void TBioCompare::Hide() {
  if (!FShown) return;
  FShown = false;
  if (FGuard->Panel) {
    TBioLegendDrawer& legend = *FChart.Legend;
    for (TBioLineDrawer* line : Lines) {
      for (std::size_t i = legend.Lines.size(); i-- > 0;)
        if (legend.Lines[i] == line) {
          legend.Lines.erase(legend.Lines.begin() + static_cast<std::ptrdiff_t>(i));
          legend.Names.erase(legend.Names.begin() + static_cast<std::ptrdiff_t>(i));
        }
      delete line;  // leaves the drawer list and its owner
    }
  }
  Lines.fill(nullptr);
}

void TBioCompare::Compute(std::int32_t WindowStartDay, std::int32_t Period) {
  FWindowStart = WindowStartDay;
  FPeriod = Period;
  if (!FShown || !FGuard->Panel) return;
  for (std::int32_t k = 0; k < CompareCount; ++k)
    ComputeSeries(Lines[static_cast<std::size_t>(k)]->Points(), FBornDay, WindowStartDay, Cycles[k].Length,
                  Period);
}

}  // namespace quellix
