#include "platform/shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/textutil.h"

namespace quellix {

namespace {

TMessageHandler& Handler() {
  static TMessageHandler h;
  return h;
}

// A real folder (not a link) of ours that nobody else may enter.
bool IsPrivateFolder(const std::string& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string WithSlash(std::string p) {
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

std::string WithoutSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// The private runtime folder, when $XDG_RUNTIME_DIR names one.
std::string PrivateRuntimeDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) return WithSlash(runtime);
  return {};
}

// $XDG_CACHE_HOME when it is absolute, else ~/.cache.
std::string CacheHome() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return WithoutSlash(xdg);
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] == '/' ? home : "";
  if (h.empty())
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) h = pw->pw_dir;
  return h.empty() ? std::string() : WithoutSlash(h) + "/.cache";
}

// Creates the folders along Path that are missing, each with mode 0700.
void MakeFoldersAlong(const std::string& Path) {
  for (std::size_t k = 1; k <= Path.size(); ++k)
    if (k == Path.size() || Path[k] == '/') ::mkdir(Path.substr(0, k).c_str(), 0700);
}

// quellix below the user's cache folder, made 0700. Our own folder that others
// can read is closed again; one that is a link, another user's or writable by
// others is refused.
std::string CacheFolder(std::string* Why) {
  const std::string cache = CacheHome();
  if (cache.empty()) {
    if (Why) *Why = "no home folder";
    return {};
  }
  const std::string mine = cache + "/quellix";
  MakeFoldersAlong(mine);
  const int fd = ::open(mine.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  std::string why;
  if (fd < 0 && ::lstat(mine.c_str(), &st) == 0)
    why = S_ISLNK(st.st_mode) ? "it is a link" : "it is not a folder";
  else if (fd < 0)
    why = std::strerror(errno);
  else if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (st.st_uid != ::geteuid())
    why = "it belongs to another user";
  else if (st.st_mode & 022)
    why = "others may write to it";
  else if ((st.st_mode & 077) && ::fchmod(fd, 0700) != 0)
    why = std::strerror(errno);
  if (fd >= 0) ::close(fd);
  if (!why.empty()) {
    if (Why) *Why = mine + ": " + why;
    return {};
  }
  return mine + "/";
}

// Clears the folder open as Dir; true when nothing is left in it. Entries are
// looked at and opened without following links, so a link is removed as an
// entry of its own.
bool ClearFolder(int Dir, TDotNames Dots) {
  struct stat self;
  // A folder of ours that we may not write to is opened up first.
  if (::fstat(Dir, &self) == 0 && self.st_uid == ::geteuid() && (self.st_mode & S_IRWXU) != S_IRWXU)
    ::fchmod(Dir, self.st_mode | S_IRWXU);
  const int listing = ::dup(Dir);
  if (listing < 0) return false;
  DIR* d = ::fdopendir(listing);
  if (!d) {
    ::close(listing);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);

  bool empty = true;
  for (const std::string& n : names) {
    if (n == "." || n == "..") continue;
    if (n[0] == '.' && Dots == TDotNames::Keep) {
      empty = false;
      continue;
    }
    struct stat st;
    if (::fstatat(Dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      empty = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(Dir, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool cleared = sub >= 0 && ClearFolder(sub, Dots);
      if (sub >= 0) ::close(sub);
      if (!cleared || ::unlinkat(Dir, n.c_str(), AT_REMOVEDIR) != 0) empty = false;
    } else if (::unlinkat(Dir, n.c_str(), 0) != 0) {  // files and links alike: the entry goes
      empty = false;
    }
  }
  return empty;
}

// Folders made for a process alone, each with the process that made it, and
// removed when that process ends: a forked child that exits leaves its
// parent's folders standing.
struct TProcessFolders {
  std::mutex Lock;
  std::vector<std::pair<pid_t, std::string>> Made;
};

TProcessFolders& ProcessFolders() {
  static TProcessFolders folders;
  return folders;
}

void RemoveProcessFolders() {
  const pid_t self = ::getpid();
  for (const auto& [owner, folder] : ProcessFolders().Made)
    if (owner == self) RemoveFolder(folder, TDotNames::Remove);
}

// A fresh private folder quellix-<uid>-XXXXXX under Base for this process,
// the same one for every call while it stands; empty when none can be made.
std::string ProcessFolder(const std::string& Base) {
  TProcessFolders& f = ProcessFolders();
  std::lock_guard<std::mutex> guard(f.Lock);
  const pid_t self = ::getpid();
  const std::string prefix = Base + "/quellix-" + std::to_string(::geteuid()) + "-";
  for (auto k = f.Made.rbegin(); k != f.Made.rend(); ++k)
    if (k->first == self && k->second.compare(0, prefix.size(), prefix) == 0 && IsPrivateFolder(k->second))
      return k->second + "/";
  std::string templ = prefix + "XXXXXX";
  if (!::mkdtemp(templ.data())) return {};  // mode 0700
  static const bool registered = std::atexit(RemoveProcessFolders) == 0;
  (void)registered;
  f.Made.emplace_back(self, templ);
  return templ + "/";
}

std::string& QtRuntimeFallback() {
  static std::string folder;
  return folder;
}


}  // namespace

void ShowMessage(const std::string& Text) {
  if (Handler()) {
    Handler()(Text);
    return;
  }
  std::fprintf(stderr, "%s\n", Text.c_str());
  std::fflush(stderr);
}

TMessageHandler SetMessageHandler(TMessageHandler NewHandler) {
  TMessageHandler old = std::move(Handler());
  Handler() = std::move(NewHandler);
  return old;
}

std::string Printable(std::string_view Text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(Text.size());
  const auto escape = [&](unsigned char c) {
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (std::size_t i = 0; i < Text.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = Utf8Sequence(Text, i, cp);
    if (n == 0 || IsControl(cp)) {
      // a malformed byte alone, a control with all its bytes
      for (std::size_t k = 0; k < (n ? n : 1); ++k) escape(static_cast<unsigned char>(Text[i + k]));
      i += n ? n : 1;
    } else {
      out.append(Text.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string ProgramFilePath() {
  std::vector<char> buf(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string UserRuntimeFolder(std::string* Why) {
  if (std::string runtime = PrivateRuntimeDir(); !runtime.empty()) return runtime;
  return CacheFolder(Why);
}

std::string PrivateTempFolder() {
  if (const std::string runtime = PrivateRuntimeDir(); !runtime.empty()) {
    const std::string mine = runtime + "quellix";
    ::mkdir(mine.c_str(), 0700);
    if (IsPrivateFolder(mine)) return mine + "/";
    // A link, another user's or open to others: not used, a fresh one below.
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = WithoutSlash(tmp && tmp[0] == '/' ? tmp : "/tmp");
  if (std::string fresh = ProcessFolder(base); !fresh.empty()) return fresh;
  // No temporary path to write to: the user's own folder of the program.
  if (std::string cache = CacheFolder(nullptr); !cache.empty()) return cache;
  return base + "/quellix-" + std::to_string(::geteuid()) + "/";
}

bool RemoveFolder(const std::string& Path, TDotNames Dots) {
  const int dir = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  const bool cleared = ClearFolder(dir, Dots);
  ::close(dir);
  return cleared && ::rmdir(Path.c_str()) == 0;
}

void RemoveQtRuntimeFallbackAtExit() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0]) return;
  const passwd* pw = ::getpwuid(::geteuid());
  if (!pw || !pw->pw_name) return;
  // Qt's rule: QDir::tempPath(), which is $TMPDIR or /tmp.
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = WithoutSlash(tmp && tmp[0] ? tmp : "/tmp") + "/runtime-" + pw->pw_name;
  struct stat st;
  if (::lstat(folder.c_str(), &st) == 0) return;  // not ours to remove
  QtRuntimeFallback() = folder;
  std::atexit([] { ::rmdir(QtRuntimeFallback().c_str()); });  // only when empty
}

}  // namespace quellix
