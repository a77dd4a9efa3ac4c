/*
 * Moves bytes between memory, streams and files, with signed 32-bit positions and sizes. TStream
 * builds size queries, exact-length transfers and copying on the virtual Read, Write and Seek.
 * TFileStream implements these over a descriptor that its constructor opens and locks, exclusively
 * for fmCreate and shared otherwise; closing it in the destructor also drops the lock. File reads
 * and writes run through MoveAll, which absorbs partial transfers and interrupted calls.
 */
#include "platform/streams.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/exception.h"

namespace quellix {

namespace {
constexpr off_t kMaxFileSize = 0x7FFFFFFF;
}  // namespace

void TStream::SetSize(std::int32_t) {}

std::int32_t TStream::Size() {
  // The size is found by seeking to the end, so the old position is kept and restored afterwards.
  const std::int32_t pos = Seek(0, 1);
  const std::int32_t size = Seek(0, 2);
  Seek(pos, 0);
  return size;
}

void TStream::ReadBuffer(void* Buffer, std::int32_t Count) {
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError();
}

void TStream::WriteBuffer(const void* Buffer, std::int32_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError();
}

std::int32_t TStream::CopyFrom(TStream& Source, std::int32_t Count) {
  // Zero means the whole source from its start; any other Count copies from the source's current
  // position.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  const std::int32_t result = Count;
  std::vector<unsigned char> buffer(
      static_cast<std::size_t>(std::clamp<std::int32_t>(Count, 1, MaxBufSize)));
  while (Count > 0) {
    const std::int32_t n = std::min(Count, MaxBufSize);
    Source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    Count -= n;
  }
  return result;
}

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  if (Mode == TFileMode::fmCreate) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // The file is emptied only once the lock is held, so a file locked by another holder keeps its
    // content. That is why open is called without O_TRUNC.
    if (FHandle < 0 || ::flock(FHandle, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(FHandle, 0) != 0) {
      // The text is taken before close can change errno. The handle is closed here because a
      // constructor that throws gets no destructor call.
      const std::string why = std::strerror(errno);
      if (FHandle >= 0) ::close(FHandle);
      throw EFCreateError("Cannot create file \"" + FileName + "\". " + why);
    }
  } else {
    FHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0 || ::flock(FHandle, LOCK_SH | LOCK_NB) != 0) {
      const std::string why = std::strerror(errno);
      if (FHandle >= 0) ::close(FHandle);
      throw EFOpenError("Cannot open file \"" + FileName + "\". " + why);
    }
    // Positions and sizes are signed 32-bit: a larger file is refused, not cut.
    struct stat st {};
    if (::fstat(FHandle, &st) == 0 && st.st_size > kMaxFileSize) {
      ::close(FHandle);
      throw EFOpenError("Cannot open file \"" + FileName + "\". It is " + std::to_string(st.st_size) +
                        " bytes, more than 2 GiB - 1.");
    }
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

void TFileStream::SetSize(std::int32_t NewSize) {
  if (NewSize < 0 || ::ftruncate(FHandle, NewSize) != 0) throw EWriteError();
  // After shrinking, a position past the new end is pulled back to it, or the next write would
  // leave a gap of zeros.
  if (Position() > NewSize) Seek(0, 2);
}

namespace {
// Calls Io(offset, length) for what is still to move until Count bytes are
// done, the end is reached or an error other than an interruption occurs;
// answers the bytes moved.
template <class F>
std::int32_t MoveAll(std::int32_t Count, F Io) {
  if (Count <= 0) return 0;
  std::int32_t done = 0;
  while (done < Count) {
    // If 4 of 10 bytes move, the next call gets offset 4 and length 6. A result of 0 ends the loop
    // with a short count, which ReadBuffer and WriteBuffer turn into an exception.
    const ssize_t n = Io(done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}
}  // namespace

std::int32_t TFileStream::Read(void* Buffer, std::int32_t Count) {
  auto* p = static_cast<unsigned char*>(Buffer);
  return MoveAll(Count, [&](std::int32_t At, std::size_t N) { return ::read(FHandle, p + At, N); });
}

std::int32_t TFileStream::Write(const void* Buffer, std::int32_t Count) {
  const off_t at = ::lseek(FHandle, 0, SEEK_CUR);
  // Checked before anything is written: at position 2147483640, 7 bytes still fit and 8 throw.
  if (at >= 0 && Count > 0 && at + Count > kMaxFileSize)
    throw Exception("Cannot write file \"" + FFileName + "\": it would grow beyond 2 GiB - 1 bytes");
  const auto* p = static_cast<const unsigned char*>(Buffer);
  return MoveAll(Count, [&](std::int32_t At, std::size_t N) { return ::write(FHandle, p + At, N); });
}

std::int32_t TFileStream::Seek(std::int32_t Offset, std::uint16_t Origin) {
  int whence = SEEK_SET;
  if (Origin == 1) whence = SEEK_CUR;
  else if (Origin == 2) whence = SEEK_END;
  else if (Origin != 0) return static_cast<std::int32_t>(::lseek(FHandle, 0, SEEK_CUR));
  // A refused move, such as one before the start, returns -1 and leaves the position unchanged.
  const off_t r = ::lseek(FHandle, Offset, whence);
  return r < 0 ? -1 : static_cast<std::int32_t>(r);
}

}  // namespace quellix
