// The drawing panel on the offscreen platform: mapping, world window and
// history, the gesture table driven by real Qt mouse events, the window surface.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "plot/udpanel.h"
#include "plot/uoutput_canvas.h"
#include "tests/plot/plot_testing.h"

using namespace quellix;

namespace {

// Records what the panel hands it and every mouse event forwarded to it.
class TProbe : public TDrawer {
 public:
  // Tests that keep the probe on the stack pass a null Owner, so nothing else deletes it; the
  // fixture passes the panel, which then owns the probe.
  explicit TProbe(TComponent* Owner) : TDrawer(Owner) { SetReceivesEvents(true); }
  void Draw() override {
    TDrawer::Draw();
    ++Draws;
    // A copy of the mapping at paint time, so later changes to the panel's bounds don't alter what
    // a test compares.
    Drawn = FMapping;
    if (FOutput && Fill) FOutput->FillRect(Rect(0, 0, FMapping.Width, FMapping.Height), *Fill);
    // Runs last, when the draw is already counted and filled, but still inside the panel's
    // repaint. That lets a test inject an event in the middle of a paint.
    if (DuringDraw) DuringDraw();
  }
  // The number in each entry is the shift state as a sum of bits. In the expected strings below 2
  // is Alt, 4 Ctrl, 8 left button, 16 right button and 64 double click, so "down 20" is Ctrl plus
  // right.
  void MouseDown(TMouseButton, TShiftState S, std::int32_t X, std::int32_t Y) override {
    Events.push_back("down " + std::to_string(S) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void MouseMove(TShiftState S, std::int32_t X, std::int32_t Y) override {
    Events.push_back("move " + std::to_string(S) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  void MouseUp(TMouseButton, TShiftState S, std::int32_t X, std::int32_t Y) override {
    Events.push_back("up " + std::to_string(S) + " " + std::to_string(X) + "," + std::to_string(Y));
  }
  int Draws = 0;
  TMapping Drawn;
  // Left empty, the probe adds no fill of its own; set, it covers the whole mapped area with one
  // colour, which makes single pixels predictable.
  std::optional<TColor> Fill;
  std::function<void()> DuringDraw;
  std::vector<std::string> Events;
};

using plottest::Mouse;

// B is passed twice because Qt counts the button just pressed among those held during a press.
void Press(QWidget* W, QPoint P, Qt::MouseButton B, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  Mouse(W, QEvent::MouseButtonPress, P, B, B, Keys);
}
// A move is caused by no button, so the buttons held down are passed separately.
void Move(QWidget* W, QPoint P, Qt::MouseButtons Held, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  Mouse(W, QEvent::MouseMove, P, Qt::NoButton, Held, Keys);
}
// The released button is no longer among those held, hence the empty set. This is why a plain
// release is logged as "up 0" and one with Alt as "up 2".
void Release(QWidget* W, QPoint P, Qt::MouseButton B, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
  Mouse(W, QEvent::MouseButtonRelease, P, B, Qt::NoButton, Keys);
}

// Used as {X0, Y0, X1, Y1}, in world units. World Y grows upwards while pixel Y grows downwards,
// so Y0 is the bottom edge of the picture.
struct TWindow {
  double X0, Y0, X1, Y1;
};

// A bare drawing panel of 200 x 100 in a host window, painting through a
// bitmap buffer, with window 0 .. 10 by 0 .. 5 and a probe drawer.
class DPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<QWidget>();
    host->resize(400, 300);
    panel = new TDPanel(nullptr, host.get());
    panel->SetBuffer(&buffer);
    panel->resize(200, 100);
    probe = new TProbe(panel);
    panel->DrawerList().Add(probe);
    // Setting single bounds works without scale permission and adds nothing to the history, so
    // each fixture test starts with an empty one.
    panel->SetX0(0);
    panel->SetY0(0);
    panel->SetX1(10);
    panel->SetY1(5);
    host->show();
    QApplication::processEvents();
    // Gestures need scales, and those come from a paint. This one gives 200 / 10 = 20 and 100 / 5
    // = 20 pixels a unit, the figures the tests below calculate with.
    panel->Redraw();
    errors.clear();
    // Installed last, so errors holds only what the test's own gestures raise.
    panel->SetOnEventError([this](const std::exception& e) { errors.push_back(e.what()); });
  }
  void TearDown() override {
    host.reset();  // destroys the panel, and with it the probe
  }
  TWindow World() const { return {panel->GetX0(), panel->GetY0(), panel->GetX1(), panel->GetY1()}; }
  // The bounds come out of divisions by the scales, so they are compared with a tolerance.
  void ExpectWorld(TWindow W) const {
    EXPECT_NEAR(panel->GetX0(), W.X0, 1e-9);
    EXPECT_NEAR(panel->GetY0(), W.Y0, 1e-9);
    EXPECT_NEAR(panel->GetX1(), W.X1, 1e-9);
    EXPECT_NEAR(panel->GetY1(), W.Y1, 1e-9);
  }
  // The newest history entry. Call it only when the history has at least one; an empty history
  // would make the index -1.
  TWindow Last() const {
    TWorldRect r = panel->History().Get(panel->History().Count() - 1);
    return {r.X0, r.Y0, r.X1, r.Y1};
  }

  // Declared before host, so it is destroyed after it: the panel keeps a pointer to this buffer.
  // The starting size is of no account, since a paint fits the buffer to the panel.
  TBitmapOutput buffer{10, 10};
  std::unique_ptr<QWidget> host;
  TDPanel* panel = nullptr;
  TProbe* probe = nullptr;
  std::vector<std::string> errors;
};

// Covers how a paint turns raw bounds into a mapping: swapped bounds are sorted, an empty range is
// widened, and the scales follow from the panel's size.
TEST(DPanelRender, OrdersWidensAndScalesTheWindow) {
  struct TCase {
    TWindow In;
    bool Aspect;
    TWindow Out;
    double XScale, YScale;
  };
  // Bounds 5 .. 2 become 2 .. 5, giving 200 / 3 pixels a unit. An empty range grows by 0.1 at its
  // upper end only: 3 .. 3 becomes 3 .. 3.1, so 200 / 0.1 = 2000. With the aspect kept, 10 by 10
  // units would scale at 20 and 10; both axes take the smaller, 10, and the window itself stays
  // unchanged.
  const TCase cases[] = {
      {{5, 0, 2, 5}, false, {2, 0, 5, 5}, 200 / 3.0, 20}, {{3, 0, 3, 5}, false, {3, 0, 3.1, 5}, 2000, 20},
      {{0, 2, 10, 2}, false, {0, 2, 10, 2.1}, 20, 1000},  {{0, 0, 10, 5}, false, {0, 0, 10, 5}, 20, 20},
      {{0, 0, 10, 10}, true, {0, 0, 10, 10}, 10, 10},
  };
  for (const TCase& c : cases) {
    QWidget host;
    TBitmapOutput buffer(1, 1);
    TDPanel panel(nullptr, &host);
    panel.resize(200, 100);
    panel.SetBuffer(&buffer);
    TProbe probe(nullptr);
    panel.DrawerList().Add(&probe);
    panel.SetX0(c.In.X0);
    panel.SetY0(c.In.Y0);
    panel.SetX1(c.In.X1);
    panel.SetY1(c.In.Y1);
    panel.SetMaintainAspect(c.Aspect);
    panel.Redraw();
    // The host is never shown, so the explicit Redraw is the only paint.
    ASSERT_EQ(probe.Draws, 1);
    EXPECT_NEAR(panel.GetX0(), c.Out.X0, 1e-12);
    EXPECT_NEAR(panel.GetY0(), c.Out.Y0, 1e-12);
    EXPECT_NEAR(panel.GetX1(), c.Out.X1, 1e-12);
    EXPECT_NEAR(panel.GetY1(), c.Out.Y1, 1e-12);
    EXPECT_NEAR(probe.Drawn.XScale, c.XScale, 1e-9);
    EXPECT_NEAR(probe.Drawn.YScale, c.YScale, 1e-9);
    EXPECT_EQ(probe.Drawn.Width, 200);
    EXPECT_EQ(probe.Drawn.Height, 100);
    // The buffer is one pixel larger than the panel in each direction.
    EXPECT_EQ(buffer.Bitmap()->Width(), 201);
    EXPECT_EQ(buffer.Bitmap()->Height(), 101);
  }
}

TEST(DPanelRender, PaintsNothingAtZeroSizeOrWithoutBuffer) {
  QWidget host;
  TBitmapOutput buffer(1, 1);
  TDPanel panel(nullptr, &host);
  TProbe probe(nullptr);
  panel.DrawerList().Add(&probe);
  panel.resize(0, 100);
  panel.SetBuffer(&buffer);
  panel.Redraw();
  panel.resize(100, 0);
  panel.Redraw();
  panel.resize(100, 100);
  panel.SetBuffer(nullptr);
  panel.Redraw();
  EXPECT_EQ(probe.Draws, 0);
  // The control step: with a size and a buffer the same panel does paint, so the zero above is due
  // to the missing conditions and not to the setup.
  panel.SetBuffer(&buffer);
  panel.Redraw();
  EXPECT_EQ(probe.Draws, 1);
}

TEST(DPanelRender, GesturesBeforeAnyPaintLeaveTheWindowAlone) {
  // Never painted (no buffer): no scales to turn pixels into world units.
  QWidget host;
  TDPanel panel(nullptr, &host);
  panel.resize(200, 100);
  panel.SetScaleAllowed(true);
  panel.SetImmediateDrag(true);
  host.show();
  QApplication::processEvents();
  // A click zoom, a zoom out and a live pan follow, each of which changes the window on a painted
  // panel.
  Press(&panel, {50, 25}, Qt::LeftButton);
  Release(&panel, {50, 25}, Qt::LeftButton);
  Press(&panel, {50, 25}, Qt::RightButton, Qt::ControlModifier);
  Press(&panel, {50, 25}, Qt::LeftButton, Qt::AltModifier);
  Move(&panel, {80, 60}, Qt::LeftButton, Qt::AltModifier);
  Release(&panel, {80, 60}, Qt::LeftButton, Qt::AltModifier);
  // The window a new panel starts with, 0 .. 1 on both axes.
  EXPECT_EQ(panel.GetX0(), 0);
  EXPECT_EQ(panel.GetY0(), 0);
  EXPECT_EQ(panel.GetX1(), 1);
  EXPECT_EQ(panel.GetY1(), 1);
  EXPECT_EQ(panel.History().Count(), 0);
}

TEST_F(DPanel, OutputAllowedDecidesWhetherTheWindowShowsThePicture) {
  probe->Fill = clRed;
  panel->SetOutputAllowed(false);
  const QImage before = panel->WindowImage().copy();
  panel->Redraw();
  EXPECT_EQ(panel->WindowImage(), before);
  // Only the copy to the window is suppressed; the drawers still paint into the buffer.
  EXPECT_EQ(buffer.Bitmap()->Image().pixel(10, 10), qRgb(255, 0, 0));

  panel->SetOutputAllowed(true);
  panel->Redraw();
  EXPECT_EQ(panel->WindowImage().pixel(10, 10), qRgb(255, 0, 0));
  // The last pixel of the 200 x 100 panel, so the copy reaches the far corner.
  EXPECT_EQ(panel->WindowImage().pixel(199, 99), qRgb(255, 0, 0));

  // Without a parent window nothing is copied either.
  probe->Fill = clBlue;
  panel->setParent(nullptr);
  panel->Redraw();
  // Still the red of the earlier paint, although the probe now fills with blue.
  EXPECT_EQ(panel->WindowImage().pixel(10, 10), qRgb(255, 0, 0));
  // Put back under the host, whose destruction in TearDown is what deletes the panel.
  panel->setParent(host.get());
}

TEST_F(DPanel, SetWorldOrdersWidensAndRecordsHistoryOnlyWhenScaleAllowed) {
  // Without scale permission the call is ignored altogether, so even this empty window has no
  // effect.
  panel->SetWorld(1, 1, 1, 1);
  ExpectWorld({0, 0, 10, 5});
  EXPECT_EQ(panel->History().Count(), 0);

  panel->SetScaleAllowed(true);
  const int draws = probe->Draws;
  panel->SetWorld(1, 1, 1, 1);
  // SetWorld widens an empty range evenly about its value, 1 - 0.05 .. 1 + 0.05, unlike a paint,
  // which moves only the upper bound.
  ExpectWorld({0.95, 0.95, 1.05, 1.05});
  EXPECT_EQ(panel->History().Count(), 1);
  // SetWorld repaints at once, and just once.
  EXPECT_EQ(probe->Draws, draws + 1);
  panel->SetWorld(8, 9, 2, 3);
  ExpectWorld({2, 3, 8, 9});
  EXPECT_EQ(panel->History().Count(), 2);
  EXPECT_EQ(Last().X0, 2);
  EXPECT_EQ(Last().Y1, 9);
}

TEST_F(DPanel, BandZoomDrawsAndErasesTheRubberBandThenZooms) {
  panel->SetScaleAllowed(true);
  probe->Fill = clWhite;
  panel->Redraw();
  const QImage picture = panel->WindowImage().copy();

  Press(panel, {20, 10}, Qt::LeftButton);
  Move(panel, {100, 50}, Qt::LeftButton);
  QImage band1 = panel->WindowImage().copy();
  EXPECT_NE(band1, picture);
  // Not-xor red over white leaves red; the band's corners are on the outline.
  EXPECT_EQ(band1.pixel(20, 10), qRgb(255, 0, 0));
  // The band's right and bottom edges are exclusive: dragged to (100, 50), its last corner pixel
  // is (99, 49).
  EXPECT_EQ(band1.pixel(99, 49), qRgb(255, 0, 0));
  EXPECT_EQ(band1.pixel(60, 30), qRgb(255, 255, 255));
  Move(panel, {60, 30}, Qt::LeftButton);
  // The first band is gone, the second drawn.
  EXPECT_EQ(panel->WindowImage().pixel(99, 49), qRgb(255, 255, 255));
  EXPECT_EQ(panel->WindowImage().pixel(59, 29), qRgb(255, 0, 0));
  // Moving the band changes only the surface; the window and the history wait for the release.
  EXPECT_EQ(panel->History().Count(), 0);
  Release(panel, {60, 30}, Qt::LeftButton);
  // Pixels (20, 10) and (60, 30) of 0 .. 10 by 0 .. 5 at 20 pixels a unit.
  ExpectWorld({1, 3.5, 3, 4.5});
  // The zoom maps pixel Y upside down: 5 - 30 / 20 = 3.5 is the lower bound and 5 - 10 / 20 = 4.5
  // the upper one.
  EXPECT_EQ(panel->History().Count(), 1);
  // The repaint after the zoom leaves no band behind.
  EXPECT_EQ(panel->WindowImage(), picture);
  EXPECT_EQ(probe->Events,
            (std::vector<std::string>{"down 8 20,10", "move 8 100,50", "move 8 60,30", "up 0 60,30"}));
}

TEST_F(DPanel, XorShapesDrawnTwiceLeaveTheSurfaceAsItWas) {
  probe->Fill = RGB(30, 160, 90);
  panel->Redraw();
  TCanvas* c = panel->GetCanvas();
  // A second colour in one corner makes the shapes cross two backgrounds, so restoring has to work
  // for both.
  c->SetBrushColor(RGB(200, 10, 10));
  c->FillRect(Rect(0, 0, 80, 40));
  const QImage before = panel->WindowImage().copy();
  // A plain rectangle, the same one with its corners swapped, and one that starts outside the
  // surface.
  for (auto r : {Rect(10, 10, 150, 90), Rect(150, 90, 10, 10), Rect(-20, -20, 100, 50)}) {
    panel->DrawXorRect(r.Left, r.Top, r.Right, r.Bottom);
    EXPECT_NE(panel->WindowImage(), before);
    panel->DrawXorRect(r.Left, r.Top, r.Right, r.Bottom);
    EXPECT_EQ(panel->WindowImage(), before);
  }
  // The pan line: each move erases the line before it.
  panel->SetScaleAllowed(true);
  Press(panel, {20, 20}, Qt::LeftButton, Qt::AltModifier);
  Move(panel, {150, 80}, Qt::LeftButton, Qt::AltModifier);
  const QImage lineA = panel->WindowImage().copy();
  EXPECT_NE(lineA, before);
  Move(panel, {30, 70}, Qt::LeftButton, Qt::AltModifier);
  EXPECT_NE(panel->WindowImage(), lineA);
  Move(panel, {150, 80}, Qt::LeftButton, Qt::AltModifier);
  // Back at the first end point the image matches only if the line to (30, 70) was erased
  // completely.
  EXPECT_EQ(panel->WindowImage(), lineA);
}

TEST_F(DPanel, PanLineIsBlueDashDotAndThePenReturnsToSolid) {
  probe->Fill = clWhite;
  panel->Redraw();
  panel->SetScaleAllowed(true);
  Press(panel, {20, 20}, Qt::LeftButton, Qt::AltModifier);
  // A horizontal line keeps all its pixels in row 20, where they can be counted.
  Move(panel, {150, 20}, Qt::LeftButton, Qt::AltModifier);
  const QImage& shown = panel->WindowImage();
  int blue = 0, white = 0;
  for (int x = 20; x < 150; ++x) {
    const QRgb p = shown.pixel(x, 20);
    blue += p == qRgb(0, 0, 255);
    white += p == qRgb(255, 255, 255);
  }
  // Columns 20 .. 149 make 130 pixels, each of them pure blue or pure white with no blended
  // shades.
  EXPECT_EQ(blue + white, 130);  // not-xor blue over white shows blue
  EXPECT_GT(blue, 40);           // dashes and dots ...
  EXPECT_GT(white, 20);          // ... with gaps between them
  EXPECT_EQ(shown.pixel(20, 20), qRgb(0, 0, 255));
  EXPECT_EQ(shown.pixel(20, 21), qRgb(255, 255, 255));
  // Checked while the drag is still going on: the style is put back after each line, not at the
  // release.
  EXPECT_EQ(panel->GetCanvas()->PenStyle(), psSolid);
}

TEST_F(DPanel, ClickZoomsToATenthAboutThePoint) {
  panel->SetScaleAllowed(true);
  Press(panel, {50, 25}, Qt::LeftButton);
  Release(panel, {50, 25}, Qt::LeftButton);
  // The click is at world (50 / 20, 5 - 25 / 20) = (2.5, 3.75), and the new window reaches 0.05 to
  // each side. Its size is 0.1 units, whatever the size before.
  ExpectWorld({2.45, 3.7, 2.55, 3.8});
  EXPECT_EQ(panel->History().Count(), 1);
  // The second press of a double click carries the double-click flag, so it
  // starts no zoom of its own.
  Press(panel, {50, 25}, Qt::LeftButton);
  Release(panel, {50, 25}, Qt::LeftButton);
  Mouse(panel, QEvent::MouseButtonDblClick, {50, 25}, Qt::LeftButton, Qt::LeftButton);
  Release(panel, {50, 25}, Qt::LeftButton);
  // One entry for the first click and one for the opening click of the double click.
  EXPECT_EQ(panel->History().Count(), 2);
  EXPECT_EQ(probe->Events.back(), "up 0 50,25");
  // 72 is the left button, 8, plus the double-click flag, 64.
  EXPECT_EQ(probe->Events[probe->Events.size() - 2], "down 72 50,25");
}

// A zoom needs a press with the left button alone and a release with nothing held. Each of the two
// drags breaks one of these conditions.
TEST_F(DPanel, ReleaseWithAKeyHeldOrAfterAnotherPressDoesNotZoom) {
  panel->SetScaleAllowed(true);
  Press(panel, {50, 25}, Qt::LeftButton);
  Release(panel, {60, 30}, Qt::LeftButton, Qt::ShiftModifier);
  Press(panel, {50, 25}, Qt::LeftButton, Qt::ShiftModifier);  // {Shift, left}: no zoom start
  Release(panel, {60, 30}, Qt::LeftButton);
  ExpectWorld({0, 0, 10, 5});
  EXPECT_EQ(panel->History().Count(), 0);
}

TEST_F(DPanel, RightClickUndoesAndCtrlRightZoomsOut) {
  panel->SetScaleAllowed(true);
  // With one entry a right click does nothing.
  panel->SetWorld(0, 0, 10, 5);
  Press(panel, {10, 10}, Qt::RightButton);
  Release(panel, {10, 10}, Qt::RightButton);
  EXPECT_EQ(panel->History().Count(), 1);

  panel->SetWorld(1, 1, 3, 2);
  panel->SetWorld(2, 1, 4, 3);
  ASSERT_EQ(panel->History().Count(), 3);
  // Undo drops the newest entry and returns to the one below it, so the last entry is again the
  // window on show.
  Press(panel, {10, 10}, Qt::RightButton);
  Release(panel, {10, 10}, Qt::RightButton);
  ExpectWorld({1, 1, 3, 2});
  EXPECT_EQ(panel->History().Count(), 2);
  EXPECT_EQ(Last().X1, 3);
  EXPECT_EQ(Last().Y1, 2);

  panel->SetWorld(0, 0, 10, 5);
  // Zooming out adds a quarter of the area on each side, about the centre of the panel and not the
  // mouse: X runs from -50 / 20 = -2.5 to 250 / 20 = 12.5, Y from 5 - 125 / 20 = -1.25 to 5 + 25 /
  // 20 = 6.25.
  Press(panel, {10, 10}, Qt::RightButton, Qt::ControlModifier);
  // Pixels (-50, -25) and (250, 125) of a 200 x 100 area at 20 pixels a unit.
  ExpectWorld({-2.5, -1.25, 12.5, 6.25});
  EXPECT_EQ(probe->Events.back(), "down 20 10,10");
}

TEST_F(DPanel, ShiftCtrlLeftRestoresTheFirstWindow) {
  panel->SetScaleAllowed(true);
  // Empty history: "Out of range!", window unchanged, the drawers are not told.
  Press(panel, {10, 10}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  // The exception goes to the error handler and cuts the press short, which is why the probe gets
  // no event.
  EXPECT_EQ(errors, (std::vector<std::string>{"Out of range!"}));
  ExpectWorld({0, 0, 10, 5});
  EXPECT_TRUE(probe->Events.empty());
  Release(panel, {10, 10}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);

  panel->SetWorld(1, 2, 3, 4);
  panel->SetWorld(5, 5, 6, 6);
  Press(panel, {10, 10}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  Release(panel, {10, 10}, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  ExpectWorld({1, 2, 3, 4});
  // Restoring adds an entry of its own: two from SetWorld and one for the window restored.
  EXPECT_EQ(panel->History().Count(), 3);
  // Neither the press (not {left}) nor the release (keys held) zooms.
  EXPECT_EQ(Last().X0, 1);
}

TEST_F(DPanel, DeferredPanMovesTheWindowOnRelease) {
  panel->SetScaleAllowed(true);
  const QImage picture = panel->WindowImage().copy();
  Press(panel, {100, 50}, Qt::LeftButton, Qt::AltModifier);
  Move(panel, {120, 60}, Qt::LeftButton, Qt::AltModifier);
  ExpectWorld({0, 0, 10, 5});
  EXPECT_NE(panel->WindowImage(), picture);  // the pan line
  // The shift is the drag divided by the scale: 20 / 20 = 1 unit off both X bounds and 10 / 20 =
  // 0.5 onto both Y bounds.
  Release(panel, {120, 60}, Qt::LeftButton, Qt::AltModifier);
  // Dragged 20 right and 10 down: the picture follows the mouse.
  ExpectWorld({-1, 0.5, 9, 5.5});
  // A pan, unlike a zoom, is not recorded, so a right click cannot undo it.
  EXPECT_EQ(panel->History().Count(), 0);
  // The two images can match although the window moved, because the probe's drawing doesn't depend
  // on the world bounds.
  EXPECT_EQ(panel->WindowImage(), picture);  // repainted: the line is gone
  // The press with left and Alt is not forwarded; moves and the release are.
  EXPECT_EQ(probe->Events, (std::vector<std::string>{"move 10 120,60", "up 2 120,60"}));

  // Released without Alt: no pan.
  Press(panel, {100, 50}, Qt::LeftButton, Qt::AltModifier);
  Move(panel, {120, 60}, Qt::LeftButton, Qt::AltModifier);
  // The drag is dropped and the window stays where the first pan left it.
  Release(panel, {120, 60}, Qt::LeftButton);
  ExpectWorld({-1, 0.5, 9, 5.5});
}

TEST_F(DPanel, LivePanFollowsEveryMoveAndDropsMovesWhileBusy) {
  panel->SetScaleAllowed(true);
  panel->SetImmediateDrag(true);
  int moveEvents = 0;
  panel->SetOnMouseMove([&](TDPanel* Sender, TShiftState, std::int32_t, std::int32_t) {
    EXPECT_EQ(Sender, panel);
    ++moveEvents;
  });
  // A move that arrives while the pan repaints.
  probe->DuringDraw = [&] { Move(panel, {0, 0}, Qt::LeftButton, Qt::AltModifier); };
  Press(panel, {100, 50}, Qt::LeftButton, Qt::AltModifier);
  Move(panel, {110, 50}, Qt::LeftButton, Qt::AltModifier);
  ExpectWorld({-0.5, 0, 9.5, 5});
  Move(panel, {110, 30}, Qt::LeftButton, Qt::AltModifier);
  // From y 50 to 30 is 20 pixels up, so Y falls by one unit; the X shift of the first move
  // remains.
  ExpectWorld({-0.5, -1, 9.5, 4});
  // The moves injected during the repaints reach neither this handler nor the probe. If they were
  // handled, each would pan to (0, 0) and start another repaint from within the paint.
  EXPECT_EQ(moveEvents, 2);
  EXPECT_EQ(probe->Events, (std::vector<std::string>{"move 10 110,50", "move 10 110,30"}));
  probe->DuringDraw = nullptr;
  Release(panel, {110, 30}, Qt::LeftButton, Qt::AltModifier);
  ExpectWorld({-0.5, -1, 9.5, 4});  // no second, deferred pan
  EXPECT_EQ(panel->History().Count(), 0);
}

TEST_F(DPanel, WithoutScaleAllowedGesturesDoNothingAndPressesAreNotForwarded) {
  int moveEvents = 0;
  panel->SetOnMouseMove([&](TDPanel*, TShiftState, std::int32_t, std::int32_t) { ++moveEvents; });
  const QImage picture = panel->WindowImage().copy();
  Press(panel, {20, 10}, Qt::LeftButton);
  Move(panel, {60, 30}, Qt::LeftButton);
  Release(panel, {60, 30}, Qt::LeftButton);
  Press(panel, {10, 10}, Qt::RightButton, Qt::ControlModifier);
  Press(panel, {10, 10}, Qt::LeftButton, Qt::AltModifier);
  Move(panel, {30, 30}, Qt::LeftButton, Qt::AltModifier);
  Release(panel, {30, 30}, Qt::LeftButton, Qt::AltModifier);
  ExpectWorld({0, 0, 10, 5});
  EXPECT_EQ(panel->WindowImage(), picture);
  // The move handler and the drawers still get the moves, and the drawers the releases too; only
  // the presses are held back.
  EXPECT_EQ(moveEvents, 2);
  EXPECT_EQ(probe->Events,
            (std::vector<std::string>{"move 8 60,30", "up 0 60,30", "move 10 30,30", "up 2 30,30"}));
}

TEST_F(DPanel, CoordinateDisplayWritesOnTheWindowOnly) {
  probe->Fill = clWhite;
  panel->Redraw();
  const QImage picture = panel->WindowImage().copy();
  panel->SetPrintMouseCoords(true);
  Move(panel, {150, 80}, Qt::NoButton);
  const QImage shown = panel->WindowImage().copy();
  EXPECT_NE(shown.copy(0, 0, 120, 40), picture.copy(0, 0, 120, 40));
  // The texts end above row 45, and everything from there down is untouched.
  EXPECT_EQ(shown.copy(0, 45, 200, 55), picture.copy(0, 45, 200, 55));
  // Exactly the two texts on a solid white brush: pixels as "%5d,%5d" at
  // (5, 5) and world units as "%.4g,%.4g" at (5, 20) draw them.
  TBitmap expected(200, 100);
  // White here matches the probe's fill, so the expected image differs from the picture by the
  // texts alone. The world values are 150 / 20 = 7.5 and 5 - 80 / 20 = 1.
  expected.Canvas().SetBrushColor(clWhite);
  expected.Canvas().FillRect(Rect(0, 0, 200, 100));
  expected.Canvas().TextOut(5, 5, "  150,   80");
  expected.Canvas().TextOut(5, 20, "7.5,1");
  EXPECT_EQ(shown, expected.Image());
  // The repaint copies the buffer over the window. The texts vanish, so they were never written to
  // the buffer.
  panel->Redraw();
  EXPECT_EQ(panel->WindowImage(), picture);
}

TEST_F(DPanel, ResizeRepaintsAtTheNewSize) {
  const int draws = probe->Draws;
  panel->resize(300, 120);
  QApplication::processEvents();
  // The number of paints Qt asks for after a resize is not fixed, so the test requires at least
  // one more.
  EXPECT_GT(probe->Draws, draws);
  EXPECT_EQ(probe->Drawn.Width, 300);
  EXPECT_EQ(probe->Drawn.Height, 120);
  EXPECT_EQ(panel->WindowImage().size(), QSize(300, 120));
}

TEST(DPanelAlign, ClientAlignmentFollowsTheParent) {
  QWidget host;
  host.resize(320, 240);
  TDPanel panel(nullptr, &host);
  panel.SetAlign(alClient);
  // Alignment takes effect within SetAlign, even while the host is hidden.
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 320, 240));
  host.resize(500, 100);
  // Qt holds back the resize event of a hidden widget until it is shown, so the panel can follow
  // only after this.
  host.show();
  QApplication::processEvents();
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 500, 100));
}

}  // namespace

// Between a set and a paint, Mapping() holds the new bounds with the old
// scales; PaintMapping() is what the next paint will hand the drawers.
TEST_F(DPanel, PaintMappingIsTheMappingOfTheNextPaint) {
  // The cases share one panel, so each starts with the scales left by the case before it.
  const struct {
    const char* Case;
    TWindow Set;
    bool Aspect;
  } cases[] = {
      {"wider", {0, 0, 20, 5}, false},
      {"reversed", {5, 4, 2, 1}, false},
      {"narrow", {3, 3, 3, 3}, false},
      {"aspect kept", {0, 0, 10, 10}, true},
  };
  for (const auto& c : cases) {
    panel->SetMaintainAspect(c.Aspect);
    panel->SetX0(c.Set.X0);
    panel->SetY0(c.Set.Y0);
    panel->SetX1(c.Set.X1);
    panel->SetY1(c.Set.Y1);
    // Taken before the repaint, while the panel still has the old scales and possibly unsorted
    // bounds.
    const TMapping next = panel->PaintMapping();
    panel->Redraw();
    EXPECT_TRUE(next.SameAs(panel->Mapping())) << c.Case;
    // The paint has stored sorted and widened bounds, so working out the mapping again changes
    // nothing.
    EXPECT_TRUE(panel->PaintMapping().SameAs(panel->Mapping())) << c.Case << ": once painted, the two agree";
  }
}
