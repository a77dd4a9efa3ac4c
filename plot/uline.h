#pragma once
// The line drawer: an owned point list drawn as a polyline with markers.

#include <cstdint>
#include <memory>

#include "platform/graphics.h"
#include "plot/ulinebase.h"
#include "plot/upoints.h"

namespace quellix {

class TLine : public TLineBase {
 public:
  explicit TLine(TComponent* AOwner);
  ~TLine() override;
  // Draws nothing while locked, invisible, without output or points. Leaves
  // the output's pen colour as it found it.
  void Draw() override;

  TPoints& Points() { return *FPoints; }
  const TPoints& Points() const { return *FPoints; }
  // Stored only: lines are always one pixel wide.
  std::int32_t LineWidth() const { return FLineWidth; }
  void SetLineWidth(std::int32_t Value) { FLineWidth = Value; }
  TColor LineColor() const { return FLineColor; }
  void SetLineColor(TColor Value) { FLineColor = Value; }
  std::int32_t MarkerStyle() const { return FMarkerStyle; }
  void SetMarkerStyle(std::int32_t Value) { FMarkerStyle = Value; }
  std::int32_t MarkerSize() const { return FMarkerSize; }
  void SetMarkerSize(std::int32_t Value) { FMarkerSize = Value; }
  TColor MarkerColor() const { return FMarkerColor; }
  void SetMarkerColor(TColor Value) { FMarkerColor = Value; }

 protected:
  std::unique_ptr<TPoints> FPoints;
  std::int32_t FMarkerStyle = 0;
  std::int32_t FMarkerSize = 0;
  TColor FMarkerColor = 0;
  std::int32_t FLineWidth = 0;
  TColor FLineColor = 0;
};

}  // namespace quellix
