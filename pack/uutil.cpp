#include "pack/uutil.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QDir>
#include <QString>
#include <QUrl>
#include <cerrno>
#include <cstdlib>

#include "platform/outfile.h"
#include "platform/resstream.h"
#include "platform/shell.h"
#include "platform/streams.h"

namespace quellix {

std::string TUtils::TempFolder() { return PrivateTempFolder(); }

std::string TUtils::ResourceToTempFile(const std::string& ResourceName, const std::string& FileName) {
  try {
    return SaveResourceToTempFile(ResourceName, FileName);
  } catch (const std::exception&) {
    ShowMessage("Cannot write to temporary, possibly ran out of disk space!");
    std::exit(1);
  }
}

std::string TUtils::SaveResourceToTempFile(const std::string& ResourceName, const std::string& FileName) {
  const std::string path = TempFolder() + FileName;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Exception("cannot remove " + path);
  TResourceStream res(ResourceName);
  try {
    TOutputFile file(path);
    file.CopyFrom(res, 0);
    file.Commit();
  } catch (...) {
    ::unlink(path.c_str());  // no part of a file stays behind
    throw;
  }
  return path;
}

std::string TUtils::FolderOf(const std::string& Path) {
  // The last two characters are passed over: for "/opt/app", 8 long, i starts at 6, meets the
  // slash at 5 and "/opt/" is returned. Paths under three characters give an empty result.
  for (std::size_t i = Path.size() >= 3 ? Path.size() - 2 : 0; i > 0; --i)
    if (Path[i - 1] == '/') return Path.substr(0, i);
  return {};
}

bool TUtils::ShellOpen(const std::string& Target, bool FromProgramFolder) {
  std::string text = (FromProgramFolder ? FolderOf(ProgramFilePath()) : std::string()) + Target;
  // The limit of 512 bytes includes the program's folder when that was put in front.
  if (text.size() > 512) text.resize(512);
  const QString t = QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
  const QUrl url = QUrl::fromUserInput(t, QDir::currentPath(), QUrl::AssumeLocalFile);
  return url.isValid() && QDesktopServices::openUrl(url);
}

}  // namespace quellix
