/*
 * Tests the way from a birth date to a calendar file: CriticalDays finds the days on which the
 * chosen cycles meet zero, CriticalDaysCalendar writes them as iCalendar events, and an optional
 * TIcsAlarm adds a reminder to each. Dates travel as day numbers from DayCount, cycles as indexes
 * into Cycles. Lines and Unfolded take the text apart again, so the tests can look at physical
 * lines and at whole properties. The last test hands the file to a Python calendar reader and is
 * skipped where that is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/udate.h"
#include "app/uics.h"
#include "tests/support/python.h"
#include "tests/support/scratch.h"

using namespace quellix;

namespace {

// Shows the first three cycles only. The position in this mask is the same index that turns up in
// TCriticalDay's Cycles: 0 Physical, 1 Sensitivity, 2 Intellectual.
constexpr std::array<bool, CycleCount> kPrimary{true, true, true, false, false, false, false};

// The physical lines of a calendar text, each checked to end in CR LF.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < Text.size()) {
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    // A tail without CR LF is reported and dropped, so "a\r\nb" yields just "a"; an empty text
    // yields no lines and no failure.
    const std::size_t end = Text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "text ends without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(Text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Content lines with their continuations joined again.
std::vector<std::string> Unfolded(const std::string& Text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(Text)) {
    // Just the one space added by folding is removed; a second space would belong to the content.
    // The test on out keeps back() from being called when the very first line starts with a space.
    if (!l.empty() && l[0] == ' ' && !out.empty())
      out.back() += l.substr(1);
    else
      out.push_back(l);
  }
  return out;
}

}  // namespace

// From the birth date on, a cycle of length L is exactly zero on every
// multiple of L; an odd L crosses zero again half a day after day L / 2, a
// crossing the chart marks in the column of that day, an even L lands on
// day L / 2 itself.
TEST(CriticalDays, PrimaryCyclesFromTheBirthDate) {
  // The window starts at the birth date, so the keys below are days of age. Length 23 meets zero
  // at 0, 11.5, 23, 34.5, 46, 57.5 and 69, giving days 0, 11, 23, 34, 46, 57 and 69. Length 28
  // would come next on day 70, which a window of 70 days, 0 to 69, no longer holds.
  const std::int32_t born = DayCount(1969, 1, 13);
  const std::map<std::int32_t, std::vector<std::int32_t>> expected = {
      {0, {0, 1, 2}}, {11, {0}}, {14, {1}}, {16, {2}}, {23, {0}}, {28, {1}}, {33, {2}}, {34, {0}},
      {42, {1}},      {46, {0}}, {49, {2}}, {56, {1}}, {57, {0}}, {66, {2}}, {69, {0}}};
  std::map<std::int32_t, std::vector<std::int32_t>> got;
  for (const TCriticalDay& d : CriticalDays(born, born, 70, kPrimary)) got[d.Day - born] = d.Cycles;
  EXPECT_EQ(got, expected);
}

TEST(CriticalDays, OnlyVisibleCyclesAndOnlyTheAskedDays) {
  const std::int32_t born = DayCount(1969, 1, 13);
  // Intellectual alone, from day 10 for 30 days: 16 and 33 (not 0 or 49).
  std::array<bool, CycleCount> intellectual{};
  intellectual[2] = true;
  std::vector<std::int32_t> days;
  for (const TCriticalDay& d : CriticalDays(born, born + 10, 30, intellectual)) {
    // The index counts all cycles, not just the visible ones, so Intellectual stays 2 even when it
    // is shown alone.
    EXPECT_EQ(d.Cycles, std::vector<std::int32_t>{2});
    days.push_back(d.Day - born);
  }
  EXPECT_EQ(days, (std::vector<std::int32_t>{16, 33}));
  // A window that opens on a zero day still has it: day 23 of Physical.
  std::array<bool, CycleCount> physical{};
  physical[0] = true;
  const auto first = CriticalDays(born, born + 23, 5, physical);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front().Day, born + 23);
  // With no cycle visible, or with a window of zero days, the result is empty although the birth
  // date itself is critical for all primary cycles.
  EXPECT_TRUE(CriticalDays(born, born, 365, {}).empty());
  EXPECT_TRUE(CriticalDays(born, born, 0, kPrimary).empty());
}

TEST(CriticalDays, EveryCycleMeetsZeroTwicePerLength) {
  const std::int32_t born = DayCount(1980, 3, 5);
  const std::int32_t start = DayCount(2026, 12, 22);
  for (std::int32_t k = 0; k < CycleCount; ++k) {
    std::array<bool, CycleCount> one{};
    one[k] = true;
    const std::int32_t length = Cycles[k].Length;
    // Ten whole lengths hold twenty zeros wherever the window starts within the cycle, so the
    // start date needs no special choice. For length 23 that is 230 days with one full and one
    // half crossing in every 23.
    const auto days = CriticalDays(born, start, 10 * length, one);
    EXPECT_EQ(days.size(), 20u) << Cycles[k].Name;
  }
}

TEST(IcsText, EscapesTextValues) {
  // CR LF counts as one line break and gives a single \n, while a lone CR or LF gives one as well.
  // A tab survives, another control character becomes a space, and UTF-8 letters and angle
  // brackets pass unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"one\r\ntwo\nthree\rfour", "one\\ntwo\\nthree\\nfour"},
      {"tab\tbell\x07", "tab\tbell "},
      {"Zoë <script>", "Zoë <script>"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(IcsEscape(in), out) << in;
}

TEST(IcsText, FoldsAtSeventyFiveOctetsWithoutSplittingCharacters) {
  // The limit of 75 leaves out the CR LF but includes the space that opens a continuation. With 76
  // letters the last one moves to a second line of two octets.
  const std::string ascii75(75, 'a'), ascii76(76, 'a');
  EXPECT_EQ(IcsFold(ascii75), ascii75 + "\r\n");
  EXPECT_EQ(IcsFold(ascii76), ascii75 + "\r\n a\r\n");
  // The eight octets of the prefix leave 67 on the first line, an odd number, so a cut at exactly
  // 75 would split a two-octet letter. The fold has to come at 74 or earlier.
  std::string umlauts = "SUMMARY:";
  for (int i = 0; i < 100; ++i) umlauts += "ä";  // two octets each
  for (const std::string& line : {std::string(300, 'x'), umlauts}) {
    const std::string folded = IcsFold(line);
    const auto lines = Lines(folded);
    ASSERT_GT(lines.size(), 1u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u);
      if (i > 0) {
        // The mask below picks out UTF-8 continuation bytes, whose top bits are 10. For ä, stored
        // as C3 A4, a line starting with A4 would give 0x80 and fail.
        ASSERT_EQ(lines[i][0], ' ');
        // A continuation never starts inside a character.
        EXPECT_NE(static_cast<unsigned char>(lines[i][1]) & 0xC0, 0x80);
      }
    }
    EXPECT_EQ(Unfolded(folded), std::vector<std::string>{line});
  }
}

TEST(IcsText, CalendarIsWellFormed) {
  const std::int32_t born = DayCount(1969, 1, 13);
  // The last day of a year: DTEND lies in the next one.
  const std::vector<TCriticalDay> days = {{DayCount(2026, 12, 31), {0, 2}}, {DayCount(2027, 1, 5), {1}}};
  // Holds each character that needs escaping, a line break, and enough letters to force the
  // SUMMARY line to fold.
  const std::string name = "Ann, \"A;\\B\"\nSmith " + std::string(120, 'z');
  const std::string text = CriticalDaysCalendar(days, name, born, {2026, 12, 22, 9, 5, 7});
  for (const std::string& l : Lines(text)) EXPECT_LE(l.size(), 75u) << l;
  const auto lines = Unfolded(text);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
  EXPECT_EQ(lines.back(), "END:VCALENDAR");
  EXPECT_EQ(lines[1], "VERSION:2.0");
  EXPECT_EQ(lines[2].rfind("PRODID:", 0), 0u);

  std::vector<std::map<std::string, std::string>> events;
  bool inside = false;
  for (const std::string& l : lines) {
    if (l == "BEGIN:VEVENT") {
      EXPECT_FALSE(inside);
      inside = true;
      events.emplace_back();
    } else if (l == "END:VEVENT") {
      EXPECT_TRUE(inside);
      inside = false;
    } else if (inside) {
      // The key is everything before the first colon, parameters included, hence names like
      // "DTSTART;VALUE=DATE" below. Later colons, as in the summary, stay in the value.
      const std::size_t colon = l.find(':');
      ASSERT_NE(colon, std::string::npos) << l;
      events.back()[l.substr(0, colon)] = l.substr(colon + 1);
    }
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["DTSTART;VALUE=DATE"], "20261231");
  // DTEND is exclusive: an event for 31 December alone ends on 1 January of the next year.
  EXPECT_EQ(events[0]["DTEND;VALUE=DATE"], "20270101");
  EXPECT_EQ(events[1]["DTSTART;VALUE=DATE"], "20270105");
  EXPECT_EQ(events[1]["DTEND;VALUE=DATE"], "20270106");
  const std::string escapedName = "Ann\\, \"A\\;\\\\B\"\\nSmith " + std::string(120, 'z');
  // The comma between the cycle names is escaped like those in the person's name; the quotation
  // marks stay bare.
  EXPECT_EQ(events[0]["SUMMARY"], escapedName + ": Critical day (Physical\\, Intellectual)");
  EXPECT_EQ(events[1]["SUMMARY"], escapedName + ": Critical day (Sensitivity)");
  std::set<std::string> uids;
  // The reference is not const because operator[] inserts an empty string for a missing key, which
  // lets an absent UID fail the check for emptiness.
  for (auto& e : events) {
    EXPECT_EQ(e["DTSTAMP"], "20261222T090507Z");
    EXPECT_FALSE(e["UID"].empty());
    uids.insert(e["UID"]);
  }
  // The searches that follow use the raw text, so a UID must not be broken by a fold. The first
  // passes a different time stamp, which shows that the UID does not depend on it.
  EXPECT_EQ(uids.size(), 2u);
  // Another person gets other UIDs for the same days; the same person the same.
  EXPECT_EQ(
      CriticalDaysCalendar(days, name, born, {2027, 1, 1, 0, 0, 0}).find(*uids.begin()) != std::string::npos,
      true);
  EXPECT_EQ(CriticalDaysCalendar(days, "Bea", born, {}).find(*uids.begin()), std::string::npos);
}

TEST(IcsAlarm, TriggersAsDurationsFromTheEventsMidnight) {
  // Minutes count from the event's midnight, negative ones before it, and the sign covers the
  // whole duration. For -7 * 1440 + 480 = -9600, six days take 8640 and the remaining 960 are 16
  // hours: -P6DT16H. Parts that are zero are left out, except that a zero duration still needs
  // PT0M.
  const std::pair<std::int32_t, std::string> durations[] = {
      {0, "PT0M"},
      {540, "PT9H"},
      {570, "PT9H30M"},
      {5, "PT5M"},
      {-960, "-PT16H"},
      {-1440, "-P1D"},
      {1530, "P1DT1H30M"},
      {-7 * 1440 + 480, "-P6DT16H"},
      {-2 * 1440 - 1, "-P2DT1M"},
  };
  for (const auto& [minutes, text] : durations) EXPECT_EQ(IcsDuration(minutes), text) << minutes;
  // The trigger is the time of day less 1440 minutes per day before: one day before at 20:00 is
  // -1440 + 1200 = -240, so -PT4H. An alarm on the day ignores DaysBefore, and akNone gives no
  // trigger.
  const std::pair<TIcsAlarm, std::string> triggers[] = {
      {{TIcsAlarm::akNone, 3, 9, 0}, ""},
      {{TIcsAlarm::akOnTheDay, 3, 8, 15}, "PT8H15M"},
      {{TIcsAlarm::akOnTheDay, 3, 0, 0}, "PT0M"},
      {{TIcsAlarm::akDaysBefore, 1, 20, 0}, "-PT4H"},
      {{TIcsAlarm::akDaysBefore, 2, 0, 0}, "-P2D"},
      {{TIcsAlarm::akDaysBefore, kMaxAlarmDaysBefore, 23, 59}, "-P29DT1M"},
  };
  for (const auto& [alarm, text] : triggers)
    EXPECT_EQ(IcsAlarmTrigger(alarm), text) << alarm.Kind << " " << alarm.DaysBefore << " " << alarm.Hour;
}

// With an alarm every event gains one VALARM and nothing else changes; the
// calendar carries no METHOD (no iTIP message, so no ORGANIZER needed).
TEST(IcsAlarm, AddsOneAlarmPerEventAndNothingElse) {
  const std::int32_t born = DayCount(1969, 1, 13);
  const auto days = CriticalDays(born, DayCount(2027, 1, 1), 40, kPrimary);
  const TIcsStamp stamp{2026, 12, 22, 9, 5, 7};
  const std::string plain = CriticalDaysCalendar(days, "Ann", born, stamp);
  EXPECT_EQ(plain.find("METHOD"), std::string::npos);
  EXPECT_EQ(plain.find("VALARM"), std::string::npos);
  // The kind alone decides: akNone must give the same bytes as no alarm, whatever the other fields
  // hold.
  EXPECT_EQ(plain, CriticalDaysCalendar(days, "Ann", born, stamp, {TIcsAlarm::akNone, 2, 7, 0}));
  const std::string with = CriticalDaysCalendar(days, "Ann", born, stamp, {TIcsAlarm::akDaysBefore, 2, 7, 0});
  std::string stripped;
  std::size_t alarms = 0;
  bool inside = false;
  for (const std::string& l : Lines(with)) {
    // The order of the three tests matters. Setting the flag before the copy and clearing it after
    // keeps both the BEGIN and the END line of the alarm out of stripped.
    if (l == "BEGIN:VALARM") inside = true, ++alarms;
    if (!inside) stripped += l + "\r\n";
    if (l == "END:VALARM") inside = false;
  }
  EXPECT_EQ(alarms, days.size());
  // Lines removes the CR LF and the loop puts it back, so this compares every byte outside the
  // alarms, folds included.
  EXPECT_EQ(stripped, plain);
}

// A calendar reader takes the alarms as RFC 5545 has them.
TEST(IcsAlarm, CalendarReaderReadsTheAlarms) {
  const std::string py = quellix::testing::SystemPython("icalendar");
  if (py.empty()) GTEST_SKIP() << "python3-icalendar is missing (scripts/setup installs it)";
  const std::int32_t born = DayCount(1980, 3, 5);
  const auto days = CriticalDays(born, DayCount(2027, 3, 1), 30, kPrimary);
  // Without any day both the printed and the expected text would be empty, and the comparison
  // would pass without testing anything.
  ASSERT_FALSE(days.empty());
  const std::string dir = quellix::testing::MakeScratchDir("alarm");
  // Prints one line per event: date, action, trigger in minutes and description, parted by bars. A
  // failed assert in the script ends Python with a nonzero status, which the test checks before it
  // compares the output.
  const std::string script =
      "import sys, icalendar\n"
      "c = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
      "assert 'METHOD' not in c\n"
      "for e in c.walk('VEVENT'):\n"
      "  a = e.subcomponents\n"
      "  assert len(a) == 1 and a[0].name == 'VALARM', a\n"
      "  t = a[0]['TRIGGER'].dt\n"
      "  print(e['DTSTART'].dt.isoformat(), str(a[0]['ACTION']), int(t.total_seconds()) // 60, "
      "str(a[0]['DESCRIPTION']), sep='|')\n";
  // Minutes is worked out by hand, apart from the code under test: 8:30 is 510, and three days
  // before at 18:00 is -4320 + 1080 = -3240.
  const struct {
    TIcsAlarm Alarm;
    std::int32_t Minutes;
  } cases[] = {{{TIcsAlarm::akOnTheDay, 1, 8, 30}, 510},
               {{TIcsAlarm::akDaysBefore, 3, 18, 0}, -3 * 1440 + 1080}};
  // The expected text uses this name unescaped, so the reader has to undo the escaping and folding
  // exactly.
  const std::string name = "Zoë, \"Z\"; Smith";
  for (const auto& c : cases) {
    const std::string file = dir + "/alarm.ics";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Python opens it. Binary mode keeps the CR LF as written.
    std::ofstream(file, std::ios::binary)
        << CriticalDaysCalendar(days, name, born, {2027, 2, 1, 0, 0, 0}, c.Alarm);
    int status = -1;
    const std::string out = quellix::testing::RunPython(py, script, {file}, &status);
    ASSERT_EQ(status, 0) << out;
    std::string expected;
    // The expected lines follow the order of days, so the events must be written in that order
    // too.
    for (const TCriticalDay& d : days) {
      std::int32_t y, m, dd;
      DayCountToDate(d.Day, y, m, dd);
      char iso[16];
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, dd);
      expected += std::string(iso) + "|DISPLAY|" + std::to_string(c.Minutes) + "|" + name +
                  ": critical day on " + DateText(d.Day) + " (" + CycleList(d.Cycles, " and ") + ")\n";
    }
    EXPECT_EQ(out, expected);
  }
  std::filesystem::remove_all(dir);
}
