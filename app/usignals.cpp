#include "app/usignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace quellix {

namespace {

int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gSignals = 0;
bool gClosing = false;
int gExitCode = 0;

void OnSignal(int Signal) {
  const std::sig_atomic_t seen = gSignals;
  gSignals = seen + 1;
  if (seen > 0) {
    // The window did not close in time (or is closing): end now, as the
    // signal itself would.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
    return;
  }
  const int saved = errno;
  const char b = static_cast<char>(Signal);
  [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &b, 1);
  errno = saved;
}

}  // namespace

bool ClosingBySignal() { return gClosing; }

namespace {
// Makes every end of the event loop (a quit as the last window closes, too)
// end with gExitCode.
class TExitCodeKeeper : public QObject {
 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == QCoreApplication::instance() && Event->type() == QEvent::Quit) {
      QCoreApplication::exit(gExitCode);
      return true;
    }
    return false;
  }
};
}  // namespace

void FailSignalClose() {
  if (gExitCode == 0 && QCoreApplication::instance())
    QCoreApplication::instance()->installEventFilter(new TExitCodeKeeper);
  gExitCode = 1;
}

void CloseOnSignals(QWidget* Window) {
  if (gPipe[0] >= 0 || ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QPointer<QWidget> window(Window);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [window] {
    char b;
    while (::read(gPipe[0], &b, 1) > 0) {
    }
    gClosing = true;
    // A modal dialog runs its own loop over the window: end it first.
    for (int i = 0; i < 16; ++i) {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) break;
      modal->close();
      if (modal->isVisible()) modal->hide();
    }
    if (window) window->close();
    if (!window || !window->isVisible()) QCoreApplication::exit(gExitCode);
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

}  // namespace quellix
