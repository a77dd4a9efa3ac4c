#include "viewer/wbpopup.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include "platform/webbrowser.h"

namespace quellix {

namespace {

class TPopupFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(Event)->button() != Qt::RightButton) return false;
        return IsInsideBrowser(Watched);
      case QEvent::ContextMenu:
        return IsInsideBrowser(Watched);
      default:
        return false;
    }
  }
};

// A plain pointer, cleared when the filter goes: it stays valid to read
// however late the module is unloaded.
TPopupFilter* gFilter = nullptr;

}  // namespace

bool IsInsideBrowser(const QObject* Receiver) {
  if (!Receiver || !Receiver->isWidgetType()) return false;
  for (auto* w = static_cast<const QWidget*>(Receiver); w; w = w->parentWidget())
    if (qobject_cast<const TBrowserControl*>(w)) return true;
  return false;
}

void InstallBrowserPopupFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  if (gFilter || !app) return;
  gFilter = new TPopupFilter(app);
  QObject::connect(gFilter, &QObject::destroyed, [] { gFilter = nullptr; });
  // Gone, and no longer filtering, when the application's loop ends.
  QObject::connect(app, &QCoreApplication::aboutToQuit, gFilter, [] { delete gFilter; });
  app->installEventFilter(gFilter);
}

void RemoveBrowserPopupFilter() {
  if (!gFilter) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(gFilter);
  delete gFilter;
}

}  // namespace quellix
