/*
 * Tests the arithmetic that turns world units into pixels, the integer helpers for rounded
 * division and line clipping, and the way a collection drives its drawers. A TGColl holds the
 * output, the mapping and the colour flag; PaintAll hands them to the visible drawers of the
 * current layer and unlocks each one for its Draw. The probe records what it sees at that moment,
 * while a recording output logs the canvas calls. Collection and drawers point at each other, so
 * several tests depend on which of them is destroyed first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "plot/udrawer.h"
#include "tests/support/recording_output.h"

using namespace quellix;
using quellix::testing::TRecordingOutput;
using ::testing::ElementsAre;

namespace {

// Arguments follow the field order of TMapping: the scales, both low bounds, both high bounds,
// then the size in pixels.
TMapping Map(double XScale, double YScale, double X0, double Y0, double X1, double Y1, std::int32_t W,
             std::int32_t H) {
  return TMapping{XScale, YScale, X0, Y0, X1, Y1, W, H};
}

// Counts its Draw calls and records the state it was drawn with.
class TProbe : public TDrawer {
 public:
  using TDrawer::TDrawer;
  void Draw() override {
    TDrawer::Draw();
    ++draws;
    lockedInDraw = FLocked;
    outputInDraw = FOutput;
    bwInDraw = FBWColors;
  }
  void MouseDown(TMouseButton, TShiftState Shift, std::int32_t X, std::int32_t Y) override {
    // The mapping width is stored with the event to show whether the mapping had already arrived
    // when the event did.
    events.push_back({Shift, X, Y, FMapping.Width});
  }
  int draws = 0;
  // Both start at the opposite of what a paint should leave, so a Draw that never ran cannot pass
  // for a good one.
  bool lockedInDraw = true, bwInDraw = false;
  TBaseOutput* outputInDraw = nullptr;
  struct Event {
    TShiftState shift;
    std::int32_t x, y, mappingWidth;
  };
  std::vector<Event> events;
};

}  // namespace

TEST(TDrawerMapping, WorldToPixelRoundsHalvesToEvenAndPixelToWorldInverts) {
  TDrawer d(nullptr);
  // Pixel y is measured down from Y1: world y = 9.5 gives (10 - 9.5) * 3 = 1.5, which rounds to
  // the even 2.
  d.SetMapping(Map(2, 3, 0, 0, 5, 10, 10, 30));
  EXPECT_EQ(d.WorldToPixel(1.25, 9.5), (TPoint{2, 2}));  // 2.5 -> 2, 1.5 -> 2
  EXPECT_EQ(d.WorldToPixel(1.75, 9.5), (TPoint{4, 2}));  // 3.5 -> 4
  std::int32_t px, py;
  d.WorldToPixelXY(-1.25, 10.5, px, py);  // -2.5 -> -2, -1.5 -> -2
  EXPECT_EQ(px, -2);
  EXPECT_EQ(py, -2);
  // The way back divides by the scales: 4 / 2 = 2 and 10 - 3 / 3 = 9.
  const TRealPoint w = d.PixelToWorld(4, 3);
  EXPECT_DOUBLE_EQ(w.X, 2);
  EXPECT_DOUBLE_EQ(w.Y, 9);
}

TEST(TDrawerMapping, FarAwayAndDegenerateValuesStayInRange) {
  TDrawer d(nullptr);
  d.SetMapping(Map(1e6, 1e6, 0, 0, 1, 1, 100, 100));
  // Values too large for a pixel are held at kMaxPixel. The signs differ between the axes because
  // y is turned over: -1e300 lies far below the window and so gives a large positive row.
  EXPECT_EQ(d.WorldToPixel(1e300, -1e300), (TPoint{kMaxPixel, kMaxPixel}));
  EXPECT_EQ(d.WorldToPixel(-1e300, 1e300), (TPoint{-kMaxPixel, -kMaxPixel}));
  // A NaN becomes pixel 0 on its own axis only; y is still worked out as (1 - 0) * 1e6.
  EXPECT_EQ(d.WorldToPixel(std::nan(""), 0), (TPoint{0, 1000000}));
  d.SetMapping(Map(0, 0, 0, 0, 1, 1, 0, 0));
  EXPECT_EQ(d.WorldToPixel(5, 5), (TPoint{0, 0}));
  EXPECT_TRUE(std::isinf(d.PixelToWorld(3, 3).X));  // zero scale: not used, but no trap
}

TEST(TMapping, SameAsComparesEveryFieldBitForBit) {
  const TMapping base = Map(2, 3, 0, -1, 5, 10, 10, 30);
  EXPECT_TRUE(base.SameAs(base));
  // Each field on its own makes a difference, whatever its place.
  const std::vector<void (*)(TMapping&)> changes = {
      [](TMapping& m) { m.XScale = 2.5; }, [](TMapping& m) { m.YScale = 3.5; },
      [](TMapping& m) { m.X0 = -0.0; },    [](TMapping& m) { m.Y0 = -1.5; },
      [](TMapping& m) { m.X1 = 6; },       [](TMapping& m) { m.Y1 = 11; },
      [](TMapping& m) { m.Width = 11; },   [](TMapping& m) { m.Height = 31; },
  };
  // The -0.0 entry is the telling one: it equals 0 under ==, so only a comparison of the bits sees
  // the change. Both directions are tried.
  for (std::size_t i = 0; i < changes.size(); ++i) {
    TMapping m = base;
    changes[i](m);
    EXPECT_FALSE(m.SameAs(base)) << i;
    EXPECT_FALSE(base.SameAs(m)) << i;
  }
  TMapping n = base;
  n.YScale = std::nan("");
  EXPECT_TRUE(n.SameAs(n));  // a NaN is the same as itself
  TDrawer d(nullptr);
  d.SetMapping(n);
  // With == a NaN would differ from itself, and a drawer handed the same mapping again would count
  // as changed each time.
  EXPECT_TRUE(d.SetMapping(n));
}

TEST(TMapping, NarrowWindowsWidenByEachPathsRule) {
  struct TCase {
    double Low, High;              // a bound pair as given
    double PaintLow, PaintHigh;    // painting: ordered, high edge moved out
    double CentreLow, CentreHigh;  // setting: ordered, re-centred
  };
  // The smallest span is 0.1. For -1 .. -0.95 painting keeps the low edge and gives -1 .. -0.9,
  // while setting keeps the middle, -0.975, and gives -1.025 .. -0.925.
  const TCase cases[] = {
      {0, 1, 0, 1, 0, 1},             // wide enough: as it is
      {2, 2, 2, 2.1, 1.95, 2.05},     // empty
      {3.04, 3, 3, 3.1, 2.97, 3.07},  // reversed and narrow
      {-1, -0.95, -1, -0.9, -1.025, -0.925},
      {5, 5.1, 5, 5.1, 5, 5.1},  // exactly the smallest span
  };
  for (const TCase& c : cases) {
    // The same pair goes into both axes, as they must follow one rule.
    TMapping m = Map(1, 1, c.Low, c.Low, c.High, c.High, 10, 10);
    m.OrderAndWidenForPaint();
    EXPECT_DOUBLE_EQ(m.X0, c.PaintLow) << c.Low << " " << c.High;
    EXPECT_DOUBLE_EQ(m.X1, c.PaintHigh) << c.Low << " " << c.High;
    EXPECT_DOUBLE_EQ(m.Y0, c.PaintLow);
    EXPECT_DOUBLE_EQ(m.Y1, c.PaintHigh);
    double lo = c.Low, hi = c.High;
    // Works in place on its two arguments, so the table values are copied first.
    TMapping::OrderAndCentre(lo, hi);
    EXPECT_NEAR(lo, c.CentreLow, 1e-12) << c.Low << " " << c.High;
    EXPECT_NEAR(hi, c.CentreHigh, 1e-12) << c.Low << " " << c.High;
  }
}

TEST(TMapping, ScalesFollowTheAreaAndKeptAspectTakesTheSmaller) {
  TMapping m = Map(0, 0, 0, 0, 10, 5, 0, 0);
  // Sets the size and derives the scales from it: 200 / 10 = 20 and 150 / 5 = 30.
  m.ScaleTo(200, 150, false);
  EXPECT_EQ(m.Width, 200);
  EXPECT_EQ(m.Height, 150);
  EXPECT_DOUBLE_EQ(m.XScale, 20);
  EXPECT_DOUBLE_EQ(m.YScale, 30);
  // The high x and low y bounds land on (200, 150), one past the last pixel of the area.
  EXPECT_EQ(m.WorldToPixel(10, 0), (TPoint{200, 150}));
  // The smaller scale keeps the whole window inside: 5 units at 20 need 100 of the 150 rows,
  // whereas 30 across would need 300 of 200 columns.
  m.ScaleTo(200, 150, true);
  EXPECT_DOUBLE_EQ(m.XScale, 20);
  EXPECT_DOUBLE_EQ(m.YScale, 20);
}

TEST(MulDivRound, Table) {
  struct Case {
    std::int32_t a, b, c, expected;
  };
  // Halves round away from zero: 5 * 3 / 2 = 7.5 gives 8, and -7.5 gives -8. A zero divisor or a
  // result beyond 32 bits gives -1, which is also a genuine result, as for -2 * 1 / 3. A caller
  // cannot tell the two apart by the value alone.
  const Case cases[] = {
      {5, 3, 2, 8},
      {-5, 3, 2, -8},
      {5, -3, -2, 8},
      {7, 1, 2, 4},
      {-7, 1, 2, -4},
      {1, 1, 0, -1},
      {1 << 30, 4, 1, -1},
      {10, 10, 3, 33},
      {0, 5, -3, 0},
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {-2, 1, 3, -1},
      {std::numeric_limits<std::int32_t>::min(), 1, -2, 1 << 30},
      {65536, 32768, 1, -1},  // quotient 2^31: does not fit
      {46341, 46340, 1, 2147441940},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(ClipLine, Table) {
  struct Case {
    std::int32_t x1, y1, x2, y2;
    bool visible;
    std::int32_t ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;  // checked only when visible
  };
  // The rectangle is 0 .. 100 both ways, edges included. The first line follows x + y = 40 and is
  // cut to (0, 40) and (40, 0). The second follows x + y = -5 and passes outside the corner,
  // although neither end alone rules it out.
  const Case cases[] = {
      {-10, 50, 50, -10, true, 0, 40, 40, 0},
      {-10, 5, 5, -10, false},
      {10, 10, 20, 20, true, 10, 10, 20, 20},
      {-5, -5, -1, 200, false},
      {-50, 50, 150, 50, true, 0, 50, 100, 50},     // through, left to right
      {50, -1000, 50, 1000, true, 50, 0, 50, 100},  // through, top to bottom
      {0, 0, 100, 100, true, 0, 0, 100, 100},       // edges belong to the rectangle
      {101, 0, 200, 100, false},
      {-kMaxPixel, 50, kMaxPixel, 50, true, 0, 50, 100, 50},
  };
  for (const Case& c : cases) {
    // ClipLine moves the end points in place, so it gets copies and the failure message can still
    // print the input.
    std::int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    const bool got = ClipLine(x1, y1, x2, y2, 0, 0, 100, 100);
    EXPECT_EQ(got, c.visible) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    if (got && c.visible) {
      EXPECT_THAT((std::vector<std::int32_t>{x1, y1, x2, y2}), ElementsAre(c.ex1, c.ey1, c.ex2, c.ey2));
    }
  }
  // Any 32-bit input at all finishes without trapping.
  const std::int32_t big = std::numeric_limits<std::int32_t>::max(),
                     small = std::numeric_limits<std::int32_t>::min();
  // The two ends are 2^32 - 1 apart, more than 32 bits can hold as a signed difference. Reaching
  // the end is the whole check, so the result is not looked at.
  std::int32_t x1 = small, y1 = big, x2 = big, y2 = small;
  ClipLine(x1, y1, x2, y2, 0, 0, 100, 100);
}

TEST(TDrawer, ConstructionSetMappingAndFontChanges) {
  TDrawer d(nullptr);
  EXPECT_TRUE(d.Changed());
  EXPECT_TRUE(d.Locked());
  EXPECT_TRUE(d.Visible());
  EXPECT_FALSE(d.TopLayer());
  EXPECT_FALSE(d.ReceivesEvents());
  EXPECT_EQ(d.Mapping().XScale, 1);
  EXPECT_EQ(d.Mapping().Y1, 1);
  EXPECT_EQ(d.Mapping().Width, 0);

  TGColl coll;
  coll.FMapping = Map(2, 2, 0, 0, 10, 10, 20, 20);
  coll.Add(&d);
  coll.PaintAll();  // draws: Changed cleared
  ASSERT_FALSE(d.Changed());
  // SetMapping answers true when the new mapping equals the old one. A different one is stored,
  // answers false and marks the drawer as changed.
  EXPECT_TRUE(d.SetMapping(coll.FMapping));  // equal: stays unchanged
  EXPECT_FALSE(d.Changed());
  TMapping m = coll.FMapping;
  m.Width = 21;
  EXPECT_FALSE(d.SetMapping(m));
  EXPECT_TRUE(d.Changed());
  EXPECT_EQ(d.Mapping().Width, 21);

  coll.PaintAll();
  ASSERT_FALSE(d.Changed());
  TFont f = d.Font();
  d.SetFont(f);  // same font: no change
  EXPECT_FALSE(d.Changed());
  f.SetSize(12);
  d.SetFont(f);
  EXPECT_TRUE(d.Changed());
  EXPECT_EQ(d.Font().Size(), 12);
  // The caller's font is changed after it was handed over; the drawer must not notice.
  f.SetSize(20);
  EXPECT_EQ(d.Font().Size(), 12);  // a copy, not the caller's object
}

TEST(TGColl, PaintAllPaintsOnlyVisibleDrawersOfTheLayerInOrder) {
  TRecordingOutput out;
  TGColl coll;
  coll.FOutput = &out;
  coll.FBWColors = true;
  coll.FMapping = Map(1, 1, 0, 0, 10, 10, 10, 10);
  TProbe a(nullptr), hidden(nullptr), top(nullptr);
  hidden.SetVisible(false);
  top.SetTopLayer(true);
  coll.Add(&a);
  coll.Add(&hidden);
  coll.Add(&top);

  coll.PaintAll();
  EXPECT_EQ(a.draws, 1);
  EXPECT_FALSE(a.lockedInDraw);
  EXPECT_TRUE(a.Locked());  // locked again after its pass
  EXPECT_EQ(a.outputInDraw, &out);
  EXPECT_TRUE(a.bwInDraw);
  EXPECT_EQ(a.Mapping().Width, 10);
  EXPECT_FALSE(a.Changed());
  // Skipped drawers get neither a Draw nor the mapping, and stay marked as changed for the pass
  // that will paint them.
  for (TProbe* skipped : {&hidden, &top}) {
    EXPECT_EQ(skipped->draws, 0);
    EXPECT_TRUE(skipped->Changed());
    EXPECT_EQ(skipped->Mapping().Width, 0);
  }

  // The layers exclude each other: with the top layer selected the ordinary drawer is not painted
  // again.
  coll.SetTopLayer(true);
  coll.PaintAll();
  EXPECT_EQ(a.draws, 1);
  EXPECT_EQ(top.draws, 1);

  // Outside a pass the drawer stays locked: Draw leaves Changed alone.
  a.SetMapping(Map(3, 3, 0, 0, 1, 1, 5, 5));
  a.Redraw();
  EXPECT_TRUE(a.Changed());
}

TEST(TGColl, AddItemsRemoveAndErrorsLeaveTheListUnchanged) {
  // The drawers outlive the collection: `a` stays listed once after it has
  // been detached, which only a collection destroyed first may tolerate.
  TDrawer a(nullptr), b(nullptr);
  TGColl coll;
  EXPECT_EQ(coll.Add(&a), 0);
  EXPECT_EQ(coll.Add(&b), 1);
  // Add returns the index of the new entry, so the second listing of the same drawer gets 2.
  EXPECT_EQ(coll.Add(&a), 2);  // duplicates are not refused
  try {
    coll.Add(nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const ENilPassed& e) {
    EXPECT_STREQ(e.what(), "Invalid drawer passed");
  }
  EXPECT_EQ(coll.Count(), 3);
  EXPECT_EQ(coll.Items(1), &b);
  try {
    coll.Items(3);
    ADD_FAILURE() << "no exception";
  } catch (const udrawer::EOutofRange& e) {
    EXPECT_STREQ(e.what(), "Out of range");
  }
  EXPECT_THROW(coll.Items(-1), udrawer::EOutofRange);
  EXPECT_EQ(coll.Count(), 3);

  coll.Remove(&a);  // first entry only
  ASSERT_EQ(coll.Count(), 2);
  EXPECT_EQ(coll.Items(0), &b);
  EXPECT_EQ(coll.Items(1), &a);
  EXPECT_EQ(a.Collection(), nullptr);
  TDrawer stranger(nullptr);
  // Removing a drawer that is not listed does nothing and raises no error.
  coll.Remove(&stranger);
  EXPECT_EQ(coll.Count(), 2);
}

TEST(TGColl, DestroyingEitherSideDetachesTheOther) {
  auto coll = std::make_unique<TGColl>();
  auto gone = std::make_unique<TDrawer>(nullptr);
  TDrawer stays(nullptr);
  coll->Add(gone.get());
  coll->Add(&stays);
  EXPECT_EQ(stays.Collection(), coll.get());
  // A dying drawer takes itself off the list; otherwise the next paint would follow a dangling
  // pointer.
  gone.reset();
  ASSERT_EQ(coll->Count(), 1);
  EXPECT_EQ(coll->Items(0), &stays);
  // The other way round, the collection clears the link in its drawers, so a later destructor does
  // not reach for a list that is gone.
  coll.reset();
  EXPECT_EQ(stays.Collection(), nullptr);  // alive and detached

  // An owner component destroys its drawers, which leave the collection.
  TGColl c2;
  {
    TComponent owner(nullptr);
    // The owner deletes these drawers at the end of the block, while the collection lives on and
    // must end up empty.
    c2.Add(new TDrawer(&owner));
    c2.Add(new TDrawer(&owner));
  }
  EXPECT_EQ(c2.Count(), 0);
}

TEST(TGColl, MouseEventsReachDrawersThatAskWhateverTheirVisibility) {
  TGColl coll;
  coll.FMapping = Map(1, 1, 0, 0, 1, 1, 77, 1);
  TProbe deaf(nullptr), hiddenListener(nullptr);
  // Hidden and on the other layer, so it would not be painted, yet it still gets events: asking
  // for them is all that counts.
  hiddenListener.SetReceivesEvents(true);
  hiddenListener.SetVisible(false);
  hiddenListener.SetTopLayer(true);
  coll.Add(&deaf);
  coll.Add(&hiddenListener);
  coll.MouseDown(TMouseButton::mbLeft, ssLeft | ssShift, 12, -3);
  EXPECT_TRUE(deaf.events.empty());
  ASSERT_EQ(hiddenListener.events.size(), 1u);
  EXPECT_EQ(hiddenListener.events[0].shift, ssLeft | ssShift);
  EXPECT_EQ(hiddenListener.events[0].x, 12);
  EXPECT_EQ(hiddenListener.events[0].y, -3);
  EXPECT_EQ(hiddenListener.events[0].mappingWidth, 77);  // mapping handed over first
}

TEST(TDrawer, WorldAndPixelLines) {
  TRecordingOutput out;
  TGColl coll;
  coll.FOutput = &out;
  // At 10 pixels a unit, world 10 falls on pixel 100, the last of 101. Lines clipped to the area
  // therefore end exactly at 100.
  coll.FMapping = Map(10, 10, 0, 0, 10, 10, 101, 101);

  struct TLines : TDrawer {
    using TDrawer::TDrawer;
    void Draw() override {
      DrawWorldLine(-1, 5, 11, 5);    // across: clipped to 0 .. Width - 1
      DrawWorldLine(-1, 20, 11, 20);  // above: nothing
      // The ends are far beyond any pixel value, yet the line comes out whole along the bottom
      // row, y = (10 - 0) * 10 = 100.
      DrawWorldLine(-1e300, 0, 1e300, 0);
      DrawPixelLine(-7, -7, 500, 500);  // no clipping
    }
  } d(nullptr);
  coll.Add(&d);
  coll.PaintAll();
  EXPECT_THAT(out.Log(), ElementsAre("MoveTo(0,50)", "LineTo(100,50)", "MoveTo(0,100)", "LineTo(100,100)",
                                     "MoveTo(-7,-7)", "LineTo(500,500)"));
}
