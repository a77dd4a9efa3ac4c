/*
 * Checks how quellix-chart turns its command line into chart options. Parse runs ParseChartArgs
 * with a fixed current day; the tests then compare the returned message, which is empty for an
 * accepted command line, and the fields of TChartOptions. Tests with many cases keep them in a
 * table and use fresh options for each row, so that no row sees values left by another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/quellix-chart/chartargs.h"

namespace quellix {
namespace {

// Fixes the current day, so that results do not change with the clock; it is also the start day
// where a test gives no --start.
const TChartDate kToday{2002, 3, 20};

std::string Parse(std::vector<std::string> Args, TChartOptions& O) { return ParseChartArgs(Args, kToday, O); }

TEST(ChartArgs, FullCommandLine) {
  TChartOptions o;
  ASSERT_EQ(Parse({"--born", "1969-01-13", "--start=2002-03-20", "--period", "15", "--cycles", "0,3,6",
                   "--name", "Ann", "--bw", "--size", "800x600", "-o", "out/Chart.SVG"},
                  o),
            "");
  EXPECT_FALSE(o.Help);
  EXPECT_EQ(o.Born.Year, 1969);
  EXPECT_EQ(o.Born.Month, 1);
  EXPECT_EQ(o.Born.Day, 13);
  EXPECT_EQ(o.Period, 15);
  // An odd period starts (15 + 1) / 2 = 8 days before the selected day.
  EXPECT_EQ(o.Window.Year, 2002);
  EXPECT_EQ(o.Window.Month, 3);
  EXPECT_EQ(o.Window.Day, 12);
  // Start keeps the selected day, while Window holds the first day of the chart: 20 - 8 = 12.
  EXPECT_EQ(o.Start.Day, 20);
  // Cycle numbers count from 0, so 0,3,6 switches on the first, fourth and last of the seven
  // flags.
  EXPECT_EQ(o.Visible, (std::array<bool, 7>{true, false, false, true, false, false, true}));
  EXPECT_EQ(o.Name, "Ann");
  EXPECT_TRUE(o.BW);
  EXPECT_EQ(o.Width, 800);
  EXPECT_EQ(o.Height, 600);
  EXPECT_EQ(o.Output, "out/Chart.SVG");
  EXPECT_EQ(o.Format, TChartFormat::Svg);
}

TEST(ChartArgs, DefaultsAndWindowAcrossYearEnd) {
  TChartOptions o;
  // Dates are also taken as DD.MM.YYYY, and a birth date and an output file are enough for a
  // chart.
  ASSERT_EQ(Parse({"--born", "13.01.1969", "-o", "c.png"}, o), "");
  EXPECT_EQ(o.Start.Year, kToday.Year);  // today
  EXPECT_EQ(o.Start.Day, kToday.Day);
  EXPECT_EQ(o.Period, 30);
  EXPECT_EQ(o.Visible, (std::array<bool, 7>{true, true, true, false, false, false, false}));
  EXPECT_EQ(o.Width, 640);
  EXPECT_EQ(o.Height, 440);
  EXPECT_FALSE(o.BW);

  // An even period starts period / 2 days before, across the year and a leap day.
  ASSERT_EQ(Parse({"--born", "1969-01-13", "--start", "2004-01-10", "--period", "60", "-o", "c.png"}, o), "");
  // 60 / 2 = 30 days: 10 lead from 10 January back to 31 December, the other 20 to 11 December.
  EXPECT_EQ(o.Window.Year, 2003);
  EXPECT_EQ(o.Window.Month, 12);
  EXPECT_EQ(o.Window.Day, 11);
  ASSERT_EQ(Parse({"--born", "1969-01-13", "--start", "2004-03-01", "--period", "10", "-o", "c.png"}, o), "");
  // 5 days before 1 March is 25 February only because 2004 has a 29 February; in a common year it
  // would be the 24th.
  EXPECT_EQ(o.Window.Month, 2);
  EXPECT_EQ(o.Window.Day, 25);

  // The word none is needed to hide every cycle: an empty list is rejected, as
  // BadInputIsRejectedWithAMessage checks.
  ASSERT_EQ(Parse({"--born", "1969-01-13", "--cycles", "none", "-o", "c.png"}, o), "");
  EXPECT_EQ(o.Visible, (std::array<bool, 7>{}));
}

TEST(ChartArgs, FormatsByExtension) {
  // The cases cover upper case, both spellings of the JPEG extension, and a folder name with a
  // dot, which must not be taken for the extension.
  const struct {
    const char* File;
    TChartFormat Format;
  } cases[] = {{"a.png", TChartFormat::Png}, {"a.BMP", TChartFormat::Bmp},
               {"a.jpg", TChartFormat::Jpg}, {"a.jpeg", TChartFormat::Jpg},
               {"a.svg", TChartFormat::Svg}, {"dir.x/a.pdf", TChartFormat::Pdf}};
  for (const auto& c : cases) {
    TChartOptions o;
    ASSERT_EQ(Parse({"--born", "1969-01-13", "--output", c.File}, o), "") << c.File;
    EXPECT_EQ(o.Format, c.Format) << c.File;
  }
}

TEST(ChartArgs, HelpStopsParsingWhereItStands) {
  TChartOptions o;
  ASSERT_EQ(Parse({"--period", "5", "--help"}, o),
            "invalid period: \"5\" (a whole number of days from 10 to 60)");
  // Arguments are read from left to right, so --help hides the errors after it, and the missing
  // --born and -o too.
  ASSERT_EQ(Parse({"--help", "--period", "5"}, o), "");
  EXPECT_TRUE(o.Help);
}

// The new options are off unless given, and each is taken alone.
TEST(ChartArgs, MarkTodayAndYearOnlyWhenAsked) {
  // Year 0 means that no planner was asked for, which is clear because --year accepts 1 to 9999
  // only. Output - has no extension, so that row names its format.
  const struct {
    std::vector<std::string> Args;
    bool MarkToday;
    std::int32_t Year;
    TChartFormat Format;
  } cases[] = {
      {{"--born", "1969-01-13", "-o", "c.png"}, false, 0, TChartFormat::Png},
      {{"--born", "1969-01-13", "--mark-today", "-o", "c.png"}, true, 0, TChartFormat::Png},
      {{"--born", "1969-01-13", "--year", "2027", "-o", "planner.pdf"}, false, 2027, TChartFormat::Pdf},
      {{"--born", "1969-01-13", "--year=1", "--format", "pdf", "-o", "-"}, false, 1, TChartFormat::Pdf},
      {{"--born", "1969-01-13", "--mark-today", "--year", "9999", "-o", "p.PDF"}, true, 9999, TChartFormat::Pdf},
  };
  for (const auto& c : cases) {
    TChartOptions o;
    ASSERT_EQ(Parse(c.Args, o), "") << c.Args[2];
    EXPECT_EQ(o.MarkToday, c.MarkToday) << c.Args[2];
    EXPECT_EQ(o.Year, c.Year) << c.Args[2];
    EXPECT_EQ(o.Format, c.Format) << c.Args[2];
  }
}

// The limits are tried from just outside: 9 and 61 for the period, 0 and 10000 for the year, 7 for
// a cycle. The start 0001-01-05 is a valid date, but the default period of 30 begins 15 days
// earlier, before year 1.
TEST(ChartArgs, BadInputIsRejectedWithAMessage) {
  const struct {
    std::vector<std::string> Args;
    const char* Message;  // start of the expected message
  } cases[] = {
      {{"-o", "c.png"}, "missing --born"},
      {{"--born", "1969-01-13"}, "missing -o"},
      {{"--born", "1969-01-13", "-o"}, "option -o needs a value"},
      {{"--born", "1969-01-13", "-o", "c.gif"}, "unknown picture format"},
      {{"--born", "1969-01-13", "-o", ".png"}, "unknown picture format"},
      {{"--born", "1969-01-13", "-o", "c.png", "--colour"}, "unknown option: --colour"},
      {{"--born", "1969-01-13", "-o", "c.png", "extra"}, "unexpected argument: extra"},
      {{"--born", "1969-01-13", "-o", "c.png", "--bw=yes"}, "option --bw takes no value"},
      {{"--born", "0000-12-31", "-o", "c.png"}, "invalid date for --born"},
      {{"--born", "2003-02-29", "-o", "c.png"}, "invalid date for --born"},
      {{"--born", "1969-13-01", "-o", "c.png"}, "invalid date for --born"},
      {{"--born", "1969-1-13", "-o", "c.png"}, "invalid date for --born"},
      {{"--born", "31.04.2001", "-o", "c.png"}, "invalid date for --born"},
      {{"--born", "1969-01-13", "--start", "yesterday", "-o", "c.png"}, "invalid date for --start"},
      {{"--born", "1969-01-13", "--start", "0001-01-05", "-o", "c.png"}, "the window would start before"},
      {{"--born", "1969-01-13", "--period", "9", "-o", "c.png"}, "invalid period"},
      {{"--born", "1969-01-13", "--period", "61", "-o", "c.png"}, "invalid period"},
      {{"--born", "1969-01-13", "--period", "-30", "-o", "c.png"}, "invalid period"},
      {{"--born", "1969-01-13", "--period", "30days", "-o", "c.png"}, "invalid period"},
      {{"--born", "1969-01-13", "--cycles", "0,7", "-o", "c.png"}, "invalid cycle list"},
      {{"--born", "1969-01-13", "--cycles", "0,,1", "-o", "c.png"}, "invalid cycle list"},
      {{"--born", "1969-01-13", "--cycles", "", "-o", "c.png"}, "invalid cycle list: \"\""},
      {{"--born", "1969-01-13", "-o", ""}, "option -o needs a file name"},
      {{"--born", "1969-01-13", "--format", "gif", "-o", "-"}, "unknown picture format: \"gif\""},
      {{"--born", "1969-01-13", "-o", "chart"}, "unknown picture format: \"chart\""},
      {{"--born", "1969-01-13", "-"}, "unexpected argument: -"},
      {{"--born", "1969-01-13", "-o", "c.png", "--", "--bw"}, "unexpected argument: --bw"},
      {{"--born", "1969-01-13", "-o", "c.png", "-x"}, "unknown option: -x"},
      {{"--born", "1969-01-13", "-o", "c.png", "--s", "1x1"}, "unknown option: --s"},  // --size or --start
      {{"--born", "1969-01-13", "--output"}, "option --output needs a value"},
      {{"--born", "1969-01-13", "--size", "640", "-o", "c.png"}, "invalid size"},
      {{"--born", "1969-01-13", "--size", "15x440", "-o", "c.png"}, "invalid size"},
      {{"--born", "1969-01-13", "--size", "640x99999", "-o", "c.png"}, "invalid size"},
      {{"--born", "1969-01-13", "--year", "0", "-o", "p.pdf"}, "invalid year: \"0\""},
      {{"--born", "1969-01-13", "--year", "10000", "-o", "p.pdf"}, "invalid year"},
      {{"--born", "1969-01-13", "--year", "2027x", "-o", "p.pdf"}, "invalid year"},
      {{"--born", "1969-01-13", "--year", "2027", "-o", "p.png"}, "the year planner is written as PDF only"},
      {{"--born", "1969-01-13", "--year", "2027", "-o", "-"}, "the year planner is written as PDF only"},
      {{"--born", "1969-01-13", "--mark-today=1", "-o", "c.png"}, "option --mark-today takes no value"},
  };
  for (const auto& c : cases) {
    TChartOptions o;
    const std::string msg = Parse(c.Args, o);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    // Input that is accepted by mistake gives an empty message and fails too.
    EXPECT_EQ(msg.rfind(c.Message, 0), 0u)
        << "got \"" << msg << "\" for " << c.Args[0] << " " << c.Args.back();
  }
}

// Compares whole messages. A day outside the month, day 0 included, is answered with the month's
// length; a bad month or year or a wrong form is answered with the accepted forms.
TEST(ChartArgs, DateMessagesSayWhatIsWrong) {
  const struct {
    const char* Date;
    const char* Message;
  } cases[] = {
      {"2003-02-29", "invalid date for --born: \"2003-02-29\" (no such day: February 2003 has 28 days)"},
      {"31.04.2001", "invalid date for --born: \"31.04.2001\" (no such day: April 2001 has 30 days)"},
      {"00.01.2001", "invalid date for --born: \"00.01.2001\" (no such day: January 2001 has 31 days)"},
      {"1969-13-01",
       "invalid date for --born: \"1969-13-01\" (there is no month 13; use YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999)"},
      {"0000-12-31",
       "invalid date for --born: \"0000-12-31\" (there is no year 0 here; use YYYY-MM-DD or DD.MM.YYYY, years 1 to "
       "9999)"},
      {"13/01/1969", "invalid date for --born: \"13/01/1969\" (use YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999)"},
      {"1969-1-13", "invalid date for --born: \"1969-1-13\" (use YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999)"},
  };
  for (const auto& c : cases) {
    TChartOptions o;
    EXPECT_EQ(Parse({"--born", c.Date, "-o", "c.png"}, o), c.Message);
  }
}

TEST(ChartArgs, ValuesJoinedOrSeparateAndStandardOutput) {
  // Long options may be shortened while only one fits: --bo and --out are taken, but --s could be
  // --size or --start. An option takes the next argument whatever it looks like, so after --name
  // the first -o is the name and the second gives the output. Without --format, - and /dev/stdout
  // give PNG.
  const struct {
    std::vector<std::string> Args;
    const char* Output;
    TChartFormat Format;
  } cases[] = {
      {{"--born=1969-01-13", "-oc.svg"}, "c.svg", TChartFormat::Svg},
      {{"--born", "1969-01-13", "--output=c.bmp"}, "c.bmp", TChartFormat::Bmp},
      {{"--born", "1969-01-13", "-o", "-"}, "-", TChartFormat::Png},
      {{"--born", "1969-01-13", "-o-", "--format=pdf"}, "-", TChartFormat::Pdf},
      {{"--born", "1969-01-13", "--format", "jpg", "-o", "picture"}, "picture", TChartFormat::Jpg},
      {{"--born", "1969-01-13", "-o", "/dev/stdout"}, "/dev/stdout", TChartFormat::Png},
      {{"--bo", "1969-01-13", "--out=c.svg", "--"}, "c.svg", TChartFormat::Svg},
      {{"--born", "1969-01-13", "--name", "-o", "-o", "c.bmp"}, "c.bmp", TChartFormat::Bmp},
  };
  for (const auto& c : cases) {
    TChartOptions o;
    ASSERT_EQ(Parse(c.Args, o), "") << c.Args.back();
    EXPECT_EQ(o.Output, c.Output);
    EXPECT_EQ(o.Format, c.Format) << c.Args.back();
  }
  TChartOptions o;
  ASSERT_EQ(Parse({"--born", "x", "--version"}, o).rfind("invalid date", 0), 0u);  // in order, like --help
  ASSERT_EQ(Parse({"--version", "--born", "x"}, o), "");
  EXPECT_TRUE(o.Version);
  EXPECT_EQ(ChartVersion().rfind("quellix-chart (Quellix) 1.", 0), 0u);
}

TEST(ChartArgs, NotesForWhatIsDrawnAnyway) {
  // Notes do not stop the parse, and the one about the period comes before the one about the birth
  // date. The warning is for a start before birth only: 12 January 1969 gets it, 13 January does
  // not.
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Notes;
  } cases[] = {
      {{"--period", "30"}, {}},
      {{"--period", "17"}, {"note: the program offers the periods 10, 15, ... 60 in steps of 5; drawing 17 days anyway"}},
      {{"--period", "11", "--start", "1960-05-10"},
       {"note: the program offers the periods 10, 15, ... 60 in steps of 5; drawing 11 days anyway",
        "Warning: You were not born in 10.05.1960. !!"}},
      {{"--start", "1969-01-12"}, {"Warning: You were not born in 12.01.1969. !!"}},
      {{"--start", "1969-01-13"}, {}},  // on the birth date itself
  };
  for (const auto& c : cases) {
    TChartOptions o;
    // No --start is given here, so rows without one start on kToday, after the birth date, and get
    // no warning.
    std::vector<std::string> args = {"--born", "1969-01-13", "-o", "c.png"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    ASSERT_EQ(Parse(args, o), "");
    EXPECT_EQ(o.Notes, c.Notes) << c.Args.back();
  }
}

TEST(ChartArgs, PeriodLimitsAndLeapDayAreAccepted) {
  TChartOptions o;
  EXPECT_EQ(Parse({"--born", "2004-02-29", "--period", "10", "-o", "c.png"}, o), "");
  EXPECT_EQ(Parse({"--born", "0001-01-01", "--start", "0001-01-31", "--period", "60", "-o", "c.png"}, o), "");
  // 60 / 2 = 30 days before 31 January is 1 January of year 1, the earliest day a window may start
  // on.
  EXPECT_EQ(o.Window.Day, 1);
}

// Day and month are padded to two digits and the year to four, so year 12 becomes 0012. The dash
// appears only when there is a name.
TEST(ChartArgs, CaptionAsTheMainWindowWritesIt) {
  EXPECT_EQ(ChartCaption("", {1969, 1, 13}), "13.01.1969.");
  EXPECT_EQ(ChartCaption("Ann", {1980, 3, 5}), "Ann - 05.03.1980.");
  EXPECT_EQ(ChartCaption("", {12, 11, 2}), "02.11.0012.");
}

}  // namespace
}  // namespace quellix
