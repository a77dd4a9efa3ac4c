#include "platform/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/byteorder.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kRoot = "HKEY_CURRENT_USER";
// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr off_t kMaxFileSize = 4 * 1024 * 1024;


std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses a hex number of 1..8 digits; fails on anything else.
bool ParseHex32(std::string_view s, std::uint32_t& out) {
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

// Reads a quoted string with \\ and \" escapes starting at s[0] == '"'.
// On success `used` is the length consumed including both quotes.
bool ParseQuoted(std::string_view s, std::string& out, std::size_t& used) {
  if (s.empty() || s[0] != '"') return false;
  out.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      used = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) return false;
      const char n = s[++i];
      if (n != '\\' && n != '"') return false;
      out += n;
    } else {
      out += c;
    }
  }
  return false;
}

bool ParseHexBytes(std::string_view s, std::vector<std::uint8_t>& out) {
  out.clear();
  s = Trim(s);
  if (s.empty()) return true;
  while (true) {
    std::string_view item = s.substr(0, s.find(','));
    item = Trim(item);
    if (item.size() != 2) return false;
    const int h = HexDigit(item[0]), l = HexDigit(item[1]);
    if (h < 0 || l < 0) return false;
    out.push_back(static_cast<std::uint8_t>(h * 16 + l));
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return true;
    s = Trim(s.substr(comma + 1));
    if (s.empty()) return true;  // a trailing comma is tolerated
  }
}

bool ParseData(std::string_view data, TRegValue& v) {
  data = Trim(data);
  if (!data.empty() && data[0] == '"') {
    std::string text;
    std::size_t used = 0;
    if (!ParseQuoted(data, text, used) || !Trim(data.substr(used)).empty()) return false;
    v.Type = REG_SZ;
    v.Data.assign(text.begin(), text.end());
    return true;
  }
  if (data.substr(0, 6) == "dword:") {
    std::uint32_t n = 0;
    if (!ParseHex32(data.substr(6), n)) return false;
    v.Type = REG_DWORD;
    v.Data.resize(4);
    PutLE32(v.Data.data(), n);
    return true;
  }
  if (data.substr(0, 4) == "hex:") {
    v.Type = REG_BINARY;
    return ParseHexBytes(data.substr(4), v.Data);
  }
  if (data.substr(0, 4) == "hex(") {
    const std::size_t close = data.find("):");
    if (close == std::string_view::npos) return false;
    if (!ParseHex32(data.substr(4, close - 4), v.Type)) return false;
    if (!ParseHexBytes(data.substr(close + 2), v.Data)) return false;
    // A string in hex form is still a string; drop the terminating NUL that
    // the writer adds, and only that, so every byte before it comes back.
    if (v.Type == REG_SZ && !v.Data.empty() && v.Data.back() == 0) v.Data.pop_back();
    return true;
  }
  return false;
}

bool ParseValueLine(std::string_view line, TRegValue& v) {
  std::size_t used = 0;
  if (line[0] == '@') {
    v.Name.clear();
    used = 1;
  } else if (!ParseQuoted(line, v.Name, used)) {
    return false;
  }
  std::string_view rest = Trim(line.substr(used));
  if (rest.empty() || rest[0] != '=') return false;
  return ParseData(rest.substr(1), v);
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

bool HasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

std::string HexBytes(const std::vector<std::uint8_t>& data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i) out += ',';
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

std::string FormatData(const TRegValue& v) {
  char buf[32];
  if (v.Type == REG_DWORD && v.Data.size() == 4) {
    const std::uint32_t n = GetLE32(v.Data.data());
    std::snprintf(buf, sizeof buf, "dword:%08x", n);
    return buf;
  }
  if (v.Type == REG_SZ) {
    const std::string_view text(reinterpret_cast<const char*>(v.Data.data()), v.Data.size());
    // Line breaks and other control characters cannot stand between quotes.
    if (!HasControl(text)) return Quote(text);
    std::vector<std::uint8_t> z = v.Data;
    z.push_back(0);
    return "hex(1):" + HexBytes(z);
  }
  if (v.Type == REG_BINARY) return "hex:" + HexBytes(v.Data);
  std::snprintf(buf, sizeof buf, "hex(%x):", v.Type);
  return buf + HexBytes(v.Data);
}

// "\Software\X\" -> "HKEY_CURRENT_USER\Software\X"
std::string SectionName(std::string_view Key) {
  while (!Key.empty() && Key.front() == '\\') Key.remove_prefix(1);
  while (!Key.empty() && Key.back() == '\\') Key.remove_suffix(1);
  std::string s(kRoot);
  if (!Key.empty()) {
    s += '\\';
    s += Key;
  }
  return s;
}

std::string FolderOfFile(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool MakeFolders(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = FolderOfFile(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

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

// Writes `data` to a fresh file beside `target` and renames it over `target`.
bool ReplaceFile(const std::string& target, std::string_view data) {
  std::string tmpl = target + ".XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmpl.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporaries "<target>.XXXXXX" that a writer killed between
// creating and renaming one left behind. Called under the lock, when no
// other writer can have one open.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOfFile(target), prefix = BaseName(target) + ".";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view tail = name.substr(prefix.size());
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
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return file;
    std::string next(buf.data(), static_cast<std::size_t>(n));
    if (next[0] != '/') next = FolderOfFile(path) + "/" + next;
    path = next;
  }
  struct stat st {};
  if (path != file &&
      (::lstat(path.c_str(), &st) == 0 ? !S_ISLNK(st.st_mode) : ::stat(FolderOfFile(path).c_str(), &st) == 0))
    return path;
  return file;
}

// An exclusive advisory lock on "<file>.lock", given up after Wait (tried
// once with none). Anything planted at the lock's place (a link, another
// user's file, something not a file) is replaced by a lock file of ours.
class TFileLock {
 public:
  TFileLock(const std::string& file, std::chrono::milliseconds Wait) {
    const std::string path = file + ".lock";
    FHandle = OpenOwn(path);
    if (FHandle < 0 && errno != EROFS && errno != ENOENT && errno != ENOTDIR) {
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) FHandle = OpenOwn(path);
    }
    if (FHandle < 0) {
      FError = errno;
      return;
    }
    const auto until = std::chrono::steady_clock::now() + Wait;
    for (;;) {
      if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
        FLocked = true;
        return;
      }
      FError = errno;
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~TFileLock() {
    if (FHandle >= 0) ::close(FHandle);  // closing drops the lock
  }
  bool Locked() const { return FLocked; }
  // Another process holds the lock.
  bool Busy() const { return !FLocked && FError == EWOULDBLOCK; }

 private:
  // Opens the lock file when it is a plain file of ours; -1 with errno set
  // (ELOOP for a link, EPERM for anything else that is not ours) otherwise.
  static int OpenOwn(const std::string& path) {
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

  int FHandle = -1;
  bool FLocked = false;
  int FError = 0;
};

}  // namespace

TRegFile TRegFile::Parse(std::string_view Text) {
  TRegFile f;
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  bool header = false;
  TSection* section = nullptr;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    std::size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string joined(Trim(Text.substr(pos, end - pos)));
    pos = end + 1;
    // hex data may continue on the next lines after a trailing backslash
    while (!joined.empty() && joined.back() == '\\' && joined.find("=hex") != std::string::npos &&
           pos < Text.size()) {
      joined.pop_back();
      std::size_t e = Text.find('\n', pos);
      if (e == std::string_view::npos) e = Text.size();
      joined += Trim(Text.substr(pos, e - pos));
      pos = e + 1;
    }
    const std::string_view line = joined;
    if (line.empty() || line[0] == ';') continue;
    if (!header) {
      if (line != kHeader) {
        f.Damaged = true;  // not a registry file at all: nothing in it counts
        return f;
      }
      header = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3 || line[1] == '-') {
        f.Damaged = true;
        section = nullptr;
        continue;
      }
      section = &f.Ensure(line.substr(1, line.size() - 2));
      continue;
    }
    TRegValue v;
    if (!section || (line[0] != '"' && line[0] != '@') || !ParseValueLine(line, v)) {
      f.Damaged = true;
      continue;
    }
    if (TRegValue* old = FindValue(*section, v.Name))
      *old = std::move(v);  // the last of two lines for one name wins
    else
      section->Values.push_back(std::move(v));
  }
  if (!header && !Text.empty()) f.Damaged = true;
  return f;
}

std::string TRegFile::Format() const {
  std::string out(kHeader);
  out += "\n";
  for (const TSection& s : Sections) {
    out += "\n[" + s.Key + "]\n";
    for (const TRegValue& v : s.Values)
      out += (v.Name.empty() ? std::string("@") : Quote(v.Name)) + "=" + FormatData(v) + "\n";
  }
  return out;
}

TRegFile::TSection* TRegFile::Find(std::string_view Key) {
  for (TSection& s : Sections)
    if (SameText(s.Key, Key)) return &s;
  return nullptr;
}

TRegFile::TSection& TRegFile::Ensure(std::string_view Key) {
  if (TSection* s = Find(Key)) return *s;
  Sections.push_back(TSection{std::string(Key), {}});
  return Sections.back();
}

TRegValue* FindValue(TRegFile::TSection& Section, std::string_view Name) {
  for (TRegValue& v : Section.Values)
    if (SameText(v.Name, Name)) return &v;
  return nullptr;
}

TRegFileState ReadRegFile(const std::string& FileName) {
  TRegFileState st;
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return st;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) {
    ::close(fd);
    st.Exists = true;
    st.Content.Damaged = true;
    return st;
  }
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
  st.Content = TRegFile::Parse(st.Raw);
  return st;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    std::string s = xdg;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) h = "/tmp";
  return h + "/.config";
}

TRegistry::TRegistry(std::string FileName) : FFileName(std::move(FileName)) {}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  CloseKey();
  FBusy = false;
  const std::string section = SectionName(Key);
  TRegFileState st = ReadRegFile(FFileName);
  if (!st.Content.Find(section)) {
    if (!CanCreate) return false;
    FKey = section;
    FOpen = true;
    // Creating the key writes the file (and its folder) now.
    if (!WriteValues({})) {
      CloseKey();
      return false;
    }
    return true;
  }
  FContent = std::move(st.Content);
  FKey = section;
  FOpen = true;
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FKey.clear();
  FContent = TRegFile{};
}

std::optional<TRegValue> TRegistry::ReadValue(std::string_view Name) const {
  if (!FOpen) return std::nullopt;
  TRegFile& content = const_cast<TRegFile&>(FContent);
  TRegFile::TSection* s = content.Find(FKey);
  if (!s) return std::nullopt;
  if (TRegValue* v = FindValue(*s, Name)) return *v;
  return std::nullopt;
}

bool TRegistry::WriteValue(const TRegValue& Value) { return WriteValues({Value}); }

namespace {
// A text as the program reads it back: cut at the first NUL.
std::string_view TextOf(const TRegValue& v) {
  const std::string_view s(reinterpret_cast<const char*>(v.Data.data()), v.Data.size());
  return s.substr(0, s.find('\0'));
}
}  // namespace

bool TRegistry::WriteValues(const std::vector<TRegValue>& Values) {
  FBusy = false;
  if (!FOpen) return false;
  for (const TRegValue& v : Values)
    if (HasControl(v.Name)) return false;
  if (!MakeFolders(FolderOfFile(FFileName))) return false;
  TFileLock lock(FFileName, FLockWait);
  if (!lock.Locked()) {
    FBusy = lock.Busy();
    return false;
  }
  const std::string target = WriteTarget(FFileName);
  RemoveLeftovers(target);
  TRegFileState st = ReadRegFile(FFileName);
  if (st.Exists && st.Content.Damaged) {
    // Keep the damaged original for the user before it is replaced: a copy
    // of what was read, or the thing itself when it was too big or no file.
    const bool kept = st.Raw.empty() ? ::rename(target.c_str(), (target + ".bad").c_str()) == 0
                                     : ReplaceFile(target + ".bad", st.Raw);
    if (!kept) return false;
  }
  TRegFile::TSection& s = st.Content.Ensure(FKey);
  for (const TRegValue& v : Values) {
    TRegValue* old = FindValue(s, v.Name);
    if (!old) {
      s.Values.push_back(v);
      continue;
    }
    // A text the program writes back as it read it keeps its stored form
    // (its type, and any bytes after a NUL that the program never saw).
    const bool unchanged = v.Type == REG_SZ && (old->Type == REG_SZ || old->Type == REG_EXPAND_SZ) &&
                           TextOf(*old) == TextOf(v) && v.Data.size() == TextOf(v).size();
    if (!unchanged) *old = v;
  }
  st.Content.Damaged = false;
  if (!ReplaceFile(target, st.Content.Format())) return false;
  FContent = std::move(st.Content);
  return true;
}

std::optional<std::int32_t> TRegistry::ReadInteger(std::string_view Name) const {
  const std::optional<TRegValue> v = ReadValue(Name);
  if (!v || v->Type != REG_DWORD || v->Data.size() != 4) return std::nullopt;
  return static_cast<std::int32_t>(GetLE32(v->Data.data()));
}

std::optional<std::string> TRegistry::ReadString(std::string_view Name) const {
  const std::optional<TRegValue> v = ReadValue(Name);
  if (!v) return std::nullopt;
  if (v->Type != REG_SZ && v->Type != REG_EXPAND_SZ) return std::nullopt;
  std::string s(v->Data.begin(), v->Data.end());
  // Stored strings may carry their terminating NUL (always so in hex form).
  if (const std::size_t nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
  return s;
}

bool TRegistry::WriteInteger(std::string_view Name, std::int32_t Value) {
  TRegValue v{std::string(Name), REG_DWORD, std::vector<std::uint8_t>(4)};
  PutLE32(v.Data.data(), static_cast<std::uint32_t>(Value));
  return WriteValue(v);
}

bool TRegistry::WriteString(std::string_view Name, std::string_view Value) {
  return WriteValue(TRegValue{std::string(Name), REG_SZ, {Value.begin(), Value.end()}});
}

}  // namespace quellix
