/*
 * Draws the cycle curves as polylines in a panel placed inside a host widget. The chart object
 * makes one line per entry of Cycles together with the panel; Compute fills the point series and
 * asks for a repaint, and paintEvent turns points into pixels. The panel holds references to the
 * chart's LineStore and Caption, so both must outlive it.
 */
#include "app/chartstandin.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/udate.h"
#include "platform/controls.h"

namespace quellix {

TStandInPanel::TStandInPanel(QWidget* Host,
                             const std::array<std::unique_ptr<TStandInLine>, CycleCount>& Lines,
                             const std::string& Caption)
    : QWidget(Host), FLines(Lines), FCaption(Caption) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void TStandInPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // X1 units span the full width, and 26 value units span the height with 12 at the top edge. At
  // height 260, sy is 10, so value 10 lands at y = 20 and value 0 at y = 120.
  const double sx = X1 > 0 ? width() / X1 : 1, sy = height() / 26.0;
  for (const auto& line : FLines) {
    if (!line->Visible()) continue;
    const std::uint32_t c = line->LineColor;
    // LineColor keeps red in its lowest byte: 0x0000FF is pure red.
    p.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    for (std::int32_t i = 1; i < line->Points.Count(); ++i)
      p.drawLine(QPointF(line->Points.GetX(i - 1) * sx, (12 - line->Points.GetY(i - 1)) * sy),
                 QPointF(line->Points.GetX(i) * sx, (12 - line->Points.GetY(i)) * sy));
  }
  p.setPen(Qt::black);
  p.drawText(8, 16, QString::fromStdString(FCaption));
}

TChartStandIn::TChartStandIn(QWidget* Host) {
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    LineStore[k] = std::make_unique<TStandInLine>();
    LineStore[k]->LineColor = Cycles[k].Color;
    LineStore[k]->SetVisible(Cycles[k].Visible);
    Lines[k] = LineStore[k].get();
  }
  Panel = new TStandInPanel(Host, LineStore, Caption);
  SetHelpContext(Panel, 1005);
  if (Host->layout() == nullptr) {
    auto* l = new QVBoxLayout(Host);
    l->setContentsMargins(0, 0, 0, 0);
  }
  Host->layout()->addWidget(Panel);
}

// This body runs before the members are destroyed, so the panel never outlives the line store and
// caption it refers to.
TChartStandIn::~TChartStandIn() { delete Panel; }

void TChartStandIn::Compute(std::int32_t BornYear, std::int32_t BornMonth, std::int32_t BornDay,
                            std::int32_t WinYear, std::int32_t WinMonth, std::int32_t WinDay,
                            std::int32_t Period, std::int32_t, std::int32_t, std::int32_t) {
  const std::int32_t b = DayCount(BornYear, BornMonth, BornDay), w = DayCount(WinYear, WinMonth, WinDay);
  for (std::int32_t k = 0; k < CycleCount; ++k)
    ComputeSeries(Lines[k]->Points, b, w, Cycles[k].Length, Period);
  Panel->X1 = Period;
  Panel->Redraw();
}

}  // namespace quellix
