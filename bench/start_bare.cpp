// The peer of the start-up benchmark: a bare Qt Widgets window with one
// button, started the same way as the program. With QUELLIX_FIRST_FRAME_FD=<n>
// it writes "frame <peak resident kB>\n" to descriptor n once the button has
// painted, as the program does after its first chart frame.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ufirstframemark.h"

namespace {

class TMark : public QObject {
 public:
  QWidget* Target = nullptr;

 protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (O == Target && E->type() == QEvent::Paint) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, [] { quellix::WriteFirstFrameMark(); });
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Bare");
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton("OK", &window);
  layout->addWidget(button);
  window.resize(640, 440);
  TMark mark;
  mark.Target = button;
  app.installEventFilter(&mark);
  window.show();
  return QApplication::exec();
}
