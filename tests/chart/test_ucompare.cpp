// The family comparison over a real chart: three dashed lines before the
// legend, the seven cycle lines and their drawing untouched, and everything
// as it was once the comparison is taken off.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "app/udate.h"
#include "chart/ubdrawer.h"
#include "chart/ucompare.h"
#include "plot/uotherpanels.h"
#include "tests/support/recording_output.h"

namespace quellix {
namespace {

// Paints a panel's own collection once onto Out, then gives it its own device back.
void PaintOnto(TGColl& Coll, TBaseOutput& Out) {
  TBaseOutput* const shown = Coll.FOutput;
  Coll.FOutput = &Out;
  Coll.PaintAll();
  Coll.FOutput = shown;
}

using testing::TRecordingOutput;

class Compare : public ::testing::Test {
 protected:
  void SetUp() override {
    Host.resize(600, 260);
    Chart = std::make_unique<TMainBio>(&Host);
    Chart->SetCaption("13.01.1969.");
  }
  // Window 10.03.2002, 30 days, as the main window hands both to the chart
  // and the comparison.
  void Compute(TBioCompare& C) {
    C.Compute(DayCount(2002, 3, 10), 30);
    Chart->Compute(1969, 1, 13, 2002, 3, 10, 30, 2002, 3, 25);
  }
  std::vector<TDrawer*> Drawers() const {
    std::vector<TDrawer*> d;
    for (std::int32_t i = 0; i < Chart->Panel->DrawerList().Count(); ++i)
      d.push_back(Chart->Panel->DrawerList().Items(i));
    return d;
  }
  // Everything of the seven lines that drawing depends on.
  std::string SevenLines() const {
    std::string s;
    for (const TBioLineDrawer* l : Chart->Lines) {
      s += std::to_string(l->LineColor()) + "/" + std::to_string(l->MarkerStyle()) + "/" +
           std::to_string(l->MarkerSize()) + "/" + std::to_string(l->Visible()) + "/" +
           std::to_string(l->ShowZeroMarks) + "/" + std::to_string(l->PenStyle) + ":";
      for (std::int32_t i = 0; i < l->Points().Count(); ++i) s += std::to_string(l->Points().GetY(i)) + ",";
      s += "\n";
    }
    return s;
  }
  QWidget Host;
  std::unique_ptr<TMainBio> Chart;
};

TEST_F(Compare, ShowAddsThreeDashedLinesBeforeTheLegendAndHideRestoresAll) {
  TBioCompare c(*Chart);
  Compute(c);
  const std::vector<TDrawer*> before = Drawers();
  const std::string seven = SevenLines();
  const std::vector<std::string> names = Chart->Legend->Names;
  const std::int32_t owned = Chart->Panel->ComponentCount();
  Chart->Panel->Redraw();  // a second paint, as the first leaves its font to the next
  const QImage picture = Chart->Panel->WindowImage();

  const std::int32_t born = DayCount(1975, 6, 2);
  c.Show("Ann", born);
  ASSERT_TRUE(c.Shown());
  std::vector<TDrawer*> want(before.begin(), before.end() - 1);  // all but the legend
  for (TBioLineDrawer* l : c.Lines()) want.push_back(l);
  want.push_back(Chart->Legend);
  EXPECT_EQ(Drawers(), want);
  for (std::int32_t k = 0; k < TBioCompare::CompareCount; ++k) {
    SCOPED_TRACE(k);
    const TBioLineDrawer& l = *c.Lines()[static_cast<std::size_t>(k)];
    EXPECT_EQ(l.Owner(), Chart->Panel);
    EXPECT_EQ(l.LineColor(), Cycles[k].Color);
    EXPECT_EQ(l.PenStyle, psDash);
    EXPECT_EQ(l.MarkerStyle(), 0);
    EXPECT_FALSE(l.ShowZeroMarks);
    // Filled at once for the window last computed: Ann's own cycle values.
    ASSERT_EQ(l.Points().Count(), 31);
    for (std::int32_t i : {0, 17, 30})
      EXPECT_DOUBLE_EQ(l.Points().GetY(i), BioValue(i, DayCount(2002, 3, 10) - born, Cycles[k].Length)) << i;
  }
  std::vector<std::string> legend = names;
  for (const char* n : {"Ann: Physical", "Ann: Sensitivity", "Ann: Intellectual"}) legend.push_back(n);
  EXPECT_EQ(Chart->Legend->Names, legend);
  EXPECT_EQ(SevenLines(), seven);
  Chart->Panel->Redraw();
  EXPECT_NE(Chart->Panel->WindowImage(), picture);

  // A new window refills them; the seven lines follow the chart as ever.
  c.Compute(DayCount(2002, 4, 1), 10);
  Chart->Compute(1969, 1, 13, 2002, 4, 1, 10, 2002, 4, 6);
  EXPECT_EQ(c.Lines()[1]->Points().Count(), 11);
  EXPECT_DOUBLE_EQ(c.Lines()[1]->Points().GetY(3), BioValue(3, DayCount(2002, 4, 1) - born, 28));

  Compute(c);
  c.Hide();
  EXPECT_FALSE(c.Shown());
  EXPECT_EQ(c.Count(), 0u);
  EXPECT_EQ(Drawers(), before);
  EXPECT_EQ(Chart->Legend->Names, names);
  EXPECT_EQ(Chart->Legend->Lines.size(), names.size());
  EXPECT_EQ(Chart->Panel->ComponentCount(), owned);  // the three drawers are gone
  EXPECT_EQ(SevenLines(), seven);
  Chart->Panel->Redraw();
  EXPECT_EQ(Chart->Panel->WindowImage(), picture);
}

TEST_F(Compare, AnotherPersonReplacesTheFirstAndChartMayGoFirst) {
  auto c = std::make_unique<TBioCompare>(*Chart);
  c->Show("Ann", DayCount(1975, 6, 2));  // before any window: empty lines
  EXPECT_EQ(c->Lines()[0]->Points().Count(), 0);
  c->Show("Bob", DayCount(1980, 1, 1));
  EXPECT_EQ(c->Name(), "Bob");
  EXPECT_EQ(c->BornDay(), DayCount(1980, 1, 1));
  EXPECT_EQ(Chart->Panel->DrawerList().Count(), 13);
  EXPECT_EQ(Chart->Legend->Names.back(), "Bob: Intellectual");
  Compute(*c);
  EXPECT_EQ(c->Lines()[2]->Points().Count(), 31);
  Chart.reset();  // takes the panel and the three lines with it
  c->Compute(DayCount(2002, 3, 10), 30);
  c->Hide();
  c.reset();
}

// On the recording device: the dashed pen is set around the comparison's
// curve and its legend sample only, and put back to solid after each.
TEST_F(Compare, OnlyTheComparisonDrawsDashed) {
  TBioCompare c(*Chart);
  Compute(c);
  c.Show("Ann", DayCount(1975, 6, 2));
  // The panel's own collection, painted once onto a recording device (a
  // drawer belongs to one collection at a time).
  TRecordingOutput out(600, 260);
  PaintOnto(Chart->Panel->DrawerList(), out);
  const std::vector<std::string> styles = out.Log({"SetPenStyle"});
  // Three curves, then three legend samples: dashed on, solid back.
  std::vector<std::string> want;
  for (int i = 0; i < 6; ++i) {
    want.push_back("SetPenStyle(1)");
    want.push_back("SetPenStyle(0)");
  }
  EXPECT_EQ(styles, want);
  // Between the first dashed and solid: the comparison's first curve,
  // drawn in Physical's blue.
  const std::vector<std::string> all = out.Log();
  const auto on = std::find(all.begin(), all.end(), "SetPenStyle(1)");
  ASSERT_NE(on, all.end());
  const auto off = std::find(on, all.end(), "SetPenStyle(0)");
  EXPECT_GT(std::count_if(on, off, [](const std::string& s) { return s.rfind("LineTo", 0) == 0; }), 20);
  for (auto it = all.begin(); it != on; ++it) EXPECT_EQ(it->find("SetPenStyle"), std::string::npos);
}

// Three persons at once: each its own pattern on its curves and legend
// samples, the legend rows in the order of adding; taking the first off
// moves the others up into its pattern; a fourth or the same person twice
// is refused.
TEST_F(Compare, ThreePersonsEachWithItsOwnPattern) {
  TBioCompare c(*Chart);
  Compute(c);
  const std::vector<std::string> names = Chart->Legend->Names;
  const struct {
    const char* name;
    std::int32_t born;
  } persons[] = {{"Ann", DayCount(1975, 6, 2)}, {"Bob", DayCount(1980, 1, 1)}, {"Cy", DayCount(1990, 12, 31)}};
  for (const auto& p : persons) EXPECT_TRUE(c.Add(p.name, p.born)) << p.name;
  EXPECT_FALSE(c.Add("Dee", DayCount(1985, 7, 20)));  // a fourth
  EXPECT_FALSE(c.Add("Cy", DayCount(1990, 12, 31)));  // already shown
  EXPECT_FALSE(c.Add("Bob", DayCount(1980, 1, 2)));  // full, whoever it is
  ASSERT_EQ(c.Count(), 3u);
  EXPECT_EQ(Chart->Panel->DrawerList().Count(), 10 + 9);
  EXPECT_EQ(Chart->Panel->DrawerList().Items(Chart->Panel->DrawerList().Count() - 1), Chart->Legend);

  // Patterns differ from each other and from the solid cycle lines.
  std::vector<std::int32_t> styles;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    styles.push_back(TBioCompare::PenStyleOf(i));
    EXPECT_NE(styles.back(), psSolid);
    for (std::int32_t k = 0; k < TBioCompare::CompareCount; ++k) {
      const TBioLineDrawer& l = *c.Lines(i)[static_cast<std::size_t>(k)];
      EXPECT_EQ(l.PenStyle, styles.back());
      EXPECT_EQ(l.LineColor(), Cycles[k].Color);
      ASSERT_EQ(l.Points().Count(), 31);
      EXPECT_DOUBLE_EQ(l.Points().GetY(12), BioValue(12, DayCount(2002, 3, 10) - persons[i].born, Cycles[k].Length));
    }
  }
  std::sort(styles.begin(), styles.end());
  EXPECT_EQ(std::unique(styles.begin(), styles.end()), styles.end());

  std::vector<std::string> legend = names;
  for (const auto& p : persons)
    for (std::int32_t k = 0; k < 3; ++k) legend.push_back(TBioCompare::LegendText(p.name, k));
  EXPECT_EQ(Chart->Legend->Names, legend);

  // On the recording device: each person's three curves, then the nine
  // legend samples, each in its person's pattern and put back to solid.
  TRecordingOutput out(600, 260);
  PaintOnto(Chart->Panel->DrawerList(), out);
  std::vector<std::string> want;
  for (int pass = 0; pass < 2; ++pass)  // curves, then legend samples
    for (std::size_t i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        want.push_back("SetPenStyle(" + std::to_string(TBioCompare::PenStyleOf(i)) + ")");
        want.push_back("SetPenStyle(0)");
      }
  EXPECT_EQ(out.Log({"SetPenStyle"}), want);
  // The legend names every person's row.
  const std::vector<std::string> texts = out.Texts();
  for (std::size_t i = names.size(); i < legend.size(); ++i)
    EXPECT_NE(std::find(texts.begin(), texts.end(), legend[i]), texts.end()) << legend[i];

  // Ann off: Bob and Cy move up, and take the first two patterns.
  Chart->Panel->Redraw();
  c.Remove(0);
  ASSERT_EQ(c.Count(), 2u);
  EXPECT_EQ(c.Name(0), "Bob");
  EXPECT_EQ(c.Name(1), "Cy");
  EXPECT_EQ(c.Lines(0)[2]->PenStyle, TBioCompare::PenStyleOf(0));
  EXPECT_EQ(c.Lines(1)[0]->PenStyle, TBioCompare::PenStyleOf(1));
  EXPECT_DOUBLE_EQ(c.Lines(1)[1]->Points().GetY(30), BioValue(30, DayCount(2002, 3, 10) - persons[2].born, 28));
  legend.erase(legend.begin() + static_cast<std::ptrdiff_t>(names.size()),
               legend.begin() + static_cast<std::ptrdiff_t>(names.size() + 3));
  EXPECT_EQ(Chart->Legend->Names, legend);
  EXPECT_EQ(Chart->Legend->Lines.size(), legend.size());
  EXPECT_EQ(Chart->Panel->DrawerList().Count(), 10 + 6);
  c.Remove(5);  // nobody there: nothing
  EXPECT_EQ(c.Count(), 2u);
  EXPECT_EQ(c.IndexOf({"Cy", DayCount(1990, 12, 31)}), 1);
  EXPECT_TRUE(c.Add("Dee", DayCount(1985, 7, 20)));  // room again
  EXPECT_EQ(c.Lines(2)[0]->PenStyle, TBioCompare::PenStyleOf(2));
  c.Hide();
  EXPECT_EQ(Chart->Legend->Names, names);
  EXPECT_EQ(Chart->Panel->DrawerList().Count(), 10);
}

TEST(CompareLegend, NamesAreOneShortLine) {
  EXPECT_EQ(TBioCompare::LegendText("Ann", 0), "Ann: Physical");
  EXPECT_EQ(TBioCompare::LegendText("Ann\nSmith\tJr", 2), "Ann Smith Jr: Intellectual");
  EXPECT_EQ(TBioCompare::LegendText(std::string(30, 'x'), 1), std::string(24, 'x') + "...: Sensitivity");
  // Cut on whole characters: 30 two-byte letters keep 24 of them.
  std::string e;
  for (int i = 0; i < 30; ++i) e += "\xC3\xA9";
  EXPECT_EQ(TBioCompare::LegendText(e, 0), e.substr(0, 48) + "...: Physical");
}

}  // namespace
}  // namespace quellix
