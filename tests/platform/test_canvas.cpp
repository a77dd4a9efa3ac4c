// The canvas keeps Qt pens, brushes, fonts, shaped text and its painter from
// one call to the next; what it draws must follow every change of its state.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include "platform/canvas.h"

using namespace quellix;

namespace {

QRgb Rgb(TColor C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }

struct TTextRow {
  const char* Name;
  std::int32_t Size;
  TFontStyles Style;
  TColor Color;
  bool Solid;  // background in the brush colour
  const char* Text;
};

// Drawn one after the other on one canvas: sizes, faces, styles and colours
// change between rows and come back, texts repeat.
const TTextRow kRows[] = {
    {"Arial", 8, 0, clBlack, false, "01"},
    {"Arial", 8, 0, clBlack, false, "31"},
    {"Arial", 10, 0, clBlack, false, "20"},
    {"Arial", 8, 0, clBlack, false, "01"},
    {"Arial", 8, 0, clRed, false, "01"},
    {"Tahoma", 10, fsBold, clNavy, true, "13.01.1969."},
    {"Arial", 8, fsItalic, clPurple, false, "Intellectual"},
    {"DejaVu Sans", 12, 0, clGreen, true, "Ann \xc3\x84\xc3\xb6\xc3\xbc \xc3\x9f AVAWAY"},
    {"Arial", 8, 0, clBlack, false, "\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xd0\x96\xd1\x83\xd0\xba"},
    {"Arial", 9, fsUnderline, clBlack, false, "04.2002"},
    {"Arial", 9, fsStrikeOut | fsBold, clMaroon, true, "04.2002"},
    {"Arial", 50, 0, clTeal, false, "Big"},
    {"Arial", 8, 0, clBlack, true, "a\tb"},
    {"Arial", 8, 0, clBlack, true, ""},
    {"MS Sans Serif", 8, 0, clBlack, false, "01"},
    {"Arial", 8, 0, clBlack, false, "01"},
};

TEST(TCanvasText, DrawsWhatQtDrawsForTheFontOfTheMoment) {
  constexpr TColor ground = RGB(200, 220, 240), brush = clYellow;
  TBitmap bmp(700, 1100);
  TCanvas& c = bmp.Canvas();
  c.SetBrushColor(ground);
  c.FillRect(Rect(0, 0, 700, 1100));
  QImage want(700, 1100, QImage::Format_RGB32);
  want.fill(Rgb(ground));
  QPainter p(&want);
  p.setRenderHint(QPainter::TextAntialiasing, true);

  int y = 2;
  for (const TTextRow& row : kRows) {
    SCOPED_TRACE(row.Text);
    c.Font().SetName(row.Name);
    c.Font().SetSize(row.Size);
    c.Font().SetStyle(row.Style);
    c.Font().SetColor(row.Color);
    if (row.Solid)
      c.SetBrushColor(brush);
    else
      c.SetBrushStyle(bsClear);

    QFont f(QString::fromUtf8(row.Name));
    f.setPixelSize(c.Font().PixelHeight());
    f.setBold(row.Style & fsBold);
    f.setItalic(row.Style & fsItalic);
    f.setUnderline(row.Style & fsUnderline);
    f.setStrikeOut(row.Style & fsStrikeOut);
    const QFontMetrics fm(f, &want);
    const QString text = QString::fromUtf8(row.Text);
    const int w = fm.horizontalAdvance(text);
    EXPECT_EQ(c.TextWidth(row.Text), w);
    EXPECT_EQ(c.TextHeight(row.Text), fm.height());
    // Twice: once as a text new to the canvas, once as one it has seen.
    for (int x : {3, 350}) {
      c.TextOut(x, y, row.Text);
      EXPECT_EQ(c.PenPos(), (TPoint{x + w, y}));
      if (row.Solid) p.fillRect(QRect(x, y, w, fm.height()), QColor(Rgb(brush)));
      p.setFont(f);
      p.setPen(QColor(Rgb(row.Color)));
      p.drawText(QPoint(x, y + fm.ascent()), text);
    }
    y += fm.height() + 2;
  }
  p.end();
  ASSERT_LT(y, 1100);
  EXPECT_EQ(bmp.Image(), want);
}

TEST(TCanvasText, TextDrawnAgainOverAnyBackgroundIsWhatQtDraws) {
  // One text drawn again and again: over its first background, over
  // another colour, over a patch that is not one colour, in another pen,
  // across the image's edges; every time as Qt draws it there.
  struct TPlace {
    int X, Y;
    TColor Ground;
    bool Striped;  // a line through the text's place
    TColor Pen;
  };
  const TPlace places[] = {
      {10, 10, clWhite, false, clBlack},  {200, 31, clWhite, false, clBlack}, {57, 60, clSilver, false, clBlack},
      {121, 90, clWhite, true, clBlack},  {10, 120, clWhite, false, clRed},   {283, 150, clWhite, false, clBlack},
      {-4, 180, clWhite, false, clBlack}, {150, -3, clWhite, false, clBlack}, {150, 212, clWhite, false, clBlack},
      {11, 10, clWhite, false, clBlack},  {90, 100, clWhite, false, clBlack}, {91, 60, clSilver, false, clBlack},
      {240, 120, clWhite, false, clRed},
  };
  const char* texts[] = {"20", "Emotional", "\xc3\x84gypten W", "13.01.1969."};
  constexpr int W = 320, H = 220;
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    TBitmap bmp(W, H);
    TCanvas& c = bmp.Canvas();
    c.Font().SetName("Arial");
    c.Font().SetSize(10);
    c.SetBrushColor(clWhite);
    c.FillRect(Rect(0, 0, W, H));
    c.SetBrushStyle(bsClear);
    QImage want(W, H, QImage::Format_RGB32);
    want.fill(Qt::white);
    QPainter p(&want);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont f("Arial");
    f.setPixelSize(c.Font().PixelHeight());
    p.setFont(f);
    const QFontMetrics fm(f, &want);
    for (const TPlace& at : places) {
      const QRect ground(at.X - 5, at.Y - 5, fm.horizontalAdvance(QString::fromUtf8(text)) + 10, fm.height() + 10);
      p.fillRect(ground, QColor(Rgb(at.Ground)));
      c.SetBrushStyle(bsSolid);
      c.SetBrushColor(at.Ground);
      c.FillRect(Rect(ground.left(), ground.top(), ground.right() + 1, ground.bottom() + 1));
      c.SetBrushStyle(bsClear);
      if (at.Striped) {
        p.fillRect(QRect(ground.left(), at.Y + fm.ascent() / 2, ground.width(), 1), QColor(Rgb(clBlue)));
        c.SetBrushStyle(bsSolid);
        c.SetBrushColor(clBlue);
        c.FillRect(Rect(ground.left(), at.Y + fm.ascent() / 2, ground.right() + 1, at.Y + fm.ascent() / 2 + 1));
        c.SetBrushStyle(bsClear);
      }
      c.Font().SetColor(at.Pen);
      c.TextOut(at.X, at.Y, text);
      p.setPen(QColor(Rgb(at.Pen)));
      p.drawText(QPoint(at.X, at.Y + fm.ascent()), QString::fromUtf8(text));
    }
    p.end();
    EXPECT_EQ(bmp.Image(), want);
  }
}

TEST(TCanvasState, PensAndBrushesFollowEveryChangeAcrossManyColours) {
  // More colours than the canvas keeps Qt objects for, drawn in two rounds.
  constexpr int kColours = 40;
  const auto colour = [](int i) { return RGB(6 * i, 250 - 6 * i, (37 * i) % 256); };
  TBitmap bmp(200, 2 * kColours + 40);
  TCanvas& c = bmp.Canvas();
  c.Font().SetColor(clBlack);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kColours; ++i) {
      const int k = round ? kColours - 1 - i : i;
      const int y = round * kColours + i;
      c.SetPenColor(colour(k));
      c.SetPenStyle(k % 3 == 0 ? psDot : psSolid);
      c.TextOut(130, y, "x");  // text has a pen of its own; the line must not get it
      c.MoveTo(0, y);
      c.LineTo(60, y);
      c.SetBrushColor(colour(k));
      c.FillRect(Rect(70, y, 120, y + 1));
    }
  }
  const QImage& img = bmp.Image();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kColours; ++i) {
      const int k = round ? kColours - 1 - i : i;
      const int y = round * kColours + i;
      SCOPED_TRACE(y);
      EXPECT_EQ(img.pixel(0, y), Rgb(colour(k)));
      EXPECT_EQ(img.pixel(100, y), Rgb(colour(k)));
      EXPECT_NE(img.pixel(60, y), Rgb(colour(k)));  // the line's last pixel is left out
      int gaps = 0;
      for (int x = 0; x < 59; ++x) gaps += img.pixel(x, y) != Rgb(colour(k));
      if (k % 3 == 0)
        EXPECT_GT(gaps, 10);  // dotted
      else
        EXPECT_EQ(gaps, 0);
    }
  }
}

TEST(TCanvasLines, LevelAndUprightLinesCoverWhatQtsOnePixelPenCovers) {
  // Both directions, single points, ends on, off and far outside the image.
  const int ends[] = {-2000000000, -5, -1, 0, 1, 17, 38, 39, 40, 41, 2000000000};
  const int across[] = {-1, 0, 9, 29, 30};
  constexpr int W = 40, H = 30;
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  QImage want(W, H, QImage::Format_RGB32);
  QPen pen(QColor(Rgb(clMaroon)));
  pen.setWidth(0);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  for (bool level : {true, false})
    for (int a : ends)
      for (int b : ends)
        for (int k : across) {
          const int x1 = level ? a : k, y1 = level ? k : a, x2 = level ? b : k, y2 = level ? k : b;
          SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
          c.SetBrushColor(clWhite);
          c.FillRect(Rect(0, 0, W, H));
          c.SetPenColor(clMaroon);
          c.MoveTo(x1, y1);
          c.LineTo(x2, y2);
          EXPECT_EQ(c.PenPos(), (TPoint{x2, y2}));
          want.fill(Qt::white);
          QPainter p(&want);
          p.setPen(pen);
          p.drawLine(QLine(x1, y1, x2, y2));
          p.end();
          ASSERT_EQ(bmp.Image(), want);
        }
}

TEST(TCanvasLines, SlantedLinesSetThePixelsOfQtsOnePixelPen) {
  // Every pair of ends from the table: all slopes and both directions, steep
  // and flat, 45 degrees, ends on the edges, just off them and far outside.
  const TPoint ends[] = {{0, 0},      {1, 2},       {5, 3},      {39, 29},          {40, 30},   {17, 0},
                         {0, 13},     {38, 1},      {2, 28},     {-1, -1},          {-3, 12},   {20, -4},
                         {44, 31},    {12, 35},     {-7, 40},    {-300, 7},         {9, 1000},  {23, 14},
                         {24, 16},    {-2000000000, 5},          {30, 2000000000},  {2000000000, -2000000000}};
  constexpr int W = 40, H = 30;
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  QImage want(W, H, QImage::Format_RGB32);
  QPen pen(QColor(Rgb(clNavy)));
  pen.setWidth(0);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  for (const TPoint& a : ends)
    for (const TPoint& b : ends) {
      if (a.X == b.X || a.Y == b.Y) continue;  // level and upright lines above
      SCOPED_TRACE(testing::Message() << a.X << "," << a.Y << " - " << b.X << "," << b.Y);
      c.SetBrushColor(clWhite);
      c.FillRect(Rect(0, 0, W, H));
      c.SetPenColor(clNavy);
      c.MoveTo(a.X, a.Y);
      c.LineTo(b.X, b.Y);
      want.fill(Qt::white);
      QPainter p(&want);
      p.setPen(pen);
      p.drawLine(QLine(a.X, a.Y, b.X, b.Y));
      p.end();
      ASSERT_EQ(bmp.Image(), want);
    }
}

TEST(TCanvasShapes, EllipsesSetThePixelsQtDrawsForThem) {
  // Sizes that the drawn pixels are kept for and some beyond, at places in
  // the image, across each edge and outside it, one over the other on a
  // striped background, with pens and brushes changing and coming back.
  struct TSize {
    std::int32_t W, H;
  };
  const TSize sizes[] = {{1, 1}, {2, 2}, {3, 2}, {5, 5}, {6, 6}, {7, 4}, {9, 13}, {12, 12}, {20, 7}, {64, 64}, {65, 30}};
  const TPoint places[] = {{10, 8}, {0, 0}, {-3, 4}, {4, -2}, {55, 20}, {30, 44}, {-80, -80}, {58, 45}, {10, 8}};
  constexpr int W = 61, H = 47;
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  QImage want(W, H, QImage::Format_RGB32);
  want.fill(Qt::white);
  c.SetBrushColor(clWhite);
  c.FillRect(Rect(0, 0, W, H));
  c.SetBrushColor(clGray);
  for (int y = 0; y < H; ++y)
    for (int x = (3 - y % 3) % 3; x < W; x += 3) {
      want.setPixel(x, y, Rgb(clGray));
      c.FillRect(Rect(x, y, x + 1, y + 1));
    }
  QPainter p(&want);
  const TColor pens[] = {clRed, clBlack, clNavy, clRed};
  const TColor brushes[] = {clYellow, clWhite, clYellow, clGreen};
  int n = 0;
  for (const TSize& sz : sizes)
    for (const TPoint& at : places) {
      const TColor pen = pens[n % 4], brush = brushes[(n / 3) % 4];
      const bool solid = n % 5 != 0;
      ++n;
      QPen qpen(QColor(Rgb(pen)));
      qpen.setWidth(0);
      qpen.setCosmetic(true);
      qpen.setCapStyle(Qt::FlatCap);
      qpen.setJoinStyle(Qt::MiterJoin);
      p.setPen(qpen);
      p.setBrush(solid ? QBrush(QColor(Rgb(brush))) : QBrush(Qt::NoBrush));
      p.drawEllipse(QRect(at.X, at.Y, sz.W - 1, sz.H - 1));
      c.SetPenColor(pen);
      c.SetBrushColor(brush);
      c.SetBrushStyle(solid ? bsSolid : bsClear);
      c.Ellipse(at.X, at.Y, at.X + sz.W, at.Y + sz.H);
    }
  p.end();
  EXPECT_EQ(bmp.Image(), want);
}

TEST(TCanvasLines, LinesOfEverySlopeFromOnePointMatchQtAcrossTheImage) {
  // A fan from one centre to every pixel of a ring, on an image whose
  // background shows a pixel set twice or missed (colours alternate).
  constexpr int W = 61, H = 47;
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  QImage want(W, H, QImage::Format_RGB32);
  c.SetBrushColor(clWhite);
  c.FillRect(Rect(0, 0, W, H));
  want.fill(Qt::white);
  QPainter p(&want);
  const TColor colours[] = {clRed, clGreen, clBlue, clMaroon};
  int n = 0;
  for (int x = -3; x <= W + 2; ++x)
    for (int y = -3; y <= H + 2; ++y) {
      if (x > -3 && x < W + 2 && y > -3 && y < H + 2) continue;
      const TColor col = colours[n++ % 4];
      QPen pen(QColor(Rgb(col)));
      pen.setWidth(0);
      pen.setCosmetic(true);
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      p.drawLine(QLine(29, 21, x, y));
      c.SetPenColor(col);
      c.MoveTo(29, 21);
      c.LineTo(x, y);
    }
  p.end();
  EXPECT_EQ(bmp.Image(), want);
}

TEST(TCanvasState, PictureIsCurrentWhileItsPainterStaysOpen) {
  TBitmap bmp(20, 20);
  TCanvas& c = bmp.Canvas();
  c.SetBrushColor(clRed);
  c.FillRect(Rect(0, 0, 20, 20));
  const QImage kept = bmp.Image();  // a copy taken while painting goes on
  c.SetBrushColor(clBlue);
  c.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(kept.pixel(5, 5), Rgb(clRed));
  EXPECT_EQ(bmp.Image().pixel(5, 5), Rgb(clBlue));

  // Block copies read the source as drawn so far, every time.
  TBitmap dest(20, 20);
  dest.Canvas().CopyRect(Rect(0, 0, 20, 20), c, Rect(0, 0, 20, 20));
  EXPECT_EQ(dest.Image().pixel(5, 5), Rgb(clBlue));
  c.SetBrushColor(clLime);
  c.FillRect(Rect(0, 0, 10, 10));
  dest.Canvas().CopyRect(Rect(0, 0, 20, 20), c, Rect(0, 0, 20, 20));
  EXPECT_EQ(dest.Image().pixel(5, 5), Rgb(clLime));
  EXPECT_EQ(dest.Image().pixel(15, 15), Rgb(clBlue));

  // A resized bitmap paints on its new image with the state it had.
  bmp.SetSize(30, 30);
  c.FillRect(Rect(25, 25, 30, 30));
  c.MoveTo(0, 28);
  c.SetPenColor(clFuchsia);
  c.LineTo(20, 28);
  EXPECT_EQ(bmp.Image().pixel(27, 27), Rgb(clLime));
  EXPECT_EQ(bmp.Image().pixel(5, 28), Rgb(clFuchsia));
  EXPECT_EQ(bmp.Image().pixel(5, 5), Rgb(clLime));
  EXPECT_EQ(bmp.Image().pixel(15, 15), Rgb(clBlue));
}

}  // namespace

TEST(TCanvasLines, LineWidthScalesWithThePainterUnlessZero) {
  // A painter scaled by 4, as a printed page is: a slanting line of set
  // width 1 is 4 device pixels thick (about 5.7 across a row), the default
  // one pixel.
  for (const double width : {1.0, 0.0}) {
    QImage img(80, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas c(&img);
    ASSERT_NE(c.Painter(), nullptr);
    c.Painter()->scale(4, 4);
    c.SetLineWidth(width);
    c.SetPenColor(clBlack);
    c.MoveTo(2, 2);
    c.LineTo(18, 18);
    c.SetDevice(nullptr);
    int dark = 0;
    for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, 40)) < 128;
    if (width > 0) {
      EXPECT_GE(dark, 5);
      EXPECT_LE(dark, 7);
    } else {
      EXPECT_EQ(dark, 1);
    }
  }
}
