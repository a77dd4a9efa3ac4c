#pragma once
// The current user's registry as a typed key/value store in one text file, in
// the registry editor's export form ("REGEDIT4", [key] sections, "name"=data).
//
// Strings are written as "..." (REG_SZ), integers as dword:XXXXXXXX (REG_DWORD),
// every other type as hex(N): bytes, kept exactly as read. A write replaces the
// file atomically (temporary file, flush, rename) under an advisory lock on a
// lock file beside it, re-reading the file under the lock so two writers never
// lose each other's values; temporaries left by a writer that was killed are
// removed by the next write. A settings file that is a link is written
// through: its target is replaced beside itself and the link stays. A file that cannot be parsed yields what
// it could read; before the next write its bytes are kept aside as "<file>.bad".

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellix {

// Registry value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

struct TRegValue {
  std::string Name;  // "" is the key's default value (@)
  std::uint32_t Type = REG_NONE;
  std::vector<std::uint8_t> Data;  // REG_SZ: the text (UTF-8, no NUL); REG_DWORD: 4 bytes LE
};

// The parsed content of a registry file.
struct TRegFile {
  struct TSection {
    std::string Key;  // e.g. HKEY_CURRENT_USER\Software\Brelvo\Quellix
    std::vector<TRegValue> Values;
  };
  std::vector<TSection> Sections;
  bool Damaged = false;  // some line could not be read

  // Reads what can be read; never throws.
  static TRegFile Parse(std::string_view Text);
  std::string Format() const;

  // Keys and value names compare without regard to ASCII case.
  TSection* Find(std::string_view Key);
  TSection& Ensure(std::string_view Key);
};

TRegValue* FindValue(TRegFile::TSection& Section, std::string_view Name);

// Access to one registry file, shaped like the platform's registry object:
// open a key, read or write values of it, close it.
class TRegistry {
 public:
  explicit TRegistry(std::string FileName);

  const std::string& FileName() const { return FFileName; }

  // Key relative to HKEY_CURRENT_USER, with or without surrounding backslashes.
  // With CanCreate a missing key (or file, or folder) is created on disk.
  bool OpenKey(std::string_view Key, bool CanCreate);
  void CloseKey();
  bool KeyOpen() const { return FOpen; }

  std::optional<TRegValue> ReadValue(std::string_view Name) const;
  bool WriteValue(const TRegValue& Value);
  // Writes several values of the open key at once: one lock, one read and
  // one replacement of the file, so a crash leaves all of them or none.
  // None only makes sure the key exists. A text written back as it reads
  // keeps its stored form byte for byte.
  bool WriteValues(const std::vector<TRegValue>& Values);
  // The last open or write failed because another process held the lock
  // (worth another try), not for good (permissions, a read-only disk).
  bool Busy() const { return FBusy; }
  // How long a write waits for another writer's lock (2 s unless set).
  void SetLockWait(std::chrono::milliseconds Wait) { FLockWait = Wait; }

  // Typed helpers; a read fails when the value is absent or of another type.
  std::optional<std::int32_t> ReadInteger(std::string_view Name) const;
  // Accepts REG_SZ and REG_EXPAND_SZ (unexpanded).
  std::optional<std::string> ReadString(std::string_view Name) const;
  bool WriteInteger(std::string_view Name, std::int32_t Value);
  bool WriteString(std::string_view Name, std::string_view Value);

 private:
  std::string FFileName;
  std::string FKey;  // full section name of the open key
  bool FOpen = false;
  bool FBusy = false;
  std::chrono::milliseconds FLockWait{2000};
  TRegFile FContent;  // the file as read when the key was opened or last written
};

// The file as it stands on disk; a missing or unreadable file gives an empty,
// undamaged content with Exists false.
struct TRegFileState {
  TRegFile Content;
  std::string Raw;
  bool Exists = false;
};
TRegFileState ReadRegFile(const std::string& FileName);

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; no trailing "/".
std::string ConfigHome();

}  // namespace quellix
