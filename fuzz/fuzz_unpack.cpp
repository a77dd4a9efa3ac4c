// Unpacks any input as a web pack into a folder of a sandbox and checks the
// folder side: whatever the entry names say, nothing is created, changed or
// followed outside the target folder, and no link in the target is written
// through.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pack/umstream.h"
#include "pack/uunpack.h"
#include "platform/exception.h"

using namespace quellix;

namespace {

int RemoveOne(const char* Path, const struct stat*, int, FTW*) {
  ::remove(Path);
  return 0;
}

void RemoveTree(const std::string& path) { ::nftw(path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS); }

// The sandbox of this process: sandbox-XXXXXX in the working folder
// (scripts/fuzz removes it after the run).
const std::string& Box() {
  static const std::string box = [] {
    char templ[] = "sandbox-XXXXXX";
    char cwd[4096];
    if (!::mkdtemp(templ) || !::getcwd(cwd, sizeof cwd)) std::abort();
    return std::string(cwd) + "/" + templ;
  }();
  return box;
}

// Sandbox: box/canary (a file), box/outside (an empty folder), box/target
// with a link to each of them inside.
void Prepare() {
  const std::string box = Box();
  RemoveTree(box + "/target");
  ::mkdir((box + "/target").c_str(), 0700);
  ::mkdir((box + "/outside").c_str(), 0700);
  if (FILE* f = std::fopen((box + "/canary").c_str(), "wb")) {
    std::fputs("canary", f);
    std::fclose(f);
  }
  ::symlink((box + "/outside").c_str(), (box + "/target/dirlink").c_str());
  ::symlink((box + "/canary").c_str(), (box + "/target/filelink").c_str());
}

int CountEntries(const std::string& folder) {
  int n = 0;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
    ::closedir(d);
  }
  return n;
}

void CheckOutside() {
  const std::string box = Box();
  if (CountEntries(box) != 3 || CountEntries(box + "/outside") != 0) std::abort();
  char buf[16] = {};
  FILE* f = std::fopen((box + "/canary").c_str(), "rb");
  if (!f) std::abort();
  const std::size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  if (n != 6 || std::memcmp(buf, "canary", 6) != 0) std::abort();
  struct stat st {};
  if (::lstat((box + "/canary").c_str(), &st) != 0 || !S_ISREG(st.st_mode)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  Prepare();
  TFastMemoryStream in;
  if (size) in.Write(data, static_cast<std::int32_t>(size));
  in.SetPosition(0);
  try {
    UnpackStream(Box() + "/target", in);
  } catch (const Exception&) {
    // A refused pack leaves the target as it was: its two links alone.
    if (CountEntries(Box() + "/target") != 2) std::abort();
  }
  CheckOutside();
  return 0;
}
