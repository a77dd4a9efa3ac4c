/*
 * Builds the help file's path as text and asks the file system only whether a candidate is a
 * regular file, so the result can name a file that does not exist.
 */
#include "app/uHTMLHelp.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/shell.h"

namespace quellix {

namespace {

const char* const HelpFileName = "quellix.chm";

bool IsFile(const std::string& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string HelpFileFor(const std::string& ProgramPath, const std::string& DataFolder) {
  if (ProgramPath.empty()) return HelpFileName;
  const std::size_t slash = ProgramPath.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string folder = ProgramPath.substr(0, slash + 1);
  const std::string beside = folder + HelpFileName;
  if (IsFile(beside) || DataFolder.empty()) return beside;
  // A folder "/usr/bin/" with DataFolder "../share/quellix" gives
  // "/usr/share/quellix/quellix.chm"; the ".." is resolved in the text, without reading links.
  const std::string installed =
      std::filesystem::path(folder + DataFolder + "/" + HelpFileName).lexically_normal().string();
  return IsFile(installed) ? installed : beside;
}

std::string ProgramHelpFile() { return HelpFileFor(ProgramFilePath(), QUELLIX_DATA_RELDIR); }

}  // namespace quellix
