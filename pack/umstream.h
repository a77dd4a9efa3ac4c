#pragma once
// A byte stream held in one block of memory that grows in 64 KiB steps.

#include <cstdint>

#include "platform/streams.h"

namespace quellix {

class TFastMemoryStream : public TStream {
 public:
  static constexpr std::int32_t BlockStep = 65536;

  TFastMemoryStream();
  ~TFastMemoryStream() override;

  void SetSize(std::int32_t NewSize) override;
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  // Origin 2 counts back from the end: Seek(10, 2) is ten bytes before it.
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override;

  // Moves to P; a position past the end grows the block to cover it (the size
  // stays). A negative position is refused.
  void SetPosition(std::int32_t P);
  // Makes room for Size + Delta bytes, in whole 64 KiB steps.
  void Grow(std::int32_t Delta);

  unsigned char* Memory() const { return FMemory; }
  std::int32_t Capacity() const { return FCapacity; }

 private:
  void Reallocate(std::int64_t NewCapacity);

  unsigned char* FMemory = nullptr;
  std::int32_t FSize = 0;
  std::int32_t FCapacity = 0;
  std::int32_t FPosition = 0;
};

}  // namespace quellix
