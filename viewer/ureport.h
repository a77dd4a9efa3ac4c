#pragma once
// The report window: one local HTML file in a browser panel, a bar with
// Print Preview and Close (shown once the page has completed) and a status
// bar that reads " Loading..." until then and " Done." after.
//
//   TReport r;                      // no owner
//   r.FileName = "/tmp/x/index.html";
//   r.exec();

#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <cstdint>

#include "platform/controls.h"
#include "platform/viewer.h"
#include "viewer/uiepanel.h"

namespace quellix {

class TReport : public QDialog {
  Q_OBJECT
 public:
  // Factory makes the panel's browser (the real engine unless a test hands
  // in a stand-in).
  explicit TReport(QWidget* Parent = nullptr, TIEPanel::TBrowserFactory Factory = CreateWebBrowser);
  ~TReport() override;

  // Controls, in their declared order, under their design names.
  TIEPanel* IEPanel1;
  TPanel* Panel1;
  QPushButton* PP;
  QPushButton* BitBtn1;
  TStatusBar* sb1;
  QToolButton* back;
  QToolButton* forward;
  // Fields.
  QTimer* LoadTimer = nullptr;  // made by FormShow
  QString FileName;             // the file to show; set before the window is shown
  QString DocName;              // the title of its print jobs; empty: from the caption
  QString LastPrint;            // what the last print came to, as the user was told

  // Handlers.
  void FormShow();
  void TimerTick();
  void StartLoading();
  void PanelStateChange(TIEPanel* Sender, std::int32_t State);
  void PPClick();
  void BitBtn1Click();
  void backClick();
  void forwardClick();

  // Makes the browser and loads the page while the window is still hidden,
  // waiting up to TimeoutMs (user input held back) for it to complete; true
  // when it did. The window shown afterwards shows the page at once; one
  // shown before it completed goes on loading as without this.
  bool LoadBeforeShow(int TimeoutMs);

  static constexpr int LoadInterval = 100;  // ms between looks for the browser
  static constexpr int ReadyTimeout = 3000;  // ms the window waits for its page before it shows
  static constexpr double kReportMarginMm = 15;  // as the chart's printer

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void DumpState() const;
  void MarkPageShown();
  bool FShown = false;
  bool FDone = false;        // the page has completed
  bool FStarted = false;     // the page was asked for before the window showed
  QEventLoop* FWait = nullptr;
  bool FMarked = false;
};

// Makes a report window as Setup asks, shows it modally and frees it.
void ShowReportWindow(QWidget* Owner, const TReportSetup& Setup,
                      TIEPanel::TBrowserFactory Factory = CreateWebBrowser);

}  // namespace quellix
