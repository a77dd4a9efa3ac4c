#pragma once
// Command line of quellix-chart: parsed and checked before anything is drawn,
// so that no invalid date or period ever reaches the chart.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ucycles.h"

namespace quellix {

struct TChartDate {
  std::int32_t Year = 0;
  std::int32_t Month = 0;
  std::int32_t Day = 0;
};

enum class TChartFormat { Png, Bmp, Jpg, Svg, Pdf };

struct TChartOptions {
  bool Help = false;
  bool Version = false;
  TChartDate Born;
  TChartDate Start;   // the selected day; today unless given
  TChartDate Window;  // first day of the window: Start less half the period
  std::int32_t Period = 30;
  std::array<bool, CycleCount> Visible{};  // the cycle table's choice unless given
  std::string Name;
  bool BW = false;
  std::int32_t Width = 640;
  std::int32_t Height = 440;
  std::string Output;  // "-": standard output
  TChartFormat Format = TChartFormat::Png;
  bool MarkToday = false;  // the today marker on the chart
  std::int32_t Year = 0;   // not 0: the year planner of this year instead of the chart (PDF)
  // Things worth saying that do not stop the drawing (a start before the
  // birth date, a period the program would not offer), one line each.
  std::vector<std::string> Notes;
};

// Smallest and largest accepted period, and picture size per side.
constexpr std::int32_t kMinPeriod = 10;
constexpr std::int32_t kMaxPeriod = 60;
constexpr std::int32_t kPeriodStep = 5;  // the steps the program's spinner offers
constexpr std::int32_t kMinSide = 16;
constexpr std::int32_t kMaxSide = 16384;

// Parses the arguments (without the program name). Returns the empty text on
// success, else a one-line message for the user; Options is then unspecified.
// Today stands in for a missing --start. Options take their value as the
// next argument or after "=" (--period=15); -o also joined (-oc.png).
std::string ParseChartArgs(const std::vector<std::string>& Args, const TChartDate& Today,
                           TChartOptions& Options);

// A date as "YYYY-MM-DD" or "DD.MM.YYYY", year 1 to 9999; false when it is not
// a real calendar date.
bool ParseChartDate(const std::string& Text, TChartDate& Date);
// Why Text is no date ParseChartDate takes, in a few words: "February 2003
// has 28 days", "use YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999".
std::string ChartDateFault(const std::string& Text);

// The caption the main window shows: "Name - DD.MM.YYYY." or "DD.MM.YYYY.".
std::string ChartCaption(const std::string& Name, const TChartDate& Born);

// The text of --help.
const char* ChartUsage();
// The text of --version.
std::string ChartVersion();

}  // namespace quellix
