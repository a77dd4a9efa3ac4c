#include "platform/graphics.h"

#include <algorithm>

namespace quellix {

TColor ColorToRGB(TColor Color) {
  if ((Color & 0xFF000000u) != clSystemColor) return Color & 0x00FFFFFFu;
  // Desktop defaults of the system colours, indexed by the low byte.
  static constexpr TColor kSystem[] = {
      0xC8C8C8,  //  0 scroll bar
      0x000000,  //  1 desktop
      0xD1B499,  //  2 active caption
      0xDBCDBF,  //  3 inactive caption
      0xF0F0F0,  //  4 menu
      0xFFFFFF,  //  5 window
      0x646464,  //  6 window frame
      0x000000,  //  7 menu text
      0x000000,  //  8 window text
      0x000000,  //  9 caption text
      0xB4B4B4,  // 10 active border
      0xFCF7F4,  // 11 inactive border
      0xABABAB,  // 12 application workspace
      0xD77800,  // 13 highlight
      0xFFFFFF,  // 14 highlight text
      0xF0F0F0,  // 15 button face
      0xA0A0A0,  // 16 button shadow
      0x6D6D6D,  // 17 grey text
      0x000000,  // 18 button text
      0x000000,  // 19 inactive caption text
      0xFFFFFF,  // 20 button highlight
      0x696969,  // 21 3-D dark shadow
      0xE3E3E3,  // 22 3-D light
      0x000000,  // 23 tooltip text
      0xE1FFFF,  // 24 tooltip background
      0x000000,  // 25 (unused)
      0xCC6600,  // 26 hot light
      0xEAD1B9,  // 27 gradient active caption
      0xF2E4D7,  // 28 gradient inactive caption
      0xFF9933,  // 29 menu highlight
      0xF0F0F0,  // 30 menu bar
  };
  const TColor index = Color & 0xFF;
  return index < sizeof kSystem / sizeof kSystem[0] ? kSystem[index] : 0;
}

std::int32_t TFont::PixelHeight() const {
  // Points to pixels at 96 dpi, halves away from zero. Sizes come from forms
  // too: any 32-bit value works, and the result stays within what the font
  // engine's fixed-point metrics can hold.
  const std::int64_t size = FSize;
  const std::int64_t px = ((size < 0 ? -size : size) * 96 + 36) / 72;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(px, 1, kMaxFontPixels));
}

}  // namespace quellix
