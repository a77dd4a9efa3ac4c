// Speed of the block coder beside LZ4 (default) and zlib level 1 on three
// corpora cut into blocks of 32 KiB:
//   mixed       binaries, headers and docs of this machine, topped up with
//               generated data (64 MiB)
//   tar         a tar of text (/usr/share/doc) and shared libraries, the
//               files sampled in name order (32 MiB)
//   compressed  a mix in which half the bytes are already compressed files
//               (.gz, .xz, .jpg, .png, ...), the rest text and libraries (32 MiB)
//   random      incompressible bytes from a seeded generator (16 MiB); shown,
//               not held to the goals: the coder's output is fixed by a hash
//               at every position, where LZ4 skips ahead through such data
// Every coder works block against block on the same buffers; decompression
// decodes each block into a buffer of the block's size. Repetitions run
// interleaved in random order (--benchmark_repetitions, default 5) and the
// summary takes the medians. The CRC and the stream (with CRC) are timed on
// the mixed corpus.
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

// Fits the 16-bit length that CompressBlock is given: 32768 is above the signed 16-bit maximum but
// below 65535. A larger block would be cut by the casts at the calls.
constexpr int kBlock = 32768;
using Bytes = std::vector<std::uint8_t>;

// Regular files below dir in name order, those that `wanted` takes.
std::vector<fs::path> FilesBelow(const std::string& dir, bool (*wanted)(const fs::path&)) {
  // With an error code in place of exceptions, a missing directory gives an end iterator, so the
  // loop does not run and the list stays empty.
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // is_regular_file follows links, so the symlink test is what keeps a library from being taken
    // once more through each of its alias names.
    if (it->is_regular_file(ec) && !it->is_symlink(ec) && wanted(it->path())) files.push_back(it->path());
  }
  // Directory iteration has no fixed order; sorting lets an unchanged tree give the same sample on
  // every run.
  std::sort(files.begin(), files.end());
  return files;
}

// A file that cannot be opened reads as empty, so the callers go on without its data.
Bytes ReadFile(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Appends files (every `step`-th, in order) until `limit` bytes came from them.
void TakeFiles(Bytes& out, const std::vector<fs::path>& files, std::size_t limit, std::size_t step = 1) {
  std::size_t taken = 0;
  for (std::size_t i = 0; i < files.size() && taken < limit; i += step) {
    const Bytes b = ReadFile(files[i]);
    // Cuts the last file so that the total lands on the limit: with a limit of 100 and files of 60
    // and 70 bytes, the second gives 40. If the files run out first, fewer bytes are added.
    const std::size_t n = std::min(b.size(), limit - taken);
    out.insert(out.end(), b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    taken += n;
  }
}

// Appends files as tar members (ustar header, data padded to 512 bytes)
// until `limit` bytes were added.
void TarFiles(Bytes& out, const std::vector<fs::path>& files, std::size_t limit, std::size_t step) {
  // The limit counts from here, so several calls can append their share to one corpus.
  const std::size_t start = out.size();
  for (std::size_t i = 0; i < files.size() && out.size() - start < limit; i += step) {
    const Bytes b = ReadFile(files[i]);
    std::uint8_t h[512] = {};
    // 99 bytes at most leave a closing NUL in the 100-byte name field, which the zeroed header
    // supplies. relative_path drops the leading slash.
    const std::string name = files[i].relative_path().string().substr(0, 99);
    std::memcpy(h, name.data(), name.size());
    std::snprintf(reinterpret_cast<char*>(h + 100), 8, "%07o", 0644);
    std::snprintf(reinterpret_cast<char*>(h + 108), 8, "%07o", 0);
    std::snprintf(reinterpret_cast<char*>(h + 116), 8, "%07o", 0);
    // Numbers in a tar header are octal text: 11 digits and a NUL fill this 12-byte field. A file
    // of 1500 bytes is written as 00000002734.
    std::snprintf(reinterpret_cast<char*>(h + 124), 12, "%011llo", static_cast<unsigned long long>(b.size()));
    std::snprintf(reinterpret_cast<char*>(h + 136), 12, "%011o", 0);
    h[156] = '0';
    // An octal escape takes at most three digits, so the literal is "ustar", a NUL and the version
    // "00": exactly the 8 bytes copied.
    std::memcpy(h + 257, "ustar\00000", 8);
    // The checksum is defined over the header with its own field read as spaces, so this must
    // follow all other fields and precede the sum.
    std::memset(h + 148, ' ', 8);
    unsigned sum = 0;
    for (const std::uint8_t c : h) sum += c;
    // 512 bytes of at most 255 sum to no more than 130560, octal 377000, so six digits suffice.
    // They and the NUL take seven bytes; the eighth keeps its space.
    std::snprintf(reinterpret_cast<char*>(h + 148), 8, "%06o", sum);
    out.insert(out.end(), h, h + 512);
    out.insert(out.end(), b.begin(), b.end());
    // The outer modulo keeps a full block from being added to data that already ends on a
    // boundary: 1500 bytes get 36 of padding, 1024 get none.
    out.resize(out.size() + (512 - b.size() % 512) % 512);
  }
  // Makes the share exactly `limit` bytes: the last member is cut wherever the limit falls, or
  // zeros fill up when the files ran out.
  out.resize(start + limit);
}

// Fills with a blend of repeated words, runs and noise up to the given size, so the corpus size
// does not depend on what is installed. The fixed seed repeats the same generator sequence in each
// run.
void TopUp(Bytes& out, std::size_t size) {
  std::mt19937 rng(42);
  static const char* words[] = {"biorhythm ", "cycle ", "period ", "<td>", "</tr>\r\n", "the ", "of "};
  while (out.size() < size) {
    // Of ten values, 0 to 6 pick the word of that index, 7 gives a run of up to 63 equal bytes,
    // and 8 and 9 give up to 47 random bytes. A change to the word list must keep the bound below
    // in step.
    const unsigned k = rng() % 10;
    if (k < 7) {
      out.insert(out.end(), words[k], words[k] + std::strlen(words[k]));
    } else if (k < 8) {
      out.insert(out.end(), rng() % 64, static_cast<std::uint8_t>(rng()));
    } else {
      for (unsigned i = rng() % 48; i > 0; --i) out.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  // The last piece may overshoot the size; this trims it.
  out.resize(size);
}

bool Any(const fs::path&) { return true; }
// Searches the whole name, not the extension, so versioned names such as libz.so.1 count too.
bool SharedLib(const fs::path& p) { return p.filename().string().find(".so") != std::string::npos; }
bool Compressed(const fs::path& p) {
  static const char* kinds[] = {".gz", ".xz", ".bz2", ".zst", ".jpg", ".jpeg", ".png", ".zip", ".jar"};
  // Only the last extension counts, in lower case as listed: changelog.Debian.gz gives .gz.
  const std::string e = p.extension().string();
  return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return e == k; });
}
// Decided by name alone: whatever lacks a listed extension passes, without a look at its content.
bool Text(const fs::path& p) { return !Compressed(p); }

struct TCorpus {
  std::string name;
  Bytes data;
};

// Built once, on the first call, and kept until the program ends. The registered benchmarks hold
// pointers to the data, so the vector must not change afterwards.
const std::vector<TCorpus>& Corpora() {
  static const std::vector<TCorpus> corpora = [] {
    const auto libs = FilesBelow("/usr/lib/x86_64-linux-gnu", SharedLib);
    const auto docs = FilesBelow("/usr/share/doc", Text);
    std::vector<TCorpus> c(3);
    c[0].name = "mixed";
    // The three shares come to at most 52 MiB, so at least 12 MiB of the 64 are generated.
    TakeFiles(c[0].data, libs, 24u << 20);
    TakeFiles(c[0].data, FilesBelow("/usr/include", Any), 20u << 20);
    TakeFiles(c[0].data, FilesBelow("/usr/share/doc", Any), 8u << 20);
    TopUp(c[0].data, 64u << 20);

    c[1].name = "tar";
    TarFiles(c[1].data, docs, 12u << 20, 1);
    // A step of 7 takes files 0, 7, 14 and so on, which spreads the sample over more of the name
    // order before the limit is reached.
    TarFiles(c[1].data, libs, 20u << 20, 7);

    c[2].name = "compressed";
    auto packed = FilesBelow("/usr/share", Compressed);
    const auto more = FilesBelow("/usr/lib", Compressed);
    packed.insert(packed.end(), more.begin(), more.end());
    TarFiles(c[2].data, packed, 16u << 20, 3);
    TarFiles(c[2].data, docs, 8u << 20, 5);
    TarFiles(c[2].data, libs, 8u << 20, 11);

    TCorpus noise{"random", Bytes(16u << 20)};
    std::mt19937_64 gen(28);
    for (std::size_t i = 0; i + 8 <= noise.data.size(); i += 8) {
      const std::uint64_t v = gen();
      std::memcpy(noise.data.data() + i, &v, 8);
    }
    c.push_back(std::move(noise));
    return c;
  }();
  return corpora;
}

// Length of the block that starts at `at`, which must lie below the size or the unsigned
// subtraction wraps. For 70000 bytes the blocks are 32768, 32768 and 4464 long.
int BlockAt(const Bytes& c, std::size_t at) {
  return static_cast<int>(std::min<std::size_t>(kBlock, c.size() - at));
}

// One iteration walks the whole corpus, so the bytes are iterations times its size. Decompression
// counts the original bytes as well, not the packed ones, which keeps all speeds comparable.
void SetBytes(benchmark::State& state, const Bytes& c) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(c.size()));
}

// Blocks of a corpus as one coder made them.
using TBlocks = std::vector<Bytes>;

// Runs outside the timed loops, to give the ratio and the input for decompression. Each result is
// copied out because the next block overwrites the buffer.
TBlocks LZRWBlocks(const Bytes& c) {
  TLZRW1KH lz;
  TBlocks blocks;
  Bytes out(TLZRW1KH::BufferSize);
  for (std::size_t at = 0; at < c.size(); at += kBlock) {
    const int n = lz.CompressBlock(c.data() + at, out.data(), static_cast<std::uint16_t>(BlockAt(c, at)));
    blocks.emplace_back(out.begin(), out.begin() + n);
  }
  return blocks;
}

TBlocks LZ4Blocks(const Bytes& c) {
  TBlocks blocks;
  // The bound for a full block also covers the shorter last one, so LZ4 cannot run out of room.
  std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(kBlock)));
  for (std::size_t at = 0; at < c.size(); at += kBlock) {
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(c.data() + at), out.data(),
                                       BlockAt(c, at), static_cast<int>(out.size()));
    blocks.emplace_back(out.begin(), out.begin() + n);
  }
  return blocks;
}

// Makes each block a complete zlib stream of its own. The reset keeps the memory from deflateInit,
// so allocation is not paid per block.
std::size_t DeflateBlock(z_stream& z, const std::uint8_t* in, int n, std::vector<unsigned char>& out) {
  deflateReset(&z);
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(n);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // One call finishes the stream because the callers size the buffer with deflateBound; the unused
  // room then gives the length.
  deflate(&z, Z_FINISH);
  return out.size() - z.avail_out;
}

TBlocks ZlibBlocks(const Bytes& c) {
  z_stream z{};
  deflateInit(&z, 1);
  // The bound depends on the stream's settings, so it is asked for after deflateInit.
  std::vector<unsigned char> out(deflateBound(&z, kBlock));
  TBlocks blocks;
  for (std::size_t at = 0; at < c.size(); at += kBlock) {
    const std::size_t n = DeflateBlock(z, c.data() + at, BlockAt(c, at), out);
    blocks.emplace_back(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
  }
  deflateEnd(&z);
  return blocks;
}

// Packed size over original, so smaller is better: 16 MiB from 32 MiB gives 0.5. What a coder adds
// to each block, such as zlib's header and checksum, is counted.
double Ratio(const TBlocks& blocks, const Bytes& c) {
  std::size_t n = 0;
  for (const auto& b : blocks) n += b.size();
  return static_cast<double>(n) / static_cast<double>(c.size());
}

void LZRWCompress(benchmark::State& state, const Bytes* c) {
  TLZRW1KH lz;
  Bytes out(TLZRW1KH::BufferSize);
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < c->size(); at += kBlock)
      total += lz.CompressBlock(c->data() + at, out.data(), static_cast<std::uint16_t>(BlockAt(*c, at)));
    // Uses the sum of the lengths so that the compiler cannot drop the work.
    benchmark::DoNotOptimize(total);
  }
  // Compresses the corpus once more after the timed loop, so collecting the blocks does not weigh
  // on the speed.
  state.counters["ratio"] = Ratio(LZRWBlocks(*c), *c);
  SetBytes(state, *c);
}

void LZ4Compress(benchmark::State& state, const Bytes* c) {
  std::vector<char> out(static_cast<std::size_t>(LZ4_compressBound(kBlock)));
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < c->size(); at += kBlock)
      total += static_cast<std::size_t>(LZ4_compress_default(reinterpret_cast<const char*>(c->data() + at),
                                                             out.data(), BlockAt(*c, at),
                                                             static_cast<int>(out.size())));
    benchmark::DoNotOptimize(total);
  }
  state.counters["ratio"] = Ratio(LZ4Blocks(*c), *c);
  SetBytes(state, *c);
}

void ZlibCompress(benchmark::State& state, const Bytes* c) {
  z_stream z{};
  // Set up once outside the loop, so that the timing covers the resets and the coding but not the
  // allocation.
  deflateInit(&z, 1);
  std::vector<unsigned char> out(deflateBound(&z, kBlock));
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t at = 0; at < c->size(); at += kBlock)
      total += DeflateBlock(z, c->data() + at, BlockAt(*c, at), out);
    benchmark::DoNotOptimize(total);
  }
  deflateEnd(&z);
  state.counters["ratio"] = Ratio(ZlibBlocks(*c), *c);
  SetBytes(state, *c);
}

void LZRWDecompress(benchmark::State& state, const Bytes* c) {
  const TBlocks blocks = LZRWBlocks(*c);
  TLZRW1KH lz;
  Bytes out(TLZRW1KH::BlockSize);
  bool same = true;
  // Untimed check that each block decodes to its original; `at` moves in step with `i` to find the
  // matching input. The length is compared first, so memcmp runs only on a full match of lengths.
  for (std::size_t i = 0, at = 0; i < blocks.size(); ++i, at += kBlock) {
    const int n =
        lz.DecompressBlock(blocks[i].data(), out.data(), static_cast<std::uint16_t>(blocks[i].size()));
    same = same && n == BlockAt(*c, at) && std::memcmp(out.data(), c->data() + at, n) == 0;
  }
  // After this the timed loop makes no iterations, so a wrong decoder gets no speed.
  if (!same) state.SkipWithError("round trip differs");
  for (auto _ : state)
    for (const auto& b : blocks)
      benchmark::DoNotOptimize(
          lz.DecompressBlock(b.data(), out.data(), static_cast<std::uint16_t>(b.size())));
  SetBytes(state, *c);
}

void LZ4Decompress(benchmark::State& state, const Bytes* c) {
  const TBlocks blocks = LZ4Blocks(*c);
  std::vector<char> out(kBlock);
  for (auto _ : state)
    for (const auto& b : blocks)
      benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(b.data()), out.data(),
                                                   static_cast<int>(b.size()), kBlock));
  SetBytes(state, *c);
}

void ZlibDecompress(benchmark::State& state, const Bytes* c) {
  const TBlocks blocks = ZlibBlocks(*c);
  z_stream d{};
  inflateInit(&d);
  std::vector<unsigned char> out(kBlock);
  for (auto _ : state) {
    for (const auto& b : blocks) {
      // Each block is a separate stream and needs a fresh state. inflate also verifies the
      // Adler-32 at its end, work that a raw LZ4 block does not have.
      inflateReset(&d);
      d.next_in = const_cast<Bytef*>(b.data());
      d.avail_in = static_cast<uInt>(b.size());
      d.next_out = out.data();
      d.avail_out = kBlock;
      inflate(&d, Z_FINISH);
    }
  }
  inflateEnd(&d);
  SetBytes(state, *c);
}

void UpdateCRCCase(benchmark::State& state, const Bytes* c) {
  for (auto _ : state) {
    // Starts at 0 in every pass, so each iteration does the same work.
    std::uint32_t acc = 0;
    for (std::size_t at = 0; at < c->size(); at += kBlock) UpdateCRC(acc, c->data() + at, BlockAt(*c, at));
    benchmark::DoNotOptimize(acc);
  }
  SetBytes(state, *c);
}

// Leaves the stream at its start, ready to be read. The size is passed as 32 bits signed, which
// limits a corpus to below 2 GiB.
void Fill(TFastMemoryStream& s, const Bytes& c) {
  s.Write(c.data(), static_cast<std::int32_t>(c.size()));
  s.SetPosition(0);
}

// The whole stream path with the CRC on, as the container uses it.
void StreamCompress(benchmark::State& state, const Bytes* c) {
  TFastMemoryStream src, dst;
  Fill(src, *c);
  TLZRW1KH lz;
  lz.SkipCRC = false;
  lz.CompressStream(&src, &dst);  // touches the output once before timing
  for (auto _ : state) {
    // Both streams go back to the start, so each pass reads the same input and writes over the
    // earlier output instead of after it.
    src.SetPosition(0);
    dst.SetPosition(0);
    lz.CompressStream(&src, &dst);
  }
  SetBytes(state, *c);
}

void StreamDecompress(benchmark::State& state, const Bytes* c) {
  TFastMemoryStream src, packed, out;
  Fill(src, *c);
  TLZRW1KH lz;
  lz.SkipCRC = false;
  lz.CompressStream(&src, &packed);
  // Sized before timing, so that growing the output is not part of the measurement.
  out.SetSize(static_cast<std::int32_t>(c->size()));
  for (auto _ : state) {
    packed.SetPosition(0);
    out.SetPosition(0);
    lz.DecompressStream(&packed, &out);
  }
  SetBytes(state, *c);
}

// Keeps the median bytes per second and the ratio of each case.
class Summary : public benchmark::ConsoleReporter {
 public:
  // Keyed by the registered name, such as "LZ4_Compress/tar"; main looks the figures up by the
  // same string after the run.
  std::map<std::string, double> speed, ratio;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // Several repetitions yield aggregates, of which only the median is kept. A single
      // repetition yields none, so its plain run stands in.
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (!median && !single) continue;
      const std::string name = r.run_name.function_name;
      if (auto it = r.counters.find("bytes_per_second"); it != r.counters.end()) speed[name] = it->second;
      if (auto it = r.counters.find("ratio"); it != r.counters.end()) ratio[name] = it->second;
    }
    // Passes all runs on, including those skipped above, so the usual console table still appears.
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Five interleaved repetitions unless told otherwise.
  std::vector<char*> args(argv, argv + argc);
  // The argument list points into these strings, so they must outlive the call to Initialize.
  std::string reps = "--benchmark_repetitions=5", shuffle = "--benchmark_enable_random_interleaving=true",
              minTime = "--benchmark_min_time=0.5s", aggregates = "--benchmark_report_aggregates_only=true";
  for (std::string* a : {&reps, &shuffle, &minTime, &aggregates}) {
    const std::string key = a->substr(0, a->find('='));
    // A default is added only if no argument starts with its key: a given
    // --benchmark_repetitions=9 keeps the 5 out. Defaults go in right after the program name.
    if (std::none_of(argv + 1, argv + argc, [&](const char* s) { return std::string(s).rfind(key, 0) == 0; }))
      args.insert(args.begin() + 1, a->data());
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());

  // Reads and builds all data before anything is registered or timed.
  const auto& corpora = Corpora();
  using Case = void (*)(benchmark::State&, const Bytes*);
  // These names, a slash and the corpus name form the keys that the tables below look up; a name
  // changed only here would drop its rows.
  const std::pair<const char*, Case> cases[] = {
      {"LZRW_Compress", LZRWCompress},   {"LZ4_Compress", LZ4Compress},
      {"Zlib1_Compress", ZlibCompress},  {"LZRW_Decompress", LZRWDecompress},
      {"LZ4_Decompress", LZ4Decompress}, {"Zlib1_Decompress", ZlibDecompress},
  };
  for (const auto& c : corpora) {
    std::printf("corpus %-10s %zu bytes\n", c.name.c_str(), c.data.size());
    for (const auto& [name, fn] : cases)
      benchmark::RegisterBenchmark((std::string(name) + "/" + c.name).c_str(), fn, &c.data)
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("UpdateCRC/mixed", [&](benchmark::State& st) {
    UpdateCRCCase(st, &corpora[0].data);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Stream_Compress_CRC/mixed", [&](benchmark::State& st) {
    StreamCompress(st, &corpora[0].data);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Stream_Decompress_CRC/mixed", [&](benchmark::State& st) {
    StreamDecompress(st, &corpora[0].data);
  })->Unit(benchmark::kMillisecond);

  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  // Millions of bytes per second, not MiB. A case that did not run gives 0, which the tables take
  // as missing; count avoids adding an empty entry to the map.
  const auto mb = [&](const std::string& name) {
    return summary.speed.count(name) ? summary.speed[name] / 1e6 : 0.0;
  };
  // One table each for compression and decompression; a row is left out when
  // a filter skipped its cases. A ratio is LZRW's speed over the peer's.
  const auto ratio = [&](const std::string& n) { return summary.ratio.count(n) ? summary.ratio[n] : 0.0; };
  bool met = true, all = true;
  std::printf("\nmedians of the repetitions, MB/s; (size) = compressed / original\n");
  std::printf("%-11s %-20s %-20s %-20s %-9s %-9s\n", "compress", "LZRW", "LZ4", "zlib-1", "/ LZ4",
              "/ zlib-1");
  for (const auto& c : corpora) {
    const std::string s = "/" + c.name;
    const double lz = mb("LZRW_Compress" + s), l4 = mb("LZ4_Compress" + s), z = mb("Zlib1_Compress" + s);
    // A row needs LZRW and LZ4; zlib may be missing and then shows as 0. Any row left out also
    // clears `all`, which withholds the verdict on the goals.
    if (lz <= 0 || l4 <= 0) {
      all = false;
      continue;
    }
    // 450 MB/s against 500 gives 0.9 and passes, 390 gives 0.78 and fails. One failing corpus in
    // either table settles the result.
    if (c.name != "random") met = met && lz / l4 >= 0.8;
    std::printf("%-11s %8.1f (%.3f)     %8.1f (%.3f)     %8.1f (%.3f)     %5.2f x   %5.2f x\n",
                c.name.c_str(), lz, ratio("LZRW_Compress" + s), l4, ratio("LZ4_Compress" + s), z,
                ratio("Zlib1_Compress" + s), lz / l4, z > 0 ? lz / z : 0.0);
  }
  std::printf("%-11s %-20s %-20s %-20s %-9s %-9s\n", "decompress", "LZRW", "LZ4", "zlib-1", "/ LZ4",
              "/ zlib-1");
  for (const auto& c : corpora) {
    const std::string s = "/" + c.name;
    const double lz = mb("LZRW_Decompress" + s), l4 = mb("LZ4_Decompress" + s),
                 z = mb("Zlib1_Decompress" + s);
    if (lz <= 0 || l4 <= 0) {
      all = false;
      continue;
    }
    if (c.name != "random") met = met && lz / l4 >= 0.8;
    std::printf("%-11s %8.1f             %8.1f             %8.1f             %5.2f x   %5.2f x\n",
                c.name.c_str(), lz, l4, z, lz / l4, z > 0 ? lz / z : 0.0);
  }
  // Printed only when no row is missing, so a filtered run claims nothing. The verdict does not
  // affect the exit code.
  if (all)
    std::printf("goals (compress and decompress >= 0.8 x LZ4 on every corpus but random): %s\n",
                met ? "met" : "NOT met");
  if (mb("UpdateCRC/mixed") > 0)
    std::printf("UpdateCRC %.1f MB/s; stream with CRC (mixed): compress %.1f MB/s, decompress %.1f MB/s\n",
                mb("UpdateCRC/mixed"), mb("Stream_Compress_CRC/mixed"), mb("Stream_Decompress_CRC/mixed"));
  benchmark::Shutdown();
  return 0;
}
