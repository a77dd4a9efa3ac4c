#pragma once
// Canvas and off-screen bitmap over QPainter and QImage (RGB32).

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace quellix {

// A drawing surface with a pen (colour, style 0 .. 4, mode copy or not-xor,
// one pixel wide), a brush (colour and style), a live font and a pen
// position. Works on any QPaintDevice; lines are aliased so pixels are exact.
// Brush rules: setting the colour of a clear brush makes it solid; making the
// brush clear turns its colour white.
class TCanvas {
 public:
  explicit TCanvas(QPaintDevice* Device = nullptr);
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  ~TCanvas();

  // Ends painting on the old device and paints on the new one from now on;
  // pen, brush, font and pen position are kept. None: drawing does nothing.
  void SetDevice(QPaintDevice* Device);
  QPaintDevice* Device() const { return FDevice; }

  TColor PenColor() const { return FPenColor; }
  void SetPenColor(TColor Color);
  std::int32_t PenStyle() const { return FPenStyle; }
  // 0 .. 4; other values leave the pen as it is.
  void SetPenStyle(std::int32_t Style);
  TPenMode PenMode() const { return FPenMode; }
  void SetPenMode(TPenMode Mode);
  // Width of lines in the painter's coordinates; 0 (the default) draws them
  // one device pixel wide whatever the painter's scale. A printed chart,
  // scaled up to the printer's resolution, asks for 1.
  double LineWidth() const { return FLineWidth; }
  void SetLineWidth(double Width);

  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor Color);
  TBrushStyle BrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle Style);

  // The canvas's own font; changes apply to all text drawn afterwards.
  TFont& Font() { return FFont; }
  void SetFont(const TFont& Font) { FFont.Assign(Font); }

  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint P) { FPenPos = P; }

  void MoveTo(std::int32_t X, std::int32_t Y);
  void LineTo(std::int32_t X, std::int32_t Y);
  // Inside the box X1 .. X2 - 1, Y1 .. Y2 - 1; filled with the brush unless clear.
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // Counter-clockwise from the ray towards (X3, Y3) to the ray towards (X4, Y4).
  void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
           std::int32_t Y3, std::int32_t X4, std::int32_t Y4);
  void Polyline(const TPoint* Points, std::int32_t Count);
  // Filled with the brush unless clear, outlined with the pen.
  void Polygon(const TPoint* Points, std::int32_t Count);
  // Outline of X1 .. X2 - 1 by Y1 .. Y2 - 1 with the pen, every pixel once;
  // the inside filled with the brush unless clear.
  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // Fills Left .. Right - 1, Top .. Bottom - 1 with the brush. Fills and text
  // ignore the pen mode: they are always plain copies.
  void FillRect(const TRect& R);
  // Top-left corner at (X, Y), in the font colour, on the brush colour when
  // the brush is solid; the pen position moves to (X + width, Y).
  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
  std::int32_t TextWidth(const std::string& Text);
  std::int32_t TextHeight(const std::string& Text);
  // Plain copy of SourceRect of Source onto DestRect (same size expected).
  void CopyRect(const TRect& DestRect, TCanvas& Source, const TRect& SourceRect);

  // The painter, begun on the device; null when there is none.
  QPainter* Painter();

 private:
  struct TCache;
  struct TFontInfo;
  struct TTextInfo;

  void ApplyPen();
  void ApplyBrush();
  void ApplyMode();
  // The Qt font and metrics for FFont as it is now.
  TFontInfo& CurrentFont();
  // What is known of Text in the font; its width is measured.
  TTextInfo& Measured(TFontInfo& Font, const std::string& Text);
  // A solid one-pixel line of any slope written straight into an RGB32
  // image; false when the state asks for Qt's own drawing.
  bool DirectSlantedLine(QPainter& P, TPoint From, TPoint To);
  // A small solid ellipse on an RGB32 image written from the pixels Qt drew
  // for the same size, pen and brush before; false when Qt must draw it.
  bool DirectEllipse(QPainter& P, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // Makes the glyph runs of Text; false when it must go through drawText.
  bool Prepare(QPainter& P, TFontInfo& Font, TTextInfo& Info, const std::string& Text);
  // Draws Info's runs at At on an RGB32 image over a background of one
  // colour, from the pixels kept when it was drawn over the same colour
  // before (kept now otherwise); false when Qt must draw them as they come.
  bool StampedText(QPainter& P, TTextInfo& Info, std::int32_t X, std::int32_t Y, QRgb Pen,
                   QPointF At);

  QPaintDevice* FDevice = nullptr;
  std::unique_ptr<QPainter> FPainter;
  // Pens, brushes and prepared text kept between calls, so that drawing
  // with state seen before builds no Qt objects.
  std::unique_ptr<TCache> FCache;
  TColor FPenColor = clBlack;
  std::int32_t FPenStyle = psSolid;
  TPenMode FPenMode = TPenMode::pmCopy;
  double FLineWidth = 0;
  TColor FBrushColor = clWhite;
  TBrushStyle FBrushStyle = bsSolid;
  TFont FFont;
  TPoint FPenPos;
};

// An off-screen RGB32 image with its canvas.
class TBitmap {
 public:
  TBitmap(std::int32_t Width = 0, std::int32_t Height = 0);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  ~TBitmap();

  // In logical pixels, the units the canvas draws in.
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  // Keeps what fits of the old picture; new area is white. Same size: nothing.
  void SetSize(std::int32_t Width, std::int32_t Height);
  // Device pixels per logical pixel (1 unless a high-resolution screen asks
  // for more): the image holds Width x Height times the ratio, and text,
  // lines and shapes are drawn at that resolution.
  double PixelRatio() const { return FRatio; }
  void SetPixelRatio(double Ratio);
  TCanvas& Canvas() { return *FCanvas; }
  // The picture as drawn so far (the canvas keeps its painter open).
  const QImage& Image();
  // Takes the size and the picture of Source: one plain copy of the pixels
  // when the sizes agree, else a copy of the whole image.
  void Assign(const TBitmap& Source);

 private:
  void Resize(std::int32_t Width, std::int32_t Height, double Ratio);

  QImage FImage;
  std::unique_ptr<TCanvas> FCanvas;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;
  double FRatio = 1;
};

// The pixels Qt's one-pixel cosmetic aliased pen sets for a line from From
// to To (along the longer axis the lower end's pixel in, the higher end's
// out), set to Colour straight in the rows of an RGB32 image.
void DrawSlantedLine(QImage& Image, TPoint From, TPoint To, QRgb Colour);

QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

}  // namespace quellix
