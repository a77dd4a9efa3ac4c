#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "app/main.h"
#include "app/uaccess.h"
#include "platform/controls.h"
#include "tests/support/config_home.h"

using namespace quellix;

namespace {

// The accessible text T of Widget.
QString Text(QObject* Widget, QAccessible::Text T = QAccessible::Name) {
  QAccessibleInterface* i = QAccessible::queryAccessibleInterface(Widget);
  return i ? i->text(T) : QString("<no interface>");
}

class AccessibleMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    home.Put("\"LZName\"=\"Ann\"\n\"Period\"=dword:0000001e\n\"showtip\"=dword:00000001\n");
  }
  quellix::testing::TConfigHome home;
};

TEST_F(AccessibleMainWindow, InputsChartAndMenuBarReadAsTheyShow) {
  TFMain f;
  const struct {
    QWidget* input;
    QString name;
  } inputs[] = {
      {f.DateBorn, "Birth Date"},
      {f.DateStart, "Start Date"},
      {f.Period, "Period in days, 10 to 60, stepped by its spinner in steps of 5"},
      {f.UpDownPeriod, "Period spinner, steps of 5 days"},
  };
  for (const auto& c : inputs) EXPECT_EQ(Text(c.input), c.name) << c.input->objectName().toStdString();

  QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(f.Chart->Panel);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->role(), QAccessible::Chart);
  EXPECT_EQ(chart->text(QAccessible::Name), kChartAccessibleName);

  QStringList bar;
  QAccessibleInterface* menus = QAccessible::queryAccessibleInterface(f.MainMenu1);
  for (int k = 0; k < menus->childCount(); ++k) bar << menus->child(k)->text(QAccessible::Name);
  EXPECT_EQ(bar, QStringList({"File", "Edit", "Biorhythm", "Help"}));
  // Still there for the code that calls them.
  EXPECT_FALSE(f.Maintenance1->actions().isEmpty());
  EXPECT_FALSE(f.Debug1->actions().isEmpty());
}

// The chart's description says the person, the window and the selected day
// as the status line's readout does, and follows every recalculation (the
// value change it sends is heard through AT-SPI in the end-to-end test).
TEST_F(AccessibleMainWindow, ChartDescriptionFollowsEveryRecalculation) {
  TFMain f;
  f.DateBorn->setDate(QDate(1969, 1, 13));
  f.DateStart->setDate(QDate(2002, 3, 20));
  QTest::mouseClick(f.Button1, Qt::LeftButton);  // Calculate
  const auto description = [&] { return Text(f.Chart->Panel, QAccessible::Description); };
  EXPECT_TRUE(
      description().startsWith("Ann - 13.01.1969. Window 05.03.2002 to 03.04.2002, 30 days. Selected day "))
      << description().toStdString();
  EXPECT_TRUE(description().endsWith(f.StatusBar1->SecondText())) << description().toStdString();
  EXPECT_TRUE(f.StatusBar1->SecondText().startsWith("20.03.2002: Physical "))
      << f.StatusBar1->SecondText().toStdString();

  const struct {
    QPushButton* button;
    const char* window;
    const char* selected;
  } steps[] = {
      {f.OnePlus, "Window 06.03.2002 to 04.04.2002, 30 days.", "Selected day 21.03.2002: "},
      {f.SevMin, "Window 27.02.2002 to 28.03.2002, 30 days.", "Selected day 14.03.2002: "},
  };
  for (const auto& s : steps) {
    QTest::mouseClick(s.button, Qt::LeftButton);
    const QString now = description();
    EXPECT_TRUE(now.contains(s.window)) << now.toStdString();
    EXPECT_TRUE(now.contains(s.selected)) << now.toStdString();
    EXPECT_TRUE(now.endsWith(f.StatusBar1->SecondText())) << now.toStdString();
  }
}

// The menu bar stands on the window's own grey: its text reads there under
// a dark palette too, and keeps the palette's colour where that reads.
TEST_F(AccessibleMainWindow, MenuBarTextReadsOnTheWindowsGrey) {
  QPalette dark;
  for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button})
    dark.setColor(r, QColor(48, 48, 48));
  for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(r, Qt::white);
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  const QPalette before = QApplication::palette();
  for (const QPalette& p : {before, dark}) {
    QApplication::setPalette(p);
    TFMain f;
    const QPalette& bar = f.MainMenu1->palette();
    const QColor ground = bar.color(QPalette::Window);
    EXPECT_EQ(ground, p.color(QPalette::Disabled, QPalette::Text));
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText})
      EXPECT_GE(ContrastRatio(bar.color(r), ground), 4.5) << bar.color(r).name().toStdString();
    if (ContrastRatio(p.color(QPalette::ButtonText), ground) >= 4.5) {
      EXPECT_EQ(bar.color(QPalette::ButtonText), p.color(QPalette::ButtonText));
    }
    // The labels on the bar of controls keep the palette's text.
    EXPECT_EQ(f.Label1->palette().color(QPalette::WindowText), p.color(QPalette::WindowText));
  }
  QApplication::setPalette(before);
}

}  // namespace
