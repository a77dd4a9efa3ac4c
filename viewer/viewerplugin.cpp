// The viewer module's entry: the plugin object the program loads, handing
// the report and help windows out through IViewer. Loading the module
// installs the browser popup filter; unloading removes it.
#include <QObject>
#include <QtPlugin>

#include "platform/viewer.h"
#include "viewer/uhelpwindow.h"
#include "viewer/ureport.h"
#include "viewer/wbpopup.h"

namespace quellix {

class TViewerPlugin : public QObject, public IViewer {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QuellixViewer_iid)
  Q_INTERFACES(quellix::IViewer)

 public:
  TViewerPlugin() { InstallBrowserPopupFilter(); }
  ~TViewerPlugin() override { RemoveBrowserPopupFilter(); }

  void ShowReport(QWidget* Owner, const TReportSetup& Setup) override { ShowReportWindow(Owner, Setup); }
  void HelpContext(QWidget* Owner, const QString& HelpFile, int Context) override {
    OpenHelpContext(Owner, HelpFile, Context);
  }
  void HelpOnHelp(QWidget* Owner, const QString& HelpFile) override { OpenHelpOnHelp(Owner, HelpFile); }
  void CloseAllHelp() override { CloseHelpWindows(); }
};

}  // namespace quellix

#include "viewerplugin.moc"
