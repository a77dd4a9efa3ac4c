/*
 * Gives an output device its default behaviour: setters store their value, drawing calls do
 * nothing and text measures zero. A derived device overrides what it can really do and must supply
 * FillRect. Code that draws can therefore call any operation on any device without asking what it
 * supports.
 */
#include "plot/uoutput_base.h"

namespace quellix {

// OutputRect starts as the whole device, so RectWidth and Width agree until the owner narrows it
// or SetSize is called.
TBaseOutput::TBaseOutput(std::int32_t Width, std::int32_t Height)
    : FWidth(Width), FHeight(Height), OutputRect{0, 0, Width, Height} {}

TColor TBaseOutput::GetBrushColor() { return FBrushColor; }
void TBaseOutput::SetBrushColor(TColor Color) { FBrushColor = Color; }
TColor TBaseOutput::GetPenColor() { return FPenColor; }
void TBaseOutput::SetPenColor(TColor Color) { FPenColor = Color; }
TFont* TBaseOutput::GetFont() { return nullptr; }
void TBaseOutput::SetFont(const TFont&) {}
void TBaseOutput::SetBrushStyle(TBrushStyle Style) { FBrushStyle = Style; }
void TBaseOutput::SetPenStyle(std::int32_t Style) { FPenStyle = Style; }
void TBaseOutput::MoveTo(std::int32_t, std::int32_t) {}
void TBaseOutput::LineTo(std::int32_t, std::int32_t) {}

// After SetSize(300, 200) on a 100 x 100 device, Width() is 300 but RectWidth() is still 100 until
// the owner writes OutputRect.
void TBaseOutput::SetSize(std::uint16_t Width, std::uint16_t Height) {
  FWidth = Width;
  FHeight = Height;
}

void TBaseOutput::Clear() {}
void TBaseOutput::CopyTo(const TRect&, TCanvas*, std::int32_t, std::int32_t) {}
void TBaseOutput::CopyFrom(const TRect&, TBaseOutput*, std::int32_t, std::int32_t) {}
void TBaseOutput::Ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void TBaseOutput::Arc(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, std::int32_t) {}
void TBaseOutput::Triangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           std::int32_t) {}
void TBaseOutput::FillTriangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) {}
std::int32_t TBaseOutput::TextWidth(const std::string&) { return 0; }
std::int32_t TBaseOutput::TextHeight(const std::string&) { return 0; }
void TBaseOutput::TextOut(std::int32_t, std::int32_t, const std::string&) {}

}  // namespace quellix
