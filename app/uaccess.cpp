#include "app/uaccess.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "app/main.h"
#include "app/udate.h"
#include "app/ureadout.h"
#include "chart/ubdrawer.h"

namespace quellix {

namespace {

const char* const kChartProperty = "quellixChart";

// The chart panel as a chart rather than an unnamed filler.
QAccessibleInterface* ChartFactory(const QString&, QObject* Object) {
  auto* w = qobject_cast<QWidget*>(Object);
  if (w && w->property(kChartProperty).toBool()) return new QAccessibleWidget(w, QAccessible::Chart);
  return nullptr;
}

}  // namespace

QString ChartDescription(const TMainBio& Chart) {
  const TBioAxesDrawer& a = *Chart.AxesDrawer;
  const std::int32_t first = DayCount(a.WinYear, a.WinMonth, a.WinDay);
  return QString::fromStdString(Chart.Caption) +
         QString(" Window %1 to %2, %3 days. Selected day ")
             .arg(QString::fromStdString(DateText(first)), QString::fromStdString(DateText(first + a.Period)))
             .arg(a.Period) +
         SelectedDayText(Chart);
}

void MakeAccessible(TFMain& F) {
  F.Label1->setBuddy(F.DateBorn);
  F.Label2->setBuddy(F.DateStart);
  F.Label3->setBuddy(F.Period);
  const TUpDown& s = *F.UpDownPeriod;
  F.Period->setAccessibleName(QString("Period in days, %1 to %2, stepped by its spinner in steps of %3")
                                  .arg(s.Min())
                                  .arg(s.Max())
                                  .arg(s.Increment()));
  F.UpDownPeriod->setAccessibleName(QString("Period spinner, steps of %1 days").arg(s.Increment()));

  // Hidden menus: out of the bar, so no accessibility client lists them.
  for (QMenu* m : {F.Maintenance1, F.Debug1}) F.MainMenu1->removeAction(m->menuAction());
}

void UpdateChartAccessible(TMainBio& Chart) {
  QWidget* panel = Chart.Panel;
  if (!panel->property(kChartProperty).toBool()) {
    // Before the first event, which would make the panel a plain widget.
    static const bool installed = (QAccessible::installFactory(ChartFactory), true);
    (void)installed;
    panel->setProperty(kChartProperty, true);
    panel->setAccessibleName(kChartAccessibleName);
  }
  const QString text = ChartDescription(Chart);
  panel->setAccessibleDescription(text);
  QAccessibleValueChangeEvent changed(panel, text);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace quellix
