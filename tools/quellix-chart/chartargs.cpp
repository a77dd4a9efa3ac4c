#include "tools/quellix-chart/chartargs.h"

#include <cstdio>
#include <string_view>

#include "app/udate.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

// Non-negative decimal number of at most 9 digits, nothing else.
bool ParseCount(std::string_view Text, std::int32_t& Value) {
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
  bool negative = false;
  if (!Text.empty() && (Text[0] == '-' || Text[0] == '+')) {
    negative = Text[0] == '-';
    Text.remove_prefix(1);
  }
  if (!ParseCount(Text, Value)) return false;
  if (negative) Value = -Value;
  return true;
}

bool ValidDate(const TChartDate& D) {
  return D.Year >= 1 && D.Year <= 9999 && D.Month >= 1 && D.Month <= 12 && D.Day >= 1 &&
         D.Day <= MonthLength(D.Year, D.Month);
}

bool FormatOf(const std::string& Path, TChartFormat& Format) {
  static const struct {
    std::string_view Ext;
    TChartFormat Format;
  } kFormats[] = {{".png", TChartFormat::Png},  {".bmp", TChartFormat::Bmp}, {".jpg", TChartFormat::Jpg},
                  {".jpeg", TChartFormat::Jpg}, {".svg", TChartFormat::Svg}, {".pdf", TChartFormat::Pdf}};
  const std::string_view path(Path);
  for (const auto& f : kFormats) {
    if (path.size() > f.Ext.size() && SameText(path.substr(path.size() - f.Ext.size()), f.Ext)) {
      Format = f.Format;
      return true;
    }
  }
  return false;
}

bool ParseCycles(std::string_view Text, std::array<bool, CycleCount>& Visible) {
  Visible.fill(false);
  if (Text.empty()) return true;  // no cycle at all
  while (true) {
    const std::size_t comma = Text.find(',');
    const std::string_view item = Text.substr(0, comma);
    std::int32_t k = 0;
    if (!ParseCount(item, k) || k >= CycleCount) return false;
    Visible[static_cast<std::size_t>(k)] = true;
    if (comma == std::string_view::npos) return true;
    Text.remove_prefix(comma + 1);
  }
}

bool ParseSize(std::string_view Text, std::int32_t& W, std::int32_t& H) {
  const std::size_t x = Text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  return ParseCount(Text.substr(0, x), W) && ParseCount(Text.substr(x + 1), H);
}

}  // namespace

bool ParseChartDate(const std::string& Text, TChartDate& Date) {
  const std::string_view t = Text;
  TChartDate d;
  bool ok = false;
  if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
    ok = ParseCount(t.substr(0, 4), d.Year) && ParseCount(t.substr(5, 2), d.Month) &&
         ParseCount(t.substr(8, 2), d.Day);
  } else if (t.size() == 10 && t[2] == '.' && t[5] == '.') {
    ok = ParseCount(t.substr(0, 2), d.Day) && ParseCount(t.substr(3, 2), d.Month) &&
         ParseCount(t.substr(6, 4), d.Year);
  }
  if (!ok || !ValidDate(d)) return false;
  Date = d;
  return true;
}

std::string ChartCaption(const std::string& Name, const TChartDate& Born) {
  char date[48];
  std::snprintf(date, sizeof date, "%.2d.%.2d.%.4d.", static_cast<int>(Born.Day),
                static_cast<int>(Born.Month), static_cast<int>(Born.Year));
  return Name.empty() ? std::string(date) : Name + " - " + date;
}

std::string ParseChartArgs(const std::vector<std::string>& Args, const TChartDate& Today,
                           TChartOptions& Options) {
  Options = TChartOptions{};
  for (std::int32_t k = 0; k < CycleCount; ++k)
    Options.Visible[static_cast<std::size_t>(k)] = Cycles[k].Visible;
  bool haveBorn = false;
  bool haveStart = false;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    std::string opt = Args[i];
    std::string value;
    bool inlineValue = false;
    if (opt.rfind("--", 0) == 0) {
      const std::size_t eq = opt.find('=');
      if (eq != std::string::npos) {
        value = opt.substr(eq + 1);
        opt.resize(eq);
        inlineValue = true;
      }
    }
    if (opt == "--help" || opt == "-h") {
      Options.Help = true;
      return {};
    }
    if (opt == "--bw") {
      if (inlineValue) return "option --bw takes no value";
      Options.BW = true;
      continue;
    }
    static const char* const kWithValue[] = {"--born", "--start", "--period", "--cycles",
                                             "--name", "--size",  "-o",       "--output"};
    bool known = false;
    for (const char* k : kWithValue) known = known || opt == k;
    if (!known) {
      if (opt.empty() || opt[0] != '-') return "unexpected argument: " + Args[i];
      return "unknown option: " + opt;
    }
    if (!inlineValue) {
      if (i + 1 >= Args.size()) return "option " + opt + " needs a value";
      value = Args[++i];
    }
    if (opt == "--born" || opt == "--start") {
      TChartDate& d = opt == "--born" ? Options.Born : Options.Start;
      if (!ParseChartDate(value, d))
        return "invalid date for " + opt + ": \"" + value + "\" (use YYYY-MM-DD, years 1 to 9999)";
      (opt == "--born" ? haveBorn : haveStart) = true;
    } else if (opt == "--period") {
      if (!ParseInt(value, Options.Period) || Options.Period < kMinPeriod || Options.Period > kMaxPeriod)
        return "invalid period: \"" + value + "\" (a whole number of days from 10 to 60)";
    } else if (opt == "--cycles") {
      if (!ParseCycles(value, Options.Visible))
        return "invalid cycle list: \"" + value + "\" (numbers 0 to 6, separated by commas)";
    } else if (opt == "--name") {
      Options.Name = value;
    } else if (opt == "--size") {
      if (!ParseSize(value, Options.Width, Options.Height) || Options.Width < kMinSide ||
          Options.Width > kMaxSide || Options.Height < kMinSide || Options.Height > kMaxSide)
        return "invalid size: \"" + value + "\" (WIDTHxHEIGHT, each 16 to 16384 pixels)";
    } else {  // -o, --output
      if (!FormatOf(value, Options.Format))
        return "unknown picture format: \"" + value + "\" (use .png, .bmp, .jpg, .svg or .pdf)";
      Options.Output = value;
    }
  }
  if (!haveBorn) return "missing --born DATE";
  if (Options.Output.empty()) return "missing -o FILE";
  if (!haveStart) {
    Options.Start = Today;
    if (!ValidDate(Options.Start)) return "today's date is not usable as start date";
  }
  // The window starts half a period before the selected day, rounded up for an odd period.
  const std::int32_t first =
      DayCount(Options.Start.Year, Options.Start.Month, Options.Start.Day) - (Options.Period + 1) / 2;
  if (first < 1) return "the window would start before the year 1";
  DayCountToDate(first, Options.Window.Year, Options.Window.Month, Options.Window.Day);
  return {};
}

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
         "  --period N       days shown, 10 to 60 (default: 30)\n"
         "  --cycles LIST    visible cycles by number, comma-separated (default: 0,1,2)\n"
         "                   0 Physical, 1 Sensitivity, 2 Intellectual, 3 Intuitional,\n"
         "                   4 Aesthetic, 5 Self-awareness, 6 Spiritual\n"
         "  --name TEXT      name shown in the caption before the birth date\n"
         "  --bw             black and white\n"
         "  --size WxH       picture size in pixels, 16 to 16384 each (default: 640x440)\n"
         "  -o, --output FILE  picture to write (required)\n"
         "  -h, --help       show this text\n"
         "\n"
         "Dates are YYYY-MM-DD or DD.MM.YYYY, years 1 to 9999. Invalid arguments give\n"
         "a message and exit status 2; a file that cannot be written gives exit status 1.\n";
}

}  // namespace quellix
