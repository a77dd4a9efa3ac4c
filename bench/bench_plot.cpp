// Plotting kit: array growth, line drawing and axes, with heap allocations
// counted per iteration.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "plot/uarrays.h"
#include "plot/uaxedraw.h"
#include "plot/udrawer.h"
#include "plot/uline.h"
#include "plot/uoutput_canvas.h"

namespace {
// Counts calls for the whole process, from program start on; callers compare two readings rather
// than reset it. Relaxed order is enough because no other data depends on the count.
std::atomic<long> gAllocs{0};
}  // namespace

// Replaces the global allocator, so every plain new in the program is counted, while direct malloc
// calls are not. A request for 0 bytes asks malloc for 1, since malloc(0) may return null and
// would look like a failure.
void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace quellix;

namespace {

// A device that draws nothing: measures the drawer alone.
class TNullOutput : public TBaseOutput {
 public:
  TNullOutput() : TBaseOutput(800, 600) {}
  void FillRect(const TRect&, TColor) override {}
};

void BM_DArrayAdd(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    // Built anew in each iteration, so growth from empty is part of the measured time.
    TDArray a(8);
    for (std::int32_t i = 0; i < n; ++i) {
      double v = i;
      a.Add(&v);
    }
    benchmark::DoNotOptimize(a.Data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DArrayAdd)->Arg(1000)->Arg(100000);

void FillLine(TLine& line, int n) {
  // The x values stop short of 60: with n = 61 the last is 60 * 60 / 61, about 59.02. The y values
  // stay within +-10, inside the mapped -12 to 12.
  for (int i = 0; i < n; ++i) line.Points().Add(1, i * 60.0 / n, 10 * std::sin(i * 0.1));
}

template <class Output>
void DrawLine(benchmark::State& state, Output& out) {
  TGColl coll;
  coll.FOutput = &out;
  // The scales are pixels over world span: 800 / 60 is about 13.33 pixels per x unit, 600 / 24 is
  // 25 per y unit.
  coll.FMapping = TMapping{800 / 60.0, 600 / 24.0, 0, -12, 60, 12, 800, 600};
  TLine line(nullptr);
  line.SetMarkerStyle(5);
  line.SetMarkerSize(5);
  FillLine(line, static_cast<int>(state.range(0)));
  coll.Add(&line);
  long allocs = 0;
  for (auto _ : state) {
    // Read right around PaintAll, so building the line and its points is not charged to the draw.
    const long before = gAllocs.load();
    coll.PaintAll();
    allocs += gAllocs.load() - before;
  }
  state.counters["allocs/draw"] = benchmark::Counter(static_cast<double>(allocs) / state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LineDrawNull(benchmark::State& state) {
  TNullOutput out;
  DrawLine(state, out);
}
BENCHMARK(BM_LineDrawNull)->Arg(61)->Arg(10000);

void BM_LineDrawBitmap(benchmark::State& state) {
  TBitmapOutput out(800, 600);
  DrawLine(state, out);
}
BENCHMARK(BM_LineDrawBitmap)->Arg(61)->Arg(10000);

void BM_AxesDrawBitmap(benchmark::State& state) {
  // The bitmap is the 800 x 600 mapping plus the 50-pixel border on both sides: 900 x 700.
  TBitmapOutput out(900, 700);
  TGColl coll;
  coll.FOutput = &out;
  coll.SetTopLayer(true);
  coll.FMapping = TMapping{800 / 60.0, 600 / 24.0, 0, -12, 60, 12, 800, 600};
  TPanelAxes axes(nullptr);
  axes.SetBorderWidth(50);
  coll.Add(&axes);
  for (auto _ : state) coll.PaintAll();
}
BENCHMARK(BM_AxesDrawBitmap);

}  // namespace

int main(int argc, char** argv) {
  // Qt's text engine wants an application object for fonts.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The platform is chosen while this object is built, so the variable has to be set before it;
  // the final 0 keeps a value already in the environment.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
