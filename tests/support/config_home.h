#pragma once
// A fresh settings folder for one test: XDG_CONFIG_HOME points at a new
// temporary folder while the object lives, and both come back as they were.

#include <string>

#include "tests/support/scratch.h"

namespace quellix::testing {

class TConfigHome {
 public:
  TConfigHome();
  ~TConfigHome();
  TConfigHome(const TConfigHome&) = delete;
  TConfigHome& operator=(const TConfigHome&) = delete;

  const std::string& Dir() const { return FDir; }
  // The settings file inside it.
  std::string File() const { return FDir + "/Brelvo/Quellix.reg"; }
  // Writes Text as the whole settings file.
  void PutRaw(const std::string& Text) const;
  // The whole settings file as it stands (empty when there is none).
  std::string Read() const;
  // Writes a settings file holding the key and the given value lines.
  void Put(const std::string& Values) const;
  // Points the user's Pictures and Documents folders (where save dialogs
  // open) at the given folders, so that no test saves into the home folder.
  void PutUserFolders(const std::string& Pictures, const std::string& Documents) const;

 private:
  std::string FDir;
  TEnvScope FEnv;
};

}  // namespace quellix::testing
