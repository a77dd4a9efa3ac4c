/*
 * Keeps a byte stream in one realloc'd block described by a size, a capacity and a position. The
 * position may lie past the size: reads there return 0, and a write there extends the size to the
 * end of the new bytes. Capacity is rounded up to whole 64 KiB steps, so small appends seldom move
 * the block. A pointer taken from Memory() holds only until the next call that grows or resizes
 * the stream.
 */
#include "pack/umstream.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/exception.h"

namespace quellix {

namespace {
// The next multiple of the step strictly above Need, at least one step.
std::int64_t CapacityFor(std::int64_t Need) {
  // A need of 65535 gives 65536, while 65536 already gives 131072.
  const std::int64_t c = (Need / TFastMemoryStream::BlockStep + 1) * TFastMemoryStream::BlockStep;
  return c < TFastMemoryStream::BlockStep ? TFastMemoryStream::BlockStep : c;
}

[[noreturn]] void NegativePosition(std::int64_t p) {
  throw Exception("TFastMemoryStream: negative position " + std::to_string(p));
}
}  // namespace

TFastMemoryStream::TFastMemoryStream() { Reallocate(BlockStep); }

TFastMemoryStream::~TFastMemoryStream() { std::free(FMemory); }

void TFastMemoryStream::Reallocate(std::int64_t NewCapacity) {
  if (NewCapacity > INT32_MAX) throw std::bad_alloc();
  void* p = std::realloc(FMemory, static_cast<std::size_t>(NewCapacity));
  // On failure realloc leaves the old block valid, and FMemory still points to it.
  if (!p) throw std::bad_alloc();
  FMemory = static_cast<unsigned char*>(p);
  FCapacity = static_cast<std::int32_t>(NewCapacity);
}

void TFastMemoryStream::Grow(std::int32_t Delta) {
  if (Delta == 0) return;
  const std::int64_t need = std::int64_t{FSize} + Delta;
  if (need < FCapacity) return;
  Reallocate(CapacityFor(need));
}

void TFastMemoryStream::SetSize(std::int32_t NewSize) {
  if (NewSize < 0) throw Exception("TFastMemoryStream: negative size " + std::to_string(NewSize));
  // This reallocates even when shrinking, so surplus memory is given back; the position is not
  // adjusted.
  Reallocate(CapacityFor(NewSize));
  FSize = NewSize;
}

std::int32_t TFastMemoryStream::Read(void* Buffer, std::int32_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  const std::int32_t n = Count > FSize - FPosition ? FSize - FPosition : Count;
  std::memcpy(Buffer, FMemory + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

std::int32_t TFastMemoryStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  if (std::int64_t{FSize} - FPosition < Count) {
    Grow(Count);
    // After a seek past the end the usual growth may fall short of the
    // write position: make room for all of it.
    const std::int64_t end = std::int64_t{FPosition} + Count;
    // With size 0, position 100000 and capacity 131072, writing 50000 bytes passes Grow unchanged,
    // yet ends at 150000 and needs 196608.
    if (end > FCapacity) Reallocate(CapacityFor(end));
  }
  std::memcpy(FMemory + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition += Count;
  if (FPosition > FSize) FSize = FPosition;
  return Count;
}

std::int32_t TFastMemoryStream::Seek(std::int32_t Offset, std::uint16_t Origin) {
  std::int64_t p;
  switch (Origin) {
    case 0:
      p = Offset;
      break;
    case 1:
      p = std::int64_t{FPosition} + Offset;
      break;
    case 2:
      p = std::int64_t{FSize} - Offset;
      break;
    default:
      return FPosition;
  }
  if (p < 0) NegativePosition(p);
  if (p > INT32_MAX) throw std::bad_alloc();
  SetPosition(static_cast<std::int32_t>(p));
  return FPosition;
}

void TFastMemoryStream::SetPosition(std::int32_t P) {
  if (P < 0) NegativePosition(P);
  if (P > FSize) Grow(P - FSize);
  FPosition = P;
}

}  // namespace quellix
