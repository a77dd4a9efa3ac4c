// The peer of the start-up benchmark: a bare Qt Widgets window with one
// button, started the same way as the program. With QUELLIX_FIRST_FRAME_FD=<n>
// it writes "frame <peak resident kB>\n" to descriptor n once the button has
// painted, as the program does after its first chart frame.
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long PeakResidentKB() {
  std::ifstream f("/proc/self/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

class TMark : public QObject {
 public:
  QWidget* Target = nullptr;

 protected:
  bool eventFilter(QObject* O, QEvent* E) override {
    if (O == Target && E->type() == QEvent::Paint) {
      qApp->removeEventFilter(this);
      QTimer::singleShot(0, [] {
        const char* fd = std::getenv("QUELLIX_FIRST_FRAME_FD");
        if (!fd || !*fd) return;
        char line[64];
        const int n = std::snprintf(line, sizeof line, "frame %ld\n", PeakResidentKB());
        if (n > 0) (void)!::write(std::atoi(fd), line, static_cast<std::size_t>(n));
      });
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
