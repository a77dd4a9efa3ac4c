#include "app/ufirstframe.h"

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "plot/udpanel.h"

namespace quellix {

namespace {

// Watches the application's events until a drawing panel paints, then runs
// the queued actions once the paint is done and leaves.
class TFirstFrame : public QObject {
 public:
  std::vector<std::function<void()>> Actions;

 protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (E->type() == QEvent::Paint && dynamic_cast<TDPanel*>(O)) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        for (auto& a : Actions) a();
        deleteLater();
      });
    }
    return false;
  }
};

TFirstFrame* gWatcher = nullptr;

// Peak resident set of this process in kB, from /proc.
long PeakResidentKB() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// An icon that asks the style for the real one when it is first drawn.
class TLazyStandardIcon : public QIconEngine {
 public:
  TLazyStandardIcon(const QStyle* Style, QStyle::StandardPixmap Which, const QWidget* Widget)
      : FStyle(Style), FWhich(Which), FWidget(Widget) {}
  void paint(QPainter* P, const QRect& R, QIcon::Mode M, QIcon::State S) override {
    Real().paint(P, R, Qt::AlignCenter, M, S);
  }
  QPixmap pixmap(const QSize& Size, QIcon::Mode M, QIcon::State S) override {
    return Real().pixmap(Size, M, S);
  }
  QSize actualSize(const QSize& Size, QIcon::Mode M, QIcon::State S) override {
    return Real().actualSize(Size, M, S);
  }
  QIconEngine* clone() const override { return new TLazyStandardIcon(FStyle, FWhich, FWidget); }

 private:
  const QIcon& Real() {
    if (!FLoaded) {
      FReal = FStyle->standardIcon(FWhich, nullptr, FWidget);
      FLoaded = true;
    }
    return FReal;
  }
  const QStyle* FStyle;
  QStyle::StandardPixmap FWhich;
  QPointer<const QWidget> FWidget;  // the one that asked, while it lives
  QIcon FReal;
  bool FLoaded = false;
};

class TDeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option, const QWidget* Widget) const override {
    if (Option) return QProxyStyle::standardIcon(Which, Option, Widget);
    return QIcon(new TLazyStandardIcon(baseStyle(), Which, Widget));
  }
};

}  // namespace

void DeferStandardIcons() { QApplication::setStyle(new TDeferredIconStyle); }

void AfterFirstChartFrame(std::function<void()> Action) {
  if (!gWatcher) {
    gWatcher = new TFirstFrame;
    QObject::connect(gWatcher, &QObject::destroyed, [] { gWatcher = nullptr; });
    qApp->installEventFilter(gWatcher);
  }
  gWatcher->Actions.push_back(std::move(Action));
}

void WriteFirstFrameMark() {
  const char* fd = std::getenv("QUELLIX_FIRST_FRAME_FD");
  if (!fd || !*fd) return;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "frame %ld\n", PeakResidentKB());
  if (n > 0) (void)!::write(std::atoi(fd), line, static_cast<std::size_t>(n));
}

void ReportFirstFrame() {
  if (std::getenv("QUELLIX_FIRST_FRAME_FD")) AfterFirstChartFrame(WriteFirstFrameMark);
}

}  // namespace quellix
