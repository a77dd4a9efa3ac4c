#pragma once
// The period report and the compatibility report: their arithmetic and the
// HTML they fill into the report templates, without any window.
//
//   TPeriodReport r = PeriodReport(born, start, 30, visible);  // day counts
//   std::string page = ReportPage(templateText, "Quellix report",
//                                 PeriodFields(r, name, born), PeriodNote(visible), "");
//
// Every text that comes from the user goes through HtmlEscape, whose result
// is plain ASCII, so it reads the same in a page of any encoding. A template
// that cannot be read, or lacks a placeholder, still gives a page: a plain
// one of the program's own that says why.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/uics.h"
#include "chart/ucycles.h"

#include "app/udate.h"

namespace quellix {


// Text (UTF-8) as HTML text: & < > " ' and % as references, every character
// beyond ASCII as a numeric reference, line breaks and tabs as blanks, other
// control characters and malformed byte sequences as U+FFFD.
std::string HtmlEscape(std::string_view Text);

// ---- Period report

// Cycles whose critical days a period report lists: those the chart shows.
using TCycleSet = std::array<bool, CycleCount>;

struct TPeriodReport {
  std::int32_t Start = 0;  // first day (day count)
  std::int32_t Period = 0;
  std::vector<TCriticalDay> Critical;
  std::vector<std::int32_t> Good;  // all three primary cycles above zero (by NearZero at least)
  std::vector<std::int32_t> Bad;   // all three primary cycles below zero (by NearZero at least)
};

// The Period days StartDay .. StartDay + Period - 1 of someone born on
// BornDay (day counts). The critical days are those on which the chart marks
// one of the Shown cycles with a diamond (CriticalDays).
TPeriodReport PeriodReport(std::int32_t BornDay, std::int32_t StartDay, std::int32_t Period,
                           const TCycleSet& Shown);

// ---- Compatibility

// 100 |cos(pi Days / Length)|: 100 for two people at the same point of a
// cycle of Length days, 0 for two half a cycle apart.
double RhythmCompatibility(double Days, double Length);
// The seven cycles' compatibility of two birth dates (day counts), table order.
std::array<double, CycleCount> Compatibility(std::int32_t BornDay0, std::int32_t BornDay1);

// The overall score of a compatibility: the mean of the three primary
// cycles' (Physical, Sensitivity, Intellectual) percentages, unrounded.
double OverallCompatibility(const std::array<double, CycleCount>& Compatibility);

// A partner's birth date the compatibility report accepts: from 1 January of
// year 1 up to Today (day counts); otherwise the message to show.
std::optional<std::string> PartnerDateProblem(std::int32_t Year, std::int32_t Month, std::int32_t Day,
                                              std::int32_t Today);

// ---- Pages

// One placeholder of a template: %Name%, its label on the plain page, and the
// HTML it is replaced with.
struct TField {
  std::string Name;
  std::string Label;
  std::string Html;
};
using TFields = std::vector<TField>;

// Replaces every %Name% of Fields in Page in one pass (a value is never
// searched again). False, with the names that do not occur in Missing, when
// any placeholder is missing; Page is filled anyway.
bool FillTemplate(std::string& Page, const TFields& Fields, std::vector<std::string>* Missing = nullptr);

// The report page: Template filled from Fields with Note (HTML) put above
// its last horizontal rule (the footer's), or else before the end of its body. With no template (Problem then
// says why it could not be read), or one that lacks a placeholder, a plain page of Title with one row per
// field, the note, and a sentence saying it was built without the template and why.
std::string ReportPage(const std::optional<std::string>& Template, const std::string& Title,
                       const TFields& Fields, const std::string& Note, const std::string& Problem);

// "Ann - 13.01.1969", or only the date without a name; the name escaped.
std::string PersonHtml(const std::string& Name, std::int32_t BornDay);

// Fields of report\report.html: PERIOD, BORN, DATE, CRITICAL, GOOD, BAD.
TFields PeriodFields(const TPeriodReport& Report, const std::string& Name, std::int32_t BornDay);
// The rules of the period report in plain words.
std::string PeriodNote(const TCycleSet& Shown);

// Fields of report\report2.html: BORN0, BORN1, PHYS, SENS, INT, INTU, AEST,
// AWAR, SPIRIT and OVERALL (OverallCompatibility), each a whole percentage.
TFields CompatibilityFields(const std::string& Name0, std::int32_t BornDay0, const std::string& Name1,
                            std::int32_t BornDay1);
// How the percentages and the overall score are computed, with the days
// between the birth dates and the overall score's sum.
std::string CompatibilityNote(std::int32_t BornDay0, std::int32_t BornDay1);

}  // namespace quellix
