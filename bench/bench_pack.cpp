// Speed of the pack code beside LZ4 (default) and zlib level 1, all on the
// same mixed corpus of at least 64 MiB in blocks of 32 KiB: binaries, text,
// already compressed files from this machine, topped up with generated data.
// Prints MB/s per case and the ratios the pack code is held to.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pack/ucrc16.h"
#include "pack/ulzpack.h"
#include "pack/umstream.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCorpusSize = 64u << 20;
constexpr int kBlock = 32768;

// Appends files below dir (in name order) until `limit` bytes came from it.
void TakeFiles(std::vector<std::uint8_t>& out, const std::string& dir, std::size_t limit,
               bool (*wanted)(const fs::path&)) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && wanted(it->path())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::size_t taken = 0;
  for (const auto& f : files) {
    if (taken >= limit) break;
    std::ifstream in(f, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    const std::size_t n = std::min(b.size(), limit - taken);
    out.insert(out.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    taken += n;
  }
}

void TopUp(std::vector<std::uint8_t>& out, std::size_t size) {
  std::mt19937 rng(42);
  static const char* words[] = {"biorhythm ", "cycle ", "period ", "<td>", "</tr>\r\n", "the ", "of "};
  while (out.size() < size) {
    const unsigned k = rng() % 10;
    if (k < 7) {
      out.insert(out.end(), words[k], words[k] + std::strlen(words[k]));
    } else if (k < 8) {
      out.insert(out.end(), rng() % 64, static_cast<std::uint8_t>(rng()));
    } else {
      for (unsigned i = rng() % 48; i > 0; --i) out.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  out.resize(size);
}

const std::vector<std::uint8_t>& Corpus() {
  static const std::vector<std::uint8_t> corpus = [] {
    std::vector<std::uint8_t> c;
    c.reserve(kCorpusSize);
    TakeFiles(c, "/usr/lib/x86_64-linux-gnu", 24u << 20,
              [](const fs::path& p) { return p.filename().string().find(".so") != std::string::npos; });
    TakeFiles(c, "/usr/include", 20u << 20, [](const fs::path&) { return true; });
    TakeFiles(c, "/usr/share/doc", 8u << 20, [](const fs::path&) { return true; });
    TopUp(c, kCorpusSize);
    return c;
  }();
  return corpus;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Corpus().size()));
}

void BM_UpdateCRC(benchmark::State& state) {
  const auto& c = Corpus();
  for (auto _ : state) {
    std::uint32_t acc = 0;
    for (std::size_t at = 0; at < c.size(); at += kBlock)
      UpdateCRC(acc, c.data() + at, static_cast<std::int32_t>(std::min<std::size_t>(kBlock, c.size() - at)));
    benchmark::DoNotOptimize(acc);
  }
  SetBytes(state);
}

void Fill(TFastMemoryStream& s, const std::vector<std::uint8_t>& c) {
  s.Write(c.data(), static_cast<std::int32_t>(c.size()));
  s.SetPosition(0);
}

void BM_LZRW_Compress(benchmark::State& state) {
  TFastMemoryStream src, dst;
  Fill(src, Corpus());
  dst.SetSize(static_cast<std::int32_t>(Corpus().size() + Corpus().size() / 16 + 1024));
  TLZRW1KH lz;
  lz.SkipCRC = state.range(0) == 0;
  lz.CompressStream(&src, &dst);  // touches the output once before timing
  for (auto _ : state) {
    src.SetPosition(0);
    dst.SetPosition(0);
    lz.CompressStream(&src, &dst);
  }
  state.counters["ratio"] = static_cast<double>(lz.BytesOut) / static_cast<double>(lz.BytesIn);
  SetBytes(state);
}

void BM_LZRW_Decompress(benchmark::State& state) {
  TFastMemoryStream src, packed, out;
  Fill(src, Corpus());
  TLZRW1KH lz;
  lz.SkipCRC = state.range(0) == 0;
  lz.CompressStream(&src, &packed);
  out.SetSize(static_cast<std::int32_t>(Corpus().size()));
  packed.SetPosition(0);
  lz.DecompressStream(&packed, &out);  // touches the output once before timing
  for (auto _ : state) {
    packed.SetPosition(0);
    out.SetPosition(0);
    lz.DecompressStream(&packed, &out);
  }
  if (std::memcmp(out.Memory(), Corpus().data(), Corpus().size()) != 0)
    state.SkipWithError("round trip differs");
  SetBytes(state);
}

// Size of the corpus block that starts at `at`.
int BlockSize(std::size_t at) {
  return static_cast<int>(std::min<std::size_t>(kBlock, Corpus().size() - at));
}

// Compresses the corpus block at `at` with LZ4 into out; returns its size.
int LZ4Block(std::size_t at, std::vector<char>& out) {
  return LZ4_compress_default(reinterpret_cast<const char*>(Corpus().data() + at), out.data(), BlockSize(at),
                              static_cast<int>(out.size()));
}

// Compresses the corpus block at `at` with z into out; returns its size.
std::size_t DeflateBlock(z_stream& z, std::size_t at, std::vector<unsigned char>& out) {
  deflateReset(&z);
  z.next_in = const_cast<Bytef*>(Corpus().data() + at);
  z.avail_in = static_cast<uInt>(BlockSize(at));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  return out.size() - z.avail_out;
}

std::vector<std::vector<char>> LZ4Blocks() {
  const auto& c = Corpus();
  std::vector<std::vector<char>> blocks;
  for (std::size_t at = 0; at < c.size(); at += kBlock) {
    std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(BlockSize(at))));
    out.resize(static_cast<std::size_t>(LZ4Block(at, out)));
    blocks.push_back(std::move(out));
  }
  return blocks;
}

void BM_LZ4_Compress(benchmark::State& state) {
  const auto& c = Corpus();
  std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(kBlock)));
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (std::size_t at = 0; at < c.size(); at += kBlock)
      total += static_cast<std::size_t>(LZ4Block(at, out));
    benchmark::DoNotOptimize(total);
  }
  state.counters["ratio"] = static_cast<double>(total) / static_cast<double>(c.size());
  SetBytes(state);
}

void BM_LZ4_Decompress(benchmark::State& state) {
  const auto blocks = LZ4Blocks();
  std::vector<char> out(kBlock);
  for (auto _ : state) {
    for (const auto& b : blocks)
      benchmark::DoNotOptimize(LZ4_decompress_safe(b.data(), out.data(), static_cast<int>(b.size()), kBlock));
  }
  SetBytes(state);
}

void BM_Zlib1_Compress(benchmark::State& state) {
  const auto& c = Corpus();
  z_stream z{};
  deflateInit(&z, 1);
  std::vector<unsigned char> out(deflateBound(&z, kBlock));
  std::size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (std::size_t at = 0; at < c.size(); at += kBlock) total += DeflateBlock(z, at, out);
  }
  deflateEnd(&z);
  state.counters["ratio"] = static_cast<double>(total) / static_cast<double>(c.size());
  SetBytes(state);
}

void BM_Zlib1_Decompress(benchmark::State& state) {
  const auto& c = Corpus();
  z_stream z{};
  deflateInit(&z, 1);
  std::vector<std::vector<unsigned char>> blocks;
  for (std::size_t at = 0; at < c.size(); at += kBlock) {
    std::vector<unsigned char> out(deflateBound(&z, kBlock));
    out.resize(DeflateBlock(z, at, out));
    blocks.push_back(std::move(out));
  }
  deflateEnd(&z);
  z_stream d{};
  inflateInit(&d);
  std::vector<unsigned char> out(kBlock);
  for (auto _ : state) {
    for (auto& b : blocks) {
      inflateReset(&d);
      d.next_in = b.data();
      d.avail_in = static_cast<uInt>(b.size());
      d.next_out = out.data();
      d.avail_out = kBlock;
      inflate(&d, Z_FINISH);
    }
  }
  inflateEnd(&d);
  SetBytes(state);
}

// Each case runs for at least two seconds so that a few passes over the
// corpus are timed.
BENCHMARK(BM_UpdateCRC)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LZRW_Compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LZ4_Compress)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Zlib1_Compress)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LZRW_Decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LZ4_Decompress)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Zlib1_Decompress)->Unit(benchmark::kMillisecond)->MinTime(2);

// Keeps each case's bytes per second for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> speed;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      auto it = r.counters.find("bytes_per_second");
      if (it != r.counters.end()) speed[r.benchmark_name()] = it->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("corpus: %zu bytes\n", Corpus().size());
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  // MB/s of a case, named without the options that the run adds to it.
  auto mb = [&](const std::string& name) {
    for (const auto& [k, v] : summary.speed)
      if (k == name || k.rfind(name + "/", 0) == 0) return v / 1e6;
    return 0.0;
  };
  const double crc = mb("BM_UpdateCRC"), c = mb("BM_LZRW_Compress/0"), d = mb("BM_LZRW_Decompress/0");
  const double lc = mb("BM_LZ4_Compress"), ld = mb("BM_LZ4_Decompress");
  if (crc > 0 && lc > 0 && ld > 0) {
    std::printf("\nUpdateCRC            %9.1f MB/s  (target >= 3000)          %s\n", crc,
                crc >= 3000 ? "met" : "NOT met");
    std::printf("LZRW compress        %9.1f MB/s  = %.2f x LZ4 %.1f (>= 0.8) %s\n", c, c / lc, lc,
                c / lc >= 0.8 ? "met" : "NOT met");
    std::printf("LZRW decompress      %9.1f MB/s  = %.2f x LZ4 %.1f (>= 0.3) %s\n", d, d / ld, ld,
                d / ld >= 0.3 ? "met" : "NOT met");
    std::printf("with CRC: compress %.1f MB/s, decompress %.1f MB/s; zlib-1: %.1f / %.1f MB/s\n",
                mb("BM_LZRW_Compress/1"), mb("BM_LZRW_Decompress/1"), mb("BM_Zlib1_Compress"),
                mb("BM_Zlib1_Decompress"));
  }
  benchmark::Shutdown();
  return 0;
}
