#pragma once
// Shell services that need no GUI: plain message boxes (through a handler
// that a GUI may replace), the program's path, the private temporary folder
// and the removal of a folder tree.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace quellix {

// Shows Text to the user and waits: standard error unless a GUI installed
// its message box.
void ShowMessage(const std::string& Text);

using TMessageHandler = std::function<void(const std::string& Text)>;
// Installs Handler (an empty one restores standard error); returns the old one.
TMessageHandler SetMessageHandler(TMessageHandler Handler);

// While it lives, ShowMessage goes to Handler; then the handler there was
// before comes back, also when an exception leaves the scope.
class TMessageHandlerScope {
 public:
  explicit TMessageHandlerScope(TMessageHandler Handler) : FOld(SetMessageHandler(std::move(Handler))) {}
  ~TMessageHandlerScope() { SetMessageHandler(std::move(FOld)); }
  TMessageHandlerScope(const TMessageHandlerScope&) = delete;
  TMessageHandlerScope& operator=(const TMessageHandlerScope&) = delete;

 private:
  TMessageHandler FOld;
};

// Text as it may reach a terminal or a message box: control characters
// (C0, DEL and C1) and bytes that are not UTF-8 appear as \xNN, so no name
// read from a file can drive the terminal or cut a message at a NUL.
std::string Printable(std::string_view Text);

// Full path of the running program file.
std::string ProgramFilePath();

// The user's own folder for the program's private files (the single-instance
// lock), ending in "/": $XDG_RUNTIME_DIR when it is a folder of this user
// closed to others, else quellix under the user's cache folder
// ($XDG_CACHE_HOME or ~/.cache), made with mode 0700 and refused when it is a
// link, another user's or writable by others. Every copy of the program finds
// the same folder the same way. Empty, with the reason in Why, when there is
// none.
std::string UserRuntimeFolder(std::string* Why = nullptr);

// A folder only the current user can use, ending in "/": quellix in the
// runtime folder when that is set and private (made with mode 0700, not used
// when it is a link, another user's or open to others), else a fresh
// quellix-<uid>-XXXXXX under the system temporary path that the process
// removes at its end, so nothing of the program stays there. Only when no
// folder can be made there, the user's own folder above.
std::string PrivateTempFolder();

// Whether RemoveFolder leaves entries whose names begin with a dot (and so the
// folders holding them) or removes them with the rest.
enum class TDotNames { Keep, Remove };

// Deletes everything below Path (read-only files and folders of ours too) and
// then Path itself when it is empty. Links are removed, never followed, so
// nothing outside Path is touched; a link standing at Path itself is left
// alone. Returns whether Path is gone; what could not be deleted stays.
bool RemoveFolder(const std::string& Path, TDotNames Dots);

// Without $XDG_RUNTIME_DIR, Qt makes runtime-<user> under the system temporary
// path for itself. Called before the application object: when that folder is
// not there yet, it is removed again at exit if it is still empty.
void RemoveQtRuntimeFallbackAtExit();

}  // namespace quellix
