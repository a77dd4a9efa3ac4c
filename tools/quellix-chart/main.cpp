// quellix-chart: the biorhythm chart as a command-line tool, for printing,
// scripting and web pages. The chart is built and painted as in the program,
// on a panel that is never shown. Raster pictures are what the panel's window
// shows; SVG and PDF repaint the same drawers through an output over Qt's SVG
// generator or PDF writer.

#include <QApplication>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "chart/ubdrawer.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "plot/uotherpanels.h"
#include "plot/uoutput_canvas.h"
#include "tools/quellix-chart/chartargs.h"

using namespace quellix;

namespace {

TChartDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return TChartDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Paints the chart's drawers once more through Out, as the panel paints them
// into its bitmap: the whole area cleared in the panel's colour, then the
// bottom layer with the mapping of the panel's last paint.
void PaintThrough(TMainBio& Chart, TBaseOutput& Out) {
  TStdPanel& panel = *Chart.Panel;
  TGColl& coll = panel.DrawerList();
  Out.OutputRect = Rect(0, 0, coll.FMapping.Width, coll.FMapping.Height);
  Out.SetBrushColor(panel.Color());
  Out.Clear();
  TBaseOutput* const old = coll.FOutput;
  coll.FOutput = &Out;
  coll.FBWColors = panel.BWColors();
  coll.SetTopLayer(false);
  coll.PaintAll();
  coll.FOutput = old;
}

bool WriteVector(TMainBio& Chart, const TChartOptions& O) {
  const QString path = QString::fromStdString(O.Output);
  std::unique_ptr<QPaintDevice> device;
  if (O.Format == TChartFormat::Svg) {
    auto svg = std::make_unique<QSvgGenerator>();
    svg->setFileName(path);
    svg->setSize(QSize(O.Width, O.Height));
    svg->setViewBox(QRect(0, 0, O.Width, O.Height));
    svg->setResolution(96);
    svg->setTitle("Biorhythm chart");
    device = std::move(svg);
  } else {
    auto pdf = std::make_unique<QPdfWriter>(path);
    pdf->setResolution(96);  // one pixel of the chart is one 1/96 inch
    pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf->setPageSize(QPageSize(QSizeF(O.Width * 72.0 / 96, O.Height * 72.0 / 96), QPageSize::Point, QString(),
                               QPageSize::ExactMatch));
    pdf->setTitle("Biorhythm chart");
    pdf->setCreator("quellix-chart");
    device = std::move(pdf);
  }
  TCanvas canvas(device.get());
  if (!canvas.Painter() || !canvas.Painter()->isActive()) return false;
  TCanvasOutput out(&canvas, O.Width, O.Height);
  // Start from the font the panel's last paint left, as a repaint would.
  if (const TFont* f = Chart.Panel->BitmapOutput().GetFont()) out.SetFont(*f);
  PaintThrough(Chart, out);
  canvas.SetDevice(nullptr);  // finishes the file
  return true;
}

bool WriteRaster(TMainBio& Chart, const TChartOptions& O) {
  const char* format = O.Format == TChartFormat::Png ? "PNG" : O.Format == TChartFormat::Bmp ? "BMP" : "JPG";
  return Chart.Panel->WindowImage().save(QString::fromStdString(O.Output), format,
                                         O.Format == TChartFormat::Jpg ? 95 : -1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  TChartOptions o;
  const std::string error = ParseChartArgs(args, Today(), o);
  if (!error.empty()) {
    std::fprintf(stderr, "quellix-chart: %s\nTry 'quellix-chart --help' for more information.\n",
                 error.c_str());
    return 2;
  }
  if (o.Help) {
    std::fputs(ChartUsage(), stdout);
    return 0;
  }
  // No screen needed: the panel paints off-screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  InstallFontSubstitutes();  // the caption's face as the program shows it

  QWidget host;
  host.resize(o.Width, o.Height);
  TMainBio chart(&host);
  for (std::int32_t k = 0; k < CycleCount; ++k)
    chart.Lines[static_cast<std::size_t>(k)]->SetVisible(o.Visible[k]);
  chart.Panel->SetPixelRatio(1);  // the size asked for, whatever the screen
  chart.Panel->SetBWColors(o.BW);
  chart.SetCaption(ChartCaption(o.Name, o.Born));
  chart.Compute(o.Born.Year, o.Born.Month, o.Born.Day, o.Window.Year, o.Window.Month, o.Window.Day, o.Period,
                o.Start.Year, o.Start.Month, o.Start.Day);
  // Paint again, as the window does after its first paint: the day labels
  // take the face the legend left on the device.
  chart.Panel->Redraw();

  const bool vector = o.Format == TChartFormat::Svg || o.Format == TChartFormat::Pdf;
  if (!(vector ? WriteVector(chart, o) : WriteRaster(chart, o))) {
    std::fprintf(stderr, "quellix-chart: cannot write %s\n", o.Output.c_str());
    return 1;
  }
  return 0;
}
