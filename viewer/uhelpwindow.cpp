// TEMPORARY: stands in for the help window until the real one (reading the
// compiled help file) replaces this file. It only tells the user that help
// cannot be shown yet, so the viewer module links and loads.
#include "viewer/uhelpwindow.h"

#include <QApplication>
#include <QMessageBox>

namespace quellix {

namespace {
void NotYet(QWidget* Owner, const QString& HelpFile) {
  QMessageBox::information(Owner, QApplication::applicationName(),
                           "The help window cannot show " + HelpFile + " yet.");
}
}  // namespace

void OpenHelpContext(QWidget* Owner, const QString& HelpFile, int) { NotYet(Owner, HelpFile); }
void OpenHelpOnHelp(QWidget* Owner, const QString& HelpFile) { NotYet(Owner, HelpFile); }
void CloseHelpWindows() {}

}  // namespace quellix
