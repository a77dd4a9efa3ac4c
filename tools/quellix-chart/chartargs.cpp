/*
 * Turns the arguments of the chart tool into a complete set of options, or into one line of text
 * that says what is wrong with them. Small parsers for counts, dates, cycle lists, sizes and
 * formats each accept or refuse one piece of text, and ParseChartArgs calls them in the order the
 * options were given. Checks that depend on several options follow after that loop, because they
 * need the final values. The first day of the chart's window is worked out last, from the selected
 * day and the period. Nothing is printed or drawn here: messages, notes, usage and version are
 * handed back as text.
 */
#include "tools/quellix-chart/chartargs.h"

#include <cstdio>
#include <string_view>

#include "app/udate.h"
#include "app/uversion.h"
#include "platform/cmdline.h"
#include "platform/outfile.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

// Non-negative decimal number of at most 9 digits, nothing else.
bool ParseCount(std::string_view Text, std::int32_t& Value) {
  // Nine digits give at most 999999999, which fits in 32 bits, so the loop below cannot overflow.
  // Empty text is refused here, and Value is written only on success.
  if (Text.empty() || Text.size() > 9) return false;
  std::int32_t v = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  Value = v;
  return true;
}

// Optionally signed decimal number.
bool ParseInt(std::string_view Text, std::int32_t& Value) {
  // One sign is taken off and the rest must be digits alone: "-5" gives -5, while "-" and "+-5"
  // fail. Negating cannot overflow, since ParseCount stays within nine digits.
  bool negative = false;
  if (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) {
    negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (!ParseCount(Text, Value)) return false;
  if (negative) Value = -Value;
  return true;
}

// The order of the tests matters: the month is known to be 1 to 12 before MonthLength is asked
// about it.
bool ValidDate(const TChartDate& D) {
  return D.Year >= 1 && D.Year <= 9999 && D.Month >= 1 && D.Month <= 12 && D.Day >= 1 &&
         D.Day <= MonthLength(D.Year, D.Month);
}

constexpr const char* kDateForms = "use YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999";

// The date's three parts as written, when Text has one of the two forms.
bool SplitDate(std::string_view T, TChartDate& D) {
  // The fixed length and the places of the separators tell the two forms apart, so "2003-2-1"
  // matches neither. Only the shape is checked: "2003-13-45" passes here and is left to ValidDate.
  // D may be partly filled when a part is not a number.
  if (T.size() == 10 && T[4] == '-' && T[7] == '-')
    return ParseCount(T.substr(0, 4), D.Year) && ParseCount(T.substr(5, 2), D.Month) &&
           ParseCount(T.substr(8, 2), D.Day);
  if (T.size() == 10 && T[2] == '.' && T[5] == '.')
    return ParseCount(T.substr(0, 2), D.Day) && ParseCount(T.substr(3, 2), D.Month) &&
           ParseCount(T.substr(6, 4), D.Year);
  return false;
}

bool FormatOf(const std::string& Path, TChartFormat& Format) {
  static const struct {
    std::string_view Ext;
    TChartFormat Format;
  } kFormats[] = {{".png", TChartFormat::Png},  {".bmp", TChartFormat::Bmp}, {".jpg", TChartFormat::Jpg},
                  {".jpeg", TChartFormat::Jpg}, {".svg", TChartFormat::Svg}, {".pdf", TChartFormat::Pdf}};
  const std::string_view path(Path);
  for (const auto& f : kFormats) {
    // The name has to be longer than the extension, so a bare ".png" does not count as a picture
    // name. When nothing matches, Format keeps the value it had.
    if (path.size() > f.Ext.size() && SameText(path.substr(path.size() - f.Ext.size()), f.Ext)) {
      Format = f.Format;
      return true;
    }
  }
  return false;
}

bool ParseCycles(std::string_view Text, std::array<bool, CycleCount>& Visible) {
  // The list replaces the default choice instead of adding to it, so all cycles are switched off
  // first.
  Visible.fill(false);
  if (Text == "none") return true;  // no cycle at all
  if (Text.empty()) return false;
  while (true) {
    // For "0,2" the first round takes "0" and leaves "2"; the second finds no comma, takes the
    // rest and ends. A trailing comma leaves an empty item, which ParseCount refuses, and a
    // repeated number just sets the same cycle again.
    const std::size_t comma = Text.find(',');
    const std::string_view item = Text.substr(0, comma);
    std::int32_t k = 0;
    // ParseCount takes no sign, so k cannot be negative and only the upper end needs a test before
    // it is used as an index.
    if (!ParseCount(item, k) || k >= CycleCount) return false;
    Visible[static_cast<std::size_t>(k)] = true;
    if (comma == std::string_view::npos) return true;
    Text.remove_prefix(comma + 1);
  }
}

bool ParseSize(std::string_view Text, std::int32_t& W, std::int32_t& H) {
  // The split is at the first x of either case: "640x440" gives 640 and 440, while "640x440x2"
  // fails because "440x2" is no number. Limits are left to the caller.
  const std::size_t x = Text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return ParseCount(Text.substr(0, x), W) && ParseCount(Text.substr(x + 1), H);
}

}  // namespace

bool ParseChartDate(const std::string& Text, TChartDate& Date) {
  // Works on a local date, so the caller's Date is unchanged when the text is refused.
  TChartDate d;
  if (!SplitDate(Text, d) || !ValidDate(d)) return false;
  Date = d;
  return true;
}

std::string ChartDateFault(const std::string& Text) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  // Goes through the same tests as ParseChartDate in the same order, so the two have to be changed
  // together. "30.02.2003" passes the form, year and month and ends at "no such day: February 2003
  // has 28 days". The month test also guards the index into kMonths. A valid date gives the empty
  // text.
  TChartDate d;
  if (!SplitDate(Text, d)) return kDateForms;
  if (d.Year < 1 || d.Year > 9999) return "there is no year " + std::to_string(d.Year) + " here; " + kDateForms;
  if (d.Month < 1 || d.Month > 12) return "there is no month " + std::to_string(d.Month) + "; " + kDateForms;
  if (d.Day < 1 || d.Day > MonthLength(d.Year, d.Month))
    return std::string("no such day: ") + kMonths[d.Month - 1] + " " + std::to_string(d.Year) + " has " +
           std::to_string(MonthLength(d.Year, d.Month)) + " days";
  return {};
}

std::string ChartCaption(const std::string& Name, const TChartDate& Born) {
  // DateText takes a day count, so Born is converted first and has to be a valid date. The closing
  // point is added here, for captions with and without a name.
  const std::string date = DateText(DayCount(Born.Year, Born.Month, Born.Day)) + ".";
  return Name.empty() ? date : Name + " - " + date;
}

std::string ParseChartArgs(const std::vector<std::string>& Args, const TChartDate& Today,
                           TChartOptions& Options) {
  // Everything is reset first, so an Options object used before carries nothing over, old notes
  // included.
  Options = TChartOptions{};
  for (std::int32_t k = 0; k < CycleCount; ++k)
    Options.Visible[static_cast<std::size_t>(k)] = Cycles[k].Visible;
  // These record what was actually given. The values alone cannot tell: Format starts as Png,
  // which looks the same as an explicit --format png.
  bool haveBorn = false;
  bool haveStart = false;
  bool haveFormat = false;
  // Each entry holds the long name, the short letter or 0 for none, and whether a value follows. A
  // new option also needs its own branch in the loop below, since the last branch treats whatever
  // is left as the output file.
  static const std::vector<TOptionDef> kOptions = {
      {"help", 'h', false},  {"version", 0, false}, {"bw", 0, false},     {"born", 0, true},
      {"start", 0, true},    {"period", 0, true},   {"cycles", 0, true},  {"name", 0, true},
      {"size", 0, true},     {"output", 'o', true}, {"format", 0, true},  {"mark-today", 0, false},
      {"year", 0, true}};
  TCommandLine cl;
  // A command line that cannot be taken apart is reported before any value is looked at, even if
  // --help is among the arguments.
  if (std::string why = ParseCommandLine(Args, kOptions, cl); !why.empty()) return why;
  // Values are checked in the order given; --help and --version end the check.
  for (const auto& [key, value] : cl.Options) {
    const std::string opt = key == "output" ? "-o" : "--" + key;
    if (key == "help") {
      Options.Help = true;
      return {};
    }
    if (key == "version") {
      Options.Version = true;
      return {};
    }
    if (key == "bw") {
      Options.BW = true;
    } else if (key == "mark-today") {
      Options.MarkToday = true;
    } else if (key == "year") {
      // Year 0 has to be refused, because 0 in Options means that no planner was asked for.
      if (!ParseInt(value, Options.Year) || Options.Year < 1 || Options.Year > 9999)
        return "invalid year: \"" + value + "\" (1 to 9999)";
    } else if (key == "born" || key == "start") {
      // Both dates take the same path; the reference only selects where the result goes. On
      // failure the text is examined again by ChartDateFault to name the reason.
      TChartDate& d = key == "born" ? Options.Born : Options.Start;
      if (!ParseChartDate(value, d)) return "invalid date for " + opt + ": \"" + value + "\" (" + ChartDateFault(value) + ")";
      (key == "born" ? haveBorn : haveStart) = true;
    } else if (key == "period") {
      if (!ParseInt(value, Options.Period) || Options.Period < kMinPeriod || Options.Period > kMaxPeriod)
        return "invalid period: \"" + value + "\" (a whole number of days from 10 to 60)";
      // A period such as 12 is within the limits and is drawn, so it earns a note and not an
      // error.
      if (Options.Period % kPeriodStep != 0)
        Options.Notes.push_back("note: the program offers the periods 10, 15, ... 60 in steps of 5; drawing " +
                                std::to_string(Options.Period) + " days anyway");
    } else if (key == "cycles") {
      if (!ParseCycles(value, Options.Visible))
        return "invalid cycle list: \"" + value + "\" (numbers 0 to 6 separated by commas, or none)";
    } else if (key == "name") {
      Options.Name = value;
    } else if (key == "size") {
      if (!ParseSize(value, Options.Width, Options.Height) || Options.Width < kMinSide ||
          Options.Width > kMaxSide || Options.Height < kMinSide || Options.Height > kMaxSide)
        return "invalid size: \"" + value + "\" (WIDTHxHEIGHT, each 16 to 16384 pixels)";
    } else if (key == "format") {
      // The prefix turns "png" into "x.png", so the table of file extensions serves here too. The
      // letter before the dot is needed because FormatOf wants more than the bare extension.
      if (!FormatOf("x." + value, Options.Format))
        return "unknown picture format: \"" + value + "\" (png, bmp, jpg, svg or pdf)";
      haveFormat = true;
    } else {  // -o, --output
      if (value.empty()) return "option " + opt + " needs a file name (or - for standard output)";
      Options.Output = value;
    }
  }
  // Stray arguments and missing options are reported only after the loop, so --help and --version
  // still work without --born or -o.
  if (!cl.Operands.empty()) return "unexpected argument: " + cl.Operands.front();
  if (!haveBorn) return "missing --born DATE";
  if (Options.Output.empty()) return "missing -o FILE";
  // --format decides; else the file name's extension, PNG for standard output.
  if (!haveFormat && !IsStandardOutputName(Options.Output) && !FormatOf(Options.Output, Options.Format))
    return "unknown picture format: \"" + Options.Output + "\" (use .png, .bmp, .jpg, .svg or .pdf, or --format)";
  // This has to follow the choice of format. A planner sent to standard output without --format
  // still has Png at this point and is refused.
  if (Options.Year != 0 && Options.Format != TChartFormat::Pdf)
    return "the year planner is written as PDF only: use a .pdf file or --format pdf";
  // Today comes from the caller and has not been through ParseChartDate, so it is checked here
  // before it is used in date arithmetic.
  if (!haveStart) {
    Options.Start = Today;
    if (!ValidDate(Options.Start)) return "today's date is not usable as start date";
  }
  // The window starts half a period before the selected day, rounded up for an odd period.
  const std::int32_t start = DayCount(Options.Start.Year, Options.Start.Month, Options.Start.Day);
  // A period of 30 gives 31 / 2 = 15 days before the selected day, one of 15 gives 16 / 2 = 8. A
  // selected day with count 10 and period 30 would start at 10 - 15 = -5, which the next line
  // refuses before the count is turned back into a date.
  const std::int32_t first = start - (Options.Period + 1) / 2;
  if (first < 1) return "the window would start before the year 1";
  DayCountToDate(first, Options.Window.Year, Options.Window.Month, Options.Window.Day);
  // The program's own warning, drawn all the same.
  if (start < DayCount(Options.Born.Year, Options.Born.Month, Options.Born.Day))
    Options.Notes.push_back("Warning: You were not born in " + DateText(start) + ". !!");
  // The empty text means success even when Notes has entries; showing those is up to the caller.
  return {};
}

// The limits and defaults in this text are written out by hand, as are those in the messages
// above. A change to the constants, to the defaults in TChartOptions or to the cycle table has to
// be repeated here.
const char* ChartUsage() {
  return "Usage: quellix-chart --born DATE [options] -o FILE\n"
         "\n"
         "Draws the biorhythm chart of a person born on DATE and writes it to FILE.\n"
         "The picture format follows the file name: .png, .bmp, .jpg (.jpeg), .svg, .pdf.\n"
         "\n"
         "Options:\n"
         "  --born DATE      birth date (required)\n"
         "  --start DATE     selected day, marked by the band; the window starts half a\n"
         "                   period before it (default: today)\n"
         "  --period N       days shown, 10 to 60 (default: 30); the program itself\n"
         "                   offers steps of 5\n"
         "  --cycles LIST    visible cycles by number, comma-separated, or none\n"
         "                   (default: 0,1,2)\n"
         "                   0 Physical, 1 Sensitivity, 2 Intellectual, 3 Intuitional,\n"
         "                   4 Aesthetic, 5 Self-awareness, 6 Spiritual\n"
         "  --name TEXT      name shown in the caption before the birth date\n"
         "  --bw             black and white\n"
         "  --mark-today     a dotted orange line at today's column (named \"Today\" in\n"
         "                   the legend) when today is in the window and not selected\n"
         "  --year YEAR      the year planner of YEAR instead of the chart: the twelve\n"
         "                   months on one landscape page with the critical, good and\n"
         "                   bad days of the chosen cycles; PDF only\n"
         "  --size WxH       picture size in pixels, 16 to 16384 each (default: 640x440)\n"
         "  -o, --output FILE  picture to write (required); - writes to standard output\n"
         "  --format FMT     png, bmp, jpg, svg or pdf instead of the file name's\n"
         "                   extension (standard output: png unless given)\n"
         "  -h, --help       show this text\n"
         "  --version        show the version\n"
         "\n"
         "Options take their value as the next argument or after '=' (--period=15);\n"
         "-o also joined (-ochart.png); '--' ends the options.\n"
         "An existing picture is replaced whole, keeping its mode, owner and links;\n"
         "a device, a FIFO or /dev/stdout is written directly.\n"
         "Dates are YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999. Invalid arguments give\n"
         "a message and exit status 2; a file that cannot be written gives exit status 1.\n";
}

// Ends with a line break like the usage text, so both can be written out as they are.
std::string ChartVersion() {
  return "quellix-chart (Quellix) " + FileVersionText() + "\n";
}

}  // namespace quellix
