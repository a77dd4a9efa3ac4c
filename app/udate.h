#pragma once
// Calendar arithmetic on (year, month, day) triples of the proleptic Gregorian
// calendar: the linear day count used by the chart and the day number in which
// the settings keep the birth date.

#include <cstdint>
#include <string>

namespace quellix {

bool IsLeap(std::int32_t Year);
// Days of month 1..12 of that year.
std::int32_t MonthLength(std::int32_t Year, std::int32_t Month);
std::int32_t YearLength(std::int32_t Year);

// Days from 1 January of year 1 (which counts 1) to the date, both included.
std::int32_t DayCount(std::int32_t Year, std::int32_t Month, std::int32_t Day);
void DayCountToDate(std::int32_t Count, std::int32_t& Year, std::int32_t& Month, std::int32_t& Day);

// The stored form: DayCount plus the length of the date's own year. 31 December
// of a leap year and the following 1 January share a number; the number between
// 31 December and a following leap year's 1 January belongs to no date.
std::int32_t DayNumber(std::int32_t Year, std::int32_t Month, std::int32_t Day);
void DayNumberToDate(std::int32_t Number, std::int32_t& Year, std::int32_t& Month, std::int32_t& Day);

// The program's date form dd.mm.yyyy of a day count: "05.03.1980".
std::string DateText(std::int32_t Day);

}  // namespace quellix
