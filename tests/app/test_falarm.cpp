/*
 * Drives the alarm dialog's widgets from code, without showing it, and checks the alarm it reports
 * and which fields are enabled.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

#include "app/falarm.h"

using namespace quellix;

// Each choice gives its alarm; the fields that do not apply are off.
TEST(FAlarm, ChoicesGiveTheirAlarms) {
  const struct {
    const char* Button;
    TIcsAlarm::TKind Kind;
    bool CountOn, TimeOn;
  } cases[] = {
      {"NoAlarm", TIcsAlarm::akNone, false, false},
      {"OnTheDay", TIcsAlarm::akOnTheDay, false, true},
      {"DaysBefore", TIcsAlarm::akDaysBefore, true, true},
  };
  for (const auto& c : cases) {
    // A new dialog for each case, so the default is checked before a button is chosen.
    TFAlarm d;
    EXPECT_EQ(d.Alarm().Kind, TIcsAlarm::akNone) << "the default is no alarm";
    d.findChild<QRadioButton*>(c.Button)->setChecked(true);
    // Setters work on disabled widgets too, so even NoAlarm must report 3 days and 7:45.
    d.DaysBeforeCount->setValue(3);
    d.AlarmTime->setTime(QTime(7, 45));
    const TIcsAlarm a = d.Alarm();
    EXPECT_EQ(a.Kind, c.Kind) << c.Button;
    EXPECT_EQ(a.DaysBefore, 3);
    EXPECT_EQ(a.Hour, 7);
    EXPECT_EQ(a.Minute, 45);
    EXPECT_EQ(d.DaysBeforeCount->isEnabled(), c.CountOn) << c.Button;
    EXPECT_EQ(d.AlarmTime->isEnabled(), c.TimeOn) << c.Button;
  }
  TFAlarm d;
  // QSpinBox clamps to its maximum, so five too many must read back as the limit.
  d.DaysBeforeCount->setValue(kMaxAlarmDaysBefore + 5);
  EXPECT_EQ(d.DaysBeforeCount->value(), kMaxAlarmDaysBefore);
}
