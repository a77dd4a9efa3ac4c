/*
 * Gives one test a settings folder of its own: the constructor makes a scratch folder and points
 * XDG_CONFIG_HOME at it, the Put methods write files there, and the destructor deletes it.
 */
#include "tests/support/config_home.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace quellix::testing {

TConfigHome::TConfigHome() : FDir(MakeScratchDir("cfg")), FEnv("XDG_CONFIG_HOME", FDir.c_str()) {}

TConfigHome::~TConfigHome() {
  // Tests may have made the folders read-only; give them back before removing.
  std::error_code ec;
  // FDir comes before Brelvo, which can only be reached through it; ec takes any error, so a
  // missing Brelvo stops nothing.
  fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(FDir + "/Brelvo", fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(FDir, ec);
}

void TConfigHome::PutRaw(const std::string& Text) const {
  // Makes Brelvo on first use; an existing folder is no error.
  fs::create_directories(FDir + "/Brelvo");
  std::ofstream(File(), std::ios::binary) << Text;
}

std::string TConfigHome::Read() const {
  std::ifstream f(File(), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void TConfigHome::Put(const std::string& Values) const {
  PutRaw("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n" + Values);
}

void TConfigHome::PutUserFolders(const std::string& Pictures, const std::string& Documents) const {
  std::ofstream(FDir + "/user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"" << Pictures << "\"\nXDG_DOCUMENTS_DIR=\"" << Documents << "\"\n";
}

}  // namespace quellix::testing
