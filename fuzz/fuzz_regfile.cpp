// Feeds any text to the settings-file parser. What it reads must come back
// the same from the file it writes: formatting the parsed content and parsing
// that again gives the same keys and values, undamaged, each found by name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry.h"

using namespace quellix;

namespace {

bool SameContent(const TRegFile& a, const TRegFile& b) {
  if (a.Sections.size() != b.Sections.size()) return false;
  for (std::size_t i = 0; i < a.Sections.size(); ++i) {
    const auto& x = a.Sections[i];
    const auto& y = b.Sections[i];
    if (x.Key != y.Key || x.Values.size() != y.Values.size()) return false;
    for (std::size_t k = 0; k < x.Values.size(); ++k)
      if (x.Values[k].Name != y.Values[k].Name || x.Values[k].Type != y.Values[k].Type ||
          x.Values[k].Data != y.Values[k].Data)
        return false;
  }
  return true;
}

}  // namespace

// Every key and value is found by its own name, in any case, and names
// are unique without regard to case.
bool FindsEach(TRegFile& f) {
  for (auto& s : f.Sections) {
    if (f.Find(s.Key) != &s) return false;
    for (auto& v : s.Values) {
      std::string upper = v.Name;
      for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (s.Find(v.Name) != &v || s.Find(upper) != &v) return false;
    }
  }
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRegFile first = TRegFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string written = first.Format();
  const TRegFile again = TRegFile::Parse(written);
  if (again.Damaged || !SameContent(first, again)) std::abort();
  if (again.Format() != written) std::abort();
  if (!FindsEach(first)) std::abort();
  return 0;
}
