#pragma once
// Printing the chart: the printer the program keeps while it runs, the
// "Print Preview" window (a bar with "Print" and "Close" over Qt's preview of
// the page) and the page itself, the chart's drawers painted as vectors over
// the printer's painter at its own resolution.
//
//   TPrintSetup setup;                              // no printer made yet
//   setup.ShowSetup(mainWindow);                    // "Print Setup"
//   TFPrint preview(mainWindow, chart, setup.Printer(), true);  // black and white
//   preview.exec();

#include <QDialog>
#include <memory>

#include "chart/ubdrawer.h"

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

namespace quellix {

// The program's printer: made at its first use (so that start-up loads no
// printing support), landscape with a 15 mm margin, and then kept with every
// choice of the set-up and print dialogs until the program ends.
class TPrintSetup {
 public:
  TPrintSetup();
  ~TPrintSetup();
  QPrinter& Printer();
  // Qt's printer dialog as a set-up: printer, paper, orientation and file;
  // nothing is printed. Cancel keeps the choices as they were.
  void ShowSetup(QWidget* Parent);

 private:
  std::unique_ptr<QPrinter> FPrinter;
};

// The margin a new printer gets on every side.
inline constexpr double kPrintMarginMm = 15;

// Paints the chart on one page of the printer, filling its printable area:
// one chart pixel is 1/96 inch, lines 1/96 inch wide. False when the printer
// cannot be painted on (for instance a PDF file that cannot be written).
// DocName titles the job (and a PDF file); empty, the chart's own title.
bool PrintChart(TMainBio& Chart, QPrinter& Printer, bool BW, const QString& DocName = QString());

class TFPrint : public QDialog {
  Q_OBJECT
 public:
  // Maximised; shows the chart as it will print, in black and white with BW.
  TFPrint(QWidget* Parent, TMainBio& Chart, QPrinter& Printer, bool BW);

  QWidget* Panel1;
  QPushButton* PrintBtn;
  QPushButton* CloseBtn;
  QPrintPreviewWidget* Preview;
  QLabel* Status;    // what the last print came to
  QString DocName;   // the title of the print jobs
  QString LastPrint; // the same text, also when it was a failure

  bool BW() const { return FBW; }

  // "Print": Qt's print dialog, then the page goes to the chosen printer;
  // a failure shows a message naming the printer and the reason, a job
  // handed over says so in the bar.
  void PrintBtnClick();

 private:
  void PreviewPaintRequested(QPrinter* Printer);

  TMainBio& FChart;
  QPrinter& FPrinter;
  bool FBW;
  bool FFailed = false;  // the last paint could not begin
};

}  // namespace quellix
