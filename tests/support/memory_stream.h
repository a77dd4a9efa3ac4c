#pragma once
// A plain in-memory stream for tests: a byte vector and a position.

#include <cstdint>
#include <vector>

#include "platform/streams.h"

namespace quellix::testing {

class TVectorStream : public TStream {
 public:
  TVectorStream() = default;
  explicit TVectorStream(std::vector<unsigned char> Bytes) : data(std::move(Bytes)) {}

  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override;

  std::vector<unsigned char> data;
  std::int32_t pos = 0;
  // When set, Seek answers -1: the stream cannot tell its size or position.
  bool unseekable = false;
};

// Little-endian 32-bit value appended to a byte vector.
void AppendLE32(std::vector<unsigned char>& Bytes, std::int32_t Value);

}  // namespace quellix::testing
