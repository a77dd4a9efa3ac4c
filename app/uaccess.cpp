#include "app/uaccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include "app/main.h"
#include "app/udate.h"
#include "app/ureadout.h"
#include "chart/ubdrawer.h"

namespace quellix {

namespace {

const char* const kChartProperty = "quellixChart";

const char* const kSelectedProperty = "quellixSelectedColumn";
const char* const kPeriodProperty = "quellixPeriod";

// The chart panel as a chart rather than an unnamed filler. Its value is the
// selected day's column in the window (0 .. period), so that a client hears
// each recalculation as a value change and reads the description with it.
class TAccessibleChart : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TAccessibleChart(QWidget* Panel) : QAccessibleWidget(Panel, QAccessible::Chart) {}
  void* interface_cast(QAccessible::InterfaceType T) override {
    return T == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                            : QAccessibleWidget::interface_cast(T);
  }
  QVariant currentValue() const override { return widget()->property(kSelectedProperty); }
  void setCurrentValue(const QVariant&) override {}  // read only: the dates set it
  QVariant maximumValue() const override { return widget()->property(kPeriodProperty); }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface* ChartFactory(const QString&, QObject* Object) {
  auto* w = qobject_cast<QWidget*>(Object);
  if (w && w->property(kChartProperty).toBool()) return new TAccessibleChart(w);
  return nullptr;
}

}  // namespace

QString ChartDescription(const TMainBio& Chart, const TChartState& State) {
  const std::int32_t first = State.WindowStart, last = State.WindowStart + State.Period - 1;
  return QString::fromStdString(ChartCaption(State)) +
         QCoreApplication::translate("Accessible", " Window %1 to %2, %3 days. Selected day ")
             .arg(QString::fromStdString(DateText(first)), QString::fromStdString(DateText(last)))
             .arg(State.Period) +
         SelectedDayText(Chart, State);
}

void MakeAccessible(TFMain& F) {
  F.Label1->setBuddy(F.DateBorn);
  F.Label2->setBuddy(F.DateStart);
  F.Label3->setBuddy(F.Period);
  const TUpDown& s = *F.UpDownPeriod;
  F.Period->setAccessibleName(
      QCoreApplication::translate("Accessible",
                                  "Period in days, %1 to %2, stepped by its spinner in steps of %3")
          .arg(s.Min())
          .arg(s.Max())
          .arg(s.Increment()));
  F.UpDownPeriod->setAccessibleName(
      QCoreApplication::translate("Accessible", "Period spinner, steps of %1 days").arg(s.Increment()));

  // Hidden menus: out of the bar, so no accessibility client lists them.
  for (QMenu* m : {F.Maintenance1, F.Debug1}) F.MainMenu1->removeAction(m->menuAction());
}

void UpdateChartAccessible(TMainBio& Chart, const TChartState& State) {
  QWidget* panel = Chart.Panel;
  if (!panel->property(kChartProperty).toBool()) {
    // Before the first event, which would make the panel a plain widget.
    static const bool installed = (QAccessible::installFactory(ChartFactory), true);
    (void)installed;
    panel->setProperty(kChartProperty, true);
    panel->setAccessibleName(kChartAccessibleName);
  }
  const int column = State.Selected - State.WindowStart;
  panel->setProperty(kSelectedProperty, column);
  panel->setProperty(kPeriodProperty, State.Period);
  panel->setAccessibleDescription(ChartDescription(Chart, State));
  QAccessibleValueChangeEvent changed(panel, column);
  QAccessible::updateAccessibility(&changed);
}

}  // namespace quellix
