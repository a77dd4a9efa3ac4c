#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <filesystem>
#include <map>
#include <set>

#include "app/main.h"
#include "app/udate.h"
#include "app/uplanner.h"
#include "app/uplannerpdf.h"
#include "plot/ulinebase.h"
#include "tests/support/config_home.h"
#include "tests/support/recording_output.h"
#include "tests/support/scratch.h"

using namespace quellix;
using quellix::testing::TCall;
using quellix::testing::TRecordingOutput;

namespace {

constexpr TCycleSet kPrimary{true, true, true, false, false, false, false};
constexpr TCycleSet kAll{true, true, true, true, true, true, true};

// What the period report says of each day of Year, month by month: one
// report per month, so the year's first and last days are checked across
// a window boundary the planner does not have.
struct TExpected {
  std::set<std::int32_t> Good, Bad;
  std::map<std::int32_t, std::vector<std::int32_t>> Critical;
};

TExpected ByMonthlyReports(std::int32_t Born, std::int32_t Year, const TCycleSet& Shown) {
  TExpected e;
  for (std::int32_t m = 1; m <= 12; ++m) {
    const TPeriodReport r = PeriodReport(Born, DayCount(Year, m, 1), MonthLength(Year, m), Shown);
    e.Good.insert(r.Good.begin(), r.Good.end());
    e.Bad.insert(r.Bad.begin(), r.Bad.end());
    for (const TCriticalDay& c : r.Critical) e.Critical[c.Day] = c.Cycles;
  }
  return e;
}

std::int32_t DayOfCell(const TPlannerLayout& L, std::int32_t Year, std::int32_t X, std::int32_t Y) {
  std::int32_t m = 0, d = 0;
  if (!L.CellAt(X, Y, m, d) || d > MonthLength(Year, m)) return 0;
  return DayCount(Year, m, d);
}

}  // namespace

// The page shows, cell by cell, the days the period report gives: good and
// bad shading and one marker per cycle crossing zero, painted where the
// marks are planned.
TEST(YearPlanner, DaysAreThoseOfThePeriodReport) {
  const struct {
    std::int32_t Born, Year;
    TCycleSet Shown;
  } cases[] = {
      {DayCount(1969, 1, 13), 2027, kPrimary},
      {DayCount(1980, 2, 29), 2028, kAll},  // a leap year
      {DayCount(2000, 12, 31), 2001, {false, false, true, false, true, false, false}},
  };
  for (const auto& c : cases) {
    const TExpected want = ByMonthlyReports(c.Born, c.Year, c.Shown);
    const TYearPlan plan = YearPlan(c.Born, c.Year, c.Shown);
    const TPlannerLayout layout = PlannerLayout(1123, 794);
    TRecordingOutput out(layout.Width, layout.Height);
    PaintYearPlanner(out, layout, plan, "Ann", false);

    std::set<std::int32_t> good, bad;
    for (const TCall& f : out.Only({"FillRect"})) {
      const std::int32_t day = DayOfCell(layout, c.Year, static_cast<std::int32_t>(f.Args[0]),
                                         static_cast<std::int32_t>(f.Args[1]));
      if (!day) continue;
      if (f.Args[4] == PlannerGoodColor(false)) good.insert(day);
      if (f.Args[4] == PlannerBadColor(false)) bad.insert(day);
    }
    EXPECT_EQ(good, want.Good) << c.Year;
    EXPECT_EQ(bad, want.Bad) << c.Year;
    EXPECT_FALSE(good.empty());
    EXPECT_FALSE(bad.empty());

    std::map<std::int32_t, std::vector<std::int32_t>> critical;
    const auto marks = PlannerMarks(layout, plan);
    for (const TPlannerMark& k : marks) {
      const std::int32_t day = DayOfCell(layout, c.Year, k.X, k.Y);
      ASSERT_NE(day, 0) << "a mark outside every day's cell at " << k.X << "," << k.Y;
      critical[day].push_back(k.Cycle);
      // The whole marker inside its cell.
      for (const std::int32_t dx : {-kPlannerMarkSize, kPlannerMarkSize})
        for (const std::int32_t dy : {-kPlannerMarkSize, kPlannerMarkSize})
          EXPECT_EQ(DayOfCell(layout, c.Year, k.X + dx, k.Y + dy), day) << k.X << "," << k.Y;
    }
    EXPECT_EQ(critical, want.Critical) << c.Year;

    // Every planned mark is painted: its marker's calls appear in order.
    const std::vector<TCall> drawn = out.Drawing();
    std::size_t at = 0;
    for (const TPlannerMark& k : marks) {
      TRecordingOutput one;
      one.SetPenColor(Cycles[k.Cycle].Color);
      one.SetBrushColor(Cycles[k.Cycle].Color);
      DrawMarker(&one, k.X, k.Y, Cycles[k.Cycle].MarkerStyle, kPlannerMarkSize);
      const std::vector<TCall> calls = one.Drawing();
      const auto found = std::search(drawn.begin() + static_cast<std::ptrdiff_t>(at), drawn.end(),
                                     calls.begin(), calls.end());
      ASSERT_NE(found, drawn.end()) << "mark of " << Cycles[k.Cycle].Name << " at " << k.X << "," << k.Y;
      at = static_cast<std::size_t>(found - drawn.begin()) + calls.size();
    }
    // Twelve month names and the key's cycles.
    const auto texts = out.Texts();
    for (const char* t : {"January", "February", "December"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    for (std::int32_t k = 0; k < CycleCount; ++k)
      EXPECT_EQ(std::find(texts.begin(), texts.end(), Cycles[k].Name) != texts.end(), c.Shown[k])
          << Cycles[k].Name;
  }
}

// Cells of every month fit the page side by side, the key under them.
TEST(YearPlanner, LayoutFitsThePage) {
  for (const auto& [w, h] : {std::pair{1123, 794}, std::pair{1056, 816}, std::pair{1587, 1123}}) {
    const TPlannerLayout l = PlannerLayout(w, h);
    const TRect first = l.Cell(1, 1), last = l.Cell(12, 31);
    EXPECT_GE(first.Left, l.MonthLabelLeft + 60) << w;
    EXPECT_GE(first.Top, l.Title.Bottom) << w;
    EXPECT_LE(last.Right, w) << w;
    EXPECT_LE(last.Bottom, l.Key.Top) << w;
    EXPECT_LE(l.Key.Bottom, h) << w;
    EXPECT_GE(l.CellWidth, 20) << w;
    EXPECT_GE(l.CellHeight, 40) << w;
    for (std::int32_t m = 1; m <= 12; ++m)
      for (std::int32_t d = 1; d <= 31; ++d) {
        const TRect r = l.Cell(m, d);
        std::int32_t mm = 0, dd = 0;
        ASSERT_TRUE(l.CellAt(r.Left, r.Top, mm, dd));
        EXPECT_EQ(std::pair(mm, dd), std::pair(m, d));
        ASSERT_TRUE(l.CellAt(r.Right - 1, r.Bottom - 1, mm, dd));
        EXPECT_EQ(std::pair(mm, dd), std::pair(m, d));
      }
    std::int32_t mm = 0, dd = 0;
    EXPECT_FALSE(l.CellAt(last.Right, last.Top, mm, dd));
    EXPECT_FALSE(l.CellAt(first.Left - 1, first.Top, mm, dd));
  }
}

// In black and white every colour is a grey, and good and bad days still
// differ: by shade and by the stripes of the bad days.
TEST(YearPlanner, BlackAndWhiteUsesGreysOnly) {
  const TYearPlan plan = YearPlan(DayCount(1969, 1, 13), 2027, kAll);
  const TPlannerLayout layout = PlannerLayout(1123, 794);
  TRecordingOutput out(layout.Width, layout.Height);
  PaintYearPlanner(out, layout, plan, "", true);
  const auto grey = [](std::int64_t c) {
    return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
  };
  for (const TCall& c : out.Calls) {
    if (c.Op == "SetPenColor" || c.Op == "SetBrushColor") {
      EXPECT_TRUE(grey(c.Args[0])) << c.ToString();
    } else if (c.Op == "FillRect") {
      EXPECT_TRUE(grey(c.Args[4])) << c.ToString();
    } else if (c.Op == "SetFont") {
      EXPECT_TRUE(grey(c.Args[2])) << c.ToString();
    }
  }
  EXPECT_NE(PlannerGoodColor(true), PlannerBadColor(true));
  // A bad day's cell carries horizontal stripes across it.
  std::int32_t stripes = 0;
  for (const auto& days : plan.Months)
    for (const TPlannerDay& d : days) stripes += d.Bad;
  std::int32_t lines = 0;
  const auto calls = out.Only({"MoveTo", "LineTo"});
  for (std::size_t i = 0; i + 1 < calls.size(); ++i)
    if (calls[i].Op == "MoveTo" && calls[i + 1].Op == "LineTo" && calls[i].Args[1] == calls[i + 1].Args[1] &&
        calls[i + 1].Args[0] - calls[i].Args[0] == layout.CellWidth - 1)
      ++lines;
  EXPECT_GE(lines, stripes * (layout.CellHeight / 4 - 1));
}

// A one-page landscape vector PDF with its texts.
TEST(YearPlanner, PdfIsOneLandscapeVectorPage) {
  if (std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils missing (scripts/setup installs it)";
  const std::string dir = quellix::testing::MakeScratchDir("planner");
  const std::string file = dir + "/planner.pdf";
  {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    std::string error;
    ASSERT_TRUE(WriteYearPlannerPdf(f, YearPlan(DayCount(1969, 1, 13), 2027, kPrimary), "Ann", false, error))
        << error;
  }
  // A printer at its own resolution gets the same page, scaled.
  const std::string printed = dir + "/printed.pdf";
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed));
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
    std::string error;
    ASSERT_TRUE(
        PaintYearPlannerPage(printer, YearPlan(DayCount(1969, 1, 13), 2027, kPrimary), "Ann", true, error))
        << error;
  }
  const auto run = [](const std::string& Command) {
    std::string out;
    FILE* p = ::popen(Command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (p) ::pclose(p);
    return out;
  };
  const std::string info = run("pdfinfo '" + file + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("842 x 595"), std::string::npos) << info;  // A4 landscape in points
  const std::string images = run("pdfimages -list '" + file + "' | tail -n +3");
  EXPECT_EQ(images, "") << "no raster images: the page is vector";
  const std::string text = run("pdftotext -layout '" + file + "' -");
  for (const char* t : {"Year planner 2027: Ann, born 13.01.1969", "January", "December", "Good day",
                        "Bad day", "Physical", "Intellectual"})
    EXPECT_NE(text.find(t), std::string::npos) << t << "\n" << text;
  std::filesystem::remove_all(dir);
}

// The menu command asks for the year (the start date's at first) and shows
// the one page in a print preview.
TEST(YearPlanner, MenuCommandAsksTheYearAndPreviewsOnePage) {
  quellix::testing::TConfigHome home;
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  int proposed = 0, pages = 0;
  QString title;
  QTimer::singleShot(0, [&] {
    auto* in = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(in, nullptr);
    proposed = in->intValue();
    in->setIntValue(2031);
    QTimer::singleShot(0, [&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(preview, nullptr);
      title = preview->windowTitle();
      pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
      preview->reject();
    });
    in->accept();
  });
  f.PrintYearPlanner1->trigger();
  EXPECT_EQ(proposed, f.LastComputed().Selected.year());
  EXPECT_EQ(title, "Year Planner 2031");
  EXPECT_EQ(pages, 1);
}
