// Program entry: one copy per user. A second start asks the running copy to
// raise its window, says so and ends; the first copy fixes the date and
// number conventions and runs the main window.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

#include "app/main.h"
#include "app/ucmdline.h"
#include "app/usignals.h"
#include "app/ufirstframe.h"
#include "platform/formatsettings.h"
#include "platform/qtshell.h"
#include "platform/shell.h"
#include "plot/udpanel.h"
#include "platform/singleinstance.h"

int main(int argc, char** argv) {
  using namespace quellix;
  if (const int rc = HandleInfoOptions(argc, argv); rc >= 0) return rc;
  RemoveQtRuntimeFallbackAtExit();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quellix");
  QApplication::setDesktopFileName("org.brelvo.Quellix");

  TSingleInstance instance(QStringLiteral("QUELLIX"));
  if (!instance.Acquire()) {
    instance.RequestRaise();
    QMessageBox::information(nullptr, "Quellix", "You already have Quellix running!");
    return 0;
  }
  if (!instance.Problem().isEmpty())
    QMessageBox::warning(nullptr, "Quellix",
                         "Quellix cannot make sure that only one copy runs: " + instance.Problem() +
                             "\nIt runs all the same.");

  // Answer later copies from now on; the window is found by its title.
  QObject::connect(&instance, &TSingleInstance::RaiseRequested,
                   [] { RaiseWindowTitled(QStringLiteral("Quellix")); });
  instance.Listen();

  ApplyFormatSettings();
  // Problems reach the user in message boxes, also those raised while the
  // chart paints or answers the mouse.
  InstallMessageBox();
  TDPanel::OnEventError = [](const std::exception& E) { ShowMessage(E.what()); };
  DeferStandardIcons();
  ReportFirstFrame();
  // The icon is drawn from its SVG only once the chart is on screen.
  AfterFirstChartFrame([] { QApplication::setWindowIcon(QIcon(":/quellix.svg")); });
  TFMain form;
  CloseOnSignals(&form);
  form.show();
  return QApplication::exec();
}
