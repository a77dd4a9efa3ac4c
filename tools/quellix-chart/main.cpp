// quellix-chart: the biorhythm chart as a command-line tool, for printing,
// scripting and web pages. The chart is built and painted as in the program,
// on a panel that is never shown, and written by the program's own picture
// writer: raster pictures painted into a bitmap, SVG and PDF as vectors
// through an output over Qt's SVG generator or PDF writer.

#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/udate.h"
#include "app/uplanner.h"
#include "app/uplannerpdf.h"
#include "chart/ubdrawer.h"
#include "chart/uchartexport.h"
#include "platform/controls.h"
#include "platform/outfile.h"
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

// Qt wants a runtime folder and complains on standard error without one
// (from cron, a service, a container); a private one for this run keeps it
// quiet and is removed again at exit.
void ProvideRuntimeFolder() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run && *run) return;
  const char* tmp = std::getenv("TMPDIR");
  static std::string folder;
  folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/quellix-chart-XXXXXX";
  if (!::mkdtemp(folder.data())) return;  // Qt then says it itself
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  std::atexit([] { ::rmdir(folder.c_str()); });
}

// The tool's one way to tell of a failure: "quellix-chart: <reason>" on
// standard error (with the pointer to --help after a usage error); the
// status to end with.
int Fail(const std::string& Reason, int Status = 1) {
  std::fprintf(stderr, "quellix-chart: %s\n", Reason.c_str());
  if (Status == 2) std::fputs("Try 'quellix-chart --help' for more information.\n", stderr);
  return Status;
}

}  // namespace

int main(int argc, char** argv) {
  CheckStandardStreamsAtExit("quellix-chart");
  const std::vector<std::string> args(argv + 1, argv + argc);
  TChartOptions o;
  const std::string error = ParseChartArgs(args, Today(), o);
  if (!error.empty()) return Fail(error, 2);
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
  ProvideRuntimeFolder();
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  InstallFontSubstitutes();  // the caption's face as the program shows it

  std::string reason;
  if (o.Year != 0) {  // the year planner through the program's own page
    const TYearPlan plan = YearPlan(DayCount(o.Born.Year, o.Born.Month, o.Born.Day), o.Year, o.Visible);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (WriteYearPlannerPdf(buffer, plan, o.Name, o.BW, reason) &&
        WriteWholeFile(QFile::decodeName(o.Output.c_str()), buffer.data(), reason))
      return 0;
    return Fail(reason);
  }

  QWidget host;
  host.resize(o.Width, o.Height);
  TMainBio chart(&host);
  for (std::int32_t k = 0; k < CycleCount; ++k)
    chart.Lines[static_cast<std::size_t>(k)]->SetVisible(o.Visible[k]);
  chart.Panel->SetPixelRatio(1);  // the size asked for, whatever the screen
  chart.Panel->SetBWColors(o.BW);
  chart.SetCaption(ChartCaption(o.Name, o.Born));
  const TChartDate today = Today();
  chart.SetMarkToday(o.MarkToday, DayCount(today.Year, today.Month, today.Day));
  chart.Compute(o.Born.Year, o.Born.Month, o.Born.Day, o.Window.Year, o.Window.Month, o.Window.Day, o.Period,
                o.Start.Year, o.Start.Month, o.Start.Day);
  // Paint again, as the window does after its first paint: the day labels
  // take the face the legend left on the device.
  chart.Panel->Redraw();

  if (WriteChartFile(chart, FileFormat(o.Format), QFile::decodeName(o.Output.c_str()), o.Width, o.Height, o.BW,
                     reason))
    return 0;
  return Fail(reason);
}
