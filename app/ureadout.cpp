/*
 * Turns a pixel column or the selected date of the chart into readout text. Tooltip requests reach
 * an event filter on the chart's panel, which maps the mouse column to a day offset, gathers the
 * cycles' series and visibility, and shows one entry per line. The selected date takes the same
 * path from the gathering step on, but ends as a single line. Day offsets count from the first day
 * of the chart's window.
 */
#include "app/ureadout.h"

#include <QHelpEvent>
#include <QToolTip>
#include <cmath>
#include <vector>

#include "app/udate.h"
#include "chart/ubdrawer.h"

namespace quellix {

namespace {

std::int32_t WindowStart(const TMainBio& Chart) {
  const TBioAxesDrawer& a = *Chart.AxesDrawer;
  return DayCount(a.WinYear, a.WinMonth, a.WinDay);
}

class TDayTips : public QObject {
 public:
  TDayTips(TMainBio& Chart) : QObject(Chart.Panel), FChart(Chart) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // Returning false lets Qt deliver all other events to the panel as usual.
    if (Event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(Event);
    int from = 0, to = 0;
    const QString text = DayTipAt(FChart, help->pos().x(), &from, &to);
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
};

}  // namespace

TDayReadout ChartReadout(const TMainBio& Chart, std::int32_t Day) {
  std::vector<TReadoutLine> lines;
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    const TBioLineDrawer* l = Chart.Lines[static_cast<std::size_t>(k)];
    lines.push_back({&l->Points(), Cycles[k].Name, l->Visible()});
  }
  return DayReadout(lines, WindowStart(Chart), Day);
}

QString SelectedDayText(const TMainBio& Chart) {
  const TBioAxesDrawer& a = *Chart.AxesDrawer;
  const std::int32_t day = DayCount(a.SelYear, a.SelMonth, a.SelDay) - WindowStart(Chart);
  return QString::fromStdString(ReadoutText(ChartReadout(Chart, day), ": ", ", "));
}

QString DayTipAt(const TMainBio& Chart, int X, int* From, int* To) {
  const TMapping& m = Chart.Panel->Mapping();
  // Written as a negated test so that a NaN scale is refused along with zero, before the division
  // below.
  if (!(m.XScale > 0)) return {};  // not painted yet
  const std::int32_t day = DayAtX(X / m.XScale + m.X0, Chart.AxesDrawer->Period);
  // The column of a day runs from its own offset to the next: with XScale 20 and X0 0, day 2 spans
  // pixels 40 to 60.
  if (From) *From = static_cast<int>(std::lround((day - m.X0) * m.XScale));
  if (To) *To = static_cast<int>(std::lround((day + 1 - m.X0) * m.XScale));
  return QString::fromStdString(ReadoutText(ChartReadout(Chart, day), "\n", "\n"));
}

// The filter is a child of the panel, so Qt deletes it with the panel; Chart is held by reference
// and must live as long.
void InstallDayTips(TMainBio& Chart) { Chart.Panel->installEventFilter(new TDayTips(Chart)); }

}  // namespace quellix
