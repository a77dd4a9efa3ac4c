/*
 * Computes which days of a period are critical, good or bad and how well two birth dates match,
 * and turns the results into HTML. The arithmetic functions yield plain numbers and day lists;
 * PeriodFields and CompatibilityFields make named fields of them, and the Note functions explain
 * the rules. ReportPage then puts fields and note into a template, or into a plain page if that
 * fails. Field values and notes are inserted as they are, so user text has to pass HtmlEscape
 * before it enters one, as PersonHtml does for names.
 */
#include "app/ureports.h"

#include <cmath>
#include <cstdio>

#include "app/udate.h"
#include "platform/textutil.h"
#include "plot/upoints.h"

namespace quellix {

namespace {

constexpr long double kPi = 3.14159265358979323846L;
// Cycles 0 .. 2 of the table decide good and bad days.
constexpr std::int32_t kPrimaryCount = 3;

// Placeholder names of the compatibility template and their labels, in cycle-table order.
constexpr const char* kRhythmFields[CycleCount][2] = {
    {"PHYS", "Physical Rhythm"},    {"SENS", "Sensuality Rhythm"}, {"INT", "Intellectual Rhythm"},
    {"INTU", "Intuitional Rhythm"}, {"AEST", "Aesthetic Rhythm"},  {"AWAR", "Self-awareness"},
    {"SPIRIT", "Spiritual Rhythm"},
};

void AppendRef(std::string& Out, std::uint32_t CodePoint) { Out += "&#" + std::to_string(CodePoint) + ";"; }

// "05.01.2027, 07.01.2027 - 10.01.2027": runs of consecutive days as ranges.
std::string DayList(const std::vector<std::int32_t>& Days) {
  if (Days.empty()) return "None in this period.";
  std::string out;
  for (std::size_t i = 0; i < Days.size();) {
    // Stretches j to the last day of the run starting at i. Days must ascend without duplicates: a
    // repeated day would end the run and start a new entry.
    std::size_t j = i;
    while (j + 1 < Days.size() && Days[j + 1] == Days[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += DateText(Days[i]);
    if (j > i) out += " - " + DateText(Days[j]);
    i = j + 1;
  }
  return out;
}

// The note under a report, as wide as the templates' tables.
std::string NoteBlock(const std::string& Note) {
  return "<p style=\"width: 400px\"><small>" + Note + "</small></p>\n";
}

// Where the last Tag (lower case) begins in Page, found without regard to case.
std::size_t LastTag(const std::string& Page, std::string_view Tag) {
  // Walks from the end, so the first match is the last tag. Tag is only a beginning: "<hr" finds a
  // rule with attributes as well.
  for (std::size_t i = Page.size(); i-- > 0;) {
    std::size_t k = 0;
    while (k < Tag.size() && i + k < Page.size() && AsciiLower(Page[i + k]) == Tag[k]) ++k;
    if (k == Tag.size()) return i;
  }
  return std::string::npos;
}

std::string CycleNames(const TCycleSet& Shown, std::int32_t Count) {
  std::string out;
  for (std::int32_t k = 0; k < Count; ++k)
    if (Shown[static_cast<std::size_t>(k)]) out += (out.empty() ? "" : ", ") + std::string(Cycles[k].Name);
  return out;
}

}  // namespace

std::string HtmlEscape(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    // Unsigned, since a plain char may be negative for bytes from 0x80 on and would then pass the
    // ASCII test.
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&#39;";
          break;
        case '%':
          out += "&#37;";
          break;  // never read as a placeholder
        default:
          if (c == '\n' || c == '\t' || c == '\r')
            out += ' ';  // what a page shows for them anyway
          else if (c < 0x20 || c == 0x7F)
            AppendRef(out, 0xFFFD);  // a page may not refer to the other controls
          else
            out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    std::uint32_t cp = 0;
    // A length of 0 means a malformed sequence: one U+FFFD is written and one byte skipped, so the
    // loop always advances and resumes at the next byte. The two bytes C3 A9 become "&#233;".
    const std::size_t n = Utf8Sequence(Text, i, cp);
    AppendRef(out, n ? cp : 0xFFFD);
    i += n ? n : 1;
  }
  return out;
}

TPeriodReport PeriodReport(std::int32_t BornDay, std::int32_t StartDay, std::int32_t Period,
                           const TCycleSet& Shown) {
  TPeriodReport r;
  r.Start = StartDay;
  r.Period = Period;
  // The lists stay empty, and PeriodFields then shows the start date alone instead of a range.
  if (Period <= 0) return r;
  r.Critical = CriticalDays(BornDay, StartDay, Period, Shown);
  TPoints series[kPrimaryCount];
  for (std::int32_t k = 0; k < kPrimaryCount; ++k)
    ComputeSeries(series[k], BornDay, StartDay, Cycles[k].Length, Period);
  for (std::int32_t i = 0; i < Period; ++i) {
    // Each flag survives only if all three primary cycles agree, so a day with mixed signs enters
    // neither list. Shown plays no part here; it affects only the critical days.
    bool good = true, bad = true;
    for (const TPoints& p : series) {
      // A cycle standing at zero, as the chart's diamonds count it, is neither.
      good = good && p.GetY(i) >= NearZero;
      bad = bad && p.GetY(i) <= -NearZero;
    }
    if (good) r.Good.push_back(StartDay + i);
    if (bad) r.Bad.push_back(StartDay + i);
  }
  return r;
}

double RhythmCompatibility(double Days, double Length) {
  // The absolute value makes the result repeat every Length days, and the sign of Days does not
  // matter. For a length of 23, a distance of 23 days gives |cos(pi)| = 1, thus 100; 11 days give
  // about 6.8. An odd length never reaches 0 with whole days, since half of it is not a whole
  // number.
  return static_cast<double>(100.0L * std::fabs(std::cos(kPi * Days / Length)));
}

std::array<double, CycleCount> Compatibility(std::int32_t BornDay0, std::int32_t BornDay1) {
  std::array<double, CycleCount> r{};
  // Widened before the subtraction, so two day counts far apart cannot overflow 32 bits.
  const double d = static_cast<double>(static_cast<std::int64_t>(BornDay1) - BornDay0);
  for (std::int32_t k = 0; k < CycleCount; ++k)
    r[static_cast<std::size_t>(k)] = RhythmCompatibility(d, Cycles[k].Length);
  return r;
}

double OverallCompatibility(const std::array<double, CycleCount>& Compatibility) {
  double sum = 0;
  for (std::int32_t k = 0; k < kPrimaryCount; ++k) sum += Compatibility[static_cast<std::size_t>(k)];
  return sum / kPrimaryCount;
}

std::optional<std::string> PartnerDateProblem(std::int32_t Year, std::int32_t Month, std::int32_t Day,
                                              std::int32_t Today) {
  // The order matters: MonthLength is asked only for a month of 1 to 12, and DayCount below only
  // for a date that exists. Today itself is still accepted.
  if (Year < 1 || Month < 1 || Month > 12 || Day < 1 || Day > MonthLength(Year, Month))
    return "The partner's birth date must lie on or after 01.01.0001.";
  if (DayCount(Year, Month, Day) > Today)
    return "The partner's birth date lies after today (" + DateText(Today) +
           "). Please enter a date up to today.";
  return std::nullopt;
}

bool FillTemplate(std::string& Page, const TFields& Fields, std::vector<std::string>* Missing) {
  // One flag per field, set at its first replacement. Names must be unique: the first field of a
  // name takes each match, so a second one would be reported as missing.
  std::vector<bool> seen(Fields.size(), false);
  std::string out;
  out.reserve(Page.size());
  for (std::size_t i = 0; i < Page.size();) {
    bool replaced = false;
    if (Page[i] == '%') {
      for (std::size_t f = 0; f < Fields.size() && !replaced; ++f) {
        const std::string& n = Fields[f].Name;
        // The closing percent sign must follow the name directly, so INT does not match "%INTU%"
        // and the order of the fields is free. A percent sign that starts no known placeholder, as
        // in "50%", is copied unchanged.
        if (Page.compare(i + 1, n.size(), n) == 0 && i + 1 + n.size() < Page.size() &&
            Page[i + 1 + n.size()] == '%') {
          out += Fields[f].Html;
          // Skips the name and both percent signs, 5 characters for "%INT%". The inserted value
          // lies in out, not in Page, and so is not scanned.
          i += n.size() + 2;
          seen[f] = replaced = true;
        }
      }
    }
    if (!replaced) out += Page[i++];
  }
  Page = std::move(out);
  bool all = true;
  for (std::size_t f = 0; f < Fields.size(); ++f)
    if (!seen[f]) {
      all = false;
      if (Missing) Missing->push_back(Fields[f].Name);
    }
  return all;
}

std::string ReportPage(const std::optional<std::string>& Template, const std::string& Title,
                       const TFields& Fields, const std::string& Note, const std::string& Problem) {
  std::string why = Problem;
  if (Template) {
    std::string page = *Template;
    std::vector<std::string> missing;
    if (FillTemplate(page, Fields, &missing)) {
      // Added only after the fields are filled, so percent signs in the note cannot be taken for
      // placeholders.
      const std::string note = NoteBlock(Note);
      // Above the footer rule when the page ends in one, else at the end of the body.
      const std::size_t hr = LastTag(page, "<hr"), body = LastTag(page, "</body>");
      // A rule counts only if it stands before the closing body tag or the page has no such tag.
      // With neither tag found, the note goes to the very end.
      std::size_t at = hr != std::string::npos && (body == std::string::npos || hr < body) ? hr : body;
      page.insert(at == std::string::npos ? page.size() : at, note);
      return page;
    }
    // Replaces the caller's Problem, since a template was there. With two names missing it reads
    // "placeholders %GOOD%, %BAD%."
    why = "The report template lacks the placeholder";
    why += missing.size() > 1 ? "s" : "";
    for (std::size_t i = 0; i < missing.size(); ++i) why += (i ? ", %" : " %") + missing[i] + "%";
    why += ".";
  }
  std::string page =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + HtmlEscape(Title) +
      "</title>\n</head>\n<body bgcolor=\"#ffffff\" text=\"#660000\">\n<h2>" + HtmlEscape(Title) + "</h2>\n" +
      "<p><b>This page was built without the report template: " + HtmlEscape(why) + "</b></p>\n<table>\n";
  // Labels are escaped here, but Html is already markup: the critical days contain line break tags
  // that must work.
  for (const TField& f : Fields)
    page += "<tr><td valign=\"top\"><u>" + HtmlEscape(f.Label) + "</u>:</td><td>" + f.Html + "</td></tr>\n";
  page += "</table>\n" + NoteBlock(Note) + "</body>\n</html>\n";
  return page;
}

std::string PersonHtml(const std::string& Name, std::int32_t BornDay) {
  return Name.empty() ? DateText(BornDay) : HtmlEscape(Name) + " - " + DateText(BornDay);
}

TFields PeriodFields(const TPeriodReport& Report, const std::string& Name, std::int32_t BornDay) {
  std::string critical;
  for (const TCriticalDay& d : Report.Critical) {
    critical += (critical.empty() ? "" : "<br>\n") + DateText(d.Day) + " (" + CycleList(d.Cycles, ", ") + ")";
  }
  if (critical.empty()) critical = "None in this period.";
  // Both ends are included, hence the - 1: 30 days from 01.01.2027 end on 30.01.2027.
  const std::string range = Report.Period > 0
                                ? DateText(Report.Start) + " - " + DateText(Report.Start + Report.Period - 1)
                                : DateText(Report.Start);
  return {
      {"PERIOD", "Days", std::to_string(Report.Period)},
      {"BORN", "Born on", PersonHtml(Name, BornDay)},
      {"DATE", "Dates", range},
      {"CRITICAL", "Critical Days", critical},
      {"GOOD", "Good Days", DayList(Report.Good)},
      {"BAD", "Bad Days", DayList(Report.Bad)},
  };
}

std::string PeriodNote(const TCycleSet& Shown) {
  const std::string shown = CycleNames(Shown, CycleCount);
  // All flags are set because good and bad days rest on the three primary cycles even when the
  // chart hides them.
  TCycleSet all;
  all.fill(true);
  const std::string primary = CycleNames(all, kPrimaryCount);
  return "Critical days are the days on which one of the cycles shown in the chart (" +
         (shown.empty() ? std::string("none is shown") : shown) +
         ") crosses zero: the days the chart marks with a red diamond. Good days are the days on which all "
         "three primary cycles (" +
         primary +
         ") are above zero; bad days those on which all three are below zero. "
         "A cycle that stands at zero on a day counts as neither.";
}

TFields CompatibilityFields(const std::string& Name0, std::int32_t BornDay0, const std::string& Name1,
                            std::int32_t BornDay1) {
  TFields f = {
      {"BORN0", "You were born on", PersonHtml(Name0, BornDay0)},
      {"BORN1", "Your partner was born on", PersonHtml(Name1, BornDay1)},
  };
  const std::array<double, CycleCount> c = Compatibility(BornDay0, BornDay1);
  for (std::int32_t k = 0; k < CycleCount; ++k)
    f.push_back({kRhythmFields[k][0], kRhythmFields[k][1],
                 std::to_string(std::lround(c[static_cast<std::size_t>(k)])) + " %"});
  // Rounded from the unrounded mean, so it can differ from the mean of the percentages shown:
  // 10.4, 10.4 and 10.9 appear as 10, 10 and 11, whose mean rounds to 10, while the score is 10.57
  // and appears as 11.
  f.push_back({"OVERALL", "Overall score", std::to_string(std::lround(OverallCompatibility(c))) + " %"});
  return f;
}

namespace {

// The cycles' lengths from the table: "23, 28, ... and 53".
std::string LengthList() {
  std::string out;
  for (std::int32_t k = 0; k < CycleCount; ++k)
    out += (k == 0 ? "" : k + 1 == CycleCount ? " and " : ", ") + std::to_string(Cycles[k].Length);
  return out;
}

// One decimal, as the overall score's sum shows the percentages.
std::string OneDecimal(double Value) {
  char buf[32];
  // A percentage needs at most the five characters of "100.0", far below the buffer's size.
  std::snprintf(buf, sizeof buf, "%.1f", Value);
  return buf;
}

// The overall score's formula with this pair's unrounded percentages.
std::string OverallNote(const std::array<double, CycleCount>& C) {
  std::string names, sum;
  for (std::int32_t k = 0; k < kPrimaryCount; ++k) {
    names += (k == 0 ? "" : " + ") + std::string(Cycles[k].Name);
    sum += (k == 0 ? "" : " + ") + OneDecimal(C[static_cast<std::size_t>(k)]);
  }
  // Taken from the full values, not from the one-decimal terms in sum, so the note ends in the
  // same whole number as the OVERALL field.
  const double overall = OverallCompatibility(C);
  return "The overall score is the mean of the three primary rhythms: (" + names + ") / " +
         std::to_string(kPrimaryCount) + ", here (" + sum + ") / " + std::to_string(kPrimaryCount) + " = " +
         OneDecimal(overall) + ", rounded to " + std::to_string(std::lround(overall)) + " %.";
}

}  // namespace

std::string CompatibilityNote(std::int32_t BornDay0, std::int32_t BornDay1) {
  // The distance without its sign, so swapping the two persons gives the same note. Equal birth
  // dates give 0 days and 100 % for each rhythm.
  const std::int64_t d = std::llabs(static_cast<std::int64_t>(BornDay1) - BornDay0);
  return "The compatibility of a rhythm is 100 &times; |cos(&pi; &times; d / L)|, with d the number of days "
         "between the two birth dates (here " +
         std::to_string(d) +
         ") and L the rhythm's length in days (" + LengthList() + "): 100 % when both stand at the "
         "same point of the rhythm, 0 % when they are half a rhythm apart. " +
         OverallNote(Compatibility(BornDay0, BornDay1));
}

}  // namespace quellix
