#pragma once
// A date field with a drop-down calendar. It shows the program's short date
// format and emits AcceptDate only when a date is taken from the calendar;
// typing into the field or setting the date in code emits nothing.
//
// Digits are typed over the text as in a masked field: each one replaces the
// digit under the cursor and the cursor moves on over the dots, so
// "10051960" or "10.05.1960" typed from the start gives 10.05.1960.

#include <QDate>
#include <QDateEdit>

class QFocusEvent;
class QKeyEvent;

namespace quellix {

class TDateField : public QDateEdit {
  Q_OBJECT
 public:
  explicit TDateField(QWidget* Parent = nullptr);

  void SetCalendarTitle(const QString& Title);
  QString CalendarTitle() const { return FTitle; }

 signals:
  // The field already holds the date when this is emitted.
  void AcceptDate(QDate Date);

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  void Accept(QDate Date);
  void TypeOver(QChar C);
  QString FTitle;
  // What was typed, and what the field showed for it: a day the month of the
  // moment does not have (29 before the year 2004 is typed) is kept here
  // while the field shows the nearest date, until the field loses the focus.
  QString FTyped, FShown;
};

}  // namespace quellix
