// quellix-pack: the pack maintenance commands on the command line.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pack/umultistream.h"
#include "pack/uunpack.h"
#include "pack/uwpacker.h"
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
  std::fprintf(stderr, "quellix-pack: %s\n", Printable(message).c_str());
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

int List(const std::string& pack) {
  TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
  const TPackInfo info = WalkPack(f);
  std::printf("%-50s %10s %10s\n", "name", "size", "stored");
  for (const auto& e : info.Entries)
    std::printf("%-50s %10lld %10lld\n", Printable(e.Name).c_str(),
                static_cast<long long>(info.Compressed ? e.Unpacked : e.Stored),
                static_cast<long long>(e.Stored));
  std::printf("%zu entries, %lld bytes, %s\n", info.Entries.size(), static_cast<long long>(info.Total),
              info.Compressed ? "compressed" : "raw");
  return 0;
}

// One pass over the pack: every entry decoded with its CRC checked, nothing kept.
int Verify(const std::string& pack) {
  TPackInfo info;
  try {
    Bar bar;
    TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
    info = VerifyPack(f, bar.Event());
  } catch (const std::exception& e) {
    return Fail(pack + ": " + e.what());
  }
  std::int64_t sum = 0;
  for (const auto& e : info.Entries) sum += info.Compressed ? e.Unpacked : e.Stored;
  std::printf("%s: OK, %zu entries, %lld bytes\n", Printable(pack).c_str(), info.Entries.size(),
              static_cast<long long>(sum));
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
    std::fprintf(stderr, "quellix-pack: unknown command \"%s\"\n\n", Printable(cmd).c_str());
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
    if (!text.empty()) std::printf("%s\n", Printable(text).c_str());
    return 0;
  } catch (const std::exception& e) {
    return Fail(args[1] + ": " + e.what());
  }
}
