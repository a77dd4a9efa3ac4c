// One day step in the main window beside the chart's paint alone, in the
// same run, interleaved, CPU time of all threads (medians of the repeats):
//   step   a Space key press and release on "+1 Day" (the button under the
//          keyboard), then the event loop until the window has been painted
//          and flushed;
//   paint  the chart recomputed and painted for the same dates, then the
//          event loop until the panel has been painted and flushed.
// The ratio is the step's time over the paint's (lower is better). The
// window runs offscreen with a fresh settings folder, so no user settings
// are read or written.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QKeyEvent>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/main.h"
#include "plot/udpanel.h"

using namespace quellix;

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Everything queued by the last action: layouts, the repaint and its flush.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void PressSpace(QWidget* W) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
  QApplication::sendEvent(W, &press);
  QApplication::sendEvent(W, &release);
}

// Apart, so that a profiler can be told to look at one of the two.
[[gnu::noinline]] void DayStep(TFMain& Form) {
  PressSpace(Form.OnePlus);
  Settle();
}

[[gnu::noinline]] void PaintAlone(TFMain& Form) {
  const TFMain::TComputed c = Form.LastComputed();
  Form.Chart->Compute(c.Born.year(), c.Born.month(), c.Born.day(), c.WindowStart.year(), c.WindowStart.month(),
                      c.WindowStart.day(), c.Period, c.Selected.year(), c.Selected.month(), c.Selected.day());
  Settle();
}

void BM_DayStep(benchmark::State& State) {
  TFMain form;
  form.ShowTipsAtStart = false;  // no modal tip over the benchmark
  form.show();
  for (int i = 0; i < 5; ++i) Settle();
  form.OnePlus->setFocus();
  Settle();
  double step = 0, paint = 0;
  for (auto _ : State) {
    const QDate before = form.DateStart->date();
    const double t0 = CpuSeconds();
    DayStep(form);
    const double t1 = CpuSeconds();
    if (form.DateStart->date() != before.addDays(1)) {
      State.SkipWithError("the key press did not step the day");
      break;
    }
    PaintAlone(form);
    const double t2 = CpuSeconds();
    step += t1 - t0;
    paint += t2 - t1;
    State.SetIterationTime(t1 - t0);
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["step_us"] = 1e6 * step / n;
  State.counters["paint_us"] = 1e6 * paint / n;
  State.counters["ratio"] = step / paint;
}

}  // namespace

BENCHMARK(BM_DayStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A fresh settings folder: the benchmark neither reads nor changes the user's.
  std::string dir = (std::filesystem::temp_directory_path() / "quellix-daystep-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    std::perror("bench_daystep: cannot make a settings folder");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  unsetenv("QUELLIX_DUMP_STATE");
  int rc = 0;
  {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (ec) {
    std::fprintf(stderr, "bench_daystep: cannot remove %s: %s\n", dir.c_str(), ec.message().c_str());
    rc = 1;
  }
  return rc;
}
