#pragma once
// The settings file on disk: reading it, replacing it atomically (temporary
// file, flush, rename) and the advisory lock that keeps two writers apart.

#include <chrono>
#include <string>
#include <string_view>
#include <cerrno>

#include "platform/regformat.h"

namespace quellix {

// The file as it stands on disk; a missing or unreadable file gives an empty,
// undamaged content with Exists false.
struct TRegFileState {
  TRegFile Content;
  std::string Raw;
  bool Exists = false;
};
TRegFileState ReadRegFile(const std::string& FileName);

// The folder part of a path ("." when it has none).
std::string FolderOfFile(const std::string& path);
// Makes the folder and its missing parents (mode 0700).
bool MakeFolders(const std::string& folder);

// Writes `data` to a fresh file beside `target` and renames it over `target`.
bool ReplaceFile(const std::string& target, std::string_view data);

// Removes the temporaries of `target` that a writer killed between creating
// and renaming one left behind. Only under the lock.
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
