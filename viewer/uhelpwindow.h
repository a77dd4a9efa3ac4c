#pragma once
// The help window of the viewer module: a compiled help file's topics shown
// in the web browser.

#include <QString>

class QWidget;

namespace quellix {

// Opens, or raises, the help window of HelpFile at the topic of Context.
void OpenHelpContext(QWidget* Owner, const QString& HelpFile, int Context);
// Shows HelpFile's topic on using help.
void OpenHelpOnHelp(QWidget* Owner, const QString& HelpFile);
// Closes every help window.
void CloseHelpWindows();

}  // namespace quellix
