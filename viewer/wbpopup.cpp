#include "viewer/wbpopup.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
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

// Never destroyed: the module's plugin object, which removes the filter, is
// deleted by Qt at exit after the module's own statics are gone.
QPointer<TPopupFilter>& Filter() {
  static auto* filter = new QPointer<TPopupFilter>;
  return *filter;
}

}  // namespace

bool IsInsideBrowser(const QObject* Receiver) {
  if (!Receiver || !Receiver->isWidgetType()) return false;
  for (auto* w = static_cast<const QWidget*>(Receiver); w; w = w->parentWidget())
    if (qobject_cast<const TBrowserControl*>(w)) return true;
  return false;
}

void InstallBrowserPopupFilter() {
  QCoreApplication* app = QCoreApplication::instance();
  if (Filter() || !app) return;
  // A child of the application: it goes, and stops filtering, when the application ends.
  Filter() = new TPopupFilter(app);
  app->installEventFilter(Filter());
}

void RemoveBrowserPopupFilter() {
  if (!Filter() || !QCoreApplication::instance()) return;  // gone with the application
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(Filter());
  delete Filter().data();
}

}  // namespace quellix
