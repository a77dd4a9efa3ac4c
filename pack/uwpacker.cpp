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

struct Fd {
  int h = -1;
  explicit Fd(int v) : h(v) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (h >= 0) ::close(h);
  }
};

[[noreturn]] void Refuse(const std::string& name, const char* why) {
  throw Exception("Entry \"" + name + "\" refused: " + why);
}

[[noreturn]] void SystemError(const std::string& what) {
  throw Exception(what + ": " + std::strerror(errno));
}

// The segments of an entry name taken as a path below the target folder;
// refuses every name that could lead out of it.
std::vector<std::string> EntrySegments(const std::string& name) {
  if (name.empty()) Refuse(name, "no file name");
  if (name.find('\0') != std::string::npos) Refuse(name, "NUL character");
  if (name.find(':') != std::string::npos) Refuse(name, "drive or colon");
  if (name[0] == '/') Refuse(name, "absolute name");
  if (name.size() > 1 && (name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/'))
    Refuse(name, "absolute name");
  std::vector<std::string> segments;
  std::string seg;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\\' || name[i] == '/') {
      if (seg == "..") Refuse(name, "\"..\" segment");
      if (!seg.empty() && seg != ".") segments.push_back(seg);
      seg.clear();
    } else {
      seg += name[i];
    }
  }
  if (segments.empty()) Refuse(name, "no file name");
  return segments;
}

// Writes the whole stream as the file of that entry below the folder open as
// Root. Folders on the way are created; a link standing in the way is never
// followed (a link at the file's own place is replaced by the file).
void WriteEntry(int Root, const std::string& Name, TStream& Data) {
  const std::vector<std::string> segments = EntrySegments(Name);
  auto dir = std::make_unique<Fd>(::dup(Root));
  if (dir->h < 0) SystemError("dup");
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    ::mkdirat(dir->h, segments[i].c_str(), 0777);
    auto next = std::make_unique<Fd>(
        ::openat(dir->h, segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next->h < 0) SystemError("Cannot enter folder \"" + segments[i] + "\" of \"" + Name + "\"");
    dir = std::move(next);
  }
  const std::string& file = segments.back();
  if (::unlinkat(dir->h, file.c_str(), 0) != 0 && errno != ENOENT)
    SystemError("Cannot replace \"" + Name + "\"");
  Fd out(::openat(dir->h, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (out.h < 0) SystemError("Cannot create \"" + Name + "\"");

  const std::int32_t keep = Data.Position();
  Data.SetPosition(0);
  std::vector<char> buf(TStream::MaxBufSize);
  for (;;) {
    const std::int32_t n = Data.Read(buf.data(), static_cast<std::int32_t>(buf.size()));
    if (n <= 0) break;
    for (std::int32_t done = 0; done < n;) {
      const ssize_t w = ::write(out.h, buf.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) SystemError("Cannot write \"" + Name + "\"");
      done += static_cast<std::int32_t>(w);
    }
  }
  Data.SetPosition(keep);
  if (::close(out.h) != 0) {
    out.h = -1;
    SystemError("Cannot write \"" + Name + "\"");
  }
  out.h = -1;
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
    TMultiStream pack;
    pack.SetOnProgress(OnProgress);
    pack.LoadFromStream(Stream);
    const std::string folder = StripOneSlash(Folder);
    ForceFolders(folder + "/");
    Fd root(::open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.h < 0) SystemError("Cannot open folder \"" + folder + "\"");
    for (std::int32_t i = 0; i < pack.Count(); ++i)
      if (!pack.Names(i).empty()) WriteEntry(root.h, pack.Names(i), *pack.Streams(i));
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
