/*
 * Sorts the command line into the program's own options, which print and end, and Qt's, which are
 * rebuilt into a fresh argument list. MissingDisplay then uses the platform and display noted on
 * the way to predict whether a window can open. TStartGuard covers what that check cannot foresee:
 * while it stands, Qt's messages collect in a global list, from which a fatal one takes its cause,
 * and its end replays them.
 */
#include "app/ucmdline.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdlib>

#include "app/uversion.h"
#include "platform/cmdline.h"

namespace quellix {

namespace {

const char kUsage[] =
    "Usage: quellix [Qt options]\n"
    "\n"
    "Draws a person's biorhythms: seven cycles over 10 to 60 days around a start\n"
    "date. One copy runs per user; a second start raises the first copy's window.\n"
    "Settings are kept in $XDG_CONFIG_HOME/Brelvo/Quellix.reg.\n"
    "\n"
    "  -h, --help   show this text and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Qt's own options are passed to Qt: -platform NAME, -platformpluginpath PATH,\n"
    "-platformtheme NAME, -plugin NAME, -style NAME, -stylesheet FILE, -display X,\n"
    "-geometry WxH+X+Y, -qwindowgeometry WxH+X+Y, -qwindowtitle TEXT, -qwindowicon FILE,\n"
    "-name NAME, -title TEXT, -visual V, -session ID, -qmljsdebugger ARGS,\n"
    "-reverse, -widgetcount, -nograb, -dograb, -sync.\n"
    "Without a display, give -platform offscreen.\n"
    "SIGTERM, SIGINT and SIGHUP close the window as File > Exit does.\n"
    "Exit status: 0 on success, 1 when the program cannot start, 2 for a wrong command line.\n";

// Qt's options: name and whether a value follows.
const struct {
  const char* Name;
  // True makes the parser take a value for the option and HandleCommandLine pass it on as a
  // separate argument. An option added here needs its place in kUsage too.
  bool Value;
} kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"style", true},           {"stylesheet", true},
    {"display", true},         {"geometry", true},
    {"qwindowgeometry", true}, {"qwindowtitle", true},
    {"qwindowicon", true},     {"name", true},
    {"title", true},           {"visual", true},
    {"session", true},         {"qmljsdebugger", true},
    {"reverse", false},        {"widgetcount", false},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

}  // namespace

TProgramCommandLine HandleCommandLine(int Argc, char** Argv, std::FILE* Out, std::FILE* Err) {
  TProgramCommandLine r;
  // Qt expects the program name first, so a fixed name stands in when the caller gave none.
  r.QtArgs.emplace_back(Argc > 0 && Argv[0] ? Argv[0] : "quellix");
  std::vector<TOptionDef> defs = {{"help", 'h', false}, {"version", 0, false}};
  for (const auto& q : kQtOptions) defs.push_back({q.Name, 0, q.Value});
  TCommandLine cl;
  // The range skips the program name; with Argc 0 it is empty rather than starting past its end.
  std::string why =
      ParseCommandLine(std::vector<std::string>(Argv + (Argc > 0 ? 1 : 0), Argv + Argc), defs, cl,
                       /*SingleDashLong=*/true);
  // Neither the program nor the Qt options listed here take a bare argument, so the first one is
  // reported as an error.
  if (why.empty() && !cl.Operands.empty()) why = "unexpected argument: " + cl.Operands.front();
  if (!why.empty()) {
    std::fprintf(Err, "quellix: %s\nTry 'quellix --help' for more information.\n", why.c_str());
    r.Exit = 2;
    return r;
  }
  // Help and version return at once, so when both are given the one that comes first in cl.Options
  // is shown. Errors were dealt with above, so a wrong option beside --help still exits with 2.
  for (const auto& [key, value] : cl.Options) {
    if (key == "help") {
      std::fputs(kUsage, Out);
      r.Exit = 0;
      return r;
    }
    if (key == "version") {
      std::fprintf(Out, "Quellix %s\n", FileVersionText().c_str());
      r.Exit = 0;
      return r;
    }
    // Options are rewritten with one dash, whichever form was typed: "--platform offscreen"
    // becomes "-platform", "offscreen".
    r.QtArgs.push_back("-" + key);
    for (const auto& q : kQtOptions)
      if (key == q.Name && q.Value) r.QtArgs.push_back(value);
    if (key == "platform") r.Platform = value;
    if (key == "display") r.Display = true;
  }
  return r;
}

std::string MissingDisplay(const TProgramCommandLine& CommandLine) {
  std::string platform = CommandLine.Platform;
  // The command line wins over the environment; QT_QPA_PLATFORM is read only when no platform was
  // given.
  if (platform.empty()) {
    const char* env = std::getenv("QT_QPA_PLATFORM");
    platform = env ? env : "";
  }
  const auto set = [](const char* Name) {
    const char* v = std::getenv(Name);
    // A variable that is set but empty counts as not set.
    return v && *v;
  };
  // Qt's first choice on Linux is X11 (xcb); a list "wayland;xcb" tries each.
  const bool x11Only = platform.empty() || platform.rfind("xcb", 0) == 0;
  if (x11Only && !CommandLine.Display && !set("DISPLAY"))
    return "no display to open a window on: DISPLAY is not set (give -platform offscreen to run without one)";
  return {};
}

namespace {

QtMessageHandler gPrevious = nullptr;
struct THeld {
  QtMsgType Type;
  QString Text;
};
// Shared by all guards, as gPrevious is, so only one guard may stand at a time: a second would
// clear the first one's messages and save HoldMessage as the previous handler.
std::vector<THeld> gHeld;  // while a TStartGuard stands

void HoldMessage(QtMsgType Type, const QMessageLogContext&, const QString& Text) {
  // Qt aborts once a handler returns from a fatal message, so this branch must end the process
  // itself. _exit skips destructors and exit handlers.
  if (Type == QtFatalMsg) {
    // The first held warning names the cause ("could not connect to display :9").
    QString cause = Text.section('\n', 0, 0);
    for (const THeld& h : gHeld)
      if (h.Type == QtWarningMsg) {
        cause = h.Text.section('\n', 0, 0);
        break;
      }
    std::fprintf(stderr,
                 "quellix: cannot open a window: %s (give -platform offscreen to run without a display)\n",
                 cause.toLocal8Bit().constData());
    std::fflush(stderr);
    ::_exit(1);
  }
  gHeld.push_back({Type, Text});
}

}  // namespace

TStartGuard::TStartGuard() {
  gHeld.clear();
  gPrevious = qInstallMessageHandler(HoldMessage);
}

TStartGuard::~TStartGuard() {
  // The old handler must be back before the replay, or HoldMessage would catch the messages again.
  qInstallMessageHandler(gPrevious);
  std::vector<THeld> held;
  held.swap(gHeld);
  for (const THeld& h : held) {
    switch (h.Type) {
      case QtDebugMsg:
        qDebug("%s", qPrintable(h.Text));
        break;
      case QtInfoMsg:
        qInfo("%s", qPrintable(h.Text));
        break;
      case QtCriticalMsg:
        qCritical("%s", qPrintable(h.Text));
        break;
      // Warnings land here. A fatal message never does, since HoldMessage ends the process before
      // storing it.
      default:
        qWarning("%s", qPrintable(h.Text));
        break;
    }
  }
}

}  // namespace quellix
