// Feeds any text to the vCard reader. What it takes must survive our own
// writer: the people read, written as vCard and read again, come back the
// same with nothing skipped, and read against themselves are all skipped as
// already there.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/uvcard.h"

using namespace quellix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TVCardImport first = ReadVCards(text, {});
  for (const TVCardSkip& s : first.Skipped)
    if (s.Reason.empty() || s.Entry < 1 || s.Line < 1) std::abort();
  const std::string written = VCardsText(first.Persons);
  const TVCardImport again = ReadVCards(written, {});
  if (!again.Skipped.empty() || again.Persons != first.Persons) std::abort();
  if (ReadVCards(written, first.Persons).Skipped.size() != first.Persons.size()) std::abort();
  return 0;
}
