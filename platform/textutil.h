#pragma once
// Name comparison as the program's names want it: ASCII letters without regard
// to case, every other byte as it is.

#include <cstddef>
#include <string_view>

namespace quellix {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Hash and equality for unordered containers keyed by such names; both take
// string views, so a lookup needs no copy of the name.
// Not noexcept on purpose: the standard library then keeps each node's hash
// beside it instead of computing it again while it walks a bucket.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const {
    std::size_t h = 1469598103934665603ull;  // FNV-1a over the lower-cased bytes
    for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
    return h;
  }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};

}  // namespace quellix
