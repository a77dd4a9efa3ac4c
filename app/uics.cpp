/*
 * Finds the days on which visible cycles cross zero and writes them as an iCalendar text of
 * all-day events. CriticalDays groups the crossings by day, and CriticalDaysCalendar turns each
 * group into one event, with an alarm if one is asked for. Free text goes through IcsEscape first,
 * and each finished line through IcsFold, which also adds the line end; folding before escaping
 * could break the length limit.
 */
#include "app/uics.h"

#include <cstdio>

#include "app/udate.h"
#include "platform/textutil.h"
#include "plot/upoints.h"

namespace quellix {

std::vector<TCriticalDay> CriticalDays(std::int32_t BornDay, std::int32_t FirstDay, std::int32_t Days,
                                       const std::array<bool, CycleCount>& Visible) {
  std::vector<TCriticalDay> result;
  // A negative count would become a huge size in the cast below.
  if (Days <= 0) return result;
  // One list of cycle rows for each day of the window, indexed by offset from FirstDay. Cycles are
  // visited in ascending order, so each list is sorted, and days without a crossing stay empty and
  // are left out.
  std::vector<std::vector<std::int32_t>> marks(static_cast<std::size_t>(Days));
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    if (!Visible[static_cast<std::size_t>(k)]) continue;
    for (const std::int32_t i : CriticalOffsets(BornDay, FirstDay, Days, Cycles[k].Length))
      marks[static_cast<std::size_t>(i)].push_back(k);
  }
  for (std::int32_t i = 0; i < Days; ++i)
    if (!marks[static_cast<std::size_t>(i)].empty())
      result.push_back({FirstDay + i, std::move(marks[static_cast<std::size_t>(i)])});
  return result;
}

std::string IcsEscape(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    switch (c) {
      case '\\':
      case ';':
      case ',':
        out += '\\';
        out += c;
        break;
      case '\r':
        // A CR LF pair is one line break, so its LF is skipped; a lone CR counts as a break too.
        if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += c;
        break;
      default:
        // The cast keeps UTF-8 bytes of 0x80 and above from looking negative, and so below 0x20,
        // where char is signed.
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    }
  }
  return out;
}

std::string IcsFold(const std::string& Line) {
  constexpr std::size_t kMaxOctets = 75;
  std::string out;
  std::size_t start = 0, room = kMaxOctets;
  // Cuts while more than one line's worth remains, so Line[cut] is inside the text. 200 ASCII
  // bytes become pieces of 75, 74 and 51.
  while (Line.size() - start > room) {
    std::size_t cut = start + room;
    // Back off to the first byte of a UTF-8 character.
    while (cut > start && IsUtf8Continuation(Line[cut])) --cut;
    // Without this a run of continuation bytes would give an empty piece, and the loop would never
    // advance.
    if (cut == start) cut = start + room;  // not UTF-8: cut anyway
    out.append(Line, start, cut - start);
    out += "\r\n ";
    start = cut;
    room = kMaxOctets - 1;  // the leading blank counts
  }
  out.append(Line, start, std::string::npos);
  out += "\r\n";
  return out;
}

namespace {

// A day count as YYYYMMDD.
std::string IcsDate(std::int32_t Day) {
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(Day, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

// FNV-1a, so that a person's events keep their UIDs from one export to the
// next and a calendar updates them instead of doubling them.
std::uint32_t NameHash(const std::string& Text) {
  std::uint32_t h = 2166136261u;
  for (const char c : Text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

}  // namespace

// Last joins the final two names, the comma the earlier ones: three rows with " and " read "A, B
// and C".
std::string CycleList(const std::vector<std::int32_t>& Rows, const char* Last) {
  std::string s;
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    if (i > 0) s += i + 1 == Rows.size() ? Last : ", ";
    s += Cycles[Rows[i]].Name;
  }
  return s;
}

// Writes a signed iCalendar duration, leaving out zero parts: 1440 gives "P1D", 1500 "P1DT1H" and
// -900 "-PT15H". Zero still needs one part and gives "PT0M".
std::string IcsDuration(std::int32_t Minutes) {
  constexpr std::int32_t kPerDay = 24 * 60;
  std::string s = Minutes < 0 ? "-P" : "P";
  // Widened before the sign change, because the smallest 32-bit value has no positive counterpart
  // in 32 bits.
  const std::int64_t m = Minutes < 0 ? -static_cast<std::int64_t>(Minutes) : Minutes;
  const std::int64_t days = m / kPerDay, hours = m % kPerDay / 60, minutes = m % 60;
  if (days) s += std::to_string(days) + "D";
  if (hours || minutes || !days) s += "T";
  if (hours) s += std::to_string(hours) + "H";
  if (minutes || (!hours && !days)) s += std::to_string(minutes) + "M";
  return s;
}

std::string IcsAlarmTrigger(const TIcsAlarm& Alarm) {
  const std::int32_t timeOfDay = Alarm.Hour * 60 + Alarm.Minute;
  switch (Alarm.Kind) {
    case TIcsAlarm::akOnTheDay:
      return IcsDuration(timeOfDay);
    case TIcsAlarm::akDaysBefore:
      // The offset counts from the start of the all-day event. 09:00 one day before is 540 - 1440
      // = -900 minutes, "-PT15H".
      return IcsDuration(timeOfDay - Alarm.DaysBefore * 24 * 60);
    case TIcsAlarm::akNone:
      break;
  }
  // The empty text tells CriticalDaysCalendar to write no alarm.
  return {};
}

std::string CriticalDaysCalendar(const std::vector<TCriticalDay>& Days, const std::string& PersonName,
                                 std::int32_t BornDay, const TIcsStamp& Stamp, const TIcsAlarm& Alarm) {
  char stamp[32];
  // The closing Z marks the time as UTC, so Stamp must hold UTC.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02dZ", Stamp.Year, Stamp.Month, Stamp.Day,
                Stamp.Hour, Stamp.Minute, Stamp.Second);
  char person[16];
  std::snprintf(person, sizeof person, "%08x", NameHash(PersonName));
  const std::string who = PersonName.empty() ? "" : PersonName + ": ";
  const std::string born = DateText(BornDay);
  const std::string trigger = IcsAlarmTrigger(Alarm);

  std::string s;
  const auto line = [&s](const std::string& L) { s += IcsFold(L); };
  line("BEGIN:VCALENDAR");
  line("VERSION:2.0");
  line("PRODID:-//Brelvo//Quellix " + std::to_string(QUELLIX_VERSION_MAJOR) + "." +
       std::to_string(QUELLIX_VERSION_MINOR) + "//EN");
  line("CALSCALE:GREGORIAN");
  line("X-WR-CALNAME:" + IcsEscape(who + "Biorhythm critical days"));
  for (const TCriticalDay& d : Days) {
    line("BEGIN:VEVENT");
    // Built only from the day, the birth date and the name's hash. Adding anything that differs
    // between exports, such as the stamp, would make calendars treat the events as new.
    line("UID:" + IcsDate(d.Day) + "-" + IcsDate(BornDay) + "-" + person + "@quellix.brelvo");
    line(std::string("DTSTAMP:") + stamp);
    line("DTSTART;VALUE=DATE:" + IcsDate(d.Day));
    // The end date is exclusive in iCalendar, so a one-day event ends on the following day.
    line("DTEND;VALUE=DATE:" + IcsDate(d.Day + 1));
    line("SUMMARY:" + IcsEscape(who + "Critical day (" + CycleList(d.Cycles, ", ") + ")"));
    line("DESCRIPTION:" + IcsEscape((PersonName.empty() ? "Born " : PersonName + ", born ") + born +
                                    ". On this day the " + CycleList(d.Cycles, " and ") +
                                    (d.Cycles.size() == 1 ? " cycle crosses" : " cycles cross") + " zero."));
    // Keeps the event from marking the day as busy.
    line("TRANSP:TRANSPARENT");
    if (!trigger.empty()) {
      line("BEGIN:VALARM");
      line("ACTION:DISPLAY");
      line("TRIGGER:" + trigger);
      line("DESCRIPTION:" +
           IcsEscape(who + "critical day on " + DateText(d.Day) + " (" + CycleList(d.Cycles, " and ") + ")"));
      line("END:VALARM");
    }
    line("END:VEVENT");
  }
  line("END:VCALENDAR");
  return s;
}

}  // namespace quellix
