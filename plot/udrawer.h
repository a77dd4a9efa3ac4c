#pragma once
// Drawers, the drawer collection and the integer clipping they share.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/exception.h"
#include "platform/graphics.h"

namespace quellix {

class TBaseOutput;
class TGColl;

namespace udrawer {
class EOutofRange : public Exception {
 public:
  EOutofRange() : Exception("Out of range") {}
};
}  // namespace udrawer

class ENilPassed : public Exception {
 public:
  ENilPassed() : Exception("Invalid drawer passed") {}
};

struct TRealPoint {
  double X = 0;
  double Y = 0;
};

// Pixel values are kept within this bound so that differences of two of them
// always fit in 32 bits; only points a billion pixels away are affected.
constexpr std::int32_t kMaxPixel = (1 << 30) - 1;

// The world-to-pixel mapping a panel hands to every drawer, as a value that
// converts both ways: pixel = round((x - X0) * XScale), round((Y1 - y) *
// YScale), halves to even; world y grows upwards, pixel y downwards.
struct TMapping {
  // The smallest world window a panel shows, in world units each way.
  static constexpr double kMinSpan = 0.1;

  double XScale = 0;
  double YScale = 0;
  double X0 = 0;  // world x at pixel column 0
  double Y0 = 0;  // bottom of the world window
  double X1 = 0;  // right of the world window
  double Y1 = 0;  // world y at pixel row 0
  std::int32_t Width = 0;
  std::int32_t Height = 0;

  // Results are clamped to +-kMaxPixel (NaN gives 0).
  TPoint WorldToPixel(double X, double Y) const;
  TRealPoint PixelToWorld(std::int32_t PX, std::int32_t PY) const;
  // Scales that can turn pixels back into world units.
  bool HasScales() const;
  // Every field the same bit for bit: -0.0 differs from 0.0 and a NaN equals itself.
  bool SameAs(const TMapping& Other) const;

  // The two ways a window narrower than kMinSpan is widened:
  // for painting, the bounds are ordered and the right (top) edge is moved
  // out to kMinSpan from the left (bottom) one; the stored window changes
  // with it;
  void OrderAndWidenForPaint();
  // a window the user or a program sets is re-centred on its middle with
  // the span kMinSpan (the bounds ordered first).
  static void OrderAndCentre(double& Low, double& High);
  // Scales for a drawing area of Width x Height pixels; one scale for both
  // directions (the smaller) when the aspect is kept.
  void ScaleTo(std::int32_t AWidth, std::int32_t AHeight, bool KeepAspect);
  // The mapping a paint of a drawing area of Width x Height pixels makes of
  // these bounds: ordered, widened and scaled.
  TMapping ForArea(std::int32_t AWidth, std::int32_t AHeight, bool KeepAspect) const;
};

// Wrapping 32-bit arithmetic for pixel coordinates: exact for the values
// drawing uses, never undefined for any others, and a shift taken back
// restores the value.
inline std::int32_t Add32(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) + static_cast<std::uint32_t>(B));
}
inline std::int32_t Sub32(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) - static_cast<std::uint32_t>(B));
}
inline TPoint Add32(TPoint A, TPoint B) { return TPoint{Add32(A.X, B.X), Add32(A.Y, B.Y)}; }
inline TPoint Sub32(TPoint A, TPoint B) { return TPoint{Sub32(A.X, B.X), Sub32(A.Y, B.Y)}; }

// A * B / C rounded, halves away from zero; -1 for C = 0 or a quotient that
// does not fit in 32 bits.
std::int32_t MulDivRound(std::int32_t A, std::int32_t B, std::int32_t C);

// Cuts the segment to the rectangle XMin .. XMax, YMin .. YMax (edges
// included). False when nothing of it lies inside; the coordinates may have
// been moved then. Exact for coordinates within +-2^30.
bool ClipLine(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2, std::int32_t XMin,
              std::int32_t YMin, std::int32_t XMax, std::int32_t YMax);

class TDrawer : public TComponent {
 public:
  // The operations a drawer may override, each described with the base's behaviour.
  explicit TDrawer(TComponent* AOwner);
  ~TDrawer() override;
  // Base: clears Changed when unlocked and visible; draws nothing.
  virtual void Draw();
  virtual void Redraw();
  // Stores M; true when it is the same as the stored mapping (TMapping::SameAs), else Changed is set.
  virtual bool SetMapping(const TMapping& M);
  virtual void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);

  // Through the stored mapping (see TMapping).
  TPoint WorldToPixel(double X, double Y) const { return FMapping.WorldToPixel(X, Y); }
  void WorldToPixelXY(double X, double Y, std::int32_t& PX, std::int32_t& PY) const;
  TRealPoint PixelToWorld(std::int32_t PX, std::int32_t PY) const { return FMapping.PixelToWorld(PX, PY); }
  void DrawPixelLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The line clipped to the drawing area; nothing when it misses it.
  void DrawWorldLine(double X1, double Y1, double X2, double Y2);
  // Marks the drawer changed when name, size, style or colour differ; copies all.
  void SetFont(const TFont& F);
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool BWColors() const { return FBWColors; }
  void SetBWColors(bool Value) { FBWColors = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  bool ReceivesEvents() const { return FReceivesEvents; }
  void SetReceivesEvents(bool Value) { FReceivesEvents = Value; }
  bool Changed() const { return FChanged; }
  bool TopLayer() const { return FTopLayer; }
  void SetTopLayer(bool Value) { FTopLayer = Value; }

  bool Locked() const { return FLocked; }
  const TMapping& Mapping() const { return FMapping; }
  TBaseOutput* Output() const { return FOutput; }
  TGColl* Collection() const { return FCollection; }

 protected:
  TColor FColor = 0;
  std::unique_ptr<TFont> FFont;
  bool FReceivesEvents = false;
  bool FChanged = true;
  bool FBWColors = false;
  TMapping FMapping;
  bool FVisible = true;
  bool FLocked = true;
  bool FTopLayer = false;
  TBaseOutput* FOutput = nullptr;
  TGColl* FCollection = nullptr;

  friend class TGColl;
};

// The drawers of a panel in paint order; refers to them, never owns them.
class TGColl {
 public:
  TGColl();
  TGColl(const TGColl&) = delete;
  TGColl& operator=(const TGColl&) = delete;
  // Detaches every drawer still in the list; none is destroyed.
  virtual ~TGColl();

  // Appends the drawer (no test for duplicates) and returns its index;
  // raises ENilPassed without a drawer.
  std::int32_t Add(TDrawer* Drawer);
  // Detaches the drawer and removes its first entry, if any.
  void Remove(TDrawer* Drawer);
  // Raises udrawer::EOutofRange outside 0 .. Count - 1.
  TDrawer* Items(std::int32_t Index) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }
  // Paints every visible drawer of the current layer, in list order.
  void PaintAll();
  // Forwarded to every drawer that receives events, visible or not.
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);

  bool TopLayer() const { return FTopLayer; }
  void SetTopLayer(bool Value) { FTopLayer = Value; }

 private:
  std::vector<TDrawer*> FList;

 public:
  // Read and written directly by the panel.
  TMapping FMapping;
  TBaseOutput* FOutput = nullptr;
  bool FBWColors = false;

 private:
  bool FTopLayer = false;
};

}  // namespace quellix
