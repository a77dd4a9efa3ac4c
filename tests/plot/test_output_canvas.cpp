// Canvas outputs need Qt; the Qt-free build leaves them out.
#ifndef QUELLIX_CORE_ONLY
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>

#include "platform/canvas.h"
#include "plot/uaxedraw.h"
#include "plot/udrawer.h"
#include "plot/uline.h"
#include "plot/uoutput_canvas.h"

using namespace quellix;

namespace {

TColor Pixel(TBitmapOutput& out, int x, int y) {
  const QImage& img = out.Bitmap()->Image();
  return FromQColor(QColor(img.pixel(x, y)));
}

// Every pixel of the rectangle (right and bottom exclusive) has the colour.
bool All(TBitmapOutput& out, TRect r, TColor c) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (Pixel(out, x, y) != c) return false;
  return true;
}

// A white 200 x 200 bitmap output.
std::unique_ptr<TBitmapOutput> White(int w = 200, int h = 200) {
  auto out = std::make_unique<TBitmapOutput>(w, h);
  out->SetBrushColor(clWhite);
  out->Clear();
  return out;
}

}  // namespace

TEST(TBitmapOutput, ConstructionState) {
  TBitmapOutput out(100, 80);
  EXPECT_EQ(out.OutputRect, Rect(0, 0, 100, 80));
  EXPECT_EQ(out.Bitmap()->Width(), 100);
  EXPECT_EQ(out.Bitmap()->Height(), 80);
  EXPECT_EQ(out.PenStyle(), 0);
  EXPECT_EQ(out.BrushStyle(), bsSolid);
  ASSERT_NE(out.GetFont(), nullptr);
}

TEST(TBitmapOutput, PointsAreShiftedByTheOutputRectButClearIsNot) {
  auto out = White();
  out->OutputRect = Rect(50, 50, 150, 100);
  EXPECT_EQ(out->RectWidth(), 100);
  EXPECT_EQ(out->RectHeight(), 50);
  out->SetPenColor(clBlack);
  out->MoveTo(0, 0);
  out->LineTo(10, 0);
  EXPECT_TRUE(All(*out, Rect(50, 50, 60, 51), clBlack));
  EXPECT_EQ(Pixel(*out, 49, 50), clWhite);
  EXPECT_EQ(Pixel(*out, 0, 0), clWhite);

  out->FillRect(Rect(0, 0, 10, 10), clRed);
  EXPECT_TRUE(All(*out, Rect(50, 51, 60, 60), clRed));
  EXPECT_EQ(Pixel(*out, 60, 55), clWhite);
  EXPECT_EQ(Pixel(*out, 55, 60), clWhite);

  out->SetBrushColor(clGreen);
  out->Clear();
  EXPECT_TRUE(All(*out, Rect(50, 50, 150, 100), clGreen));
  EXPECT_EQ(Pixel(*out, 150, 75), clWhite);
  EXPECT_EQ(Pixel(*out, 100, 100), clWhite);
  EXPECT_EQ(Pixel(*out, 49, 49), clWhite);
}

TEST(TBitmapOutput, CopyToTakesRightAndBottomAsSize) {
  TBitmapOutput src(100, 100);
  src.SetBrushColor(clBlue);
  src.Clear();
  TBitmap dest(100, 100);
  dest.Canvas().SetBrushColor(clWhite);
  dest.Canvas().FillRect(Rect(0, 0, 100, 100));
  src.OutputRect = Rect(40, 40, 60, 60);  // ignored by the copy
  src.CopyTo(Rect(5, 5, 20, 30), &dest.Canvas(), 0, 0);
  const QImage& img = dest.Image();
  auto at = [&](int x, int y) { return FromQColor(QColor(img.pixel(x, y))); };
  EXPECT_EQ(at(5, 5), clBlue);
  EXPECT_EQ(at(24, 34), clBlue);
  EXPECT_EQ(at(25, 20), clWhite);
  EXPECT_EQ(at(10, 35), clWhite);
  EXPECT_EQ(at(4, 10), clWhite);

  // CopyFrom pulls through the source's CopyTo.
  TBitmapOutput pulled(50, 50);
  pulled.SetBrushColor(clWhite);
  pulled.Clear();
  pulled.CopyFrom(Rect(0, 0, 10, 10), &src, 0, 0);
  EXPECT_EQ(Pixel(pulled, 9, 9), clBlue);
  EXPECT_EQ(Pixel(pulled, 10, 10), clWhite);
}

TEST(TBitmapOutput, SetSizeResizesTheBitmapOnlyAndKeepsTheLow16Bits) {
  TBitmapOutput out(100, 100);
  out.SetSize(300, 200);
  EXPECT_EQ(out.Bitmap()->Width(), 300);
  EXPECT_EQ(out.Bitmap()->Height(), 200);
  EXPECT_EQ(out.OutputRect, Rect(0, 0, 100, 100));
  EXPECT_EQ(out.RectWidth(), 100);
  volatile std::int32_t wide = 65536 + 40;  // a panel wider than 16 bits
  out.SetSize(wide, 3);
  EXPECT_EQ(out.Width(), 40);
  EXPECT_EQ(out.Bitmap()->Width(), 40);
  out.SetSize(0, 0);  // nothing to draw on, and nothing breaks
  out.LineTo(5, 5);
  out.TextOut(1, 1, "x");
  EXPECT_EQ(out.Bitmap()->Width(), 0);
}

TEST(TBitmapOutput, PenStylesOutsideZeroToFourAreStoredOnly) {
  TBitmapOutput out(10, 10);
  out.SetPenStyle(psDot);
  EXPECT_EQ(out.Canvas()->PenStyle(), psDot);
  for (std::int32_t style : {static_cast<std::int32_t>(0xF0F0F0F0u), 5, -1}) {
    out.SetPenStyle(style);
    EXPECT_EQ(out.PenStyle(), style);
    EXPECT_EQ(out.Canvas()->PenStyle(), psDot);
  }
}

TEST(TBitmapOutput, DottedPenLeavesGaps) {
  auto out = White();
  out->SetPenColor(clBlack);
  out->SetPenStyle(psDot);
  out->MoveTo(0, 10);
  out->LineTo(100, 10);
  int black = 0;
  for (int x = 0; x < 100; ++x) black += Pixel(*out, x, 10) == clBlack;
  EXPECT_GT(black, 10);
  EXPECT_LT(black, 90);
}

TEST(TBitmapOutput, BrushRules) {
  auto out = White();
  out->SetBrushColor(clRed);
  out->SetPenColor(clBlack);
  out->Ellipse(10, 10, 30, 30);
  EXPECT_EQ(out->GetBrushColor(), clWhite);
  EXPECT_EQ(out->Canvas()->BrushStyle(), bsClear);
  EXPECT_EQ(out->BrushStyle(), bsSolid);    // the stored style is not updated
  EXPECT_EQ(Pixel(*out, 20, 20), clWhite);  // the ellipse is an outline

  out->FillTriangle(50, 90, 70, 50, 90, 90);
  EXPECT_EQ(Pixel(*out, 70, 80), clWhite);  // hollow brush: outline only
  EXPECT_EQ(Pixel(*out, 70, 90), clBlack);

  out->FillRect(Rect(100, 100, 120, 120), clBlue);
  EXPECT_TRUE(All(*out, Rect(100, 100, 120, 120), clBlue));
  EXPECT_EQ(out->Canvas()->BrushStyle(), bsSolid);
  EXPECT_EQ(out->GetBrushColor(), clBlue);

  // A solid brush fills the triangle.
  out->FillTriangle(50, 190, 70, 150, 90, 190);
  EXPECT_EQ(Pixel(*out, 70, 180), clBlue);

  out->SetBrushStyle(bsClear);
  out->SetBrushColor(clGreen);
  EXPECT_EQ(out->Canvas()->BrushStyle(), bsSolid);
  EXPECT_EQ(out->GetBrushColor(), clGreen);
  EXPECT_EQ(out->BrushStyle(), bsClear);

  out->SetBrushStyle(bsClear);
  out->Clear();  // clear brush means white: Clear fills with white
  EXPECT_EQ(Pixel(*out, 110, 110), clWhite);
}

TEST(TBitmapOutput, TextSitsBelowAndRightOfItsPointWithBackgroundOnlyForASolidBrush) {
  auto out = White();
  TFont* font = out->GetFont();
  font->SetName("DejaVu Sans");
  font->SetSize(12);
  font->SetColor(clBlack);
  const std::int32_t w = out->TextWidth("MMM");
  const std::int32_t h = out->TextHeight("MMM");
  EXPECT_GT(w, 10);
  EXPECT_GE(h, 14);
  out->OutputRect = Rect(10, 20, 200, 200);
  out->SetBrushColor(clYellow);
  out->TextOut(0, 0, "MMM");
  EXPECT_EQ(out->Canvas()->PenPos(), (TPoint{10 + w, 20}));
  EXPECT_EQ(Pixel(*out, 10, 20), clYellow);  // background from the top-left corner
  EXPECT_EQ(Pixel(*out, 9, 20), clWhite);
  EXPECT_EQ(Pixel(*out, 10, 19), clWhite);
  int ink = 0;
  for (int y = 20; y < 20 + h; ++y)
    for (int x = 10; x < 10 + w; ++x) ink += Pixel(*out, x, y) != clYellow;
  EXPECT_GT(ink, 20);

  out->SetBrushStyle(bsClear);
  out->TextOut(0, 100, "MMM");
  EXPECT_EQ(Pixel(*out, 10, 120), clWhite);  // transparent

  // The font object is live: a bigger size measures bigger.
  font->SetSize(24);
  EXPECT_GT(out->TextHeight("MMM"), h);
  TFont small;
  small.SetSize(6);
  out->SetFont(small);
  EXPECT_EQ(out->GetFont()->Size(), 6);
  EXPECT_LT(out->TextHeight("M"), h);
}

TEST(TCanvas, NotXorDrawnTwiceRestoresThePicture) {
  TBitmap bmp(60, 60);
  TCanvas& c = bmp.Canvas();
  c.SetBrushColor(0x336699);
  c.FillRect(Rect(0, 0, 60, 60));
  c.SetPenColor(clRed);
  c.MoveTo(5, 5);
  c.LineTo(50, 40);
  const QImage before = bmp.Image().copy();
  c.SetPenMode(TPenMode::pmNotXor);
  c.SetPenColor(clBlue);
  for (int i = 0; i < 2; ++i) {
    const TPoint box[5] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}};
    c.Polyline(box, 5);
    if (i == 0) {
      EXPECT_NE(bmp.Image(), before);
    }
  }
  EXPECT_EQ(bmp.Image(), before);

  // A rectangle outline drawn twice in not-xor restores it too, corners included.
  c.Rectangle(8, 8, 30, 25);
  EXPECT_NE(bmp.Image().pixel(8, 24), before.pixel(8, 24));
  EXPECT_EQ(bmp.Image().pixel(8, 25), before.pixel(8, 25));  // bottom edge exclusive
  c.Rectangle(8, 8, 30, 25);
  EXPECT_EQ(bmp.Image(), before);

  // Fills and text stay plain copies in not-xor mode.
  c.SetBrushColor(clYellow);
  c.FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(FromQColor(QColor(bmp.Image().pixel(1, 1))), clYellow);
}

TEST(TBitmapOutput, RendersALineWithMarkersAndAxes) {
  TBitmapOutput out(300, 250);
  out.SetBrushColor(clWhite);
  out.Clear();
  TGColl coll;
  coll.FOutput = &out;
  TLine line(nullptr);
  line.SetLineColor(clBlue);
  line.SetMarkerColor(clGreen);
  line.SetMarkerStyle(9);  // filled squares
  line.SetMarkerSize(3);
  for (int i = 0; i <= 10; ++i) line.Points().Add(1, i, i % 2 ? 5 : 2);
  TPanelAxes axes(nullptr);
  axes.SetBorderWidth(50);
  axes.SetShowGrid(false);  // grid lines would cross the markers
  coll.Add(&line);
  coll.Add(&axes);

  // Bottom layer in the plot area, then the axes over the whole bitmap.
  coll.FMapping = TMapping{20, 15, 0, 0, 10, 10, 200, 150};
  out.OutputRect = Rect(50, 50, 250, 200);
  coll.PaintAll();
  out.OutputRect = Rect(0, 0, 300, 250);
  coll.SetTopLayer(true);
  coll.PaintAll();

  EXPECT_EQ(Pixel(out, 50, 200), clRed);   // axis origin
  EXPECT_EQ(Pixel(out, 150, 200), clRed);  // on the horizontal axis
  EXPECT_EQ(Pixel(out, 50, 120), clRed);   // on the vertical axis
  // Point 1 at world (1, 5): pixel (20, 75) of the plot area, (70, 125) of the bitmap.
  EXPECT_TRUE(All(out, Rect(67, 122, 73, 128), clGreen));
  EXPECT_EQ(Pixel(out, 66, 119), clWhite);
  // The line between point 1 and point 2 at world (2, 2) = bitmap (90, 170): midpoint in blue.
  EXPECT_EQ(Pixel(out, 80, 148), clBlue);
  EXPECT_EQ(Pixel(out, 70, 100), clWhite);  // no grid
}

TEST(TBitmapOutput, FarCoordinatesAndZeroScalesNeitherCrashNorHang) {
  TBitmapOutput out(120, 100);
  out.SetBrushColor(clWhite);
  out.Clear();
  TGColl coll;
  coll.FOutput = &out;
  TLine line(nullptr);
  line.SetLineColor(clBlue);
  line.SetMarkerStyle(1);
  line.SetMarkerSize(2);
  line.Points().Add(1, -1e300, 5);
  line.Points().Add(1, 1e300, 5);
  line.Points().Add(1, 5, 1e300);
  TPanelAxes axes(nullptr);
  axes.SetBorderWidth(10);
  coll.Add(&line);
  coll.Add(&axes);
  coll.FMapping = TMapping{10, 10, 0, 0, 10, 10, 100, 100};
  coll.PaintAll();
  EXPECT_EQ(Pixel(out, 60, 50), clBlue);  // the far-left to far-right segment crosses the middle
  coll.FMapping = TMapping{0, 0, 0, 0, 0, 0, 100, 100};
  coll.PaintAll();
  coll.SetTopLayer(true);
  coll.PaintAll();
  coll.FMapping = TMapping{1e-300, 1e300, -1e300, 0, 1e300, 1, 100, 100};
  coll.PaintAll();
}

#endif  // QUELLIX_CORE_ONLY
