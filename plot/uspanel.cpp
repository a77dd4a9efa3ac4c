#include "plot/uspanel.h"

#include "platform/formstream.h"
#include "plot/uoutput_base.h"
#include "plot/uoutput_canvas.h"

namespace quellix {

namespace {

const bool Registered = [] {
  TComponentClass c;
  c.Name = "TStandartPanel";
  c.ParentName = "TDPanel";
  c.Type = typeid(TStandartPanel);
  c.Create = [](TComponent* Owner) -> TComponent* {
    return new TStandartPanel(Owner, dynamic_cast<QWidget*>(Owner));
  };
  c.Properties = {
      BoolProperty<TStandartPanel>("AxisVisible", &TStandartPanel::AxisVisible,
                                   &TStandartPanel::SetAxisVisible, true),
      IntegerProperty<TStandartPanel>("BorderWidth", &TStandartPanel::BorderWidth,
                                      &TStandartPanel::SetBorderWidth, 50),
  };
  RegisterComponentClass(std::move(c));
  return true;
}();

// The largest plot area painted, with room left for the axes' arithmetic.
constexpr std::int64_t kMaxPlotArea = std::int64_t{1} << 30;

// Puts the collection back on the bottom layer however a pass ends.
struct TBottomLayerAfter {
  TGColl& Coll;
  ~TBottomLayerAfter() { Coll.SetTopLayer(false); }
};

}  // namespace

TStandartPanel::TStandartPanel(TComponent* AOwner, QWidget* AParent) : TDPanel(AOwner, AParent) {
  (void)Registered;  // a use of the table: its class is registered before the first object
  FAxes = std::make_unique<TPanelAxes>(nullptr);
  DrawerList().Add(FAxes.get());
  resize(200, 150);
}

TStandartPanel::~TStandartPanel() { FAxes.reset(); }

void TStandartPanel::Paint() {
  if (Designing()) {
    PaintDesign();
    return;
  }
  if (!FReady || !FOffscreen) return;
  const std::int32_t W = width(), H = height(), B = FBorderWidth;
  FAxes->SetBorderWidth(B);
  FAxes->SetVisible(FAxisVisible);
  if (W == 0 || H == 0) return;
  if (auto* bitmap = dynamic_cast<TBitmapOutput*>(FOffscreen)) bitmap->SetPixelRatio(PixelRatio());
  TGColl& coll = DrawerList();
  {
    TBottomLayerAfter restore{coll};
    if (FAxisVisible) {
      // A plot area under 11 pixels in either direction: nothing is drawn.
      // Nor when a border from a form is so far negative that the plot area
      // leaves 32-bit pixels.
      const std::int64_t plotW = std::int64_t{W} - 2 * std::int64_t{B};
      const std::int64_t plotH = std::int64_t{H} - 2 * std::int64_t{B};
      if (plotW <= 10 || plotH <= 10) return;
      if (plotW > kMaxPlotArea || plotH > kMaxPlotArea) return;
      FOffscreen->SetSize(static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H));
      FOffscreen->OutputRect = Rect(B, B, W - B, H - B);
      coll.SetTopLayer(false);
      PaintBorder(FOffscreen);
      Render(FOffscreen, W - 2 * B, H - 2 * B, false);
      FOffscreen->OutputRect = Rect(0, 0, W, H);
      coll.SetTopLayer(true);
      Render(FOffscreen, W - 2 * B, H - 2 * B, true);
    } else {
      FOffscreen->OutputRect = Rect(0, 0, W, H);
      FOffscreen->SetSize(static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H));
      coll.SetTopLayer(false);
      Render(FOffscreen, W, H, false);
      coll.SetTopLayer(true);
      Render(FOffscreen, W, H, true);
    }
  }
  ShowPicture(*FOffscreen);
}

void TStandartPanel::PaintBorder(TBaseOutput* Output) {
  const TColor c = BWColors() ? clWhite : Color();
  const std::int32_t RW = Output->RectWidth(), RH = Output->RectHeight(), B = FBorderWidth;
  // Device rectangles, passed less B since FillRect adds the plot area's corner.
  const TRect strips[] = {
      Rect(0, 0, RW + 2 * B, B),                // top
      Rect(0, 0, B, RH + 2 * B),                // left
      Rect(RW + B, 0, RW + 2 * B, RH + 2 * B),  // right
      Rect(0, RH + B, RW + 2 * B, RH + 2 * B),  // bottom
  };
  for (const TRect& r : strips) Output->FillRect(Rect(r.Left - B, r.Top - B, r.Right - B, r.Bottom - B), c);
}

}  // namespace quellix
