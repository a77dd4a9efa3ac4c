#pragma once
// The help calls of the program: HtmlHelpA opens, or raises, the program's
// help window at a help context's topic, or closes every help window;
// WinHelpA shows the help file's topic on using help. The windows live in
// the viewer module, loaded at the first call that opens one; closing never
// loads it.
//
//   HtmlHelpA(this, HelpFile, HH_HELP_CONTEXT, 1005);
//   HtmlHelpA(this, HelpFile, HH_CLOSE_ALL, 0);

#include <cstdint>
#include <string>

class QWidget;

namespace quellix {

inline constexpr std::uint32_t HH_HELP_CONTEXT = 0x0F;
inline constexpr std::uint32_t HH_CLOSE_ALL = 0x12;
inline constexpr std::uint32_t HELP_HELPONHELP = 4;

// Carries out Command for the help file File: HH_HELP_CONTEXT opens the
// topic of context Data, HH_CLOSE_ALL closes every help window.
// Returns whether the command was carried out: false for a command it does
// not know or when the viewer module cannot be loaded (then the user is
// told why).
bool HtmlHelpA(QWidget* Caller, const std::string& File, std::uint32_t Command, std::uintptr_t Data);

// HELP_HELPONHELP: the help file's topic on using help. Returns whether the
// command was carried out.
bool WinHelpA(QWidget* Caller, const std::string& File, std::uint32_t Command, std::uintptr_t Data);

}  // namespace quellix
