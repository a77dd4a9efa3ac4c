#pragma once
// What the chart shows for one day: the date of a column and the value of
// every visible cycle on that day as a signed percentage (value x 10), with
// "critical" where the cycle crosses zero that day, that is where the chart
// puts a diamond. The hover tooltip and the status line both read it.
//
//   std::vector<TReadoutLine> lines = {{&physical, "Physical", true, 23}, ...};
//   const TDayReadout r = DayReadout(lines, BornDay, WindowStartDay, DayAtX(x, Period));
//   ReadoutText(r, "\n", "\n");  // "07.12.2001\nPhysical +40%\n..."
//
// A person compared is read from that person's own lines the same way and
// listed after the chart's own cycles (AddPartnerReadout).
//
// Column i of the chart spans x = i .. i + 1 and shows the date of day
// offset i; its curve points stand at x = i. "Critical" is decided as the
// reports and the calendar export decide it (IsCriticalOn of the cycle
// unit), so the window's first and last day agree with them too; inside the
// window that is where the chart puts its diamonds.

#include <cstdint>
#include <string>
#include <vector>

namespace quellix {

class TPoints;

// The column (day offset 0 .. Period) under world x, clamped to the window.
std::int32_t DayAtX(double X, std::int32_t Period);

// Whether one of the series' diamonds falls in column Day.
bool IsCriticalDay(const TPoints& Points, std::int32_t Day);

// One cycle line as the readout sees it; Points is not owned.
struct TReadoutLine {
  const TPoints* Points = nullptr;
  std::string Name;
  bool Visible = false;
  std::int32_t Length = 0;  // the cycle's length in days
};

struct TCycleReading {
  std::string Name;
  double Value = 0;  // -10 .. 10, as the curve has it
  bool Critical = false;
};

// A person compared besides the chart's own, read on the same day.
struct TPartnerReading {
  std::string Name;  // as the legend shows it
  std::vector<TCycleReading> Cycles;
};

struct TDayReadout {
  bool Valid = false;  // false when no line has a point for the day
  std::int32_t Year = 0, Month = 0, Day = 0;
  std::vector<TCycleReading> Cycles;  // the visible ones, in line order
  std::vector<TPartnerReading> Partners;
};

// The readout of day offset Day of a window that starts on the day count
// WindowStartDay, for a person born on the day count BornDay.
TDayReadout DayReadout(const std::vector<TReadoutLine>& Lines, std::int32_t BornDay, std::int32_t WindowStartDay,
                       std::int32_t Day);

// Adds to a valid Readout the reading of a person Name born on the day
// count BornDay, from that person's Lines over the same window and day;
// nothing for an invalid readout.
void AddPartnerReadout(TDayReadout& Readout, const std::string& Name, const std::vector<TReadoutLine>& Lines,
                       std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Day);

// A value as a signed whole percentage of the amplitude: 3.984 -> "+40%",
// -0.26 -> "-3%", anything that rounds to 0 -> "0%".
std::string Percent(double Value);

// The date (DD.MM.YYYY), then each cycle as "Name +40%" with " critical"
// where it applies; AfterDate follows the date, Between separates cycles.
// Then each partner as "Ann: Physical +12%, Sensitivity -3% critical, ...",
// after BeforePartner (after AfterDate when nothing came before). An
// invalid readout gives the empty text.
std::string ReadoutText(const TDayReadout& Readout, const std::string& AfterDate, const std::string& Between,
                        const std::string& BeforePartner = "; ");

}  // namespace quellix
