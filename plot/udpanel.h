#pragma once
// TDPanel: the drawing panel. A widget that shows a world window (X0 left,
// Y0 bottom, X1 right, Y1 top; world y grows upwards) of the real plane,
// paints its drawers through the world-to-pixel mapping, lets the user zoom,
// undo zooms and pan with the mouse, and streams its drawer list by name.
//
// Window surface: what the panel shows is an image of the widget's size that
// stands for the window. After a paint that is the off-screen bitmap itself
// when it has the widget's size (no copy is made); the first time something
// is drawn on the window (rubber band, pan line, coordinate text, all through
// GetCanvas()) the picture is copied once into a surface of the panel's own,
// which the window then shows until the next paint. The widget's paint event
// only copies what is shown to the screen. So exposures never lose anything,
// and a not-xor shape drawn twice leaves the surface exactly as it was.
//
// Mouse gestures (with ScaleAllowed set):
//   left drag            rubber band; release with no keys held zooms to it
//                        (a plain click zooms to 0.1 x 0.1 about the point)
//   Shift+Ctrl+left      back to the first window of the history
//   right                undo the last zoom
//   Ctrl+right           zoom out to 1.5 times about the centre
//   Alt+left drag        pan (live with ImmediateDrag, else on release)
//
// Pixel frames. Three frames meet in a panel, all in whole pixels:
//   drawing area  what the drawers' mapping counts from: pixel (0, 0) is
//                 world (X0, Y1); mouse events reach drawers in these pixels.
//   OutputRect    where the drawing area lies on the output device; the
//                 device shifts every point it is given by its top-left.
//   window        the widget's pixels. DrawingAreaOrigin() is the window
//                 pixel of the drawing area's (0, 0) as mouse events see it;
//                 GestureOffset() shifts gesture points (rubber band, pan
//                 line) onto the window canvas. ToDrawingArea and
//                 FromDrawingArea turn window pixels into drawing-area pixels
//                 and back; nothing else subtracts them by hand.
// A bare panel's three frames coincide; TStandartPanel's border moves them.
//
// Use without a screen: a panel need not be shown to paint. Size it with
// resize(), set the world window and the drawers, call Redraw(); the picture
// is then in WindowImage() (TStdPanel also keeps it in Offscreen()).

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/component.h"
#include "platform/graphics.h"
#include "plot/udrawer.h"
#include "plot/ulastscale.h"

namespace quellix {

class TBaseOutput;
class TBitmapOutput;
class TFiler;
class TReader;
class TWriter;
class TDPanel;

// Where a panel places itself in its parent widget.
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TMouseEvent = std::function<void(TDPanel* Sender, TMouseButton Button, TShiftState Shift,
                                       std::int32_t X, std::int32_t Y)>;
using TMouseMoveEvent =
    std::function<void(TDPanel* Sender, TShiftState Shift, std::int32_t X, std::int32_t Y)>;

class TDPanel : public QWidget, public TComponent {
  Q_OBJECT

 public:
  // AParent is the widget the panel shows in (it may be given later with
  // setParent); AOwner the component that destroys it.
  explicit TDPanel(TComponent* AOwner, QWidget* AParent = nullptr);
  ~TDPanel() override;

  // The drawers, in paint order; clients add theirs here.
  TGColl& DrawerList() { return *FDrawers; }

  // Renders through FBuffer and shows the picture (see SetBuffer).
  virtual void Paint();
  // Paints at once.
  void Redraw();
  // Sets the world window through the history and repaints: the bounds are
  // ordered and a narrow window re-centred (TMapping::OrderAndCentre).
  // Does nothing unless ScaleAllowed.
  void SetWorld(double X0, double Y0, double X1, double Y1);
  // SetWorld to the world rectangle under two pixel corners.
  void ZoomToPixels(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // The canvas of the window surface.
  TCanvas* GetCanvas();
  // Red not-xor outline of the rectangle on the window surface.
  void DrawXorRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);

  // Mouse handlers, X and Y in window pixels; the Qt mouse events of the
  // widget arrive here. They turn the point into pixels of the drawers'
  // mapping (ToDrawingArea) before anything else, so the gestures, the
  // OnMouseMove event and the drawers all see those.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);

  // Form streaming: the extra "Drawers" property lists the drawers' names;
  // Loaded adds the drawers of those names that the owner has.
  void DefineProperties(TFiler& Filer) override;
  void ReadDrawers(TReader& Reader);
  void WriteDrawers(TWriter& Writer);
  void Loaded() override;

  // Published properties.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent Value) { FOnMouseDown = std::move(Value); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent Value) { FOnMouseMove = std::move(Value); }
  bool PrintMouseCoords() const { return FPrintMouseCoords; }
  void SetPrintMouseCoords(bool Value) { FPrintMouseCoords = Value; }
  bool MaintainAspect() const { return FMaintainAspect; }
  void SetMaintainAspect(bool Value) { FMaintainAspect = Value; }
  bool BWColors() const { return FBWColors; }
  void SetBWColors(bool Value) { FBWColors = Value; }
  bool ScaleAllowed() const { return FScaleAllowed; }
  void SetScaleAllowed(bool Value) { FScaleAllowed = Value; }
  // The world window; setting a bound only stores it (no repaint, no history).
  double GetX0() const { return FDrawers->FMapping.X0; }
  void SetX0(double Value) { FDrawers->FMapping.X0 = Value; }
  double GetY0() const { return FDrawers->FMapping.Y0; }
  void SetY0(double Value) { FDrawers->FMapping.Y0 = Value; }
  double GetX1() const { return FDrawers->FMapping.X1; }
  void SetX1(double Value) { FDrawers->FMapping.X1 = Value; }
  double GetY1() const { return FDrawers->FMapping.Y1; }
  void SetY1(double Value) { FDrawers->FMapping.Y1 = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  bool ImmediateDrag() const { return FImmediateDrag; }
  void SetImmediateDrag(bool Value) { FImmediateDrag = Value; }
  bool OutputAllowed() const { return FOutputAllowed; }
  void SetOutputAllowed(bool Value) { FOutputAllowed = Value; }
  // Device pixels per widget pixel that a standard panel's picture is drawn
  // at, so that it is as sharp as the widgets on a high-resolution screen:
  // the screen's ratio unless set (0 follows the screen again).
  double PixelRatio() const;
  void SetPixelRatio(double Value) { FPixelRatio = Value; }

  // The zoom history, oldest first.
  const TLastScales& History() const { return *FHistory; }
  // The world window as last set (a bound set since the last paint is
  // stored as given, not yet ordered or widened) with the scales and
  // drawing-area size of the last paint. Until the next paint the two may
  // not belong together: whoever turns pixels into world units in between
  // takes PaintMapping().
  const TMapping& Mapping() const { return FDrawers->FMapping; }
  // The mapping the next paint of the same drawing area will use: the bounds
  // as they stand now, with scales computed from them.
  TMapping PaintMapping() const {
    const TMapping& m = FDrawers->FMapping;
    return m.ForArea(m.Width, m.Height, FMaintainAspect);
  }
  // Window pixels to the drawing area's (mouse events see the same), and back.
  TPoint ToDrawingArea(std::int32_t X, std::int32_t Y) const {
    return Sub32(TPoint{X, Y}, DrawingAreaOrigin());
  }
  TPoint FromDrawingArea(TPoint P) const { return Add32(P, DrawingAreaOrigin()); }
  // The off-screen device of the base Paint; not owned. A bare TDPanel
  // without one paints nothing.
  void SetBuffer(TBitmapOutput* Buffer);
  // The window surface as it stands (what the screen shows).
  const QImage& WindowImage();

  // Errors raised while handling a widget event (a paint, a mouse gesture)
  // cannot travel through Qt; they are handed here. By default the message
  // goes to standard error.
  using TErrorEvent = std::function<void(const std::exception&)>;
  const TErrorEvent& OnEventError() const { return FOnEventError; }
  void SetOnEventError(TErrorEvent Value) { FOnEventError = std::move(Value); }

 protected:
  // Computes the mapping for a drawing area of Width x Height pixels and lets
  // the collection paint its current layer on Output.
  void Render(TBaseOutput* Output, std::int32_t Width, std::int32_t Height, bool KeepBackground);
  // The picture shown in design mode: panel colour, both diagonals, the name.
  void PaintDesign();
  // Shows the top-left widget-sized part of a freshly painted Picture on the
  // window: the bitmap itself when it has the widget's size, else a copy.
  void ShowPicture(TBaseOutput& Picture);
  // Keeps what the window shows apart from a bitmap that is about to go.
  void KeepWindowFrom(const TBitmap* Picture) {
    if (FShown == Picture) DetachWindow();
  }
  // The window pixel at the corner of the drawers' mapping, as mouse events
  // see it: none for a bare panel (the whole window is drawn on).
  virtual TPoint DrawingAreaOrigin() const { return {0, 0}; }
  // What the gestures draw on the window canvas (rubber band, pan line)
  // stands at their drawing-area pixels shifted by this.
  virtual TPoint GestureOffset() const { return {0, 0}; }
  // Gesture points to the window canvas; wrapping arithmetic, as for
  // ToDrawingArea, so any border a form gives is safe.
  TPoint ToWindowCanvas(TPoint P) const { return Add32(P, GestureOffset()); }

  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Moves the window by Dx, Dy pixels (no history entry) and repaints.
  void Pan(std::int32_t Dx, std::int32_t Dy);
  void PrintCoords(std::int32_t X, std::int32_t Y);
  // Follows Align inside the parent widget.
  void ApplyAlign();
  void WatchParent();
  template <class F>
  void Guarded(F&& Action);

  bool FOutputAllowed = true;
  bool FImmediateDrag = false;
  bool FBusy = false;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  bool FMaintainAspect = false;
  bool FPrintMouseCoords = false;
  bool FBWColors = false;
  TPoint FBandEnd{-1, -1};
  TPoint FZoomStart{-1, -1};
  TPoint FDragStart{-1, -1};
  TPoint FDragEnd{-1, -1};
  bool FScaleAllowed = false;
  std::unique_ptr<TLastScales> FHistory;
  std::vector<std::string> FDrawerNames;
  std::unique_ptr<TGColl> FDrawers;
  TErrorEvent FOnEventError = DefaultEventError;
  static void DefaultEventError(const std::exception& E);

 protected:
  TBitmapOutput* FBuffer = nullptr;
  bool FReady = false;

 private:
  // Parts of the platform panel.
  TColor FColor = clBtnFace;
  double FPixelRatio = 0;
  // The screen's ratio as last asked (asking builds Qt objects), 0: ask again.
  mutable double FScreenRatio = 0;
  TAlign FAlign = alNone;
  QWidget* FWatchedParent = nullptr;
  // The window's own surface: a copy of the picture made when something is
  // drawn over it (DetachWindow), and what design mode draws on.
  TBitmap FWindow;
  // The off-screen bitmap the window shows as it is, or null when FWindow is
  // shown.
  TBitmap* FShown = nullptr;
  // Makes FWindow hold what the window shows, so it can be drawn on.
  void DetachWindow();
};

}  // namespace quellix
