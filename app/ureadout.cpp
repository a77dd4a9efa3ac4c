/*
 * Gathers the values of one day from the series the chart's lines already hold and turns them into
 * text. SelectedDayText and DayTipAt both go through ChartReadout, so they differ only in the day
 * they ask for and in their separators. An event filter on the panel calls DayTipAt anew at each
 * tooltip event; nothing is kept between tips.
 */
#include "app/ureadout.h"

#include <QHelpEvent>
#include <QToolTip>
#include <vector>

#include "app/uchartstate.h"
#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "chart/ucompare.h"
#include "platform/textutil.h"
#include "plot/upoints.h"

namespace quellix {

namespace {

class TDayTips : public QObject {
 public:
  // The panel is the QObject parent, so Qt deletes the filter along with it and InstallDayTips
  // needs no delete.
  TDayTips(TMainBio& Chart, const TChartState& State) : QObject(Chart.Panel), FChart(Chart), FState(State) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // False passes an event on to the panel; a tooltip event ends here with true, whether or not
    // there is a text.
    if (Event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(Event);
    int from = 0, to = 0;
    const QString text = DayTipAt(FChart, FState, help->pos().x(), &from, &to);
    if (text.isEmpty()) {
      QToolTip::hideText();
      return true;
    }
    auto* panel = static_cast<QWidget*>(Watched);
    // Shown until the mouse leaves the day's column.
    QToolTip::showText(help->globalPos(), text, panel,
                       QRect(from, 0, std::max(to - from, 1), panel->height()));
    return true;
  }

 private:
  TMainBio& FChart;
  const TChartState& FState;
};

}  // namespace

TDayReadout ChartReadout(const TMainBio& Chart, const TChartState& State, std::int32_t Day) {
  std::vector<TReadoutLine> lines;
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    const TBioLineDrawer* l = Chart.Lines[static_cast<std::size_t>(k)];
    lines.push_back({&l->Points(), Cycles[k].Name, l->Visible(), Cycles[k].Length});
  }
  TDayReadout r = DayReadout(lines, State.Born, State.WindowStart, Day);
  // Each person compared from series filled as the comparison fills its
  // lines, so the values are those drawn.
  for (const TShownPartner& p : State.Partners) {
    // The entries of own point into this array, so both must live until AddPartnerReadout returns.
    std::array<TPoints, TBioCompare::CompareCount> points;
    std::vector<TReadoutLine> own;
    for (std::int32_t k = 0; k < TBioCompare::CompareCount; ++k) {
      TPoints& pts = points[static_cast<std::size_t>(k)];
      ComputeSeries(pts, p.Born, State.WindowStart, Cycles[k].Length, State.Period);
      own.push_back({&pts, Cycles[k].Name, true, Cycles[k].Length});
    }
    AddPartnerReadout(r, OneLineText(p.Name, TBioCompare::LegendNameLength), own, p.Born, State.WindowStart, Day);
  }
  return r;
}

QString SelectedDayText(const TMainBio& Chart, const TChartState& State) {
  return QString::fromStdString(ReadoutText(ChartReadout(Chart, State, State.Selected - State.WindowStart), ": ", ", "));
}

QString DayTipAt(const TMainBio& Chart, const TChartState& State, int X, int* From, int* To) {
  const TStdPanel& panel = *Chart.Panel;
  // Returns before From and To are written, so a caller must initialise them, as eventFilter does.
  if (!(panel.Mapping().XScale > 0)) return {};  // not painted yet
  const TDayColumn c = DayColumnAt(panel, State.Period, X);
  const std::int32_t day = c.Day;
  if (From) *From = c.From;
  if (To) *To = c.To;
  return QString::fromStdString(ReadoutText(ChartReadout(Chart, State, day), "\n", "\n", "\n"));
}

void InstallDayTips(TMainBio& Chart, const TChartState& State) {
  Chart.Panel->installEventFilter(new TDayTips(Chart, State));
}

}  // namespace quellix
