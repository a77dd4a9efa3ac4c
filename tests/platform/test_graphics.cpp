/*
 * Checks that a font size turns into a pixel height at 96 dots per inch: the sign is dropped and
 * size * 96 / 72 rounded, so 8 gives 10.67, thus 11, held between 1 and kMaxFontPixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/graphics.h"

using namespace quellix;

TEST(TFont, PixelHeightAtNinetySixDotsPerInch) {
  struct Case {
    std::int32_t Size, Pixels;
  };
  const Case cases[] = {
      {8, 11},
      {-8, 11},
      {9, 12},
      {12, 16},
      {72, 96},
      {0, 1},
      {1, 1},
      // Sizes read from a form may be anything: no overflow, a bounded result.
      {std::numeric_limits<std::int32_t>::min(), TFont::kMaxFontPixels},
      {std::numeric_limits<std::int32_t>::max(), TFont::kMaxFontPixels},
      {30000, TFont::kMaxFontPixels},
  };
  for (const Case& c : cases) {
    TFont f;
    f.SetSize(c.Size);
    EXPECT_EQ(f.PixelHeight(), c.Pixels) << c.Size;
  }
}
