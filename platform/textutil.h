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

// A hash of a name that agrees with SameText: names the same but for case
// hash alike (FNV-1a over the lower-cased bytes).
constexpr std::size_t TextHash(std::string_view s) {
  std::size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
  return h;
}

}  // namespace quellix
