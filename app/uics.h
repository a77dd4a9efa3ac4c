#pragma once
// Critical days as an iCalendar file: the days on which a visible cycle
// crosses zero (the days the chart marks with diamonds), one all-day event
// per day, for import into calendar programs.
//
//   auto days = CriticalDays(DayCount(1969, 1, 13), DayCount(2026, 12, 22), 365, visible);
//   std::string ics = CriticalDaysCalendar(days, "Ann", DayCount(1969, 1, 13), {2026, 12, 22, 9, 30, 0});
//
// With an alarm, each event carries a VALARM that shows a reminder, e.g.
// one day before at 08:00: {TIcsAlarm::akDaysBefore, 1, 8, 0}.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ucycles.h"

namespace quellix {

struct TCriticalDay {
  std::int32_t Day = 0;              // day count
  std::vector<std::int32_t> Cycles;  // cycle-table rows crossing zero, in table order
};

// The names of the cycle-table rows Rows joined by ", ", the last two by Last:
// {0, 2} with " and " gives "Physical and Intellectual".
std::string CycleList(const std::vector<std::int32_t>& Rows, const char* Last);

// Longest span the export offers, in days (about ten years).
inline constexpr std::int32_t kMaxExportDays = 3660;

// The critical days of the Days days from FirstDay on (day counts), in order,
// for the cycles that are Visible: every day on which the chart would put a
// diamond on one of their curves.
std::vector<TCriticalDay> CriticalDays(std::int32_t BornDay, std::int32_t FirstDay, std::int32_t Days,
                                       const std::array<bool, CycleCount>& Visible);

// A moment in UTC.
struct TIcsStamp {
  std::int32_t Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

// A TEXT value: backslash, semicolon and comma escaped, line breaks (CR LF,
// LF or CR) as "\n", other control characters but tab as blanks.
std::string IcsEscape(const std::string& Text);

// One content line, folded so that no line is longer than 75 octets (a
// break and a blank before each continuation, never inside a UTF-8
// character), ending in CR LF.
std::string IcsFold(const std::string& Line);

// A reminder on each critical day: none, on the day at Hour:Minute, or
// DaysBefore days before at Hour:Minute (local time of the calendar user).
struct TIcsAlarm {
  enum TKind { akNone, akOnTheDay, akDaysBefore };
  TKind Kind = akNone;
  std::int32_t DaysBefore = 1;  // 1 .. kMaxAlarmDaysBefore, for akDaysBefore
  std::int32_t Hour = 9, Minute = 0;
};
inline constexpr std::int32_t kMaxAlarmDaysBefore = 30;

// A signed duration of Minutes as an iCalendar DURATION value: -1 day and
// 8 hours before is -960 -> "-PT16H", 1 day and 90 minutes -> "P1DT1H30M".
std::string IcsDuration(std::int32_t Minutes);

// The TRIGGER value of Alarm, relative to the start of an all-day event
// (its midnight); empty for akNone.
std::string IcsAlarmTrigger(const TIcsAlarm& Alarm);

// The whole calendar: VCALENDAR with VERSION and PRODID, one VEVENT per day
// (UID, DTSTAMP, DTSTART and DTEND as dates, SUMMARY naming the cycles,
// DESCRIPTION, and a VALARM when Alarm asks for one). PersonName may be
// empty; BornDay is a day count.
std::string CriticalDaysCalendar(const std::vector<TCriticalDay>& Days, const std::string& PersonName,
                                 std::int32_t BornDay, const TIcsStamp& Stamp, const TIcsAlarm& Alarm = {});

}  // namespace quellix
