#pragma once
// The abstract output device every drawer draws on. Coordinates are integer
// pixels relative to OutputRect's top-left corner, y downwards.

#include <cstdint>

#include "platform/graphics.h"

namespace quellix {

class TCanvas;

class TBaseOutput {
 public:
  TBaseOutput(const TBaseOutput&) = delete;
  TBaseOutput& operator=(const TBaseOutput&) = delete;

  // The operations an output device overrides. The base stores what it is
  // given and draws nothing; FillRect has no base implementation.
  virtual TColor GetBrushColor();
  virtual void SetBrushColor(TColor Color);
  virtual TColor GetPenColor();
  virtual void SetPenColor(TColor Color);
  // The device's own font object, live; none on the base.
  virtual TFont* GetFont();
  // Copies every attribute of Font into the device font.
  virtual void SetFont(const TFont& Font);
  virtual void SetBrushStyle(TBrushStyle Style);
  // 0 .. 4 are pen styles; any other value is stored and otherwise ignored.
  virtual void SetPenStyle(std::int32_t Style);
  TBaseOutput(std::int32_t Width, std::int32_t Height);
  virtual ~TBaseOutput() = default;
  virtual void MoveTo(std::int32_t X, std::int32_t Y);
  virtual void LineTo(std::int32_t X, std::int32_t Y);
  // Stores both sizes; OutputRect stays as it is.
  virtual void SetSize(std::uint16_t Width, std::uint16_t Height);
  virtual void Clear();
  // Copies a block R.Right wide and R.Bottom high from (SrcX, SrcY) of this
  // device onto Dest at (R.Left, R.Top); raw device pixels on both sides.
  virtual void CopyTo(const TRect& R, TCanvas* Dest, std::int32_t SrcX, std::int32_t SrcY);
  virtual void CopyFrom(const TRect& R, TBaseOutput* Source, std::int32_t SrcX, std::int32_t SrcY);
  virtual void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  virtual void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                   std::int32_t Y3, std::int32_t X4, std::int32_t Y4);
  virtual void Triangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                        std::int32_t Y3);
  virtual void FillTriangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                            std::int32_t X3, std::int32_t Y3);
  // 0 on the base.
  virtual std::int32_t TextWidth(const std::string& Text);
  virtual std::int32_t TextHeight(const std::string& Text);
  virtual void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
  virtual void FillRect(const TRect& R, TColor Color) = 0;

  std::int32_t RectWidth() const { return OutputRect.Right - OutputRect.Left; }
  std::int32_t RectHeight() const { return OutputRect.Bottom - OutputRect.Top; }

  // What the last setters stored.
  std::int32_t PenStyle() const { return FPenStyle; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  TBrushStyle BrushStyle() const { return FBrushStyle; }

 protected:
  std::int32_t FPenStyle = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  TColor FBrushColor = 0;
  TColor FPenColor = 0;
  TBrushStyle FBrushStyle = bsSolid;

 public:
  // Written by the owner before each phase of a paint; the device never changes it.
  TRect OutputRect;
};

}  // namespace quellix
