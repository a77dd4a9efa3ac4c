/*
 * Reads and replaces a settings file so that a reader finds the old content or the new, not a
 * mixture. A write needs the TFileLock first, then WriteTarget to find the real file, because
 * ReplaceFile would put a plain file over a link. ReadRegFile takes content and stamp from one
 * open descriptor, so a later StampOf on the path shows a replacement. RemoveLeftovers depends on
 * the lock and on the name pattern ReplaceFile uses.
 */
#include "platform/regfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

namespace quellix {

namespace {

// Ten thousand people with the longest names fit in about 25 MB; anything
// far larger is not ours.
constexpr off_t kMaxFileSize = 32 * 1024 * 1024;
constexpr char kTemporaryTag[] = ".tmp-";

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FolderOfFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Climbs to the first ancestor that exists, then makes the folders on the way back down. "/" and
// "." are their own parents, which ends the climb. EEXIST counts as success because another
// process may have made the folder since the stat.
bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = FolderOfFile(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes `data` to a fresh file beside `target` and renames it over `target`.
// "<folder>/.<name>.tmp-": a name no user picks by hand.
std::string TemporaryPrefix(const std::string& target) {
  return FolderOfFile(target) + "/." + BaseName(target) + kTemporaryTag;
}

bool ReplaceFile(const std::string& target, std::string_view data) {
  std::string tmpl = TemporaryPrefix(target) + "XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The mode is set explicitly so that the umask has no say, and the data is flushed before the
  // rename so that a crash does not leave the target's name on unwritten data.
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  // The first failure's errno is saved here, since close and unlink may overwrite it before the
  // caller reads it.
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(tmpl.c_str(), target.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    errno = error;
  }
  return ok;
}

void RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOfFile(target);
  // Those of the file and of the copy of a damaged one kept beside it.
  const std::string prefixes[] = {"." + BaseName(target) + kTemporaryTag,
                                  "." + BaseName(target) + ".bad" + kTemporaryTag};
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    // The six extra characters are those mkostemp puts for XXXXXX: for target "s", ".s.tmp-Ab12Cd"
    // fits and ".s.tmp-old" does not.
    const auto ours = [&](const std::string& p) {
      return name.size() == p.size() + 6 && name.substr(0, p.size()) == p;
    };
    const std::string* prefix = ours(prefixes[0]) ? &prefixes[0] : ours(prefixes[1]) ? &prefixes[1] : nullptr;
    if (!prefix) continue;
    const std::string_view tail = name.substr(prefix->size());
    if (!std::all_of(tail.begin(), tail.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
      ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

// The file a write replaces: the settings file itself, or, when it is a
// link (dotfiles kept in a repository), the file the link leads to, so the
// link stays. A dangling link whose target folder is missing is replaced.
std::string WriteTarget(const std::string& file) {
  std::string path = file;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // Some file systems give a link's size as 0, hence the fallback. The spare byte reveals
    // truncation: a result that fills the buffer may be cut short, and file itself is then
    // returned.
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return file;
    std::string next(buf.data(), static_cast<std::size_t>(n));
    // A relative link counts from its own folder: "/home/a/s" leading to "dot/s" becomes
    // "/home/a/dot/s".
    if (next[0] != '/') next = FolderOfFile(path) + "/" + next;
    path = next;
  }
  struct stat st {};
  // The end of the chain is accepted when it exists and is no link, or when it is missing but its
  // folder exists. A loop of links still stands on a link after 40 steps and so falls back to
  // file.
  if (path != file &&
      (::lstat(path.c_str(), &st) == 0 ? !S_ISLNK(st.st_mode) : ::stat(FolderOfFile(path).c_str(), &st) == 0))
    return path;
  return file;
}

static TFileStamp StampOf(const struct stat& info) {
  TFileStamp s;
  s.Exists = true;
  s.Device = info.st_dev;
  s.Inode = info.st_ino;
  s.Size = info.st_size;
  s.ModifiedSec = info.st_mtim.tv_sec;
  s.ModifiedNsec = info.st_mtim.tv_nsec;
  return s;
}

TFileStamp StampOf(const std::string& FileName) {
  struct stat info {};
  if (::stat(FileName.c_str(), &info) != 0) return {};
  return StampOf(info);
}

TRegFileState ReadRegFile(const std::string& FileName) {
  TRegFileState st;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the fstat
  // check then turns down.
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return st;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) {
    ::close(fd);
    st.Exists = true;
    st.Stamp = StampOf(info);
    st.Content.Damaged = true;
    return st;
  }
  st.Raw.reserve(static_cast<std::size_t>(info.st_size));  // read in place, not grown
  char buf[8192];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    st.Raw.append(buf, static_cast<std::size_t>(n));
    if (st.Raw.size() > static_cast<std::size_t>(kMaxFileSize)) break;
  }
  ::close(fd);
  st.Exists = true;
  st.Stamp = StampOf(info);
  st.Content = TRegFile::Parse(st.Raw);
  return st;
}

int TFileLock::OpenOwn(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

TFileLock::TFileLock(const std::string& file, std::chrono::milliseconds Wait) {
  const std::string path = file + ".lock";
  FHandle = OpenOwn(path);
  // Whatever else blocks the lock's place is unlinked and the open tried once more; with a
  // read-only file system or a missing folder that could not help. ENOENT from unlink means it is
  // already gone.
  if (FHandle < 0 && errno != EROFS && errno != ENOENT && errno != ENOTDIR) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) FHandle = OpenOwn(path);
  }
  if (FHandle < 0) {
    FError = errno;
    return;
  }
  // The steady clock keeps the wait right when the system time is changed. Each try comes before
  // the deadline test: a Wait of 0 gives one try, 25 ms about four, near 0, 10, 20 and 30 ms.
  const auto until = std::chrono::steady_clock::now() + Wait;
  for (;;) {
    if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
      FLocked = true;
      return;
    }
    // Stays set even if a later try succeeds, which is why Busy also looks at FLocked.
    FError = errno;
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    if (std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TFileLock::~TFileLock() {
  if (FHandle >= 0) ::close(FHandle);  // closing drops the lock
}

}  // namespace quellix
