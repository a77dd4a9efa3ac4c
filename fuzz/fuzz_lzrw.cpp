// Decodes any input as an "LZRW" stream. Whatever decodes must also come
// back unchanged through the compressor.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pack/ulzpack.h"
#include "pack/umstream.h"
#include "platform/exception.h"

using namespace quellix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TFastMemoryStream in, out;
  if (size) in.Write(data, static_cast<std::int32_t>(size));
  in.SetPosition(0);
  TLZRW1KH lz;
  // The low bit of the last input byte decides whether the CRC is checked; with it skipped,
  // mutated blocks get past the checksum to the round trip below.
  lz.SkipCRC = size > 0 && (data[size - 1] & 1);
  try {
    lz.DecompressStream(&in, &out);
  } catch (const Exception&) {
    return 0;
  }
  TFastMemoryStream packed, back;
  out.SetPosition(0);
  lz.SkipCRC = false;
  lz.CompressStream(&out, &packed);
  packed.SetPosition(0);
  // No try here: what the compressor wrote must decode, so an exception escapes and ends the run
  // as a failure.
  lz.DecompressStream(&packed, &back);
  if (back.Size() != out.Size() ||
      std::memcmp(back.Memory(), out.Memory(), static_cast<std::size_t>(out.Size())) != 0)
    std::abort();
  return 0;
}
