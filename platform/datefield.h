#pragma once
// A date field with a drop-down calendar. It shows the program's short date
// format and emits AcceptDate only when a date is taken from the calendar;
// typing into the field or setting the date in code emits nothing.
//
// Digits are typed over the text as in a masked field: each one replaces the
// digit under the cursor and the cursor moves on over the dots, so
// "10051960" or "10.05.1960" typed from the start gives 10.05.1960.
//
// What was typed is settled when the field is left or Enter is pressed: a
// text that is no date (30.02.1981) is refused, the field goes back to the
// date it had before the typing, and DateRefused says why. Alt+Down and F4
// open the calendar. Tab leaves the field instead of walking its parts.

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
  // Opens the drop-down calendar, as a click on the field's arrow does.
  void ShowCalendar();

  // Why Text (day.month.year) is no date the field can hold, as one
  // sentence; empty when it is one.
  static QString Refusal(const QString& Text, QDate Min, QDate Max);

 signals:
  // The field already holds the date when this is emitted.
  void AcceptDate(QDate Date);
  // Enter or Return was pressed and the field holds a valid date.
  void EnterPressed();
  // A typed text was refused (Message says why); the field shows its
  // earlier date again.
  void DateRefused(const QString& Message);
  // The text shown changed (typing, arrows, wheel, or code).
  void Edited();

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;

 private:
  void Accept(QDate Date);
  void TypeOver(QChar C);
  // Takes a valid typed text, or refuses it; false when refused.
  bool Settle();
  QDate FSettled;         // the date before the current typing
  bool FTyping = false;   // TypeOver is setting a date of its own

  QString FTitle;
  // What was typed, and what the field showed for it: a day the month of the
  // moment does not have (29 before the year 2004 is typed) is kept here
  // while the field shows the nearest date, until the field loses the focus.
  QString FTyped, FShown;
};

}  // namespace quellix
