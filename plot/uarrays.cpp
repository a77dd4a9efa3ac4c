#include "plot/uarrays.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/byteorder.h"
#include "platform/streams.h"

namespace quellix {

namespace {

// Elements are numbers or records of 8-byte numbers: the width of the words
// that a stream stores little-endian.
std::size_t WordSize(std::int32_t ElementSize) {
  if (ElementSize == 2 || ElementSize == 4) return static_cast<std::size_t>(ElementSize);
  if (ElementSize % 8 == 0) return 8;
  return ElementSize % 4 == 0 ? 4 : 1;
}
constexpr std::uint32_t kBlock = 64;
// How far an array stream may announce more than the stream holds and still
// be read as far as it goes.
constexpr std::int64_t kMaxShortfall = 65536;

std::size_t Bytes(std::uint32_t Elements, std::int32_t ElementSize) {
  return static_cast<std::size_t>(Elements) * static_cast<std::size_t>(ElementSize);
}

// realloc that never returns null for a non-empty block: an empty block is
// kept as one byte so that the pointer stays valid.
unsigned char* Realloc(unsigned char* Old, std::size_t Size) {
  void* p = std::realloc(Old, Size == 0 ? 1 : Size);
  if (!p) throw std::bad_alloc();
  return static_cast<unsigned char*>(p);
}
}  // namespace

TDArray::TDArray(std::int32_t ElementSize) { TDArray::Create(ElementSize); }

TDArray::~TDArray() { std::free(FData); }

void* TDArray::ItemAddress(std::int32_t Index) {
  return FData + static_cast<std::ptrdiff_t>(Index) * FElementSize;
}

void TDArray::AdjustCapacity(std::int32_t N) {
  const std::uint32_t blocks = static_cast<std::uint32_t>(N) / kBlock + 1;
  if (blocks == FCapacity / kBlock) return;
  FData = Realloc(FData, Bytes(blocks * kBlock, FElementSize));
  FCapacity = blocks * kBlock;
}

void TDArray::Reshape(std::int32_t ElementSize, std::int32_t Count) {
  const std::uint32_t capacity = (static_cast<std::uint32_t>(Count) / kBlock + 1) * kBlock;
  unsigned char* data = Realloc(nullptr, Bytes(capacity, ElementSize));
  std::free(FData);
  FData = data;
  FCapacity = capacity;
  FElementSize = ElementSize;
  FCount = 0;
}

void TDArray::CheckIndex(std::int32_t Index) const {
  if (Index < 0 || Index >= FCount) throw uarrays::EOutofRange();
}

void TDArray::SetCount(std::int32_t N) {
  if (N < 0) throw uarrays::EOutofRange();
  const std::int32_t old = FCount;
  AdjustCapacity(N);
  FCount = N;
  if (N > old) std::memset(ItemAddress(old), 0, Bytes(static_cast<std::uint32_t>(N - old), FElementSize));
}

void TDArray::Create(std::int32_t ElementSize) {
  if (ElementSize < 0) throw uarrays::EOutofRange();
  Reshape(ElementSize, 0);
}

void TDArray::Assign(TAbstractArray* Source) {
  if (!Source || Source == this) return;
  const std::int32_t size = Source->ElementSize();
  const std::int32_t count = Source->Count();
  Reshape(size, count);
  if (auto* d = dynamic_cast<TDArray*>(Source)) {
    if (count > 0) std::memcpy(FData, d->FData, Bytes(static_cast<std::uint32_t>(count), size));
  } else {
    for (std::int32_t i = 0; i < count; ++i)
      std::memcpy(ItemAddress(i), Source->ItemAddress(i), static_cast<std::size_t>(size));
  }
  FCount = count;
}

void TDArray::SetItem(std::int32_t Index, const void* Item) {
  CheckIndex(Index);
  std::memmove(ItemAddress(Index), Item, static_cast<std::size_t>(FElementSize));
}

void TDArray::GetItem(std::int32_t Index, void* Buffer) {
  CheckIndex(Index);
  std::memmove(Buffer, ItemAddress(Index), static_cast<std::size_t>(FElementSize));
}

void TDArray::Add(const void* Item) {
  if (FCount == std::numeric_limits<std::int32_t>::max()) throw uarrays::EOutofRange();
  // An element of this very array must survive the reallocation.
  const auto* src = static_cast<const unsigned char*>(Item);
  const std::size_t used = Bytes(FCapacity, FElementSize);
  const bool inside = src >= FData && src < FData + used;
  const std::ptrdiff_t offset = inside ? src - FData : 0;
  AdjustCapacity(FCount + 1);
  ++FCount;
  SetItem(FCount - 1, inside ? FData + offset : src);
}

void TDArray::Clear() { SetCount(0); }

void TDArray::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= FCount) return;
  if (Index + 1 < FCount)
    std::memmove(ItemAddress(Index), ItemAddress(Index + 1),
                 Bytes(static_cast<std::uint32_t>(FCount - Index - 1), FElementSize));
  SetCount(FCount - 1);
}

void TDArray::SaveToStream(TStream& Stream) {
  unsigned char header[8];
  PutLE32(header, static_cast<std::uint32_t>(FCount));
  PutLE32(header + 4, static_cast<std::uint32_t>(FElementSize));
  Stream.WriteBuffer(header, 8);
  // Element bytes go out exactly as stored; the block is at most 2^31 - 1 bytes
  // for any array a stream could have loaded, but write in slices regardless.
  std::size_t left = Bytes(static_cast<std::uint32_t>(FCount), FElementSize);
  const unsigned char* p = FData;
  const std::size_t word = WordSize(FElementSize);
  std::vector<std::uint8_t> swapped;
  while (left > 0) {
    const std::size_t n = std::min<std::size_t>(left, 1u << 30);
    if constexpr (std::endian::native == std::endian::little) {
      Stream.WriteBuffer(p, static_cast<std::int32_t>(n));
    } else {
      swapped.assign(p, p + n);
      SwapToLE(swapped.data(), n, word);
      Stream.WriteBuffer(swapped.data(), static_cast<std::int32_t>(n));
    }
    p += n;
    left -= n;
  }
}

void TDArray::LoadFromStream(TStream& Stream) {
  unsigned char header[8];
  Stream.ReadBuffer(header, 4);
  Stream.ReadBuffer(header + 4, 4);
  const auto count = static_cast<std::int32_t>(GetLE32(header));
  const auto size = static_cast<std::int32_t>(GetLE32(header + 4));
  if (count < 0 || size < 1 || size > kMaxStreamElementSize) throw EArrayStreamError();
  const std::int64_t bytes = static_cast<std::int64_t>(count) * size;
  if (bytes > std::numeric_limits<std::int32_t>::max()) throw EArrayStreamError();
  // A count far beyond what a stream that knows its size holds is refused
  // before any memory is taken for it; one that ends early within a block
  // of that leaves the new count with the elements read before the end.
  const std::int32_t pos = Stream.Position();
  const std::int32_t end = pos >= 0 ? Stream.Size() : -1;
  if (pos >= 0 && end >= pos && bytes > std::int64_t{end} - pos + kMaxShortfall) throw EReadError();
  Reshape(size, count);
  FCount = count;
  // What was read before an early end is kept, in host order too.
  struct HostOrder {
    unsigned char* data;
    std::size_t bytes, word;
    ~HostOrder() { SwapToLE(data, bytes, word); }
  } host{FData, static_cast<std::size_t>(bytes), WordSize(size)};
  Stream.ReadBuffer(FData, static_cast<std::int32_t>(bytes));
}

TIntegerArray::TIntegerArray() : FArray(std::make_unique<TDArray>(4)) {}

std::int32_t TIntegerArray::Get(std::int32_t Index) const {
  std::int32_t v;
  FArray->GetItem(Index, &v);
  return v;
}

}  // namespace quellix
