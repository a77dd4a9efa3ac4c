/*
 * Draws the horizontal and vertical axis of a panel with ticks, labels and grid. Each axis turns
 * its world range into a round step and a whole number of pixels (Divide), describes its layout as
 * a TFrame, and hands both to the shared DrawAxis, which swaps the coordinates for the vertical
 * case. Ranges and scales come from FMapping, so the mapping must suit the output's size before
 * Draw is called.
 */
#include "plot/uaxedraw.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/formstream.h"
#include "plot/uoutput_base.h"

namespace quellix {

namespace {
// A pixel step as a loop increment; 0 (or less) means the axis gets no ticks.
std::int64_t PixelStep(double Step, double Scale) {
  // Rounded to whole pixels, so a step of 40.4 pixels puts each tick 40 after the last. The
  // negated test also turns NaN into 0.
  const double v = std::nearbyint(Step * Scale);
  if (!(v > 0)) return 0;
  return v > 1e9 ? 1000000000 : static_cast<std::int64_t>(v);
}

// Plain V / 2 truncates towards zero: -3 gives -1 there and -2 here.
std::int32_t Half(std::int32_t V) { return V >= 0 ? V / 2 : -((-V + 1) / 2); }  // rounded down

void StripZeros(std::string& S) {
  // Without a point the zeros are significant: 100 must not shrink to 1.
  if (S.find('.') == std::string::npos) return;
  while (!S.empty() && S.back() == '0') S.pop_back();
  if (!S.empty() && S.back() == '.') S.pop_back();
}

const bool Registered = [] {
  TComponentClass c;
  c.Name = "TPanelAxes";
  c.ParentName = "TDrawer";
  c.Type = typeid(TPanelAxes);
  c.Create = [](TComponent* Owner) -> TComponent* { return new TPanelAxes(Owner); };
  c.Properties = {
      ColorProperty<TPanelAxes>("AxisColor", &TPanelAxes::AxisColor, &TPanelAxes::SetAxisColor, 255),
      ColorProperty<TPanelAxes>("GridColor", &TPanelAxes::GridColor, &TPanelAxes::SetGridColor, 8421504),
      BoolProperty<TPanelAxes>("ShowGrid", &TPanelAxes::ShowGrid, &TPanelAxes::SetShowGrid, true),
      IntegerProperty<TPanelAxes>("BorderWidth", &TPanelAxes::BorderWidth, &TPanelAxes::SetBorderWidth, 50),
  };
  RegisterComponentClass(std::move(c));
  return true;
}();
}  // namespace

TPanelAxes::TPanelAxes(TComponent* AOwner) : TDrawer(AOwner) {
  (void)Registered;  // a use of the table: its class is registered before the first object
  FTopLayer = true;
}

double TPanelAxes::TickStep(double Lo, double Hi) {
  const double d = std::fabs((Hi - Lo) / 10);
  // An empty, NaN or infinite range ends here, before log10 is asked for its exponent.
  if (!(d > 0) || !std::isfinite(d)) return 0;
  const double e = std::floor(std::log10(d));
  const double p = std::pow(10.0, e);
  const double m = d / p;
  // The comparison with 1.3 is made in extended precision, where 1.3 lies just
  // below the double nearest to it: a range of exactly 13 * 10^k takes step 2.
  const long double mx = m;
  // m is the raw step scaled to lie between 1 and 10. A range of 50 gives d = 5, p = 1, m = 5 and
  // step 5; a range of 70 gives m = 7 and step 10.
  if (mx < 1.3L) return p;
  if (m <= 3) return p * 2;
  if (m <= 6.5) return p * 5;
  return p * 10;
}

std::string TPanelAxes::FormatLabel(double V, int Precision) {
  if (std::fabs(V) <= 1e-10) return "0";
  // Must come before to_chars, whose text for these values has no exponent to find.
  if (!std::isfinite(V)) return std::isnan(V) ? "NAN" : (V > 0 ? "INF" : "-INF");
  char buf[64];
  // Rounded to Precision significant digits first: the exponent decides the form.
  auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::scientific, Precision - 1);
  std::string sci(buf, r.ptr);
  const std::size_t epos = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + epos + 1);
  // 99999.6 at precision 5 rounds to 1.0000e+05, so its exponent is 5 and it becomes 1e+05; 12.5
  // has exponent 1 and is written as 12.500, then stripped.
  if (exponent < Precision && std::fabs(V) >= 0.00001) {
    r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::fixed, Precision - 1 - exponent);
    std::string fixed(buf, r.ptr);
    StripZeros(fixed);
    return fixed;
  }
  std::string mantissa = sci.substr(0, epos);
  StripZeros(mantissa);
  const int ae = std::abs(exponent);
  return mantissa + (exponent < 0 ? "e-" : "e+") + (ae < 10 ? "0" : "") + std::to_string(ae);
}

void TPanelAxes::Draw() {
  TDrawer::Draw();
  if (!FOutput) return;
  FOutput->SetBrushStyle(bsClear);
  DrawXAxis(FOutput, FBorderWidth, FOutput->RectWidth(), FOutput->RectHeight());
  DrawYAxis(FOutput, FBorderWidth, FOutput->RectWidth(), FOutput->RectHeight());
}

std::int64_t TPanelAxes::TDivision::CountFrom(std::int64_t K) const {
  if (Pixels <= 0) return 0;
  // Dir makes the distance left positive on both axes. From 50 to a limit of 350 at 40 pixels a
  // tick, room is 300 and the count 1 + 7 = 8, the last tick at 330.
  const std::int64_t room = (Limit - At(K)) * Dir;
  return room < 0 ? 1 : 1 + room / Pixels;
}

TPanelAxes::TDivision TPanelAxes::Divide(double Lo, double Hi, double Scale, std::int64_t First,
                                         std::int32_t Dir, std::int64_t Limit) {
  TDivision d;
  d.Lo = Lo;
  d.Step = TickStep(Lo, Hi);
  d.Pixels = PixelStep(d.Step, Scale);
  d.First = First;
  d.Dir = Dir;
  d.Limit = Limit;
  return d;
}

void TPanelAxes::DrawXAxis(TBaseOutput* Output, std::int32_t B, std::int32_t RW, std::int32_t RH) {
  const std::int32_t y = RH - B;
  // The tip lies half a border past the tick limit RW - B, which leaves room for the arrowhead
  // beyond the last tick.
  DrawAxis(Output, TFrame{false, y, B, RW - B / 2, y - FTickLength, B, 0, 5},
           Divide(FMapping.X0, FMapping.X1, FMapping.XScale, B, +1, static_cast<std::int64_t>(RW) - B));
}

void TPanelAxes::DrawYAxis(TBaseOutput* Output, std::int32_t B, std::int32_t RW, std::int32_t RH) {
  const std::int32_t origin = RH - B;
  // The grid leaves out the line along the horizontal axis.
  DrawAxis(Output, TFrame{true, B, origin, B / 2, B + FTickLength, RW - B, 1, 4},
           Divide(FMapping.Y0, FMapping.Y1, FMapping.YScale, origin, -1, B));
}

void TPanelAxes::DrawAxis(TBaseOutput* Output, const TFrame& F, const TDivision& D) {
  const auto point = [&](std::int64_t Along, std::int32_t Across) {
    const auto a = static_cast<std::int32_t>(Along);
    return F.Vertical ? TPoint{Across, a} : TPoint{a, Across};
  };
  const auto moveTo = [&](std::int64_t Along, std::int32_t Across) {
    const TPoint p = point(Along, Across);
    Output->MoveTo(p.X, p.Y);
  };
  const auto lineTo = [&](std::int64_t Along, std::int32_t Across) {
    const TPoint p = point(Along, Across);
    Output->LineTo(p.X, p.Y);
  };
  const std::int32_t TL = FTickLength, c = F.Across, tip = F.Tip;
  const std::int32_t back = F.Vertical ? -1 : 1;  // from the tip back along the axis
  Output->SetFont(Font());
  Output->SetPenColor(FBWColors ? clBlack : FAxisColor);
  moveTo(F.From, c);
  lineTo(tip, c);
  // The head is swept back: barbs 12 pixels behind the tip and 6 to each side, meeting at a notch
  // 6 behind it.
  lineTo(tip - 12 * back, c - 6);
  lineTo(tip - 6 * back, c);
  lineTo(tip - 12 * back, c + 6);
  lineTo(tip, c);

  if (D.Pixels <= 0) return;
  const std::int64_t n = D.CountFrom(0);
  for (std::int64_t i = 0; i < n; ++i) {
    moveTo(D.At(i), c - TL);
    lineTo(D.At(i), c + TL);
  }
  // Summing may leave a tiny remainder where zero is meant; FormatLabel prints that as 0.
  double value = D.Lo;
  for (std::int64_t i = 0; i < n; ++i, value += D.Step) {
    const std::string text = FormatLabel(value, F.Precision);
    const std::int32_t w = Output->TextWidth(text);
    const auto at = static_cast<std::int32_t>(D.At(i));
    if (F.Vertical) {
      const std::int32_t h = Output->TextHeight(text);
      Output->TextOut(c - TL - 2 - w, at - Half(h), text);
    } else {
      Output->TextOut(at - Half(w), c + TL + 1, text);
    }
  }

  if (!FShowGrid) return;
  Output->SetPenColor(FGridColor);
  Output->SetPenStyle(kGridPenStyle);
  // An end index, not a count: starting at tick 1 with seven lines left gives 8.
  const std::int64_t grid = F.FirstGridTick + D.CountFrom(F.FirstGridTick);
  for (std::int64_t i = F.FirstGridTick; i < grid; ++i) {
    moveTo(D.At(i), F.GridFrom);
    lineTo(D.At(i), F.GridTo);
  }
  Output->SetPenStyle(kGridPenStyleEnd);
}

}  // namespace quellix
