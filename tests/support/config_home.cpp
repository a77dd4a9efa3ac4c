#include "tests/support/config_home.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quellix::testing {

TConfigHome::TConfigHome() {
  char tmpl[] = "/tmp/quellix-cfg-XXXXXX";
  if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  FDir = tmpl;
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    FHadOld = true;
    FOld = old;
  }
  ::setenv("XDG_CONFIG_HOME", FDir.c_str(), 1);
}

TConfigHome::~TConfigHome() {
  if (FHadOld)
    ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  // Tests may have made the folders read-only; give them back before removing.
  std::error_code ec;
  fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(FDir + "/Brelvo", fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(FDir, ec);
}

void TConfigHome::PutRaw(const std::string& Text) const {
  fs::create_directories(FDir + "/Brelvo");
  std::ofstream(File(), std::ios::binary) << Text;
}

void TConfigHome::Put(const std::string& Values) const {
  PutRaw("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n" + Values);
}

}  // namespace quellix::testing
