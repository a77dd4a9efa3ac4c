/*
 * Draws a point list as a polyline on the output device, then adds markers in a second pass over
 * the same list. Both passes convert world coordinates with the drawer's stored mapping, so
 * SetMapping has to come before Draw. Static initialization registers the class and its
 * properties, with TLineBase as parent.
 */
#include "plot/uline.h"

#include "platform/formstream.h"
#include "plot/uoutput_base.h"

namespace quellix {

namespace {
const bool Registered = [] {
  TComponentClass c;
  c.Name = "TLine";
  c.ParentName = "TLineBase";
  c.Type = typeid(TLine);
  c.Create = [](TComponent* Owner) -> TComponent* { return new TLine(Owner); };
  c.Properties = {
      IntegerProperty<TLine>("LineWidth", &TLine::LineWidth, &TLine::SetLineWidth, 1),
      ColorProperty<TLine>("LineColor", &TLine::LineColor, &TLine::SetLineColor, 0),
      IntegerProperty<TLine>("MarkerStyle", &TLine::MarkerStyle, &TLine::SetMarkerStyle, 0),
      IntegerProperty<TLine>("MarkerSize", &TLine::MarkerSize, &TLine::SetMarkerSize, 0),
      ColorProperty<TLine>("MarkerColor", &TLine::MarkerColor, &TLine::SetMarkerColor, 0),
  };
  RegisterComponentClass(std::move(c));
  return true;
}();
}  // namespace

TLine::TLine(TComponent* AOwner) : TLineBase(AOwner), FPoints(std::make_unique<TPoints>()) {
  (void)Registered;  // a use of the table: its class is registered before the first object
}

TLine::~TLine() { FPoints.reset(); }

void TLine::Draw() {
  // Returning before the base call leaves Changed as it was, so a change made while locked is
  // still pending after Unlock.
  if (FLocked) return;
  TDrawer::Draw();
  if (!FVisible || !FOutput) return;
  const std::int32_t n = FPoints->Count();
  if (n == 0) return;

  const TPointEntry first = FPoints->GetPoint(0);
  TPoint prev = WorldToPixel(first.X, first.Y);
  FOutput->MoveTo(prev.X, prev.Y);
  TColor saved = FOutput->GetPenColor();
  FOutput->SetPenColor(FBWColors ? clBlack : FLineColor);
  for (std::int32_t i = 1; i < n; ++i) {
    const TPointEntry e = FPoints->GetPoint(i);
    const TPoint cur = WorldToPixel(e.X, e.Y);
    if (e.Connected == 0) {
      FOutput->MoveTo(cur.X, cur.Y);
    } else {
      // ClipLine may move the coordinates it gets, so it works on copies and serves only as a hit
      // test. With a width of 100, a segment from x = -50 to x = -5 just moves the pen, ready for
      // the next point.
      std::int32_t x1 = prev.X, y1 = prev.Y, x2 = cur.X, y2 = cur.Y;
      if (ClipLine(x1, y1, x2, y2, 0, 0, FMapping.Width, FMapping.Height))
        FOutput->LineTo(cur.X, cur.Y);  // the whole segment: the device clips at its own edges
      else
        FOutput->MoveTo(cur.X, cur.Y);
    }
    prev = cur;
  }
  // Restored before the style test, because that test may return.
  FOutput->SetPenColor(saved);

  if (FMarkerStyle == msNone) return;
  saved = FOutput->GetPenColor();
  FOutput->SetPenColor(FMarkerColor);
  for (std::int32_t i = 1; i < n; ++i) {
    const TPoint p = WorldToPixel(FPoints->GetX(i), FPoints->GetY(i));
    DrawMarkerAt(p.X, p.Y, FMarkerStyle, FMarkerSize);
  }
  FOutput->SetPenColor(saved);
}

}  // namespace quellix
