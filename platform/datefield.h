#pragma once
// A date field with a drop-down calendar. It shows the program's short date
// format and emits AcceptDate only when a date is taken from the calendar;
// typing into the field or setting the date in code emits nothing.
//
// Digits are typed over the text as in a masked field: each one replaces the
// digit under the cursor and the cursor moves on over the dots, so
// "10051960" or "10.05.1960" typed from the start gives 10.05.1960.
//
// With the whole text selected (Ctrl+A) the field takes free text instead:
// "1.2.1985" is read as 01.02.1985. A pasted date may be day.month.year or
// year-month-day (1985-07-14); either is shown as dd.mm.yyyy.
//
// What was typed is settled when the field is left, Enter is pressed or Take
// is called: a text that is no date (30.02.1981, 1.2.85) is refused and
// DateRefused says why; the text stays as typed for mending while date()
// keeps the last date the field held. Alt+Down and F4 open the calendar. Tab
// leaves the field instead of walking its parts. Ctrl+C copies the selected
// text; with nothing selected it is left to the window (which copies its chart).

#include <QDate>
#include <QDateEdit>
#include <QValidator>

class QCalendarWidget;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;

namespace quellix {

class TDateField : public QDateEdit {
  Q_OBJECT
 public:
  explicit TDateField(QWidget* Parent = nullptr);

  void SetCalendarTitle(const QString& Title);
  QString CalendarTitle() const { return FTitle; }
  // Opens the drop-down calendar, as a click on the field's arrow does.
  void ShowCalendar();
  // The drop-down calendar, built on the first call or the first opening
  // (hides QDateTimeEdit's, which would build a calendar of Qt's own).
  QCalendarWidget* calendarWidget() const;

  // Why Text is no date the field can hold, as one sentence; empty when it
  // is one, and then *Date (if given) is that date. Read are d.m.yyyy,
  // yyyy-m-d and ddmmyyyy; a two-digit year is refused as ambiguous.
  static QString Refusal(const QString& Text, QDate Min, QDate Max, QDate* Date = nullptr);

  // Settles what the field shows: true when it is a date (now date()),
  // false with DateRefused when it is not. Commands call it before they
  // read the date; Why (if given) receives the refusal.
  bool Take(QString* Why = nullptr);
  // The field shows a text that is not its date() (typed, not yet settled).
  bool Pending() const;
  // A paste through the edit: a date in one of the forms Refusal reads is
  // taken and shown as dd.mm.yyyy.
  QValidator::State validate(QString& Input, int& Pos) const override;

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
  bool event(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  void BuildCalendar();
  void Accept(QDate Date);
  void TypeOver(QChar C);
  // Free text after select-all: C appended (or the last character removed
  // for a null C).
  void TypeFree(QChar C);
  void ShowAsTyped(const QString& Text);
  // Takes a valid typed text, or refuses it; false when refused. Quiet
  // leaves a text refused before unsaid again.
  bool Settle(bool Quiet, QString* Why = nullptr);
  bool FFree = false;     // free text after select-all
  QString FRefused;       // the text last refused
  QDate FSettled;         // the date before the current typing
  bool FTyping = false;   // TypeOver is setting a date of its own

  QString FTitle;
  bool FCalendarBuilt = false;
  // What was typed, and what the field showed for it: a day the month of the
  // moment does not have (29 before the year 2004 is typed) is kept here
  // while the field shows the nearest date, until the field loses the focus.
  QString FTyped, FShown;
};

// What a dialog's Ok does with its date field: takes the date shown, or
// says why not in a message box titled Title ("Birth date: There is no
// 31.06.1990: ...") and gives the field the keyboard; false then.
bool TakeDateOrSay(TDateField& Field, const QString& Title, const QString& FieldName);

}  // namespace quellix
