// quellix-pack: the pack maintenance commands on the command line.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/uversion.h"
#include "pack/umstream.h"
#include "pack/umultistream.h"
#include "pack/uunpack.h"
#include "pack/uwpacker.h"
#include "platform/cmdline.h"
#include "platform/outfile.h"
#include "platform/shell.h"
#include "platform/streams.h"
#include "platform/textutil.h"

using namespace quellix;

namespace {

const char kUsage[] =
    "Usage: quellix-pack [OPTIONS] COMMAND ARGUMENTS\n"
    "\n"
    "  create PACK FOLDER    pack every file below FOLDER into PACK (compressed, with CRCs)\n"
    "  extract PACK FOLDER   unpack PACK below FOLDER, whole or not at all\n"
    "  list PACK             show each entry's name, size and stored size\n"
    "  verify PACK           read the whole pack and check every CRC and size\n"
    "\n"
    "A PACK to read may be - (standard input), a pipe or a device. A PACK to\n"
    "write replaces a file whole, keeping its mode, owner and links; a device,\n"
    "a FIFO, /dev/stdout or - is written directly.\n"
    "\n"
    "Options:\n"
    "  -o, --output PATH     the PACK of create or the FOLDER of extract, given apart:\n"
    "                        create FOLDER -o PACK, extract PACK -o FOLDER\n"
    "                        (also -oPATH, --output=PATH); create -o - writes the\n"
    "                        pack to standard output\n"
    "  -f, --force           overwrite an existing pack, extract into a folder\n"
    "                        that is not empty\n"
    "  -q, --quiet           no summary line, note or progress bar\n"
    "  --                    ends the options (for names that begin with -)\n"
    "  -h, --help            show this text\n"
    "  --version             show the version\n"
    "\n"
    "Entry names are FOLDER as given, then the path below it, with backslashes:\n"
    "run 'quellix-pack create about.pwh bioabout' in the folder that holds bioabout\n"
    "to get names like bioabout\\index.html. A FOLDER given with an absolute path\n"
    "or with .. is stored under its last name alone (/srv/www/bioabout gives\n"
    "bioabout\\index.html). A name the pack cannot hold (over 128 bytes, or\n"
    "holding a backslash) is refused before anything is written; empty folders\n"
    "are named in the summary, as a pack holds files only.\n"
    "Exit status: 0 on success, 1 when the work fails, 2 for a wrong command line.\n";

std::string gCommand;  // the command at work, named before every failure

// The pack code's own texts, with the fault in plain words before them; the
// empty text for any other.
std::string PlainWords(const std::string& Why) {
  static const struct {
    const char* Start;
    const char* Plain;
  } kPlain[] = {
      {EMultiStream::NotMultiStream, "not a pack file"},
      {EMultiStream::MainHeader, "damaged pack header"},
      {EMultiStream::SubHeader, "damaged entry header"},
      {ELzrw1KHCompressor::CrcError, "damaged entry data (checksum mismatch)"},
      {ELzrw1KHCompressor::WrongFormat, "damaged entry data"},
      {ELzrw1KHCompressor::ShortBlock, "the pack ends too early"},
      {"Stream read error", "the pack ends too early"},
  };
  for (const auto& p : kPlain) {
    const std::size_t at = Why.find(p.Start);
    if (at != std::string::npos) return p.Plain + std::string(" (") + Why.substr(at) + ")";
  }
  return {};
}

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

// A pack to read: a file as it is; standard input ("-"), a pipe or a
// device read whole into memory first, as the reader seeks.
std::unique_ptr<TStream> OpenPack(const std::string& Pack) {
  struct stat st {};
  const bool input = Pack == "-";
  if (!input && (::stat(Pack.c_str(), &st) != 0 || S_ISREG(st.st_mode)))
    return std::make_unique<TFileStream>(Pack, TFileMode::fmOpenReadShareDenyWrite);
  const int fd = input ? 0 : ::open(Pack.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Exception("Cannot open file \"" + Pack + "\". " + std::strerror(errno));
  auto m = std::make_unique<TFastMemoryStream>();
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = std::strerror(errno);
      if (!input) ::close(fd);
      throw Exception("Cannot read \"" + Pack + "\": " + why);
    }
    if (n == 0) break;
    if (m->Size() + n > MaxPackSize) {
      if (!input) ::close(fd);
      throw Exception("\"" + Pack + "\" holds more than 2 GiB - 1 bytes");
    }
    m->WriteBuffer(buf.data(), static_cast<std::int32_t>(n));
  }
  if (!input) ::close(fd);
  m->SetPosition(0);
  return m;
}

// Text padded with spaces to Columns places on a terminal, however many
// bytes its characters take.
std::string Padded(const std::string& Text, int Columns) {
  std::mbstate_t state{};
  const char* src = Text.c_str();
  std::vector<wchar_t> wide(Text.size() + 1);
  const std::size_t n = std::mbsrtowcs(wide.data(), &src, wide.size(), &state);
  int width = n == static_cast<std::size_t>(-1) ? -1 : ::wcswidth(wide.data(), n);
  if (width < 0) {  // not in this locale's terms: one column per UTF-8 character
    width = static_cast<int>(CodePoints(Text));
  }
  return Text + std::string(static_cast<std::size_t>(width < Columns ? Columns - width : 0), ' ');
}

int List(const std::string& pack) {
  const std::unique_ptr<TStream> f = OpenPack(pack);
  const TPackInfo info = WalkPack(*f);
  std::printf("%s %10s %10s\n", Padded("name", 50).c_str(), "size", "stored");
  for (const auto& e : info.Entries)
    std::printf("%s %10lld %10lld\n", Padded(Printable(e.Name), 50).c_str(),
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
    Bar bar;
    const std::unique_ptr<TStream> f = OpenPack(pack);
    info = VerifyPack(*f, bar.Event());  // a failure reaches main's handler
  }
  if (!gQuiet)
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
  static const std::vector<TOptionDef> kOptions = {{"output", 'o', true}, {"force", 'f', false},
                                                  {"quiet", 'q', false}, {"help", 'h', false},
                                                  {"version", 0, false}};
  TCommandLine cl;
  if (std::string why = ParseCommandLine(Args, kOptions, cl); !why.empty()) return why;
  A.Help = cl.Has("help");
  A.Version = cl.Has("version");
  if (A.Help || A.Version) return {};
  A.Quiet = cl.Has("quiet");
  A.Force = cl.Has("force");
  A.HaveOutput = cl.Has("output");
  A.Output = cl.Value("output");
  if (A.HaveOutput && A.Output.empty()) return "option -o needs a value";
  if (!cl.Operands.empty()) {
    A.Cmd = cl.Operands.front();
    A.Operands.assign(cl.Operands.begin() + 1, cl.Operands.end());
  }
  if (A.Cmd == "help") {
    A.Help = true;
    return {};
  }
  if (A.Cmd.empty()) return "no command given";
  const bool two = A.Cmd == "create" || A.Cmd == "extract";
  if (!two && A.Cmd != "list" && A.Cmd != "verify") return "unknown command \"" + A.Cmd + "\"";
  if (A.HaveOutput && !two) return A.Cmd + " takes no -o";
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
  if (A.Cmd == "extract" && A.Operands[1] == "-") return "extract writes a folder, not standard output";
  return {};
}

int Usage(const std::string& Why) { return UsageError("quellix-pack", Why); }

// A failure of the work, with the command and the pack before it.
int FailIn(const TPackArgs& A, const std::string& Message) {
  const std::string plain = PlainWords(Message);
  return Fail(A.Operands[0] + ": " + (plain.empty() ? Message : plain));
}

std::string Counts(std::int64_t Files, std::int64_t Bytes, const std::string& Last) {
  return " (" + std::to_string(Files) + (Files == 1 ? " file, " : " files, ") + std::to_string(Bytes) + " bytes" +
         Last + ")";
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

// Whether Path is a regular file (or a link to one): what -f is needed to replace.
bool IsExistingFile(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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
  std::setlocale(LC_CTYPE, "");  // display widths of names in list
  CheckStandardStreamsAtExit("quellix-pack");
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
  SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
  try {
    if (cmd == "list") return List(a.Operands[0]);
    if (cmd == "verify") return Verify(a.Operands[0]);
    const std::string& pack = a.Operands[0];
    std::string folder = a.Operands[1];
    std::string packPath = pack;  // where the creator writes
    if (cmd == "create") {
      if (!a.Force && IsExistingFile(pack)) return FailIn(a, pack + " exists; use -f to overwrite it");
      std::string parent, last;
      if (SplitFolder(folder, parent, last)) {
        if (last.empty() || last == "..")
          return FailIn(a, "\"" + folder + "\" has no name to store the entries under; give the folder by name");
        if (!IsStandardOutputName(pack)) packPath = Absolute(packPath);
        if (::chdir(parent.c_str()) != 0)
          return FailIn(a, "cannot enter " + parent + ": " + std::strerror(errno));
        if (!a.Quiet)
          std::fprintf(stderr, "quellix-pack: create %s: entries are stored as %s\\... (relative to %s)\n",
                       pack.c_str(), last.c_str(), parent.c_str());
        folder = last;
      }
    } else if (!a.Force && pack != "-" && ::access(pack.c_str(), R_OK) == 0 && !IsEmptyOrMissingFolder(folder)) {
      // (A pack that cannot be read gets the pack code's own message first.)
      return FailIn(a, folder + " is not empty; use -f to extract into it");
    }
    TWWWPackCreator creator;
    bool ok;
    {
      Bar bar;
      creator.OnProgress = bar.Event();
      if (cmd == "create") {
        ok = creator.CreatePack(packPath, folder);
      } else {
        std::unique_ptr<TStream> source;
        try {
          source = OpenPack(pack);
        } catch (const std::exception& e) {
          return FailIn(a, "Failed to read from " + pack + " (" + e.what() + ")");
        }
        ok = creator.ExtractStream(folder, *source);
      }
    }
    if (!ok) {
      // A damaged pack in plain words, else the program's message and its cause.
      if (const std::string plain = PlainWords(creator.LastError()); !plain.empty())
        return Fail(a.Operands[0] + ": " + plain);
      std::string text;
      for (const auto& m : messages) text += (text.empty() ? "" : "; ") + m;
      return FailIn(a, text + (creator.LastError().empty() ? "" : " (" + creator.LastError() + ")"));
    }
    // One summary line each, as the program says it; with the pack on
    // standard output it goes to standard error.
    std::string summary;
    if (cmd == "create") {
      std::string empty;
      for (const std::string& f : creator.EmptyFolders)
        empty += (empty.empty() ? "; empty folders not packed (a pack holds files only): " : ", ") + f;
      const auto& p = creator.LastPack;
      summary = "Done, saved into: " + pack + Counts(p.Files, p.Bytes, ", " + std::to_string(p.Packed) + " packed" + empty);
    } else {
      const auto& u = creator.LastUnpack;
      summary = "Done, extracted into: " + folder +
                Counts(u.Files, u.Bytes,
                       u.Unnamed ? ", " + std::to_string(u.Unnamed) + " entries without a name skipped" : "");
    }
    const bool packOnStdout = cmd == "create" && IsStandardOutputName(pack);
    if (!a.Quiet) std::fprintf(packOnStdout ? stderr : stdout, "%s\n", Printable(summary).c_str());
    return 0;
  } catch (const std::exception& e) {
    return FailIn(a, e.what());
  }
}
