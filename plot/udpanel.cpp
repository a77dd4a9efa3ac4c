/*
 * A Qt widget that shows a collection of drawers and lets the user zoom and pan their world window
 * with the mouse. Resize and mouse events go through Guarded to Paint and the Mouse methods; Paint
 * renders the drawers into FBuffer, ShowPicture makes the result the window's picture, and
 * paintEvent merely copies that picture to the screen. The mapping inside FDrawers is shared
 * state: Render fits it to the output's size, while SetWorld and Pan move its world window and
 * repaint. Outside design mode, Paint does nothing until SetBuffer has supplied a buffer.
 */
#include "plot/udpanel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "platform/formstream.h"
#include "plot/uoutput_canvas.h"

namespace quellix {

namespace {

constexpr TPoint None{-1, -1};

TShiftState ShiftOf(Qt::KeyboardModifiers Keys, Qt::MouseButtons Buttons) {
  TShiftState s = 0;
  if (Keys & Qt::ShiftModifier) s |= ssShift;
  if (Keys & Qt::ControlModifier) s |= ssCtrl;
  if (Keys & Qt::AltModifier) s |= ssAlt;
  if (Buttons & Qt::LeftButton) s |= ssLeft;
  if (Buttons & Qt::RightButton) s |= ssRight;
  if (Buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

bool ButtonOf(Qt::MouseButton B, TMouseButton& Button) {
  switch (B) {
    case Qt::LeftButton:
      Button = TMouseButton::mbLeft;
      return true;
    case Qt::RightButton:
      Button = TMouseButton::mbRight;
      return true;
    case Qt::MiddleButton:
      Button = TMouseButton::mbMiddle;
      return true;
    default:
      return false;
  }
}

// Floor, not a cast: during a drag left of the widget -0.5 must become -1, while a cast would give
// 0.
std::int32_t PosX(const QMouseEvent* E) { return static_cast<std::int32_t>(std::floor(E->position().x())); }
std::int32_t PosY(const QMouseEvent* E) { return static_cast<std::int32_t>(std::floor(E->position().y())); }

const bool Registered = [] {
  TComponentClass c;
  c.Name = "TDPanel";
  c.Type = typeid(TDPanel);
  c.Create = [](TComponent* Owner) -> TComponent* {
    return new TDPanel(Owner, dynamic_cast<QWidget*>(Owner));
  };
  c.Properties = {
      IntegerProperty<TDPanel>(
          "Left", [](TDPanel& p) { return p.x(); }, [](TDPanel& p, std::int32_t v) { p.move(v, p.y()); },
          std::nullopt),
      IntegerProperty<TDPanel>(
          "Top", [](TDPanel& p) { return p.y(); }, [](TDPanel& p, std::int32_t v) { p.move(p.x(), v); },
          std::nullopt),
      IntegerProperty<TDPanel>(
          "Width", [](TDPanel& p) { return p.width(); },
          [](TDPanel& p, std::int32_t v) { p.resize(std::max(v, 0), p.height()); }, std::nullopt),
      IntegerProperty<TDPanel>(
          "Height", [](TDPanel& p) { return p.height(); },
          [](TDPanel& p, std::int32_t v) { p.resize(p.width(), std::max(v, 0)); }, std::nullopt),
      EnumProperty<TDPanel, TAlign>("Align", &TDPanel::Align, &TDPanel::SetAlign,
                                    {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}, alNone),
      BoolProperty<TDPanel>("PrintMouseCoords", &TDPanel::PrintMouseCoords, &TDPanel::SetPrintMouseCoords,
                            false),
      BoolProperty<TDPanel>("MaintainAspect", &TDPanel::MaintainAspect, &TDPanel::SetMaintainAspect, false),
      BoolProperty<TDPanel>("BWColors", &TDPanel::BWColors, &TDPanel::SetBWColors, std::nullopt),
      BoolProperty<TDPanel>("ScaleAllowed", &TDPanel::ScaleAllowed, &TDPanel::SetScaleAllowed, false),
      FloatProperty<TDPanel>("X0", &TDPanel::GetX0, &TDPanel::SetX0, std::nullopt),
      FloatProperty<TDPanel>("Y0", &TDPanel::GetY0, &TDPanel::SetY0, std::nullopt),
      FloatProperty<TDPanel>("X1", &TDPanel::GetX1, &TDPanel::SetX1, std::nullopt),
      FloatProperty<TDPanel>("Y1", &TDPanel::GetY1, &TDPanel::SetY1, std::nullopt),
      ColorProperty<TDPanel>("Color", &TDPanel::Color, &TDPanel::SetColor, clBtnFace),
      BoolProperty<TDPanel>("ImmediateDrag", &TDPanel::ImmediateDrag, &TDPanel::SetImmediateDrag, false),
      BoolProperty<TDPanel>("OutputAllowed", &TDPanel::OutputAllowed, &TDPanel::SetOutputAllowed, true),
  };
  RegisterComponentClass(std::move(c));
  return true;
}();

}  // namespace

void TDPanel::DefaultEventError(const std::exception& E) { std::cerr << E.what() << std::endl; }

TDPanel::TDPanel(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TComponent(AOwner) {
  (void)Registered;  // a use of the table: its class is registered before the first object
  if (AOwner && AOwner->Designing()) SetDesigning(true);
  if (Designing()) {
    resize(150, 100);
  } else {
    // Opaque: the surface covers every pixel, nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  setAutoFillBackground(false);
  // Without tracking, Qt sends moves only while a button is down, and the printed coordinates
  // would not follow a hovering pointer.
  setMouseTracking(true);

  FDrawers = std::make_unique<TGColl>();
  FDrawers->FMapping.X0 = 0;
  FDrawers->FMapping.Y0 = 0;
  FDrawers->FMapping.X1 = 1;
  FDrawers->FMapping.Y1 = 1;
  FDrawers->FMapping.Width = width();
  FDrawers->FMapping.Height = height();

  // The event handlers that need FDrawers test this flag, so it is set only once the collection
  // exists.
  FReady = true;
  FHistory = std::make_unique<TLastScales>();
  WatchParent();
}

TDPanel::~TDPanel() {
  Destroying();
  FDrawerNames.clear();
  FHistory.reset();
  FDrawers.reset();
  FReady = false;
  if (FWatchedParent) FWatchedParent->removeEventFilter(this);
}

// ---- painting -----------------------------------------------------------------

void TDPanel::Render(TBaseOutput* Output, std::int32_t Width, std::int32_t Height, bool KeepBackground) {
  Output->SetBrushColor(FColor);
  if (!KeepBackground) Output->Clear();
  // The fitted mapping is stored, so ZoomToPixels, Pan and PrintCoords later convert pixels by the
  // area rendered last.
  FDrawers->FMapping = FDrawers->FMapping.ForArea(Width, Height, FMaintainAspect);
  FDrawers->FOutput = Output;
  FDrawers->FBWColors = FBWColors;
  FDrawers->PaintAll();
}

void TDPanel::PaintDesign() {
  TCanvas* c = GetCanvas();
  const std::int32_t w = width(), h = height();
  c->SetPenMode(TPenMode::pmCopy);
  c->SetBrushColor(FColor);
  c->FillRect(Rect(0, 0, w, h));
  c->SetPenColor(clBlack);
  c->MoveTo(0, 0);
  c->LineTo(w, h);
  c->MoveTo(w, 0);
  c->LineTo(0, h);
  const std::string name = Name();
  c->TextOut((w - c->TextWidth(name)) / 2, (h - c->TextHeight(name)) / 2, name);
  update();
}

void TDPanel::Paint() {
  if (Designing()) {
    PaintDesign();
    return;
  }
  const std::int32_t w = width(), h = height();
  if (!FReady || w == 0 || h == 0 || !FBuffer) return;
  FBuffer->SetSize(static_cast<std::uint16_t>(w + 1), static_cast<std::uint16_t>(h + 1));
  // A buffer the window shows as it is must not change under it unseen.
  const bool show = parentWidget() && FOutputAllowed;
  if (!show && FShown == FBuffer->Bitmap()) DetachWindow();
  Render(FBuffer, w, h, false);
  if (show) ShowPicture(*FBuffer);
}

// Takes the picture over without copying when it is a bitmap of exactly the widget's size;
// otherwise copies it into FWindow.
void TDPanel::ShowPicture(TBaseOutput& Picture) {
  auto* bitmap = dynamic_cast<TBitmapOutput*>(&Picture);
  if (bitmap && bitmap->Bitmap()->Width() == width() && bitmap->Bitmap()->Height() == height()) {
    // Only the pointer is kept: the bitmap has to stay alive until DetachWindow copies it or
    // another picture replaces it.
    FShown = bitmap->Bitmap();
  } else {
    Picture.CopyTo(Rect(0, 0, width(), height()), GetCanvas(), 0, 0);
  }
  update();
}

void TDPanel::SetBuffer(TBitmapOutput* Buffer) {
  // The old buffer's bitmap may be on show, so the old buffer must still exist here.
  if (FBuffer) KeepWindowFrom(FBuffer->Bitmap());
  FBuffer = Buffer;
}

// While FShown is set the window shows that bitmap, otherwise FWindow. This moves from the first
// state to the second and keeps the picture.
void TDPanel::DetachWindow() {
  if (!FShown) return;
  FWindow.Assign(*FShown);
  FShown = nullptr;
}

void TDPanel::Redraw() { Paint(); }

double TDPanel::PixelRatio() const {
  if (FPixelRatio > 0) return FPixelRatio;
  // Zero means not known yet; event() resets it when the screen may have changed.
  if (FScreenRatio <= 0) FScreenRatio = devicePixelRatioF();
  return FScreenRatio;
}

TCanvas* TDPanel::GetCanvas() {
  // Whoever draws on this canvas must mark FWindow alone, not the buffer on show, so the picture
  // is copied over first.
  DetachWindow();
  FWindow.SetSize(width(), height());
  return &FWindow.Canvas();
}

const QImage& TDPanel::WindowImage() {
  if (FShown && FShown->Width() == width() && FShown->Height() == height()) return FShown->Image();
  DetachWindow();
  FWindow.SetSize(width(), height());
  return FWindow.Image();
}

// Drawing the same rectangle twice in not-xor mode restores the pixels; MouseMove relies on this
// to erase the previous band.
void TDPanel::DrawXorRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  TCanvas* c = GetCanvas();
  c->SetBrushStyle(bsClear);
  c->SetPenColor(clRed);
  c->SetPenMode(TPenMode::pmNotXor);
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  // The outline of X1 .. X2 - 1 by Y1 .. Y2 - 1, every pixel touched once
  // (joined lines would leave out or repeat corner pixels).
  const auto extent = [](std::int32_t From, std::int32_t To) {
    // drawRect outlines one pixel more than the width it is given: 10 to 20 gives 9 and touches
    // columns 10 .. 19. The 64-bit difference cannot overflow, and equal ends clamp from -1 to 0.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{To} - From - 1, 0, INT32_MAX));
  };
  if (QPainter* p = c->Painter()) p->drawRect(QRect(X1, Y1, extent(X1, X2), extent(Y1, Y2)));
  // The canvas mode applies to text and copies as well; keep those plain.
  c->SetPenMode(TPenMode::pmCopy);
  update();
}

// ---- world window -------------------------------------------------------------

void TDPanel::SetWorld(double X0, double Y0, double X1, double Y1) {
  if (!FScaleAllowed) return;
  TMapping::OrderAndCentre(X0, X1);
  TMapping::OrderAndCentre(Y0, Y1);
  TMapping& M = FDrawers->FMapping;
  M.X0 = X0;
  M.Y0 = Y0;
  M.X1 = X1;
  M.Y1 = Y1;
  // A call that replays an older window is entered too; MouseDown trims the history after stepping
  // back for that reason.
  FHistory->Push(TWorldRect{X0, Y0, X1, Y1});
  Redraw();
}

void TDPanel::ZoomToPixels(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (!FScaleAllowed) return;
  // Before the first paint there are no scales to turn pixels into world units.
  const TMapping& M = FDrawers->FMapping;
  if (!M.HasScales()) return;
  // M refers to the live mapping, so both corners are converted before SetWorld changes it.
  const TRealPoint A = M.PixelToWorld(X1, Y1);
  const TRealPoint B = M.PixelToWorld(X2, Y2);
  SetWorld(A.X, A.Y, B.X, B.Y);
}

// Moves the world window by a pixel distance without a history entry. The mouse methods pass start
// minus pointer: a drag from 100 to 130 gives Dx = -30, the window moves to smaller X and the
// drawing follows the pointer.
void TDPanel::Pan(std::int32_t Dx, std::int32_t Dy) {
  TMapping& M = FDrawers->FMapping;
  if (!M.HasScales()) return;
  // Cleared by the destructor, so a raising Paint cannot leave MouseMove switched off.
  struct TBusy {
    bool& Flag;
    explicit TBusy(bool& F) : Flag(F) { Flag = true; }
    ~TBusy() { Flag = false; }
  } busy(FBusy);
  const double dx = Dx / M.XScale;
  const double dy = -(Dy / M.YScale);
  M.X0 += dx;
  M.X1 += dx;
  M.Y0 += dy;
  M.Y1 += dy;
  // A pan cancels a pending zoom, or MouseUp could zoom to the band as well.
  FZoomStart = None;
  Paint();
}

// ---- mouse --------------------------------------------------------------------

void TDPanel::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t WX, std::int32_t WY) {
  // Stored points are in drawing-area coordinates; ToWindowCanvas turns them back when a band or
  // line is drawn.
  const auto [X, Y] = ToDrawingArea(WX, WY);
  FDragStart = {X, Y};
  // Alt with the left button begins a pan, for which FDragStart is enough; the drawers are not
  // told of a press that ends here.
  if (!FScaleAllowed || ((Shift & ssLeft) && (Shift & ssAlt))) return;
  if (Button == TMouseButton::mbLeft && Shift == (ssShift | ssCtrl | ssLeft)) {
    const TWorldRect R = FHistory->Get(0);  // raises on an empty history
    SetWorld(R.X0, R.Y0, R.X1, R.Y1);
  }
  // Only the left button alone starts a zoom band; a double click carries ssDouble and so does
  // not.
  if (Shift == ssLeft) FZoomStart = {X, Y};
  // Steps back one window; the last entry is the current one. From A, B, C this takes B, SetWorld
  // appends it to make A, B, C, B, and cutting two leaves A, B.
  if (Shift == ssRight && FHistory->Count() >= 2) {
    const TWorldRect R = FHistory->Get(FHistory->Count() - 2);
    SetWorld(R.X0, R.Y0, R.X1, R.Y1);
    FHistory->SetCount(FHistory->Count() - 2);
  }
  if (Shift == (ssCtrl | ssRight)) {
    // Zooms out about the centre: a width of 400 reaches from -100 to 500, half as much again.
    const std::int32_t W = FDrawers->FMapping.Width, H = FDrawers->FMapping.Height;
    ZoomToPixels(-(W / 4), -(H / 4), W + W / 4, H + H / 4);
  }
  FDrawers->MouseDown(Button, Shift, X, Y);
}

void TDPanel::MouseMove(TShiftState Shift, std::int32_t WX, std::int32_t WY) {
  const auto [X, Y] = ToDrawingArea(WX, WY);
  if (FBusy) return;
  if (FOnMouseMove) FOnMouseMove(this, Shift, X, Y);
  if (FPrintMouseCoords && GetCanvas()) PrintCoords(X, Y);
  const TPoint here{X, Y};
  if (FScaleAllowed && FZoomStart.X != -1 && Shift == ssLeft) {
    const TPoint from = ToWindowCanvas(FZoomStart);
    // Erase the previous band before drawing the next; the first move has none.
    if (FBandEnd.X != -1) {
      const TPoint last = ToWindowCanvas(FBandEnd);
      DrawXorRect(from.X, from.Y, last.X, last.Y);
    }
    const TPoint to = ToWindowCanvas(here);
    DrawXorRect(from.X, from.Y, to.X, to.Y);
    FBandEnd = here;
  }
  if (FScaleAllowed && (Shift & ssLeft) && (Shift & ssAlt)) {
    if (FImmediateDrag) {
      // Each move pans by the distance since the last one, so the start advances with the pointer.
      if (FDragStart.X != -1) Pan(Sub32(FDragStart.X, X), Sub32(FDragStart.Y, Y));
      FDragStart = here;
    } else {
      // Here the drag only shows a line, and MouseUp pans once by the whole distance. The line is
      // erased by repeating it in the same mode.
      TCanvas* c = GetCanvas();
      c->SetBrushStyle(bsClear);
      c->SetPenColor(clBlue);
      c->SetPenMode(TPenMode::pmNotXor);
      c->SetPenStyle(psDashDot);
      const TPoint from = ToWindowCanvas(FDragStart);
      if (FDragEnd.X != -1) {
        const TPoint last = ToWindowCanvas(FDragEnd);
        c->MoveTo(from.X, from.Y);
        c->LineTo(last.X, last.Y);
      }
      FDragEnd = here;
      const TPoint to = ToWindowCanvas(here);
      c->MoveTo(from.X, from.Y);
      c->LineTo(to.X, to.Y);
      c->SetPenStyle(psSolid);
      c->SetPenMode(TPenMode::pmCopy);
      update();
    }
  }
  FDrawers->MouseMove(Shift, X, Y);
}

void TDPanel::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t WX, std::int32_t WY) {
  const auto [X, Y] = ToDrawingArea(WX, WY);
  // Shift holds what is still pressed after the release, so 0 means no other button and no
  // modifier key.
  if (Button == TMouseButton::mbLeft && Shift == 0 && FZoomStart.X != -1)
    ZoomToPixels(FZoomStart.X, FZoomStart.Y, X, Y);
  // Alt must still be held here; letting it go first abandons the pan.
  if (FScaleAllowed && !FImmediateDrag && (Shift & ssAlt)) {
    if (FDragStart.X != -1) Pan(Sub32(FDragStart.X, X), Sub32(FDragStart.Y, Y));
  }
  // Cleared only now, since the zoom and the pan above read these points.
  FZoomStart = None;
  FBandEnd = None;
  FDragStart = None;
  FDragEnd = None;
  FDrawers->MouseUp(Button, Shift, X, Y);
}

void TDPanel::PrintCoords(std::int32_t X, std::int32_t Y) {
  // Drawn on the window's picture only, so the next Paint that shows its result wipes the text.
  TCanvas* c = GetCanvas();
  c->SetPenMode(TPenMode::pmCopy);
  c->SetBrushStyle(bsSolid);
  char text[96];
  std::snprintf(text, sizeof text, "%5d,%5d", X, Y);
  c->TextOut(5, 5, text);
  const TRealPoint P = FDrawers->FMapping.PixelToWorld(X, Y);
  std::snprintf(text, sizeof text, "%.4g,%.4g", P.X, P.Y);
  c->TextOut(5, 20, text);
  update();
}

// ---- streaming ----------------------------------------------------------------

void TDPanel::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  Filer.DefineProperty(
      "Drawers", [this](TReader& R) { ReadDrawers(R); }, [this](TWriter& W) { WriteDrawers(W); }, true);
}

void TDPanel::ReadDrawers(TReader& Reader) {
  // Only names are read, because the drawers themselves may not exist yet; Loaded looks them up
  // and skips a name that matches no drawer.
  FDrawerNames.clear();
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) FDrawerNames.push_back(Reader.ReadString());
  Reader.ReadListEnd();
}

void TDPanel::WriteDrawers(TWriter& Writer) {
  Writer.WriteListBegin();
  for (std::int32_t i = 0; i < FDrawers->Count(); ++i) Writer.WriteString(FDrawers->Items(i)->Name());
  Writer.WriteListEnd();
}

void TDPanel::Loaded() {
  TComponent::Loaded();
  if (!Owner()) return;
  for (const std::string& name : FDrawerNames)
    if (auto* d = dynamic_cast<TDrawer*>(Owner()->FindComponent(name))) FDrawers->Add(d);
  FDrawerNames.clear();
  // Sets the window it already has in order to enter it in the history and paint it; without
  // FScaleAllowed nothing happens.
  SetWorld(GetX0(), GetY0(), GetX1(), GetY1());
}

// ---- alignment ----------------------------------------------------------------

void TDPanel::SetAlign(TAlign Value) {
  FAlign = Value;
  ApplyAlign();
}

void TDPanel::WatchParent() {
  QWidget* p = parentWidget();
  // One filter at a time: the former parent's resizes must no longer move this panel.
  if (p == FWatchedParent) return;
  if (FWatchedParent) FWatchedParent->removeEventFilter(this);
  FWatchedParent = p;
  if (p) p->installEventFilter(this);
}

void TDPanel::ApplyAlign() {
  QWidget* p = parentWidget();
  if (!p || FAlign == alNone) return;
  // Each alignment is worked out from the parent's whole contents area; sibling widgets are not
  // considered.
  const QRect r = p->contentsRect();
  switch (FAlign) {
    case alTop:
      setGeometry(r.left(), r.top(), r.width(), height());
      break;
    case alBottom:
      // QRect's bottom is the last row inside: rows 0 .. 299 and a height of 100 give 299 + 1 -
      // 100 = 200.
      setGeometry(r.left(), r.bottom() + 1 - height(), r.width(), height());
      break;
    case alLeft:
      setGeometry(r.left(), r.top(), width(), r.height());
      break;
    case alRight:
      setGeometry(r.right() + 1 - width(), r.top(), width(), r.height());
      break;
    case alClient:
      setGeometry(r);
      break;
    case alNone:
      break;
  }
}

bool TDPanel::eventFilter(QObject* Watched, QEvent* Event) {
  // The parent already has its new size when this event arrives; the event is passed on, not
  // consumed.
  if (Watched == FWatchedParent && Event->type() == QEvent::Resize) ApplyAlign();
  return QWidget::eventFilter(Watched, Event);
}

bool TDPanel::event(QEvent* Event) {
  if (Event->type() == QEvent::ParentChange && FReady) {
    WatchParent();
    ApplyAlign();
  }
  // Another screen, or a window of its own: the pixel ratio may differ.
  if (Event->type() == QEvent::ParentChange || Event->type() == QEvent::Show) FScreenRatio = 0;
  if (Event->type() == QEvent::ScreenChangeInternal && FReady) {
    FScreenRatio = 0;
    if (!Designing()) Guarded([this] { Paint(); });
  }
  return QWidget::event(Event);
}

// ---- Qt events ----------------------------------------------------------------

template <class F>
void TDPanel::Guarded(F&& Action) {
  // Qt does not support exceptions leaving an event handler, so they are reported through
  // FOnEventError, or dropped when it is empty. What is not a std::exception still passes through.
  try {
    Action();
  } catch (const std::exception& e) {
    if (FOnEventError) FOnEventError(e);
  }
}

void TDPanel::paintEvent(QPaintEvent* Event) {
  QPainter p(this);
  const QImage& shown = WindowImage();
  const QRect r = Event->rect();
  // The source rectangle counts image pixels: at ratio 2 a widget area at 10, 10 of 50 by 20 is
  // read from 20, 20 as 100 by 40.
  if (const qreal k = shown.devicePixelRatio(); k != 1)
    p.drawImage(r, shown, QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k));
  else
    p.drawImage(r, shown, r);
}

void TDPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (!FReady) return;
  Guarded([this] { Paint(); });
}

void TDPanel::mousePressEvent(QMouseEvent* Event) {
  TMouseButton b;
  if (!FReady || !ButtonOf(Event->button(), b)) return;
  const TShiftState s = ShiftOf(Event->modifiers(), Event->buttons());
  Guarded([&] { MouseDown(b, s, PosX(Event), PosY(Event)); });
}

void TDPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
  TMouseButton b;
  if (!FReady || !ButtonOf(Event->button(), b)) return;
  const TShiftState s = ShiftOf(Event->modifiers(), Event->buttons()) | ssDouble;
  Guarded([&] { MouseDown(b, s, PosX(Event), PosY(Event)); });
}

void TDPanel::mouseMoveEvent(QMouseEvent* Event) {
  if (!FReady) return;
  const TShiftState s = ShiftOf(Event->modifiers(), Event->buttons());
  Guarded([&] { MouseMove(s, PosX(Event), PosY(Event)); });
}

void TDPanel::mouseReleaseEvent(QMouseEvent* Event) {
  TMouseButton b;
  if (!FReady || !ButtonOf(Event->button(), b)) return;
  const TShiftState s = ShiftOf(Event->modifiers(), Event->buttons());
  Guarded([&] { MouseUp(b, s, PosX(Event), PosY(Event)); });
}

}  // namespace quellix
