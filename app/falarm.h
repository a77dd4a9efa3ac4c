#pragma once
// The reminder question of Export Critical Days: no alarm (the default), an
// alarm on the critical day at a chosen time, or one some days before at
// that time. The answer is a TIcsAlarm for the calendar writer.
//
//   TFAlarm d(parent);
//   if (d.exec() == QDialog::Accepted) alarm = d.Alarm();

#include <QDialog>

#include "app/uics.h"

class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace quellix {

class TFAlarm : public QDialog {
  Q_OBJECT
 public:
  explicit TFAlarm(QWidget* Parent = nullptr);

  // The choice as the dialog shows it now.
  TIcsAlarm Alarm() const;

  QRadioButton* NoAlarm;
  QRadioButton* OnTheDay;
  QRadioButton* DaysBefore;
  QSpinBox* DaysBeforeCount;
  QTimeEdit* AlarmTime;

 private:
  void UpdateEnabled();
};

}  // namespace quellix
