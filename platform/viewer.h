#pragma once
// The one interface between the program and its viewer module: a Qt plugin
// (built from viewer/) that holds the web browser piece, the browser panel,
// the report window and the help window. The program loads it with
// LoadViewer at the first command that needs one of those windows, so its
// start pays nothing for the web engine. Without the module those commands
// show a clear message and the rest of the program goes on.
//
//   if (IViewer* v = ViewerFor("The report")) v->ShowReport(this, setup);
//   // else the user has been told why, once

#include <QString>
#include <QtPlugin>
#include <string>

class QWidget;

namespace quellix {

// How the creator of a report window sets it up before showing it.
struct TReportSetup {
  QString FileName;          // the local file to show
  QString Caption;           // window caption; empty for none
  QString DocName;           // title of the page's print jobs; empty: from the caption
  int Width = 0;             // 0 keeps the design size
  int Height = 0;
  bool CenterOnScreen = false;
  bool FixedDialog = false;  // single non-sizable border, close box only
  bool HideBar = false;      // Panel1 (Print Preview, Close) hidden
};

class IViewer {
 public:
  virtual ~IViewer() = default;
  // Shows a report window for Setup modally; returns once it is closed and freed.
  virtual void ShowReport(QWidget* Owner, const TReportSetup& Setup) = 0;
  // Opens, or raises, the help window of HelpFile at Context's topic.
  virtual void HelpContext(QWidget* Owner, const QString& HelpFile, int Context) = 0;
  // Shows HelpFile's topic on using help.
  virtual void HelpOnHelp(QWidget* Owner, const QString& HelpFile) = 0;
  // Closes every help window.
  virtual void CloseAllHelp() = 0;
};

// While it lives, what the web engine says about itself as it loads and
// starts (that it came from a plugin, its context and switches, the sandbox)
// is dropped; every other message goes on to the handler there was before.
class TQuietEngineStart {
 public:
  TQuietEngineStart();
  ~TQuietEngineStart();
  TQuietEngineStart(const TQuietEngineStart&) = delete;
  TQuietEngineStart& operator=(const TQuietEngineStart&) = delete;
};

// The loaded module, loading it at the first call; nullptr when it cannot be
// loaded, with the reason in Error.
IViewer* LoadViewer(QString* Error = nullptr);
// The module for a command that shows one of its windows, loading it at the
// first call; nullptr once the one message for a missing module, "<What>
// cannot be shown: " and LoadViewer's reason, has reached the user through
// ShowMessage. What names what the command shows ("Help", "The report").
IViewer* ViewerFor(const std::string& What);
// The module if it has been loaded already, else nullptr (never loads it).
IViewer* LoadedViewer();
// The module file LoadViewer would try first of those that exist, or empty;
// loads nothing.
QString ViewerModuleFile();

}  // namespace quellix

#define QuellixViewer_iid "org.brelvo.Quellix.IViewer/1"
Q_DECLARE_INTERFACE(quellix::IViewer, QuellixViewer_iid)
