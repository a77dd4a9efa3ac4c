#pragma once
// A date field with a drop-down calendar. It shows the program's short date
// format and emits AcceptDate only when a date is taken from the calendar;
// typing into the field or setting the date in code emits nothing.

#include <QDate>
#include <QDateEdit>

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

 private:
  void Accept(QDate Date);
  QString FTitle;
};

}  // namespace quellix
