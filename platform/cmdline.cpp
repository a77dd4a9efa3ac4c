/*
 * Turns an argument list into keyed options and operands by driving getopt_long or
 * getopt_long_only. ParseCommandLine builds getopt's tables from the definitions, loops over the
 * options and maps each returned value back to its definition; the first error ends the parse with
 * its reason. Has and Value then search the collected pairs, and UsageError prints a reason.
 */
#include "platform/cmdline.h"

#include <getopt.h>

#include <cstdio>

namespace quellix {

namespace {

// Above the range of a char, so a long name's value can't collide with a letter's: the definition
// at index 1 returns 257.
constexpr int kLongBase = 256;  // getopt values of long names: kLongBase + index of the definition

// With both forms defined, -q and --quiet are stored under "quiet", and a lookup of "q" finds
// nothing.
std::string KeyOf(const TOptionDef& S) { return S.Long ? S.Long : std::string(1, S.Short); }

// The option as the user wrote it, without a joined value.
std::string Written(const char* Arg) {
  std::string a = Arg ? Arg : "";
  const std::size_t eq = a.find('=');
  if (a.size() > 1 && a[0] == '-' && eq != std::string::npos) a.resize(eq);
  return a;
}

}  // namespace

bool TCommandLine::Has(const std::string& Key) const {
  for (const auto& o : Options)
    if (o.first == Key) return true;
  return false;
}

// A flag and an absent option both give ""; Has tells them apart.
std::string TCommandLine::Value(const std::string& Key) const {
  std::string v;
  for (const auto& o : Options)
    if (o.first == Key) v = o.second;
  return v;
}

std::string ParseCommandLine(const std::vector<std::string>& Args, const std::vector<TOptionDef>& Defs,
                             TCommandLine& Result, bool SingleDashLong) {
  Result = TCommandLine{};
  // ':' first: a missing value is told apart from an unknown option.
  std::string shorts = ":";
  std::vector<option> longs;
  for (std::size_t i = 0; i < Defs.size(); ++i) {
    const TOptionDef& s = Defs[i];
    if (s.Short) shorts += std::string(1, s.Short) + (s.TakesValue ? ":" : "");
    if (s.Long)
      longs.push_back(
          {s.Long, s.TakesValue ? required_argument : no_argument, nullptr, kLongBase + static_cast<int>(i)});
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt takes a mutable argv and reorders its pointers, so it works on copies, with a
  // placeholder where it expects the program name.
  std::vector<std::string> store;
  store.reserve(Args.size() + 1);
  store.emplace_back("program");
  store.insert(store.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (std::string& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(store.size());

  const auto defOf = [&](int Val) -> const TOptionDef* {
    if (Val >= kLongBase && Val - kLongBase < static_cast<int>(Defs.size())) return &Defs[Val - kLongBase];
    for (const TOptionDef& s : Defs)
      if (s.Short && s.Short == Val) return &s;
    return nullptr;
  };

  opterr = 0;
  optind = 0;  // a full restart of getopt's state
  for (;;) {
    const int c = SingleDashLong ? getopt_long_only(argc, argv.data(), shorts.c_str(), longs.data(), nullptr)
                                 : getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
    if (c == -1) break;
    const char* at = optind - 1 < argc ? argv[static_cast<std::size_t>(optind - 1)] : nullptr;
    if (c == ':') {
      const TOptionDef* s = defOf(optopt);
      // In a cluster such as -qo the argument would read "-qo", so the letter itself is named.
      const std::string written = s && optopt < kLongBase ? std::string("-") + s->Short : Written(at);
      return "option " + written + " needs a value";
    }
    if (c == '?') {
      // A known long flag was given a value, as in --quiet=1.
      if (optopt >= kLongBase) return "option " + Written(at) + " takes no value";
      if (optopt != 0) return std::string("unknown option: -") + static_cast<char>(optopt);
      return "unknown option: " + Written(at);
    }
    const TOptionDef* s = defOf(c);
    if (!s) return "unknown option: " + Written(at);
    Result.Options.emplace_back(KeyOf(*s), s->TakesValue && optarg ? optarg : "");
  }
  // getopt has moved the operands behind the options by now; after an error Operands stays empty,
  // though Options may hold earlier entries.
  for (int i = optind; i < argc; ++i) Result.Operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return {};
}

int UsageError(const std::string& Program, const std::string& Why) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", Program.c_str(), Why.c_str(),
               Program.c_str());
  return 2;
}

}  // namespace quellix
