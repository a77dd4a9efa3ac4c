/*
 * Drives the real main window, TFMain, against a settings file in a private configuration folder
 * and checks what it shows, computes and writes back. A typical test puts settings in place,
 * constructs the window, which loads them at once, then acts through clicks, menu actions or
 * calendar signals and compares the controls with LastComputed() and the chart. Closing the window
 * saves the settings, so the restart tests close one window, read the store and build a second
 * one. Tests that show the window first set TipsShown, since the modal tip window would otherwise
 * hold them up. The modal name dialog is answered by a callback queued before the click that opens
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCalendarWidget>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputDialog>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/main.h"
#include "app/udate.h"
#include "app/upersons.h"
#include "platform/controls.h"
#include "platform/registry.h"
#include "plot/uspanel.h"
#include "tests/support/config_home.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void PutRaw(const std::string& text) { home.PutRaw(text); }
  void Put(const std::string& values) { home.Put(values); }
  // Gives one character per cycle in index order: 1110000 means that cycles 0 to 2 are switched on
  // and 3 to 6 are off. This is the setting of the line itself, so it can be read from a window
  // that was not shown.
  static std::string Visible(const TFMain& f) {
    std::string s;
    for (int k = 0; k < CycleCount; ++k) s += f.Chart->Lines[k]->Visible() ? '1' : '0';
    return s;
  }
  static std::string Caption(const TFMain& f) { return f.Chart->Caption; }

  // Must stay above dir and file, which are initialised from it in declaration order.
  quellix::testing::TConfigHome home;
  const std::string dir = home.Dir(), file = home.File();
};

// No settings have been put in place here, so the values below are the program's own defaults.
TEST_F(MainWindowTest, FirstRunShowsTheDefaults) {
  TFMain f;
  EXPECT_EQ(f.windowTitle(), "Quellix");
  EXPECT_EQ(f.DateBorn->text(), "13.01.1969");
  EXPECT_EQ(f.DateStart->date(), QDate::currentDate());
  EXPECT_EQ(f.Period->text(), "30");
  EXPECT_EQ(f.StatusBar1->SimpleText(), "Welcome to Quellix");
  EXPECT_EQ(Caption(f), "13.01.1969.");
  EXPECT_EQ(f.pos(), QPoint(0, 0));
  EXPECT_EQ(f.size(), QSize(640, 480));
  EXPECT_EQ(Visible(f), "1110000");
  EXPECT_TRUE(f.ShowTipsAtStart);
  EXPECT_TRUE(f.PersonName.empty());
  EXPECT_TRUE(fs::exists(file));  // the key is created
  EXPECT_EQ(f.GradientCaption1->Caption(), "Quellix");
  EXPECT_EQ(f.GradientCaption1->StartColor(), QColor(Qt::red));
}

TEST_F(MainWindowTest, ControlsCarryTheirDesignNamesTextsAndHelpContexts) {
  TFMain f;
  const std::pair<const char*, const char*> texts[] = {
      {"Button1", "Calculate"}, {"Label1", "Birth Date"},  {"NameB", "Set Name"}, {"fpbut", "Manager..."},
      {"Label2", "Start Date"}, {"Current", "Set Today!"}, {"SevMin", "-7 Days"}, {"SevPlus", "+7 Days"},
      {"OneMinus", "-1 Day"},   {"OnePlus", "+1 Day"},     {"Label3", "Period"},  {"CustBut", "Customize"},
  };
  for (const auto& [name, text] : texts) {
    QWidget* w = f.Panel1->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    // An entry that is no label is taken for a push button, so the table may hold these two types
    // alone. The edit fields are looked up by name further down.
    const QString shown =
        qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : qobject_cast<QPushButton*>(w)->text();
    EXPECT_EQ(shown, text) << name;
  }
  for (const char* name : {"DateBorn", "DateStart", "Period", "UpDownPeriod"})
    EXPECT_NE(f.Panel1->findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"Panel1", "Panel2", "StatusBar1", "MainMenu1", "GradientCaption1"})
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(f.Panel1->height(), 55);
  EXPECT_TRUE(f.Period->isReadOnly());
  EXPECT_TRUE(f.CustBut->font().bold());
  EXPECT_EQ(f.DateBorn->CalendarTitle(), "Date");
  EXPECT_EQ(HelpContextOf(&f), 1000);
  EXPECT_EQ(HelpContextOf(f.DateStart), 1005);
  EXPECT_EQ(HelpContextOf(f.Button1), 1005);
  EXPECT_EQ(f.Chart->Panel->parentWidget(), f.Panel2);
  EXPECT_EQ(HelpContextOf(f.Chart->Panel), 1005);
  // An unset property reads as 0, so this fails if the menu item loses its help context.
  EXPECT_EQ(f.BiorythmUnderstanging1->property("helpContext").toInt(), 1000);
}

// Places and sizes within the bar as designed; the lower row sits at 25 and
// the minus buttons and "Set Name" are narrower so that nothing overlaps.
TEST_F(MainWindowTest, BarControlsStandWhereDesigned) {
  TFMain f;
  // Each rectangle is x, y, width, height within Panel1. Neighbours may touch: SevMin ends where
  // SevPlus begins, 404 + 48 = 452, and Period where its up-down control begins, 560 + 41 = 601.
  const std::pair<const char*, QRect> places[] = {
      {"Button1", {8, 6, 75, 43}},     {"NameB", {88, 25, 64, 20}},     {"DateBorn", {152, 4, 89, 21}},
      {"fpbut", {152, 25, 89, 20}},    {"DateStart", {312, 4, 89, 21}}, {"Current", {312, 25, 89, 20}},
      {"SevMin", {404, 4, 48, 20}},    {"SevPlus", {452, 4, 53, 20}},   {"OneMinus", {404, 25, 48, 20}},
      {"OnePlus", {452, 25, 53, 20}},  {"Period", {560, 4, 41, 21}},    {"UpDownPeriod", {601, 4, 15, 21}},
      {"CustBut", {508, 25, 109, 20}},
  };
  // The places are set during construction, so they can be compared without showing the window.
  for (const auto& [name, rect] : places) {
    QWidget* w = f.Panel1->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->geometry(), rect) << name;
  }
  const std::pair<QLabel*, QPoint> labels[] = {
      {f.Label1, {88, 7}}, {f.Label2, {248, 7}}, {f.Label3, {512, 7}}};
  for (const auto& [label, at] : labels) {
    EXPECT_EQ(label->pos(), at) << label->objectName().toStdString();
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_EQ(label->font().family(), InstalledFamily("MS Sans Serif"));
  }
  EXPECT_EQ(f.font().pixelSize(), 11);
  // The design face, as the installed family Qt would give for it.
  EXPECT_EQ(f.font().family(), InstalledFamily("MS Sans Serif"));
  // The button keeps the form's 11 pixels, unlike the labels with their 13.
  EXPECT_EQ(f.Button1->font().pixelSize(), 11);
  EXPECT_TRUE(f.CustBut->font().bold());
  EXPECT_FALSE(f.Button1->font().bold());
  // The title strip: 13 pixels, not bold, in the caption-text colour.
  EXPECT_EQ(f.GradientCaption1->font().pixelSize(), 13);
  EXPECT_EQ(f.GradientCaption1->font().family(), InstalledFamily("MS Sans Serif"));
  EXPECT_FALSE(f.GradientCaption1->font().bold());

  // Range and increment give the positions 10, 15 and so on up to 60. Without wrap the control
  // stops at either end.
  EXPECT_EQ(f.UpDownPeriod->Min(), 10);
  EXPECT_EQ(f.UpDownPeriod->Max(), 60);
  EXPECT_EQ(f.UpDownPeriod->Increment(), 5);
  EXPECT_FALSE(f.UpDownPeriod->Wrap());
  EXPECT_EQ(f.UpDownPeriod->Associate(), f.Period);
  EXPECT_EQ(f.DateBorn->displayFormat(), "dd.MM.yyyy");
  EXPECT_EQ(f.DateStart->CalendarTitle(), "Date");
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder) {
  TFMain f;
  // Separators become a dash, so comparing the whole list pins the grouping as well as the order.
  auto texts = [](QMenu* m) {
    QStringList l;
    for (QAction* a : m->actions()) l << (a->isSeparator() ? "-" : a->text());
    return l;
  };
  EXPECT_EQ(texts(f.File1),
            QStringList({"&Save As...", "-", "Print...", "Print Setup", "Print Year Planner...", "-", "E&xit"}));
  EXPECT_EQ(texts(f.SaveAs1), QStringList({"PNG", "BMP", "JPG", "SVG", "PDF"}));
  // Qt shows a doubled ampersand as a literal one; a single one would mark a shortcut letter
  // instead.
  EXPECT_EQ(texts(f.PrintPreview1), QStringList({"Black && White", "Color"}));
  EXPECT_EQ(texts(f.Edit1), QStringList({"&Copy"}));
  EXPECT_EQ(texts(f.Biorhythm1),
            QStringList({"Display Report...", "Display Compatibility Report...", "Export Critical Days...", "-",
                         "&Customize", "Mark Today"}));
  EXPECT_EQ(texts(f.Help1), QStringList({"How To Use Help", "Biorhythm Understanding", "-",
                                         "Display Tip Of The Day", "-", "Visit Homepage", "-", "&About"}));
  EXPECT_EQ(texts(f.Maintenance1), QStringList({"&Create Help", "Test Run"}));
  EXPECT_EQ(texts(f.Debug1), QStringList({"Date Tester"}));
  QStringList bar;
  // Maintenance1 and Debug1 exist with their items, as checked above, but must not turn up in this
  // list.
  for (QAction* a : f.MainMenu1->actions())
    if (a->isVisible()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&Biorhythm", "&Help"}));
  EXPECT_EQ(f.MainMenu1->actions().size(), 4);  // the hidden two are not in the bar at all
  EXPECT_EQ(TFMain::DateTesterText(), "1979.1.31");

  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  f.Exit1->trigger();  // closes the window as the user does, settings and all
  EXPECT_FALSE(f.isVisible());
  // A value that was not stored reads as -1, so 30 shows that Exit went through the close that
  // saves the settings.
  EXPECT_EQ(TRegData().GetInt("Period"), 30);
}

// Every text fits its control with the fonts at hand, no control of the bar
// runs into another, and all of them lie inside the bar at the design width.
TEST_F(MainWindowTest, BottomBarLayoutHoldsItsTexts) {
  TFMain f;
  f.resize(640, 480);
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  // Lets pending show and layout events run, so that the geometry compared below is the final one.
  QApplication::processEvents();
  // Direct children alone, because the inner widgets of a date field lie within their parent and
  // would count as overlaps. The 16 are the three labels and the thirteen controls placed by the
  // test above; adding a control to the bar must raise this number.
  const QList<QWidget*> controls = f.Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(controls.size(), 16);
  for (QWidget* c : controls) {
    const QRect r = c->geometry();
    EXPECT_TRUE(f.Panel1->contentsRect().contains(r)) << c->objectName().toStdString();
    for (QWidget* d : controls) {
      if (c != d) {
        // Controls that merely touch do not intersect: SevMin covers the columns 404 to 451 and
        // SevPlus starts at 452.
        EXPECT_FALSE(r.intersects(d->geometry()))
            << c->objectName().toStdString() << " / " << d->objectName().toStdString();
      }
    }
    QString text;
    // A control of another type, such as the up-down, leaves text empty and skips the width check;
    // its height is still compared with its font below.
    int room = 0;
    if (auto* l = qobject_cast<QLabel*>(c)) {
      text = l->text();
      room = l->width();
    } else if (auto* b = qobject_cast<QPushButton*>(c)) {
      text = b->text();
      room = b->width() - 6;  // frame and a little air on either side
    } else if (auto* d = qobject_cast<TDateField*>(c)) {
      text = d->text() + "0";  // the widest digits may come
      room = d->width() - 20;  // minus the drop-down button
    }
    if (!text.isEmpty()) {
      EXPECT_LE(QFontMetrics(c->font()).horizontalAdvance(text), room) << c->objectName().toStdString();
    }
    EXPECT_GE(c->height(), QFontMetrics(c->font()).height()) << c->objectName().toStdString();
  }
}

TEST_F(MainWindowTest, StoredValuesAndTheirFallbacks) {
  struct Case {
    const char* what;
    // Numbers are written as 32-bit hex patterns and read back signed: fffffffb is -5, fffffffe is
    // -2 and 00000064 is 100.
    std::string values;
    // Runs on a window that was built but not shown, so a stored value must have taken effect by
    // the end of the constructor.
    std::function<void(TFMain&)> check;
  } cases[] = {
      {"XPos -1 puts the window at (0, 0)", "\"XPos\"=dword:ffffffff\n\"YPos\"=dword:000000c8\n",
       [](TFMain& f) { EXPECT_EQ(f.pos(), QPoint(0, 0)); }},
      {"XPos -5 is no -1: only moved onto the screen", "\"XPos\"=dword:fffffffb\n\"YPos\"=dword:00000064\n",
       [](TFMain& f) { EXPECT_EQ(f.pos(), QPoint(0, 100)); }},
      {"a negative height gives 640 x 480", "\"XW\"=dword:00000190\n\"YW\"=dword:fffffffe\n",
       [](TFMain& f) { EXPECT_EQ(f.size(), QSize(640, 480)); }},
      {"B3 = 1 shows Intuitional, B0 = 0 keeps Physical", "\"B3\"=dword:00000001\n\"B0\"=dword:00000000\n",
       [](TFMain& f) { EXPECT_EQ(Visible(f), "1111000"); }},
      {"B1 = 2 hides, B2 = 7 keeps", "\"B1\"=dword:00000002\n\"B2\"=dword:00000007\n",
       [](TFMain& f) { EXPECT_EQ(Visible(f), "1010000"); }},
      {"Period 100 gives 60", "\"Period\"=dword:00000064\n",
       [](TFMain& f) { EXPECT_EQ(f.Period->text(), "60"); }},
      {"Period 3 gives 10", "\"Period\"=dword:00000003\n",
       [](TFMain& f) { EXPECT_EQ(f.Period->text(), "10"); }},
      {"Period 0 leaves 30", "\"Period\"=dword:00000000\n",
       [](TFMain& f) { EXPECT_EQ(f.Period->text(), "30"); }},
      {"Period as text leaves 30", "\"Period\"=\"45\"\n",
       [](TFMain& f) { EXPECT_EQ(f.Period->text(), "30"); }},
      {"LZName as a number gives no name", "\"LZName\"=dword:00000005\n",
       [](TFMain& f) { EXPECT_EQ(Caption(f), "13.01.1969."); }},
      {"LZName that is no UTF-8 gives no name", "\"LZName\"=\"Ann \xC3\x28\xFF\"\n",
       [](TFMain& f) {
         // The whole name is dropped, not just the bad bytes: not even the readable "Ann" at its
         // start survives.
         EXPECT_EQ(Caption(f), "13.01.1969.");
         EXPECT_EQ(f.PersonName, "");
       }},
      {"a 100,000-character LZName is cut to the persons' limit",
       "\"LZName\"=\"" + std::string(100000, 'x') + "\"\n",
       [](TFMain& f) { EXPECT_EQ(f.PersonName, std::string(MaxNameLength, 'x')); }},
      {"a name and a birth date", "\"LZName\"=\"Ann\"\n\"LBorn\"=dword:000b092d\n",
       [](TFMain& f) {
         // The stored 000b092d is 723245, the day number of 5 March 1980.
         EXPECT_EQ(f.DateBorn->date(), QDate(1980, 3, 5));
         EXPECT_EQ(Caption(f), "Ann - 05.03.1980.");
       }},
      {"LBorn 0 gives 13.01.1969", "\"LBorn\"=dword:00000000\n",
       [](TFMain& f) { EXPECT_EQ(f.DateBorn->text(), "13.01.1969"); }},
      {"LBorn in year 0 gives 13.01.1969", "\"LBorn\"=dword:00000064\n",
       [](TFMain& f) { EXPECT_EQ(f.DateBorn->text(), "13.01.1969"); }},
      {"huge LBorn gives a date the field can hold", "\"LBorn\"=dword:7fffffff\n",
       [](TFMain& f) { EXPECT_TRUE(f.DateBorn->date().isValid()); }},
      {"huge size is kept to the desktop", "\"XW\"=dword:7fffffff\n\"YW\"=dword:7fffffff\n",
       [](TFMain& f) {
         // The virtual geometry spans the whole desktop, so a window wider than one monitor is
         // still accepted.
         const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
         EXPECT_LE(f.width(), desk.width());
         EXPECT_LE(f.height(), desk.height());
       }},
      {"a place far off every screen goes back to (0, 0)",
       "\"XPos\"=dword:7fffffff\n\"YPos\"=dword:80000000\n",
       [](TFMain& f) { EXPECT_EQ(f.pos(), QPoint(0, 0)); }},
      {"showtip 1 means no tip", "\"showtip\"=dword:00000001\n",
       [](TFMain& f) { EXPECT_FALSE(f.ShowTipsAtStart); }},
      {"showtip 2 means a tip", "\"showtip\"=dword:00000002\n",
       [](TFMain& f) { EXPECT_TRUE(f.ShowTipsAtStart); }},
  };
  for (const Case& c : cases) {
    // Adds the row's description to failures raised inside check, which does not know its own row.
    SCOPED_TRACE(c.what);
    // The settings have to be written before the window is built, since it loads them while being
    // constructed.
    Put(c.values);
    TFMain f;
    c.check(f);
  }
}

TEST_F(MainWindowTest, GarbageSettingsGiveTheDefaultsAndKeepWhatReads) {
  // Period has just two hex digits and still reads: 2d is 45. XW has nine digits, one more than 32
  // bits can hold, and the text of LBorn is not closed, so both give way to their defaults.
  PutRaw(
      std::string("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n\"Period\"=dword:2d\n"
                  "\"XW\"=dword:123456789\n\"LBorn\"=\"x\n\x01\xff\xfe garbage\n[broken\n"));
  TFMain f;
  EXPECT_EQ(f.Period->text(), "45");
  EXPECT_EQ(f.DateBorn->text(), "13.01.1969");
  EXPECT_EQ(f.size(), QSize(640, 480));
  // A window that was not shown still gets a close event, and with it the save that the checks
  // below rely on.
  f.close();
  EXPECT_TRUE(fs::exists(file + ".bad"));
  // Reads the rewritten file directly: the salvaged 45 is in it, and the damaged birth date has
  // been replaced by the day number of the default.
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey("Software\\Brelvo\\Quellix", false));
  EXPECT_EQ(reg.ReadInteger("Period"), 45);
  EXPECT_EQ(reg.ReadInteger("LBorn"), DayNumber(1969, 1, 13));
}

TEST_F(MainWindowTest, DateButtonsAndPeriodRecalculate) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  struct {
    QDate from;
    // A pointer to member lets a row name its button before a window is involved; f.*s.button then
    // picks it from f.
    QPushButton* TFMain::*button;
    QDate to;
  } steps[] = {
      {QDate(2003, 2, 28), &TFMain::SevPlus, QDate(2003, 3, 7)},
      {QDate(2004, 3, 1), &TFMain::OneMinus, QDate(2004, 2, 29)},
      {QDate(2004, 3, 1), &TFMain::SevMin, QDate(2004, 2, 23)},
      {QDate(2000, 12, 31), &TFMain::OnePlus, QDate(2001, 1, 1)},
      {QDate(1999, 1, 1), &TFMain::Current, QDate::currentDate()},
  };
  // The rows cross month and year ends. Seven days after 28.02.2003 is 07.03.2003, while one day
  // before 01.03.2004 is the 29th, as 2004 is a leap year.
  for (const auto& s : steps) {
    // The buttons step from the date in the field, so setting the field is enough to prepare the
    // click.
    f.DateStart->setDate(s.from);
    QTest::mouseClick(f.*s.button, Qt::LeftButton);
    EXPECT_EQ(f.DateStart->date(), s.to) << (f.*s.button)->objectName().toStdString();
    EXPECT_EQ(f.LastComputed().Selected, s.to);
    // Half the period lies before the selected day: 15 days for the default period of 30.
    EXPECT_EQ(f.LastComputed().WindowStart, s.to.addDays(-15));
    const TBioAxesDrawer& a = *f.Chart->AxesDrawer;  // what the chart was handed
    EXPECT_EQ(QDate(a.SelYear, a.SelMonth, a.SelDay), s.to);
    EXPECT_EQ(QDate(a.WinYear, a.WinMonth, a.WinDay), s.to.addDays(-15));
  }

  // Period 15 from 20.03.2002 starts 8 days before.
  f.DateStart->setDate(QDate(2002, 3, 20));
  // From 20, one press in the lower part of the control, at y 17 of 21, steps down by 5 to 15.
  // Half of 15 is rounded up to 8, so the window starts on 20 - 8 = 12 March.
  f.UpDownPeriod->SetPosition(20);
  QTest::mousePress(f.UpDownPeriod, Qt::LeftButton, {}, QPoint(7, 17));
  EXPECT_EQ(f.LastComputed().Period, 30);  // nothing until the button comes up
  QTest::mouseRelease(f.UpDownPeriod, Qt::LeftButton, {}, QPoint(7, 17));
  EXPECT_EQ(f.LastComputed().Period, 15);
  EXPECT_EQ(f.LastComputed().WindowStart, QDate(2002, 3, 12));
  EXPECT_EQ(f.Period->text(), "15");
  EXPECT_EQ(f.Chart->AxesDrawer->Period, 15);
  EXPECT_EQ(f.Chart->AxesDrawer->WinDay, 12);
  // The count is one more than the period: 16 points for 15. Cycle 6 is off by default, so this
  // line was computed without being shown.
  EXPECT_EQ(f.Chart->Lines[6]->Points().Count(), 16);  // hidden cycles are computed too

  // A typed date is taken by "Calculate".
  f.DateBorn->setDate(QDate(1980, 3, 5));
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  EXPECT_EQ(f.LastComputed().Born, QDate(1980, 3, 5));
  EXPECT_EQ(Caption(f), "05.03.1980.");

  // Typed on the keyboard, and no recalculation before "Calculate".
  QApplication::setActiveWindow(&f);
  // The window had to be made active first, because a widget gets the keyboard focus only within
  // the active window.
  f.DateBorn->setFocus();
  // Home moves the cursor to the start of the field, so that the typed digits begin with the day;
  // otherwise they would go in wherever the cursor stood.
  QTest::keyClick(f.DateBorn, Qt::Key_Home);
  QTest::keyClicks(f.DateBorn, "24.12.1975");
  EXPECT_EQ(f.LastComputed().Born, QDate(1980, 3, 5));
  QTest::mouseClick(f.Button1, Qt::LeftButton);
  EXPECT_EQ(f.LastComputed().Born, QDate(1975, 12, 24));
  EXPECT_EQ(Caption(f), "24.12.1975.");
}

TEST_F(MainWindowTest, CalendarDatesRecalculateAndEarlyStartOnlyWarns) {
  TFMain f;
  // Emitting the calendar's clicked signal stands in for picking a day with the mouse. Unlike a
  // typed date, it recalculates at once.
  emit f.DateStart->calendarWidget()->clicked(QDate(1960, 5, 10));
  // The warning does not block anything: the early start date is computed, and the caption still
  // names the birth date.
  EXPECT_EQ(f.LastComputed().Selected, QDate(1960, 5, 10));
  EXPECT_EQ(f.StatusBar1->SimpleText(), "Warning: You were not born in 10.05.1960. !!");
  EXPECT_EQ(Caption(f), "13.01.1969.");
  emit f.DateBorn->calendarWidget()->clicked(QDate(1960, 5, 10));
  EXPECT_EQ(f.LastComputed().Born, QDate(1960, 5, 10));
  EXPECT_EQ(f.StatusBar1->SimpleText(), "Welcome to Quellix");  // the same day counts as born
}

TEST_F(MainWindowTest, CloseSavesEverySettingAndTheNextStartRestoresIt) {
  {
    // The inner scope destroys this window before the store is read and before the second window
    // is built from it.
    TFMain f;
    f.PersonName = "Ann";
    emit f.DateBorn->calendarWidget()->clicked(QDate(1980, 3, 5));
    f.move(-5, 200);
    f.resize(700, 500);
    f.UpDownPeriod->SetPosition(45);
    // Cycles 0 to 2 are on by default. Switching 0 off and 6 on changes 1110000 to 0110001, so
    // both directions are saved and restored.
    f.Chart->Lines[0]->SetVisible(false);
    f.Chart->Lines[6]->SetVisible(true);
    f.close();
  }
  TRegData reg;
  EXPECT_EQ(reg.GetInt("LBorn"), DayNumber(1980, 3, 5));
  EXPECT_EQ(reg.GetStr("LZName"), "Ann");
  // The position is stored as it was, partly off the screen; the correction comes when the next
  // window loads it. Being no -1, it is not taken for a missing value either.
  EXPECT_EQ(reg.GetInt("XPos"), -5);
  EXPECT_EQ(reg.GetInt("YPos"), 200);
  EXPECT_EQ(reg.GetInt("XW"), 700);
  EXPECT_EQ(reg.GetInt("YW"), 500);
  EXPECT_EQ(reg.GetInt("Period"), 45);
  // A shown cycle is stored as 1 and a hidden one as 2. A missing value or 0 is neither, and on
  // loading leaves the cycle at its default.
  const int b[] = {2, 1, 1, 2, 2, 2, 1};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(reg.GetInt("B" + std::to_string(k)), b[k]) << k;
  EXPECT_EQ(reg.GetInt("showtip"), -1);  // not the main window's to write

  TFMain again;
  EXPECT_EQ(again.DateBorn->date(), QDate(1980, 3, 5));
  EXPECT_EQ(again.PersonName, "Ann");
  EXPECT_EQ(Caption(again), "Ann - 05.03.1980.");
  // Moved onto the screen: its left edge was 5 pixels off.
  EXPECT_EQ(again.pos(), QPoint(0, 200));
  EXPECT_EQ(again.size(), QSize(700, 500));
  EXPECT_EQ(again.Period->text(), "45");
  EXPECT_EQ(Visible(again), "0110001");
  EXPECT_EQ(again.DateStart->date(), QDate::currentDate());  // the start date is not kept
}

// A screen too small for the stored size (2560 x 1920 on the offscreen
// screen, smaller still with a scale factor) shows the window on it, and a run in which
// the user leaves the window alone keeps the stored place for later runs.
TEST_F(MainWindowTest, AScreenTooSmallForTheStoredSizeKeepsIt) {
  // In decimal these are the place (202, 160) and the size 2560 x 1920.
  Put("\"XPos\"=dword:000000ca\n\"YPos\"=dword:000000a0\n\"XW\"=dword:00000a00\n\"YW\"=dword:00000780\n");
  // Opens the store anew on each call and packs the four values into one rectangle, so that a
  // single comparison covers place and size.
  const auto stored = [] {
    TRegData reg;
    return QRect(reg.GetInt("XPos"), reg.GetInt("YPos"), reg.GetInt("XW"), reg.GetInt("YW"));
  };
  const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
  {
    TFMain f;
    f.TipsShown = true;
    f.show();
    QApplication::setActiveWindow(&f);
    // The frame can be measured only once the window is up, so the fit is checked after this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // The window with its frame fills the screen (or the least it can be).
    const QRect frame = f.frameGeometry();
    // What the frame adds to the client area. The minimum size applies to the client area alone,
    // so these margins are added to it before it is compared with the screen.
    const QSize margins = frame.size() - f.size();
    EXPECT_EQ(frame.topLeft(), a.topLeft());
    // The larger value wins: on a screen smaller than the window's minimum, the window keeps the
    // minimum and reaches past the edge.
    EXPECT_EQ(frame.width(), std::max(a.width(), f.minimumWidth() + margins.width()));
    EXPECT_EQ(frame.height(), std::max(a.height(), f.minimumHeight() + margins.height()));
    f.close();
  }
  // The window was shrunk to the screen, yet closing kept the loaded values. The program's own
  // fitting must not be saved as if the user had chosen it, or one run on a small screen would
  // lose the larger size.
  EXPECT_EQ(stored(), QRect(202, 160, 2560, 1920));
  {
    TFMain f;
    f.TipsShown = true;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));             // framed and fitted
    // Has to come after the wait above: a resize made earlier could be overtaken by the fitting or
    // mistaken for it.
    f.resize(f.minimumWidth() + 10, f.minimumHeight() + 10);  // the user's own size
    QApplication::processEvents();
    f.close();
  }
  // This time the size came from the user, so it replaces the stored 2560 x 1920. The temporary
  // windows serve to ask for the minimum size.
  EXPECT_EQ(stored().size(), QSize(TFMain().minimumWidth() + 10, TFMain().minimumHeight() + 10));
}

// 31 December of a leap year shares its stored number with the next
// 1 January: the companion value tells them apart across a restart, and a
// settings file without it still reads the number alone.
TEST_F(MainWindowTest, YearEndBirthDatesSurviveARestart) {
  // Dec31 is the companion value expected in the store. 31.12.2000 and 01.01.2001 both have the
  // number 730851 and differ only by 1 and 0 here. The other rows show that 31 December of a
  // common year and 30 December of a leap year leave it at 0.
  const struct {
    QDate Born;
    int Dec31;
  } cases[] = {{QDate(2000, 12, 31), 1}, {QDate(2001, 1, 1), 0}, {QDate(2001, 12, 31), 0}, {QDate(1996, 12, 30), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Born.toString("dd.MM.yyyy").toStdString());
    {
      TFMain f;
      emit f.DateBorn->calendarWidget()->clicked(c.Born);
      f.close();
    }
    TRegData reg;
    EXPECT_EQ(reg.GetInt("LBorn"), DayNumber(c.Born.year(), c.Born.month(), c.Born.day()));
    EXPECT_EQ(reg.GetInt("LBornDec31"), c.Dec31);
    TFMain again;
    EXPECT_EQ(again.DateBorn->date(), c.Born);
    again.close();
  }
  // Only the number, as an older copy writes it: 730851 reads as 01.01.2001.
  {
    TRegData reg;
    reg.SetInt("LBorn", 730851);
    // An absent value reads as -1 too, so writing -1 makes the companion look missing without
    // removing it.
    reg.SetInt("LBornDec31", -1);
  }
  TFMain older;
  EXPECT_EQ(older.DateBorn->date(), QDate(2001, 1, 1));
}

TEST_F(MainWindowTest, DestroyDeletesTheTemporaryFiles) {
  const std::string tmp = dir + "/leftover.tmp";
  std::ofstream(tmp) << "x";
  {
    // The files are deleted when the window is destroyed, so the scope must end before the check;
    // no close is needed.
    TFMain f;
    f.TempFiles->push_back(tmp);
    f.TempFiles->push_back(dir + "/never-made.tmp");  // a failure is ignored
  }
  EXPECT_FALSE(fs::exists(tmp));
}

}  // namespace

namespace {

// Answers the next modal dialog with `act` once it is up.
void WhenDialogShows(std::function<void(QWidget*)> act) {
  // Must be called before the action that opens the dialog. That action blocks in the dialog's own
  // event loop, and it is there that the zero timer fires. The callback is captured by copy,
  // because this function has returned by then. It must close the dialog, or the blocked caller
  // would not get control back.
  QTimer::singleShot(0, [act] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    act(d);
  });
}

TEST_F(MainWindowTest, SetNameChangesTheCaptionUnlessCancelled) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  QString title;
  QStringList shown;  // visible texts of the dialog besides its title
  // Capturing the locals by reference works because the click below returns only after the dialog
  // has closed, while they are still alive.
  WhenDialogShows([&](QWidget* d) {
    title = d->windowTitle();
    // Hidden and empty labels are skipped, since the input dialog has a prompt label even when
    // there is no prompt text.
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->isVisible() && !l->text().isEmpty()) shown << l->text();
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->isVisible()) shown << b->text();
    auto* in = qobject_cast<QInputDialog*>(d);
    ASSERT_NE(in, nullptr);
    // The blanks on both sides are to be trimmed; the caption below reads "Bea - 13.01.1969."
    // without them.
    in->setTextValue("  Bea ");
    in->accept();
  });
  QTest::mouseClick(f.NameB, Qt::LeftButton);
  EXPECT_EQ(title, "Please Enter Name:");
  // Sorted, so that the order in which the children are found does not matter.
  shown.sort();
  EXPECT_EQ(shown.join('|').toStdString(), "Cancel|Ok");  // the title is the only prompt
  EXPECT_EQ(f.PersonName, "Bea");
  EXPECT_EQ(Caption(f), "Bea - 13.01.1969.");

  // The text is changed before the dialog is rejected. That the name stays "Bea" is therefore due
  // to the cancel and not to an unchanged text.
  WhenDialogShows([](QWidget* d) {
    qobject_cast<QInputDialog*>(d)->setTextValue("Cid");
    qobject_cast<QDialog*>(d)->reject();
  });
  QTest::mouseClick(f.NameB, Qt::LeftButton);
  EXPECT_EQ(f.PersonName, "Bea");
}

TEST_F(MainWindowTest, CopyPlacesTheChartOnTheClipboard) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  QApplication::processEvents();
  // Cleared first, so that an image left there earlier cannot pass for the copy.
  QApplication::clipboard()->clear();
  f.Copytoclipboard1->trigger();
  const QImage img = QApplication::clipboard()->image();
  // The copy is in device pixels, so the panel's size is scaled first: a panel of 300 x 200 at a
  // ratio of 2 must give 600 x 400.
  EXPECT_EQ(img.size(), f.Chart->Panel->size() * f.Chart->Panel->devicePixelRatio());
  EXPECT_FALSE(img.isNull());
}

}  // namespace
