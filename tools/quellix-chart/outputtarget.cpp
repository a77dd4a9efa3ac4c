/*
 * Gives the picture writer a real file path and afterwards delivers or checks the result. Open
 * picks the path and tries it for writing, the writer fills it, and Finish either copies a
 * temporary file to standard output or looks whether the named file has content. FTemporary and
 * FCreated carry what Open did to the later steps, which decide by them what to remove.
 */
#include "tools/quellix-chart/outputtarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quellix {

namespace {

const char* Extension(TChartFormat F) {
  switch (F) {
    case TChartFormat::Png:
      return ".png";
    case TChartFormat::Bmp:
      return ".bmp";
    case TChartFormat::Jpg:
      return ".jpg";
    case TChartFormat::Svg:
      return ".svg";
    case TChartFormat::Pdf:
      return ".pdf";
  }
  return ".png";
}

}  // namespace

// Catches a temporary file that Finish never reached or could not open; once Finish has unlinked
// it, FTemporary is false.
TOutputTarget::~TOutputTarget() {
  if (FTemporary && !FPath.empty()) ::unlink(FPath.c_str());
}

bool TOutputTarget::Fail(int Errno) {
  FError = Errno ? std::strerror(Errno) : "the picture could not be written";
  return false;
}

bool TOutputTarget::Open(TChartFormat Format) {
  if (FName == "-") {
    const char* dir = std::getenv("TMPDIR");
    std::string t = std::string(dir && *dir ? dir : "/tmp") + "/quellix-chart-XXXXXX" + Extension(Format);
    // mkstemps needs the length of the suffix behind the X's, so it must match the extension
    // appended above.
    const int fd = ::mkstemps(t.data(), static_cast<int>(std::strlen(Extension(Format))));
    if (fd < 0) return Fail(errno);
    ::close(fd);
    FPath = t;
    FTemporary = true;
    return true;
  }
  FPath = FName;
  // Opened for writing without truncating, so a reason comes from the system
  // before anything is drawn; a file made here goes again on failure.
  struct stat st {};
  // Asked before open, because O_CREAT would make the file and hide that it was new.
  const bool existed = ::stat(FPath.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return Fail(EISDIR);
  const int fd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno);
  ::close(fd);
  FCreated = !existed;
  return true;
}

bool TOutputTarget::Finish() {
  if (!FTemporary) {
    struct stat st {};
    if (::stat(FPath.c_str(), &st) == 0 && st.st_size > 0) return true;
    if (FCreated) ::unlink(FPath.c_str());
    return Fail(errno == ENOENT ? 0 : errno);
  }
  const int in = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(errno);
  // Gone from the folder before the copy, so a reader that stops early
  // (SIGPIPE) leaves nothing behind.
  ::unlink(FPath.c_str());
  FTemporary = false;
  char buf[65536];
  bool ok = true;
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) ok = false, err = errno;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      // write may take fewer bytes than offered, so the next round goes on from done.
      const ssize_t w = ::write(1, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        err = errno;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  ::close(in);
  return ok ? true : Fail(err);
}

}  // namespace quellix
