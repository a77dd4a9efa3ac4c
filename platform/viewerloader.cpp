// Finds and loads the viewer module: first in the program's own folder (a
// program run from the build tree), then in its installed plugin folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>

#include "platform/viewer.h"

namespace quellix {

namespace {

const char kModuleFile[] = "libquellix-viewer.so";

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

IViewer* LoadedViewer() { return Loaded(); }

}  // namespace quellix
