#pragma once
// The help window of the viewer module: a compiled help file's contents
// beside its pages, the pages shown in the web browser through the URL
// scheme "quellix-help", which serves them (with their pictures and style
// sheets) from inside the file. One window per help file, opened or raised
// at a topic; a file that cannot be read gives a window with a plain message
// naming it.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace quellix {

class TChmFile;

// Opens, or raises, the help window of HelpFile at the topic of Context
// (the default topic when the file names none for it).
void OpenHelpContext(QWidget* Owner, const QString& HelpFile, int Context);
// Shows HelpFile's topic on using help.
void OpenHelpOnHelp(QWidget* Owner, const QString& HelpFile);
// Closes every help window.
void CloseHelpWindows();

// What the help scheme serves for Path ("/a.htm") of Chm: the entry's bytes
// and its content type. Nothing for a path outside the help pages: one that
// names no entry, one with "." or ".." segments, a backslash or a NUL, and
// anything but a page (.htm, .html), a style sheet or a picture (so none of
// the file's own tables, "/#SYSTEM" and the like).
struct THelpEntry {
  QByteArray Type;
  std::string Data;
};
std::optional<THelpEntry> HelpEntry(const TChmFile& Chm, const QString& Path);

// The help window open for HelpFile, else nullptr.
QWidget* FindHelpWindow(const QString& HelpFile);

}  // namespace quellix
