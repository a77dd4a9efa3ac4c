#include "platform/datefield.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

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

void TDateField::keyPressEvent(QKeyEvent* Event) {
  const QString t = Event->text();
  const bool plain = !(Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
  if (plain && !isReadOnly() && t.size() == 1 && (t[0].isDigit() || t[0] == u'.')) {
    TypeOver(t[0]);
    Event->accept();
    return;
  }
  QDateEdit::keyPressEvent(Event);
}

void TDateField::focusOutEvent(QFocusEvent* Event) {
  FTyped.clear();
  FShown.clear();
  QDateEdit::focusOutEvent(Event);
}

void TDateField::TypeOver(QChar C) {
  QLineEdit* e = lineEdit();
  QString text = e->text() == FShown && FTyped.size() == FShown.size() ? FTyped : e->text();
  int pos = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  const auto digit = [&](int i) { return i >= 0 && i < text.size() && text[i].isDigit(); };
  const auto skipDots = [&] {
    while (pos < text.size() && !digit(pos)) ++pos;
  };
  if (C == u'.') {
    // Over a dot, or from inside a part to the start of the next; at the
    // start of a part (just reached by typing) it does nothing.
    if (pos < text.size() && !digit(pos)) {
      ++pos;
    } else if (digit(pos - 1)) {
      while (digit(pos)) ++pos;
      skipDots();
    }
    e->setCursorPosition(pos);
    return;
  }
  skipDots();
  if (pos >= text.size()) return;
  text[pos] = C;
  ++pos;
  skipDots();
  FTyped = text;
  const QDate d = QDate::fromString(text, displayFormat());
  if (d.isValid() && d >= minimumDate() && d <= maximumDate())
    setDate(d);
  else
    e->setText(text);  // the field keeps what it can make of it
  FShown = e->text();
  e->setCursorPosition(pos);
}

}  // namespace quellix
