#pragma once
// Marker shapes and the drawer base that draws one marker inside its area.

#include <cstdint>

#include "plot/udrawer.h"

namespace quellix {

class TBaseOutput;

// The marker shapes a style number names. A line stores its style as a
// plain number (forms carry any value); numbers outside these draw nothing.
enum TMarkerStyle : std::int32_t {
  msNone = 0,
  msCircle = 1,
  msDiagonalCross = 2,
  msUprightCross = 3,
  msSquare = 4,
  msDiamond = 5,
  msCircleCross = 6,  // circle with a diagonal cross
  msTriangleUp = 7,
  msTriangleDown = 8,
  msFilledSquare = 9,
  msTriangleRight = 10,
};

// Marker of Style msCircle .. msTriangleRight centred on (X, Y) with
// half-size Size. msNone, any other style and a size below 1 draw nothing.
// Uses the output's pen as it is and the brush it has for the triangles.
void DrawMarker(TBaseOutput* Output, std::int32_t X, std::int32_t Y, std::int32_t Style, std::int32_t Size);

class TLineBase : public TDrawer {
 public:
  explicit TLineBase(TComponent* AOwner);
  // Draws the marker only strictly inside the drawing area: 0 < X < Width, 0 < Y < Height.
  void DrawMarkerAt(std::int32_t X, std::int32_t Y, std::int32_t Style, std::int32_t Size);
};

}  // namespace quellix
