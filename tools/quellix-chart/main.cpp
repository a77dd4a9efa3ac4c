// quellix-chart: the biorhythm chart as a command-line tool, for printing,
// scripting and web pages. The chart is built and painted as in the program,
// on a panel that is never shown, and written by the program's own picture
// writer: raster pictures painted into a bitmap, SVG and PDF as vectors
// through an output over Qt's SVG generator or PDF writer.

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "chart/ubdrawer.h"
#include "chart/uchartexport.h"
#include "platform/controls.h"
#include "tools/quellix-chart/chartargs.h"

using namespace quellix;

namespace {

TChartDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return TChartDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// The file format of the command line's choice.
TChartFileFormat FileFormat(TChartFormat Format) {
  switch (Format) {
    case TChartFormat::Png:
      return TChartFileFormat::Png;
    case TChartFormat::Bmp:
      return TChartFileFormat::Bmp;
    case TChartFormat::Jpg:
      return TChartFileFormat::Jpg;
    case TChartFormat::Svg:
      return TChartFileFormat::Svg;
    case TChartFormat::Pdf:
      return TChartFileFormat::Pdf;
  }
  return TChartFileFormat::Png;
}

// Data in full to standard output ("-"), else the system's reason.
bool WriteStandardOutput(const QByteArray& Data, std::string& Error) {
  for (qsizetype done = 0; done < Data.size();) {
    const ssize_t n = ::write(1, Data.constData() + done, static_cast<std::size_t>(Data.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Error = std::strerror(n < 0 ? errno : EIO);
      return false;
    }
    done += n;
  }
  return true;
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
  if (o.Version) {
    std::fputs(ChartVersion().c_str(), stdout);
    return 0;
  }
  for (const std::string& n : o.Notes) std::fprintf(stderr, "quellix-chart: %s\n", n.c_str());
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

  std::string reason;
  if (o.Output == "-") {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (WriteChart(chart, FileFormat(o.Format), buffer, o.Width, o.Height, o.BW, reason) &&
        WriteStandardOutput(buffer.data(), reason))
      return 0;
  } else if (WriteChartFile(chart, FileFormat(o.Format), QString::fromStdString(o.Output), o.Width, o.Height,
                            o.BW, reason)) {
    return 0;
  }
  std::fprintf(stderr, "quellix-chart: cannot write %s: %s\n", o.Output == "-" ? "to standard output" : o.Output.c_str(),
               reason.c_str());
  return 1;
}
