#pragma once
// Marker shapes and the drawer base that draws one marker inside its area.

#include <cstdint>

#include "plot/udrawer.h"

namespace quellix {

class TBaseOutput;

// Marker of Style 1 .. 10 centred on (X, Y) with half-size Size. Style 0, any
// style above 10 or below 0, and a size below 1 draw nothing. Uses the
// output's pen as it is and the brush it has for the triangles.
void DrawMarker(TBaseOutput* Output, std::int32_t X, std::int32_t Y, std::int32_t Style, std::int32_t Size);

class TLineBase : public TDrawer {
 public:
  explicit TLineBase(TComponent* AOwner);
  // Draws the marker only strictly inside the drawing area: 0 < X < Width, 0 < Y < Height.
  void DrawMarkerAt(std::int32_t X, std::int32_t Y, std::int32_t Style, std::int32_t Size);
};

}  // namespace quellix
