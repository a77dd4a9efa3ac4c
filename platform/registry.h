#pragma once
// The current user's registry as a typed key/value store in one text file
// (its text form in regformat.h, locking and replacement in regfile.h).
//
// A write replaces the file atomically (temporary file, flush, rename) under an advisory lock on a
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

#include "platform/regfile.h"
#include "platform/regformat.h"

namespace quellix {

// Access to one registry file, shaped like the platform's registry object:
// open a key, read or write values of it, close it.
class TRegistry {
 public:
  explicit TRegistry(std::string FileName);

  const std::string& FileName() const { return FFileName; }

  // Key relative to HKEY_CURRENT_USER, with or without surrounding backslashes.
  // With CanCreate a missing key (or file, or folder) is created on disk.
  // Reads the file only when it changed since this object last saw it.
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
  // Why the last write (or open with create) failed, "" after a success:
  // a reason for the user, such as "No space left on device".
  const std::string& LastError() const { return FError; }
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
  // The file is read once and kept; a read or write takes it again only when
  // another process changed it (its stamp differs).
  void Refresh();
  void Forget();
  bool Fail(std::string Reason);

  TRegFile FContent;  // the file as last read or written
  std::string FRaw;   // its bytes, while it is damaged
  TFileStamp FStamp;
  bool FCached = false, FExists = false;
  std::string FError;
};

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; no trailing "/".
std::string ConfigHome();

}  // namespace quellix
