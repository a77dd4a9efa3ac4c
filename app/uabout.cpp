#include "app/uabout.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "app/uversion.h"
#include "pack/uutil.h"
#include "pack/uwpacker.h"
#include "platform/shell.h"
#include "platform/viewer.h"

namespace quellix {

namespace {

// Clears the folder open as Dir; true when nothing is left in it.
bool ClearFolder(int Dir) {
  struct stat self;
  // A folder of ours that we may not write to is opened up first.
  if (::fstat(Dir, &self) == 0 && self.st_uid == ::geteuid() && (self.st_mode & S_IRWXU) != S_IRWXU)
    ::fchmod(Dir, self.st_mode | S_IRWXU);
  const int listing = ::dup(Dir);
  if (listing < 0) return false;
  DIR* d = ::fdopendir(listing);
  if (!d) {
    ::close(listing);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
  ::closedir(d);

  bool empty = true;
  for (const std::string& n : names) {
    if (n == "." || n == "..") continue;
    if (n[0] == '.') {  // dot-named entries are not touched
      empty = false;
      continue;
    }
    struct stat st;
    if (::fstatat(Dir, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      empty = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(Dir, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const bool cleared = sub >= 0 && ClearFolder(sub);
      if (sub >= 0) ::close(sub);
      if (!cleared || ::unlinkat(Dir, n.c_str(), AT_REMOVEDIR) != 0) empty = false;
    } else if (::unlinkat(Dir, n.c_str(), 0) != 0) {  // files and links alike: the entry goes
      empty = false;
    }
  }
  return empty;
}

}  // namespace

QString AboutCaption() { return "About Biorhythms version (" + QString::fromStdString(FileVersionText()) + ")" + "08.03.2002"; }

bool PrepareFolder(const std::string& Path) {
  struct stat st;
  if (::lstat(Path.c_str(), &st) != 0) return true;
  if (!S_ISDIR(st.st_mode)) return ::unlink(Path.c_str()) == 0;
  return st.st_uid == ::geteuid();
}

bool RemoveFolder(const std::string& Path) {
  const int dir = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return false;
  const bool cleared = ClearFolder(dir);
  ::close(dir);
  return cleared && ::rmdir(Path.c_str()) == 0;
}

void ShowAbout(QWidget* Owner) {
  std::string folder = TUtils::TempFolder() + "tmpbio";
  bool ready = PrepareFolder(folder);
  if (!ready) {
    // Another user's folder stands at the fixed name: neither unpack into
    // it nor remove it, but use a fresh folder of our own for this time.
    std::string fresh = folder + "-XXXXXX";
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
  QString why;
  if (IViewer* viewer = LoadViewer(&why))
    viewer->ShowReport(Owner, setup);
  else
    ShowMessage(why.toStdString());

  if (ready) RemoveFolder(folder);
}

}  // namespace quellix
