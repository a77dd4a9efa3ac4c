#include "platform/outfile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/exception.h"
#include "platform/shell.h"

namespace quellix {

namespace {

constexpr off_t kMaxFileSize = 0x7FFFFFFF;
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links

std::string Quoted(const std::string& Name) { return "\"" + Printable(Name) + "\""; }

std::string FolderPart(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

std::string LastPart(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// Follows a chain of links to the name at its end, which need not exist yet.
std::string FollowLinks(std::string Path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(Path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return Path;
    std::vector<char> to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(Path.c_str(), to.data(), to.size() - 1);
    if (n < 0) return Path;
    std::string next(to.data(), static_cast<std::size_t>(n));
    Path = next[0] == '/' ? next : FolderPart(Path) + "/" + next;
  }
  return Path;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// An unnamed file in the temporary folder, for data that is put in place by
// copying it.
int SpoolFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = folder + "/quellix-XXXXXX";
  const int h = ::mkostemp(name.data(), O_CLOEXEC);
  if (h >= 0) ::unlink(name.c_str());
  return h;
}

bool WriteAll(int Fd, const char* P, std::size_t N, int& Error) {
  while (N > 0) {
    const ssize_t w = ::write(Fd, P, N);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      Error = w == 0 ? ENOSPC : errno;
      return false;
    }
    P += w;
    N -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool IsStandardOutputName(const std::string& FileName) {
  return FileName == "-" || FileName == "/dev/stdout" || FileName == "/dev/fd/1" ||
         FileName == "/proc/self/fd/1";
}

TOutputFile::TOutputFile(const std::string& FileName) : FFileName(FileName) {
  struct stat st {};
  bool exists = false;
  if (IsStandardOutputName(FileName)) {
    FWay = TWay::Direct;  // FTarget stays empty: descriptor 1
  } else if (::stat(FileName.c_str(), &st) == 0) {
    exists = true;
    if (S_ISDIR(st.st_mode)) Fail("Cannot write", EISDIR);
    if (!S_ISREG(st.st_mode)) {
      FWay = TWay::Direct;
      FTarget = FileName;
    } else {
      // A file the user may not write stays as it is, as with any writer.
      if (::access(FileName.c_str(), W_OK) != 0) Fail("Cannot write", errno);
      char* real = ::realpath(FileName.c_str(), nullptr);
      FTarget = real ? real : FileName;
      std::free(real);
      if (st.st_nlink > 1) FWay = TWay::InPlace;  // a rename would break the other names
    }
  } else if (errno == ENOENT) {
    FTarget = FollowLinks(FileName);  // a link to a file still to be made is written through
  } else {
    Fail("Cannot write", errno);
  }

  if (FWay == TWay::Rename) {
    FTemp = FolderPart(FTarget) + "/." + LastPart(FTarget) + ".XXXXXX";
    FHandle = ::mkostemp(FTemp.data(), O_CLOEXEC);
    if (FHandle < 0) {
      const int e = errno;
      FTemp.clear();
      if (!exists) Fail("Cannot create", e);
      FWay = TWay::InPlace;  // a folder closed to new files still lets the file itself be written
    } else if (exists) {
      // The new file keeps the old one's owner and mode; where the owner
      // cannot be kept, the old file is written in place instead.
      const bool owner = st.st_uid == ::geteuid() && st.st_gid == ::getegid();
      if (!owner && ::fchown(FHandle, st.st_uid, st.st_gid) != 0) {
        ::close(FHandle);
        ::unlink(FTemp.c_str());
        FHandle = -1;
        FTemp.clear();
        FWay = TWay::InPlace;
      } else {
        ::fchmod(FHandle, st.st_mode & 07777);
      }
    } else {
      ::fchmod(FHandle, NewFileMode());
    }
  }
  if (FHandle < 0) {
    FHandle = SpoolFile();
    if (FHandle < 0) Fail("Cannot make a temporary file for", errno);
  }
}

TOutputFile::~TOutputFile() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FTemp.empty()) ::unlink(FTemp.c_str());
}

void TOutputFile::Fail(const char* What, int Error) const {
  throw EWriteError(std::string(What) + " " + Quoted(FFileName) + ": " + std::strerror(Error));
}

void TOutputFile::SetSize(std::int32_t NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0) Fail("Cannot write", NewSize < 0 ? EINVAL : errno);
  if (Position() > NewSize) Seek(0, 2);
}

std::int32_t TOutputFile::Read(void* Buffer, std::int32_t Count) {
  auto* p = static_cast<char*>(Buffer);
  std::int32_t done = 0;
  while (done < Count) {
    const ssize_t n = ::read(FHandle, p + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

std::int32_t TOutputFile::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  const off_t at = ::lseek(FHandle, 0, SEEK_CUR);
  if (at >= 0 && at + Count > kMaxFileSize) Fail("Cannot write", EFBIG);
  int error = 0;
  if (!WriteAll(FHandle, static_cast<const char*>(Buffer), static_cast<std::size_t>(Count), error))
    Fail("Cannot write", error);
  return Count;
}

std::int32_t TOutputFile::Seek(std::int32_t Offset, std::uint16_t Origin) {
  const int whence = Origin == 1 ? SEEK_CUR : Origin == 2 ? SEEK_END : SEEK_SET;
  const off_t r = ::lseek(FHandle, Origin > 2 ? 0 : Offset, Origin > 2 ? SEEK_CUR : whence);
  return r < 0 ? -1 : static_cast<std::int32_t>(r);
}

void TOutputFile::CopyInto(int Target) const {
  if (::lseek(FHandle, 0, SEEK_SET) != 0) Fail("Cannot read back the data for", errno);
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(FHandle, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read back the data for", errno);
    if (n == 0) return;
    int error = 0;
    if (!WriteAll(Target, buffer.data(), static_cast<std::size_t>(n), error)) Fail("Cannot write", error);
  }
}

void TOutputFile::Commit() {
  if (FCommitted) return;
  if (FWay == TWay::Rename) {
    if (::fsync(FHandle) != 0) Fail("Cannot write", errno);
    const int h = FHandle;
    FHandle = -1;
    if (::close(h) != 0) Fail("Cannot write", errno);
    if (::rename(FTemp.c_str(), FTarget.c_str()) != 0) Fail("Cannot write", errno);
    FTemp.clear();
    FCommitted = true;
    return;
  }
  const bool standardOutput = FTarget.empty();
  const int target =
      standardOutput
          ? 1
          : ::open(FTarget.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (FWay == TWay::InPlace ? O_TRUNC : 0));
  if (target < 0) Fail("Cannot write", errno);
  try {
    CopyInto(target);
  } catch (...) {
    if (!standardOutput) ::close(target);
    throw;
  }
  // Terminals, pipes and devices have nothing to flush to a disk.
  if (::fsync(target) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
    const int e = errno;
    if (!standardOutput) ::close(target);
    Fail("Cannot write", e);
  }
  if (!standardOutput && ::close(target) != 0) Fail("Cannot write", errno);
  FCommitted = true;
}

namespace {
const char* gProgram = "quellix";

// Flushes Stream; false with errno set (or 0 when the reason is gone) when
// anything written to it was lost. The stream stays open: destructors that
// run after this may still write a line.
bool CloseStream(std::FILE* Stream) {
  const bool failedBefore = std::ferror(Stream) != 0;
  errno = 0;
  const bool flushed = std::fflush(Stream) == 0;
  if (flushed && failedBefore) errno = 0;
  return !failedBefore && flushed;
}

void CheckAtExit() {
  if (!CloseStream(stdout)) {
    const int e = errno;
    if (e != 0)
      std::fprintf(stderr, "%s: write error: %s\n", gProgram, std::strerror(e));
    else
      std::fprintf(stderr, "%s: write error\n", gProgram);
    std::fflush(stderr);
    ::_exit(1);
  }
  if (!CloseStream(stderr)) ::_exit(1);
}
}  // namespace

void CheckStandardStreamsAtExit(const char* Program) {
  gProgram = Program;
  std::atexit(CheckAtExit);
}

void WriteOutputFile(const std::string& FileName, const void* Data, std::size_t Size) {
  if (Size > static_cast<std::size_t>(kMaxFileSize))
    throw EWriteError("Cannot write " + Quoted(FileName) + ": " + std::strerror(EFBIG));
  TOutputFile out(FileName);
  out.WriteBuffer(Data, static_cast<std::int32_t>(Size));
  out.Commit();
}

}  // namespace quellix
