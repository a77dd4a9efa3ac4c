#pragma once
// The seven biorhythm cycles, the series a cycle's line draws and where the
// chart marks its zero crossings (the critical days).

#include <cstdint>
#include <vector>

#include "plot/ulinebase.h"

namespace quellix {

class TPoints;

// One row of the cycle table. Colours are 0x00BBGGRR.
struct TCycleInfo {
  std::int32_t Length;  // days
  const char* Name;     // legend text
  std::uint32_t Color;
  std::int32_t MarkerStyle;
  std::int32_t MarkerSize;
  bool Visible;  // shown when the chart is built
};

inline constexpr std::int32_t CycleCount = 7;

inline constexpr TCycleInfo Cycles[CycleCount] = {
    {23, "Physical", 0xFF0000, msSquare, 3, true},               // blue
    {28, "Sensitivity", 0x0000FF, msCircle, 3, true},            // red
    {33, "Intellectual", 0x008000, msDiagonalCross, 3, true},    // green
    {38, "Intuitional", 0x000080, msTriangleRight, 3, false},    // maroon
    {43, "Aesthetic", 0x800080, msTriangleUp, 3, false},         // purple
    {48, "Self-awareness", 0x808000, msTriangleDown, 3, false},  // teal
    {53, "Spiritual", 0x800000, msFilledSquare, 3, false},       // navy
};

// 2 pi as the extended constant the cycle values are computed with.
inline constexpr long double TwoPi = 6.28318530717958648L;

// Value of a cycle of Length days on day offset Day of a window that starts
// Elapsed days after the birth date: 10 sin(2 pi (Day + Elapsed) / Length),
// computed in extended precision.
double BioValue(long double Day, long double Elapsed, long double Length);

// Fills Points with Period + 1 connected points (X = 0 .. Period) of the cycle
// of Length days; BornDay and WindowStartDay are day counts.
void ComputeSeries(TPoints& Points, std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Length,
                   std::int32_t Period);

// The same series for WindowStartDay when Points holds the one filled for
// WindowStartDay - Shift with the same birth day, cycle and period: the days
// both windows hold are moved rather than computed again (a day's value
// depends only on its distance from the birth day, so the values are the
// same). Any other Points is filled afresh.
void ShiftSeries(TPoints& Points, std::int32_t BornDay, std::int32_t WindowStartDay, std::int32_t Length,
                 std::int32_t Period, std::int32_t Shift);

// A sample closer to zero than this stands at zero: the chart marks it.
inline constexpr double NearZero = 0.05;

// Where the chart puts the diamond on the piece of a curve from (X0, Y0) to
// (X1, Y1) that touches or crosses zero: on an end that lies within NearZero
// of zero (the first end first), else halfway along on the zero line. False
// when the piece stays on one side of zero.
bool ZeroMark(double X0, double Y0, double X1, double Y1, double& X, double& Y);

// The days (offsets 0 .. Period of a series filled by ComputeSeries) whose
// column holds one of the chart's diamonds, each once, in order: the day of
// a diamond at x is floor(x).
std::vector<std::int32_t> ZeroMarkDays(const TPoints& Points);

// Critical days of the cycle of Length days over Days days from the day
// count FirstDay: the offsets 0 .. Days - 1 whose column holds a diamond
// when the series runs a day further on each side, as a wider chart shows
// it (a crossing that ends right on the first day, or leaves the last).
// The reports, the calendar export and the readout all judge by this.
std::vector<std::int32_t> CriticalOffsets(std::int32_t BornDay, std::int32_t FirstDay, std::int32_t Days,
                                          std::int32_t Length);

// Whether the day count Day is a critical day of the cycle of Length days.
bool IsCriticalOn(std::int32_t BornDay, std::int32_t Day, std::int32_t Length);

}  // namespace quellix
