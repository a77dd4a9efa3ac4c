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
  const double v = std::nearbyint(Step * Scale);
  if (!(v > 0)) return 0;
  return v > 1e9 ? 1000000000 : static_cast<std::int64_t>(v);
}

std::int32_t Half(std::int32_t V) { return V >= 0 ? V / 2 : -((-V + 1) / 2); }  // rounded down

void StripZeros(std::string& S) {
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
  (void)Registered;
  FTopLayer = true;
}

double TPanelAxes::TickStep(double Lo, double Hi) {
  const double d = std::fabs((Hi - Lo) / 10);
  if (!(d > 0) || !std::isfinite(d)) return 0;
  const double e = std::floor(std::log10(d));
  const double p = std::pow(10.0, e);
  const double m = d / p;
  // The comparison with 1.3 is made in extended precision, where 1.3 lies just
  // below the double nearest to it: a range of exactly 13 * 10^k takes step 2.
  const long double mx = m;
  if (mx < 1.3L) return p;
  if (m <= 3) return p * 2;
  if (m <= 6.5) return p * 5;
  return p * 10;
}

std::string TPanelAxes::FormatLabel(double V, int Precision) {
  if (std::fabs(V) <= 1e-10) return "0";
  if (!std::isfinite(V)) return std::isnan(V) ? "NAN" : (V > 0 ? "INF" : "-INF");
  char buf[64];
  // Rounded to Precision significant digits first: the exponent decides the form.
  auto r = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::scientific, Precision - 1);
  std::string sci(buf, r.ptr);
  const std::size_t epos = sci.find('e');
  const int exponent = std::atoi(sci.c_str() + epos + 1);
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

void TPanelAxes::DrawXAxis(TBaseOutput* Output, std::int32_t B, std::int32_t RW, std::int32_t RH) {
  const std::int32_t TL = FTickLength;
  const std::int32_t y = RH - B;
  const std::int32_t tip = RW - B / 2;
  Output->SetFont(Font());
  Output->SetPenColor(FBWColors ? clBlack : FAxisColor);
  Output->MoveTo(B, y);
  Output->LineTo(tip, y);
  Output->LineTo(tip - 12, y - 6);
  Output->LineTo(tip - 6, y);
  Output->LineTo(tip - 12, y + 6);
  Output->LineTo(tip, y);

  const double step = TickStep(FMapping.X0, FMapping.X1);
  const std::int64_t pix = PixelStep(step, FMapping.XScale);
  if (pix <= 0) return;
  const std::int64_t last = static_cast<std::int64_t>(RW) - B;
  std::int64_t x = B;
  do {
    Output->MoveTo(static_cast<std::int32_t>(x), y - TL);
    Output->LineTo(static_cast<std::int32_t>(x), y + TL);
    x += pix;
  } while (x <= last);

  x = B;
  double v = FMapping.X0;
  do {
    const std::string text = FormatLabel(v, 5);
    const std::int32_t w = Output->TextWidth(text);
    Output->TextOut(static_cast<std::int32_t>(x) - Half(w), y + TL + 1, text);
    x += pix;
    v += step;
  } while (x <= last);

  if (!FShowGrid) return;
  Output->SetPenColor(FGridColor);
  Output->SetPenStyle(kGridPenStyle);
  x = B;
  do {
    Output->MoveTo(static_cast<std::int32_t>(x), y - TL);
    Output->LineTo(static_cast<std::int32_t>(x), B);
    x += pix;
  } while (x <= last);
  Output->SetPenStyle(kGridPenStyleEnd);
}

void TPanelAxes::DrawYAxis(TBaseOutput* Output, std::int32_t B, std::int32_t RW, std::int32_t RH) {
  const std::int32_t TL = FTickLength;
  const std::int32_t origin = RH - B;
  const std::int32_t tip = B / 2;
  Output->SetFont(Font());
  Output->SetPenColor(FBWColors ? clBlack : FAxisColor);
  Output->MoveTo(B, origin);
  Output->LineTo(B, tip);
  Output->LineTo(B - 6, tip + 12);
  Output->LineTo(B, tip + 6);
  Output->LineTo(B + 6, tip + 12);
  Output->LineTo(B, tip);

  const double step = TickStep(FMapping.Y0, FMapping.Y1);
  const std::int64_t pix = PixelStep(step, FMapping.YScale);
  if (pix <= 0) return;
  std::int64_t y = origin;
  do {
    Output->MoveTo(B - TL, static_cast<std::int32_t>(y));
    Output->LineTo(B + TL, static_cast<std::int32_t>(y));
    y -= pix;
  } while (y >= B);

  y = origin;
  double v = FMapping.Y0;
  do {
    const std::string text = FormatLabel(v, 4);
    const std::int32_t w = Output->TextWidth(text);
    const std::int32_t h = Output->TextHeight(text);
    Output->TextOut(B - TL - 2 - w, static_cast<std::int32_t>(y) - Half(h), text);
    y -= pix;
    v += step;
  } while (y >= B);

  if (!FShowGrid) return;
  Output->SetPenColor(FGridColor);
  Output->SetPenStyle(kGridPenStyle);
  y = static_cast<std::int64_t>(origin) - pix;
  do {
    Output->MoveTo(B + TL, static_cast<std::int32_t>(y));
    Output->LineTo(RW - B, static_cast<std::int32_t>(y));
    y -= pix;
  } while (y >= B);
  Output->SetPenStyle(kGridPenStyleEnd);
}

}  // namespace quellix
