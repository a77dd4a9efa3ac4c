/*
 * Unpacks the About pack into a temporary folder, hands its index page to the viewer as a small
 * fixed report and then removes the folder. PrepareFolder decides whether the usual folder name
 * can be used; a refusal leads to a newly made folder, and only when that fails too is the error
 * message shown.
 */
#include "app/uabout.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>

#include "app/uversion.h"
#include "pack/uutil.h"
#include "pack/uwpacker.h"
#include "platform/shell.h"
#include "platform/viewer.h"

namespace quellix {

QString AboutCaption() { return "About Biorhythms version (" + QString::fromStdString(FileVersionText()) + ")" + "08.03.2002"; }

bool PrepareFolder(const std::string& Path) {
  struct stat st;
  // lstat looks at a link itself, so a link to a folder reaches the unlink below instead of
  // passing as a folder.
  if (::lstat(Path.c_str(), &st) != 0) return true;
  if (!S_ISDIR(st.st_mode)) return ::unlink(Path.c_str()) == 0;
  return st.st_uid == ::geteuid();
}

void ShowAbout(QWidget* Owner) {
  std::string folder = TUtils::TempFolder() + "tmpbio";
  bool ready = PrepareFolder(folder);
  if (!ready) {
    // Another user's folder stands at the fixed name: neither unpack into
    // it nor remove it, but use a fresh folder of our own for this time.
    std::string fresh = folder + "-XXXXXX";
    // mkdtemp creates the folder and writes its real name over the Xs in fresh, so the name is
    // copied only afterwards.
    ready = ::mkdtemp(fresh.data()) != nullptr;
    folder = fresh;
  }
  if (ready) {
    TWWWPackCreator creator;
    creator.ExtractResource(folder, "bioabout");
  } else {
    ShowMessage(QCoreApplication::translate("About", "Some error accoured!").toStdString());
  }

  TReportSetup setup;
  setup.Caption = AboutCaption();
  setup.FileName = QString::fromStdString(folder + "/bioabout/index.html");
  setup.Width = 550;
  setup.Height = 380;
  setup.CenterOnScreen = true;
  setup.FixedDialog = true;
  setup.HideBar = true;
  if (IViewer* viewer = ViewerFor("The About page")) viewer->ShowReport(Owner, setup);

  if (ready) RemoveFolder(folder, TDotNames::Keep);
}

}  // namespace quellix
