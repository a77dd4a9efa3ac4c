/*
 * Carries drawing calls over to a platform canvas, moving plot coordinates by the corner of
 * OutputRect on the way. Colours and styles live twice, in the base's fields and on the canvas,
 * and some calls change only the canvas. The bitmap variant supplies its own canvas and keeps the
 * bitmap's size in step with the stored one.
 */
#include "plot/uoutput_canvas.h"

#include "platform/canvas.h"

namespace quellix {

TCanvasOutput::TCanvasOutput(TCanvas* Canvas, std::int32_t Width, std::int32_t Height)
    : TBaseOutput(Width, Height), FCanvas(Canvas) {}

// Asks the canvas rather than FBrushColor, because FillRect changes the canvas colour without
// storing it.
TColor TCanvasOutput::GetBrushColor() { return FCanvas->BrushColor(); }

void TCanvasOutput::SetBrushColor(TColor Color) {
  FBrushColor = Color;
  FCanvas->SetBrushColor(Color);
}

TColor TCanvasOutput::GetPenColor() { return FCanvas->PenColor(); }

void TCanvasOutput::SetPenColor(TColor Color) {
  FPenColor = Color;
  FCanvas->SetPenColor(Color);
}

TFont* TCanvasOutput::GetFont() { return &FCanvas->Font(); }

void TCanvasOutput::SetFont(const TFont& Font) { FCanvas->SetFont(Font); }

void TCanvasOutput::SetBrushStyle(TBrushStyle Style) {
  FBrushStyle = Style;
  FCanvas->SetBrushStyle(Style);
}

void TCanvasOutput::SetPenStyle(std::int32_t Style) {
  FPenStyle = Style;
  // A style such as 7 is remembered in FPenStyle while the canvas keeps the pen style it had.
  if (Style >= psSolid && Style <= psDashDotDot) FCanvas->SetPenStyle(Style);
}

void TCanvasOutput::MoveTo(std::int32_t X, std::int32_t Y) {
  // With OutputRect starting at (50, 50), the point (10, 20) lands on canvas pixel (60, 70).
  FCanvas->MoveTo(X + OutputRect.Left, Y + OutputRect.Top);
}

void TCanvasOutput::LineTo(std::int32_t X, std::int32_t Y) {
  FCanvas->LineTo(X + OutputRect.Left, Y + OutputRect.Top);
}

void TCanvasOutput::Clear() {
  FCanvas->SetBrushStyle(bsSolid);
  FCanvas->SetBrushColor(GetBrushColor());
  // OutputRect is already in canvas pixels, so it goes straight to the canvas; this class's own
  // FillRect would shift it a second time.
  FCanvas->FillRect(OutputRect);
}

void TCanvasOutput::CopyTo(const TRect& R, TCanvas* Dest, std::int32_t SrcX, std::int32_t SrcY) {
  if (!Dest) return;
  // R.Right and R.Bottom are a width and a height: R = (10, 20, 100, 50) fills (10, 20) to (110,
  // 70) on Dest.
  Dest->CopyRect(Rect(R.Left, R.Top, R.Left + R.Right, R.Top + R.Bottom), *FCanvas,
                 Rect(SrcX, SrcY, SrcX + R.Right, SrcY + R.Bottom));
}

void TCanvasOutput::CopyFrom(const TRect& R, TBaseOutput* Source, std::int32_t SrcX, std::int32_t SrcY) {
  // The source does the copying, so a device that keeps the base's empty CopyTo leaves this canvas
  // unchanged.
  if (Source) Source->CopyTo(R, FCanvas, SrcX, SrcY);
}

void TCanvasOutput::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  FCanvas->SetPenColor(FPenColor);
  // Makes the ellipse an outline. Only the canvas is changed, so BrushStyle() still reports the
  // style last set, which lets a caller put it back.
  FCanvas->SetBrushStyle(bsClear);
  const std::int32_t l = OutputRect.Left, t = OutputRect.Top;
  FCanvas->Ellipse(X1 + l, Y1 + t, X2 + l, Y2 + t);
}

void TCanvasOutput::Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                        std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  FCanvas->SetPenColor(FPenColor);
  const std::int32_t l = OutputRect.Left, t = OutputRect.Top;
  FCanvas->Arc(X1 + l, Y1 + t, X2 + l, Y2 + t, X3 + l, Y3 + t, X4 + l, Y4 + t);
}

void TCanvasOutput::Triangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                             std::int32_t X3, std::int32_t Y3) {
  const std::int32_t l = OutputRect.Left, t = OutputRect.Top;
  // The first point is repeated because a polyline does not close itself.
  const TPoint p[4] = {{X1 + l, Y1 + t}, {X2 + l, Y2 + t}, {X3 + l, Y3 + t}, {X1 + l, Y1 + t}};
  FCanvas->Polyline(p, 4);
}

void TCanvasOutput::FillTriangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                                 std::int32_t X3, std::int32_t Y3) {
  const std::int32_t l = OutputRect.Left, t = OutputRect.Top;
  const TPoint p[4] = {{X1 + l, Y1 + t}, {X2 + l, Y2 + t}, {X3 + l, Y3 + t}, {X1 + l, Y1 + t}};
  // No pen or brush is set here, so the canvas's current ones apply, including what an earlier
  // Ellipse or FillRect left.
  FCanvas->Polygon(p, 4);
}

std::int32_t TCanvasOutput::TextWidth(const std::string& Text) { return FCanvas->TextWidth(Text); }

std::int32_t TCanvasOutput::TextHeight(const std::string& Text) { return FCanvas->TextHeight(Text); }

void TCanvasOutput::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  FCanvas->TextOut(X + OutputRect.Left, Y + OutputRect.Top, Text);
}

void TCanvasOutput::FillRect(const TRect& R, TColor Color) {
  FCanvas->SetBrushColor(Color);
  const std::int32_t l = OutputRect.Left, t = OutputRect.Top;
  FCanvas->FillRect(Rect(R.Left + l, R.Top + t, R.Right + l, R.Bottom + t));
}

namespace detail {
TBitmapHolder::TBitmapHolder(std::int32_t Width, std::int32_t Height)
    : FBitmap(std::make_unique<TBitmap>(Width, Height)) {}
TBitmapHolder::~TBitmapHolder() = default;
}  // namespace detail

// Bases are built in the order the class lists them, so TBitmapHolder must stay first for FBitmap
// to be valid here.
TBitmapOutput::TBitmapOutput(std::int32_t Width, std::int32_t Height)
    : detail::TBitmapHolder(Width, Height), TCanvasOutput(&FBitmap->Canvas(), Width, Height) {}

TBitmapOutput::~TBitmapOutput() {
  FBitmap.reset();
  FCanvas = nullptr;
}

void TBitmapOutput::SetSize(std::uint16_t Width, std::uint16_t Height) {
  TBaseOutput::SetSize(Width, Height);
  // FCanvas is not fetched again, so this relies on the bitmap keeping the same canvas object
  // through a resize.
  FBitmap->SetSize(Width, Height);
}

void TBitmapOutput::SetPixelRatio(double Ratio) { FBitmap->SetPixelRatio(Ratio); }

}  // namespace quellix
