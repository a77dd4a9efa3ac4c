#include "pack/uunpack.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "pack/umultistream.h"
#include "platform/exception.h"
#include "platform/shell.h"

namespace quellix {

namespace {

// Owns one descriptor and closes it on every way out of a scope, exceptions included. Copying is
// off because two owners would close the same number twice; a negative value owns nothing.
struct Fd {
  int h = -1;
  explicit Fd(int v) : h(v) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (h >= 0) ::close(h);
  }
};

std::string Quoted(const std::string& name) { return "\"" + Printable(name) + "\""; }

[[noreturn]] void Refuse(const std::string& name, const char* why) {
  throw Exception("Entry " + Quoted(name) + " refused: " + why);
}

[[noreturn]] void SystemError(const std::string& what, int error = errno) {
  throw Exception(what + ": " + std::strerror(error));
}

// Writes straight to a file; a write that cannot be completed raises with
// the system's reason (a full disk says so).
class TFileSink : public TStream {
 public:
  TFileSink(int Handle, const std::string& Name) : FHandle(Handle), FName(Name) {}
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    const auto* p = static_cast<const char*>(Buffer);
    // write() may take fewer bytes than asked, so the loop goes on from done: if 60 of 100 bytes
    // are accepted, the next call offers the remaining 40 from p + 60. An interrupted call is
    // repeated with done unchanged.
    for (std::int32_t done = 0; done < Count;) {
      const ssize_t w = ::write(FHandle, p + done, static_cast<std::size_t>(Count - done));
      if (w < 0 && errno == EINTR) continue;
      // A result of zero sets no errno, so ENOSPC is given as the reason.
      if (w <= 0) SystemError("Cannot write " + Quoted(FName), w == 0 ? ENOSPC : errno);
      done += static_cast<std::int32_t>(w);
    }
    FSize += Count;
    return Count;
  }
  std::int32_t Seek(std::int32_t, std::uint16_t) override { return static_cast<std::int32_t>(FSize); }

 private:
  int FHandle;
  // Held by reference, so the name must outlive the sink.
  const std::string& FName;
  std::int64_t FSize = 0;
};

// Takes every byte and keeps none.
class TNullSink : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { return 0; }
  std::int32_t Write(const void*, std::int32_t Count) override { return Count; }
  std::int32_t Seek(std::int32_t, std::uint16_t) override { return 0; }
};

// Opens the folder Name inside Dir, making it first when Made is given (and
// noting there whether it was new); links are never followed.
int EnterFolder(int Dir, const std::string& Name, bool* Made) {
  if (Made) *Made = ::mkdirat(Dir, Name.c_str(), 0777) == 0;
  return ::openat(Dir, Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes Name inside Dir with everything below it, never following a link.
void RemoveTreeAt(int Dir, const std::string& Name) {
  if (::unlinkat(Dir, Name.c_str(), 0) == 0 || errno == ENOENT) return;
  const int sub = EnterFolder(Dir, Name, nullptr);
  if (sub >= 0) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(sub), ::closedir);
    if (!d) ::close(sub);
    std::vector<std::string> names;
    while (d && (errno = 0, true)) {
      const dirent* e = ::readdir(d.get());
      if (!e) break;
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    for (const std::string& n : names) RemoveTreeAt(::dirfd(d.get()), n);
  }
  ::unlinkat(Dir, Name.c_str(), AT_REMOVEDIR);
}

// The folder that holds the last segment, below Root, made on the way; the
// folders this call made are appended to Made (as paths below Root).
std::unique_ptr<Fd> FolderOfEntry(int Root, const std::vector<std::string>& Segments, const std::string& Name,
                                  std::vector<std::string>* Made) {
  auto dir = std::make_unique<Fd>(::dup(Root));
  if (dir->h < 0) SystemError("dup");
  std::string path;
  for (std::size_t i = 0; i + 1 < Segments.size(); ++i) {
    path += (path.empty() ? "" : "/") + Segments[i];
    bool made = false;
    auto next = std::make_unique<Fd>(EnterFolder(dir->h, Segments[i], &made));
    if (made && Made) Made->push_back(path);
    if (next->h < 0) SystemError("Cannot enter folder " + Quoted(path) + " for " + Quoted(Name));
    dir = std::move(next);
  }
  return dir;
}

// A private folder inside Root for one run, removed with all it holds.
class TStage {
 public:
  explicit TStage(int Root) : FRoot(Root) {
    for (unsigned n = static_cast<unsigned>(::getpid()) * 2654435761u;; n = n * 1103515245u + 12345u) {
      FName = ".quellix-unpack-" + std::to_string(n % 1000000000u);
      if (::mkdirat(Root, FName.c_str(), 0700) == 0) break;
      if (errno != EEXIST) SystemError("Cannot make a working folder in the target folder");
    }
    FDir.h = EnterFolder(Root, FName, nullptr);
    if (FDir.h < 0) SystemError("Cannot enter the working folder");
  }
  ~TStage() { RemoveTreeAt(FRoot, FName); }
  int Handle() const { return FDir.h; }
  const std::string& Name() const { return FName; }

 private:
  int FRoot;
  std::string FName;
  Fd FDir{-1};
};

std::string Joined(const std::vector<std::string>& Segments) {
  std::string s;
  for (const std::string& seg : Segments) s += (s.empty() ? "" : "/") + seg;
  return s;
}

// The check shared by VerifyPack and UnpackStream: an entry's decoded bytes
// against the size its header records.
void CheckEntrySize(const TMultiStreamReader& Pack, std::int64_t Got) {
  if (Pack.Compressed() && Got != Pack.UnpackedSize())
    throw Exception("entry " + std::to_string(Pack.Index()) + " (" + Printable(Pack.Name()) + ") records size " +
                    std::to_string(Pack.UnpackedSize()) + " but holds " + std::to_string(Got));
}

// ... and the whole pack against its main header and its end.
void CheckPackEnd(TStream& Source, const TMultiStreamReader& Pack, std::int64_t Sum, std::int64_t End) {
  if (Sum != Pack.Total())
    throw Exception("header total " + std::to_string(Pack.Total()) + " differs from the entries' " +
                    std::to_string(Sum));
  const std::int64_t at = Source.Position();
  if (End > at) throw Exception(std::to_string(End - at) + " bytes after the last entry");
}

}  // namespace

// A single leading backslash is accepted and drops out as an empty segment: "\bioabout\index.html"
// gives "bioabout" and "index.html". The result holds at least one segment, which CreateEntryFile
// needs for back().
std::vector<std::string> EntrySegments(const std::string& name) {
  if (name.empty()) Refuse(name, "no file name");
  // The system calls take C strings and would stop at the NUL, opening another name than the one
  // checked here.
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

TUnpackResult UnpackStream(int Root, TStream& Source, const TProgressEvent& OnProgress) {
  TUnpackResult result;
  const std::int64_t end = Source.Size();
  TStage stage(Root);
  struct TStaged {
    std::vector<std::string> Segments;
    std::string Name;
  };
  std::vector<TStaged> staged;
  std::set<std::string> seen;
  {
    TMultiStreamReader pack(Source, true, OnProgress);
    TNullSink none;
    std::int64_t sum = 0;
    while (pack.Next()) {
      const std::string& name = pack.Name();
      if (name.empty()) {  // nowhere to write it; its data is checked all the same
        const std::int64_t n = pack.CopyTo(none);
        CheckEntrySize(pack, n);
        sum += n;
        ++result.Unnamed;
        continue;
      }
      if (pack.Compressed() && pack.UnpackedSize() > MaxPackSize) Refuse(name, "larger than 2 GiB - 1 bytes");
      std::vector<std::string> segments = EntrySegments(name);
      if (!seen.insert(Joined(segments)).second) Refuse(name, "a second entry of the same name");
      // In the stage, each entry is a numbered file; its folders come at the move.
      const std::string file = std::to_string(staged.size());
      Fd out(::openat(stage.Handle(), file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (out.h < 0) SystemError("Cannot create " + Quoted(name));
      TFileSink sink(out.h, name);
      const std::int64_t n = pack.CopyTo(sink);
      CheckEntrySize(pack, n);
      const int h = out.h;
      out.h = -1;
      if (::close(h) != 0) SystemError("Cannot write " + Quoted(name));
      sum += n;
      staged.push_back({std::move(segments), name});
      result.Bytes += n;
    }
    CheckPackEnd(Source, pack, sum, end);
  }
  // Every place is looked at before anything moves: a file or a link where a
  // folder goes, or a folder (or a link to one) where a file goes, stops the
  // run here.
  for (const TStaged& e : staged) {
    std::string path;
    for (std::size_t i = 0; i < e.Segments.size(); ++i) {
      path += (path.empty() ? "" : "/") + e.Segments[i];
      const bool last = i + 1 == e.Segments.size();
      struct stat st {};
      if (::fstatat(Root, path.c_str(), &st, last ? 0 : AT_SYMLINK_NOFOLLOW) != 0) break;  // made later
      if (last && S_ISDIR(st.st_mode)) Refuse(e.Name, "a folder of that name is in the way");
      if (!last && !S_ISDIR(st.st_mode))
        Refuse(e.Name, S_ISLNK(st.st_mode) ? "a link stands where a folder goes" : "a file stands where a folder goes");
    }
  }
  std::vector<std::string> made, added;
  try {
    for (std::size_t i = 0; i < staged.size(); ++i) {
      const TStaged& e = staged[i];
      const std::unique_ptr<Fd> dir = FolderOfEntry(Root, e.Segments, e.Name, &made);
      struct stat st {};
      const bool isNew = ::fstatat(dir->h, e.Segments.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0;
      if (::renameat(stage.Handle(), std::to_string(i).c_str(), dir->h, e.Segments.back().c_str()) != 0)
        SystemError("Cannot put " + Quoted(e.Name) + " in place");
      if (isNew) added.push_back(Joined(e.Segments));
      ++result.Files;
    }
  } catch (...) {
    // New files and the folders this run made go again.
    for (const std::string& f : added) ::unlinkat(Root, f.c_str(), 0);
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveTreeAt(Root, *it);
    throw;
  }
  return result;
}

TUnpackResult UnpackStream(const std::string& Folder, TStream& Source, const TProgressEvent& OnProgress) {
  Fd root(::open(Folder.empty() ? "/" : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.h < 0) SystemError("Cannot open folder " + Quoted(Folder));
  return UnpackStream(root.h, Source, OnProgress);
}

TPackInfo WalkPack(TStream& Source) {
  TMultiStreamReader pack(Source, false);
  TPackInfo info{pack.Compressed(), pack.Total(), {}};
  while (pack.Next()) {
    pack.Skip();
    info.Entries.push_back({pack.Name(), pack.StoredSize(), pack.UnpackedSize(), Source.Position()});
  }
  return info;
}

TPackInfo VerifyPack(TStream& Source, const TProgressEvent& OnProgress) {
  const std::int64_t end = Source.Size();
  TMultiStreamReader pack(Source, true, OnProgress);
  TPackInfo info{pack.Compressed(), pack.Total(), {}};
  TNullSink sink;
  std::int64_t sum = 0;
  while (pack.Next()) {
    const std::int64_t n = pack.CopyTo(sink);
    CheckEntrySize(pack, n);
    sum += n;
    info.Entries.push_back({pack.Name(), pack.StoredSize(), pack.UnpackedSize(), Source.Position()});
  }
  CheckPackEnd(Source, pack, sum, end);
  return info;
}

}  // namespace quellix
