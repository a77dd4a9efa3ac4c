// The biorhythm drawers, call by call on the recording device.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "chart/utodaymark.h"
#include "plot/udrawer.h"
#include "tests/support/recording_output.h"

namespace quellix {
namespace {

using testing::TRecordingOutput;
using Log = std::vector<std::string>;

constexpr TColor kGrey = 0x808080, kNavy = 0x800000, kPurple = 0x800080, kSilver = 0xC0C0C0;
constexpr TColor kMaroon = 0x000080, kRed = 0x0000FF;

// Also notes the font each text is drawn in.
class TFontRecorder : public TRecordingOutput {
 public:
  struct TTextFont {
    std::string Text;
    std::string Face;
    std::int32_t Size;
    TColor Color;
  };
  std::vector<TTextFont> Fonts;

  void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) override {
    const TFont& f = *TRecordingOutput::GetFont();
    Calls.pop_back();  // the GetFont just made is ours, not the drawer's
    Fonts.push_back({Text, f.Name(), f.Size(), f.Color()});
    TRecordingOutput::TextOut(X, Y, Text);
  }
  // The size every text was drawn in, in order.
  std::vector<std::int32_t> Sizes() const {
    std::vector<std::int32_t> s;
    for (const auto& f : Fonts) s.push_back(f.Size);
    return s;
  }
};

// World x 0 .. Period at 20 pixels a day, y -14 .. 12 at 10 pixels a unit:
// world (x, y) lands on pixel (20 x, 120 - 10 y).
TMapping ChartMapping(std::int32_t Period) {
  TMapping m;
  m.XScale = 20;
  m.YScale = 10;
  m.X0 = 0;
  m.Y0 = -14;
  m.X1 = Period;
  m.Y1 = 12;
  m.Width = 20 * Period;
  m.Height = 260;
  return m;
}

// One paint pass of the drawers, in order, as a panel runs it.
void Paint(std::initializer_list<TDrawer*> Drawers, TBaseOutput& Out, const TMapping& M, bool BW = false) {
  TGColl coll;
  for (TDrawer* d : Drawers) coll.Add(d);
  coll.FMapping = M;
  coll.FOutput = &Out;
  coll.FBWColors = BW;
  coll.PaintAll();
}

// The calls that draw or set the pen, without metrics and font look-ups.
Log Picture(const TRecordingOutput& Out) {
  return testing::ToStrings(Out.Except({"TextWidth", "TextHeight", "GetFont", "GetPenColor"}));
}

// The N entries of L that start with First; empty when First is missing.
Log Block(const Log& L, const std::string& First, std::size_t N) {
  const auto it = std::find(L.begin(), L.end(), First);
  if (it == L.end()) return {};
  return Log(it, it + static_cast<std::ptrdiff_t>(std::min<std::size_t>(N, L.end() - it)));
}

void SetDates(TBioAxesDrawer& A, std::int32_t Y, std::int32_t M, std::int32_t D, std::int32_t Period,
              std::int32_t SY, std::int32_t SM, std::int32_t SD) {
  A.WinYear = Y;
  A.WinMonth = M;
  A.WinDay = D;
  A.Period = Period;
  A.SelYear = SY;
  A.SelMonth = SM;
  A.SelDay = SD;
}

TEST(TwoDigits, PadsToTwoDigitsOnly) {
  const struct {
    std::int32_t N;
    const char* Text;
  } cases[] = {{0, "00"}, {5, "05"}, {12, "12"}, {2001, "2001"}, {-3, "-3"}};
  for (const auto& c : cases) EXPECT_EQ(TwoDigits(c.N), c.Text) << c.N;
}

TEST(BioAxesDrawer, DefaultsAfterConstruction) {
  TBioAxesDrawer a(nullptr);
  EXPECT_EQ(a.WinYear, 2001);
  EXPECT_EQ(a.WinMonth, 1);
  EXPECT_EQ(a.WinDay, 1);
  EXPECT_EQ(a.Period, 30);
  EXPECT_EQ(a.SelYear, 0);
  EXPECT_EQ(a.SelMonth, 0);
  EXPECT_EQ(a.SelDay, 0);
  EXPECT_FALSE(a.TopLayer());
}

// Period 30 from 10.03.2002, selected day 25.03.2002 = column 15.
class AxesPeriod30 : public ::testing::Test {
 protected:
  void SetUp() override { SetDates(Axes, 2002, 3, 10, 30, 2002, 3, 25); }
  TBioAxesDrawer Axes{nullptr};
  TFontRecorder Out;
};

TEST_F(AxesPeriod30, FrameBandZeroAndBaseLineComeFirst) {
  Paint({&Axes}, Out, ChartMapping(30));
  const Log l = Picture(Out);
  ASSERT_GE(l.size(), 13u);
  EXPECT_EQ(Log(l.begin(), l.begin() + 13),
            (Log{"SetPenColor(0x808080)", "MoveTo(0,0)", "LineTo(600,0)", "LineTo(600,260)", "LineTo(0,260)",
                 "LineTo(0,0)", "SetBrushStyle(0)", "FillRect(300,1,320,260,0xC0C0C0)", "SetBrushStyle(1)",
                 // zero line and label base line, cut at the last pixel column
                 "MoveTo(0,120)", "LineTo(599,120)", "MoveTo(0,230)", "LineTo(599,230)"}));
}

TEST_F(AxesPeriod30, SelectedDayHasNavyDoubleEdgesAndALargerLabel) {
  Paint({&Axes}, Out, ChartMapping(30));
  const Log l = Picture(Out);
  // Day labels sit (20 - 12) / 4 = 2 pixels right of x + 0.1 days.
  EXPECT_EQ(
      Block(l, "TextOut(304,231,\"25\")", 9),
      (Log{"TextOut(304,231,\"25\")", "MoveTo(300,240)", "LineTo(300,0)", "SetPenColor(0x800000)",
           "MoveTo(299,260)", "LineTo(299,0)", "MoveTo(300,260)", "LineTo(300,0)", "SetPenColor(0x808080)"}));
  EXPECT_EQ(
      Block(l, "TextOut(324,231,\"26\")", 9),
      (Log{"TextOut(324,231,\"26\")", "MoveTo(320,240)", "LineTo(320,0)", "SetPenColor(0x800000)",
           "MoveTo(319,260)", "LineTo(319,0)", "MoveTo(320,260)", "LineTo(320,0)", "SetPenColor(0x808080)"}));
  EXPECT_EQ(std::count(l.begin(), l.end(), "SetPenColor(0x800000)"), 2);

  std::vector<std::int32_t> sizes(31, 8);  // 30 day labels and one month label
  sizes[15] = 10;
  EXPECT_EQ(Out.Sizes(), sizes);
}

TEST_F(AxesPeriod30, FirstOfMonthGetsMonthLabelAndPurpleLine) {
  Paint({&Axes}, Out, ChartMapping(30));
  // 01.04.2002 is column 22; the month label goes one text height and a pixel lower.
  EXPECT_EQ(Block(Picture(Out), "TextOut(444,231,\"01\")", 6),
            (Log{"TextOut(444,231,\"01\")", "TextOut(442,245,\"04.2002\")", "SetPenColor(0x800080)",
                 "MoveTo(440,259)", "LineTo(440,0)", "SetPenColor(0x808080)"}));
}

TEST_F(AxesPeriod30, LastColumnHasNoLabelAndItsGridLineFallsOutside) {
  Paint({&Axes}, Out, ChartMapping(30));
  const Log texts = Out.Texts();
  ASSERT_EQ(texts.size(), 31u);
  EXPECT_EQ(texts.front(), "10");
  EXPECT_EQ(texts.back(), "08");  // 09.04 is column 30
  // Column 30 lies on x = Width, outside the clip area 0 .. Width - 1.
  EXPECT_EQ(Picture(Out).back(), "LineTo(580,0)");
}

TEST_F(AxesPeriod30, OffsetTruncatesTowardZeroAndMonthLabelKeepsItsMinimumDepth) {
  Out.CharWidth = 13;  // "25" is 26 wide in a 20 pixel column: (20 - 26) / 4 = -1
  Out.LineHeight = 5;  // 231 + 5 + 1 = 237 lies above y = -12.1 (pixel 241)
  Paint({&Axes}, Out, ChartMapping(30));
  const Log l = Picture(Out);
  EXPECT_NE(std::find(l.begin(), l.end(), "TextOut(301,231,\"25\")"), l.end());
  EXPECT_NE(std::find(l.begin(), l.end(), "TextOut(442,241,\"04.2002\")"), l.end());
}

TEST_F(AxesPeriod30, BlackAndWhiteMakesEveryLineBlackButKeepsTheSilverBand) {
  Paint({&Axes}, Out, ChartMapping(30), /*BW=*/true);
  for (const auto& c : Out.Only({"SetPenColor"})) EXPECT_EQ(c.Args[0], 0) << c.ToString();
  EXPECT_EQ(Out.Only({"FillRect"}).at(0).ToString(), "FillRect(300,1,320,260,0xC0C0C0)");
  EXPECT_EQ(Out.CountOf("SetPenColor"), 1u + 2 * 1 + 2 * 2);  // frame, one month, two navy edges
}

// The last column is the day after the window: a first of the month there
// gets its pen change but no label, and as the selected day's right edge its
// navy lines, which are not clipped, stand on the area's last pixel and beyond.
TEST(BioAxesDrawer, LastColumnAsFirstOfMonthAndRightEdgeOfTheSelectedDay) {
  TBioAxesDrawer a(nullptr);
  SetDates(a, 2002, 3, 2, 30, 2002, 3, 31);  // column 30 is 01.04.2002
  TFontRecorder out;
  Paint({&a}, out, ChartMapping(30));
  const Log l = Picture(out);
  ASSERT_GE(l.size(), 8u);
  EXPECT_EQ(Log(l.end() - 8, l.end()),
            (Log{"SetPenColor(0x800080)", "SetPenColor(0x808080)", "SetPenColor(0x800000)", "MoveTo(599,260)",
                 "LineTo(599,0)", "MoveTo(600,260)", "LineTo(600,0)", "SetPenColor(0x808080)"}));
  const Log texts = out.Texts();
  ASSERT_EQ(texts.size(), 30u);
  EXPECT_EQ(texts.back(), "31");
  EXPECT_EQ(out.Sizes().back(), 10);
}

TEST(BioAxesDrawer, LabelsWalkAcrossYearAndMonthEnds) {
  const struct {
    std::int32_t Y, M, D;
    Log Texts;
  } cases[] = {
      {2000, 12, 28, {"28", "29", "30", "31", "01", "01.2001", "02", "03", "04", "05", "06"}},
      {2004, 2, 28, {"28", "29", "01", "03.2004", "02", "03", "04", "05", "06", "07", "08"}},
      {2003, 2, 27, {"27", "28", "01", "03.2003", "02", "03", "04", "05", "06", "07", "08"}},
  };
  for (const auto& c : cases) {
    TBioAxesDrawer a(nullptr);
    SetDates(a, c.Y, c.M, c.D, 10, c.Y, c.M, c.D);
    TRecordingOutput out;
    Paint({&a}, out, ChartMapping(10));
    EXPECT_EQ(out.Texts(), c.Texts) << c.Y << "-" << c.M << "-" << c.D;
  }
}

TEST(BioAxesDrawer, WindowStartingOnTheFirstLabelsColumnZero) {
  TBioAxesDrawer a(nullptr);
  SetDates(a, 2001, 6, 1, 10, 2001, 6, 5);
  TRecordingOutput out;
  Paint({&a}, out, ChartMapping(10));
  EXPECT_EQ(Block(Picture(out), "TextOut(4,231,\"01\")", 6),
            (Log{"TextOut(4,231,\"01\")", "TextOut(2,245,\"06.2001\")", "SetPenColor(0x800080)",
                 "MoveTo(0,259)", "LineTo(0,0)", "SetPenColor(0x808080)"}));
}

TEST(BioAxesDrawer, SelectedDayOutsideTheWindowHasNoNavyEdges) {
  const struct {
    std::int32_t Y, M, D;
    const char* Band;
  } cases[] = {
      {2002, 3, 7, "FillRect(-60,1,-40,260,0xC0C0C0)"},    // three days before the window
      {2002, 5, 1, "FillRect(1040,1,1060,260,0xC0C0C0)"},  // beyond its right edge
  };
  for (const auto& c : cases) {
    TBioAxesDrawer a(nullptr);
    SetDates(a, 2002, 3, 10, 30, c.Y, c.M, c.D);
    TFontRecorder out;
    Paint({&a}, out, ChartMapping(30));
    EXPECT_EQ(out.Only({"FillRect"}).at(0).ToString(), c.Band);
    for (const auto& p : out.Only({"SetPenColor"})) EXPECT_NE(p.Args[0], kNavy) << c.Band;
    const auto sizes = out.Sizes();
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), 10), 0) << c.Band;
  }
  // Never computed: the selected day is 0.0.0 and the drawer still paints.
  TBioAxesDrawer fresh(nullptr);
  TRecordingOutput out;
  Paint({&fresh}, out, ChartMapping(30));
  EXPECT_EQ(out.Texts().size(), 31u);
  for (const auto& p : out.Only({"SetPenColor"})) EXPECT_NE(p.Args[0], kNavy);
}

// Columns narrower than a day label (12 pixels on the recorder, plus a gap of
// 2): only every second day is labelled, counted from the selected day, and no
// two labels touch; the month label stays. Wide columns label every day, which
// the other tests show.
TEST(BioAxesDrawer, NarrowColumnsThinTheDayLabelsAroundTheSelectedDay) {
  const struct {
    std::int32_t XScale, Step;
  } cases[] = {{10, 2}, {6, 3}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.XScale);
    TBioAxesDrawer a(nullptr);
    SetDates(a, 2002, 3, 5, 60, 2002, 3, 20);  // selected day in column 15
    TMapping m = ChartMapping(60);
    m.XScale = c.XScale;
    m.Width = c.XScale * 60;
    TFontRecorder out;
    Paint({&a}, out, m);
    std::vector<std::int64_t> lefts;
    std::vector<std::string> days;
    for (const auto& t : out.Only({"TextOut"}))
      if (t.Text.size() == 2) {
        lefts.push_back(t.Args[0]);
        days.push_back(t.Text);
      }
    std::vector<std::string> expected;
    const std::int32_t first = DayCount(2002, 3, 5);
    for (std::int32_t i = 0; i < 60; ++i)
      if ((i - 15) % c.Step == 0) {
        std::int32_t y = 0, mo = 0, d = 0;
        DayCountToDate(first + i, y, mo, d);
        expected.push_back(TwoDigits(d));
      }
    EXPECT_EQ(days, expected);  // 20.03 (column 15) among them
    for (std::size_t k = 1; k < lefts.size(); ++k) EXPECT_GE(lefts[k] - lefts[k - 1], 12 + 2) << days[k];
    const auto texts = out.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "04.2002"), texts.end());
  }
  EXPECT_EQ(DayLabelStep(20, 12, 30), 1);
  EXPECT_EQ(DayLabelStep(0, 12, 30), 1);  // a degenerate mapping labels as before
  EXPECT_EQ(DayLabelStep(1, 12, 5), 6);   // never beyond the window
}

// Text metrics by a fixed rule: 6 pixels a character at size 8, 7 at 10;
// 13 pixels high.
class TFixedMetrics : public TLabelMetrics {
 public:
  std::int32_t Width(const std::string& Text, std::int32_t Size) override {
    return static_cast<std::int32_t>(Text.size()) * (Size >= 10 ? 7 : 6);
  }
  std::int32_t Height(const std::string&, std::int32_t) override { return 13; }
};

TEST(BioAxesDrawer, LabelPlanKeepsTheSelectedDayAndNoTwoLabelsTouch) {
  const std::int32_t window = DayCount(2002, 3, 5), selected = DayCount(2002, 3, 20);
  for (const std::int32_t scale : {20, 10, 6, 4, 2}) {
    SCOPED_TRACE(scale);
    TMapping m = ChartMapping(60);
    m.XScale = scale;
    m.Width = scale * 60;
    TFixedMetrics metrics;
    std::vector<TDayLabel> plan;
    TBioAxesDrawer::PlanDayLabels(m, window, selected, 60, metrics, plan);
    ASSERT_EQ(plan.size(), 61u);
    std::int32_t lastRight = INT32_MIN / 2;
    for (std::size_t i = 0; i < plan.size(); ++i) {
      const TDayLabel& l = plan[i];
      std::int32_t y = 0, mo = 0, d = 0;
      DayCountToDate(window + static_cast<std::int32_t>(i), y, mo, d);
      EXPECT_EQ(l.DayCount, window + static_cast<std::int32_t>(i));
      EXPECT_EQ(l.Day, TwoDigits(d));
      EXPECT_EQ(l.Size, l.DayCount == selected ? 10 : 8);
      EXPECT_EQ(l.FirstOfMonth, d == 1);
      if (l.FirstOfMonth) {
        EXPECT_EQ(l.Month, TwoDigits(mo) + "." + std::to_string(y));
        EXPECT_GE(l.MonthY, l.Y + 13 + 1);
      }
      if (l.DayCount == selected) {
        EXPECT_TRUE(l.Shown);
      }
      if (i == 60) {
        EXPECT_FALSE(l.Shown);  // the last column only places its grid line
      }
      if (!l.Shown) continue;
      // Two pixels clear of the label before it.
      EXPECT_GE(l.X, lastRight + 2) << l.Day;
      lastRight = l.X + metrics.Width(l.Day, l.Size);
    }
  }
}

TEST(BioAxesDrawer, DrawsNothingWhenCalledOutsideAPaintPass) {
  TBioAxesDrawer a(nullptr);
  TRecordingOutput out;
  Paint({&a}, out, ChartMapping(30));
  out.ClearCalls();
  a.Redraw();  // locked again after the pass
  EXPECT_TRUE(out.Calls.empty());
}

// ---- line drawer

// A line of the given values at x = 0, 1, 2, ...
void Fill(TBioLineDrawer& L, std::initializer_list<double> Ys) {
  double x = 0;
  for (double y : Ys) L.Points().Add(1, x++, y);
}

// Centres of the diamonds of half-size 5 in the calls, in order.
std::vector<TPoint> Diamonds(const TRecordingOutput& Out) {
  const auto c = Out.Only({"MoveTo", "LineTo"});
  std::vector<TPoint> d;
  for (std::size_t i = 0; i + 4 < c.size(); ++i) {
    const auto at = [&](std::size_t k, const char* op, std::int64_t x, std::int64_t y) {
      return c[i + k].Op == op && c[i + k].Args == std::vector<std::int64_t>{x, y};
    };
    const std::int64_t x = c[i].Args[0] + 5, y = c[i].Args[1];
    if (at(0, "MoveTo", x - 5, y) && at(1, "LineTo", x, y + 5) && at(2, "LineTo", x + 5, y) &&
        at(3, "LineTo", x, y - 5) && at(4, "LineTo", x - 5, y))
      d.push_back(TPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  }
  return d;
}

TEST(BioLineDrawer, ConstructedWithZeroMarksAndMarkerSizeThree) {
  TBioLineDrawer l(nullptr);
  EXPECT_TRUE(l.ShowZeroMarks);
  EXPECT_EQ(l.MarkerSize(), 3);
  EXPECT_EQ(l.Points().Count(), 0);
}

TEST(BioLineDrawer, ZeroCrossingsAreMarkedByTheThreePlacementRules) {
  const struct {
    const char* Name;
    std::initializer_list<double> Ys;
    std::vector<TPoint> Marks;  // pixel x = 20 day, y = 120 - 10 value
  } cases[] = {
      {"between days on the zero line", {3, 2, 1, 1, 0.5, -0.3, -1}, {{90, 120}}},
      {"rising between days", {-3, -0.3, 0.5, 2}, {{30, 120}}},
      {"at the day near zero before", {3, 2, 1, 1, 0.03, -2}, {{80, 120}}},
      {"at the day near zero after", {3, 1, -0.04, -2}, {{40, 120}}},
      {"exact zero is marked from both segments", {3, 1, 0, -2}, {{40, 120}, {40, 120}}},
      {"touching zero and turning back", {-2, 0, -2}, {{20, 120}, {20, 120}}},
      {"no crossing", {1, 2, 3, 0.06, 5}, {}},
      {"on the left edge nothing is drawn", {0, 3, 4}, {}},
      {"two crossings", {5, -5, 5}, {{10, 120}, {30, 120}}},
  };
  for (const auto& c : cases) {
    TBioLineDrawer l(nullptr);
    Fill(l, c.Ys);
    TRecordingOutput out;
    Paint({&l}, out, ChartMapping(10));
    const auto d = Diamonds(out);
    ASSERT_EQ(d.size(), c.Marks.size()) << c.Name;
    for (std::size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i], c.Marks[i]) << c.Name;
  }
}

TEST(BioLineDrawer, MarkNearZeroUsesTheSamplesOwnHeight) {
  // At 100 pixels a unit the sample 0.04 is marked 4 pixels above the zero line.
  TBioLineDrawer l(nullptr);
  Fill(l, {1.2, 0.04, -1});
  TMapping m = ChartMapping(10);
  m.YScale = 100;
  m.Height = 2600;
  TRecordingOutput out;
  Paint({&l}, out, m);
  ASSERT_EQ(Diamonds(out).size(), 1u);
  EXPECT_EQ(Diamonds(out)[0], (TPoint{20, 1196}));
}

TEST(BioLineDrawer, ColoursPerMode) {
  const struct {
    bool BW;
    TColor Pen, Marker;
  } cases[] = {{false, kRed, 0x008000}, {true, 0, 0}};
  for (const auto& c : cases) {
    TBioLineDrawer l(nullptr);
    l.SetLineColor(0x008000);
    l.SetMarkerStyle(2);
    l.SetMarkerColor(0x123456);
    Fill(l, {1, -1, 1});
    TRecordingOutput out;
    Paint({&l}, out, ChartMapping(10), c.BW);
    EXPECT_EQ(l.MarkerColor(), c.Marker);
    const auto pens = out.Only({"SetPenColor"});
    ASSERT_FALSE(pens.empty());
    EXPECT_EQ(pens.front().Args[0], c.Pen);  // set before the curve, kept for the diamonds
    for (const auto& p : pens)
      EXPECT_TRUE(p.Args[0] == c.Pen || p.Args[0] == (c.BW ? 0 : 0x008000)) << p.ToString();
    EXPECT_EQ(pens.back().Args[0], c.Pen);
    EXPECT_EQ(Diamonds(out).size(), 2u);
  }
}

TEST(BioLineDrawer, NoDiamondsWithoutEnoughPointsOrWhenSwitchedOff) {
  {
    TBioLineDrawer l(nullptr);
    Fill(l, {0.01});
    TRecordingOutput out;
    Paint({&l}, out, ChartMapping(10));
    EXPECT_TRUE(Diamonds(out).empty());
    EXPECT_EQ(out.CountOf("LineTo"), 0u);
  }
  {
    TBioLineDrawer l(nullptr);
    Fill(l, {1, -1, 1});
    l.ShowZeroMarks = false;
    TRecordingOutput out;
    Paint({&l}, out, ChartMapping(10));
    EXPECT_TRUE(Diamonds(out).empty());
    EXPECT_EQ(out.CountOf("LineTo"), 2u);  // the curve itself
  }
  {
    TBioLineDrawer l(nullptr);
    Fill(l, {1, -1, 1});
    l.SetVisible(false);
    TRecordingOutput out;
    Paint({&l}, out, ChartMapping(10));
    EXPECT_TRUE(out.Calls.empty());
  }
}

// ---- legend

class Legend : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::int32_t k = 0; k < CycleCount; ++k) {
      auto& l = Lines[static_cast<std::size_t>(k)];
      l = std::make_unique<TBioLineDrawer>(nullptr);
      l->SetLineColor(Cycles[k].Color);
      l->SetMarkerStyle(Cycles[k].MarkerStyle);
      l->SetVisible(Cycles[k].Visible);
      Leg.AddEntry(l.get(), Cycles[k].Name);
    }
  }
  std::array<std::unique_ptr<TBioLineDrawer>, CycleCount> Lines;
  TBioLegendDrawer Leg{nullptr};
  TFontRecorder Out;
  const TMapping M = ChartMapping(30);  // 600 pixels wide
};

TEST_F(Legend, ThreeVisibleCyclesGiveABoxOfFourRows) {
  Paint({&Leg}, Out, M);
  // Widest name "Self-awareness" is 84 pixels; rows are 13 high.
  EXPECT_EQ(
      Picture(Out),
      (Log{"FillRect(472,6,596,58,0x000000)", "FillRect(471,5,595,57,0x808080)",
           "FillRect(472,6,594,56,0xFFFFFF)",
           // Physical: blue sample line, square marker of size 2, name
           "SetPenColor(0xFF0000)", "MoveTo(477,17)", "LineTo(497,17)", "MoveTo(485,15)", "LineTo(489,15)",
           "LineTo(489,19)", "LineTo(485,19)", "LineTo(485,15)", "TextOut(502,11,\"Physical\")",
           // Sensitivity: red, circle
           "SetPenColor(0x0000FF)", "MoveTo(477,30)", "LineTo(497,30)", "Ellipse(485,28,489,32)",
           "TextOut(502,24,\"Sensitivity\")",
           // Intellectual: green, diagonal cross
           "SetPenColor(0x008000)", "MoveTo(477,43)", "LineTo(497,43)", "MoveTo(485,41)", "LineTo(489,45)",
           "MoveTo(489,41)", "LineTo(485,45)", "TextOut(502,37,\"Intellectual\")"}));
  for (const auto& f : Out.Fonts) {
    EXPECT_EQ(f.Face, "Arial");
    EXPECT_EQ(f.Size, 8);
    EXPECT_EQ(f.Color, 0u);
  }
}

TEST_F(Legend, AllCyclesVisibleLongestNameEndsFourteenPixelsFromTheEdge) {
  for (auto& l : Lines) l->SetVisible(true);
  Paint({&Leg}, Out, M);
  const auto texts = Out.Only({"TextOut"});
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[5].Text, "Self-awareness");
  EXPECT_EQ(texts[5].Args[0] + Out.TextWidth("Self-awareness"), M.Width - 14);
  EXPECT_EQ(texts[6].Args[1], 11 + 6 * 13);
  EXPECT_EQ(Out.Only({"FillRect"}).at(1).ToString(), "FillRect(471,5,595,109,0x808080)");  // 8 rows
}

TEST_F(Legend, HiddenCycleLeavesItsRowAtTheNextPaintAndOthersKeepTheirOrder) {
  Lines[1]->SetVisible(false);
  Lines[5]->SetVisible(true);
  Paint({&Leg}, Out, M);
  EXPECT_EQ(Out.Texts(), (Log{"Physical", "Intellectual", "Self-awareness"}));
}

TEST_F(Legend, NoVisibleCycleStillDrawsAOneRowBox) {
  for (auto& l : Lines) l->SetVisible(false);
  Paint({&Leg}, Out, M);
  EXPECT_EQ(Picture(Out), (Log{"FillRect(472,6,596,19,0x000000)", "FillRect(471,5,595,18,0x808080)",
                               "FillRect(472,6,594,17,0xFFFFFF)"}));
}

TEST_F(Legend, EmptyEntryTakesNoRow) {
  Leg.AddEntry(nullptr, "Nothing");
  Paint({&Leg}, Out, M);
  EXPECT_EQ(Out.Texts(), (Log{"Physical", "Sensitivity", "Intellectual"}));
  EXPECT_EQ(Out.Only({"FillRect"}).at(1).ToString(), "FillRect(471,5,595,57,0x808080)");
}

TEST_F(Legend, TodayRowOnlyWhileTheMarkerIsOn) {
  Paint({&Leg}, Out, M);
  const Log without = Picture(Out);
  TBioAxesDrawer axes(nullptr);  // window 01.01.2001, 30 days, nothing selected
  TTodayMarkDrawer today(nullptr, &axes);
  today.Today = DayCount(2001, 1, 5);
  today.SetVisible(false);
  Leg.TodayMark = &today;
  Out.ClearCalls();
  Paint({&Leg}, Out, M);
  EXPECT_EQ(Picture(Out), without);
  today.SetVisible(true);
  today.Today = DayCount(2001, 2, 5);  // outside the window
  Out.ClearCalls();
  Paint({&Leg}, Out, M);
  EXPECT_EQ(Picture(Out), without);
  today.Today = DayCount(2001, 1, 5);
  for (const bool bw : {false, true}) {
    Out.ClearCalls();
    Paint({&Leg}, Out, M, bw);
    EXPECT_EQ(Out.Texts(), (Log{"Physical", "Sensitivity", "Intellectual", "Today"}));
    EXPECT_EQ(Out.Only({"FillRect"}).at(1).ToString(), "FillRect(471,5,595,70,0x808080)");  // 5 rows
    // A dotted sample in the marker's colour.
    const Log p = Picture(Out);
    const auto dotted = std::find(p.begin(), p.end(), "SetPenStyle(2)");
    ASSERT_NE(dotted, p.end());
    EXPECT_EQ(Log(dotted - 1, dotted + 4),
              (Log{bw ? "SetPenColor(0x000000)" : "SetPenColor(0x0080FF)", "SetPenStyle(2)", "MoveTo(477,56)",
                   "LineTo(497,56)", "SetPenStyle(0)"}))
        << bw;
  }
}

// Each cycle's row answers for the whole row of the box where its name is
// drawn; the box's margin row, the today row and outside the box answer -1.
TEST_F(Legend, EntryAtFindsTheRowOfEachDrawnName) {
  Lines[1]->SetVisible(false);
  Lines[4]->SetVisible(true);
  TBioAxesDrawer axes(nullptr);
  TTodayMarkDrawer today(nullptr, &axes);
  today.Today = DayCount(2001, 1, 5);
  Leg.TodayMark = &today;
  Paint({&Leg}, Out, M);
  const auto texts = Out.Only({"TextOut"});
  ASSERT_EQ(Out.Texts(), (Log{"Physical", "Intellectual", "Aesthetic", "Today"}));
  const quellix::testing::TCall box = Out.Only({"FillRect"}).at(1);  // the grey border
  const std::int32_t left = static_cast<std::int32_t>(box.Args[0]), right = static_cast<std::int32_t>(box.Args[2]);
  const std::int32_t expected[] = {0, 2, 4};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto y = static_cast<std::int32_t>(texts[i].Args[1]);
    for (const std::int32_t x : {left, static_cast<std::int32_t>(texts[i].Args[0]), right - 1}) {
      EXPECT_EQ(Leg.EntryAt(x, y), expected[i]) << i << " at " << x;
      EXPECT_EQ(Leg.EntryAt(x, y + Out.LineHeight - 1), expected[i]) << i << " at " << x;
    }
    EXPECT_EQ(Leg.EntryAt(left - 1, y), -1);
    EXPECT_EQ(Leg.EntryAt(right, y), -1);
  }
  EXPECT_EQ(Leg.EntryAt(left + 40, static_cast<std::int32_t>(texts[3].Args[1])), -1);  // Today
  EXPECT_EQ(Leg.EntryAt(left + 40, 6), -1);  // above the first row
  EXPECT_TRUE(Leg.InBox(left + 40, 6));
  EXPECT_FALSE(Leg.InBox(left - 1, 6));
  // Hiding a cycle moves the rows below it up at the next paint.
  Lines[0]->SetVisible(false);
  Out.ClearCalls();
  Paint({&Leg}, Out, M);
  EXPECT_EQ(Leg.EntryAt(left + 40, static_cast<std::int32_t>(texts[0].Args[1])), 2);
}

TEST_F(Legend, CaptionBoxInTahomaMaroon) {
  Leg.Caption = "13.01.1969.";  // 66 pixels wide
  Paint({&Leg}, Out, M);
  const Log l = Picture(Out);
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(Log(l.begin(), l.begin() + 4),
            (Log{"FillRect(11,11,92,34,0x000000)", "FillRect(10,10,91,33,0x808080)",
                 "FillRect(11,11,90,32,0xFFFFFF)", "TextOut(19,15,\"13.01.1969.\")"}));
  ASSERT_FALSE(Out.Fonts.empty());
  EXPECT_EQ(Out.Fonts[0].Face, "Tahoma");
  EXPECT_EQ(Out.Fonts[0].Size, 10);
  EXPECT_EQ(Out.Fonts[0].Color, kMaroon);
  EXPECT_EQ(Out.Fonts[1].Face, "Arial");
}

TEST_F(Legend, BlackAndWhiteCaptionAndSamples) {
  Leg.Caption = "Ann - 05.03.1980.";
  Paint({&Leg}, Out, M, /*BW=*/true);
  EXPECT_EQ(Out.Fonts[0].Color, 0u);
  for (const auto& p : Out.Only({"SetPenColor"})) EXPECT_EQ(p.Args[0], 0);
}

// The legend leaves Arial 8 black; the axes of the next paint draw their
// labels in it, only changing the size.
TEST(BioDrawers, FontStateFlowsFromLegendToTheNextPaintsAxes) {
  TBioAxesDrawer axes(nullptr);
  SetDates(axes, 2002, 3, 10, 30, 2002, 3, 25);
  TBioLegendDrawer leg(nullptr);
  leg.Caption = "X";
  TFontRecorder out;
  TFont start;
  start.SetName("Courier");
  start.SetColor(0x00FF00);
  out.SetFont(start);

  Paint({&axes, &leg}, out, ChartMapping(30));
  EXPECT_EQ(out.Fonts.front().Face, "Courier");  // first paint: what the device had
  EXPECT_EQ(out.Fonts.front().Color, 0x00FF00u);
  const TFont after = *out.GetFont();
  EXPECT_EQ(after.Name(), "Arial");
  EXPECT_EQ(after.Size(), 8);
  EXPECT_EQ(after.Color(), 0u);

  out.Fonts.clear();
  Paint({&axes, &leg}, out, ChartMapping(30));
  ASSERT_EQ(out.Fonts.size(), 31u + 1);  // axes labels, then the caption
  for (std::size_t i = 0; i < 31; ++i) {
    EXPECT_EQ(out.Fonts[i].Face, "Arial");
    EXPECT_EQ(out.Fonts[i].Color, 0u);
  }
  EXPECT_EQ(out.Fonts[15].Size, 10);
  EXPECT_EQ(out.Fonts.back().Face, "Tahoma");
}

}  // namespace
}  // namespace quellix
