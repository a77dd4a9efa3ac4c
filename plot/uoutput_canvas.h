#pragma once
// Output devices over a platform canvas and over an owned off-screen bitmap.

#include <cstdint>
#include <memory>

#include "plot/uoutput_base.h"

namespace quellix {

class TCanvas;
class TBitmap;

// Draws on a canvas it does not own, shifting every point by OutputRect's
// left and top.
class TCanvasOutput : public TBaseOutput {
 public:
  TColor GetBrushColor() override;
  void SetBrushColor(TColor Color) override;
  TColor GetPenColor() override;
  void SetPenColor(TColor Color) override;
  TFont* GetFont() override;
  void SetFont(const TFont& Font) override;
  void SetBrushStyle(TBrushStyle Style) override;
  void SetPenStyle(std::int32_t Style) override;
  TCanvasOutput(TCanvas* Canvas, std::int32_t Width, std::int32_t Height);
  ~TCanvasOutput() override = default;
  void MoveTo(std::int32_t X, std::int32_t Y) override;
  void LineTo(std::int32_t X, std::int32_t Y) override;
  void Clear() override;
  void CopyTo(const TRect& R, TCanvas* Dest, std::int32_t SrcX, std::int32_t SrcY) override;
  void CopyFrom(const TRect& R, TBaseOutput* Source, std::int32_t SrcX, std::int32_t SrcY) override;
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override;
  void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
           std::int32_t Y3, std::int32_t X4, std::int32_t Y4) override;
  void Triangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                std::int32_t Y3) override;
  void FillTriangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3) override;
  std::int32_t TextWidth(const std::string& Text) override;
  std::int32_t TextHeight(const std::string& Text) override;
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) override;
  void FillRect(const TRect& R, TColor Color) override;

  TCanvas* Canvas() const { return FCanvas; }

 protected:
  TCanvas* FCanvas;
};

namespace detail {
// Holds the bitmap so that it exists before the canvas output is built on it.
struct TBitmapHolder {
  TBitmapHolder(std::int32_t Width, std::int32_t Height);
  ~TBitmapHolder();
  std::unique_ptr<TBitmap> FBitmap;
};
}  // namespace detail

// Owns an off-screen bitmap and draws on its canvas.
class TBitmapOutput : private detail::TBitmapHolder, public TCanvasOutput {
 public:
  TBitmapOutput(std::int32_t Width, std::int32_t Height);
  ~TBitmapOutput() override;
  // Also resizes the bitmap; OutputRect stays as it is.
  void SetSize(std::uint16_t Width, std::uint16_t Height) override;
  // Device pixels per pixel of the bitmap (see TBitmap::SetPixelRatio);
  // drawing stays in the same pixel units.
  void SetPixelRatio(double Ratio);

  TBitmap* Bitmap() const { return FBitmap.get(); }
};

}  // namespace quellix
