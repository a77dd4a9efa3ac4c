#pragma once
// The About command: the About pack unpacked into a private temporary
// folder, shown in a small report window, and the folder removed again
// (RemoveFolder of platform/shell, entries named with a dot left alone).

#include <QString>
#include <string>

class QWidget;

namespace quellix {

// Runs the whole About command for the main window Owner.
void ShowAbout(QWidget* Owner);

// The About window's caption.
QString AboutCaption();

// Makes Path ready to unpack into: a link or file standing there is removed
// (never followed); false when a folder there belongs to another user, which
// is then left alone and a fresh folder beside it is used instead.
bool PrepareFolder(const std::string& Path);

}  // namespace quellix
