#pragma once
// TStandartPanel: a drawing panel with a border around the plot area and its
// own axes drawer. Every paint composes the whole picture in the off-screen
// device in two layer passes (data, then axes over the border) and shows it
// on the window: a bitmap device as it is, any other device copied in one
// block. It does not make that device itself: give it one in FOffscreen
// (TStdPanel does). Its pixels follow the screen's pixel ratio.

#include <cstdint>
#include <memory>

#include "plot/uaxedraw.h"
#include "plot/udpanel.h"

namespace quellix {

class TBaseOutput;

class TStandartPanel : public TDPanel {
  Q_OBJECT

 public:
  // 200 x 150 pixels, axes shown with a border of 50, the axes drawer first
  // in the drawer list (top layer).
  explicit TStandartPanel(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TStandartPanel() override;

  void Paint() override;
  // Fills the four border strips around OutputRect (the plot area) with the
  // panel colour, white in black-and-white mode.
  void PaintBorder(TBaseOutput* Output);

  // Take effect at the next paint.
  bool AxisVisible() const { return FAxisVisible; }
  void SetAxisVisible(bool Value) { FAxisVisible = Value; }
  std::int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(std::int32_t Value) { FBorderWidth = Value; }

  TPanelAxes& Axes() { return *FAxes; }
  // The device every paint draws into; none unless a descendant provides it.
  TBaseOutput* Offscreen() const { return FOffscreen; }

 protected:
  // Mouse events: with the axes shown the drawers' pixels start inside the
  // border, with them hidden at the window's corner. The gestures' drawings
  // stand a border further in either way.
  TPoint DrawingAreaOrigin() const override {
    return FAxisVisible ? TPoint{FBorderWidth, FBorderWidth} : TPoint{0, 0};
  }
  TPoint GestureOffset() const override { return {FBorderWidth, FBorderWidth}; }

  std::unique_ptr<TPanelAxes> FAxes;
  TBaseOutput* FOffscreen = nullptr;
  bool FAxisVisible = true;
  std::int32_t FBorderWidth = 50;
};

}  // namespace quellix
