// Finds and loads the viewer module: first in the program's own folder (a
// program run from the build tree), then in its installed plugin folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>
#include <cstdio>

#include "platform/viewer.h"
#include "platform/shell.h"

namespace quellix {

namespace {

const char kModuleFile[] = "libquellix-viewer.so";

QtMessageHandler gOuterHandler = nullptr;
int gQuietDepth = 0;

bool EngineChatter(const QMessageLogContext& Context, const QString& Text) {
  if (Context.category && qstrncmp(Context.category, "qt.webengine", 12) == 0) return true;
  static const char* const known[] = {"Qt WebEngine seems to be initialized from a plugin",
                                      "Attribute Qt::AA_ShareOpenGLContexts must be set",
                                      "Sandboxing disabled by user"};
  for (const char* k : known)
    if (Text.startsWith(QLatin1String(k))) return true;
  return false;
}

void QuietHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Type != QtFatalMsg && EngineChatter(Context, Text)) return;
  if (gOuterHandler)
    gOuterHandler(Type, Context, Text);
  else
    std::fprintf(stderr, "%s\n", qFormatLogMessage(Type, Context, Text).toLocal8Bit().constData());
}

IViewer*& Loaded() {
  static IViewer* viewer = nullptr;
  return viewer;
}

// Where the module may lie, in the order they are tried.
QStringList ModulePlaces() {
  const QString dir = QCoreApplication::applicationDirPath();
  return {dir + "/" + kModuleFile, QDir::cleanPath(dir + "/" + QUELLIX_PLUGIN_RELDIR + "/" + kModuleFile)};
}

}  // namespace

TQuietEngineStart::TQuietEngineStart() {
  if (gQuietDepth++ == 0) gOuterHandler = qInstallMessageHandler(QuietHandler);
}
TQuietEngineStart::~TQuietEngineStart() {
  if (--gQuietDepth == 0) qInstallMessageHandler(gOuterHandler);
}

QString ViewerModuleFile() {
  for (const QString& file : ModulePlaces())
    if (QFileInfo::exists(file)) return file;
  return {};
}

IViewer* LoadViewer(QString* Error) {
  if (Loaded()) return Loaded();
  const QStringList places = ModulePlaces();
  QStringList why;
  for (const QString& file : places) {
    // Never unloaded: the web engine inside cannot be shut down and started again.
    auto* loader = new QPluginLoader(file, QCoreApplication::instance());
    const TQuietEngineStart quiet;  // the engine speaks up as its library loads
    QObject* root = loader->instance();
    if (auto* viewer = qobject_cast<IViewer*>(root)) {
      Loaded() = viewer;
      return viewer;
    }
    why << file + ": " + (root ? QStringLiteral("not a Quellix viewer module") : loader->errorString());
    delete loader;
  }
  if (Error)
    *Error = "The viewer module (" + QString(kModuleFile) +
             ") could not be loaded, so pages cannot be shown.\n" + why.join("\n");
  return nullptr;
}

IViewer* ViewerFor(const std::string& What) {
  QString why;
  IViewer* v = LoadViewer(&why);
  if (!v) ShowMessage(What + " cannot be shown: " + why.toStdString());
  return v;
}

IViewer* LoadedViewer() { return Loaded(); }

}  // namespace quellix
