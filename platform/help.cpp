/*
 * Maps Windows-style help commands onto the program's help viewer: context topics and help on help
 * need a viewer and return false without one, while closing all succeeds either way.
 */
#include "platform/help.h"

#include <QString>

#include "platform/shell.h"
#include "platform/viewer.h"

namespace quellix {

namespace {

IViewer* Viewer() { return ViewerFor("Help"); }

// Callers must pass File in the system's local 8-bit encoding, or non-ASCII names decode wrongly.
QString FileName(const std::string& File) { return QString::fromLocal8Bit(File.data(), qsizetype(File.size())); }

}  // namespace

bool HtmlHelpA(QWidget* Caller, const std::string& File, std::uint32_t Command, std::uintptr_t Data) {
  switch (Command) {
    case HH_HELP_CONTEXT:
      if (IViewer* v = Viewer()) {
        v->HelpContext(Caller, FileName(File), static_cast<int>(Data));
        return true;
      }
      return false;
    case HH_CLOSE_ALL:
      if (IViewer* v = LoadedViewer()) v->CloseAllHelp();  // no module loaded, no window open
      return true;
    default:
      return false;
  }
}

bool WinHelpA(QWidget* Caller, const std::string& File, std::uint32_t Command, std::uintptr_t) {
  // Checked before the lookup, so an unsupported command never requests a viewer.
  if (Command != HELP_HELPONHELP) return false;
  IViewer* v = Viewer();
  if (v) v->HelpOnHelp(Caller, FileName(File));
  return v != nullptr;
}

}  // namespace quellix
