// Keyboard and wheel on the main window's controls: settling typed dates,
// the calendar keys, the period spinner's keys and wheel, Enter on buttons,
// the status bar's second part.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QPaintEvent>
#include <QSizeGrip>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>

#include "platform/controls.h"
#include "platform/datefield.h"
#include "platform/updown.h"

using namespace quellix;

namespace {

// Refusal needs no field: it is called on the class with a text and a range, answers an empty
// string for a date, which it stores through the last argument, and otherwise the sentence to show
// the user. The rows pin the order day.month.year: 12.13.1981 is day 12 of month 13, so the
// complaint is about the month.
TEST(DateField, RefusalSaysWhyATextIsNoDate) {
  // The bounds show up in the message itself: 12.05.0050 is refused with "years run from 100 to
  // 9999", while 01.01.0100, the very first day, is taken.
  const QDate min(100, 1, 1), max(9999, 12, 31);
  const struct {
    const char* Text;
    const char* Says;  // empty: a date, namely Date
    QDate Date;
  } cases[] = {
      {"30.02.1981", "There is no 30.02.1981: February 1981 has 28 days.", QDate()},
      {"29.02.1900", "There is no 29.02.1900: February 1900 has 28 days.", QDate()},
      {"31.04.2004", "There is no 31.04.2004: April 2004 has 30 days.", QDate()},
      {"00.05.1960", "There is no 00.05.1960: May 1960 has 31 days.", QDate()},
      {"12.13.1981", "There is no 12.13.1981: a year has the months 01 to 12.", QDate()},
      {"12.05.0050", "There is no 12.05.0050 here: years run from 100 to 9999.", QDate()},
      {"1.2.85", "1.2.85 has a two-digit year, which could be of any century", QDate()},
      {"1985-13-01", "There is no 1985-13-01: a year has the months 01 to 12.", QDate()},
      {"1985/07/14", "\"1985/07/14\" is not a date: type day.month.year, for example 13.01.1969.", QDate()},
      {"14.07.1985.", "\"14.07.1985.\" is not a date", QDate()},
      {"", "\"\" is not a date", QDate()},
      {"29.02.2004", "", QDate(2004, 2, 29)},
      {"01.01.0100", "", QDate(100, 1, 1)},
      {"1.2.1985", "", QDate(1985, 2, 1)},
      {" 1985-07-14 ", "", QDate(1985, 7, 14)},
      {"1985-7-4", "", QDate(1985, 7, 4)},
      {"14071985", "", QDate(1985, 7, 14)},
  };
  for (const auto& c : cases) {
    // Fresh for each row, so a date stored for an earlier row cannot make a later one pass.
    QDate got;
    const QString why = TDateField::Refusal(c.Text, min, max, &got);
    if (*c.Says) {
      // Only the beginning is compared, so a row may stop before the end of the sentence. The
      // typed text goes out with a failure because it tells the rows apart.
      EXPECT_TRUE(why.startsWith(c.Says)) << c.Text << ": " << why.toStdString();
    } else {
      EXPECT_TRUE(why.isEmpty()) << c.Text << ": " << why.toStdString();
      EXPECT_EQ(got, c.Date) << c.Text;
    }
  }
}

// A shown, active window with a date field and a second widget to move the focus to. Top is
// declared first because the initializers of the other two members use it as parent; as their
// parent it also deletes them.
struct TFieldForm {
  QWidget Top;
  TDateField* Field = new TDateField(&Top);
  QLineEdit* Other = new QLineEdit(&Top);
  // The tests count on this state: the date 22.12.2026, the focus in the field, and the cursor at
  // the start, so that typed digits begin with the day. The window is made active before the focus
  // is set, since a widget gets the keyboard focus only in the active window.
  TFieldForm() {
    Other->move(0, 40);
    Field->setDate(QDate(2026, 12, 22));
    Top.show();
    QApplication::setActiveWindow(&Top);
    Field->setFocus();
    QTest::keyClick(Field, Qt::Key_Home);
  }
};

// Enter and loss of focus both settle a typed text, and must refuse it alike; each round starts
// from a new form so that no refusal carries over.
TEST(DateField, TypedNonDateIsRefusedOnEnterAndOnLeaving) {
  for (bool byEnter : {true, false}) {
    SCOPED_TRACE(byEnter ? "Enter" : "leaving");
    TFieldForm f;
    QSignalSpy refused(f.Field, &TDateField::DateRefused), enter(f.Field, &TDateField::EnterPressed);
    QTest::keyClicks(f.Field, "30021981");
    EXPECT_EQ(f.Field->text(), "30.02.1981");  // shown as typed, not made into 28.02
    if (byEnter)
      QTest::keyClick(f.Field, Qt::Key_Return);
    else
      f.Other->setFocus();
    // Fatal on failure, because the next line reads the first recorded signal and there must be
    // one.
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), "There is no 30.02.1981: February 1981 has 28 days.");
    // EnterPressed stands for an Enter that took a date, so a refused Enter must not send it.
    EXPECT_EQ(enter.count(), 0);
    // The date is the one before the typing, not one half-way through it;
    // the text stays as typed, to be mended.
    EXPECT_EQ(f.Field->date(), QDate(2026, 12, 22));
    EXPECT_EQ(f.Field->text(), "30.02.1981");
    // Pending stays true after a refusal: the text shown and the date held still differ.
    EXPECT_TRUE(f.Field->Pending());
    f.Other->setFocus();
    f.Field->setFocus();
    EXPECT_EQ(refused.count(), 1);  // the same text again: no second message
    QString why;
    // Take differs from a change of focus here: it answers false, fills in the reason and sends
    // DateRefused again even for a text already refused, so the count goes from 1 to 2.
    EXPECT_FALSE(f.Field->Take(&why));  // a command asking for the date hears it again
    EXPECT_EQ(refused.count(), 2);
    EXPECT_EQ(why, "There is no 30.02.1981: February 1981 has 28 days.");
  }
}

// After Ctrl+A the field takes free text; a paste takes either form.
TEST(DateField, FreeTextAndPastedDatesAreReadAndShownInFull) {
  const struct {
    // Paste rows give "" and not a null pointer, since the loop looks at the first character of
    // Keys to choose between typing and pasting.
    const char* Keys;  // typed after Ctrl+A; empty: Paste pasted
    const char* Paste;
    QDate Date;
    const char* Shown;  // after Enter
  } cases[] = {
      {"1.2.1985", nullptr, QDate(1985, 2, 1), "01.02.1985"},
      {"14071985", nullptr, QDate(1985, 7, 14), "14.07.1985"},
      {"1985-07-14", nullptr, QDate(1985, 7, 14), "14.07.1985"},
      {"1.2.85", nullptr, QDate(2026, 12, 22), "1.2.85"},  // refused, kept for mending
      {"", "1985-07-14", QDate(1985, 7, 14), "14.07.1985"},
      {"", "3.4.2001", QDate(2001, 4, 3), "03.04.2001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.Keys ? c.Keys : c.Paste);
    TFieldForm f;
    QSignalSpy refused(f.Field, &TDateField::DateRefused);
    // Selecting everything lets the first key replace the whole text, dots included, instead of
    // one part of the date.
    QTest::keyClick(f.Field, Qt::Key_A, Qt::ControlModifier);
    if (*c.Keys) {
      QTest::keyClicks(f.Field, c.Keys);
    } else {
      QApplication::clipboard()->setText(c.Paste);
      QTest::keyClick(f.Field, Qt::Key_V, Qt::ControlModifier);
    }
    // Nothing is compared until Enter has settled the text; that is also when 1.2.1985 is filled
    // out to 01.02.1985.
    QTest::keyClick(f.Field, Qt::Key_Return);
    EXPECT_EQ(f.Field->date(), c.Date);
    EXPECT_EQ(f.Field->text(), c.Shown);
    // The form's starting date doubles as the mark of a refused row, so a row that expects a date
    // to be taken must not use 22.12.2026.
    EXPECT_EQ(refused.count(), c.Date == QDate(2026, 12, 22) ? 1 : 0);
  }
}

// Enter moves the date that a later refusal falls back to: it starts as 22.12.2026, becomes
// 29.02.2004 and then 01.03.2004.
TEST(DateField, EnterTakesATypedDateAndSaysSo) {
  TFieldForm f;
  QSignalSpy refused(f.Field, &TDateField::DateRefused), enter(f.Field, &TDateField::EnterPressed);
  QTest::keyClicks(f.Field, "29022004");
  // The keypad's Enter is a key code of its own and arrives with the keypad modifier, so it is
  // tried apart from Return.
  QTest::keyClick(f.Field, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(enter.count(), 1);
  EXPECT_EQ(refused.count(), 0);
  EXPECT_EQ(f.Field->date(), QDate(2004, 2, 29));
  // A pasted text with one-digit parts is a date as well.
  f.Field->findChild<QLineEdit*>()->setText("1.3.2004");
  QTest::keyClick(f.Field, Qt::Key_Return);
  EXPECT_EQ(f.Field->date(), QDate(2004, 3, 1));
  // The spies run through the whole test, so this is the total: one from the keypad's Enter and
  // one from Return.
  EXPECT_EQ(enter.count(), 2);
  // A later refusal goes back to the date Enter took.
  QTest::keyClick(f.Field, Qt::Key_Home);
  // Only day and month are typed and the year 2004 is left standing; April has 30 days, so the
  // Enter that follows is refused.
  QTest::keyClicks(f.Field, "31.04");
  QTest::keyClick(f.Field, Qt::Key_Return);
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(f.Field->date(), QDate(2004, 3, 1));
}

TEST(DateField, AltDownAndF4OpenTheCalendar) {
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
  } keys[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
  for (const auto& k : keys) {
    TFieldForm f;
    // Must hold before the key is pressed, or the check after it would prove nothing about the
    // key.
    ASSERT_FALSE(f.Field->calendarWidget()->isVisible());
    QTest::keyClick(f.Field, k.Key, k.Mods);
    EXPECT_TRUE(f.Field->calendarWidget()->isVisible()) << k.Key;
    EXPECT_EQ(f.Field->calendarWidget()->selectedDate(), QDate(2026, 12, 22));
    // The calendar sits inside a pop-up window of its own, so that window is hidden, not just the
    // calendar, before the next form is made.
    f.Field->calendarWidget()->window()->hide();
  }
  TFieldForm f;
  // The cursor is on the day after the form's Home key, so one step down goes from the 22nd to the
  // 21st.
  QTest::keyClick(f.Field, Qt::Key_Down);  // without Alt it steps the day
  EXPECT_FALSE(f.Field->calendarWidget()->isVisible());
  EXPECT_EQ(f.Field->date(), QDate(2026, 12, 21));
}

// The calendar is built at its first opening, by a key or a press on the
// arrow, and is then the field's own: titled, gridded, taking a day.
TEST(DateField, CalendarBuiltAtFirstOpeningIsTheFields) {
  // Both ways of opening have to build the calendar, so each gets a new form on which none has
  // been opened yet.
  enum class How { F4, ArrowPress };
  for (How how : {How::F4, How::ArrowPress}) {
    SCOPED_TRACE(how == How::F4 ? "F4" : "arrow press");
    TFieldForm f;
    // Set while there is no calendar to carry it; the field has to keep the title until it builds
    // one, which the tool tip check below confirms.
    f.Field->SetCalendarTitle("Birth");
    // findChild only looks and creates nothing. Asking through calendarWidget() here could itself
    // bring the calendar into being and spoil the test.
    ASSERT_EQ(f.Field->findChild<QCalendarWidget*>(), nullptr);
    if (how == How::F4)
      QTest::keyClick(f.Field, Qt::Key_F4);
    else
      QTest::mousePress(f.Field, Qt::LeftButton, {}, QPoint(f.Field->width() - 4, f.Field->height() / 2));
    // The press lands 4 pixels from the right edge at half height, where the field's arrow is.
    QCalendarWidget* cal = f.Field->findChild<QCalendarWidget*>();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(cal->isVisible());
    EXPECT_EQ(cal, f.Field->calendarWidget());
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 12, 22));
    EXPECT_TRUE(cal->isGridVisible());
    EXPECT_EQ(cal->toolTip(), "Birth");
    QSignalSpy taken(f.Field, &TDateField::AcceptDate);
    // Sends the calendar's own signal in place of a mouse click on a day, so the test need not
    // know where that day is drawn.
    emit cal->clicked(QDate(1999, 4, 30));
    ASSERT_EQ(taken.count(), 1);
    EXPECT_EQ(f.Field->date(), QDate(1999, 4, 30));
    EXPECT_FALSE(cal->isVisible());  // the pop-up closed on the day taken
    // With the calendar built, a new title has to reach it at once and not wait for the next
    // opening.
    f.Field->SetCalendarTitle("Start");
    EXPECT_EQ(cal->toolTip(), "Start");
  }
}

// The spinner runs from 10 to 60 in steps of 5. Arrow keys move one step and the page keys two, so
// Page Up goes from 30 to 40, and from 55 it stops at 60 instead of reaching 65.
TEST(UpDown, KeysInTheEditAndTheWheelStepAndReport) {
  QWidget top;
  QLineEdit* edit = new QLineEdit(&top);
  // Read-only, so the edit takes no typed text; its keys and wheel must still reach the spinner
  // tied to it by SetAssociate.
  edit->setReadOnly(true);
  TUpDown* ud = new TUpDown(&top);
  ud->setGeometry(50, 0, 15, 21);
  ud->SetMin(10);
  ud->SetMax(60);
  ud->SetIncrement(5);
  ud->SetAssociate(edit);
  top.show();
  QApplication::setActiveWindow(&top);
  edit->setFocus();
  // Sends the event straight to the widget, wherever the real pointer is. Qt counts 120 units of
  // angle to one wheel notch, so -240 is two notches down and 60 is half of one.
  const auto wheel = [](QWidget* W, int Delta) {
    QWheelEvent e(QPointF(5, 5), W->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, Delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &e);
  };
  // The order of the last two rows matters: the first half notch moves nothing but is remembered,
  // and the second completes it, giving 35. Setting the position back to 30 in between must not
  // drop the remembered half.
  const struct {
    int Start;
    std::function<void()> Do;
    int Expect;
    const char* What;
  } cases[] = {
      {30, [&] { QTest::keyClick(edit, Qt::Key_Up); }, 35, "Up"},
      {30, [&] { QTest::keyClick(edit, Qt::Key_Down); }, 25, "Down"},
      {30, [&] { QTest::keyClick(edit, Qt::Key_PageUp); }, 40, "Page Up"},
      {30, [&] { QTest::keyClick(edit, Qt::Key_PageDown); }, 20, "Page Down"},
      {30, [&] { QTest::keyClick(edit, Qt::Key_Home); }, 10, "Home"},
      {30, [&] { QTest::keyClick(edit, Qt::Key_End); }, 60, "End"},
      {55, [&] { QTest::keyClick(edit, Qt::Key_PageUp); }, 60, "Page Up stops at the top"},
      {60, [&] { QTest::keyClick(edit, Qt::Key_Up); }, 60, "Up at the top"},
      {30, [&] { wheel(ud, 120); }, 35, "wheel up over the spinner"},
      {30, [&] { wheel(edit, -240); }, 20, "wheel down two notches over the edit"},
      {30, [&] { wheel(ud, 60); }, 30, "half a notch"},
      {30, [&] { wheel(ud, 60); }, 35, "and the other half"},
  };
  for (const auto& c : cases) {
    ud->SetPosition(c.Start);
    // Made after SetPosition, so only signals from the key or wheel are counted.
    QSignalSpy stepped(ud, &TUpDown::Stepped);
    c.Do();
    EXPECT_EQ(ud->Position(), c.Expect) << c.What;
    EXPECT_EQ(edit->text(), QString::number(c.Expect)) << c.What;
    // One report for each change, however large: two notches from 30 to 20 send Stepped once, and
    // Up at 60 sends nothing.
    EXPECT_EQ(stepped.count(), c.Expect != c.Start ? 1 : 0) << c.What;
  }
  QTest::keyClick(edit, Qt::Key_Up, Qt::ControlModifier);  // not the spinner's
  // 35 is what the last row left behind.
  EXPECT_EQ(ud->Position(), 35);
}

TEST(Buttons, EnterPressesTheFocusedButton) {
  QWidget top;
  auto* b = new QPushButton("Go", &top);
  // With autoDefault on, QPushButton would answer Enter by itself; switched off, the clicks
  // counted here can only come from ClickOnEnter.
  b->setAutoDefault(false);
  ClickOnEnter(b);
  top.show();
  QApplication::setActiveWindow(&top);
  b->setFocus();
  QSignalSpy clicked(b, &QPushButton::clicked);
  QTest::keyClick(b, Qt::Key_Return);
  QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);  // not a plain Enter
  // Return and the keypad's Enter make two; the one with Ctrl adds none.
  EXPECT_EQ(clicked.count(), 2);
  b->setEnabled(false);
  QTest::keyClick(b, Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 2);
}

TEST(StatusBar, SecondPartStandsBesideTheFirst) {
  TStatusBar bar;
  bar.resize(400, 20);
  bar.SetSimpleText("Welcome to Quellix");
  bar.SetSecondText(QString(200, 'x'));
  bar.show();
  // Lets the layout place both parts before their positions are read.
  QApplication::processEvents();
  // Both labels are found by object name, so renaming them in the status bar breaks these tests.
  const auto* first = bar.findChild<QLabel*>("SimplePanel");
  const auto* second = bar.findChild<QLabel*>("ReadoutPanel");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(bar.SimpleText(), "Welcome to Quellix");
  // A long second text never pushes the first out of view or widens the bar.
  EXPECT_GE(first->width(), first->sizeHint().width());
  EXPECT_GT(second->x(), first->x() + first->width() - 1);
  // 200 letters would need far more than the 60 pixels allowed here, so the second text must not
  // count towards the minimum width.
  EXPECT_LE(bar.minimumSizeHint().width(), first->sizeHint().width() + 60);
  // The part is too narrow for the text, so the tool tip holds all of it.
  EXPECT_EQ(second->toolTip(), QString(200, 'x'));
}

// What the bar paints of itself after a change: a new readout text repaints
// the readout alone; a change that moves a part repaints the bar whole.
TEST(StatusBar, ANewReadoutRepaintsOnlyTheReadout) {
  // An event filter that gathers the region the bar repaints and counts the paints of the first
  // part and the grip. It answers false each time, so the widgets still get their events and paint
  // as usual.
  struct TPainted : QObject {
    QRegion Bar;
    int Simple = 0, Grip = 0;
    QObject *BarObject = nullptr, *SimpleObject = nullptr, *GripObject = nullptr;
    bool eventFilter(QObject* O, QEvent* E) override {
      if (E->type() != QEvent::Paint) return false;
      if (O == BarObject) Bar += static_cast<QPaintEvent*>(E)->region();
      Simple += O == SimpleObject;
      Grip += O == GripObject;
      return false;
    }
  };
  const struct {
    const char* What;
    std::function<void(TStatusBar&)> Change;
    bool Whole;
  } cases[] = {
      {"new readout", [](TStatusBar& b) { b.SetSecondText("21.03.2002 P 3.98 E 7.82"); }, false},
      {"longer readout", [](TStatusBar& b) { b.SetSecondText(QString(300, 'W')); }, false},
      {"grip taken away", [](TStatusBar& b) { b.setSizeGripEnabled(false); }, true},
      {"other font", [](TStatusBar& b) {
         QFont f = b.font();
         f.setPixelSize(f.pixelSize() > 0 ? f.pixelSize() + 6 : 20);
         b.setFont(f);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TStatusBar bar;
    bar.setSizeGripEnabled(true);
    bar.resize(400, 22);
    bar.SetSimpleText("Welcome to Quellix");
    bar.SetSecondText("20.03.2002 P 3.98 E 7.82");
    bar.show();
    // The first showing paints everything; it has to be over before the filter goes in, or it
    // would be counted as part of the change.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QApplication::processEvents();
    TPainted painted;
    painted.BarObject = &bar;
    painted.SimpleObject = bar.findChild<QLabel*>("SimplePanel");
    painted.GripObject = bar.findChild<QSizeGrip*>();
    for (QObject* o : {painted.BarObject, painted.SimpleObject, painted.GripObject}) o->installEventFilter(&painted);
    // Taken before the change and in the bar's own coordinates, the same ones the painted region
    // uses, so the two can be compared directly.
    const QRect readout = bar.findChild<QLabel*>("ReadoutPanel")->geometry();
    c.Change(bar);
    QApplication::processEvents();
    // A second pass, because events handled in the first can post new ones, such as a repaint
    // after a new layout.
    QApplication::processEvents();
    if (c.Whole) {
      EXPECT_TRUE(painted.Bar.boundingRect().contains(bar.rect())) << painted.Bar.boundingRect().width();
    } else {
      // An empty region would pass the containment check below without showing anything, so some
      // painting is required first.
      EXPECT_FALSE(painted.Bar.isEmpty());  // the readout stands on the bar's ground
      EXPECT_TRUE(readout.contains(painted.Bar.boundingRect()));
      EXPECT_EQ(painted.Simple, 0);
      EXPECT_EQ(painted.Grip, 0);
    }
  }
}

// The readout's size hints skip measuring its text: the bar's hints and
// the place of both parts stay what a plain label of the same text gives.
TEST(StatusBar, ReadoutLaysOutAsAPlainLabelWhateverItSays) {
  // Nothing, one letter, a usual readout, a text wider than the 400 pixel bar, and a letter
  // outside ASCII.
  const QString texts[] = {"", "x", "20.03.2002 P 3.98 E 7.82 I 6.90", QString(200, 'W'), "g\u00e9"};
  for (const QString& t : texts) {
    TStatusBar bar;
    QStatusBar plain;
    auto* first = new QLabel("Welcome to Quellix");
    auto* second = new QLabel(t);
    // Ignored takes the label's width hint out of the layout, so the stretch factors 1 and 2 share
    // out the width whatever the text. This plain bar is the model that TStatusBar has to match.
    second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    plain.addWidget(first, 1);
    plain.addPermanentWidget(second, 2);
    bar.SetSimpleText("Welcome to Quellix");
    bar.SetSecondText(t);
    // Both bars get the same size, as their parts can only be compared at equal width.
    for (QStatusBar* b : {static_cast<QStatusBar*>(&bar), &plain}) {
      b->resize(400, 22);
      b->show();
    }
    QApplication::processEvents();
    const auto* readout = bar.findChild<QLabel*>("ReadoutPanel");
    ASSERT_TRUE(readout);
    EXPECT_EQ(bar.sizeHint(), plain.sizeHint()) << t.toStdString();
    EXPECT_EQ(bar.minimumSizeHint(), plain.minimumSizeHint()) << t.toStdString();
    EXPECT_EQ(readout->geometry(), second->geometry()) << t.toStdString();
    // Only heights are compared: the readout does not measure its text, so its width hint may
    // differ from the plain label's without moving anything.
    EXPECT_EQ(readout->sizeHint().height(), second->sizeHint().height()) << t.toStdString();
    EXPECT_EQ(readout->minimumSizeHint().height(), second->minimumSizeHint().height()) << t.toStdString();
  }
}

}  // namespace
