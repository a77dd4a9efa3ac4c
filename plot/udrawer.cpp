/*
 * Maps between world coordinates and pixels, clips lines to the drawing area, and runs the list of
 * drawers that paint and take mouse events. A mapping is ordered and widened before its scales are
 * computed, and those scales then serve both directions of conversion. TGColl holds plain
 * pointers: PaintAll gives each eligible drawer the collection's output, colour mode and mapping
 * before calling its Draw, and mouse events go through ToReceivers with the same mapping. A drawer
 * and its collection point at each other, so the destructor of either cuts the link. Static
 * initialisation registers TDrawer with its streamed properties.
 */
#include "plot/udrawer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/formstream.h"
#include "plot/uoutput_base.h"

namespace quellix {

namespace {
// Outcode of a point for ClipLine: one bit per side it lies beyond, 0 when inside, edges included.
// With limits 0..99, the point (-5, 120) gives 1 | 8 = 9.
std::int32_t Code(std::int32_t X, std::int32_t Y, std::int32_t XMin, std::int32_t YMin, std::int32_t XMax,
                  std::int32_t YMax) {
  std::int32_t c = 0;
  if (X < XMin) c |= 1;
  if (X > XMax) c |= 2;
  if (Y < YMin) c |= 4;
  if (Y > YMax) c |= 8;
  return c;
}

// Limits the value before the cast, because converting a NaN or an out-of-range double to an
// integer is undefined. Infinities end at plus or minus kMaxPixel, and 2.5 rounds to 2.
std::int32_t RoundPixel(double V) {
  if (std::isnan(V)) return 0;
  const double r = std::nearbyint(V);  // default rounding: halves to even
  if (r > kMaxPixel) return kMaxPixel;
  if (r < -kMaxPixel) return -kMaxPixel;
  return static_cast<std::int32_t>(r);
}

// The font's style set as a list of names, in bit order.
const char* const kFontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Bit i of the set yields the i-th name, so a style of 5 (bits 0 and 2) becomes fsBold,
// fsUnderline.
TFormValue FontStyleValue(TFontStyles Style) {
  TFormValue v;
  v.Kind = TFormValue::vkList;
  for (std::size_t i = 0; i < std::size(kFontStyleNames); ++i)
    if (Style & (1u << i)) v.Items.push_back(TFormValue::MakeIdent(kFontStyleNames[i]));
  return v;
}

// Inverse of FontStyleValue. An empty list gives style 0, and a repeated name sets the same bit
// again without effect.
TFontStyles FontStyleOf(const TFormValue& V) {
  if (V.Kind != TFormValue::vkList) throw EFormError("Invalid property value");
  const std::vector<std::string> names(std::begin(kFontStyleNames), std::end(kFontStyleNames));
  TFontStyles style = 0;
  for (const TFormValue& item : V.Items)
    style |= static_cast<TFontStyles>(1u << formvalue::ToEnum(item, names));
  return style;
}

// The drawer's font, streamed as its parts (Font.Name, ...), set on the font itself.
std::vector<TPropertyInfo> FontProperties() {
  TPropertyInfo name;
  name.Name = "Font.Name";
  name.Get = [](TComponent& c) { return TFormValue::MakeString(dynamic_cast<TDrawer&>(c).Font().Name()); };
  name.Set = [](TComponent& c, const TFormValue& v) {
    if (v.Kind != TFormValue::vkString) throw EFormError("Invalid property value");
    dynamic_cast<TDrawer&>(c).Font().SetName(v.Text);
  };
  TPropertyInfo style;
  style.Name = "Font.Style";
  style.Get = [](TComponent& c) { return FontStyleValue(dynamic_cast<TDrawer&>(c).Font().Style()); };
  style.Set = [](TComponent& c, const TFormValue& v) {
    dynamic_cast<TDrawer&>(c).Font().SetStyle(FontStyleOf(v));
  };
  style.IsDefault = [](TComponent& c) { return dynamic_cast<TDrawer&>(c).Font().Style() == 0; };
  return {
      ColorProperty<TDrawer>(
          "Font.Color", [](TDrawer& d) { return d.Font().Color(); },
          [](TDrawer& d, TColor v) { d.Font().SetColor(v); }, std::nullopt),
      IntegerProperty<TDrawer>(
          "Font.Size", [](TDrawer& d) { return d.Font().Size(); },
          [](TDrawer& d, std::int32_t v) { d.Font().SetSize(v); }, std::nullopt),
      std::move(name),
      std::move(style),
  };
}

// Published properties of drawers, for form streaming.
const bool Registered = [] {
  TComponentClass c;
  c.Name = "TDrawer";
  c.Type = typeid(TDrawer);
  c.Create = [](TComponent* Owner) -> TComponent* { return new TDrawer(Owner); };
  c.Properties = {
      BoolProperty<TDrawer>("Visible", &TDrawer::Visible, &TDrawer::SetVisible, true),
      BoolProperty<TDrawer>("BWColors", &TDrawer::BWColors, &TDrawer::SetBWColors, std::nullopt),
      ColorProperty<TDrawer>("Color", &TDrawer::Color, &TDrawer::SetColor, std::nullopt),
  };
  for (TPropertyInfo& p : FontProperties()) c.Properties.push_back(std::move(p));
  c.Properties.push_back(BoolProperty<TDrawer>("ReceivesEvents", &TDrawer::ReceivesEvents,
                                               &TDrawer::SetReceivesEvents, std::nullopt));
  RegisterComponentClass(std::move(c));
  return true;
}();
}  // namespace

// Pixel rows grow downwards, so Y is measured from the top bound Y1: with Y1 = 10 and YScale = 20,
// world y 7.5 lands on row 50.
TPoint TMapping::WorldToPixel(double X, double Y) const {
  return TPoint{RoundPixel((X - X0) * XScale), RoundPixel((Y1 - Y) * YScale)};
}

// Divides by the scales, so the result is meaningful only while HasScales() holds.
TRealPoint TMapping::PixelToWorld(std::int32_t PX, std::int32_t PY) const {
  return TRealPoint{PX / XScale + X0, Y1 - PY / YScale};
}

bool TMapping::HasScales() const {
  return std::isfinite(XScale) && std::isfinite(YScale) && XScale != 0 && YScale != 0;
}

// Compares bit patterns rather than values: a NaN equals an identical NaN, so it does not count as
// a change every time, while 0.0 and -0.0 differ.
bool TMapping::SameAs(const TMapping& Other) const {
  const auto same = [](double A, double B) {
    return std::bit_cast<std::uint64_t>(A) == std::bit_cast<std::uint64_t>(B);
  };
  return same(XScale, Other.XScale) && same(YScale, Other.YScale) && same(X0, Other.X0) &&
         same(Y0, Other.Y0) && same(X1, Other.X1) && same(Y1, Other.Y1) && Width == Other.Width &&
         Height == Other.Height;
}

// Keeps the lower bound and moves the upper one when the span is too small, whereas OrderAndCentre
// keeps the midpoint. Either way the span that ScaleTo divides by is not zero.
void TMapping::OrderAndWidenForPaint() {
  if (X0 > X1) std::swap(X0, X1);
  if (Y0 > Y1) std::swap(Y0, Y1);
  if (std::fabs(X1 - X0) < kMinSpan) X1 = X0 + kMinSpan;
  if (std::fabs(Y1 - Y0) < kMinSpan) Y1 = Y0 + kMinSpan;
}

void TMapping::OrderAndCentre(double& Low, double& High) {
  if (Low > High) std::swap(Low, High);
  if (High - Low < kMinSpan) {
    const double c = Low + (High - Low) / 2;
    Low = c - kMinSpan / 2;
    High = c + kMinSpan / 2;
  }
}

// With KeepAspect the smaller scale serves both axes, so the whole window still fits: a 10 x 10
// world in 400 x 300 pixels has scales 40 and 30, and both become 30.
void TMapping::ScaleTo(std::int32_t AWidth, std::int32_t AHeight, bool KeepAspect) {
  Width = AWidth;
  Height = AHeight;
  XScale = std::fabs(AWidth / (X1 - X0));
  YScale = std::fabs(AHeight / (Y1 - Y0));
  if (KeepAspect) XScale = YScale = std::min(XScale, YScale);
}

TMapping TMapping::ForArea(std::int32_t AWidth, std::int32_t AHeight, bool KeepAspect) const {
  TMapping m = *this;
  m.OrderAndWidenForPaint();
  m.ScaleTo(AWidth, AHeight, KeepAspect);
  return m;
}

// Computes A * B / C in 64 bits, rounding halves away from zero: 7 * 5 / 2 gives 18, and -7 * 5 /
// 2 gives -18. A quotient too large for the result type returns -1.
std::int32_t MulDivRound(std::int32_t A, std::int32_t B, std::int32_t C) {
  const bool negative = ((A < 0) + (B < 0) + (C < 0)) % 2 == 1;
  const auto abs32 = [](std::int32_t v) -> std::uint64_t {
    return v < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
  };
  const std::uint64_t p = abs32(A) * abs32(B);
  const std::uint64_t d = abs32(C);
  // Rejects quotients of 2^31 or more without dividing. It also catches C = 0, since 0 >= 0 holds,
  // so the division below never sees a zero divisor.
  if (2 * (p >> 32) >= d) return -1;
  std::uint64_t q = p / d;
  const std::uint64_t r = p % d;
  if (d - r <= r) ++q;
  // The test above lets a few quotients just past 2^31 through; they would
  // wrap around, so they count as oversized too.
  if (q > 0x7FFFFFFFu) return -1;
  return negative ? -static_cast<std::int32_t>(q) : static_cast<std::int32_t>(q);
}

// Cuts the segment to the inclusive rectangle in place, first against top and bottom, then left
// and right; false means nothing is left to draw. With limits 0..99, (-50, 20)-(50, 120) first has
// its second end moved to (29, 99), then its first end to (0, 70). The ends may already have been
// altered when false is returned.
bool ClipLine(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2, std::int32_t XMin,
              std::int32_t YMin, std::int32_t XMax, std::int32_t YMax) {
  std::int32_t c1 = Code(X1, Y1, XMin, YMin, XMax, YMax);
  std::int32_t c2 = Code(X2, Y2, XMin, YMin, XMax, YMax);
  // A shared bit means both ends lie beyond the same side, so the segment cannot cross the
  // rectangle.
  if (c1 & c2) return false;
  if (c1 == 0 && c2 == 0) return true;
  if (c1 & 12) {
    // Bit 8 outweighs the other three together (at most 7), so c1 >= 8 means the point is beyond
    // YMax. The other end is not beyond that same side, so the two Y values differ and the divisor
    // is not zero.
    const std::int32_t l = c1 >= 8 ? YMax : YMin;
    X1 = Add32(X1, MulDivRound(Sub32(l, Y1), Sub32(X2, X1), Sub32(Y2, Y1)));
    Y1 = l;
    // The point now sits on a horizontal edge, so only its left and right bits still matter.
    c1 = Code(X1, Y1, XMin, YMin, XMax, YMax) & 3;
  }
  if (c2 & 12) {
    const std::int32_t l = c2 >= 8 ? YMax : YMin;
    X2 = Add32(X2, MulDivRound(Sub32(l, Y2), Sub32(X2, X1), Sub32(Y2, Y1)));
    Y2 = l;
    c2 = Code(X2, Y2, XMin, YMin, XMax, YMax) & 3;
  }
  // Tested again because the cuts move X: with limits 0..99, (-50, 50)-(50, 150) becomes (-50,
  // 50)-(-1, 99), wholly to the left, and is dropped here.
  if (c1 & c2) return false;
  if (c1 == 0 && c2 == 0) return true;
  if (c1 != 0) {
    const std::int32_t l = c1 == 1 ? XMin : XMax;
    Y1 = Add32(Y1, MulDivRound(Sub32(l, X1), Sub32(Y2, Y1), Sub32(X2, X1)));
    X1 = l;
  }
  if (c2 != 0) {
    const std::int32_t l = c2 == 1 ? XMin : XMax;
    Y2 = Add32(Y2, MulDivRound(Sub32(l, X2), Sub32(Y2, Y1), Sub32(X2, X1)));
    X2 = l;
  }
  return true;
}

TDrawer::TDrawer(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  (void)Registered;  // a use of the table: its class is registered before the first object
  FMapping = TMapping{1, 1, 0, 0, 1, 1, 0, 0};
}

TDrawer::~TDrawer() {
  Destroying();
  // Without this the collection would keep a pointer to a destroyed drawer and use it in the next
  // paint or mouse event.
  if (FCollection) FCollection->Remove(this);
}

// The base version draws nothing; it only clears the changed flag, and only when the drawer is
// unlocked and visible. PaintAll brackets the call with Unlock and Lock.
void TDrawer::Draw() {
  if (!FLocked && FVisible) FChanged = false;
}

void TDrawer::Redraw() { Draw(); }

// Returns true when the mapping was already the same. A difference sets FChanged, but an equal
// mapping does not clear a flag set earlier.
bool TDrawer::SetMapping(const TMapping& M) {
  const bool same = M.SameAs(FMapping);
  if (!same) FChanged = true;
  FMapping = M;
  return same;
}

void TDrawer::MouseMove(TShiftState, std::int32_t, std::int32_t) {}
void TDrawer::MouseDown(TMouseButton, TShiftState, std::int32_t, std::int32_t) {}
void TDrawer::MouseUp(TMouseButton, TShiftState, std::int32_t, std::int32_t) {}

void TDrawer::WorldToPixelXY(double X, double Y, std::int32_t& PX, std::int32_t& PY) const {
  const TPoint p = FMapping.WorldToPixel(X, Y);
  PX = p.X;
  PY = p.Y;
}

// Sends the pixels to the output as given, without the clipping that DrawWorldLine does.
void TDrawer::DrawPixelLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (!FOutput) return;
  FOutput->MoveTo(X1, Y1);
  FOutput->LineTo(X2, Y2);
}

void TDrawer::DrawWorldLine(double X1, double Y1, double X2, double Y2) {
  std::int32_t p1x, p1y, p2x, p2y;
  WorldToPixelXY(X1, Y1, p1x, p1y);
  WorldToPixelXY(X2, Y2, p2x, p2y);
  if (!FOutput) return;
  // The limits are inclusive, hence the -1: an area 400 pixels wide has columns 0 to 399.
  if (ClipLine(p1x, p1y, p2x, p2y, 0, 0, FMapping.Width - 1, FMapping.Height - 1)) {
    FOutput->MoveTo(p1x, p1y);
    FOutput->LineTo(p2x, p2y);
  }
}

void TDrawer::SetFont(const TFont& F) {
  // The comparison must come before Assign, after which the two fonts would no longer differ.
  if (F.Name() != FFont->Name() || F.Size() != FFont->Size() || F.Style() != FFont->Style() ||
      F.Color() != FFont->Color())
    FChanged = true;
  FFont->Assign(F);
}

TGColl::TGColl() { FList.reserve(128); }

// The drawers are not deleted here. Clearing their back pointers keeps a drawer that outlives the
// collection from calling Remove on it.
TGColl::~TGColl() {
  for (TDrawer* d : FList)
    if (d) d->FCollection = nullptr;
}

// A null drawer throws before the list is touched. The returned index holds only until an earlier
// entry is removed.
std::int32_t TGColl::Add(TDrawer* Drawer) {
  if (!Drawer) throw ENilPassed();
  FList.push_back(Drawer);
  Drawer->FCollection = this;
  return Count() - 1;
}

void TGColl::Remove(TDrawer* Drawer) {
  if (!Drawer) return;
  Drawer->FCollection = nullptr;
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if (*it == Drawer) {
      // Erasing invalidates the iterator, so the loop must end here.
      FList.erase(it);
      return;
    }
}

TDrawer* TGColl::Items(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw udrawer::EOutofRange();
  return FList[static_cast<std::size_t>(Index)];
}

void TGColl::PaintAll() {
  // The count is taken once, so drawers appended during the pass wait for the next one.
  const std::int32_t n = Count();
  // A drawer may leave the list while the pass runs; never index past its end.
  for (std::int32_t i = 0; i < n && i < Count(); ++i) {
    TDrawer* d = FList[static_cast<std::size_t>(i)];
    // Each pass paints a single layer: drawers whose FTopLayer differs from the collection's are
    // left for a pass with the other setting.
    if (!d || !d->FVisible || d->FTopLayer != FTopLayer) continue;
    d->Unlock();
    d->FBWColors = FBWColors;
    d->FOutput = FOutput;
    // Must precede Draw, which converts coordinates with this mapping; it may also set the changed
    // flag that the base Draw then clears.
    d->SetMapping(FMapping);
    d->Draw();
    d->Lock();
  }
}

namespace {
// Hands an event to every drawer that receives events, after giving it the
// collection's mapping. The list is indexed afresh each time, as a handler may
// change it.
template <class F>
void ToReceivers(const std::vector<TDrawer*>& List, const TMapping& Mapping, F Call) {
  // List refers to the collection's own vector and its size is read on every turn, so a drawer
  // appended by a handler still gets this event. Visibility and layer are not considered here.
  for (std::size_t i = 0; i < List.size(); ++i) {
    TDrawer* d = List[i];
    if (!d || !d->ReceivesEvents()) continue;
    d->SetMapping(Mapping);
    Call(d);
  }
}
}  // namespace

void TGColl::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
  ToReceivers(FList, FMapping, [&](TDrawer* d) { d->MouseMove(Shift, X, Y); });
}

void TGColl::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  ToReceivers(FList, FMapping, [&](TDrawer* d) { d->MouseDown(Button, Shift, X, Y); });
}

void TGColl::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
  ToReceivers(FList, FMapping, [&](TDrawer* d) { d->MouseUp(Button, Shift, X, Y); });
}

}  // namespace quellix
