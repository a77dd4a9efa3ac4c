// Feeds arbitrary bytes to the array stream loader: it must either load an
// array that saves back to the same bytes or raise one of its errors.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/exception.h"
#include "platform/streams.h"
#include "plot/uarrays.h"

namespace {
// A stream in memory over its own copy of the bytes, with one position shared by reading, writing
// and seeking.
class TBytes : public quellix::TStream {
 public:
  TBytes(const std::uint8_t* Data, std::size_t Size) : FData(Data, Data + Size) {}
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    // A seek may leave the position past the end; the difference is then negative and the read
    // returns 0.
    const std::int32_t n = std::max(0, std::min(Count, static_cast<std::int32_t>(FData.size()) - FPos));
    if (n > 0) std::memcpy(Buffer, FData.data() + FPos, static_cast<std::size_t>(n));
    FPos += n;
    return n;
  }
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    if (Count <= 0) return 0;
    // The data ends where this write ends.
    FData.resize(static_cast<std::size_t>(FPos + Count));
    std::memcpy(FData.data() + FPos, Buffer, static_cast<std::size_t>(Count));
    FPos += Count;
    return Count;
  }
  std::int32_t Seek(std::int32_t Offset, std::uint16_t Origin) override {
    const std::int32_t base = Origin == 0 ? 0 : Origin == 1 ? FPos : static_cast<std::int32_t>(FData.size());
    FPos = std::max(0, base + Offset);
    return FPos;
  }
  std::vector<std::uint8_t> FData;
  std::int32_t FPos = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // Inputs above 1 MiB are skipped, which also keeps sizes well within the 32-bit positions.
  if (Size > (1u << 20)) return 0;
  TBytes in(Data, Size);
  quellix::TDArray a(4);
  try {
    a.LoadFromStream(in);
  } catch (const quellix::Exception&) {
    // A refusal through the library's own exception is a valid outcome; another type would escape
    // and end the run.
    return 0;
  }
  TBytes out(nullptr, 0);
  a.SaveToStream(out);
  // Only the bytes the loader consumed are compared, so input left over after the array does not
  // count as a difference.
  const std::size_t used = static_cast<std::size_t>(in.FPos);
  if (out.FData.size() != used || std::memcmp(out.FData.data(), Data, used) != 0) std::abort();
  return 0;
}
