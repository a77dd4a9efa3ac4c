// The one UTF-8 rule and the one-line name rule.

#include "platform/textutil.h"

#include <gtest/gtest.h>

namespace quellix {
namespace {

// Runs tables of byte strings through the UTF-8 decoder, the well-formedness check, the character
// counter and cutter, and the name cleaner. The first table feeds two functions: a sequence is
// decoded alone, then checked again between two letters, so both must agree on what is valid. The
// other tables sit inside their tests. What is printed on failure, since raw bytes would not
// identify a row.
struct TUtf8Case {
  const char* What;
  std::string_view Bytes;
  std::size_t Length;  // of the sequence at 0; 0 when none is there
  std::uint32_t CodePoint;
};

// Accepted rows stand at the edges of each length and refused rows just beyond them: E0 A0 80 is
// 0x800, while E0 9F BF would give 0x7FF, which fits in two bytes. NUL needs its explicit length,
// because a plain literal would end at the zero and give an empty view.
const TUtf8Case kUtf8Cases[] = {
    {"ASCII", "A", 1, 0x41},
    {"NUL", std::string_view("\0", 1), 1, 0},
    {"two-byte lowest", "\xC2\x80", 2, 0x80},
    {"two-byte highest", "\xDF\xBF", 2, 0x7FF},
    {"three-byte lowest", "\xE0\xA0\x80", 3, 0x800},
    {"three-byte before surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
    {"three-byte after surrogates", "\xEE\x80\x80", 3, 0xE000},
    {"three-byte highest", "\xEF\xBF\xBF", 3, 0xFFFF},
    {"four-byte lowest", "\xF0\x90\x80\x80", 4, 0x10000},
    {"four-byte highest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    {"overlong two-byte (C0)", "\xC0\xAF", 0, 0},
    {"overlong two-byte (C1)", "\xC1\xBF", 0, 0},
    {"overlong three-byte", "\xE0\x80\xAF", 0, 0},
    {"overlong three-byte highest", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte", "\xF0\x80\x80\xAF", 0, 0},
    {"overlong four-byte highest", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first surrogate", "\xED\xA0\x80", 0, 0},
    {"last surrogate", "\xED\xBF\xBF", 0, 0},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead byte F5", "\xF5\x80\x80\x80", 0, 0},
    {"lead byte FF", "\xFF", 0, 0},
    {"stray continuation", "\x80", 0, 0},
    {"two-byte cut", "\xC3", 0, 0},
    {"three-byte cut", "\xE2\x82", 0, 0},
    {"four-byte cut", "\xF0\x9F\x98", 0, 0},
    {"continuation missing", "\xE2\x28\xA1", 0, 0},
};

TEST(Utf8, EachSequenceDecodesOrIsRefused) {
  for (const TUtf8Case& c : kUtf8Cases) {
    // Matches no CodePoint in the table, so a decoder that reports a length without storing the
    // character fails below.
    std::uint32_t cp = 0xDEAD;
    EXPECT_EQ(Utf8Sequence(c.Bytes, 0, cp), c.Length) << c.What;
    if (c.Length) {
      EXPECT_EQ(cp, c.CodePoint) << c.What;
    }
    // A text holding the sequence between two letters is well-formed exactly when the sequence is.
    const std::string framed = "a" + std::string(c.Bytes) + "b";
    EXPECT_EQ(WellFormedUtf8(framed), c.Length != 0) << c.What;
  }
}

TEST(Utf8, ReadsPastTheEndNever) {
  std::uint32_t cp = 0;
  EXPECT_EQ(Utf8Sequence("ab", 2, cp), 0u);
  // The third byte exists in memory but lies outside the view; a decoder that ignored the view's
  // length would return 3 here.
  EXPECT_EQ(Utf8Sequence(std::string_view("\xE2\x82\xAC", 2), 0, cp), 0u);
  EXPECT_TRUE(WellFormedUtf8(""));
}

TEST(Utf8, CharactersAreCountedAndCutWhole) {
  const struct {
    std::string_view Text;
    std::size_t Points;
    // An upper limit: asking for 5 of "ab" keeps both.
    std::size_t Cut;  // characters kept
    std::string_view Kept;
  } cases[] = {
      {"", 0, 3, ""},
      {"Ann", 3, 2, "An"},
      {"\xC3\xA9t\xC3\xA9", 3, 1, "\xC3\xA9"},                              // é t é
      {"\xD0\x96\xD1\x83\xD0\xBA", 3, 2, "\xD0\x96\xD1\x83"},           // Cyrillic
      {"\xF0\x9F\x98\x80x", 2, 1, "\xF0\x9F\x98\x80"},                    // an emoji, then x
      {"ab", 2, 5, "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePoints(c.Text), c.Points) << c.Text;
    EXPECT_EQ(CutToPoints(c.Text, c.Cut), c.Kept) << c.Text;
  }
}

// Max counts characters, not bytes, and leaves out the dots: five Cyrillic letters with Max 3
// become three letters plus "...".
TEST(OneLine, ControlsAndBadBytesBecomeBlanksAndLongNamesAreCut) {
  const struct {
    std::string_view In;
    std::size_t Max;
    std::string_view Out;
  } cases[] = {
      {"Ann", 40, "Ann"},
      {"Ann\nLee", 40, "Ann Lee"},
      {"Ann\tLee\r", 40, "Ann Lee "},
      {"A\x7F" "B", 40, "A B"},
      {"A\xC2\x85" "B", 40, "A B"},            // NEL, a C1 control
      {"A\xC2\xA0" "B", 40, "A\xC2\xA0" "B"},  // no-break space stays
      {"A\xFF" "B", 40, "A B"},
      {"A\xE2\x82" "B", 40, "A  B"},           // each bad byte its own blank
      {"\xD0\x96\xD1\x83\xD0\xBA\xD0\xBE\xD0\xB2", 3, "\xD0\x96\xD1\x83\xD0\xBA..."},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OneLineText(c.In, c.Max), c.Out) << c.In;
  }
}

}  // namespace
}  // namespace quellix
