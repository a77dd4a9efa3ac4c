// Walks the headers of any input as quellix-pack list does. The walk ends in
// the input, entry by entry forward, and agrees with a full check: a pack
// that verifies walks to the same entries.
#include <cstdint>
#include <cstdlib>

#include "pack/umstream.h"
#include "pack/uunpack.h"
#include "platform/exception.h"

using namespace quellix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TFastMemoryStream in;
  if (size) in.Write(data, static_cast<std::int32_t>(size));
  in.SetPosition(0);
  bool walked = false;
  TPackInfo walk;
  try {
    walk = WalkPack(in);
    walked = true;
  } catch (const Exception&) {
  }
  if (walked) {
    std::int64_t last = 84;
    for (const auto& e : walk.Entries) {
      if (e.End <= last || e.End > static_cast<std::int64_t>(size)) std::abort();
      last = e.End;
    }
  }
  in.SetPosition(0);
  try {
    const TPackInfo full = VerifyPack(in);
    if (!walked || full.Entries.size() != walk.Entries.size()) std::abort();
    for (std::size_t i = 0; i < full.Entries.size(); ++i)
      if (full.Entries[i].Name != walk.Entries[i].Name || full.Entries[i].End != walk.Entries[i].End)
        std::abort();
  } catch (const Exception&) {
  }
  return 0;
}
