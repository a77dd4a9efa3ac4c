#pragma once
// Stateless helpers: the temporary folder, a data resource saved as a
// temporary file, the folder part of a path, and opening through the desktop.

#include <string>

namespace quellix {

class TUtils {
 public:
  TUtils() = delete;

  // The current user's private temporary folder, ending in "/".
  static std::string TempFolder();
  // Saves the data resource as TempFolder + FileName and returns that path.
  // On failure it tells the user and ends the program.
  static std::string ResourceToTempFile(const std::string& ResourceName, const std::string& FileName);
  // The same for callers that can go on without the file: raises instead,
  // and leaves no file behind when the resource is missing or the file
  // cannot be written in full.
  static std::string SaveResourceToTempFile(const std::string& ResourceName, const std::string& FileName);
  // The text up to and including the last "/" before the final two
  // characters, or empty: "/a/b" gives "/a/", "/a/" gives "/".
  static std::string FolderOf(const std::string& Path);
  // Asks the desktop to open Target (a file or a web address), below the
  // program's folder when FromProgramFolder is set. Returns whether the
  // desktop took the request (false: no program is set up to open it).
  static bool ShellOpen(const std::string& Target, bool FromProgramFolder);
};

}  // namespace quellix
