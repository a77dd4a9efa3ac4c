/*
 * A growable byte vector serves reads, writes and seeks through one shared position.
 */
#include "tests/support/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/byteorder.h"

namespace quellix::testing {

std::int32_t TVectorStream::Read(void* Buffer, std::int32_t Count) {
  // The inner difference is negative once a seek went past the end, so the outer max turns that
  // into a read of 0. With 10 bytes at position 8, asking for 5 gives 2.
  const std::int32_t n = std::max(0, std::min(Count, static_cast<std::int32_t>(data.size()) - pos));
  if (n > 0) std::memcpy(Buffer, data.data() + pos, static_cast<std::size_t>(n));
  pos += n;
  return n;
}

std::int32_t TVectorStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0) return 0;
  // Writing past the end grows the vector first, zero-filling any gap a seek left.
  if (pos + Count > static_cast<std::int32_t>(data.size()))
    data.resize(static_cast<std::size_t>(pos + Count));
  std::memcpy(data.data() + pos, Buffer, static_cast<std::size_t>(Count));
  pos += Count;
  return Count;
}

std::int32_t TVectorStream::Seek(std::int32_t Offset, std::uint16_t Origin) {
  if (unseekable) return -1;
  // Origins other than 0 and 1 count from the end.
  std::int32_t base = Origin == 0 ? 0 : Origin == 1 ? pos : static_cast<std::int32_t>(data.size());
  pos = std::max(0, base + Offset);
  return pos;
}

void AppendLE32(std::vector<unsigned char>& Bytes, std::int32_t Value) {
  const std::size_t at = Bytes.size();
  Bytes.resize(at + 4);
  PutLE32(Bytes.data() + at, static_cast<std::uint32_t>(Value));
}

}  // namespace quellix::testing
