#include "app/ufirstframe.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ufirstframemark.h"
#include "plot/udpanel.h"

namespace quellix {

namespace {

// The application's own record of its first chart frame, a child of the
// application object, so it lives and ends with it: it watches the
// application's events until a drawing panel paints, then runs the queued
// actions once the paint is done and stops watching.
class TFirstFrame : public QObject {
 public:
  explicit TFirstFrame(QCoreApplication* App) : QObject(App) { App->installEventFilter(this); }
  bool Done = false;  // the first chart frame has come
  std::vector<std::function<void()>> Actions;

  // The application's record, made at the first question.
  static TFirstFrame& Of(QCoreApplication* App) {
    for (QObject* c : App->children())
      if (auto* f = dynamic_cast<TFirstFrame*>(c)) return *f;
    return *new TFirstFrame(App);
  }

 protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() == QEvent::Paint && dynamic_cast<TDPanel*>(O)) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        Done = true;
        for (auto& a : Actions) a();
        Actions.clear();
      });
    }
    return false;
  }
};

// An icon made by Make when it is first drawn or measured.
class TLazyIcon : public QIconEngine {
 public:
  explicit TLazyIcon(std::function<QIcon()> Make) : FMake(std::move(Make)) {}
  void paint(QPainter* P, const QRect& R, QIcon::Mode M, QIcon::State S) override {
    Real().paint(P, R, Qt::AlignCenter, M, S);
  }
  QPixmap pixmap(const QSize& Size, QIcon::Mode M, QIcon::State S) override {
    return Real().pixmap(Size, M, S);
  }
  QPixmap scaledPixmap(const QSize& Size, QIcon::Mode M, QIcon::State S, qreal Scale) override {
    return Real().pixmap(Size, Scale, M, S);
  }
  QSize actualSize(const QSize& Size, QIcon::Mode M, QIcon::State S) override {
    return Real().actualSize(Size, M, S);
  }
  QList<QSize> availableSizes(QIcon::Mode M, QIcon::State S) override { return Real().availableSizes(M, S); }
  bool isNull() override { return Real().isNull(); }
  QIconEngine* clone() const override { return new TLazyIcon(FMake); }

 private:
  const QIcon& Real() {
    // Clearing the function marks the icon as made, so even a null result is not looked up again.
    if (FMake) {
      FReal = FMake();
      FMake = nullptr;
    }
    return FReal;
  }
  std::function<QIcon()> FMake;
  QIcon FReal;
};

class TDeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const override {
    // An option may be gone by the time the icon is drawn, so such a request is answered at once.
    if (Option) return QProxyStyle::standardIcon(Which, Option, Widget);
    return QIcon(new TLazyIcon([Base = baseStyle(), Which, W = QPointer<const QWidget>(Widget)] {
      return Base->standardIcon(Which, nullptr, W.data());
    }));
  }
};

}  // namespace

void DeferStandardIcons() { QApplication::setStyle(new TDeferredIconStyle); }

QIcon LazyThemeIcon(const QString& Name, const QString& Fallback) {
  return QIcon(new TLazyIcon([Name, Fallback] {
    return Fallback.isEmpty() ? QIcon::fromTheme(Name) : QIcon::fromTheme(Name, QIcon::fromTheme(Fallback));
  }));
}

void AfterFirstChartFrame(std::function<void()> Action) {
  TFirstFrame& frame = TFirstFrame::Of(qApp);
  if (frame.Done)
    QTimer::singleShot(0, qApp, std::move(Action));
  else
    frame.Actions.push_back(std::move(Action));
}

void ReportFirstFrame() {
  if (std::getenv("QUELLIX_FIRST_FRAME_FD")) AfterFirstChartFrame(WriteFirstFrameMark);
}

}  // namespace quellix
