#pragma once
// Value types of drawing: colours, fonts, rectangles, pen and brush styles,
// and the mouse-event types. Qt-free.

#include <cstdint>
#include <string>

namespace quellix {

// 0x00BBGGRR; a value whose top byte is 0x80 names a system colour by its low byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;

// The RGB value a colour stands for: RGB colours as they are, system colours
// from a fixed table of the usual desktop defaults (unknown ones black).
TColor ColorToRGB(TColor Color);

inline constexpr std::uint8_t GetRValue(TColor C) { return static_cast<std::uint8_t>(C); }
inline constexpr std::uint8_t GetGValue(TColor C) { return static_cast<std::uint8_t>(C >> 8); }
inline constexpr std::uint8_t GetBValue(TColor C) { return static_cast<std::uint8_t>(C >> 16); }
inline constexpr TColor RGB(std::uint8_t R, std::uint8_t G, std::uint8_t B) {
  return static_cast<TColor>(R) | static_cast<TColor>(G) << 8 | static_cast<TColor>(B) << 16;
}

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Right and Bottom are exclusive where a rectangle is filled.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  std::int32_t Width() const { return Right - Left; }
  std::int32_t Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
  return TRect{Left, Top, Right, Bottom};
}

// Brush styles; any other 8-bit value may be stored and is drawn as clear.
enum TBrushStyle : std::uint8_t {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7,
};

// Pen styles 0 .. 4; output devices store any other 32-bit value and ignore it.
constexpr std::int32_t psSolid = 0;
constexpr std::int32_t psDash = 1;
constexpr std::int32_t psDot = 2;
constexpr std::int32_t psDashDot = 3;
constexpr std::int32_t psDashDotDot = 4;

enum class TPenMode : std::uint8_t { pmCopy, pmNotXor };

// Font style set.
using TFontStyles = std::uint8_t;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;
constexpr TFontStyles fsStrikeOut = 8;

// A font as a value: face name, size in points (at 96 dots per inch), style
// set and colour.
class TFont {
 public:
  TFont() = default;

  const std::string& Name() const { return FName; }
  void SetName(std::string Value) { FName = std::move(Value); }
  std::int32_t Size() const { return FSize; }
  void SetSize(std::int32_t Value) { FSize = Value; }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value) { FStyle = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Copies every attribute.
  void Assign(const TFont& Source) { *this = Source; }
  // Height of the em in pixels at 96 dots per inch, 1 .. kMaxFontPixels.
  std::int32_t PixelHeight() const;
  static constexpr std::int32_t kMaxFontPixels = 32767;

  friend bool operator==(const TFont&, const TFont&) = default;

 private:
  std::string FName = "MS Sans Serif";
  std::int32_t FSize = 8;
  TFontStyles FStyle = 0;
  TColor FColor = clWindowText;
};

// Mouse events: the set of modifier keys and buttons held, and the button.
using TShiftState = std::uint8_t;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;
constexpr TShiftState ssDouble = 64;

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

}  // namespace quellix
