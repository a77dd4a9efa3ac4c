// The chart as a daily tool in the main window: a click on a day's column
// picks that day, the arrow and Home keys on the focused chart step it, a
// click on a legend row shows or hides the cycle, "Mark Today", and the first
// start with no settings file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/ftips.h"
#include "app/main.h"
#include "app/udate.h"
#include "chart/utodaymark.h"
#include "tests/support/config_home.h"

using namespace quellix;

namespace {

QDate DateOfDay(std::int32_t Day) {
  std::int32_t y, m, d;
  DayCountToDate(Day, y, m, d);
  return QDate(y, m, d);
}

class ChartPick : public ::testing::Test {
 protected:
  void SetUp() override {
    home.Put("\"LBorn\"=dword:000af947\n");  // 13.01.1969
    Open();
  }
  void Open() {
    form = std::make_unique<TFMain>();
    form->TipsShown = true;  // the tip of the day has tests of its own
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void Reopen() {
    form->close();
    form.reset();
    Open();
  }
  void StartOn(QDate D) {
    form->DateStartAcceptDate(D);
    QApplication::processEvents();
  }
  void SetPeriod(int P) {
    form->UpDownPeriod->SetPosition(P);
    form->UpDownPeriodMouseUp();
    QApplication::processEvents();
  }
  void Click(int X, int Y) { QTest::mouseClick(form->Chart->Panel, Qt::LeftButton, {}, QPoint(X, Y)); }
  std::string Settings() const { return home.Read(); }

  quellix::testing::TConfigHome home;
  std::unique_ptr<TFMain> form;
};

// Every column of charts of several widths and periods: its first and last
// pixel column, as the panel's mapping places the grid lines, pick its day,
// and the window then stands around that day exactly as for the date typed.
TEST_F(ChartPick, AClickOnEveryColumnPicksItsDayAsATypedStartDate) {
  const QDate base(2002, 3, 20);
  for (const int width : {420, 685, 1111}) {
    for (const int period : {10, 15, 30, 60}) {
      SCOPED_TRACE(::testing::Message() << width << " pixels, " << period << " days");
      form->resize(width, form->height());
      SetPeriod(period);
      StartOn(base);
      const TStdPanel& panel = *form->Chart->Panel;
      const TMapping m = panel.PaintMapping();
      ASSERT_GT(m.XScale, 0);
      const std::int32_t window = form->Applied().WindowStart;
      const int y = panel.height() - 4;  // under the curves, off the legend and caption
      for (std::int32_t d = 0; d <= period; ++d) {
        const int first = panel.FromDrawingArea(m.WorldToPixel(d, 0)).X;
        // The last day's column lies at the area's right edge, often beyond it.
        const int last = d < period ? panel.FromDrawingArea(m.WorldToPixel(d + 1, 0)).X - 1
                                    : panel.FromDrawingArea({m.Width - 1, 0}).X;
        if (last < first) continue;
        for (const int x : {first, last}) {
          StartOn(base);
          Click(x, y);
          const TChartState picked = form->Applied();
          ASSERT_EQ(DateOfDay(picked.Selected), DateOfDay(window + d)) << "day " << d << " at x " << x;
          EXPECT_EQ(form->DateStart->date(), DateOfDay(window + d));
          form->DateStartAcceptDate(DateOfDay(window + d));  // the same day typed
          EXPECT_EQ(picked.WindowStart, form->Applied().WindowStart) << d;
        }
      }
    }
  }
}

TEST_F(ChartPick, KeysOnTheFocusedChartStepTheStartDate) {
  const QDate base(2004, 3, 1);
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
    QDate Expected;
  } cases[] = {
      {Qt::Key_Left, Qt::NoModifier, QDate(2004, 2, 29)},
      {Qt::Key_Right, Qt::NoModifier, QDate(2004, 3, 2)},
      {Qt::Key_Left, Qt::ShiftModifier, QDate(2004, 2, 23)},
      {Qt::Key_Right, Qt::ShiftModifier, QDate(2004, 3, 8)},
      {Qt::Key_Right, Qt::KeypadModifier, QDate(2004, 3, 2)},
      {Qt::Key_Home, Qt::NoModifier, QDate::currentDate()},
      {Qt::Key_Left, Qt::ControlModifier, base},  // not a chart key
      {Qt::Key_Up, Qt::NoModifier, base},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Key << " " << c.Mods);
    StartOn(base);
    form->Chart->Panel->setFocus();
    ASSERT_TRUE(form->Chart->Panel->hasFocus());
    QTest::keyClick(form->Chart->Panel, c.Key, c.Mods);
    EXPECT_EQ(form->LastComputed().Selected, c.Expected);
    // The chart's description follows the day.
    EXPECT_TRUE(form->Chart->Panel->accessibleDescription().contains(c.Expected.toString("dd.MM.yyyy")))
        << form->Chart->Panel->accessibleDescription().toStdString();
  }
  // In a date field the same keys stay the field's.
  StartOn(base);
  form->DateStart->setFocus();
  QTest::keyClick(form->DateStart, Qt::Key_Left);
  QTest::keyClick(form->DateStart, Qt::Key_Home);
  EXPECT_EQ(form->LastComputed().Selected, base);
}

// A click on a legend row hides or shows the cycle as the chooser does: the
// start date stays, and the next start keeps it as the chooser's choice is kept.
TEST_F(ChartPick, ALegendRowClickTogglesItsCycleAndTheSettingsKeepIt) {
  StartOn(QDate(2002, 3, 20));
  const TStdPanel& panel = *form->Chart->Panel;
  const TBioLegendDrawer& legend = *form->Chart->Legend;
  // The window pixel in the middle of cycle K's legend row.
  const auto rowOf = [&](std::int32_t K) -> std::optional<QPoint> {
    for (std::int32_t y = 0; y < 200; ++y)
      for (std::int32_t x = panel.PaintMapping().Width - 60; x < panel.PaintMapping().Width - 10; ++x)
        if (legend.EntryAt(x, y) == K) {
          const TPoint p = panel.FromDrawingArea({x, y + 4});
          return QPoint(p.X, p.Y);
        }
    return std::nullopt;
  };
  const std::optional<QPoint> sensitivity = rowOf(1);
  ASSERT_TRUE(sensitivity);
  Click(sensitivity->x(), sensitivity->y());
  EXPECT_FALSE(form->Chart->Lines[1]->Visible());
  EXPECT_EQ(form->Applied().Visible, (std::array<bool, CycleCount>{true, false, true, false, false, false, false}));
  EXPECT_EQ(form->LastComputed().Selected, QDate(2002, 3, 20));  // no day picked
  EXPECT_FALSE(rowOf(1));
  // Intellectual moved up into the row; a click there now hides it.
  Click(sensitivity->x(), sensitivity->y());
  EXPECT_FALSE(form->Chart->Lines[2]->Visible());
  // Shown again from the chooser's side, the row is back and toggles again.
  form->Chart->Lines[1]->SetVisible(true);
  form->Chart->Panel->Redraw();
  QApplication::processEvents();
  ASSERT_TRUE(rowOf(1));
  Click(rowOf(1)->x(), rowOf(1)->y());
  EXPECT_FALSE(form->Chart->Lines[1]->Visible());
  // The box's margin under the rows picks nothing either.
  const std::optional<QPoint> physical = rowOf(0);
  ASSERT_TRUE(physical);
  Click(physical->x(), physical->y() + 13);
  EXPECT_TRUE(form->Chart->Lines[0]->Visible());
  EXPECT_EQ(form->LastComputed().Selected, QDate(2002, 3, 20));

  Reopen();
  EXPECT_EQ(form->Applied().Visible, (std::array<bool, CycleCount>{true, false, false, false, false, false, false}));
  EXPECT_NE(Settings().find("\"B1\"=dword:00000002"), std::string::npos) << Settings();
}

TEST_F(ChartPick, MarkTodayIsOffAtFirstCheckableAndKept) {
  ASSERT_TRUE(form->MarkToday1->isCheckable());
  EXPECT_FALSE(form->MarkToday1->isChecked());
  EXPECT_TRUE(form->Biorhythm1->actions().contains(form->MarkToday1));
  StartOn(QDate::currentDate().addDays(5));  // today in the window, not selected
  EXPECT_TRUE(!form->Chart->TodayMark || !form->Chart->TodayMark->Shows());
  form->MarkToday1->trigger();
  ASSERT_TRUE(form->Chart->TodayMark);
  EXPECT_TRUE(form->Chart->TodayMark->Shows());
  EXPECT_EQ(form->Chart->TodayMark->Today, DayCount(QDate::currentDate().year(), QDate::currentDate().month(),
                                                    QDate::currentDate().day()));
  Reopen();
  EXPECT_TRUE(form->MarkToday1->isChecked());
  EXPECT_NE(Settings().find("\"MarkToday\"=dword:00000001"), std::string::npos) << Settings();
  StartOn(QDate::currentDate().addDays(5));
  EXPECT_TRUE(form->Chart->TodayMark && form->Chart->TodayMark->Shows());
  form->MarkToday1->trigger();
  EXPECT_FALSE(form->Chart->TodayMark->Shows());
  Reopen();
  EXPECT_FALSE(form->MarkToday1->isChecked());
}

// With every new option off, the window's chart is the picture a bare chart
// of the same size paints for the same dates.
TEST_F(ChartPick, WithEveryNewOptionOffThePictureIsTheBareCharts) {
  StartOn(QDate::currentDate().addDays(3));  // today would be marked
  const QImage shown = form->Chart->Panel->grab().toImage();
  QWidget host;
  host.resize(form->Chart->Panel->size());
  TMainBio bare(&host);
  host.show();
  const TFMain::TComputed c = form->LastComputed();
  const QDate s = c.Selected, w = c.WindowStart, b = c.Born;
  bare.SetCaption(form->Chart->Caption);
  bare.Compute(b.year(), b.month(), b.day(), w.year(), w.month(), w.day(), c.Period, s.year(), s.month(), s.day());
  QApplication::processEvents();
  ASSERT_EQ(bare.Panel->size(), form->Chart->Panel->size());
  EXPECT_TRUE(bare.Panel->grab().toImage() == shown);
  form->MarkToday1->trigger();
  EXPECT_FALSE(form->Chart->Panel->grab().toImage() == shown);  // the check can fail
}

TEST_F(ChartPick, TheFirstStartAsksForTheBirthDate) {
  form.reset();
  QFile::remove(QString::fromStdString(home.File()));
  Open();
  QApplication::processEvents();
  EXPECT_TRUE(form->FirstStart());
  EXPECT_EQ(QApplication::focusWidget(), form->DateBorn);
  EXPECT_EQ(form->DateBorn->findChild<QLineEdit*>()->selectedText(), "13.01.1969");
  EXPECT_TRUE(form->DateBorn->toolTip().contains("birth date")) << form->DateBorn->toolTip().toStdString();
  EXPECT_EQ(form->StatusBar1->SimpleText().toStdString(), "Welcome to Quellix");
  QTest::keyClicks(form->DateBorn, "05031980");
  QTest::keyClick(form->DateBorn, Qt::Key_Return);
  EXPECT_EQ(form->LastComputed().Born, QDate(1980, 3, 5));
  // Once the settings exist, the next start is not a first one.
  Reopen();
  EXPECT_FALSE(form->FirstStart());
  EXPECT_EQ(form->DateBorn->date(), QDate(1980, 3, 5));
  EXPECT_TRUE(form->DateBorn->findChild<QLineEdit*>()->selectedText().isEmpty());
}

// The tip of the day comes first at a first start; once it is closed the
// focus is back in the Birth Date field with the whole text selected, so a
// date typed as it comes to mind replaces the one shown.
TEST_F(ChartPick, AfterTheTipTheBirthDateIsStillAskedFor) {
  form.reset();
  QFile::remove(QString::fromStdString(home.File()));
  bool tipShown = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* tip = qobject_cast<Ttips*>(QApplication::activeModalWidget())) {
      tipShown = true;
      tip->close();
    }
  });
  closer.start(20);
  form = std::make_unique<TFMain>();
  form->show();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  for (int i = 0; i < 100 && !tipShown; ++i) QTest::qWait(20);
  QTest::qWait(100);
  closer.stop();
  ASSERT_TRUE(tipShown);
  QApplication::setActiveWindow(form.get());  // as the window manager gives it back
  QTest::qWait(50);
  EXPECT_EQ(form->focusWidget(), form->DateBorn);
  EXPECT_EQ(form->DateBorn->findChild<QLineEdit*>()->selectedText(), "13.01.1969");
  QTest::keyClicks(form->DateBorn, "5.3.1980");
  QTest::keyClick(form->DateBorn, Qt::Key_Return);
  EXPECT_EQ(form->LastComputed().Born, QDate(1980, 3, 5));
}

}  // namespace
