#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPoint>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"

namespace quellix {

namespace {

Qt::PenStyle QtPenStyle(std::int32_t Style) {
  switch (Style) {
    case psDash:
      return Qt::DashLine;
    case psDot:
      return Qt::DotLine;
    case psDashDot:
      return Qt::DashDotLine;
    case psDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

Qt::BrushStyle QtBrushStyle(TBrushStyle Style) {
  switch (Style) {
    case bsSolid:
      return Qt::SolidPattern;
    case bsHorizontal:
      return Qt::HorPattern;
    case bsVertical:
      return Qt::VerPattern;
    case bsFDiagonal:
      return Qt::FDiagPattern;
    case bsBDiagonal:
      return Qt::BDiagPattern;
    case bsCross:
      return Qt::CrossPattern;
    case bsDiagCross:
      return Qt::DiagCrossPattern;
    default:
      return Qt::NoBrush;
  }
}

QString ToQString(const std::string& S) {
  return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

// Angle in 1/16 degree, counter-clockwise from 3 o'clock, of the ray from the
// centre towards (X, Y) in y-down pixels.
double RayAngle16(double CX, double CY, double X, double Y) {
  if (X == CX && Y == CY) return 0;
  double a = std::atan2(-(Y - CY), X - CX) * 180.0 / M_PI;
  if (a < 0) a += 360;
  return a * 16;
}

// Small least-recently-used sets of Qt pens and brushes. Building a QPen or
// QBrush allocates; handing the painter one it already holds does not.
template <typename TValue>
struct TStateSet {
  struct TSlot {
    std::uint64_t Key = 0;
    std::uint64_t Used = 0;
    TValue Value;
  };
  static constexpr int kSlots = 16;
  TSlot Slots[kSlots];
  std::uint64_t Tick = 0;

  // The value for Key; Make() builds it when it is not held.
  template <typename TMake>
  const TValue& Get(std::uint64_t Key, TMake&& Make) {
    TSlot* oldest = &Slots[0];
    for (TSlot& s : Slots) {
      if (s.Used && s.Key == Key) {
        s.Used = ++Tick;
        return s.Value;
      }
      if (s.Used < oldest->Used) oldest = &s;
    }
    oldest->Key = Key;
    oldest->Value = Make();
    oldest->Used = ++Tick;
    return oldest->Value;
  }
};

// An ellipse as Qt's aliased raster draws it for one size, pen and brush:
// the colour of each pixel it sets (0: left alone), kMargin pixels of room
// around the bounding square. Drawn again by writing those pixels: Qt's
// pattern moves with the ellipse by whole pixels.
struct TEllipseStamp {
  static constexpr int kMargin = 2;
  std::uint64_t Key = 0;
  std::uint64_t Used = 0;  // 0: free
  bool Usable = false;     // only opaque pixels, so they can be written as they are
  int Width = 0, Height = 0;
  std::vector<QRgb> Pixels;
};

constexpr std::uint32_t kTextPen = 0x100;  // pen kind of text, beside the pen styles
constexpr TFontStyles kQtStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;
// Sizes above this are drawn by Qt as outlines rather than from its glyph cache.
constexpr std::int32_t kMaxCachedGlyphPixels = 64;

std::uint64_t StateKey(TColor Color, std::uint32_t Kind) {
  return static_cast<std::uint64_t>(Kind) << 32 | ColorToRGB(Color);
}

// Qt's 16.16 fixed-point quotient of two 26.6 lengths.
std::int32_t FixedDiv(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>((static_cast<std::int64_t>(A) * 65536) / B);
}

// Cuts the line to one pixel beyond the image on every side, in floating
// point, the way Qt's one-pixel pen does before it steps; false when nothing
// is left.
bool CutToImage(double& X1, double& Y1, double& X2, double& Y2, int W, int H) {
  const double xmin = -1, xmax = W + 1, ymin = -1, ymax = H + 1;
  if (X1 < xmin) {
    if (X2 <= xmin) return false;
    Y1 += (Y2 - Y1) / (X2 - X1) * (xmin - X1);
    X1 = xmin;
  } else if (X1 > xmax) {
    if (X2 >= xmax) return false;
    Y1 += (Y2 - Y1) / (X2 - X1) * (xmax - X1);
    X1 = xmax;
  }
  if (X2 < xmin) {
    Y2 += (Y2 - Y1) / (X2 - X1) * (xmin - X2);
    X2 = xmin;
  } else if (X2 > xmax) {
    Y2 += (Y2 - Y1) / (X2 - X1) * (xmax - X2);
    X2 = xmax;
  }
  if (Y1 < ymin) {
    if (Y2 <= ymin) return false;
    X1 += (X2 - X1) / (Y2 - Y1) * (ymin - Y1);
    Y1 = ymin;
  } else if (Y1 > ymax) {
    if (Y2 >= ymax) return false;
    X1 += (X2 - X1) / (Y2 - Y1) * (ymax - Y1);
    Y1 = ymax;
  }
  if (Y2 < ymin) {
    X2 += (X2 - X1) / (Y2 - Y1) * (ymin - Y2);
    Y2 = ymin;
  } else if (Y2 > ymax) {
    X2 += (X2 - X1) / (Y2 - Y1) * (ymax - Y2);
    Y2 = ymax;
  }
  return true;
}

// Steps along the major axis from Lo (26.6, its pixel included) to Hi (its
// pixel left out); the minor coordinate, Minor in 26.6 at Lo, moves by Inc
// (16.16) a pixel and is rounded as Qt's aliased cosmetic pen rounds it.
template <typename TPlot>
void StepLine(std::int32_t Lo, std::int32_t Hi, std::int32_t Minor, std::int32_t Inc, TPlot&& Plot) {
  std::int32_t at = (Lo + 32) >> 6;
  const std::int32_t end = (Hi + 32) >> 6;
  if (at == end) return;
  std::int32_t m = Minor * 1024;
  m += ((at * 64 + (Inc > 0 ? 32 : 0) - Lo) * Inc) >> 6;
  for (; at < end; ++at, m += Inc) Plot(at, m >> 16);
}

// The points as Qt points, on the stack for the few points of markers.
template <typename TDraw>
void WithQtPoints(const TPoint* Points, std::int32_t Count, TDraw&& Draw) {
  constexpr std::int32_t kOnStack = 16;
  QPoint stack[kOnStack];
  std::vector<QPoint> heap;
  QPoint* q = stack;
  if (Count > kOnStack) {
    heap.resize(static_cast<std::size_t>(Count));
    q = heap.data();
  }
  for (std::int32_t i = 0; i < Count; ++i) q[i] = QPoint(Points[i].X, Points[i].Y);
  Draw(q, static_cast<int>(Count));
}

// Plain source-over painting while it lives, whatever the pen mode.
struct TPlainMode {
  explicit TPlainMode(QPainter* P) : p(P), mode(P->compositionMode()) {
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  ~TPlainMode() { p->setCompositionMode(mode); }
  QPainter* p;
  QPainter::CompositionMode mode;
};

}  // namespace

QColor ToQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& Color) {
  return RGB(static_cast<std::uint8_t>(Color.red()), static_cast<std::uint8_t>(Color.green()),
             static_cast<std::uint8_t>(Color.blue()));
}

// A text as drawn in one font: its width, and its shaped glyphs so that
// drawing it again needs no layout.
struct TCanvas::TTextInfo {
  std::int32_t Width = -1;  // not measured yet
  bool Prepared = false;
  bool Fast = false;   // drawn from Runs; otherwise through drawText
  qreal Baseline = 0;  // of the runs' positions
  QList<QGlyphRun> Runs;
  // The pixels the runs set over a background of one colour, kept to be
  // written again over the same colour: Box (from the drawing point, with
  // room around the glyphs) is all they touch, and a whole-pixel move moves
  // them as they are. The background, pen and hints they were drawn with.
  bool SeenBefore = false;
  bool HasBox = false;
  QRect Box;
  bool Stamped = false;
  QRgb StampBackground = 0, StampPen = 0;
  int StampHints = 0;
  std::vector<QRgb> Stamp;
};

struct TCanvas::TFontInfo {
  std::uint64_t Used = 0;  // 0: free
  std::string Name;
  std::int32_t PixelHeight = 0;
  TFontStyles Style = 0;
  QFont Font;       // measured with
  QFont PaintFont;  // as a painter on an image holds it
  bool HasPaintFont = false;
  std::int32_t Ascent = 0;
  std::int32_t Height = 0;
  std::unordered_map<std::string, TTextInfo> Texts;
};

struct TCanvas::TCache {
  TStateSet<QPen> Pens;
  TStateSet<QBrush> Brushes;
  static constexpr int kStamps = 16;
  TEllipseStamp Stamps[kStamps];
  std::uint64_t StampTick = 0;
  static constexpr int kFonts = 8;
  static constexpr std::size_t kTexts = 1024;  // per font; a full set starts again
  TFontInfo Fonts[kFonts];
  TFontInfo* Current = nullptr;
  std::uint64_t Tick = 0;
  int Dpi = 0;  // of the device the metrics were taken on
  double Ratio = 1;  // device pixels per logical pixel of the device the pens were made for

  void ForgetFonts() {
    for (TFontInfo& f : Fonts) {
      f.Used = 0;
      f.Texts.clear();
    }
    Current = nullptr;
  }
};

TCanvas::TCanvas(QPaintDevice* Device) : FCache(std::make_unique<TCache>()) { SetDevice(Device); }

TCanvas::~TCanvas() { SetDevice(nullptr); }

void TCanvas::SetDevice(QPaintDevice* Device) {
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
  FDevice = Device;
  // Metrics depend on the device's resolution only.
  if (Device && Device->logicalDpiY() != FCache->Dpi) {
    FCache->ForgetFonts();
    FCache->Dpi = Device->logicalDpiY();
  }
  // Pens and the glyphs shaped for painting depend on its pixel ratio.
  if (Device && Device->devicePixelRatioF() != FCache->Ratio) {
    FCache->Ratio = Device->devicePixelRatioF();
    FCache->Pens = {};
    FCache->ForgetFonts();
  }
}

QPainter* TCanvas::Painter() {
  if (FPainter) return FPainter.get();
  if (!FDevice || FDevice->width() <= 0 || FDevice->height() <= 0) return nullptr;
  auto p = std::make_unique<QPainter>();
  if (!p->begin(FDevice)) return nullptr;
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::TextAntialiasing, true);
  p->setBackgroundMode(Qt::TransparentMode);
  FPainter = std::move(p);
  ApplyPen();
  ApplyBrush();
  ApplyMode();
  return FPainter.get();
}

void TCanvas::ApplyPen() {
  if (!FPainter) return;
  FPainter->setPen(FCache->Pens.Get(StateKey(FPenColor, static_cast<std::uint32_t>(FPenStyle)), [this] {
    // A one-pixel pen whose flat cap leaves out a line's last pixel, so that
    // joined lines drawn in not-xor mode do not cancel at the joints. It is
    // cosmetic unless a line width is set (printing); on a high-resolution
    // image it is as many device pixels wide as a logical pixel covers.
    QPen pen(ToQColor(FPenColor));
    if (FLineWidth > 0) {
      pen.setWidthF(FLineWidth);
      pen.setCosmetic(false);
    } else {
      pen.setWidth(FCache->Ratio > 1 ? static_cast<int>(std::lround(FCache->Ratio)) : 0);
      pen.setCosmetic(true);
    }
    pen.setStyle(QtPenStyle(FPenStyle));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
  }));
}

void TCanvas::ApplyBrush() {
  if (!FPainter) return;
  const Qt::BrushStyle style = QtBrushStyle(FBrushStyle);
  FPainter->setBrush(FCache->Brushes.Get(StateKey(FBrushColor, static_cast<std::uint32_t>(style)),
                                         [&] { return QBrush(ToQColor(FBrushColor), style); }));
}

void TCanvas::ApplyMode() {
  if (!FPainter) return;
  FPainter->setCompositionMode(FPenMode == TPenMode::pmNotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                              : QPainter::CompositionMode_SourceOver);
}

TCanvas::TFontInfo& TCanvas::CurrentFont() {
  TCache& c = *FCache;
  const std::int32_t px = FFont.PixelHeight();
  const TFontStyles style = FFont.Style() & kQtStyles;
  const auto matches = [&](const TFontInfo& f) {
    return f.Used && f.PixelHeight == px && f.Style == style && f.Name == FFont.Name();
  };
  if (c.Current && matches(*c.Current)) return *c.Current;
  TFontInfo* oldest = &c.Fonts[0];
  for (TFontInfo& f : c.Fonts) {
    if (matches(f)) {
      f.Used = ++c.Tick;
      c.Current = &f;
      return f;
    }
    if (f.Used < oldest->Used) oldest = &f;
  }
  TFontInfo& f = *oldest;
  f.Name = FFont.Name();
  f.PixelHeight = px;
  f.Style = style;
  f.Font = QFont(InstalledFamily(ToQString(f.Name)));
  f.Font.setPixelSize(px);
  f.Font.setBold(style & fsBold);
  f.Font.setItalic(style & fsItalic);
  f.Font.setUnderline(style & fsUnderline);
  f.Font.setStrikeOut(style & fsStrikeOut);
  f.HasPaintFont = false;
  const QFontMetrics fm(f.Font, FDevice);
  f.Ascent = fm.ascent();
  f.Height = fm.height();
  f.Texts.clear();
  f.Used = ++c.Tick;
  c.Current = &f;
  return f;
}

TCanvas::TTextInfo& TCanvas::Measured(TFontInfo& Font, const std::string& Text) {
  auto it = Font.Texts.find(Text);
  if (it == Font.Texts.end()) {
    if (Font.Texts.size() >= TCache::kTexts) Font.Texts.clear();
    it = Font.Texts.emplace(Text, TTextInfo{}).first;
  }
  TTextInfo& t = it->second;
  if (t.Width < 0) t.Width = QFontMetrics(Font.Font, FDevice).horizontalAdvance(ToQString(Text));
  return t;
}

bool TCanvas::Prepare(QPainter& P, TFontInfo& Font, TTextInfo& Info, const std::string& Text) {
  if (Info.Prepared) return Info.Fast;
  Info.Prepared = true;
  Info.Fast = false;
  // Decorations, outline-drawn sizes, control characters and right-to-left
  // text stay with drawText.
  if (Font.Style & (fsUnderline | fsStrikeOut) || Font.PixelHeight > kMaxCachedGlyphPixels) return false;
  const QString s = ToQString(Text);
  for (const QChar ch : s)
    if (ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() < 0xA0)) return false;
  if (s.isRightToLeft()) return false;
  if (!Font.HasPaintFont) {
    P.setFont(Font.Font);
    Font.PaintFont = P.font();
    Font.HasPaintFont = true;
  }
  QTextLayout layout(s, Font.PaintFont);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
  option.setTextDirection(P.layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  if (line.isValid()) {
    Info.Baseline = line.y() + line.ascent();
    Info.Runs = line.glyphRuns();
  }
  Info.Fast = true;
  return true;
}

void TCanvas::SetPenColor(TColor Color) {
  FPenColor = Color;
  ApplyPen();
}

void TCanvas::SetPenStyle(std::int32_t Style) {
  if (Style < psSolid || Style > psDashDotDot) return;
  FPenStyle = Style;
  ApplyPen();
}

void TCanvas::SetLineWidth(double Width) {
  if (!(Width > 0)) Width = 0;
  if (Width == FLineWidth) return;
  FLineWidth = Width;
  FCache->Pens = {};  // pens held are of the old width
  ApplyPen();
}

void TCanvas::SetPenMode(TPenMode Mode) {
  FPenMode = Mode;
  ApplyMode();
}

void TCanvas::SetBrushColor(TColor Color) {
  FBrushColor = Color;
  if (FBrushStyle == bsClear) FBrushStyle = bsSolid;
  ApplyBrush();
}

void TCanvas::SetBrushStyle(TBrushStyle Style) {
  FBrushStyle = Style;
  if (Style == bsClear) FBrushColor = clWhite;
  ApplyBrush();
}

void TCanvas::MoveTo(std::int32_t X, std::int32_t Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  if (QPainter* p = Painter()) {
    const TPoint from = FPenPos;
    if ((X == from.X || Y == from.Y) && FPenStyle == psSolid && FPenMode == TPenMode::pmCopy && FLineWidth <= 0 &&
        FDevice->devType() == QInternal::Image) {
      // A level or upright solid line on an image is the run of pixels Qt's
      // one-pixel pen covers (lowest end in, highest end out; a point is
      // one pixel), filled at once instead of pixel by pixel.
      std::int64_t l = std::min(from.X, X), r = std::max(from.X, X);
      std::int64_t t = std::min(from.Y, Y), b = std::max(from.Y, Y);
      if (Y == from.Y) {
        if (l == r) ++r;
        b = t + 1;
      } else {
        if (t == b) ++b;
        r = l + 1;
      }
      l = std::max<std::int64_t>(l, 0);
      t = std::max<std::int64_t>(t, 0);
      r = std::min<std::int64_t>(r, FDevice->width());
      b = std::min<std::int64_t>(b, FDevice->height());
      auto* image = static_cast<QImage*>(FDevice);
      if (l < r && t < b && image->format() == QImage::Format_RGB32 && image->devicePixelRatio() == 1) {
        // The pixels an opaque fill would set, written straight into the
        // image (the painter has no clip and draws at once).
        const QRgb colour = ToQColor(FPenColor).rgb();
        uchar* bits = image->bits();
        const qsizetype stride = image->bytesPerLine();
        if (r - l == 1) {  // upright: one pixel a row
          uchar* at = bits + t * stride + l * static_cast<qsizetype>(sizeof(QRgb));
          for (std::int64_t row = t; row < b; ++row, at += stride) *reinterpret_cast<QRgb*>(at) = colour;
        } else {
          for (std::int64_t row = t; row < b; ++row) {
            auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
            std::fill(line + l, line + r, colour);
          }
        }
      } else if (l < r && t < b) {
        p->fillRect(
            QRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)),
            ToQColor(FPenColor));
      }
    } else if (!DirectSlantedLine(*p, from, {X, Y})) {
      p->drawLine(QLine(from.X, from.Y, X, Y));
    }
  }
  FPenPos = {X, Y};
}

bool TCanvas::DirectSlantedLine(QPainter& P, TPoint From, TPoint To) {
  if (FPenStyle != psSolid || FPenMode != TPenMode::pmCopy || FLineWidth > 0 ||
      FDevice->devType() != QInternal::Image || P.hasClipping() || !P.transform().isIdentity())
    return false;
  auto* image = static_cast<QImage*>(FDevice);
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1) return false;
  DrawSlantedLine(*image, From, To, ToQColor(FPenColor).rgb());
  return true;
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  QPainter* p = Painter();
  if (!p) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (DirectEllipse(*p, X1, Y1, X2, Y2)) return;
  p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

bool TCanvas::DirectEllipse(QPainter& P, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  // Small ones only (markers), well inside the range where Qt's fixed-point
  // coordinates are exact.
  constexpr std::int32_t kMaxSide = 64, kMaxCoordinate = 1 << 20;
  const std::int64_t w = std::int64_t{X2} - X1, h = std::int64_t{Y2} - Y1;
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || X1 < -kMaxCoordinate || Y1 < -kMaxCoordinate ||
      X2 > kMaxCoordinate || Y2 > kMaxCoordinate)
    return false;
  if (FPenStyle != psSolid || FPenMode != TPenMode::pmCopy || FLineWidth > 0 ||
      (FBrushStyle != bsSolid && FBrushStyle != bsClear) || FDevice->devType() != QInternal::Image ||
      P.hasClipping() || !P.transform().isIdentity() || P.renderHints() & QPainter::Antialiasing ||
      P.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  auto* image = static_cast<QImage*>(FDevice);
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1) return false;

  const QRgb pen = ToQColor(FPenColor).rgb(), brush = ToQColor(FBrushColor).rgb();
  const std::uint64_t key = static_cast<std::uint64_t>(w) | static_cast<std::uint64_t>(h) << 8 |
                            std::uint64_t{FBrushStyle == bsSolid} << 16 |
                            static_cast<std::uint64_t>(pen & 0xFFFFFF) << 17 |
                            static_cast<std::uint64_t>(FBrushStyle == bsSolid ? brush & 0xFFFFFF : 0) << 41;
  TCache& c = *FCache;
  TEllipseStamp* stamp = nullptr;
  TEllipseStamp* oldest = &c.Stamps[0];
  for (TEllipseStamp& s : c.Stamps) {
    if (s.Used && s.Key == key) {
      stamp = &s;
      break;
    }
    if (s.Used < oldest->Used) oldest = &s;
  }
  if (!stamp) {
    stamp = oldest;
    constexpr int m = TEllipseStamp::kMargin;
    QImage drawn(static_cast<int>(w) + 2 * m, static_cast<int>(h) + 2 * m, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
      QPainter q(&drawn);
      q.setRenderHints(P.renderHints());
      q.setPen(P.pen());
      q.setBrush(P.brush());
      q.drawEllipse(QRect(m, m, static_cast<int>(w) - 1, static_cast<int>(h) - 1));
    }
    stamp->Key = key;
    stamp->Width = drawn.width();
    stamp->Height = drawn.height();
    stamp->Pixels.assign(static_cast<std::size_t>(stamp->Width) * static_cast<std::size_t>(stamp->Height), 0);
    stamp->Usable = true;
    for (int y = 0; y < drawn.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
      for (int x = 0; x < drawn.width(); ++x) {
        const int alpha = qAlpha(line[x]);
        if (alpha != 0 && alpha != 255) stamp->Usable = false;
        if (alpha == 255) stamp->Pixels[static_cast<std::size_t>(y * stamp->Width + x)] = line[x];
      }
    }
  }
  stamp->Used = ++c.StampTick;
  if (!stamp->Usable) return false;

  const std::int32_t left = X1 - TEllipseStamp::kMargin, top = Y1 - TEllipseStamp::kMargin;
  const std::int32_t x0 = std::max(0, -left), x1 = std::min(stamp->Width, image->width() - left);
  const std::int32_t y0 = std::max(0, -top), y1 = std::min(stamp->Height, image->height() - top);
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (std::int32_t y = y0; y < y1; ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + (top + y) * stride) + left;
    const QRgb* from = stamp->Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stamp->Width);
    for (std::int32_t x = x0; x < x1; ++x)
      if (from[x]) line[x] = from[x];
  }
  return true;
}

void TCanvas::Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                  std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  QPainter* p = Painter();
  if (!p) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  const double cx = (X1 + X2) / 2.0, cy = (Y1 + Y2) / 2.0;
  const double a = RayAngle16(cx, cy, X3, Y3);
  double span = RayAngle16(cx, cy, X4, Y4) - a;
  if (span <= 0) span += 360 * 16;  // equal rays: the whole ellipse
  p->drawArc(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), static_cast<int>(std::lround(a)),
             static_cast<int>(std::lround(span)));
}

void DrawSlantedLine(QImage& Image, TPoint From, TPoint To, QRgb Colour) {
  const int w = Image.width(), h = Image.height();
  double fx = From.X, fy = From.Y, tx = To.X, ty = To.Y;
  if (w <= 0 || h <= 0 || !CutToImage(fx, fy, tx, ty, w, h)) return;
  auto x1 = static_cast<std::int32_t>(fx * 64.), y1 = static_cast<std::int32_t>(fy * 64.);
  auto x2 = static_cast<std::int32_t>(tx * 64.), y2 = static_cast<std::int32_t>(ty * 64.);
  uchar* bits = Image.bits();
  const qsizetype stride = Image.bytesPerLine();
  const auto put = [&](std::int32_t X, std::int32_t Y) {
    if (X >= 0 && X < w && Y >= 0 && Y < h) reinterpret_cast<QRgb*>(bits + Y * stride)[X] = Colour;
  };
  if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    StepLine(y1, y2, x1, FixedDiv(x2 - x1, y2 - y1), [&](std::int32_t Y, std::int32_t X) { put(X, Y); });
  } else {
    if (x1 == x2) return;
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    StepLine(x1, x2, y1, FixedDiv(y2 - y1, x2 - x1), put);
  }
}

void TCanvas::Polyline(const TPoint* Points, std::int32_t Count) {
  if (Count <= 0) return;
  if (QPainter* p = Painter())
    WithQtPoints(Points, Count, [p](const QPoint* q, int n) { p->drawPolyline(q, n); });
}

void TCanvas::Polygon(const TPoint* Points, std::int32_t Count) {
  if (Count <= 0) return;
  if (QPainter* p = Painter())
    WithQtPoints(Points, Count, [p](const QPoint* q, int n) { p->drawPolygon(q, n); });
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  QPainter* p = Painter();
  if (!p) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  p->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::FillRect(const TRect& R) {
  if (FBrushStyle != bsSolid && QtBrushStyle(FBrushStyle) == Qt::NoBrush) return;
  QPainter* p = Painter();
  if (!p || R.Right <= R.Left || R.Bottom <= R.Top) return;
  TPlainMode plain(p);
  p->fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), p->brush());
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  TFontInfo& f = CurrentFont();
  TTextInfo& t = Measured(f, Text);
  const std::int32_t w = t.Width;
  if (QPainter* p = Painter()) {
    const bool fast = FDevice->devType() == QInternal::Image && Prepare(*p, f, t, Text);
    if (!fast) p->setFont(f.Font);
    TPlainMode plain(p);
    if (FBrushStyle == bsSolid) p->fillRect(QRect(X, Y, w, f.Height), ToQColor(FBrushColor));
    const TColor color = FFont.Color();
    if (fast) {
      // The glyphs drawText would draw, from the ones shaped before.
      p->setPen(FCache->Pens.Get(StateKey(color, kTextPen), [&] { return QPen(ToQColor(color)); }));
      const QPointF at(X, Y + f.Ascent - t.Baseline);
      if (!StampedText(*p, t, X, Y, ToQColor(color).rgb(), at)) {
        for (const QGlyphRun& run : t.Runs) p->drawGlyphRun(at, run);
      }
      ApplyPen();
    } else {
      p->save();
      p->setPen(ToQColor(color));
      p->drawText(QPoint(X, Y + f.Ascent), ToQString(Text));
      p->restore();
    }
  }
  FPenPos = {X + w, Y};
}

bool TCanvas::StampedText(QPainter& P, TTextInfo& Info, std::int32_t X, std::int32_t Y, QRgb Pen,
                          QPointF At) {
  if (FDevice->devType() != QInternal::Image || P.hasClipping() || !P.transform().isIdentity()) return false;
  auto* image = static_cast<QImage*>(FDevice);
  if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1) return false;
  const QPointF from = At - QPointF(X, Y);  // the runs' place from the drawing point
  // A text drawn once (the first frame's) is not worth keeping yet.
  if (!Info.HasBox && !Info.SeenBefore) {
    Info.SeenBefore = true;
    return false;
  }
  if (!Info.HasBox) {
    // What the runs touch, found by drawing them once apart (a whole-pixel
    // move away), with a pixel of room for smoothing that differs by device.
    Info.HasBox = true;
    QRectF r;
    for (const QGlyphRun& run : Info.Runs) r |= run.boundingRect();
    const QRect room = r.translated(from).toAlignedRect().adjusted(-4, -4, 4, 4);
    if (r.isEmpty() || room.width() > 4096 || room.height() > 1024) return false;
    QImage apart(room.size(), QImage::Format_ARGB32_Premultiplied);
    apart.fill(Qt::transparent);
    {
      QPainter q(&apart);
      q.setRenderHints(P.renderHints());
      q.setPen(Qt::black);
      for (const QGlyphRun& run : Info.Runs) q.drawGlyphRun(from - QPointF(room.topLeft()), run);
    }
    QRect touched;
    for (int y = 0; y < apart.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(apart.constScanLine(y));
      for (int x = 0; x < apart.width(); ++x)
        if (qAlpha(line[x])) touched |= QRect(x, y, 1, 1);
    }
    if (!touched.isEmpty()) Info.Box = touched.translated(room.topLeft()).adjusted(-1, -1, 1, 1);
  }
  if (Info.Box.isEmpty()) return false;
  const QRect box = Info.Box.translated(X, Y);
  if (!image->rect().contains(box)) return false;
  uchar* bits = image->bits();
  const qsizetype stride = image->bytesPerLine();
  const auto row = [&](int Y) { return reinterpret_cast<QRgb*>(bits + Y * stride) + box.left(); };
  const QRgb background = row(box.top())[0];
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const QRgb* line = row(y);
    for (int x = 0; x < box.width(); ++x)
      if (line[x] != background) return false;
  }
  const int hints = static_cast<int>(P.renderHints());
  const auto width = static_cast<std::size_t>(box.width());
  if (Info.Stamped && Info.StampBackground == background && Info.StampPen == Pen && Info.StampHints == hints) {
    for (int y = 0; y < box.height(); ++y)
      std::memcpy(row(box.top() + y), Info.Stamp.data() + static_cast<std::size_t>(y) * width, width * sizeof(QRgb));
    return true;
  }
  for (const QGlyphRun& run : Info.Runs) P.drawGlyphRun(At, run);
  Info.Stamp.resize(width * static_cast<std::size_t>(box.height()));
  for (int y = 0; y < box.height(); ++y)
    std::memcpy(Info.Stamp.data() + static_cast<std::size_t>(y) * width, row(box.top() + y), width * sizeof(QRgb));
  Info.Stamped = true;
  Info.StampBackground = background;
  Info.StampPen = Pen;
  Info.StampHints = hints;
  return true;
}

std::int32_t TCanvas::TextWidth(const std::string& Text) { return Measured(CurrentFont(), Text).Width; }

std::int32_t TCanvas::TextHeight(const std::string&) { return CurrentFont().Height; }

void TCanvas::CopyRect(const TRect& DestRect, TCanvas& Source, const TRect& SourceRect) {
  auto* image = dynamic_cast<QImage*>(Source.FDevice);
  if (!image || image->isNull()) return;
  QPainter* p = Painter();
  if (!p) return;
  QRect from(SourceRect.Left, SourceRect.Top, SourceRect.Right - SourceRect.Left,
             SourceRect.Bottom - SourceRect.Top);
  // The source rectangle is in logical pixels; the image counts device pixels.
  if (const qreal r = image->devicePixelRatio(); r != 1)
    from = QRectF(from.x() * r, from.y() * r, from.width() * r, from.height() * r).toAlignedRect();
  const QRect to(DestRect.Left, DestRect.Top, DestRect.Right - DestRect.Left, DestRect.Bottom - DestRect.Top);
  if (from.isEmpty() || to.isEmpty()) return;
  // The source may have a painter open: raster painting is done at once, so
  // its pixels are complete and can be read as they are.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  if (&Source == this)
    p->drawImage(to, image->copy(from));
  else
    p->drawImage(to, *image, from);
  ApplyMode();
}

TBitmap::TBitmap(std::int32_t Width, std::int32_t Height) : FCanvas(std::make_unique<TCanvas>()) {
  SetSize(Width, Height);
}

TBitmap::~TBitmap() { FCanvas.reset(); }

void TBitmap::SetSize(std::int32_t Width, std::int32_t Height) { Resize(Width, Height, FRatio); }

void TBitmap::SetPixelRatio(double Ratio) {
  if (!(Ratio >= 1 && Ratio <= 8)) Ratio = 1;
  Resize(FWidth, FHeight, Ratio);
}

void TBitmap::Resize(std::int32_t Width, std::int32_t Height, double Ratio) {
  if (Width < 0) Width = 0;
  if (Height < 0) Height = 0;
  if (!FImage.isNull() && Width == FWidth && Height == FHeight && Ratio == FRatio) return;
  FRatio = Ratio;
  if (FImage.isNull() && (Width == 0 || Height == 0)) {
    FWidth = Width;
    FHeight = Height;
    FCanvas->SetDevice(&FImage);
    return;
  }
  FCanvas->SetDevice(nullptr);
  QImage next;
  if (Width > 0 && Height > 0) {
    next = QImage(static_cast<int>(std::ceil(Width * Ratio)), static_cast<int>(std::ceil(Height * Ratio)),
                  QImage::Format_RGB32);
    if (next.isNull()) throw std::bad_alloc();
    next.setDevicePixelRatio(Ratio);
    next.fill(Qt::white);
    if (!FImage.isNull()) {
      QPainter p(&next);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FImage);
    }
  }
  FImage = std::move(next);
  FWidth = FImage.isNull() ? 0 : Width;
  FHeight = FImage.isNull() ? 0 : Height;
  FCanvas->SetDevice(&FImage);
}

void TBitmap::Assign(const TBitmap& Source) {
  if (&Source == this) return;
  const QImage& from = Source.FImage;
  if (!FImage.isNull() && from.size() == FImage.size() && from.format() == FImage.format() &&
      from.bytesPerLine() == FImage.bytesPerLine() && Source.FRatio == FRatio) {
    // Raster painting is done at once, so both sides may have painters open.
    std::memcpy(FImage.bits(), from.constBits(), static_cast<std::size_t>(from.sizeInBytes()));
    return;
  }
  FCanvas->SetDevice(nullptr);
  FImage = from.copy();
  FWidth = Source.FWidth;
  FHeight = Source.FHeight;
  FRatio = Source.FRatio;
  FCanvas->SetDevice(&FImage);
}

const QImage& TBitmap::Image() {
  // Raster painting is done at once, so the painter may stay open; a copy of
  // an image that is being painted is a deep one.
  return FImage;
}

}  // namespace quellix
