#include "platform/datefield.h"

#include <QCalendarWidget>

#include "platform/formatsettings.h"

namespace quellix {

TDateField::TDateField(QWidget* Parent) : QDateEdit(Parent) {
  setDisplayFormat(QString::fromStdString(FormatSettings().ShortDateFormat));
  setCalendarPopup(true);
  setMinimumDate(QDate(100, 1, 1));
  setMaximumDate(QDate(9999, 12, 31));
  QCalendarWidget* cal = calendarWidget();
  cal->setGridVisible(true);
  // A click on a day, or Enter on it, takes that date.
  connect(cal, &QCalendarWidget::clicked, this, &TDateField::Accept);
  connect(cal, &QCalendarWidget::activated, this, &TDateField::Accept);
}

void TDateField::SetCalendarTitle(const QString& Title) {
  FTitle = Title;
  calendarWidget()->setWindowTitle(Title);
  calendarWidget()->setToolTip(Title);
}

void TDateField::Accept(QDate Date) {
  if (!Date.isValid()) return;
  setDate(Date);
  emit AcceptDate(date());
}

}  // namespace quellix
