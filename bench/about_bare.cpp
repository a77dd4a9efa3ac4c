// The peer of the About benchmark: a bare window that, at the key "a",
// shows the local page given as its argument in a QWebEngineView of About's
// size (made at the first key; shown again and reloaded at the next ones);
// Escape hides it. With QUELLIX_PAGE_SHOWN_FD=<n> it writes "page\n" to
// descriptor n once the loaded page stands in the shown view, as the
// program's report window does; QUELLIX_FIRST_FRAME_FD as start_bare.
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "app/ufirstframemark.h"

namespace {

void MarkPage() {
  const QByteArray fd = qgetenv("QUELLIX_PAGE_SHOWN_FD");
  if (!fd.isEmpty()) (void)!::write(fd.toInt(), "page\n", 5);
}

class TWindow : public QWidget {
 public:
  explicit TWindow(QUrl Page) : FPage(std::move(Page)) {
    setWindowTitle("Bare");
    auto* layout = new QVBoxLayout(this);
    FButton = new QPushButton("OK", this);
    layout->addWidget(FButton);
    FButton->installEventFilter(this);
    qApp->installEventFilter(this);  // the keys reach the view's own inner widget
    resize(640, 440);
  }

 protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (O == FButton && E->type() == QEvent::Paint && !FFramed) {
      FFramed = true;
      QTimer::singleShot(0, [] { quellix::WriteFirstFrameMark(); });
    }
    if (E->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(E)->key();
      if (key == Qt::Key_A) Open();
      if (key == Qt::Key_Escape && FView) FView->hide();
      return key == Qt::Key_A || key == Qt::Key_Escape;
    }
    return false;
  }

 private:
  void Open() {
    if (!FView) {
      FView = new QWebEngineView();
      FView->resize(550, 380);
      connect(FView, &QWebEngineView::loadFinished, FView, [](bool Ok) {
        if (Ok) MarkPage();
      });
      FView->setUrl(FPage);
    } else {
      FView->reload();
    }
    FView->show();
  }
  QUrl FPage;
  QPushButton* FButton;
  QWebEngineView* FView = nullptr;
  bool FFramed = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  TWindow w(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  w.show();
  return QApplication::exec();
}
