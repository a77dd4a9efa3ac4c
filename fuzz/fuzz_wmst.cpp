// Loads any input as a "WMST" container, raw or compressed.
#include <cstdint>

#include "pack/umultistream.h"
#include "platform/exception.h"

using namespace quellix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TFastMemoryStream in;
  if (size) in.Write(data, static_cast<std::int32_t>(size));
  in.SetPosition(0);
  TMultiStream m;
  m.SetCheck_CRC(size == 0 || (data[0] & 1) == 0);
  try {
    m.LoadFromStream(in);
  } catch (const Exception&) {
  }
  return 0;
}
