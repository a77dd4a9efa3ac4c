/*
 * Turns a pack into files below a folder, or only lists or checks its entries. Extraction splits
 * each entry name into checked segments, walks to the target folder one descriptor at a time,
 * creates the file there and lets the reader copy into a sink. Listing and checking run the same
 * Next() loop with Skip() or a discarding sink instead. Source.Position() is an entry's end only
 * after its data has been passed, so it is read last.
 */
#include "pack/uunpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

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

// The entry's file below Root, created anew; the folders on the way are made
// and entered without following links. Answers the folder and the file name.
std::pair<std::unique_ptr<Fd>, std::string> CreateEntryFile(int Root, const std::string& Name) {
  const std::vector<std::string> segments = EntrySegments(Name);
  // Works on a duplicate, so the loop can close each folder it leaves while the caller's Root
  // stays open.
  auto dir = std::make_unique<Fd>(::dup(Root));
  if (dir->h < 0) SystemError("dup");
  for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
    ::mkdirat(dir->h, segments[i].c_str(), 0777);
    // The result of mkdirat is not looked at, since the folder may exist already. This open
    // decides: with O_DIRECTORY and O_NOFOLLOW it fails on a plain file or a link.
    auto next = std::make_unique<Fd>(
        ::openat(dir->h, segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next->h < 0) SystemError("Cannot enter folder " + Quoted(segments[i]) + " of " + Quoted(Name));
    dir = std::move(next);
  }
  const std::string& file = segments.back();
  // A link at the file's own place is replaced by the file.
  if (::unlinkat(dir->h, file.c_str(), 0) != 0 && errno != ENOENT)
    SystemError("Cannot replace " + Quoted(Name));
  return {std::move(dir), file};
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

void UnpackStream(int Root, TStream& Source, const TProgressEvent& OnProgress) {
  TMultiStreamReader pack(Source, true, OnProgress);
  while (pack.Next()) {
    const std::string& name = pack.Name();
    if (name.empty()) continue;
    if (pack.Compressed() && pack.UnpackedSize() > MaxPackSize) Refuse(name, "larger than 2 GiB - 1 bytes");
    auto [dir, file] = CreateEntryFile(Root, name);
    // CreateEntryFile has just removed the old name, so O_EXCL makes this fail if anything has
    // appeared there since.
    Fd out(::openat(dir->h, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.h < 0) SystemError("Cannot create " + Quoted(name));
    try {
      TFileSink sink(out.h, name);
      pack.CopyTo(sink);
      const int h = out.h;
      // Cleared before the close so that ~Fd does not close the number a second time. The result
      // of close() matters because some write errors are reported only then.
      out.h = -1;
      if (::close(h) != 0) SystemError("Cannot write " + Quoted(name));
    } catch (...) {
      // No half-written file stays behind.
      ::unlinkat(dir->h, file.c_str(), 0);
      throw;
    }
  }
}

void UnpackStream(const std::string& Folder, TStream& Source, const TProgressEvent& OnProgress) {
  // An empty name means the root folder, which is what is left of "/" once its slash is stripped.
  Fd root(::open(Folder.empty() ? "/" : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.h < 0) SystemError("Cannot open folder " + Quoted(Folder));
  UnpackStream(root.h, Source, OnProgress);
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
    if (pack.Compressed() && n != pack.UnpackedSize())
      throw Exception("entry " + std::to_string(pack.Index()) + " (" + Printable(pack.Name()) +
                      ") records size " + std::to_string(pack.UnpackedSize()) + " but holds " +
                      std::to_string(n));
    // Adds the bytes really copied, not the recorded sizes, so the header's total is compared with
    // the data even in uncompressed packs, which get no check per entry.
    sum += n;
    info.Entries.push_back({pack.Name(), pack.StoredSize(), pack.UnpackedSize(), Source.Position()});
  }
  if (sum != pack.Total())
    throw Exception("header total " + std::to_string(pack.Total()) + " differs from the entries' " +
                    std::to_string(sum));
  const std::int64_t at = Source.Position();
  if (end > at) throw Exception(std::to_string(end - at) + " bytes after the last entry");
  return info;
}

}  // namespace quellix
