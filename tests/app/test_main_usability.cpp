// The main window from the keyboard: dates typed and refused, Enter, the
// period keys, tab order, shortcuts, the smallest size, the maximised state
// and the second status part with the selected day's readout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <fstream>
#include <sstream>

#include "app/falarm.h"
#include "app/fcompat.h"
#include "app/fmanager.h"
#include "app/fprint.h"
#include "app/ftips.h"
#include "app/fvis.h"
#include "app/main.h"
#include "app/udate.h"
#include "app/uics.h"
#include "app/upeopleimport.h"
#include "app/upersons.h"
#include "app/ureadout.h"
#include "chart/ucompare.h"
#include "pack/uutil.h"
#include "platform/chmfile.h"
#include "platform/shell.h"
#include "tests/support/config_home.h"

using namespace quellix;

namespace {

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    home.Put("\"LBorn\"=dword:000af947\n");  // 13.01.1969
    home.PutUserFolders(home.Dir(), home.Dir());  // what a test saves stays in its own folder
    form = std::make_unique<TFMain>();
    form->TipsShown = true;  // the tip of the day has tests of its own
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // Types Keys at the start of a date field.
  void Type(TDateField* F, const char* Keys) {
    F->setFocus();
    QTest::keyClick(F, Qt::Key_Home);
    QTest::keyClicks(F, Keys);
  }
  // The text of the next message box, which is closed.
  QString NextMessage() {
    QString text;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text();
        box->close();
      }
    });
    QTest::qWait(50);
    QApplication::setActiveWindow(form.get());  // the box took the activation with it
    return text;
  }
  std::string Settings() const { return home.Read(); }

  // Declared before the window, so it is destroyed after it and the settings outlast the window
  // that uses them.
  quellix::testing::TConfigHome home;
  std::unique_ptr<TFMain> form;
};

TEST_F(MainWindow, EnterInADateFieldRecalculatesAndTheStatusSaysUntilThen) {
  const QString readout = form->StatusBar1->SecondText();
  EXPECT_TRUE(readout.startsWith(QDate::currentDate().toString("dd.MM.yyyy") + ": Physical "))
      << readout.toStdString();
  Type(form->DateStart, "20032002");
  EXPECT_EQ(form->LastComputed().Selected, QDate::currentDate());  // not yet
  EXPECT_EQ(form->StatusBar1->SecondText().toStdString(),
            "Start Date 20.03.2002 not shown yet: Calculate or Enter applies it");
  EXPECT_EQ(form->StatusBar1->SimpleText().toStdString(), "Welcome to Quellix");
  QTest::keyClick(form->DateStart, Qt::Key_Return);
  EXPECT_EQ(form->LastComputed().Selected, QDate(2002, 3, 20));
  EXPECT_TRUE(form->StatusBar1->SecondText().startsWith("20.03.2002: Physical "));

  // The birth date too, and the warning of the first part is Recalculate's own.
  Type(form->DateBorn, "01012003");
  EXPECT_EQ(form->StatusBar1->SecondText().toStdString(),
            "Birth Date 01.01.2003 not shown yet: Calculate or Enter applies it");
  // The keypad's Enter is a different key code from Return, so it needs a check of its own.
  QTest::keyClick(form->DateBorn, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(form->LastComputed().Born, QDate(2003, 1, 1));
  // Selected is still 20.03.2002, before the new birth date. The dates are computed all the same,
  // and only the status text warns.
  EXPECT_EQ(form->StatusBar1->SimpleText().toStdString(), "Warning: You were not born in 20.03.2002. !!");
}

TEST_F(MainWindow, ADateThatDoesNotExistIsRefusedWithTheReason) {
  const auto before = form->LastComputed();
  Type(form->DateBorn, "30021981");
  QTest::keyClick(form->DateBorn, Qt::Key_Return);
  EXPECT_EQ(NextMessage().toStdString(), "Birth Date: There is no 30.02.1981: February 1981 has 28 days.");
  EXPECT_EQ(form->DateBorn->date(), QDate(1969, 1, 13));
  EXPECT_EQ(form->LastComputed().Born, before.Born);
  // The refused text stays to be mended, and the status says it is not shown.
  EXPECT_EQ(form->DateBorn->text(), "30.02.1981");
  EXPECT_EQ(form->StatusBar1->SecondText().toStdString(),
            "Birth Date 30.02.1981 not shown yet: Calculate or Enter applies it");
  Type(form->DateBorn, "13011969");
  QTest::keyClick(form->DateBorn, Qt::Key_Return);

  // Leaving the field refuses as well; Calculate then refuses again and draws nothing.
  Type(form->DateStart, "31042010");
  form->Button1->setFocus();
  EXPECT_EQ(NextMessage().toStdString(), "Start Date: There is no 31.04.2010: April 2010 has 30 days.");
  form->Button1->click();
  EXPECT_EQ(NextMessage().toStdString(), "Start Date: There is no 31.04.2010: April 2010 has 30 days.");
  EXPECT_EQ(form->LastComputed().Selected, QDate::currentDate());
}

// Every command reads the chart as applied: a typed date the chart does not
// show is applied first, and a typed date that is no date stops the command
// with the field's message.
TEST_F(MainWindow, CommandsApplyATypedDateOrRefuseIt) {
  const struct {
    const char* Name;
    QAction* TFMain::*Action;
  } commands[] = {
      {"Save As PNG", &TFMain::PNG1},
      {"Print in colour", &TFMain::Color1},
      {"Copy", &TFMain::Copytoclipboard1},
      {"Period report", &TFMain::New1},
      {"Compatibility report", &TFMain::DisplayCompatibilityReport1},
      {"Export critical days", &TFMain::ExportCriticalDays1},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Name);
    const QDate today = QDate::currentDate();
    // Whatever the command opens is closed; the kinds are noted.
    QStringList opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        opened << (box ? "message: " + box->text() : QString(w->metaObject()->className()));
        w->close();
      }
    });
    closer.start(20);

    Type(form->DateStart, "31042010");
    (form.get()->*c.Action)->trigger();
    QTest::qWait(120);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.first().toStdString(), "message: Start Date: There is no 31.04.2010: April 2010 has 30 days.");
    EXPECT_EQ(opened.size(), 1) << opened.join(" | ").toStdString();  // the command itself never ran
    EXPECT_EQ(form->LastComputed().Selected, today);

    opened.clear();
    Type(form->DateStart, "20032002");
    (form.get()->*c.Action)->trigger();
    QTest::qWait(120);
    EXPECT_EQ(form->LastComputed().Selected, QDate(2002, 3, 20));  // applied before the command ran
    EXPECT_EQ(form->DateStart->text(), "20.03.2002");
    for (const QString& o : opened) EXPECT_FALSE(o.startsWith("message: Start Date")) << o.toStdString();
    closer.stop();
    form->DateStart->setDate(today);
    form->Button1->click();
    QApplication::setActiveWindow(form.get());
  }
}

TEST_F(MainWindow, PeriodKeysAndWheelRecalculate) {
  form->Period->setFocus();
  // Starting from 30 days, arrows step by 5 and page keys by 10. The second Up at 60 stays at the
  // upper limit, and Home jumps to the lowest value, 10.
  const struct {
    Qt::Key Key;
    int Period;
  } steps[] = {{Qt::Key_Up, 35}, {Qt::Key_PageUp, 45},   {Qt::Key_PageUp, 55}, {Qt::Key_Up, 60},
               {Qt::Key_Up, 60}, {Qt::Key_PageDown, 50}, {Qt::Key_Down, 45},   {Qt::Key_Home, 10}};
  for (const auto& s : steps) {
    QTest::keyClick(form->Period, s.Key);
    EXPECT_EQ(form->Period->text(), QString::number(s.Period));
    EXPECT_EQ(form->LastComputed().Period, s.Period);
    // Half the period, rounded up, lies before the selected day: 35 days start 18 days back, 10
    // days start 5 back.
    EXPECT_EQ(form->LastComputed().WindowStart, QDate::currentDate().addDays(-((s.Period + 1) / 2)));
  }
  // An angle of 120 is one notch of a common wheel, upwards, and counts as one step: from 10,
  // where the keys ended, to 15.
  QWheelEvent up(QPointF(5, 5), QPointF(), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->UpDownPeriod, &up);
  EXPECT_EQ(form->LastComputed().Period, 15);
}

TEST_F(MainWindow, TabWalksTheBarInOrder) {
  form->Button1->setFocus();
  QStringList seen;
  for (int i = 0; i < 13; ++i) {
    seen << (QApplication::focusWidget() == form->Chart->Panel ? "chart" : QApplication::focusWidget()->objectName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(seen.join(' ').toStdString(),
            "Button1 DateBorn NameB fpbut DateStart Current SevMin SevPlus OneMinus OnePlus Period CustBut chart");
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "Button1");  // and round again

  // Enter on a focused button presses it.
  form->SevPlus->setFocus();
  QTest::keyClick(form->SevPlus, Qt::Key_Return);
  EXPECT_EQ(form->LastComputed().Selected, QDate::currentDate().addDays(7));
}

TEST_F(MainWindow, ShortcutsShowInTheMenusAndCtrlQExits) {
  EXPECT_EQ(form->PNG1->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(form->Color1->shortcut(), QKeySequence("Ctrl+P"));
  EXPECT_EQ(form->Copytoclipboard1->shortcut(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(form->Exit1->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(form->BiorythmUnderstanging1->shortcut(), QKeySequence("F1"));
  // Only inside the open menu: elsewhere F1 stays the window's help request.
  EXPECT_EQ(form->BiorythmUnderstanging1->shortcutContext(), Qt::WidgetShortcut);
  form->Button1->setFocus();
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
  // 0x1e is 30, the period the window started with; finding it shows that the shortcut also saved
  // the settings.
  EXPECT_NE(Settings().find("\"Period\"=dword:0000001e"), std::string::npos);  // closed as by Exit
}

TEST_F(MainWindow, AtItsSmallestEveryControlStaysWhole) {
  // Far below the minimum, so Qt holds the window at its minimum size. The events are processed to
  // let the layout settle before measuring.
  form->resize(200, 100);
  QApplication::processEvents();
  EXPECT_GE(form->width(), 600);
  EXPECT_EQ(form->size(), form->minimumSize());
  const QRect window = form->rect();
  // Direct children only, because geometry() is relative to the parent and is compared with the
  // panel's own contents below.
  for (const QWidget* c : form->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Mapped into window coordinates, as a control could fit its panel while the panel itself is
    // cut off.
    const QRect r(c->mapTo(form.get(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(window.contains(r)) << c->objectName().toStdString();
    EXPECT_TRUE(form->Panel1->contentsRect().contains(c->geometry())) << c->objectName().toStdString();
  }
  EXPECT_GE(form->Panel2->height(), 250);  // month labels whole
  EXPECT_TRUE(window.contains(form->StatusBar1->geometry()));
}

TEST_F(MainWindow, MaximisedIsRememberedWithTheNormalPlace) {
  // The normal place is set first; these are the numbers that must survive maximising.
  form->move(30, 40);
  form->resize(700, 500);
  QApplication::processEvents();
  form->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(form->isMaximized());
  form->close();
  const std::string s = Settings();
  EXPECT_NE(s.find("\"Maximized\"=dword:00000001"), std::string::npos) << s;
  // In hexadecimal, 1e is 30, 28 is 40, 2bc is 700 and 1f4 is 500: the place before maximising,
  // not that of the full screen.
  EXPECT_NE(s.find("\"XPos\"=dword:0000001e"), std::string::npos) << s;
  EXPECT_NE(s.find("\"YPos\"=dword:00000028"), std::string::npos) << s;
  EXPECT_NE(s.find("\"XW\"=dword:000002bc"), std::string::npos) << s;
  EXPECT_NE(s.find("\"YW\"=dword:000001f4"), std::string::npos) << s;

  // The first window goes before the second is made, so that only the saved settings link them.
  form.reset();
  TFMain again;
  EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
  again.TipsShown = true;
  again.show();
  again.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(again.size(), QSize(700, 500));
  again.close();
  EXPECT_NE(Settings().find("\"Maximized\"=dword:00000000"), std::string::npos);
}

TEST_F(MainWindow, HoverTipReadsTheDayUnderTheMouse) {
  TMainBio& chart = *form->Chart;
  const TMapping& m = chart.Panel->Mapping();
  ASSERT_GT(m.XScale, 0);
  const auto& c = form->LastComputed();
  const int selected = static_cast<int>(c.WindowStart.daysTo(c.Selected));
  // The middle of the selected day's column reads as the status line does.
  const int x = static_cast<int>((selected + 0.5 - m.X0) * m.XScale);
  const QString tip = DayTipAt(chart, form->Applied(), x);
  QString line = tip;
  line.replace(line.indexOf('\n'), 1, ": ");
  EXPECT_EQ(line.replace('\n', ", ").toStdString(), form->StatusBar1->SecondText().toStdString());

  QHelpEvent e(QEvent::ToolTip, QPoint(x, 100), chart.Panel->mapToGlobal(QPoint(x, 100)));
  QApplication::sendEvent(chart.Panel, &e);
  EXPECT_EQ(QToolTip::text().toStdString(), tip.toStdString());
  // The first column is the window's first day.
  EXPECT_TRUE(DayTipAt(chart, form->Applied(), 1).startsWith(c.WindowStart.toString("dd.MM.yyyy") + "\n"));
  QToolTip::hideText();
}

}  // namespace

namespace quellix {
namespace {

// The readout says "critical" on the window's first and last day exactly
// where the period report's critical days (and the calendar export) do.
TEST_F(MainWindow, ReadoutAgreesWithTheReportOnTheWindowsEdges) {
  bool edgeSeen = false;
  for (int shift = 0; shift < 40; ++shift) {
    form->DateStart->setDate(QDate(2002, 3, 1).addDays(shift));
    form->Button1->click();
    const TChartState& s = form->Applied();
    const std::vector<TCriticalDay> report = CriticalDays(s.Born, s.WindowStart, s.Period + 1, s.Visible);
    for (const std::int32_t day : {0, s.Period}) {
      const TDayReadout r = ChartReadout(*form->Chart, s, day);
      std::vector<std::string> said;
      for (const TCycleReading& c : r.Cycles)
        if (c.Critical) said.push_back(c.Name);
      std::vector<std::string> listed;
      for (const TCriticalDay& d : report)
        if (d.Day == s.WindowStart + day)
          for (const std::int32_t k : d.Cycles) listed.push_back(Cycles[k].Name);
      EXPECT_EQ(said, listed) << "shift " << shift << " day " << day;
      edgeSeen = edgeSeen || !listed.empty();
    }
  }
  EXPECT_TRUE(edgeSeen);  // the stretch holds edge days that are critical
}

// Three persons compared: every day's readout gives each one's values as
// drawn on the chart and their critical days as the reports judge them; the
// status line, the tooltip and the chart's description carry them.
TEST_F(MainWindow, ReadoutShowsThePersonsCompared) {
  const struct {
    const char* name;
    std::int32_t born;
  } persons[] = {{"Ann", DayCount(1975, 6, 2)}, {"Bob\nLee", DayCount(1980, 1, 1)}, {"Cy", DayCount(2002, 3, 10)}};
  for (const auto& p : persons) ASSERT_TRUE(form->Compare->Add(p.name, p.born));
  form->DateStart->setDate(QDate(2002, 3, 20));
  form->Button1->click();
  const TChartState& s = form->Applied();
  ASSERT_EQ(s.Partners.size(), 3u);
  for (std::int32_t day = 0; day <= s.Period; ++day) {
    SCOPED_TRACE(day);
    const TDayReadout r = ChartReadout(*form->Chart, s, day);
    ASSERT_EQ(r.Partners.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      const std::vector<TCycleReading>& c = r.Partners[i].Cycles;
      ASSERT_EQ(c.size(), 3u);
      for (std::int32_t k = 0; k < 3; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        EXPECT_EQ(c[kk].Name, Cycles[k].Name);
        EXPECT_EQ(c[kk].Value, form->Compare->Lines(i)[kk]->Points().GetY(day));
        const std::vector<std::int32_t> crit = CriticalOffsets(persons[i].born, s.WindowStart, s.Period + 1, Cycles[k].Length);
        EXPECT_EQ(c[kk].Critical, std::find(crit.begin(), crit.end(), day) != crit.end()) << i << " " << k;
      }
    }
    EXPECT_EQ(r.Partners[1].Name, "Bob Lee");  // on one line, as the legend has it
  }
  // Cy was born in the window: day 0 of his life is critical in all three.
  const TDayReadout born = ChartReadout(*form->Chart, s, DayCount(2002, 3, 10) - s.WindowStart);
  for (const TCycleReading& c : born.Partners[2].Cycles) EXPECT_TRUE(c.Critical) << c.Name;

  const QString status = form->StatusBar1->SecondText();
  EXPECT_TRUE(status.startsWith("20.03.2002: Physical ")) << status.toStdString();
  for (const char* n : {"; Ann: Physical ", "; Bob Lee: Physical ", "; Cy: Physical "})
    EXPECT_TRUE(status.contains(n)) << n << " in " << status.toStdString();
  EXPECT_TRUE(form->Chart->Panel->accessibleDescription().endsWith(status));
  QApplication::processEvents();
  const int x = form->Chart->Panel->Mapping().WorldToPixel(3, 0).X + 1;
  const QStringList tip = DayTipAt(*form->Chart, s, x).split('\n');
  ASSERT_GE(tip.size(), 4);
  EXPECT_TRUE(tip[tip.size() - 3].startsWith("Ann: Physical ")) << tip.join('|').toStdString();
  EXPECT_TRUE(tip[tip.size() - 1].startsWith("Cy: Physical "));
  form->Compare->Hide();
  form->Button1->click();
  EXPECT_FALSE(form->StatusBar1->SecondText().contains("Ann"));
}

// A pixel column belongs to the day whose grid line is drawn at or left of it.
TEST_F(MainWindow, HoverTipColumnsFollowTheDrawnGrid) {
  form->resize(645 + 40, form->height());
  const TChartState& s = form->Applied();
  QApplication::processEvents();
  const TMapping& m = form->Chart->Panel->Mapping();
  ASSERT_GT(m.XScale, 0);
  for (std::int32_t d = 1; d <= s.Period; ++d) {
    const int x = m.WorldToPixel(d, 0).X;
    std::int32_t y, mo, dd;
    DayCountToDate(s.WindowStart + d, y, mo, dd);
    const QString date = QDate(y, mo, dd).toString("dd.MM.yyyy");
    int from = 0, to = 0;
    EXPECT_TRUE(DayTipAt(*form->Chart, s, x, &from, &to).startsWith(date)) << d;
    EXPECT_EQ(from, x);
    EXPECT_FALSE(DayTipAt(*form->Chart, s, x - 1).startsWith(date)) << d;
  }
}

}  // namespace
}  // namespace quellix

namespace {

// The window's shortcuts work while a date field has the keyboard. Ctrl+C
// there copies the text selected in the field, as any edit does; with
// nothing selected it copies the chart, as Edit > Copy.
TEST_F(MainWindow, WindowShortcutsWorkFromADateField) {
  const struct {
    const char* Name;
    Qt::Key Key;
    int Selected;       // characters selected from the start of the field
    const char* Opens;  // the dialog the command opens, if any
  } cases[] = {
      {"Ctrl+C, nothing selected", Qt::Key_C, 0, ""},
      {"Ctrl+C, the day selected", Qt::Key_C, 2, ""},
      {"Ctrl+C, all selected", Qt::Key_C, 10, ""},
      {"Ctrl+S", Qt::Key_S, 0, "QFileDialog"},
      {"Ctrl+P", Qt::Key_P, 2, "quellix::TFPrint"},
  };
  for (TDateField* field : {form->DateBorn, form->DateStart}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(field->objectName().toStdString() + ": " + c.Name);
      QString opened;
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
          opened = w->metaObject()->className();
          w->close();
        }
      });
      closer.start(20);
      form->StatusBar1->SetSimpleText("before");
      QApplication::clipboard()->setText("");
      field->setFocus();
      auto* edit = field->findChild<QLineEdit*>();
      edit->setSelection(0, c.Selected);
      if (!c.Selected) edit->deselect();
      QTest::keyClick(field, c.Key, Qt::ControlModifier);
      QTest::qWait(80);
      closer.stop();
      QApplication::setActiveWindow(form.get());
      EXPECT_EQ(opened.toStdString(), c.Opens);
      if (c.Key != Qt::Key_C) continue;
      const QImage copied = QApplication::clipboard()->image();
      if (!c.Selected) {
        EXPECT_EQ(copied.size(), form->Chart->Panel->size() * form->Chart->Panel->devicePixelRatio());
        EXPECT_EQ(form->StatusBar1->SimpleText().toStdString(), "Copied the chart");
      } else {
        EXPECT_TRUE(copied.isNull());
        EXPECT_EQ(QApplication::clipboard()->text(), edit->text().left(c.Selected));
        EXPECT_EQ(QApplication::clipboard()->text().size(), c.Selected);
        EXPECT_EQ(form->StatusBar1->SimpleText().toStdString(), "before");
      }
    }
  }
}

}  // namespace

namespace {

// The <title> of a help page.
std::string TitleOf(const std::string& Page) {
  const std::size_t from = Page.find("<title>"), to = Page.find("</title>");
  return from == std::string::npos || to == std::string::npos ? "" : Page.substr(from + 7, to - from - 7);
}

// F1 in each dialog asks for the context of its own page, and the built
// help file maps that number to the page that names the dialog.
TEST_F(MainWindow, F1InEveryDialogOpensThePageAboutIt) {
  TChmFile chm;
  const std::string file = TUtils::FolderOf(ProgramFilePath()) + "../app/quellix.chm";
  if (!chm.Open(file)) GTEST_SKIP() << "no help file built at " << file;
  TFManager manager(form.get(), {}, TPersons{}, {}, {});
  TFAddPerson person(&manager);
  TFCompat compat(form.get(), {}, QDate(1969, 1, 13));
  Tbvis chooser(form.get());
  Ttips tips(form.get());
  TFPrint preview(form.get(), *form->Chart, form->PrintSetup->Printer(), false);
  // The dialogs a command opens and closes again: the context asked for in each.
  const auto asked = [&](const std::function<void()>& Open) {
    std::vector<int> contexts;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        // The focus once it has reached the dialog (a slow start may still leave it behind).
        QWidget* focus = QApplication::focusWidget();
        contexts.push_back(form->HelpContextFor(focus && w->isAncestorOf(focus) ? focus : w));
        if (auto* in = qobject_cast<QInputDialog*>(w))
          in->accept();  // on to the file dialog
        else
          w->close();
      }
    });
    closer.start(20);
    Open();
    QTest::qWait(150);
    QApplication::setActiveWindow(form.get());
    return contexts;
  };
  const auto last = [](const std::vector<int>& V) { return V.empty() ? V : std::vector<int>{V.back()}; };
  const struct {
    const char* Dialog;
    std::vector<int> Contexts;
    const char* Title;  // of the page of the last one
  } cases[] = {
      {"Birth Date Manager", {form->HelpContextFor(manager.Grid)}, "The Birth Date Manager"},
      {"Add new person", {form->HelpContextFor(person.DateEdit)}, "Adding and editing a person"},
      {"Compatibility Report Settings",
       {form->HelpContextFor(compat.DateEdit)},
       "Compatibility Report Settings"},
      {"Choose visible biorhythms", {form->HelpContextFor(chooser.bv)}, "Choose visible biorhythms"},
      {"Tip of the Day", {form->HelpContextFor(tips.CheckBox1)}, "Tip of the Day"},
      {"Print preview", asked([&] { form->Color1->trigger(); }), "Printing the chart"},
      {"Set Name", asked([&] { form->NameB->click(); }), "The date controls and the chart"},
      {"Save As", asked([&] { form->PNG1->trigger(); }), "Menus and commands"},
      // The days are asked on the menus' page; the reminder question, closed, ends the command.
      {"Export: days, then the reminder question", last(asked([&] { form->ExportCriticalDays1->trigger(); })),
       "Reminders in the calendar export"},
      {"Import People", asked([&] { ImportPersons(form.get(), {}); }), "Importing and exporting people"},
      {"Year planner: the year, then the preview", asked([&] { form->PrintYearPlanner1->trigger(); }),
       "The year planner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Dialog);
    ASSERT_FALSE(c.Contexts.empty());
    for (int n : c.Contexts) EXPECT_EQ(n, c.Contexts.back());
    std::string page;
    ASSERT_TRUE(chm.ReadObject(chm.TopicOfContext(static_cast<std::uint32_t>(c.Contexts.back())), page))
        << c.Contexts.back();
    EXPECT_EQ(TitleOf(page), c.Title);
  }
  EXPECT_EQ(asked([&] { form->Color1->trigger(); }).size(), 1u);  // one dialog, closed
  // A window that is not the program's own asks for nothing.
  QWidget stranger;
  EXPECT_EQ(form->HelpContextFor(&stranger), 0);
}

}  // namespace

namespace {

// The left status part says what the last command did, until the next
// recalculation says "Welcome to Quellix" or warns again.
TEST_F(MainWindow, StatusSaysWhatTheLastCommandDidUntilTheNextRecalculation) {
  // Dialogs are answered: a count of days taken, no reminder, a file name typed.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* in = qobject_cast<QInputDialog*>(w)) {
      in->setIntValue(30);
      in->accept();
    } else if (auto* reminder = qobject_cast<TFAlarm*>(w)) {
      reminder->accept();
    } else if (auto* d = qobject_cast<QFileDialog*>(w)) {
      d->findChild<QLineEdit*>("fileNameEdit")->setText(d->windowTitle() == "Save As" ? "chart" : "days");
      static_cast<QDialog*>(d)->accept();
    }
  });
  answer.start(20);
  const std::int32_t born = DayCount(1969, 1, 13);
  const struct {
    const char* Name;
    QAction* TFMain::*Action;
    QString Says;
  } commands[] = {
      {"Save As PNG", &TFMain::PNG1, "Saved chart.png"},
      {"Save As SVG", &TFMain::SVG1, "Saved chart.svg"},
      {"Copy", &TFMain::Copytoclipboard1, "Copied the chart"},
      {"Export", &TFMain::ExportCriticalDays1,
       QString("Critical days exported: %1")
           .arg(CriticalDays(born, form->Applied().Selected, 30, form->Applied().Visible).size())},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Name);
    (form.get()->*c.Action)->trigger();
    QTest::qWait(100);
    EXPECT_EQ(form->StatusBar1->SimpleText(), c.Says);
    form->OnePlus->click();
    EXPECT_EQ(form->StatusBar1->SimpleText().toStdString(), "Welcome to Quellix");
    form->OneMinus->click();
  }
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(home.Dir()) + "/chart.png"));
  // A warning comes back with the recalculation as well.
  form->Copytoclipboard1->trigger();
  form->DateStart->setDate(QDate(1960, 1, 1));
  form->Button1->click();
  EXPECT_TRUE(form->StatusBar1->SimpleText().startsWith("Warning: "))
      << form->StatusBar1->SimpleText().toStdString();
}

}  // namespace

namespace {

// Set Name takes what the persons list takes: a name too long, or one the
// settings cannot keep, is refused with the reason and the dialog comes
// back with the text; an empty name shows the birth date alone.
TEST_F(MainWindow, SetNameRefusesWhatTheSettingsCannotKeep) {
  const std::string longest(MaxNameLength, 'x');
  std::string accented;
  for (std::size_t i = 0; i < MaxNameLength; ++i) accented += "\xC5\x81";  // 200 characters, 400 bytes
  const struct {
    const char* What;
    std::string Typed;
    std::string Says;  // empty: taken
    std::string Name;  // the name afterwards
  } cases[] = {
      {"a name", "Ann", "", "Ann"},
      {"blanks around", "  Bob  ", "", "Bob"},
      {"the longest", longest, "", longest},
      {"the longest in two-byte letters", accented, "", accented},
      {"one character more", longest + "y",
       "Set Name: The name is longer than 200 characters; please shorten it.", "Bob"},
      {"the store's mark for nothing", "-1",
       "Set Name: The name \"-1\" cannot be kept; please choose another one.", "Bob"},
      {"nothing", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    form->PersonName = "Bob";
    form->Button1->click();
    std::vector<QString> shown;  // the dialog's text each time it opens
    QString said;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        said = box->text();
        box->accept();
      } else if (auto* in = qobject_cast<QInputDialog*>(w)) {
        shown.push_back(in->textValue());
        if (shown.size() == 1) {
          in->setTextValue(QString::fromStdString(c.Typed));
          in->accept();
        } else {
          in->reject();  // came back with the refused text: give up
        }
      }
    });
    answer.start(15);
    form->NameB->click();
    answer.stop();
    EXPECT_EQ(said.toStdString(), c.Says);
    EXPECT_EQ(shown.size(), c.Says.empty() ? 1u : 2u);
    if (shown.size() == 2) {
      EXPECT_EQ(shown[1].toStdString(), c.Typed);
    }
    EXPECT_EQ(form->PersonName, c.Name);
    EXPECT_EQ(form->Applied().Name, c.Name);
  }
}

}  // namespace
