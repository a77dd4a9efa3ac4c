// quellix-pack: the pack maintenance commands on the command line.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pack/umultistream.h"
#include "pack/uwpacker.h"
#include "platform/byteorder.h"
#include "platform/shell.h"
#include "platform/streams.h"

using namespace quellix;

namespace {

const char kUsage[] =
    "Usage: quellix-pack COMMAND ARGUMENTS\n"
    "\n"
    "  create PACK FOLDER    pack every file below FOLDER into PACK (compressed, with CRCs)\n"
    "  extract PACK FOLDER   unpack PACK below FOLDER\n"
    "  list PACK             show each entry's name, size and stored size\n"
    "  verify PACK           read the whole pack and check every CRC\n"
    "  --help                show this text\n"
    "\n"
    "Entry names are FOLDER as given, then the path below it, with backslashes:\n"
    "run 'quellix-pack create about.pwh bioabout' in the folder that holds bioabout\n"
    "to get names like bioabout\\index.html.\n"
    "Exit status: 0 on success, 1 on any failure.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "quellix-pack: %s\n", message.c_str());
  return 1;
}

// A progress bar on standard error while it is a terminal.
class Bar {
 public:
  Bar() : FOn(::isatty(2) == 1) {}
  ~Bar() { Finish(); }
  TProgressEvent Event() {
    return [this](TObject*, std::int32_t p) { Show(p); };
  }
  void Show(std::int32_t p) {
    if (!FOn) return;
    const int width = 40, filled = p * width / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '-').c_str(), p);
    std::fflush(stderr);
    FShown = true;
  }
  void Finish() {
    if (FShown) std::fprintf(stderr, "\n");
    FShown = false;
  }

 private:
  bool FOn;
  bool FShown = false;
};

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) { return GetLE32(b.data() + at); }

struct EntryInfo {
  std::string Name;
  std::int64_t Stored = 0, Unpacked = 0, End = 0;
};

// Walks the headers of a pack without decoding it: each entry's header
// fields and where its data ends. Raises on anything that does not fit.
std::vector<EntryInfo> WalkHeaders(const std::vector<unsigned char>& b, bool& compressed,
                                   std::int64_t& total) {
  auto need = [&](std::size_t at, std::size_t n) {
    if (at + n > b.size()) throw Exception("pack ends early at offset " + std::to_string(b.size()));
  };
  using M = TMultiStream;
  constexpr std::size_t kMain = M::MagicSize + M::MainHeaderSize, kSub = M::SubHeaderSize;
  need(0, kMain);
  if (std::memcmp(b.data(), "WMST", M::MagicSize) != 0)
    throw Exception("EMultiStream: This is not MultiStream File");
  // The same refusals as the loader, so that no damaged pack is listed.
  const std::uint32_t flag = U32(b, M::MagicSize + M::MainCompressedOfs);
  if (U32(b, M::MagicSize + M::MainSignatureOfs) != M::Signature || flag > 1)
    throw Exception("EMultiStream: Error in Main Header");
  compressed = flag == 1;
  const std::uint32_t count = U32(b, M::MagicSize + M::MainCountOfs);
  total = U32(b, M::MagicSize + M::MainTotalOfs);
  std::vector<EntryInfo> entries;
  std::size_t at = kMain;
  for (std::uint32_t i = 0; i < count; ++i) {
    need(at, kSub);
    if (U32(b, at + M::SubMarkerOfs) != M::SubMarker)
      throw Exception("EMultiStream: Error in SubHeader " + std::to_string(i));
    EntryInfo e;
    e.Stored = U32(b, at + M::SubStoredOfs);
    e.Unpacked = U32(b, at + M::SubUnpackedOfs);
    e.Name.assign(reinterpret_cast<const char*>(&b[at + M::SubNameOfs]),
                  std::min<std::size_t>(b[at + M::SubNameLengthOfs], M::MaxNameLength));
    at += kSub;
    if (compressed) {
      need(at, 4);
      if (std::memcmp(&b[at], "LZRW", 4) != 0) throw Exception("LZRW1KH : Wrong format");
      at += 4;
      for (;;) {
        need(at, 4);
        const auto n = static_cast<std::int32_t>(U32(b, at));
        at += 4;
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      at += 4;  // CRC
    } else {
      at += static_cast<std::size_t>(e.Stored);
    }
    need(at, 0);
    e.End = static_cast<std::int64_t>(at);
    entries.push_back(e);
  }
  return entries;
}

std::vector<unsigned char> ReadFile(const std::string& name) {
  TFileStream f(name, TFileMode::fmOpenReadShareDenyWrite);
  std::vector<unsigned char> b(static_cast<std::size_t>(f.Size()));
  f.ReadBuffer(b.data(), static_cast<std::int32_t>(b.size()));
  return b;
}

int List(const std::string& pack) {
  bool compressed = false;
  std::int64_t total = 0;
  const auto entries = WalkHeaders(ReadFile(pack), compressed, total);
  std::printf("%-50s %10s %10s\n", "name", "size", "stored");
  for (const auto& e : entries)
    std::printf("%-50s %10lld %10lld\n", e.Name.c_str(),
                static_cast<long long>(compressed ? e.Unpacked : e.Stored), static_cast<long long>(e.Stored));
  std::printf("%zu entries, %lld bytes, %s\n", entries.size(), static_cast<long long>(total),
              compressed ? "compressed" : "raw");
  return 0;
}

int Verify(const std::string& pack) {
  const std::vector<unsigned char> bytes = ReadFile(pack);
  TMultiStream m;
  m.SetCheck_CRC(true);
  std::int64_t loaded = 0;
  {
    Bar bar;
    m.SetOnProgress(bar.Event());
    TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
    m.LoadFromStream(f);
    loaded = f.Position();
  }
  bool compressed = false;
  std::int64_t total = 0, sum = 0;
  const auto entries = WalkHeaders(bytes, compressed, total);
  for (std::int32_t i = 0; i < m.Count(); ++i) {
    const auto& e = entries[static_cast<std::size_t>(i)];
    sum += m.Streams(i)->Size();
    if (compressed && e.Unpacked != m.Streams(i)->Size())
      return Fail(pack + ": entry " + std::to_string(i) + " (" + e.Name + ") records size " +
                  std::to_string(e.Unpacked) + " but holds " + std::to_string(m.Streams(i)->Size()));
  }
  if (sum != total)
    return Fail(pack + ": header total " + std::to_string(total) + " differs from the entries' " +
                std::to_string(sum));
  if (loaded != static_cast<std::int64_t>(bytes.size()))
    return Fail(pack + ": " + std::to_string(bytes.size() - static_cast<std::size_t>(loaded)) +
                " bytes after the last entry");
  std::printf("%s: OK, %d entries, %lld bytes\n", pack.c_str(), m.Count(), static_cast<long long>(sum));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const auto usage = [] {
    std::fputs(kUsage, stderr);
    return 1;
  };
  if (args.empty()) return usage();
  const std::string& cmd = args[0];
  const std::size_t want = (cmd == "create" || cmd == "extract") ? 3
                           : (cmd == "list" || cmd == "verify")  ? 2
                                                                 : 0;
  if (want == 0) {
    std::fprintf(stderr, "quellix-pack: unknown command \"%s\"\n\n", cmd.c_str());
    return usage();
  }
  if (args.size() != want) {
    std::fprintf(stderr, "quellix-pack: %s takes %zu argument%s\n\n", cmd.c_str(), want - 1,
                 want == 3 ? "s" : "");
    return usage();
  }

  // The pack code reports through message boxes; here they are lines.
  std::vector<std::string> messages;
  SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
  try {
    if (cmd == "list") return List(args[1]);
    if (cmd == "verify") return Verify(args[1]);
    TWWWPackCreator creator;
    bool ok;
    {
      Bar bar;
      creator.OnProgress = bar.Event();
      ok = cmd == "create" ? creator.CreatePack(args[1], args[2]) : creator.ExtractPackFile(args[2], args[1]);
    }
    std::string text;
    for (const auto& m : messages) text += (text.empty() ? "" : "; ") + m;
    if (!ok) return Fail(text + (creator.LastError().empty() ? "" : " (" + creator.LastError() + ")"));
    if (!text.empty()) std::printf("%s\n", text.c_str());
    return 0;
  } catch (const std::exception& e) {
    return Fail(args[1] + ": " + e.what());
  }
}
