#include "platform/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/byteorder.h"
#include "platform/regfile.h"

namespace quellix {

namespace {

constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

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

}  // namespace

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

void TRegistry::Refresh() {
  if (FCached && StampOf(FFileName) == FStamp) return;
  TRegFileState st = ReadRegFile(FFileName);
  FContent = std::move(st.Content);
  // The bytes of a damaged file are kept until the next write sets them aside.
  FRaw = FContent.Damaged ? std::move(st.Raw) : std::string();
  FExists = st.Exists;
  FStamp = st.Stamp;
  FCached = true;
}

void TRegistry::Forget() {
  FCached = false;
  FContent = TRegFile{};
  FRaw.clear();
}

bool TRegistry::Fail(std::string Reason) {
  FError = std::move(Reason);
  return false;
}

bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  CloseKey();
  FBusy = false;
  const std::string section = SectionName(Key);
  Refresh();
  FKey = section;
  FOpen = true;
  if (!FContent.Find(section)) {
    // Creating the key writes the file (and its folder) now.
    if (!CanCreate || !WriteValues({})) {
      CloseKey();
      return false;
    }
  }
  return true;
}

void TRegistry::CloseKey() {
  FOpen = false;
  FKey.clear();
}

std::optional<TRegValue> TRegistry::ReadValue(std::string_view Name) const {
  if (!FOpen) return std::nullopt;
  TRegFile& content = const_cast<TRegFile&>(FContent);
  TRegFile::TSection* s = content.Find(FKey);
  if (!s) return std::nullopt;
  if (TRegValue* v = s->Find(Name)) return *v;
  return std::nullopt;
}

bool TRegistry::WriteValue(const TRegValue& Value) { return WriteValues({Value}); }

namespace {
// A text as the program reads it back: cut at the first NUL.
std::string_view TextOf(const TRegValue& v) {
  const std::string_view s(reinterpret_cast<const char*>(v.Data.data()), v.Data.size());
  return s.substr(0, s.find('\0'));
}

std::string Reason(int Error) { return std::strerror(Error); }
}  // namespace

bool TRegistry::WriteValues(const std::vector<TRegValue>& Values) {
  FBusy = false;
  FError.clear();
  if (!FOpen) return Fail("no key is open");
  for (const TRegValue& v : Values)
    if (HasControl(v.Name)) return Fail("the value name \"" + v.Name + "\" holds a control character");
  const std::string folder = FolderOfFile(FFileName);
  if (!MakeFolders(folder)) return Fail("the folder " + folder + " cannot be made: " + Reason(errno));
  TFileLock lock(FFileName, FLockWait);
  if (!lock.Locked()) {
    FBusy = lock.Busy();
    return Fail(FBusy ? "another program is writing it (its lock is held)"
                      : "its lock file cannot be made: " + Reason(lock.Error()));
  }
  const std::string target = WriteTarget(FFileName);
  RemoveLeftovers(target);
  // Under the lock: what another process wrote since the last read counts.
  Refresh();
  if (FExists && FContent.Damaged) {
    // Keep the damaged original for the user before it is replaced: a copy
    // of what was read, or the thing itself when it was too big or no file.
    const bool kept = FRaw.empty() ? ::rename(target.c_str(), (target + ".bad").c_str()) == 0
                                   : ReplaceFile(target + ".bad", FRaw);
    if (!kept) {
      const int error = errno;
      Forget();
      return Fail("its damaged content cannot be kept aside as " + target + ".bad: " + Reason(error));
    }
  }
  TRegFile::TSection& s = FContent.Ensure(FKey);
  for (const TRegValue& v : Values) {
    TRegValue* old = s.Find(v.Name);
    if (!old) {
      s.Put(v);
      continue;
    }
    // A text the program writes back as it read it keeps its stored form
    // (its type, and any bytes after a NUL that the program never saw).
    const bool unchanged = v.Type == REG_SZ && (old->Type == REG_SZ || old->Type == REG_EXPAND_SZ) &&
                           TextOf(*old) == TextOf(v) && v.Data.size() == TextOf(v).size();
    if (!unchanged) *old = v;
  }
  FContent.Damaged = false;
  if (!ReplaceFile(target, FContent.Format())) {
    const int error = errno;
    Forget();  // the next read takes the file as it stands
    return Fail(Reason(error));
  }
  FRaw.clear();
  FExists = true;
  FStamp = StampOf(FFileName);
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
