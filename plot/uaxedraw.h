#pragma once
// Panel axes: horizontal and vertical axis with arrowheads, ticks one round
// step apart, labels and an optional grid. Drawn in the top layer.

#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "plot/udrawer.h"

namespace quellix {

class TBaseOutput;

class TPanelAxes : public TDrawer {
 public:
  explicit TPanelAxes(TComponent* AOwner);
  // Draws whenever it is called, locked or not.
  void Draw() override;

  void DrawXAxis(TBaseOutput* Output, std::int32_t BorderWidth, std::int32_t RectWidth,
                 std::int32_t RectHeight);
  void DrawYAxis(TBaseOutput* Output, std::int32_t BorderWidth, std::int32_t RectWidth,
                 std::int32_t RectHeight);
  // 1, 2 or 5 times a power of ten (10 as the next power), about a tenth of
  // the range; 0 for an empty or non-finite range.
  static double TickStep(double Lo, double Hi);

  // Where an axis's ticks stand: tick i at pixel First + Dir * i * Pixels,
  // labelled with Lo plus Step added i times. Ticks run while they do not
  // pass Limit, and there is always at least one (the first).
  struct TDivision {
    double Lo = 0;            // the first label's value
    double Step = 0;          // world units between ticks
    std::int64_t Pixels = 0;  // pixels between ticks; 0: the axis has no ticks
    std::int64_t First = 0;
    std::int32_t Dir = 1;  // +1 rightwards, -1 upwards
    std::int64_t Limit = 0;
    std::int64_t At(std::int64_t I) const { return First + Dir * I * Pixels; }
    // Ticks from tick K on (at least one).
    std::int64_t CountFrom(std::int64_t K) const;
  };
  // The division of the world range Lo .. Hi at Scale pixels a unit.
  static TDivision Divide(double Lo, double Hi, double Scale, std::int64_t First, std::int32_t Dir,
                          std::int64_t Limit);
  // "0" for |V| <= 1e-10, else general format with Precision significant
  // digits and "." as decimal separator.
  static std::string FormatLabel(double V, int Precision);

  TColor AxisColor() const { return FAxisColor; }
  void SetAxisColor(TColor Value) { FAxisColor = Value; }
  TColor GridColor() const { return FGridColor; }
  void SetGridColor(TColor Value) { FGridColor = Value; }
  bool ShowGrid() const { return FShowGrid; }
  void SetShowGrid(bool Value) { FShowGrid = Value; }
  std::int32_t BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(std::int32_t Value) { FBorderWidth = Value; }

 protected:
  // One axis in pixels: along it runs from From to the arrow's Tip at Across
  // the other way; the grid lines of ticks FirstGridTick on reach across
  // from GridFrom to GridTo.
  struct TFrame {
    bool Vertical;
    std::int32_t Across, From, Tip;
    std::int32_t GridFrom, GridTo;
    std::int64_t FirstGridTick;
    int Precision;  // significant digits of the labels
  };
  void DrawAxis(TBaseOutput* Output, const TFrame& F, const TDivision& D);

  TColor FAxisColor = clRed;
  TColor FGridColor = clGray;
  std::int32_t FTickLength = 3;
  bool FShowGrid = true;
  std::int32_t FBorderWidth = 0;
};

// Pen style handed to the output before and after the grid lines.
constexpr std::int32_t kGridPenStyle = static_cast<std::int32_t>(0xF0F0F0F0u);
constexpr std::int32_t kGridPenStyleEnd = -1;

}  // namespace quellix
