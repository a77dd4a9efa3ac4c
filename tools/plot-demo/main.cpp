// plot-demo: a standard panel with axes, a few lines and zooming switched on.
//
//   left drag          zoom to the rubber band (a plain click zooms right in)
//   right click        undo the last zoom
//   Ctrl+right click   zoom out
//   Shift+Ctrl+left    back to the first window
//   Alt+left drag      pan (--immediate: the picture follows the mouse)
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "plot/uline.h"
#include "plot/uotherpanels.h"

using namespace quellix;

namespace {

TLine* AddLine(TStdPanel* Panel, TColor Color, std::int32_t Marker, double Step, double (*F)(double)) {
  auto* line = new TLine(Panel);  // owned by the panel
  line->SetLineColor(Color);
  line->SetMarkerColor(Color);
  line->SetMarkerStyle(Marker);
  line->SetMarkerSize(Marker ? 3 : 0);
  for (int i = 0; i * Step <= 10; ++i) {
    const double x = i * Step;
    line->Points().Add(1, x, F(x));
  }
  Panel->DrawerList().Add(line);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool immediate = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--immediate") == 0) immediate = true;

  QWidget window;
  window.setWindowTitle("Quellix plot demo");
  window.resize(640, 480);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* help = new QLabel(
      "Left drag: zoom   Right: undo   Ctrl+Right: zoom out   Shift+Ctrl+Left: first window   Alt+Left drag: "
      "pan",
      &window);
  help->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(help);

  auto* panel = new TStdPanel(nullptr, &window);  // destroyed with the window
  panel->setObjectName("Panel");
  panel->SetColor(clWhite);
  panel->SetScaleAllowed(true);
  panel->SetPrintMouseCoords(true);
  panel->SetImmediateDrag(immediate);
  layout->addWidget(panel, 1);

  AddLine(panel, clBlue, 0, 0.05, [](double x) { return std::sin(x); });
  AddLine(panel, RGB(0, 140, 0), 5, 0.25, [](double x) { return std::cos(x) * 0.8; });
  AddLine(panel, clFuchsia, 0, 0.05, [](double x) { return std::exp(-x / 4) * std::sin(3 * x); });

  panel->SetOnEventError([&window](const std::exception& E) {
    QMessageBox::warning(&window, "Quellix plot demo", QString::fromUtf8(E.what()));
  });
  // The first window of the history, so that Shift+Ctrl+left has one to go back to.
  panel->SetWorld(0, -1.5, 10, 1.5);

  window.show();
  return app.exec();
}
