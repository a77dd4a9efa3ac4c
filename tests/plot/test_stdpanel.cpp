// The standard panels: border, two layer passes, the 11-pixel rule, border-
// shifted mouse coordinates, and a panel streamed with its drawer list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/formstream.h"
#include "plot/uotherpanels.h"
#include "tests/plot/plot_testing.h"
#include "tests/support/recording_output.h"

using namespace quellix;

namespace {

// Records what a drawer is given during a paint: the mapping, the size of the output rectangle and
// the number of calls. Only the values of the last Draw are kept, while presses add up in Downs.
class TProbe : public TDrawer {
 public:
  explicit TProbe(TComponent* Owner, bool Top = false) : TDrawer(Owner) {
    SetReceivesEvents(true);
    SetTopLayer(Top);
  }
  void Draw() override {
    TDrawer::Draw();
    ++Draws;
    Drawn = FMapping;
    RectWidth = FOutput->RectWidth();
    RectHeight = FOutput->RectHeight();
    // Coordinates are relative to the output rectangle, and right and bottom are exclusive, so
    // this covers the mapped area exactly.
    if (Fill) FOutput->FillRect(Rect(0, 0, FMapping.Width, FMapping.Height), *Fill);
  }
  void MouseDown(TMouseButton, TShiftState, std::int32_t X, std::int32_t Y) override {
    Downs.push_back({X, Y});
  }
  int Draws = 0;
  TMapping Drawn;
  std::int32_t RectWidth = 0, RectHeight = 0;
  // Empty means the probe paints nothing, so the top-layer probe does not hide what lies below it.
  std::optional<TColor> Fill;
  std::vector<TPoint> Downs;
};

using plottest::Mouse;

// TColor keeps red in the low byte and QRgb keeps it in the third, so pixels cannot be compared
// without this conversion.
QRgb Rgb(TColor C) { return qRgb(GetRValue(C), GetGValue(C), GetBValue(C)); }

// Three different channel values, so that swapped red and blue would show up in a comparison.
constexpr TColor Panel = RGB(10, 20, 30);
constexpr TColor Green = RGB(0, 200, 0);

// A TStdPanel in a host window with a bottom-layer probe filling its area.
struct TFixture {
  explicit TFixture(int W, int H) {
    host.resize(W + 20, H + 20);
    // The panel has no component owner; the host window is its Qt parent and deletes it. The
    // probes belong to the panel.
    panel = new TStdPanel(nullptr, &host);
    panel->SetColor(Panel);
    panel->resize(W, H);
    // With the default border of 50 a 300 x 200 panel has a plot area of 200 x 100, so this window
    // gives 20 pixels a unit on both axes.
    panel->SetX0(0);
    panel->SetY0(0);
    panel->SetX1(10);
    panel->SetY1(5);
    probe = new TProbe(panel);
    probe->Fill = Green;
    top = new TProbe(panel, true);
    panel->DrawerList().Add(probe);
    panel->DrawerList().Add(top);
  }
  QWidget host;
  TStdPanel* panel;
  TProbe* probe;
  TProbe* top;
};

TEST(StdPanel, NewPanelIsReadyForTheChart) {
  TStdPanel panel(nullptr);
  ASSERT_GE(panel.DrawerList().Count(), 1);
  EXPECT_EQ(panel.DrawerList().Items(0), &panel.Axes());
  EXPECT_TRUE(panel.Axes().TopLayer());
  EXPECT_TRUE(panel.AxisVisible());
  EXPECT_EQ(panel.BorderWidth(), 50);
  EXPECT_EQ(panel.size(), QSize(200, 150));
  EXPECT_EQ(panel.Offscreen(), &panel.BitmapOutput());
}

TEST(StdPanel, PaintsOffScreenWithoutAWindow) {
  TStdPanel panel(nullptr);
  // With no axes and no border the plot area is the whole panel, so the fill must reach the last
  // pixel, (299, 199).
  panel.SetAxisVisible(false);
  panel.SetBorderWidth(0);
  panel.resize(300, 200);
  auto* probe = new TProbe(&panel);
  probe->Fill = Green;
  panel.DrawerList().Add(probe);
  panel.Redraw();
  ASSERT_EQ(panel.WindowImage().size(), QSize(300, 200));
  EXPECT_EQ(panel.WindowImage().pixel(0, 0), Rgb(Green));
  EXPECT_EQ(panel.WindowImage().pixel(299, 199), Rgb(Green));
  EXPECT_EQ(panel.BitmapOutput().Bitmap()->Image().pixel(150, 100), Rgb(Green));
}

TEST(StdPanel, AxesShownPaintsPlotAreaBorderAndAxesInTwoPasses) {
  for (bool bw : {false, true}) {
    TFixture f(300, 200);
    f.panel->SetBWColors(bw);
    f.panel->SetOutputAllowed(false);  // a standard panel copies whatever it says
    f.panel->Redraw();
    // 300 - 2 * 50 = 200 wide and 200 - 2 * 50 = 100 high.
    EXPECT_EQ(f.probe->Drawn.Width, 200);
    EXPECT_EQ(f.probe->Drawn.Height, 100);
    EXPECT_EQ(f.probe->RectWidth, 200);  // bottom pass: the plot area
    EXPECT_EQ(f.top->Drawn.Width, 200);  // top pass: same mapping, whole bitmap
    EXPECT_EQ(f.top->RectWidth, 300);
    EXPECT_EQ(f.top->RectHeight, 200);
    EXPECT_EQ(f.panel->Axes().BorderWidth(), 50);
    // The top pass switches the list to the top layer; it must be switched back, or the next paint
    // would start with the wrong layer.
    EXPECT_FALSE(f.panel->DrawerList().TopLayer());

    const QImage& img = f.panel->BitmapOutput().Bitmap()->Image();
    ASSERT_EQ(img.size(), QSize(300, 200));
    const QRgb border = bw ? qRgb(255, 255, 255) : Rgb(Panel);
    // Plot area between grid lines (every 20 columns and 10 rows from the origin).
    for (QPoint p : {QPoint(55, 55), QPoint(245, 145), QPoint(155, 105)})
      EXPECT_EQ(img.pixel(p), Rgb(Green)) << bw;
    for (QPoint p : {QPoint(0, 0), QPoint(40, 105), QPoint(255, 105), QPoint(155, 45), QPoint(160, 190),
                     QPoint(299, 199), QPoint(5, 195)})
      EXPECT_EQ(img.pixel(p), border) << p.x() << "," << p.y() << " bw " << bw;
    // The horizontal axis runs along row 150 from the origin at column 50.
    const QRgb axis = bw ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
    // Row 150 is the first row below the plot area (rows 50 to 149). The axis can show there only
    // if the top pass covers the whole bitmap and runs after the border has been filled.
    EXPECT_EQ(img.pixel(120, 150), axis);
    EXPECT_EQ(img.pixel(50, 120), axis);
    EXPECT_EQ(f.panel->WindowImage().copy(0, 0, 300, 200), img);
  }
}

TEST(StdPanel, BorderStripsAreFilledInDevicePixelsLessTheBorder) {
  for (bool bw : {false, true}) {
    TStdPanel panel(nullptr);
    panel.SetColor(Panel);
    panel.SetBWColors(bw);
    quellix::testing::TRecordingOutput out(300, 200);
    out.OutputRect = Rect(50, 50, 250, 150);  // the plot area of 300 x 200 with B = 50
    // The panel itself still has its initial size of 200 x 150, so the strips below must be taken
    // from the output's 300 x 200.
    panel.PaintBorder(&out);
    // Panel is RGB(10, 20, 30), logged with blue first as 0x1E140A. The output adds its
    // rectangle's corner to every point, so PaintBorder has to subtract 50: the top strip (0, 0,
    // 300, 50) goes out as (-50, -50, 250, 0).
    const std::string c = bw ? "0xFFFFFF" : "0x1E140A";
    // Device strips (0, 0, 300, 50), (0, 0, 50, 200), (250, 0, 300, 200), (0, 150, 300, 200).
    EXPECT_EQ(out.Log(), (std::vector<std::string>{
                             "FillRect(-50,-50,250,0," + c + ")", "FillRect(-50,-50,0,150," + c + ")",
                             "FillRect(200,-50,250,150," + c + ")", "FillRect(-50,100,250,150," + c + ")"}));
  }
}

TEST(StdPanel, PlotAreaUnderElevenPixelsPaintsNothing) {
  // 110 - 2 * 50 leaves 10 pixels, one too few; the 111 further down leaves exactly 11.
  TFixture f(110, 200);
  const QImage before = f.panel->WindowImage().copy();
  f.panel->Redraw();
  EXPECT_EQ(f.probe->Draws, 0);
  EXPECT_EQ(f.top->Draws, 0);
  EXPECT_EQ(f.panel->WindowImage(), before);
  f.panel->resize(111, 200);
  f.panel->Redraw();
  EXPECT_EQ(f.probe->Drawn.Width, 11);
}

TEST(StdPanel, BorderWidthsFromAnywhereInTheIntegerRangePaintSafely) {
  struct TCase {
    std::int32_t Border;
    int Draws, Width;
  };
  // The plot width is the window width less twice the border: 300 + 40 = 340 for -20. In 32-bit
  // arithmetic twice the minimum would wrap to 0 and leave a plausible 300, and the maximum would
  // give 302, so the paint must be refused on the true value.
  const TCase cases[] = {
      {-20, 1, 340},  // a negative border widens the plot area beyond the window
      {std::numeric_limits<std::int32_t>::min(), 0, 0},
      {-(1 << 30), 0, 0},
      {std::numeric_limits<std::int32_t>::max(), 0, 0},
  };
  for (const TCase& c : cases) {
    TFixture f(300, 200);
    f.panel->SetBorderWidth(c.Border);
    f.panel->Redraw();
    EXPECT_EQ(f.probe->Draws, c.Draws) << c.Border;
    // With no paint the probe still holds its initial mapping, whose width is 0.
    EXPECT_EQ(f.probe->Drawn.Width, c.Width) << c.Border;
  }
}

TEST(StdPanel, AxesHiddenMakesTheWholeWindowThePlotArea) {
  for (int border : {0, 20}) {
    TFixture f(300, 200);
    f.panel->SetAxisVisible(false);
    // Hidden axes make the border count for nothing: with 20 the plot area stays 300 wide and does
    // not shrink to 260.
    f.panel->SetBorderWidth(border);
    f.panel->Redraw();
    EXPECT_EQ(f.probe->Drawn.Width, 300);
    EXPECT_EQ(f.probe->Drawn.Height, 200);
    EXPECT_EQ(f.top->Draws, 1);  // other top-layer drawers still paint
    const QImage& img = f.panel->BitmapOutput().Bitmap()->Image();
    EXPECT_EQ(img.pixel(0, 0), Rgb(Green));
    EXPECT_EQ(img.pixel(299, 199), Rgb(Green));
  }
}

TEST(StdPanel, ClicksAreShiftedByTheBorderOnlyWhenTheAxesAreShown) {
  struct TCase {
    bool Axes;
    int Border;
    QPoint Click, Seen;
  };
  const std::int32_t most = std::numeric_limits<std::int32_t>::max();
  const std::int32_t least = std::numeric_limits<std::int32_t>::min();
  for (const TCase& c :
       {TCase{true, 50, {60, 70}, {10, 20}}, TCase{false, 20, {30, 40}, {30, 40}},
        TCase{false, 0, {30, 40}, {30, 40}},
        // Border widths at the ends of the range wrap around like 32-bit pixels.
        TCase{false, least, {30, 40}, {30, 40}}, TCase{true, most, {60, 70}, {60 - most, 70 - most}}}) {
    TFixture f(300, 200);
    f.panel->SetAxisVisible(c.Axes);
    f.panel->SetBorderWidth(c.Border);
    f.panel->SetScaleAllowed(true);  // else presses are not forwarded
    // The window is shown and its pending events are handled first, so that no late paint falls
    // between the mouse events below.
    f.host.show();
    QApplication::processEvents();
    // The right press checks the forwarded position, (60, 70) less 50 being (10, 20) with the axes
    // shown. The band is tried afterwards with the left button.
    Mouse(f.panel, QEvent::MouseButtonPress, c.Click, Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(f.probe->Downs.size(), 1u);
    EXPECT_EQ(f.probe->Downs[0], (TPoint{c.Seen.x(), c.Seen.y()}));
    // The rubber band lies at the drawers' pixels plus the border: where the
    // mouse is with the axes shown, one border further with them hidden.
    Mouse(f.panel, QEvent::MouseButtonRelease, c.Click, Qt::RightButton, Qt::NoButton);
    Mouse(f.panel, QEvent::MouseButtonPress, c.Click, Qt::LeftButton, Qt::LeftButton);
    // Held in 64 bits because the border can be the smallest 32-bit value.
    const std::int64_t shift = c.Axes ? 0 : c.Border;
    // A null point stands for a corner far outside the window, where no pixel can be checked. For
    // the hidden axes with border 20 the corner is (30, 40) + (20, 20) = (50, 60).
    const QPoint corner = shift > 100 || shift < -100 ? QPoint() : c.Click + QPoint(shift, shift);
    // Read after the press and before the first move, because the band is expected to appear with
    // the move.
    const QRgb before = f.panel->WindowImage().pixel(corner);
    Mouse(f.panel, QEvent::MouseMove, c.Click + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    if (!corner.isNull()) {
      EXPECT_NE(f.panel->WindowImage().pixel(corner), before) << c.Border;
    }
    // Nothing is checked from here on; the second move and the release only have to get through
    // with every border width, the extreme ones included.
    Mouse(f.panel, QEvent::MouseMove, c.Click + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    Mouse(f.panel, QEvent::MouseButtonRelease, c.Click + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
  }
}

TEST(StdPanel, BandZoomWorksInPlotAreaPixels) {
  TFixture f(300, 200);
  f.panel->SetScaleAllowed(true);
  // Red combined by not-xor with white stays red, which makes the band's pixels easy to predict.
  f.probe->Fill = clWhite;
  f.host.show();
  QApplication::processEvents();
  const QImage picture = f.panel->WindowImage().copy();
  Mouse(f.panel, QEvent::MouseButtonPress, {75, 65}, Qt::LeftButton, Qt::LeftButton);
  Mouse(f.panel, QEvent::MouseMove, {115, 85}, Qt::NoButton, Qt::LeftButton);
  // The band is drawn where the mouse is, in window pixels (off the grid lines).
  EXPECT_EQ(f.panel->WindowImage().pixel(75, 65), qRgb(255, 0, 0));
  // Right and bottom edges are exclusive, so a band dragged to (115, 85) has its last pixel at
  // (114, 84).
  EXPECT_EQ(f.panel->WindowImage().pixel(114, 84), qRgb(255, 0, 0));
  Mouse(f.panel, QEvent::MouseButtonRelease, {115, 85}, Qt::LeftButton, Qt::NoButton);
  // Plot-area pixels (25, 15) and (65, 35) at 20 pixels a unit.
  EXPECT_NEAR(f.panel->GetX0(), 1.25, 1e-9);
  // World y grows upwards, so the lower band edge gives Y0: (100 - 35) / 20 = 3.25, and the upper
  // edge gives Y1: (100 - 15) / 20 = 4.25.
  EXPECT_NEAR(f.panel->GetY0(), 3.25, 1e-9);
  EXPECT_NEAR(f.panel->GetX1(), 3.25, 1e-9);
  EXPECT_NEAR(f.panel->GetY1(), 4.25, 1e-9);
  EXPECT_EQ(f.panel->History().Count(), 1);
}

TEST(StdPanel, WindowShowsTheBitmapUntilSomethingIsDrawnOverIt) {
  TFixture f(300, 200);
  f.host.show();
  QApplication::processEvents();
  const QImage& bitmap = f.panel->BitmapOutput().Bitmap()->Image();
  // Images in different formats never compare equal, so the grab is converted before it is
  // compared with the panel's pictures.
  const auto onScreen = [&] { return f.panel->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  // After a paint the window is the bitmap itself, and the screen shows it.
  f.panel->Redraw();
  // Equal data pointers mean that the two images share one pixel buffer and nothing was copied.
  EXPECT_EQ(f.panel->WindowImage().constBits(), bitmap.constBits());
  // A deep copy; a plain assignment would share the buffer and so could not serve as an
  // independent reference.
  const QImage picture = bitmap.copy();
  EXPECT_EQ(onScreen(), picture);
  // Drawing on the window copies the picture first and leaves the bitmap alone.
  f.panel->DrawXorRect(61, 63, 121, 113);
  EXPECT_NE(f.panel->WindowImage().constBits(), bitmap.constBits());
  EXPECT_EQ(bitmap, picture);
  // Per channel, the inverse of red (255, 0, 0) xor green (0, 200, 0): 255 becomes 0, 200 becomes
  // 55 and 0 becomes 255.
  EXPECT_EQ(f.panel->WindowImage().pixel(61, 65), qRgb(0, 55, 255));  // red not-xor green
  EXPECT_EQ(onScreen(), f.panel->WindowImage());
  f.panel->DrawXorRect(61, 63, 121, 113);
  EXPECT_EQ(f.panel->WindowImage(), picture);
  // A picture taken from the window stays as it was through the next paint.
  const QImage taken = f.panel->WindowImage();
  // The copy above shares its buffer with the window image, so the next paint must not write into
  // that buffer. The new colour would reveal it if it did.
  f.probe->Fill = clBlue;
  f.panel->Redraw();
  EXPECT_EQ(f.panel->WindowImage().constBits(), bitmap.constBits());
  EXPECT_EQ(taken, picture);
  EXPECT_EQ(onScreen().pixel(155, 105), qRgb(0, 0, 255));
}

// ---- streaming ---------------------------------------------------------------

class TTestForm : public TComponent {
 public:
  using TComponent::TComponent;
};
class TNamedDrawer : public TDrawer {
 public:
  using TDrawer::TDrawer;
};
class TNotADrawer : public TComponent {
 public:
  using TComponent::TComponent;
};
// Left out of the registration below on purpose: the writer skips the object, yet its name still
// appears in the panel's drawer list.
class TUnstreamedDrawer : public TDrawer {
 public:
  using TDrawer::TDrawer;
};

// The form has no Create function because it is only used as the root, which the caller constructs
// before reading. The other two are created by the reader and need one.
const bool Registered = [] {
  TComponentClass form;
  form.Name = "TTestForm";
  form.Type = typeid(TTestForm);
  RegisterComponentClass(form);
  TComponentClass drawer;
  drawer.Name = "TNamedDrawer";
  drawer.Type = typeid(TNamedDrawer);
  drawer.Create = [](TComponent* Owner) { return new TNamedDrawer(Owner); };
  RegisterComponentClass(drawer);
  TComponentClass other;
  other.Name = "TNotADrawer";
  other.Type = typeid(TNotADrawer);
  other.Create = [](TComponent* Owner) { return new TNotADrawer(Owner); };
  RegisterComponentClass(other);
  return true;
}();

std::vector<std::string> DrawerNames(TDPanel& P) {
  std::vector<std::string> names;
  for (int i = 0; i < P.DrawerList().Count(); ++i) names.push_back(P.DrawerList().Items(i)->Name());
  return names;
}

TEST(PanelStreaming, DrawerListLoadsBackSkippingUnknownNames) {
  TTestForm form;
  form.SetName("Form1");
  auto* panel = new TStdPanel(&form);
  panel->SetName("Chart");
  panel->resize(320, 240);
  panel->SetScaleAllowed(true);
  panel->SetAxisVisible(false);
  panel->SetBorderWidth(20);
  panel->SetColor(clWhite);
  panel->SetX0(-1.5);
  panel->SetY0(-14);
  panel->SetX1(30);
  panel->SetY1(12);
  auto* alpha = new TNamedDrawer(&form);
  alpha->SetName("Alpha");
  auto* ghost = new TUnstreamedDrawer(&form);  // not written: unknown when read back
  ghost->SetName("Ghost");
  auto* beta = new TNamedDrawer(&form);
  beta->SetName("Beta");
  (new TNotADrawer(&form))->SetName("Other");
  // Beta goes in before Alpha although it was created later, so the loaded order must come from
  // the list and not from the order of creation.
  panel->DrawerList().Add(beta);
  panel->DrawerList().Add(ghost);
  panel->DrawerList().Add(alpha);

  std::string text = WriteFormText(form);
  // The empty name at the head of the list is the panel's own axes, which was never given a name.
  // Ghost is listed although its object is not written.
  EXPECT_NE(text.find("  object Chart: TStdPanel\n"
                      "    Left = 0\n"
                      "    Top = 0\n"
                      "    Width = 320\n"
                      "    Height = 240\n"
                      "    BWColors = False\n"
                      "    ScaleAllowed = True\n"
                      "    X0 = -1.5\n"
                      "    Y0 = -14.0\n"
                      "    X1 = 30.0\n"
                      "    Y1 = 12.0\n"
                      "    Color = $00FFFFFF\n"
                      "    AxisVisible = False\n"
                      "    BorderWidth = 20\n"
                      "    Drawers = (\n"
                      "      ''\n"
                      "      'Beta'\n"
                      "      'Ghost'\n"
                      "      'Alpha')\n"
                      "  end\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("Ghost: "), std::string::npos);
  // A name that resolves to a component that is not a drawer is skipped too.
  text.replace(text.find("'Ghost'"), 7, "'Ghost' 'Other'");

  TTestForm copy;
  ReadFormText(text, copy);
  auto* loaded = dynamic_cast<TStdPanel*>(copy.FindComponent("Chart"));
  ASSERT_NE(loaded, nullptr);
  // The empty name must not add a second entry: the new panel already holds its own axes at index
  // 0. Ghost and Other drop out, and the rest keep their order.
  EXPECT_EQ(DrawerNames(*loaded), (std::vector<std::string>{"", "Beta", "Alpha"}));
  EXPECT_EQ(loaded->DrawerList().Items(0), &loaded->Axes());
  EXPECT_EQ(loaded->DrawerList().Items(1), copy.FindComponent("Beta"));
  EXPECT_TRUE(loaded->ScaleAllowed());
  EXPECT_FALSE(loaded->AxisVisible());
  EXPECT_EQ(loaded->BorderWidth(), 20);
  EXPECT_EQ(loaded->Color(), clWhite);
  EXPECT_EQ(loaded->size(), QSize(320, 240));
  EXPECT_EQ(loaded->GetX0(), -1.5);
  EXPECT_EQ(loaded->GetY1(), 12);
  // Loaded made the streamed window the first history entry.
  ASSERT_EQ(loaded->History().Count(), 1);
  EXPECT_EQ(loaded->History().Get(0).X1, 30);
}

TEST(PanelStreaming, PanelWithoutOwnerAddsNoDrawers) {
  TStdPanel panel(nullptr);
  // Names are looked up among the owner's components. Without an owner none can be found, so the
  // list keeps only the built-in axes, while the panel still takes its name from the text.
  ReadFormText("object P: TStdPanel\n Drawers = ('Axes' 'X')\nend\n", panel);
  EXPECT_EQ(panel.DrawerList().Count(), 1);
  EXPECT_EQ(panel.Name(), "P");
  // A single string where a list is expected is an error in the text itself, so it is refused and
  // not skipped like an unknown name.
  EXPECT_THROW(ReadFormText("object P: TStdPanel\n Drawers = 'X'\nend\n", panel), EFormError);
}

}  // namespace
