// Feeds any bytes, as they might arrive on the single-instance socket, to the
// request reader. A verdict other than "wait for more" never changes when
// more bytes follow, and only a line "raise" raises.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/instancerequest.h"

using namespace quellix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  TInstanceRequest before = TInstanceRequest::Incomplete;
  for (std::size_t n = 0; n <= size; ++n) {
    const TInstanceRequest now = ReadInstanceRequest(all.substr(0, n));
    if (before != TInstanceRequest::Incomplete && now != before) std::abort();
    before = now;
  }
  if (before == TInstanceRequest::Raise) {
    const std::size_t nl = all.find('\n');
    if (nl == std::string_view::npos || nl >= MaxInstanceRequest) std::abort();
    if (all.substr(0, nl).find("raise") == std::string_view::npos) std::abort();
  }
  if (before == TInstanceRequest::Incomplete && (size >= MaxInstanceRequest || all.find('\n') != all.npos))
    std::abort();
  return 0;
}
