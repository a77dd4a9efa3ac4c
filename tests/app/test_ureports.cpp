// Report arithmetic and pages: critical, good and bad days of a known
// window, compatibility, escaping of user texts and the pages built when a
// template is missing or lacks a placeholder.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <cmath>

#include "app/udate.h"
#include "app/ureports.h"

using namespace quellix;

namespace {

const TCycleSet kStart = {true, true, true, false, false, false, false};  // the chart's cycles at start

std::vector<std::int32_t> Offsets(const std::vector<std::int32_t>& Days, std::int32_t Base) {
  std::vector<std::int32_t> r;
  for (std::int32_t d : Days) r.push_back(d - Base);
  return r;
}

// Critical days as "offset:cycles" for short comparisons, e.g. "0:012 11:0".
std::string CriticalText(const TPeriodReport& R, std::int32_t Base) {
  std::string s;
  for (const TCriticalDay& d : R.Critical) {
    s += (s.empty() ? "" : " ") + std::to_string(d.Day - Base) + ":";
    for (std::int32_t k : d.Cycles) s += std::to_string(k);
  }
  return s;
}

// Worked out from the cycle values by hand: the cycles of 23, 28 and 33 days
// are 0 on the birth day; Physical is +1.36 on day 11 and -1.36 on day 12
// (crossing between them), 0 again on day 23; Sensitivity is 0 (to within
// 1e-18) on days 14 and 28; Intellectual crosses between days 16 and 17.
TEST(PeriodReport, KnownWindowFromTheBirthDay) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const TPeriodReport r = PeriodReport(born, born, 30, kStart);
  EXPECT_EQ(r.Start, born);
  EXPECT_EQ(r.Period, 30);
  EXPECT_EQ(CriticalText(r, born), "0:012 11:0 14:1 16:2 23:0 28:1");
  std::vector<std::int32_t> good, bad;
  for (int i = 1; i <= 11; ++i) good.push_back(i);  // all three rise from 0 until Physical turns on day 12
  // Intellectual below from 17 on; on day 23 Physical stands at zero (a
  // rounding away from it, of either sign), which is neither good nor bad.
  for (int i = 17; i <= 22; ++i) bad.push_back(i);
  EXPECT_EQ(Offsets(r.Good, born), good);
  EXPECT_EQ(Offsets(r.Bad, born), bad);
}

TEST(PeriodReport, WindowLaterInLifeAndOtherCycles) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const struct {
    const char* what;
    std::int32_t from;  // days after the birth
    std::int32_t period;
    TCycleSet shown;
    const char* critical;
  } rows[] = {
      // The same crossings seen from day 5, with Intellectual's return to 0 on day 33.
      {"from day 5", 5, 30, kStart, "6:0 9:1 11:2 18:0 23:1 28:2 29:0"},
      // Sensitivity 0 on day 42, Physical crossing between 46 and 47 (2 x 23 = 46
      // lands at zero: day 6 of the window), Intellectual crossing between 49 and 50.
      {"from day 40", 40, 10, kStart, "2:1 6:0 9:2"},
      {"Intuitional only", 0, 40, {false, false, false, true, false, false, false}, "0:3 19:3 38:3"},
      {"none shown", 0, 30, {}, ""},
      // The last day's crossing needs the sample after the window.
      {"crossing on the last day", 0, 12, kStart, "0:012 11:0"},
      {"window of one day", 11, 1, kStart, "0:0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const TPeriodReport r = PeriodReport(born, born + row.from, row.period, row.shown);
    EXPECT_EQ(CriticalText(r, born + row.from), row.critical);
  }
}

TEST(PeriodReport, BeforeTheBirthAndEmptyWindows) {
  const std::int32_t born = DayCount(2000, 6, 1);
  // 23 days before the birth Physical is 0, Intellectual crosses 16.5 days
  // and Sensitivity is 0 fourteen days before it: the series runs through
  // the birth the same way as after it.
  const TPeriodReport r = PeriodReport(born, born - 23, 30, kStart);
  EXPECT_EQ(CriticalText(r, born - 23), "0:0 6:2 9:1 11:0 23:012");
  EXPECT_TRUE(PeriodReport(born, born, 0, kStart).Critical.empty());
  EXPECT_TRUE(PeriodReport(born, born, -3, kStart).Good.empty());
}

TEST(Compatibility, SameDaysHalfCycleApartAndSymmetry) {
  const std::int32_t a = DayCount(1969, 1, 13);
  for (double c : Compatibility(a, a)) EXPECT_DOUBLE_EQ(c, 100);
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    SCOPED_TRACE(Cycles[k].Name);
    const double l = Cycles[k].Length;
    EXPECT_NEAR(RhythmCompatibility(l / 2, l), 0, 1e-12);
    EXPECT_NEAR(RhythmCompatibility(-l / 2, l), 0, 1e-12);
    EXPECT_NEAR(RhythmCompatibility(3 * l, l), 100, 1e-9);  // whole cycles apart
    EXPECT_NEAR(RhythmCompatibility(l / 4, l), 100 * std::sqrt(0.5), 1e-9);
  }
  // The even lengths reach half a cycle on whole days.
  const std::array<double, CycleCount> half28 = Compatibility(a, a + 14);
  EXPECT_NEAR(half28[1], 0, 1e-12);
  EXPECT_NEAR(Compatibility(a, a + 19)[3], 0, 1e-12);
  EXPECT_NEAR(Compatibility(a, a + 24)[5], 0, 1e-12);
  EXPECT_NEAR(half28[0], 100 * std::fabs(std::cos(M_PI * 14 / 23)), 1e-9);
  for (std::int32_t b : {a + 1, a + 14, a - 4000, DayCount(1, 1, 1), DayCount(9999, 12, 31)})
    EXPECT_EQ(Compatibility(a, b), Compatibility(b, a)) << b;
}

TEST(Compatibility, PartnerDatesAfterTodayOrBeforeYearOneAreRefused) {
  const std::int32_t today = DayCount(2026, 12, 22);
  const struct {
    std::int32_t y, m, d;
    bool refused;
  } rows[] = {
      {2026, 12, 22, false}, {2026, 12, 23, true}, {3000, 1, 1, true},  {1, 1, 1, false},
      {0, 12, 31, true},     {-5, 1, 1, true},     {1969, 2, 30, true}, {1980, 13, 1, true},
  };
  for (const auto& r : rows)
    EXPECT_EQ(PartnerDateProblem(r.y, r.m, r.d, today).has_value(), r.refused)
        << r.y << "-" << r.m << "-" << r.d;
  EXPECT_NE(PartnerDateProblem(2027, 1, 1, today)->find("today"), std::string::npos);
}

TEST(Html, UserTextIsEscapedIntoPlainAscii) {
  const std::pair<std::string, std::string> rows[] = {
      {"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
      {"Tom & 'Jerry'", "Tom &amp; &#39;Jerry&#39;"},
      {"100% %BORN%", "100&#37; &#37;BORN&#37;"},
      {"C:\\x\\", "C:\\x\\"},
      {"\xC3\xA9\xE6\x9D\xB1\xF0\x9F\x98\x80", "&#233;&#26481;&#128512;"},
      {"a\nb\r\nc\td", "a b  c d"},
      {std::string("x\0y\x7f", 4), "x&#65533;y&#65533;"},
      {"\xFF", "&#65533;"},                          // not UTF-8
      {"\xE6\x9D", "&#65533;&#65533;"},              // cut short
      {"\xC0\x80", "&#65533;&#65533;"},              // overlong
      {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},  // surrogate
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(HtmlEscape(in), out) << in;
}

TEST(Pages, TemplateIsFilledInOnePass) {
  std::string page = "<p>%A% and %B% and %A% %C %</p>";
  const TFields f = {{"A", "a", "[%B%]"}, {"B", "b", "two"}};
  std::vector<std::string> missing;
  EXPECT_TRUE(FillTemplate(page, f, &missing));
  EXPECT_EQ(page, "<p>[%B%] and two and [%B%] %C %</p>");  // a value is not searched again
  EXPECT_TRUE(missing.empty());

  std::string partial = "%A% %a% %B";
  EXPECT_FALSE(FillTemplate(partial, f, &missing));
  EXPECT_EQ(missing, std::vector<std::string>{"B"});
}

TEST(Pages, FilledTemplateCarriesTheNoteBeforeTheBodyEnds) {
  const TFields f = {{"X", "Ex", "<b>x</b>"}};
  const std::string page = ReportPage(std::string("<html><BODY>%X%</BODY></html>"), "T", f, "the rule", "");
  EXPECT_EQ(page,
            "<html><BODY><b>x</b><p style=\"width: 400px\"><small>the rule</small></p>\n</BODY></html>");
  EXPECT_EQ(ReportPage(std::string("%X%"), "T", f, "n", ""),
            "<b>x</b><p style=\"width: 400px\"><small>n</small></p>\n");
  // Above the footer's rule.
  EXPECT_EQ(ReportPage(std::string("<body><hr>%X%<HR size=1>foot</body>"), "T", f, "n", ""),
            "<body><hr><b>x</b><p style=\"width: 400px\"><small>n</small></p>\n<HR size=1>foot</body>");
}

// Without a usable template the page still holds every value and the note,
// and says why it was built without the template.
TEST(Pages, MissingTemplateOrPlaceholderGivesAPlainPageThatSaysSo) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const TPeriodReport r = PeriodReport(born, born, 30, kStart);
  const TFields f = PeriodFields(r, "<Ann>", born);
  const struct {
    const char* what;
    std::optional<std::string> tmpl;
    const char* problem;
    const char* says;
  } rows[] = {
      {"pack unreadable", std::nullopt, "The report templates could not be read (no pack).",
       "could not be read (no pack)"},
      {"placeholders missing", std::string("<p>%BORN% %PERIOD% %DATE% %CRITICAL%</p>"), "",
       "lacks the placeholders &#37;GOOD&#37;, &#37;BAD&#37;."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string page =
        ReportPage(row.tmpl, "Quellix 30-day Report", f, PeriodNote(kStart), row.problem);
    EXPECT_NE(page.find("built without the report template"), std::string::npos);
    EXPECT_NE(page.find(row.says), std::string::npos);
    for (const TField& x : f) EXPECT_NE(page.find(x.Html), std::string::npos) << x.Name;
    EXPECT_NE(page.find("Critical Days"), std::string::npos);
    EXPECT_NE(page.find("red diamond"), std::string::npos);
    EXPECT_EQ(page.find("<Ann>"), std::string::npos);
    EXPECT_EQ(page.find("%BORN%"), std::string::npos);  // nothing of the template is left
  }
}

TEST(Pages, PeriodAndCompatibilityFields) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const TPeriodReport r = PeriodReport(born, born, 30, kStart);
  const TFields f = PeriodFields(r, "Ann \"<b>\"\n\xC3\xA9", born);
  std::string page = "%PERIOD%|%BORN%|%DATE%|%CRITICAL%|%GOOD%|%BAD%";
  ASSERT_TRUE(FillTemplate(page, f));
  EXPECT_EQ(page,
            "30|Ann &quot;&lt;b&gt;&quot; &#233; - 13.01.1969|13.01.1969 - 11.02.1969|"
            "13.01.1969 (Physical, Sensitivity, Intellectual)<br>\n24.01.1969 (Physical)<br>\n"
            "27.01.1969 (Sensitivity)<br>\n29.01.1969 (Intellectual)<br>\n05.02.1969 (Physical)<br>\n"
            "10.02.1969 (Sensitivity)|14.01.1969 - 24.01.1969|30.01.1969 - 04.02.1969");
  // No name: the date alone; nothing found: said so.
  std::string empty = "%BORN%|%CRITICAL%|%BAD%";
  FillTemplate(empty, PeriodFields(PeriodReport(born, born + 1, 10, {}), "", born));
  EXPECT_EQ(empty, "13.01.1969|None in this period.|None in this period.");

  std::string compat = "%BORN0%/%BORN1%/%PHYS%/%SENS%/%INT%/%INTU%/%AEST%/%AWAR%/%SPIRIT%/%OVERALL%";
  ASSERT_TRUE(FillTemplate(compat, CompatibilityFields("Ann", born, "<Bob>", born + 14)));
  // 14 days: cos(14 pi / L) for L = 23, 28, ... 53; overall (33.5 + 0 + 23.6) / 3.
  EXPECT_EQ(compat, "Ann - 13.01.1969/&lt;Bob&gt; - 27.01.1969/33 %/0 %/24 %/40 %/52 %/61 %/67 %/19 %");
  EXPECT_NE(CompatibilityNote(born, born + 14).find("(here 14)"), std::string::npos);
  EXPECT_NE(CompatibilityNote(born + 14, born).find("(here 14)"), std::string::npos);
  EXPECT_NE(CompatibilityNote(born, born).find("length in days (23, 28, 33, 38, 43, 48 and 53)"), std::string::npos);
}

// The overall score is the mean of the unrounded Physical, Sensitivity and
// Intellectual percentages, 100 |cos(pi d / L)| for L = 23, 28, 33, worked
// out by hand for each number of days d between the births.
TEST(Compatibility, OverallScoreIsTheMeanOfThePrimaryCycles) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const struct {
    std::int32_t days;
    double mean;           // (P + S + I) / 3
    const char* field;     // rounded
    const char* sum;       // as the note writes it
  } rows[] = {
      {0, 100.0, "100 %", "(100.0 + 100.0 + 100.0) / 3 = 100.0, rounded to 100 %"},
      {7, 68.995, "69 %", "(57.7 + 70.7 + 78.6) / 3 = 69.0, rounded to 69 %"},
      {14, 19.021, "19 %", "(33.5 + 0.0 + 23.6) / 3 = 19.0, rounded to 19 %"},
      {-14, 19.021, "19 %", "(33.5 + 0.0 + 23.6) / 3 = 19.0, rounded to 19 %"},  // partner older
      {100, 55.935, "56 %", "(46.0 + 22.3 + 99.5) / 3 = 55.9, rounded to 56 %"},
      {10626, 66.667, "67 %", "(100.0 + 0.0 + 100.0) / 3 = 66.7, rounded to 67 %"},  // 23 x 33 x 14
      {21252, 100.0, "100 %", "(100.0 + 100.0 + 100.0) / 3 = 100.0, rounded to 100 %"},  // 23 x 28 x 33
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.days);
    EXPECT_NEAR(OverallCompatibility(Compatibility(born, born + r.days)), r.mean, 0.001);
    const TFields f = CompatibilityFields("Ann", born, "Bob", born + r.days);
    ASSERT_EQ(f.back().Name, "OVERALL");
    EXPECT_EQ(f.back().Label, "Overall score");
    EXPECT_EQ(f.back().Html, r.field);
    const std::string note = CompatibilityNote(born, born + r.days);
    EXPECT_NE(note.find("The overall score is the mean of the three primary rhythms: "
                        "(Physical + Sensitivity + Intellectual) / 3, here " +
                        std::string(r.sum) + "."),
              std::string::npos)
        << note;
  }
}

// The template shipped in the report pack shows the score as its last row,
// after the seven rhythms, and the page states its formula.
TEST(Compatibility, ShippedTemplateEndsWithTheOverallScore) {
  std::ifstream in(std::string(QUELLIX_SOURCE_DIR) + "/resources/report/report2.html", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::int32_t born = DayCount(1969, 1, 13);
  const std::string page =
      ReportPage(text.str(), "Quellix Compatibility Report", CompatibilityFields("Ann", born, "Bob", born + 7),
                 CompatibilityNote(born, born + 7), "");
  EXPECT_EQ(page.find("built without the report template"), std::string::npos);
  const std::size_t spirit = page.find("Spiritual Rhythm:"), overall = page.find("Overall score:");
  ASSERT_NE(overall, std::string::npos);
  EXPECT_LT(spirit, overall);
  EXPECT_NE(page.find("<b>69 %</b>", overall), std::string::npos);
  EXPECT_NE(page.find("(57.7 + 70.7 + 78.6) / 3 = 69.0", overall), std::string::npos);
  // The existing rows keep their texts.
  for (const char* t : {"You were born on:", "Your partner was born on:", "Physical Rhythm:", "Sensuality Rhythm:"})
    EXPECT_NE(page.find(t), std::string::npos) << t;
}

}  // namespace
