#pragma once
// Text rules shared by every layer: name comparison (ASCII letters without
// regard to case, every other byte as it is), the one UTF-8 check, and a name
// shown on one line.
//
//   std::uint32_t cp;
//   Utf8Sequence("\xC3\xA9", 0, cp) == 2 && cp == 0xE9
//   OneLineText("Ann\nLee", 40) == "Ann Lee"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quellix {

constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Length of the well-formed UTF-8 sequence at S[I] (1 for ASCII) with its code
// point, or 0: a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF or a sequence cut off by the end of S.
constexpr std::size_t Utf8Sequence(std::string_view S, std::size_t I, std::uint32_t& CodePoint) {
  if (I >= S.size()) return 0;
  const auto c = static_cast<unsigned char>(S[I]);
  if (c < 0x80) {
    CodePoint = c;
    return 1;
  }
  std::size_t n = 0;
  std::uint32_t min = 0;
  if (c >= 0xC2 && c <= 0xDF)
    n = 2, min = 0x80, CodePoint = c & 0x1Fu;
  else if (c >= 0xE0 && c <= 0xEF)
    n = 3, min = 0x800, CodePoint = c & 0x0Fu;
  else if (c >= 0xF0 && c <= 0xF4)
    n = 4, min = 0x10000, CodePoint = c & 0x07u;
  else
    return 0;
  if (S.size() - I < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(S[I + k]);
    if ((t & 0xC0) != 0x80) return 0;
    CodePoint = CodePoint << 6 | (t & 0x3Fu);
  }
  if (CodePoint < min || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)) return 0;
  return n;
}

// A byte that continues a UTF-8 sequence rather than starting a character.
constexpr bool IsUtf8Continuation(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// The characters of a text: its bytes that start one.
constexpr std::size_t CodePoints(std::string_view S) {
  std::size_t n = 0;
  for (char c : S)
    if (!IsUtf8Continuation(c)) ++n;
  return n;
}

// The first Count characters of a text.
constexpr std::string_view CutToPoints(std::string_view S, std::size_t Count) {
  std::size_t points = 0;
  for (std::size_t i = 0; i < S.size(); ++i)
    if (!IsUtf8Continuation(S[i]) && points++ == Count) return S.substr(0, i);
  return S;
}

constexpr bool WellFormedUtf8(std::string_view S) {
  for (std::size_t i = 0; i < S.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = Utf8Sequence(S, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// C0 controls, DEL and the C1 controls U+0080..U+009F.
constexpr bool IsControl(std::uint32_t CodePoint) {
  return CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F);
}

// A name on one line: every control (line breaks among them) and every byte
// that is not well-formed UTF-8 becomes a blank; past MaxPoints code points the
// rest is cut and "..." follows.
inline std::string OneLineText(std::string_view Name, std::size_t MaxPoints) {
  std::string out;
  std::size_t points = 0;
  for (std::size_t i = 0; i < Name.size(); ++points) {
    if (points == MaxPoints) return out + "...";
    std::uint32_t cp = 0;
    const std::size_t n = Utf8Sequence(Name, i, cp);
    if (n == 0 || IsControl(cp))
      out += ' ';
    else
      out.append(Name.substr(i, n));
    i += n ? n : 1;
  }
  return out;
}

// A hash of a name that agrees with SameText: names the same but for case
// hash alike (FNV-1a over the lower-cased bytes).
constexpr std::size_t TextHash(std::string_view s) {
  std::size_t h = 1469598103934665603ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211ull;
  return h;
}

}  // namespace quellix
