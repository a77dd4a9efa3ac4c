#pragma once
// The main window: the chart above a bar of date controls, a status line and
// the menu. It restores the settings when created, recalculates the chart on
// every date or period change and saves the settings when it closes.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/fprint.h"
#include "app/uHTMLHelp.h"
#include "app/uchartstate.h"
#include "app/uregdata.h"
#include "app/uwindowplace.h"
#include "chart/ubdrawer.h"
#include "chart/ucompare.h"
#include "platform/controls.h"
#include "platform/datefield.h"
#include "platform/updown.h"

namespace quellix {

// The chart object the window shows.
using TChart = TMainBio;

class TFMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFMain(QWidget* Parent = nullptr);
  ~TFMain() override;

  // Controls, under their design names (also their object names).
  TGradientCaption* GradientCaption1;
  QMenuBar* MainMenu1;
  QMenu *File1, *SaveAs1, *PrintPreview1, *Edit1, *Biorhythm1, *Help1, *Maintenance1, *Debug1;
  QAction *PNG1, *BMP1, *JPG1, *SVG1, *PDF1, *BlackWhite1, *Color1, *Print1, *Exit1;
  QAction* Copytoclipboard1;
  QAction *New1, *DisplayCompatibilityReport1, *ExportCriticalDays1, *Customize1;
  QAction* MarkToday1;  // checkable: the today marker on the chart
  QAction* PrintYearPlanner1;
  QAction *HowToUseHelp1, *BiorythmUnderstanging1, *Displaytipoftheday1, *VisitHomepage1, *About1;
  QAction *CreateHelp1, *TestRun1, *DateTester1;
  TPanel* Panel2;
  TPanel* Panel1;
  QPushButton* Button1;
  QLabel* Label1;
  QPushButton* NameB;
  TDateField* DateBorn;
  QPushButton* fpbut;
  QLabel* Label2;
  TDateField* DateStart;
  QPushButton* Current;
  QPushButton *SevMin, *SevPlus, *OneMinus, *OnePlus;
  QLabel* Label3;
  QLineEdit* Period;
  TUpDown* UpDownPeriod;
  QPushButton* CustBut;
  TStatusBar* StatusBar1;

  // Fields.
  std::unique_ptr<TChart> Chart;
  std::unique_ptr<TBioCompare> Compare;  // another person over the chart (manager's "Compare")
  std::unique_ptr<TRegData> Settings;
  std::unique_ptr<std::vector<std::string>> TempFiles;
  bool ShowTipsAtStart = true;
  bool TipsShown = false;
  std::string PersonName;
  std::unique_ptr<TPrintSetup> PrintSetup;  // the printer kept for the whole run

  // The chart as last applied; every command reads it.
  const TChartState& Applied() const { return FApplied; }
  // Its dates and period as the date fields hold them.
  struct TComputed {
    QDate Born, WindowStart, Selected;
    int Period = 0;
  };
  TComputed LastComputed() const;
  // Before a command: a date typed into a field and not yet shown is
  // applied (the chart is recalculated), or refused with the field's
  // message; false then, and the command runs nothing.
  bool ApplyTyped();

  // Handlers.
  void Button1Click();
  void DateBornAcceptDate(QDate Date);
  void DateStartAcceptDate(QDate Date);
  void UpDownPeriodMouseUp();
  void SevMinClick();
  void SevPlusClick();
  void OneMinusClick();
  void OnePlusClick();
  void CurrentClick();
  void CustButClick();
  void MarkToday1Click();
  // A left click at window pixel (X, Y) of the chart's panel: on a cycle's
  // legend row it shows or hides that cycle, as the chooser does; on a day's
  // column that day becomes the start date and is applied.
  void ChartMouseDown(int X, int Y);
  // Keys on the focused chart: Left/Right as -1/+1 Day, with Shift as
  // -7/+7 Days, Home as Set Today!. False for any other key.
  bool ChartKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // No settings file when the window was made: the user's first start.
  bool FirstStart() const { return FFirstStart; }
  void NameBClick();
  void fpbutClick();
  void Exit1Click();
  void SaveAs1Click(const char* Format);
  void PrintPreview1Click();
  void Print1Click();
  void Copytoclipboard1Click();
  void New1Click();
  void DisplayCompatibilityReport1Click();
  void ExportCriticalDays1Click();
  void PrintYearPlanner1Click();
  void HowToUseHelp1Click();
  void BiorythmUnderstanging1Click();
  void Displaytipoftheday1Click();
  void VisitHomepage1Click();
  void About1Click();
  void CreateHelp1Click();
  void TestRun1Click();
  void DateTester1Click();

  // The text DateTester1Click shows.
  static QString DateTesterText();

  // First and later activation: the tip of the day when it is due.
  void FormActivate();
  // A help request for a help context (0: the window's); handled always.
  bool FormHelp(std::uint16_t Command, std::intptr_t Data);
  // The help context F1 opens with Focus under the keyboard: that of its
  // nearest parent with one, in this window, its menus or its dialogs; 0
  // for a widget of another window.
  int HelpContextFor(const QWidget* Focus) const;

 protected:
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void moveEvent(QMoveEvent* Event) override;

 private:
  void BuildControls();
  void BuildMenu();
  void FormCreate();
  void RestorePlace();
  void FitFrameOnScreen();
  void FormClose();
  void FormDestroy();
  void Recalculate();
  // Moves the start date by Days and recalculates.
  void ShiftStart(std::int64_t Days);
  void DumpState() const;
  QImage ChartPicture() const;
  // Which of the seven cycles the chart shows.
  std::array<bool, CycleCount> VisibleCycles() const;

  TChartState FApplied;
  // The help file every help command of the window and its dialogs opens.
  const std::string FHelpFile = ProgramHelpFile();
  bool FFirstStart = false;

  // Keyboard, shortcuts, tab order, the status readout and the window's
  // limits, wired once the controls exist.
  void SetupUsability();
  // The second status part: the selected day's readout, or what Calculate
  // would apply while a date field shows a date the chart does not.
  void ShowSelectedDay();
  void RefuseDate(const QString& Field, const QString& Message);
  // Place (frame) and size of the window when last neither maximised nor
  // minimised: what the settings keep for a maximised window.
  QRect FNormalPlace;
  void NotePlace();
  // The place the settings held, and where this run showed the window.
  TPlace FStoredPlace;
  TWindowRestore FRestored;
  bool FFrameFitted = false;
};

}  // namespace quellix
