#pragma once
// Shell services that need no GUI: plain message boxes (through a handler
// that a GUI may replace), the program's path and the private temporary folder.

#include <functional>
#include <string>

namespace quellix {

// Shows Text to the user and waits: standard error unless a GUI installed
// its message box.
void ShowMessage(const std::string& Text);

using TMessageHandler = std::function<void(const std::string& Text)>;
// Installs Handler (an empty one restores standard error); returns the old one.
TMessageHandler SetMessageHandler(TMessageHandler Handler);

// Full path of the running program file.
std::string ProgramFilePath();

// A folder only the current user can use, ending in "/": the runtime folder
// when it is set and private, else quellix-<uid> under the system temporary
// path (mode 0700). A folder that is a link, another user's or open to others
// is refused and a fresh private one is made instead.
std::string PrivateTempFolder();

}  // namespace quellix
