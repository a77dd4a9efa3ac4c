#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPolygon>
#include <QString>
#include <cmath>
#include <new>
#include <vector>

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
}  // namespace

QColor ToQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor FromQColor(const QColor& Color) {
  return RGB(static_cast<std::uint8_t>(Color.red()), static_cast<std::uint8_t>(Color.green()),
             static_cast<std::uint8_t>(Color.blue()));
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

struct TCanvas::TCache {
  TStateSet<QPen> Pens;
  TStateSet<QBrush> Brushes;
};

namespace {
std::uint64_t StateKey(TColor Color, std::uint32_t Kind) {
  return static_cast<std::uint64_t>(Kind) << 32 | ColorToRGB(Color);
}
}  // namespace

TCanvas::TCanvas(QPaintDevice* Device) : FDevice(Device), FCache(std::make_unique<TCache>()) {}

TCanvas::~TCanvas() { SetDevice(nullptr); }

void TCanvas::SetDevice(QPaintDevice* Device) {
  if (FPainter) {
    FPainter->end();
    FPainter.reset();
  }
  FDevice = Device;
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
  FQtFontValid = false;
  return FPainter.get();
}

void TCanvas::ApplyPen() {
  if (!FPainter) return;
  FPainter->setPen(FCache->Pens.Get(StateKey(FPenColor, static_cast<std::uint32_t>(FPenStyle)), [this] {
    // A cosmetic one-pixel pen whose flat cap leaves out a line's last pixel,
    // so that joined lines drawn in not-xor mode do not cancel at the joints.
    QPen pen(ToQColor(FPenColor));
    pen.setWidth(0);
    pen.setCosmetic(true);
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

const QFont& TCanvas::QtFont() {
  if (!FQtFontValid || !(FQtFontOf == FFont)) {
    QFont f(ToQString(FFont.Name()));
    f.setPixelSize(FFont.PixelHeight());
    f.setBold(FFont.Style() & fsBold);
    f.setItalic(FFont.Style() & fsItalic);
    f.setUnderline(FFont.Style() & fsUnderline);
    f.setStrikeOut(FFont.Style() & fsStrikeOut);
    FQtFont = f;
    FQtFontOf = FFont;
    FQtFontValid = true;
  }
  return FQtFont;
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
  if (QPainter* p = Painter()) p->drawLine(QLine(FPenPos.X, FPenPos.Y, X, Y));
  FPenPos = {X, Y};
}

void TCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  QPainter* p = Painter();
  if (!p) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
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

void TCanvas::Polyline(const TPoint* Points, std::int32_t Count) {
  if (Count <= 0) return;
  if (QPainter* p = Painter()) {
    QPolygon poly(Count);
    for (std::int32_t i = 0; i < Count; ++i) poly.setPoint(i, Points[i].X, Points[i].Y);
    p->drawPolyline(poly);
  }
}

void TCanvas::Polygon(const TPoint* Points, std::int32_t Count) {
  if (Count <= 0) return;
  if (QPainter* p = Painter()) {
    QPolygon poly(Count);
    for (std::int32_t i = 0; i < Count; ++i) poly.setPoint(i, Points[i].X, Points[i].Y);
    p->drawPolygon(poly);
  }
}

void TCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  QPainter* p = Painter();
  if (!p) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
  p->drawRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

namespace {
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

void TCanvas::FillRect(const TRect& R) {
  if (FBrushStyle != bsSolid && QtBrushStyle(FBrushStyle) == Qt::NoBrush) return;
  QPainter* p = Painter();
  if (!p || R.Right <= R.Left || R.Bottom <= R.Top) return;
  TPlainMode plain(p);
  p->fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), p->brush());
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  const std::int32_t w = TextWidth(Text);
  if (QPainter* p = Painter()) {
    const QFont& f = QtFont();
    p->setFont(f);
    const QFontMetrics fm(f, FDevice);
    const QString s = ToQString(Text);
    TPlainMode plain(p);
    if (FBrushStyle == bsSolid) p->fillRect(QRect(X, Y, w, fm.height()), ToQColor(FBrushColor));
    p->save();
    p->setPen(ToQColor(FFont.Color()));
    p->drawText(QPoint(X, Y + fm.ascent()), s);
    p->restore();
  }
  FPenPos = {X + w, Y};
}

std::int32_t TCanvas::TextWidth(const std::string& Text) {
  return QFontMetrics(QtFont(), FDevice).horizontalAdvance(ToQString(Text));
}

std::int32_t TCanvas::TextHeight(const std::string&) { return QFontMetrics(QtFont(), FDevice).height(); }

void TCanvas::CopyRect(const TRect& DestRect, TCanvas& Source, const TRect& SourceRect) {
  auto* image = dynamic_cast<QImage*>(Source.FDevice);
  if (!image || image->isNull()) return;
  QPainter* p = Painter();
  if (!p) return;
  const QRect from(SourceRect.Left, SourceRect.Top, SourceRect.Right - SourceRect.Left,
                   SourceRect.Bottom - SourceRect.Top);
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

void TBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
  if (Width < 0) Width = 0;
  if (Height < 0) Height = 0;
  if (!FImage.isNull() && Width == FImage.width() && Height == FImage.height()) return;
  if (FImage.isNull() && (Width == 0 || Height == 0)) {
    FCanvas->SetDevice(&FImage);
    return;
  }
  FCanvas->SetDevice(nullptr);
  QImage next;
  if (Width > 0 && Height > 0) {
    next = QImage(Width, Height, QImage::Format_RGB32);
    if (next.isNull()) throw std::bad_alloc();
    next.fill(Qt::white);
    if (!FImage.isNull()) {
      QPainter p(&next);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FImage);
    }
  }
  FImage = std::move(next);
  FCanvas->SetDevice(&FImage);
}

const QImage& TBitmap::Image() {
  // Raster painting is done at once, so the painter may stay open; a copy of
  // an image that is being painted is a deep one.
  return FImage;
}

}  // namespace quellix
