#pragma once
// The settings file on disk: reading it, replacing it atomically (temporary
// file, flush, rename) and the advisory lock that keeps two writers apart.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/regformat.h"

namespace quellix {

// What tells one version of a file from another without reading it: its
// device, inode, size and modification time. A replacement is a new inode.
struct TFileStamp {
  bool Exists = false;
  std::uint64_t Device = 0, Inode = 0;
  std::int64_t Size = 0, ModifiedSec = 0, ModifiedNsec = 0;
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
// The stamp of the file a path leads to; Exists false when there is none.
TFileStamp StampOf(const std::string& FileName);

// The file as it stands on disk; a missing or unreadable file gives an empty,
// undamaged content with Exists false. Stamp is that of the bytes read.
struct TRegFileState {
  TRegFile Content;
  std::string Raw;
  bool Exists = false;
  TFileStamp Stamp;
};
TRegFileState ReadRegFile(const std::string& FileName);

// The folder part of a path ("." when it has none).
std::string FolderOfFile(const std::string& path);
// Makes the folder and its missing parents (mode 0700).
bool MakeFolders(const std::string& folder);

// Writes `data` to a fresh file beside `target`, ".<name>.tmp-XXXXXX", and
// renames it over `target`. On failure errno tells why.
bool ReplaceFile(const std::string& target, std::string_view data);

// Removes the temporaries ".<name>.tmp-XXXXXX" (and ".<name>.bad.tmp-XXXXXX")
// of `target` that a writer
// killed between creating and renaming one left behind; no other file. Only
// under the lock, when no other writer can have one open.
void RemoveLeftovers(const std::string& target);

// The file a write replaces: the settings file itself, or, when it is a
// link (dotfiles kept in a repository), the file the link leads to, so the
// link stays. A dangling link whose target folder is missing is replaced.
std::string WriteTarget(const std::string& file);

// An exclusive advisory lock on "<file>.lock", given up after Wait (tried
// once with none). Anything planted at the lock's place (a link, another
// user's file, something not a file) is replaced by a lock file of ours.
class TFileLock {
 public:
  TFileLock(const std::string& file, std::chrono::milliseconds Wait);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  bool Locked() const { return FLocked; }
  // Another process holds the lock.
  bool Busy() const { return !FLocked && FError == EWOULDBLOCK; }
  int Error() const { return FError; }

 private:
  // Opens the lock file when it is a plain file of ours; -1 with errno set
  // (ELOOP for a link, EPERM for anything else that is not ours) otherwise.
  static int OpenOwn(const std::string& path);

  int FHandle = -1;
  bool FLocked = false;
  int FError = 0;
};

}  // namespace quellix
