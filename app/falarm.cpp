/*
 * Builds the reminder dialog and turns the state of its widgets into a TIcsAlarm. The constructor
 * creates the controls and ties each radio button to UpdateEnabled, which greys out the inputs the
 * current choice does not use. Alarm reads the widgets at the moment it is called and no answer is
 * stored apart from them, so the dialog object must still exist when the caller asks for it after
 * exec.
 */
#include "app/falarm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/uhelpcontexts.h"
#include "platform/controls.h"

namespace quellix {

TFAlarm::TFAlarm(QWidget* Parent) : QDialog(Parent) {
  setObjectName("FAlarm");
  setWindowTitle(tr("Export Critical Days"));
  SetHelpContext(this, HelpReminders);
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel(tr("Add a reminder to each critical day?"), this);
  layout->addWidget(question);

  NoAlarm = new QRadioButton(tr("&No reminder"), this);
  NoAlarm->setObjectName("NoAlarm");
  OnTheDay = new QRadioButton(tr("On the &day"), this);
  OnTheDay->setObjectName("OnTheDay");
  DaysBefore = new QRadioButton(tr("Days &before:"), this);
  DaysBefore->setObjectName("DaysBefore");
  DaysBeforeCount = new QSpinBox(this);
  DaysBeforeCount->setObjectName("DaysBeforeCount");
  // Starts at 1 because zero days before is what OnTheDay already expresses.
  DaysBeforeCount->setRange(1, kMaxAlarmDaysBefore);
  DaysBeforeCount->setValue(1);
  DaysBeforeCount->setAccessibleName(tr("Days before"));
  AlarmTime = new QTimeEdit(QTime(9, 0), this);
  AlarmTime->setObjectName("AlarmTime");
  AlarmTime->setDisplayFormat("HH:mm");
  AlarmTime->setAccessibleName(tr("Reminder time"));
  NoAlarm->setChecked(true);

  layout->addWidget(NoAlarm);
  layout->addWidget(OnTheDay);
  auto* before = new QHBoxLayout;
  before->addWidget(DaysBefore);
  before->addWidget(DaysBeforeCount);
  before->addStretch();
  layout->addLayout(before);
  auto* at = new QFormLayout;
  at->addRow(tr("At &time:"), AlarmTime);
  layout->addLayout(at);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("Ok"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QRadioButton* r : {NoAlarm, OnTheDay, DaysBefore})
    connect(r, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
  // NoAlarm was checked before the signals were connected, so the first state is set by hand;
  // without this call both inputs would start enabled.
  UpdateEnabled();
}

void TFAlarm::UpdateEnabled() {
  DaysBeforeCount->setEnabled(DaysBefore->isChecked());
  AlarmTime->setEnabled(!NoAlarm->isChecked());
}

// Kind tells which of the other fields count, as they are filled even from disabled inputs. On the
// day at 09:00 with the count untouched gives akOnTheDay, DaysBefore 1, Hour 9, Minute 0.
TIcsAlarm TFAlarm::Alarm() const {
  TIcsAlarm a;
  a.Kind = OnTheDay->isChecked()     ? TIcsAlarm::akOnTheDay
           : DaysBefore->isChecked() ? TIcsAlarm::akDaysBefore
                                     : TIcsAlarm::akNone;
  a.DaysBefore = DaysBeforeCount->value();
  a.Hour = AlarmTime->time().hour();
  a.Minute = AlarmTime->time().minute();
  return a;
}

}  // namespace quellix
