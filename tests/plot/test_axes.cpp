#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>

#include "plot/uaxedraw.h"
#include "tests/support/recording_output.h"

using namespace quellix;
using quellix::testing::TCall;
using quellix::testing::TRecordingOutput;
using ::testing::ElementsAre;

TEST(TPanelAxes, TickStepTable) {
  struct Case {
    double lo, hi, step;
  };
  const Case cases[] = {
      {0, 30, 2},     {-14, 12, 2},      {0, 12, 1},   {0, 13, 2},      {0, 65, 5}, {0, 70, 10},
      {0, 0.5, 0.05}, {0.25, 5.25, 0.5}, {0, 130, 20}, {0, 0.13, 0.02}, {10, 0, 1}, {0, 100, 10},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TPanelAxes::TickStep(c.lo, c.hi), c.step) << c.lo << ".." << c.hi;
  EXPECT_EQ(TPanelAxes::TickStep(3, 3), 0);
}

TEST(TPanelAxes, DivisionPlacesTicksUntilTheLimitAndAlwaysOne) {
  struct Case {
    double lo, hi, scale;
    std::int64_t first;
    std::int32_t dir;
    std::int64_t limit;
    std::int64_t pixels, count, countFromOne, lastAt;
  };
  const Case cases[] = {
      {0, 30, 10, 50, +1, 350, 20, 16, 15, 350},    // 0 .. 30 by 2 over 300 pixels
      {-14, 12, 10, 150, -1, 50, 20, 6, 5, 50},     // upwards: 150, 130, .. 50
      {0, 30, 10, 50, +1, 365, 20, 16, 15, 350},    // the last step does not reach the limit
      {0, 30, 100, 50, +1, 60, 200, 1, 1, 50},      // first step beyond: one tick still
      {0, 30, 0.1, 50, +1, 350, 0, 0, 0, 50},       // under half a pixel a step: no ticks
      {0, 30, 10, 400, +1, 350, 20, 1, 1, 400},     // the first tick past the limit
  };
  for (const Case& c : cases) {
    const TPanelAxes::TDivision d = TPanelAxes::Divide(c.lo, c.hi, c.scale, c.first, c.dir, c.limit);
    EXPECT_EQ(d.Pixels, c.pixels) << c.lo << ".." << c.hi << " at " << c.scale;
    EXPECT_EQ(d.CountFrom(0), c.count) << c.lo << ".." << c.hi << " at " << c.scale;
    EXPECT_EQ(d.CountFrom(1), c.countFromOne) << c.lo << ".." << c.hi << " at " << c.scale;
    if (c.count > 0) {
      EXPECT_EQ(d.At(c.count - 1), c.lastAt);
    }
    EXPECT_EQ(d.Lo, c.lo);
    EXPECT_DOUBLE_EQ(d.Step, TPanelAxes::TickStep(c.lo, c.hi));
  }
}

TEST(TPanelAxes, LabelTexts) {
  struct Case {
    double v;
    int precision;
    const char* text;
  };
  const Case cases[] = {
      {0, 4, "0"},
      {1e-12, 5, "0"},
      {-1e-11, 4, "0"},
      {0.25, 5, "0.25"},
      {-14, 4, "-14"},
      {2.5, 4, "2.5"},
      {1234.5, 5, "1234.5"},
      {12345.6, 4, "1.235e+04"},
      {99999, 5, "99999"},
      {123456, 5, "1.2346e+05"},
      {0.00005, 4, "0.00005"},
      {0.000001, 4, "1e-06"},
      {1.0 / 3, 4, "0.3333"},
      {100, 4, "100"},
      {0.1 + 0.2, 5, "0.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TPanelAxes::FormatLabel(c.v, c.precision), c.text) << c.v;
  // A comma locale does not change the separator.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    EXPECT_EQ(TPanelAxes::FormatLabel(2.5, 4), "2.5");
    std::setlocale(LC_ALL, "C");
  }
}

namespace {
struct AxesFixture : ::testing::Test {
  AxesFixture() {
    out.OutputRect = Rect(0, 0, 300, 360);  // plot area 200 x 260 inside a border of 50
    axes.SetBorderWidth(50);
    coll.FOutput = &out;
    coll.SetTopLayer(true);
    coll.Add(&axes);
  }
  void Paint(double X0, double X1, double Y0, double Y1) {
    coll.FMapping = TMapping{200 / (X1 - X0), 260 / (Y1 - Y0), X0, Y0, X1, Y1, 200, 260};
    coll.PaintAll();
  }
  TRecordingOutput out{300, 360};
  TGColl coll;
  TPanelAxes axes{nullptr};
};
}  // namespace

TEST_F(AxesFixture, ConstructionValues) {
  EXPECT_TRUE(axes.TopLayer());
  EXPECT_EQ(axes.AxisColor(), 255u);
  EXPECT_EQ(axes.GridColor(), 0x808080u);
  EXPECT_TRUE(axes.ShowGrid());
  EXPECT_EQ(TPanelAxes(nullptr).BorderWidth(), 0);
}

TEST_F(AxesFixture, VerticalAxisFromMinus14To12) {
  axes.SetShowGrid(false);
  Paint(0, 1000, -14, 12);  // horizontal step 100 pixels 20
  std::vector<std::string> labels;
  std::vector<std::string> expected;
  for (int v = -14; v <= 12; v += 2) expected.push_back(v == 0 ? "0" : std::to_string(v));
  std::vector<TCall> texts = out.Only({"TextOut"});
  // The horizontal labels come first: 0, 100, ..., 1000 (11 of them).
  ASSERT_EQ(texts.size(), 11u + expected.size());
  for (std::size_t i = 11; i < texts.size(); ++i) labels.push_back(texts[i].Text);
  EXPECT_EQ(labels, expected);
  // Right-aligned at x = 50 - 3 - 2, centred on y: "-14" is 18 wide and 13 high.
  EXPECT_EQ(texts[11].ToString(), "TextOut(27,304,\"-14\")");
  EXPECT_EQ(texts[18].ToString(), "TextOut(39,164,\"0\")");  // y = 310 - 7 * 20 = 170
  // Never a grid, never a pen style.
  EXPECT_EQ(out.CountOf("SetPenStyle"), 0u);
}

TEST_F(AxesFixture, HorizontalAxisGeometry) {
  Paint(0.25, 5.25, 0, 10);  // step 0.5, 20 pixels; vertical step 1, 26 pixels
  const std::vector<std::string> log = out.Log();
  // Brush clear first, then the font and the axis colour.
  EXPECT_THAT(
      std::vector<std::string>(log.begin(), log.begin() + 3),
      ElementsAre("SetBrushStyle(1)", "SetFont(8,0,0x80000008,\"MS Sans Serif\")", "SetPenColor(0x0000FF)"));
  EXPECT_THAT(std::vector<std::string>(log.begin() + 3, log.begin() + 9),
              ElementsAre("MoveTo(50,310)", "LineTo(275,310)", "LineTo(263,304)", "LineTo(269,310)",
                          "LineTo(263,316)", "LineTo(275,310)"));
  EXPECT_EQ(log[9], "MoveTo(50,307)");  // first tick
  EXPECT_EQ(log[10], "LineTo(50,313)");
  const std::vector<TCall> texts = out.Only({"TextOut"});
  EXPECT_EQ(texts[0].ToString(), "TextOut(38,314,\"0.25\")");  // centred: 50 - 24/2
  EXPECT_EQ(texts[1].Text, "0.75");
  EXPECT_EQ(texts[10].ToString(), "TextOut(238,314,\"5.25\")");
  EXPECT_EQ(texts[11].Text, "0");  // the vertical axis starts here

  // The grid: pen style around the lines, in grid colour; 11 vertical lines
  // from the origin, 10 horizontal ones from one step up.
  const std::vector<std::string> styles = out.Log({"SetPenStyle"});
  EXPECT_THAT(styles, ElementsAre("SetPenStyle(-252645136)", "SetPenStyle(-1)", "SetPenStyle(-252645136)",
                                  "SetPenStyle(-1)"));
  auto first = std::find(log.begin(), log.end(), "SetPenStyle(-252645136)");
  ASSERT_NE(first, log.end());
  EXPECT_EQ(*(first - 1), "SetPenColor(0x808080)");
  EXPECT_EQ(*(first + 1), "MoveTo(50,307)");
  EXPECT_EQ(*(first + 2), "LineTo(50,50)");
  auto second = std::find(first + 1, log.end(), "SetPenStyle(-252645136)");
  EXPECT_EQ(*(second + 1), "MoveTo(53,284)");
  EXPECT_EQ(*(second + 2), "LineTo(250,284)");
}

TEST_F(AxesFixture, BlackAndWhiteAxesKeepTheGridColour) {
  coll.FBWColors = true;
  Paint(0, 10, 0, 10);
  EXPECT_THAT(out.Log({"SetPenColor"}), ElementsAre("SetPenColor(0x000000)", "SetPenColor(0x808080)",
                                                    "SetPenColor(0x000000)", "SetPenColor(0x808080)"));
}

TEST_F(AxesFixture, FirstStepBeyondTheAreaStillGivesOneTickLabelAndGridLine) {
  // Range 0 .. 13 over 200 pixels: step 2, 31 pixels; shrink the plot so that
  // the first step already passes RW - B.
  out.OutputRect = Rect(0, 0, 120, 360);
  Paint(0, 13, 0, 10);
  const auto texts = out.Only({"TextOut"});
  EXPECT_EQ(texts[0].Text, "0");
  EXPECT_EQ(texts[1].Text, "0");  // the next label is the vertical axis's
  const auto log = out.Log({"MoveTo", "LineTo", "SetPenStyle"});
  auto grid = std::find(log.begin(), log.end(), "SetPenStyle(-252645136)");
  EXPECT_THAT(std::vector<std::string>(grid, grid + 4),
              ElementsAre("SetPenStyle(-252645136)", "MoveTo(50,307)", "LineTo(50,50)", "SetPenStyle(-1)"));
}

TEST_F(AxesFixture, PixelStepOfZeroDrawsOnlyLinesAndArrowheads) {
  axes.SetBorderWidth(10);
  out.OutputRect = Rect(0, 0, 100, 100);
  coll.FMapping = TMapping{0.001, 0, 0, 0, 1000, 1000, 80, 80};  // step 100: 0.1 pixel; zero y scale
  coll.PaintAll();
  EXPECT_EQ(out.CountOf("TextOut"), 0u);
  EXPECT_EQ(out.CountOf("LineTo"), 10u);  // two axes of one line and four arrow strokes
}
