/*
 * Turns a marker style and half-size into strokes, ellipses or filled shapes around a centre
 * pixel. DrawMarkerAt tests the centre against the mapping's area and passes the drawer's own
 * output on to DrawMarker, which makes no such test itself. Stroked shapes move the device's pen
 * position, so a caller drawing lines afterwards has to call MoveTo first.
 */
#include "plot/ulinebase.h"

#include <cmath>

#include "platform/formstream.h"
#include "plot/uoutput_base.h"

namespace quellix {

namespace {
const bool Registered = [] {
  TComponentClass c;
  c.Name = "TLineBase";
  c.ParentName = "TDrawer";
  c.Type = typeid(TLineBase);
  c.Create = [](TComponent* Owner) -> TComponent* { return new TLineBase(Owner); };
  RegisterComponentClass(std::move(c));
  return true;
}();

// The two diagonals of the square of half-side R around (X, Y).
void DiagonalCross(TBaseOutput& Output, std::int32_t X, std::int32_t Y, std::int32_t R) {
  Output.MoveTo(X - R, Y - R);
  Output.LineTo(X + R, Y + R);
  Output.MoveTo(X + R, Y - R);
  Output.LineTo(X - R, Y + R);
}
}  // namespace

TLineBase::TLineBase(TComponent* AOwner) : TDrawer(AOwner) {
  (void)Registered;  // a use of the table: its class is registered before the first object
}

void DrawMarker(TBaseOutput* Output, std::int32_t X, std::int32_t Y, std::int32_t Style, std::int32_t Size) {
  // The unsigned cast lets one comparison reject both ends: 11 is too large, and -1 becomes
  // 4294967295. msNone passes and ends in the default case.
  if (!Output || Size < 1 || static_cast<std::uint32_t>(Style) > msTriangleRight) return;
  const std::int32_t s = Size;
  switch (Style) {
    case msCircle:
      Output->Ellipse(X - s, Y - s, X + s, Y + s);
      break;
    case msDiagonalCross:
      DiagonalCross(*Output, X, Y, s);
      break;
    case msUprightCross:
      Output->MoveTo(X, Y - s);
      Output->LineTo(X, Y + s);
      Output->MoveTo(X - s, Y);
      Output->LineTo(X + s, Y);
      break;
    case msSquare:
      Output->MoveTo(X - s, Y - s);
      Output->LineTo(X + s, Y - s);
      Output->LineTo(X + s, Y + s);
      Output->LineTo(X - s, Y + s);
      Output->LineTo(X - s, Y - s);
      break;
    case msDiamond:
      Output->MoveTo(X - s, Y);
      Output->LineTo(X, Y + s);
      Output->LineTo(X + s, Y);
      Output->LineTo(X, Y - s);
      Output->LineTo(X - s, Y);
      break;
    case msCircleCross: {
      Output->Ellipse(X - s, Y - s, X + s, Y + s);
      // The arms end on the circle, whose points at 45 degrees lie s * sin(pi/4) away in each
      // direction: size 10 gives 7.07, rounded to 7.
      DiagonalCross(*Output, X, Y, static_cast<std::int32_t>(std::nearbyint(s * std::sin(M_PI / 4))));
      break;
    }
    case msTriangleUp:
      Output->FillTriangle(X - s, Y + s, X, Y - s, X + s, Y + s);
      break;
    case msTriangleDown:
      Output->FillTriangle(X - s, Y - s, X, Y + s, X + s, Y - s);
      break;
    case msFilledSquare: {
      // The brush style is kept across the fill, so that later shapes find the one set before.
      const TBrushStyle kept = Output->BrushStyle();
      Output->FillRect(Rect(X - s, Y - s, X + s, Y + s), Output->GetPenColor());
      Output->SetBrushStyle(kept);
      break;
    }
    case msTriangleRight:
      Output->FillTriangle(X - s, Y - s, X + s, Y, X - s, Y + s);
      break;
    default:
      break;
  }
}

void TLineBase::DrawMarkerAt(std::int32_t X, std::int32_t Y, std::int32_t Style, std::int32_t Size) {
  // Only the centre is tested: at X = 1 a marker of size 5 is drawn and reaches to -4. An area
  // with zero width or height lets nothing through.
  if (X > 0 && X < FMapping.Width && Y > 0 && Y < FMapping.Height) DrawMarker(FOutput, X, Y, Style, Size);
}

}  // namespace quellix
