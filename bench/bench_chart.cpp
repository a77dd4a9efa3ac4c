// One full chart paint beside two floors, timed in the same run, interleaved:
//   paint      Compute (clear, drawers) and the picture's one copy to the
//              screen (a drawImage onto an RGB32 image standing for the
//              window's backing store);
//   floor      what every picture of that size paid before the panel showed
//              its bitmap as it is: clearing a bitmap and copying it onto a
//              window surface;
//   raw floor  QImage::fill and one drawImage of that size onto the screen;
//   peer       QCustomPlot drawing the same chart (the three cycles shown at
//              start, 31 days, day labels, a legend and the caption) onto an
//              RGB32 image, with the same one copy to the screen.
// Ratios are our time over the floor's or the peer's (lower is better).
// Heap allocations (malloc and friends, operator new included) are counted
// per paint (steady state, from the third paint on; the second is shown apart).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <qcustomplot.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>

#include <pthread.h>

#include "chart/ubdrawer.h"
#include "app/udate.h"
#include "chart/ucycles.h"
#include "platform/canvas.h"
#include "plot/uotherpanels.h"
#include "plot/uoutput_canvas.h"

// Every heap allocation of the benchmark's thread is counted at the C level, so
// Qt's own buffers (which bypass operator new) are seen as well.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
long gNewCalls = 0;
pthread_t gCountedThread;
bool gCounting = false;
inline void Counted() {
  if (gCounting && pthread_equal(pthread_self(), gCountedThread)) ++gNewCalls;
}
}  // namespace

extern "C" {
void* malloc(std::size_t Size) {
  Counted();
  return __libc_malloc(Size);
}
void* calloc(std::size_t N, std::size_t Size) {
  Counted();
  return __libc_calloc(N, Size);
}
void* realloc(void* P, std::size_t Size) {
  Counted();
  return __libc_realloc(P, Size);
}
void* memalign(std::size_t Align, std::size_t Size) {
  Counted();
  return __libc_memalign(Align, Size);
}
void* aligned_alloc(std::size_t Align, std::size_t Size) {
  Counted();
  return __libc_memalign(Align, Size);
}
int posix_memalign(void** Out, std::size_t Align, std::size_t Size) {
  Counted();
  void* p = __libc_memalign(Align, Size);
  if (!p) return 12;  // ENOMEM
  *Out = p;
  return 0;
}
void free(void* P) { __libc_free(P); }
}

using namespace quellix;

namespace {

using Clock = std::chrono::steady_clock;

// The worked example: born 13.01.1969, selected day 20.03.2002, period 30.
void PaintChart(TMainBio& Chart) { Chart.Compute(1969, 1, 13, 2002, 3, 5, 30, 2002, 3, 20); }

void PaintFloor(TBitmapOutput& Out, TCanvas& Window, std::int32_t W, std::int32_t H) {
  Out.SetSize(static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H));
  Out.SetBrushColor(clWhite);
  Out.Clear();
  Out.CopyTo(Rect(0, 0, W, H), &Window, 0, 0);
}

// The same chart drawn by QCustomPlot: the visible cycles' series computed
// again each paint (as Compute does), three graphs, labelled axes, a legend
// and a title, rendered onto Image.
class TPeerChart {
 public:
  TPeerChart(std::int32_t W, std::int32_t H) : FImage(W, H, QImage::Format_RGB32) {
    FPlot.resize(W, H);
    FPlot.plotLayout()->insertRow(0);
    FPlot.plotLayout()->addElement(0, 0, new QCPTextElement(&FPlot, "13.01.1969.", QFont("Tahoma", 10)));
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int k = 0; k < 3; ++k) {
      QCPGraph* g = FPlot.addGraph();
      g->setPen(QPen(colours[k], 0));
      g->setName(Cycles[k].Name);
    }
    FPlot.legend->setVisible(true);
    FPlot.legend->setFont(QFont("Arial", 8));
    FPlot.xAxis->setRange(0, 30);
    FPlot.yAxis->setRange(-14, 12);
    FPlot.xAxis->setTickLabelFont(QFont("Arial", 8));
    FPlot.yAxis->setTickLabelFont(QFont("Arial", 8));
    FPlot.setNotAntialiasedElements(QCP::aeAll);
  }
  void Paint(std::int32_t Born, std::int32_t Win) {
    QVector<double> x(31), y(31);
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i <= 30; ++i) {
        x[i] = i;
        y[i] = 10 * std::sin(2 * M_PI * (Win - Born + i) / Cycles[k].Length);
      }
      FPlot.graph(k)->setData(x, y, true);
    }
    FImage.fill(Qt::white);
    QCPPainter painter(&FImage);
    FPlot.toPainter(&painter, FImage.width(), FImage.height());
  }
  const QImage& Image() const { return FImage; }

 private:
  QCustomPlot FPlot;
  QImage FImage;
};

void BM_ChartPaint(benchmark::State& State) {
  const auto w = static_cast<std::int32_t>(State.range(0));
  const auto h = static_cast<std::int32_t>(State.range(1));
  gCountedThread = pthread_self();
  gCounting = true;
  QWidget host;
  host.resize(w, h);
  TMainBio chart(&host);
  chart.SetCaption("13.01.1969.");
  PaintChart(chart);  // first paint sizes the bitmap
  // The axes label in the face the device holds, which the first paint's
  // legend changed: the second paint is the first to draw the steady texts.
  const long second0 = gNewCalls;
  PaintChart(chart);
  State.counters["allocs_second_paint"] = static_cast<double>(gNewCalls - second0);

  TBitmapOutput floorOut(w, h);
  TBitmap window(w, h);
  PaintFloor(floorOut, window.Canvas(), w, h);

  QImage screen(w, h, QImage::Format_RGB32);
  screen.fill(Qt::black);
  QPainter toScreen(&screen);
  toScreen.setCompositionMode(QPainter::CompositionMode_Source);
  QImage raw(w, h, QImage::Format_RGB32);

  gCounting = false;  // the peer's allocations are not ours
  TPeerChart peer(w, h);
  const std::int32_t born = DayCount(1969, 1, 13), win = DayCount(2002, 3, 5);
  peer.Paint(born, win);
  gCounting = true;

  Clock::duration paint{}, floor{}, rawFloor{}, screenCopy{}, peerTime{};
  long news = 0, floorNews = 0;
  for (auto _ : State) {
    const long n0 = gNewCalls;
    const auto t0 = Clock::now();
    PaintChart(chart);
    const auto tm = Clock::now();
    toScreen.drawImage(0, 0, chart.Panel->WindowImage());  // what the paint event does
    screenCopy += Clock::now() - tm;
    benchmark::DoNotOptimize(screen.constBits());
    const auto t1 = Clock::now();
    const long n1 = gNewCalls;
    PaintFloor(floorOut, window.Canvas(), w, h);
    benchmark::DoNotOptimize(window.Image().constBits());
    const auto t2 = Clock::now();
    raw.fill(Qt::white);
    toScreen.drawImage(0, 0, raw);
    benchmark::DoNotOptimize(screen.constBits());
    const auto t3 = Clock::now();
    gCounting = false;
    peer.Paint(born, win);
    toScreen.drawImage(0, 0, peer.Image());
    benchmark::DoNotOptimize(screen.constBits());
    gCounting = true;
    peerTime += Clock::now() - t3;
    news += n1 - n0;
    floorNews += gNewCalls - n1;
    paint += t1 - t0;
    floor += t2 - t1;
    rawFloor += t3 - t2;
    State.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  const double n = static_cast<double>(State.iterations());
  const double paintUs = std::chrono::duration<double, std::micro>(paint).count() / n;
  const double floorUs = std::chrono::duration<double, std::micro>(floor).count() / n;
  const double rawUs = std::chrono::duration<double, std::micro>(rawFloor).count() / n;
  State.counters["paint_us"] = paintUs;
  State.counters["floor_us"] = floorUs;
  State.counters["raw_floor_us"] = rawUs;
  const double peerUs = std::chrono::duration<double, std::micro>(peerTime).count() / n;
  State.counters["qcp_us"] = peerUs;
  State.counters["qcp_ratio"] = paintUs / peerUs;
  State.counters["ratio"] = paintUs / floorUs;
  State.counters["raw_ratio"] = paintUs / rawUs;
  State.counters["screen_copy_us"] = std::chrono::duration<double, std::micro>(screenCopy).count() / n;
  State.counters["allocs_per_paint"] = static_cast<double>(news) / n;
  State.counters["allocs_per_floor"] = static_cast<double>(floorNews) / n;
}

}  // namespace

BENCHMARK(BM_ChartPaint)
    ->Args({320, 220})
    ->Args({640, 440})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
