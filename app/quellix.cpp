// Program entry: one copy per user. A second start asks the running copy to
// raise its window, says so and ends; the first copy fixes the date and
// number conventions and runs the main window.

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main.h"
#include "app/ucmdline.h"
#include "app/ufirstframe.h"
#include "app/usignals.h"
#include "app/utranslations.h"
#include "platform/controls.h"
#include "platform/formatsettings.h"
#include "platform/outfile.h"
#include "platform/qtshell.h"
#include "platform/shell.h"
#include "platform/singleinstance.h"
#include "plot/udpanel.h"

int main(int argc, char** argv) {
  using namespace quellix;
  CheckStandardStreamsAtExit("quellix");
  const TProgramCommandLine commandLine = HandleCommandLine(argc, argv);
  if (commandLine.Exit >= 0) return commandLine.Exit;
  if (const std::string why = MissingDisplay(commandLine); !why.empty()) {
    std::fprintf(stderr, "quellix: %s\n", why.c_str());
    return 1;
  }
  // Qt sees its own options only, from storage that outlives the application.
  std::vector<std::string> qtArgs = commandLine.QtArgs;
  std::vector<char*> qtArgv;
  for (std::string& a : qtArgs) qtArgv.push_back(a.data());
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArgs.size());
  RemoveQtRuntimeFallbackAtExit();
  std::unique_ptr<TStartGuard> guard = std::make_unique<TStartGuard>();
  QApplication app(qtArgc, qtArgv.data());
  guard.reset();
  QApplication::setApplicationName("Quellix");
  QApplication::setDesktopFileName("org.brelvo.Quellix");
  const TTranslations translations(QLocale::system());

  TSingleInstance instance(QStringLiteral("QUELLIX"));
  if (!instance.Acquire()) {
    instance.RequestRaise();
    QMessageBox::information(nullptr, "Quellix",
                             QCoreApplication::translate("Quellix", "You already have Quellix running!"));
    return 0;
  }
  if (!instance.Problem().isEmpty())
    ShowFailure(
        nullptr, "Quellix",
        QCoreApplication::translate(
            "Quellix", "Quellix cannot make sure that only one copy runs: %1\nIt runs all the same.")
            .arg(instance.Problem()));

  // Answer later copies from now on; the window is found by its title.
  QObject::connect(&instance, &TSingleInstance::RaiseRequested,
                   [] { RaiseWindowTitled(QStringLiteral("Quellix")); });
  instance.Listen();

  ApplyFormatSettings();
  // Problems reach the user in message boxes, also those raised while the
  // chart paints or answers the mouse.
  InstallMessageBox();
  DeferStandardIcons();
  ReportFirstFrame();
  // The icon is drawn from its SVG only once the chart is on screen.
  AfterFirstChartFrame([] { QApplication::setWindowIcon(QIcon(":/quellix.svg")); });
  TFMain form;
  form.Chart->Panel->SetOnEventError([](const std::exception& E) { ShowMessage(E.what()); });
  CloseOnSignals(&form);
  form.show();
  return QApplication::exec();
}
