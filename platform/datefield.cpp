#include "platform/datefield.h"

#include <QMetaMethod>

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QValidator>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/controls.h"
#include "platform/formatsettings.h"

namespace quellix {

TDateField::TDateField(QWidget* Parent) : QDateEdit(Parent) {
  setDisplayFormat(QString::fromStdString(FormatSettings().ShortDateFormat));
  setCalendarPopup(true);
  setMinimumDate(QDate(100, 1, 1));
  setMaximumDate(QDate(9999, 12, 31));
  // The calendar itself is built when it is first opened or asked for.

  // Every date the field reaches other than half-typed ones is a date to go back to.
  connect(this, &QDateEdit::dateChanged, this, [this](QDate D) {
    if (!FTyping) FSettled = D;
  });
  connect(this, &QDateEdit::dateChanged, this, &TDateField::Edited);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TDateField::Edited);
}

QCalendarWidget* TDateField::calendarWidget() const {
  const_cast<TDateField*>(this)->BuildCalendar();
  return QDateEdit::calendarWidget();
}

void TDateField::BuildCalendar() {
  if (FCalendarBuilt) return;
  FCalendarBuilt = true;
  // Built in each window it costs a good part of the window's start, and
  // most starts never open it.
  auto* cal = new QCalendarWidget;
  cal->setGridVisible(true);
  cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);  // as Qt's own pop-up
  cal->setWindowTitle(FTitle);
  cal->setToolTip(FTitle);
  setCalendarWidget(cal);
  // A click on a day, or Enter on it, takes that date (after the pop-up's
  // own handling, which closes it).
  connect(cal, &QCalendarWidget::clicked, this, &TDateField::Accept);
  connect(cal, &QCalendarWidget::activated, this, &TDateField::Accept);
}

void TDateField::mousePressEvent(QMouseEvent* Event) {
  // A press on the arrow opens the pop-up, which must hold our calendar.
  // Any left press on the field itself (the text is its line edit's) builds
  // it, rather than a second guess at where the style puts the arrow.
  if (Event->button() == Qt::LeftButton && !isReadOnly()) BuildCalendar();
  QDateEdit::mousePressEvent(Event);
}

void TDateField::ShowCalendar() {
  // The pop-up is Qt's own and opens on a press on the arrow.
  QStyleOptionComboBox opt;
  opt.initFrom(this);
  opt.editable = true;
  opt.frame = hasFrame();
  opt.subControls = QStyle::SC_All;
  QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, this);
  if (!arrow.isValid()) arrow = QRect(width() - 10, 0, 10, height());
  const QPointF at = arrow.center();
  QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  mousePressEvent(&press);
}

namespace {

// Day, month and year of a text in one of the forms a date is typed or
// pasted in, with the number of digits the year was given with; false for
// another form.
bool SplitTyped(const QString& Text, int& D, int& M, int& Y, int& YearDigits) {
  static const QRegularExpression kDotted(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})\\s*$"));
  static const QRegularExpression kIso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})\\s*$"));
  static const QRegularExpression kDigits(QStringLiteral("^\\s*(\\d{2})(\\d{2})(\\d{4})\\s*$"));
  QRegularExpressionMatch m = kDotted.match(Text);
  int day = 1, month = 2, year = 3;
  if (!m.hasMatch()) m = kDigits.match(Text);
  if (!m.hasMatch()) {
    m = kIso.match(Text);
    if (!m.hasMatch()) return false;
    year = 1;
    day = 3;
  }
  D = m.captured(day).toInt();
  M = m.captured(month).toInt();
  Y = m.captured(year).toInt();
  YearDigits = static_cast<int>(m.captured(year).size());
  return true;
}

}  // namespace

QString TDateField::Refusal(const QString& Text, QDate Min, QDate Max, QDate* Date) {
  static const char* const kMonths[] = {QT_TRANSLATE_NOOP("quellix::TDateField", "January"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "February"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "March"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "April"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "May"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "June"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "July"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "August"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "September"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "October"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "November"),
                                        QT_TRANSLATE_NOOP("quellix::TDateField", "December")};
  int d = 0, mo = 0, y = 0, digits = 0;
  if (!SplitTyped(Text, d, mo, y, digits))
    return tr("\"%1\" is not a date: type day.month.year, for example 13.01.1969.").arg(Text);
  const QString shown = Text.trimmed();
  if (digits <= 2)
    return tr("%1 has a two-digit year, which could be of any century: type all four digits.").arg(shown);
  if (mo < 1 || mo > 12) return tr("There is no %1: a year has the months 01 to 12.").arg(shown);
  if (y < Min.year() || y > Max.year())
    return tr("There is no %1 here: years run from %2 to %3.").arg(shown).arg(Min.year()).arg(Max.year());
  const int days = QDate(y, mo, 1).daysInMonth();
  if (d < 1 || d > days)
    return tr("There is no %1: %2 %3 has %4 days.").arg(shown, tr(kMonths[mo - 1])).arg(y).arg(days);
  const QDate date(y, mo, d);
  if (date < Min || date > Max)
    return tr("There is no %1 here: dates run from %2 to %3.")
        .arg(shown, Min.toString("dd.MM.yyyy"), Max.toString("dd.MM.yyyy"));
  if (Date) *Date = date;
  return {};
}

bool TDateField::Pending() const { return lineEdit()->text() != date().toString(displayFormat()); }

bool TDateField::Take(QString* Why) { return Settle(false, Why); }

bool TDateField::Settle(bool Quiet, QString* Why) {
  const QString text = lineEdit()->text();
  FFree = false;
  FTyped.clear();
  FShown.clear();
  QDate typed;
  const QString why = Refusal(text, minimumDate(), maximumDate(), &typed);
  if (Why) *Why = why;
  if (why.isEmpty()) {
    FRefused.clear();
    if (typed != date()) setDate(typed);
    const QString shown = date().toString(displayFormat());
    if (lineEdit()->text() != shown) lineEdit()->setText(shown);
    FSettled = date();
    return true;
  }
  // The text stays as typed, to be mended; the date goes back to the one
  // held before the typing, not one reached half-way through it.
  if (FSettled.isValid() && date() != FSettled) {
    FTyping = true;
    setDate(FSettled);
    FTyping = false;
    ShowAsTyped(text);
  }
  const bool again = Quiet && text == FRefused;
  FRefused = text;
  if (!again) emit DateRefused(why);
  return false;
}

QValidator::State TDateField::validate(QString& Input, int& Pos) const {
  const QValidator::State s = QDateEdit::validate(Input, Pos);
  if (s != QValidator::Invalid) return s;
  QDate d;
  if (!Refusal(Input, minimumDate(), maximumDate(), &d).isEmpty()) return s;
  Input = d.toString(displayFormat());
  Pos = static_cast<int>(Input.size());
  return QValidator::Acceptable;
}

bool TakeDateOrSay(TDateField& Field, const QString& Title, const QString& FieldName) {
  QString why;
  if (Field.Take(&why)) return true;
  ShowFailure(Field.window(), Title, FieldName + ": " + why);
  Field.setFocus();
  Field.selectAll();
  return false;
}

void TDateField::SetCalendarTitle(const QString& Title) {
  FTitle = Title;
  if (!FCalendarBuilt) return;  // given to the calendar when it is built
  calendarWidget()->setWindowTitle(Title);
  calendarWidget()->setToolTip(Title);
}

void TDateField::Accept(QDate Date) {
  if (!Date.isValid()) return;
  setDate(Date);
  emit AcceptDate(date());
}

bool TDateField::event(QEvent* Event) {
  // The line edit claims Copy even with nothing to copy; then the window's
  // own Copy shortcut should run instead.
  if (Event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(Event)->matches(QKeySequence::Copy) && !lineEdit()->hasSelectedText()) {
    Event->ignore();
    return true;
  }
  return QDateEdit::event(Event);
}

void TDateField::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  const bool alt = Event->modifiers() & Qt::AltModifier;
  if (!isReadOnly() && (key == Qt::Key_F4 || (alt && key == Qt::Key_Down))) {
    ShowCalendar();
    Event->accept();
    return;
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(Event->modifiers() & ~Qt::KeypadModifier)) {
    const bool valid = Settle(false);
    lineEdit()->selectAll();
    // A field nobody asked to hear Enter from (one in a dialog) passes Enter
    // on, so the dialog's default button takes the date or says why not.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TDateField::EnterPressed))) {
      Event->ignore();
      return;
    }
    if (valid) emit EnterPressed();
    Event->accept();
    return;
  }
  const QString t = Event->text();
  const bool plain = !(Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
  QLineEdit* e = lineEdit();
  const bool free = FFree && e->text() == FShown;
  if (plain && !isReadOnly() && t.size() == 1 && (t[0].isDigit() || t[0] == u'.' || t[0] == u'-')) {
    if (!free && e->hasSelectedText() && e->selectedText() == e->text()) {
      FFree = true;
      FTyped.clear();
      TypeFree(t[0]);
    } else if (free) {
      TypeFree(t[0]);
    } else if (t[0] != u'-') {
      TypeOver(t[0]);
    }
    Event->accept();
    return;
  }
  if (free && key == Qt::Key_Backspace && !Event->modifiers()) {
    TypeFree(QChar());
    Event->accept();
    return;
  }
  FFree = false;
  QDateEdit::keyPressEvent(Event);
}

// Tab leaves the field: the cursor moves over the parts as digits are typed.
bool TDateField::focusNextPrevChild(bool Next) { return QWidget::focusNextPrevChild(Next); }

void TDateField::focusOutEvent(QFocusEvent* Event) {
  // A menu or a pop-up taking the keyboard for a moment settles nothing.
  if (Event->reason() == Qt::PopupFocusReason) {
    QWidget::focusOutEvent(Event);
    return;
  }
  if (!Settle(true)) {
    // The spin box's own handling would put its date back over the text.
    QWidget::focusOutEvent(Event);
    QApplication::sendEvent(lineEdit(), Event);
    return;
  }
  QDateEdit::focusOutEvent(Event);
}

void TDateField::focusInEvent(QFocusEvent* Event) {
  const QString kept = lineEdit()->text();
  QDateEdit::focusInEvent(Event);
  // A refused text stays to be mended; the spin box would show its date.
  if (!FRefused.isEmpty() && kept == FRefused && lineEdit()->text() != kept) ShowAsTyped(kept);
}

void TDateField::ShowAsTyped(const QString& Text) {
  QLineEdit* e = lineEdit();
  const QSignalBlocker quiet(e);
  const QValidator* v = e->validator();
  e->setValidator(nullptr);
  e->setText(Text);
  e->setValidator(v);
  FShown = e->text();
  emit Edited();
}

void TDateField::TypeFree(QChar C) {
  QString text = FTyped;
  if (C.isNull())
    text.chop(1);
  else
    text += C;
  QDate d;
  if (Refusal(text, minimumDate(), maximumDate(), &d).isEmpty() && d != date()) {
    FTyping = true;
    setDate(d);
    FTyping = false;
  }
  FTyped = text;
  ShowAsTyped(text);
}

void TDateField::TypeOver(QChar C) {
  QLineEdit* e = lineEdit();
  QString text = e->text() == FShown && FTyped.size() == FShown.size() ? FTyped : e->text();
  int pos = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
  const auto digit = [&](int i) { return i >= 0 && i < text.size() && text[i].isDigit(); };
  const auto skipDots = [&] {
    while (pos < text.size() && !digit(pos)) ++pos;
  };
  // Moving the cursor into another part makes the spin box correct the text
  // it shows; a text shown as typed stays as it is until it is settled.
  const auto place = [&](int P) {
    const bool asTyped = !QDate::fromString(e->text(), displayFormat()).isValid();
    const QSignalBlocker quiet(asTyped ? e : nullptr);
    e->setCursorPosition(P);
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
    place(pos);
    return;
  }
  skipDots();
  if (pos >= text.size()) return;
  text[pos] = C;
  ++pos;
  skipDots();
  FTyped = text;
  const QDate d = QDate::fromString(text, displayFormat());
  if (d.isValid() && d >= minimumDate() && d <= maximumDate()) {
    FTyping = true;
    setDate(d);
    FTyping = false;
  } else {
    // Shown as typed: left to itself the spin box would turn 30.02 into
    // 28.02 at once. Enter or leaving the field settles it.
    const QSignalBlocker quiet(e);
    const QValidator* v = e->validator();
    e->setValidator(nullptr);
    e->setText(text);
    e->setValidator(v);
    emit Edited();
  }
  FShown = e->text();
  place(pos);
}

}  // namespace quellix
