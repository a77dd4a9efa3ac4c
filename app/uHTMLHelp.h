#pragma once
// Where the program's help file lies: "quellix.chm" in the program's own
// folder, or, for an installed program, in its data folder. Found from the
// program file's real path, so a start through a relative path or a symbolic
// link finds the same file; the main window looks once and keeps the answer.

#include <string>

namespace quellix {

// The help file of the running program: HelpFileFor of its real path.
std::string ProgramHelpFile();

// The help file of a program file at ProgramPath: its folder followed by
// "quellix.chm" when that file exists, else the same name in DataFolder
// (relative to the program's folder) when it exists there, else the first.
// An empty ProgramPath gives "quellix.chm"; one without a folder, "".
std::string HelpFileFor(const std::string& ProgramPath, const std::string& DataFolder);

}  // namespace quellix
