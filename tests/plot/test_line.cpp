/*
 * Compares the exact sequence of drawing calls that markers and lines send to a recording output.
 * DrawMarker is called directly; TLineBase and TLine are painted through a TGColl, which supplies
 * the output and the mapping from world to pixels. Since the log keeps order, the tests also pin
 * down when the pen colour is read, changed and put back. Setup calls are cleared from the log
 * before painting wherever the whole log is compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plot/udrawer.h"
#include "plot/uline.h"
#include "plot/ulinebase.h"
#include "tests/support/recording_output.h"

using namespace quellix;
using quellix::testing::TRecordingOutput;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(DrawMarker, Shapes) {
  struct Case {
    std::int32_t style;
    std::vector<std::string> calls;
  };
  // Centre (10, 20) and size 3 give the box 7..13 by 17..23. Style 9 is not in the table because
  // it also reads the pen colour and resets the brush; it has its own test below.
  const Case cases[] = {
      {1, {"Ellipse(7,17,13,23)"}},
      {2, {"MoveTo(7,17)", "LineTo(13,23)", "MoveTo(13,17)", "LineTo(7,23)"}},
      {3, {"MoveTo(10,17)", "LineTo(10,23)", "MoveTo(7,20)", "LineTo(13,20)"}},
      {4, {"MoveTo(7,17)", "LineTo(13,17)", "LineTo(13,23)", "LineTo(7,23)", "LineTo(7,17)"}},
      {5, {"MoveTo(7,20)", "LineTo(10,23)", "LineTo(13,20)", "LineTo(10,17)", "LineTo(7,20)"}},
      {6, {"Ellipse(7,17,13,23)", "MoveTo(8,18)", "LineTo(12,22)", "MoveTo(12,18)", "LineTo(8,22)"}},
      {7, {"FillTriangle(7,23,10,17,13,23)"}},
      {8, {"FillTriangle(7,17,10,23,13,17)"}},
      {10, {"FillTriangle(7,17,13,20,7,23)"}},
  };
  for (const Case& c : cases) {
    TRecordingOutput out;
    DrawMarker(&out, 10, 20, c.style, 3);
    EXPECT_EQ(out.Log(), c.calls) << "style " << c.style;
  }
}

// The diagonal reaches size / sqrt(2), rounded: 5 gives 3.54 and so 4, where cutting off would
// give 3. Size 3 in the table above gives 2.12 and so 2.
TEST(DrawMarker, CircleWithCrossOfSize5HasHalfDiagonal4) {
  TRecordingOutput out;
  DrawMarker(&out, 0, 0, 6, 5);
  EXPECT_THAT(out.Log(), ElementsAre("Ellipse(-5,-5,5,5)", "MoveTo(-4,-4)", "LineTo(4,4)", "MoveTo(4,-4)",
                                     "LineTo(-4,4)"));
}

TEST(DrawMarker, FilledSquareUsesPenColourAndPutsTheStoredBrushStyleBack) {
  TRecordingOutput out;
  out.SetBrushStyle(bsClear);
  out.SetPenColor(clBlue);
  out.ClearCalls();
  DrawMarker(&out, 10, 10, 9, 3);
  // The fill leaves the brush changed, so the style stored before the call, bsClear, has to be set
  // again afterwards.
  EXPECT_THAT(out.Log(), ElementsAre("GetPenColor()", "FillRect(7,7,13,13,0xFF0000)", "SetBrushStyle(1)"));
}

TEST(DrawMarker, OutOfTableDrawsNothing) {
  // Pairs of style and size: the first three styles lie outside 1..10, the last two sizes are not
  // positive.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 3}, {11, 3}, {-1, 3}, {1, 0}, {6, -2}};
  for (auto [style, size] : cases) {
    TRecordingOutput out;
    DrawMarker(&out, 10, 10, style, size);
    EXPECT_THAT(out.Calls, IsEmpty()) << style << "/" << size;
  }
  // A null output must be accepted without a crash; there is nothing else to check.
  DrawMarker(nullptr, 1, 1, 1, 1);
}

TEST(TLineBase, MarkersOnlyStrictlyInsideTheArea) {
  struct TMarkers : TLineBase {
    using TLineBase::TLineBase;
    // The coordinates are pixels, not world values. Four centres lie exactly on an edge of the 40
    // x 30 area and are dropped; (1, 1) and (39, 29) are the outermost that count. Style 3 makes
    // two MoveTo calls per marker, hence four in the log.
    void Draw() override {
      for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {40, 5}, {5, 30}, {1, 1}, {39, 29}})
        DrawMarkerAt(x, y, 3, 1);
    }
  } d(nullptr);
  TRecordingOutput out;
  TGColl coll;
  coll.FOutput = &out;
  coll.FMapping = TMapping{1, 1, 0, 0, 40, 30, 40, 30};
  coll.Add(&d);
  coll.PaintAll();
  EXPECT_THAT(out.Log({"MoveTo"}),
              ElementsAre("MoveTo(1,0)", "MoveTo(0,1)", "MoveTo(39,28)", "MoveTo(38,29)"));
}

namespace {
struct LineFixture : ::testing::Test {
  LineFixture() {
    coll.FOutput = &out;
    // Pixel rows grow downwards, so world (1, 9) lands on pixel (10, 10).
    coll.FMapping = TMapping{10, 10, 0, 0, 10, 10, 100, 100};  // world 0 .. 10 on 100 pixels
    coll.Add(&line);
    // A colour no test gives to the line or its markers, so the call that restores it is easy to
    // tell apart in the log.
    out.SetPenColor(0x123456);
    out.ClearCalls();
  }
  void Paint() { coll.PaintAll(); }
  TRecordingOutput out;
  TGColl coll;
  // Declared last and so destroyed first, while the collection that points to it still exists.
  TLine line{nullptr};
};
}  // namespace

TEST_F(LineFixture, NewLineIsBlackWithoutMarkersAndEmptyDrawsNothing) {
  EXPECT_EQ(line.LineColor(), 0u);
  EXPECT_EQ(line.MarkerStyle(), 0);
  EXPECT_EQ(line.LineWidth(), 0);
  EXPECT_EQ(line.Points().Count(), 0);
  Paint();
  EXPECT_THAT(out.Calls, IsEmpty());
  EXPECT_FALSE(line.Changed());
}

TEST_F(LineFixture, OnePointOnlyMovesThePen) {
  line.Points().Add(1, 5, 5);
  Paint();
  EXPECT_THAT(out.Log({"MoveTo", "LineTo"}), ElementsAre("MoveTo(50,50)"));
}

TEST_F(LineFixture, PiecesVisibilityAndPenColourRestored) {
  line.SetLineColor(clRed);
  auto& p = line.Points();
  p.Add(0, 1, 9);     // A: (10, 10); its flag is never looked at
  p.Add(0, 2, 8);     // B starts a new piece: no line A-B
  p.Add(1, 3, 7);     // C: B-C drawn
  p.Add(1, 3, 20);    // above the window: segment C-D reaches in, drawn in full
  p.Add(1, 4, 30);    // D-E entirely above: not drawn
  // The segment from E to here is only a move although its flag is 1: it crosses x = 0 at about
  // pixel row -200, well above the window.
  p.Add(1, -1e6, 5);  // far left ...
  p.Add(1, 1e6, 5);   // ... to far right through the window: drawn unclipped
  Paint();
  EXPECT_THAT(out.Log(), ElementsAre("MoveTo(10,10)", "GetPenColor()", "SetPenColor(0x0000FF)",
                                     "MoveTo(20,20)", "LineTo(30,30)", "LineTo(30,-100)", "MoveTo(40,-200)",
                                     "MoveTo(-10000000,50)", "LineTo(10000000,50)", "SetPenColor(0x123456)"));
}

TEST_F(LineFixture, BlackAndWhiteLineIsBlackMarkersKeepTheirColour) {
  line.SetLineColor(clRed);
  line.SetMarkerColor(clBlue);
  line.SetMarkerStyle(3);
  line.SetMarkerSize(2);
  line.Points().Add(1, 0, 5);  // first point: no marker
  line.Points().Add(1, 5, 5);
  line.Points().Add(0, 10, 5);  // on the right edge: no marker
  // Replaces the red of the line by black but leaves the blue of the markers. Line and markers are
  // separate passes, each of which saves and restores the pen colour.
  coll.FBWColors = true;
  Paint();
  EXPECT_THAT(out.Log({"SetPenColor", "GetPenColor"}),
              ElementsAre("GetPenColor()", "SetPenColor(0x000000)", "SetPenColor(0x123456)", "GetPenColor()",
                          "SetPenColor(0xFF0000)", "SetPenColor(0x123456)"));
  EXPECT_THAT(out.Log({"MoveTo", "LineTo"}),
              ElementsAre("MoveTo(0,50)", "LineTo(50,50)", "MoveTo(100,50)",                     // the line
                          "MoveTo(50,48)", "LineTo(50,52)", "MoveTo(48,50)", "LineTo(52,50)"));  // one marker
}

TEST_F(LineFixture, LockedOrHiddenLineDrawsNothing) {
  line.Points().Add(1, 1, 1);
  line.Points().Add(1, 2, 2);
  // The line is still visible here, so only the lock can keep it from drawing. The paint below is
  // unlocked, so there only the hidden state can.
  line.Redraw();  // outside a paint pass: locked
  line.SetVisible(false);
  Paint();
  EXPECT_THAT(out.Calls, IsEmpty());
}
