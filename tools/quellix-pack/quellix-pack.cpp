// quellix-pack: the pack maintenance commands on the command line.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/uversion.h"
#include "pack/umultistream.h"
#include "pack/uunpack.h"
#include "pack/uwpacker.h"
#include "platform/shell.h"
#include "platform/streams.h"

using namespace quellix;

namespace {

// The exit statuses at the end are those of Fail (1) and Usage (2).
const char kUsage[] =
    "Usage: quellix-pack [OPTIONS] COMMAND ARGUMENTS\n"
    "\n"
    "  create PACK FOLDER    pack every file below FOLDER into PACK (compressed, with CRCs)\n"
    "  extract PACK FOLDER   unpack PACK below FOLDER\n"
    "  list PACK             show each entry's name, size and stored size\n"
    "  verify PACK           read the whole pack and check every CRC\n"
    "\n"
    "Options:\n"
    "  -o, --output PATH     the PACK of create or the FOLDER of extract, given apart:\n"
    "                        create FOLDER -o PACK, extract PACK -o FOLDER\n"
    "                        (also -oPATH, --output=PATH); create -o - writes the\n"
    "                        pack to standard output\n"
    "  -f, --force           overwrite an existing pack, extract into a folder\n"
    "                        that is not empty\n"
    "  -q, --quiet           no summary line, note or progress bar\n"
    "  -h, --help            show this text\n"
    "  --version             show the version\n"
    "\n"
    "Entry names are FOLDER as given, then the path below it, with backslashes:\n"
    "run 'quellix-pack create about.pwh bioabout' in the folder that holds bioabout\n"
    "to get names like bioabout\\index.html. A FOLDER given with an absolute path\n"
    "or with .. is stored under its last name alone (/srv/www/bioabout gives\n"
    "bioabout\\index.html).\n"
    "Exit status: 0 on success, 1 when the work fails, 2 for a wrong command line.\n";

std::string gCommand;  // the command at work, named before every failure

int Fail(const std::string& message) {
  std::fprintf(stderr, "quellix-pack: %s%s%s\n", Printable(gCommand).c_str(), gCommand.empty() ? "" : " ",
               Printable(message).c_str());
  return 1;
}

// A progress bar on standard error while it is a terminal.
bool gQuiet = false;  // -q: no summary, notes or progress

// Redraws one terminal line by starting each time with a carriage return. FOn is fixed in the
// constructor, so gQuiet has to be set before a Bar is made.
class Bar {
 public:
  Bar() : FOn(!gQuiet && ::isatty(2) == 1) {}
  ~Bar() { Finish(); }
  // The handler holds a bare pointer to this Bar and must not be called once the Bar is gone.
  TProgressEvent Event() {
    return [this](TObject*, std::int32_t p) { Show(p); };
  }
  void Show(std::int32_t p) {
    if (!FOn) return;
    // 55 percent fills 55 * 40 / 100 = 22 places and leaves 18 dashes. p has to stay within 0 to
    // 100, since a negative length would turn into a huge size_t.
    const int width = 40, filled = p * width / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '-').c_str(), p);
    std::fflush(stderr);
    FShown = true;
  }
  // Ends the bar's line, if one was drawn, so that a later message starts on a line of its own.
  // The destructor calls it too; clearing FShown keeps a second call from printing another line
  // break.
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
  // For a raw pack both columns show the stored size; Unpacked is used only when the pack is
  // compressed.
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
  {
    // The inner block ends the bar before the result line is printed. An exception unwinds it as
    // well, so main's message also starts on a fresh line.
    Bar bar;
    TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
    info = VerifyPack(f, bar.Event());  // a failure reaches main's handler
  }
  std::printf("%s: OK, %zu entries, %lld bytes\n", Printable(pack).c_str(), info.Entries.size(),
              static_cast<long long>(info.Total));
  return 0;
}

}  // namespace

namespace {

// ---- command line

struct TPackArgs {
  std::string Cmd;
  // After a successful parse of create or extract these are the pack and then the folder, wherever
  // -o stood.
  std::vector<std::string> Operands;
  std::string Output;  // -o: the pack of create, the folder of extract
  bool HaveOutput = false, Quiet = false, Force = false, Help = false, Version = false;
};

// The empty text, or the one-line reason the command line is unusable.
std::string ParsePackArgs(const std::vector<std::string>& Args, TPackArgs& A) {
  // Turns false after "--", from where on a leading dash has no meaning: "create -- p -x" packs
  // the folder "-x".
  bool options = true;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    std::string a = Args[i];
    // A lone "-" counts as an operand, so it can stand for standard output.
    if (!options || a == "-" || a.empty() || a[0] != '-') {
      (A.Cmd.empty() ? A.Cmd : A.Operands.emplace_back()) = a;
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    std::string value;
    bool joined = false;
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      value = a.substr(a.find('=') + 1);
      a.resize(a.find('='));
      joined = true;
    } else if (a.size() > 2 && a[1] != '-') {  // -oFILE, or flags together: -qf
      // An o right after the dash takes the rest as its value, so "-oq" names the path "q".
      // Otherwise the letters are flags: for "-qf" the loop sets Force, then the text is cut to
      // "-q" and goes on to the flag table below. Behind the first letter only q and f are
      // allowed.
      if (a[1] == 'o') {
        value = a.substr(2);
        a = "-o";
        joined = true;
      } else {
        for (std::size_t k = 2; k < a.size(); ++k) {
          const std::string more = std::string("-") + a[k];
          if (more != "-q" && more != "-f") return "unknown option: " + more + " (in " + a + ")";
          (more == "-q" ? A.Quiet : A.Force) = true;
        }
        a.resize(2);
      }
    }
    if (a == "-o" || a == "--output") {
      if (!joined) {
        if (i + 1 >= Args.size()) return "option " + a + " needs a value";
        value = Args[++i];
      }
      // Also catches "--output=", where a value was joined but is empty.
      if (value.empty()) return "option " + a + " needs a value";
      A.Output = value;
      A.HaveOutput = true;
      continue;
    }
    // A pointer to the field lets the lines below handle an unknown name, an unwanted value such
    // as "--quiet=1" and the setting itself once for all flags.
    bool* flag = a == "-q" || a == "--quiet"     ? &A.Quiet
                 : a == "-f" || a == "--force"   ? &A.Force
                 : a == "-h" || a == "--help"    ? &A.Help
                 : a == "--version"              ? &A.Version
                                                 : nullptr;
    if (!flag) return "unknown option: " + a;
    if (joined) return "option " + a + " takes no value";
    *flag = true;
    // Help and version need no command, so they end the parse before the checks below.
    if (A.Help || A.Version) return {};
  }
  if (A.Cmd == "help") {
    A.Help = true;
    return {};
  }
  if (A.Cmd.empty()) return "no command given";
  const bool two = A.Cmd == "create" || A.Cmd == "extract";
  if (!two && A.Cmd != "list" && A.Cmd != "verify") return "unknown command \"" + A.Cmd + "\"";
  if (A.HaveOutput && !two) return A.Cmd + " takes no -o";
  // create and extract need two operands, or one when -o supplies the other; list and verify need
  // one.
  const std::size_t want = two && !A.HaveOutput ? 2 : 1;
  if (A.Operands.size() != want)
    return A.Cmd + " takes " + (want == 2 ? "PACK FOLDER" : A.Cmd == "create" ? "FOLDER with -o PACK" : "PACK") +
           ", not " + std::to_string(A.Operands.size()) + " argument" + (A.Operands.size() == 1 ? "" : "s");
  if (A.HaveOutput) {
    // create FOLDER -o PACK, extract PACK -o FOLDER: the same order as without -o.
    if (A.Cmd == "create")
      A.Operands.insert(A.Operands.begin(), A.Output);
    else
      A.Operands.push_back(A.Output);
  }
  // Tested once the operands are in their final order, so "-" is caught whether it came as an
  // operand or through -o. Only create may have it as its pack.
  if (A.Cmd != "create" && A.Operands[0] == "-") return A.Cmd + " reads a pack file, not standard input";
  if (A.Cmd == "extract" && A.Operands[1] == "-") return "extract writes a folder, not standard output";
  return {};
}

int Usage(const std::string& Why) {
  std::fprintf(stderr, "quellix-pack: %s\nTry 'quellix-pack --help' for more information.\n", Why.c_str());
  return 2;
}

// A failure of the work, with the command and the pack before it.
int FailIn(const TPackArgs& A, const std::string& Message) { return Fail(A.Operands[0] + ": " + Message); }

// Entry count and unpacked total from a pack's main header.
bool PackTotals(const std::string& Pack, std::uint32_t& Count, std::uint32_t& Total, std::int64_t& Size) {
  // An exception while opening or reading the pack becomes false. Counts then gives an empty text,
  // so a finished job is not turned into a failure for want of its totals.
  try {
    TFileStream f(Pack, TFileMode::fmOpenReadShareDenyWrite);
    const TMultiStreamReader header(f, false);
    Count = static_cast<std::uint32_t>(header.Count());
    Total = static_cast<std::uint32_t>(header.Total());
    Size = f.Size();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string Counts(const std::string& Pack) {
  std::uint32_t count = 0, total = 0;
  std::int64_t size = 0;
  if (!PackTotals(Pack, count, total, size)) return {};
  // Gives for example " (1 file, 1200 bytes, 800 packed)"; the leading blank lets it follow a path
  // directly.
  return " (" + std::to_string(count) + (count == 1 ? " file, " : " files, ") + std::to_string(total) + " bytes, " +
         std::to_string(size) + " packed)";
}

bool IsEmptyOrMissingFolder(const std::string& Folder) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(Folder.c_str()), ::closedir);
  // A folder that does not exist yet counts as empty. Another failure, such as a plain file in its
  // place, counts as not empty, and main then asks for -f.
  if (!d) return errno == ENOENT;
  while (const dirent* e = ::readdir(d.get()))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) return false;
  return true;
}

// Copies File to standard output.
bool CopyToStdout(const std::string& File) {
  const int in = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // read returns 0 at the end of the file, which is success; a negative count is an error.
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(1, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
    if (!ok) break;
  }
  ::close(in);
  return ok;
}

// The parent and last component of a folder given with an absolute path or
// with "..": entries are named after the last component alone.
bool SplitFolder(const std::string& Folder, std::string& Parent, std::string& Last) {
  // Trailing slashes go first, else the last component would be empty. "/srv/www/bioabout/" gives
  // "/srv/www" and "bioabout", "../site" gives ".." and "site", "/site" gives "/" and "site". A
  // relative path without ".." returns false and leaves both outputs alone. "/" ends with an empty
  // Last and ".." with "..", which main turns down.
  std::string f = Folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  bool dots = f == ".." || f.rfind("../", 0) == 0 || f.find("/../") != std::string::npos ||
              (f.size() >= 3 && f.compare(f.size() - 3, 3, "/..") == 0);
  if (f.empty() || (f[0] != '/' && !dots)) return false;
  const std::size_t slash = f.rfind('/');
  Last = slash == std::string::npos ? f : f.substr(slash + 1);
  Parent = slash == std::string::npos ? "." : slash == 0 ? "/" : f.substr(0, slash);
  return true;
}

// The path comes back unchanged when it is empty or already absolute, or when getcwd fails.
std::string Absolute(const std::string& Path) {
  if (Path.empty() || Path[0] == '/') return Path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return Path;
  return std::string(cwd) + "/" + Path;
}

}  // namespace

int main(int argc, char** argv) {
  TPackArgs a;
  const std::string why = ParsePackArgs(std::vector<std::string>(argv + 1, argv + argc), a);
  if (!why.empty()) return Usage(why);
  if (a.Help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (a.Version) {
    std::printf("quellix-pack (Quellix) %s\n", FileVersionText().c_str());
    return 0;
  }
  gQuiet = a.Quiet;
  gCommand = a.Cmd;
  const std::string& cmd = a.Cmd;

  // The pack code reports through message boxes; here they are lines.
  std::vector<std::string> messages;
  // The handler keeps a reference to messages, which is declared outside the try block and so
  // outlives the work done there.
  SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
  try {
    if (cmd == "list") return List(a.Operands[0]);
    if (cmd == "verify") return Verify(a.Operands[0]);
    const std::string& pack = a.Operands[0];
    std::string folder = a.Operands[1];
    std::string packPath = pack;  // where the creator writes
    // The destructor removes the temporary pack on the ways out of the try block, early returns
    // and exceptions included. Path stays empty unless the pack goes to standard output, and then
    // nothing is deleted.
    struct TTemp {
      std::string Path;  // the pack for standard output, removed at the end
      ~TTemp() {
        if (!Path.empty()) ::unlink(Path.c_str());
      }
    } temp;
    std::string& tempPack = temp.Path;
    if (cmd == "create") {
      if (pack == "-") {
        const char* dir = std::getenv("TMPDIR");
        tempPack = std::string(dir && *dir ? dir : "/tmp") + "/quellix-pack-XXXXXX";
        // mkstemp replaces the X's in tempPack itself, so from here on the string is the real
        // name. pack stays "-" for the messages, while packPath is what gets written.
        const int fd = ::mkstemp(tempPack.data());
        if (fd < 0) return FailIn(a, std::string("cannot make a temporary file: ") + std::strerror(errno));
        ::close(fd);
        packPath = tempPack;
      } else if (!a.Force && ::access(pack.c_str(), F_OK) == 0) {
        return FailIn(a, pack + " exists; use -f to overwrite it");
      }
      std::string parent, last;
      if (SplitFolder(folder, parent, last)) {
        if (last.empty() || last == "..")
          return FailIn(a, "\"" + folder + "\" has no name to store the entries under; give the folder by name");
        // Must come before chdir: afterwards a relative pack path would be looked up from parent.
        packPath = Absolute(packPath);
        if (::chdir(parent.c_str()) != 0)
          return FailIn(a, "cannot enter " + parent + ": " + std::strerror(errno));
        if (!a.Quiet)
          std::fprintf(stderr, "quellix-pack: create %s: entries are stored as %s\\... (relative to %s)\n",
                       pack.c_str(), last.c_str(), parent.c_str());
        // With the parent as working directory, the last component alone finds the folder and
        // becomes the start of the entry names.
        folder = last;
      }
    } else if (!a.Force && ::access(pack.c_str(), R_OK) == 0 && !IsEmptyOrMissingFolder(folder)) {
      // (A pack that cannot be read gets the pack code's own message first.)
      return FailIn(a, folder + " is not empty; use -f to extract into it");
    }
    TWWWPackCreator creator;
    bool ok;
    {
      // The block closes the bar's line before a failure or the summary is printed. OnProgress
      // still points to the bar afterwards, so no further work may be started on creator after it.
      Bar bar;
      creator.OnProgress = bar.Event();
      // The two calls take pack and folder in opposite order.
      ok = cmd == "create" ? creator.CreatePack(packPath, folder) : creator.ExtractPackFile(folder, pack);
    }
    if (!ok) {
      std::string text;
      // Messages "A" and "B" with the last error "E" come out as "A; B (E)".
      for (const auto& m : messages) text += (text.empty() ? "" : "; ") + m;
      return FailIn(a, text + (creator.LastError().empty() ? "" : " (" + creator.LastError() + ")"));
    }
    // One summary line each, as the program says it; with the pack on
    // standard output it goes to standard error.
    const std::string summary = cmd == "create" ? "Done, saved into: " + pack + Counts(packPath)
                                                : "Done, extracted into: " + folder + Counts(pack);
    // tempPack is set only when the pack goes to standard output, where the summary would mix with
    // the pack's bytes.
    if (!a.Quiet) std::fprintf(tempPack.empty() ? stdout : stderr, "%s\n", Printable(summary).c_str());
    // Copied only once the pack is complete, so a failed create sends none of it to standard
    // output.
    if (!tempPack.empty() && !CopyToStdout(tempPack))
      return FailIn(a, std::string("cannot write to standard output: ") + std::strerror(errno));
    return 0;
  } catch (const std::exception& e) {
    return FailIn(a, e.what());
  }
}
