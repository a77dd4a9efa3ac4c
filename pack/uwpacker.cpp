#include "pack/uwpacker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "pack/umultistream.h"
#include "pack/uunpack.h"
#include "platform/exception.h"
#include "platform/resstream.h"
#include "platform/shell.h"

namespace quellix {

namespace {

const char kSomeError[] = "Some error accoured!";

std::string StripOneSlash(std::string folder) {
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// Pack names use backslashes; the file system uses "/".
std::string ToPackName(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}
std::string ToLocalName(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Order of names within a folder: case folded, then as they are.
bool NameBefore(const std::string& a, const std::string& b) {
  const auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
  const auto foldedLess = [&](const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [&](unsigned char p, unsigned char q) { return up(p) < up(q); });
  };
  return foldedLess(a, b) || (!foldedLess(b, a) && a < b);
}

[[noreturn]] void SystemError(const std::string& what) {
  throw Exception(what + ": " + std::strerror(errno));
}

// Refuses, before anything is packed, files the format cannot hold: each
// file's size and their sum are signed 32-bit fields of the pack.
void CheckPackable(const std::string& folder, const std::vector<std::string>& files) {
  std::int64_t total = 0;
  for (const std::string& rel : files) {
    struct stat st {};
    const std::string path = folder + ToLocalName(rel);
    if (::stat(path.c_str(), &st) != 0) SystemError("Cannot read \"" + Printable(path) + "\"");
    total += st.st_size;
    if (st.st_size > MaxPackSize)
      throw Exception("\"" + Printable(path) + "\" is " + std::to_string(st.st_size) +
                      " bytes; a pack holds files of at most 2 GiB - 1 bytes");
  }
  if (total > MaxPackSize)
    throw Exception("the files come to " + std::to_string(total) +
                    " bytes; a pack holds at most 2 GiB - 1 bytes in all");
}

}  // namespace

bool TWWWPackCreator::Fail(const std::string& Message, const std::string& Cause) {
  FLastError = Cause;
  ShowMessage(Message);
  return false;
}

void TWWWPackCreator::ForceFolders(const std::string& Path) {
  for (std::size_t k = 1; k < Path.size(); ++k)
    if (Path[k] == '/') ::mkdir(Path.substr(0, k).c_str(), 0777);  // failures do not matter
}

void TWWWPackCreator::ListFiles(std::vector<std::string>& List, const std::string& Folder,
                                const std::string& Prefix) {
  const std::string folder = StripOneSlash(Folder);
  const std::string path = folder.empty() ? "/" : folder;
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path.c_str()), ::closedir);
  if (!d) SystemError("Cannot list folder \"" + path + "\"");
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  if (errno != 0) SystemError("Cannot list folder \"" + path + "\"");
  std::sort(names.begin(), names.end(), NameBefore);
  for (const std::string& n : names) {
    struct stat st;
    const std::string full = folder + "/" + n;
    if (::lstat(full.c_str(), &st) != 0) SystemError("Cannot read \"" + full + "\"");
    if (S_ISDIR(st.st_mode))
      ListFiles(List, full, Prefix + n + "\\");
    else if (!S_ISLNK(st.st_mode) || (::stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)))
      List.push_back(Prefix + n);  // linked folders are not followed, so no walk can loop
  }
}

bool TWWWPackCreator::CreatePack(const std::string& PackFileName, const std::string& Folder) {
  try {
    TMultiStream pack;
    pack.SetCompressed(true);
    pack.SetOnProgress(OnProgress);
    const std::string folder = StripOneSlash(Folder);
    std::vector<std::string> files;
    ListFiles(files, folder, "\\");
    CheckPackable(folder, files);
    const std::string prefix = ToPackName(folder);
    for (const std::string& rel : files) {
      pack.AddStream(prefix + rel);
      TFileStream f(folder + ToLocalName(rel), TFileMode::fmOpenReadShareDenyWrite);
      pack.Streams(pack.Count() - 1)->CopyFrom(f, 0);
    }
    pack.SaveToFile(PackFileName);
  } catch (const std::exception& e) {
    return Fail(kSomeError, e.what());
  }
  FLastError.clear();
  ShowMessage("Done, saved into: " + PackFileName);
  return true;
}

bool TWWWPackCreator::ExtractStream(const std::string& Folder, TStream& Stream) {
  try {
    const std::string folder = StripOneSlash(Folder);
    ForceFolders(folder + "/");
    UnpackStream(folder, Stream, OnProgress);
  } catch (const std::exception& e) {
    return Fail(kSomeError, e.what());
  }
  FLastError.clear();
  return true;
}

bool TWWWPackCreator::ExtractPackFile(const std::string& Folder, const std::string& PackFileName) {
  std::unique_ptr<TFileStream> f;
  try {
    f = std::make_unique<TFileStream>(PackFileName, TFileMode::fmOpenReadShareDenyWrite);
  } catch (const std::exception& e) {
    return Fail("Failed to read from " + PackFileName, e.what());
  }
  return ExtractStream(Folder, *f);
}

bool TWWWPackCreator::ExtractResource(const std::string& Folder, const std::string& ResourceName) {
  std::unique_ptr<TResourceStream> r;
  try {
    r = std::make_unique<TResourceStream>(ResourceName);
  } catch (const std::exception& e) {
    return Fail("Failed to read from resource " + ResourceName, e.what());
  }
  return ExtractStream(Folder, *r);
}

}  // namespace quellix
