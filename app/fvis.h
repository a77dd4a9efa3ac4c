#pragma once
// The chooser of visible cycles: a check list of the seven cycles whose
// ticks show or hide the chart's curves and legend rows. The main window
// opens it modally and repaints the chart after it closes.
//
//   Tbvis vis(this);
//   vis.CycleLines = &Chart->Lines;
//   vis.exec();
//   Chart->Panel->Redraw();

#include <QDialog>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "chart/ubdrawer.h"

namespace quellix {

class Tbvis : public QDialog {
  Q_OBJECT
 public:
  explicit Tbvis(QWidget* Owner);

  QListWidget* bv;
  QFrame* Panel1;
  QPushButton* Button1;

  // The chart's seven lines, not owned; set before the window is shown.
  std::array<TBioLineDrawer*, CycleCount>* CycleLines = nullptr;

  void bvClickCheck();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FormShow();
  bool FShowing = false;  // the ticks are being set from the lines
};

}  // namespace quellix
