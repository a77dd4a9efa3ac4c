/*
 * Turns vCard text into persons and a list of skipped entries, and writes persons back as vCard or
 * CSV text. On reading, physical lines are first unfolded, each logical line is split into name,
 * parameters and value, and the lines between BEGIN:VCARD and END:VCARD gather in one card record.
 * The decision falls at END, where the card becomes either a person or a skipped entry with one
 * reason. Values are stored raw in the card, apart from the version and the birthday, and are
 * unescaped only when the card is finished. Both writers share one date formatter.
 */
#include "app/uvcard.h"

#include <cstdio>
#include <optional>

#include "app/udate.h"
#include "app/uics.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

// One content line after unfolding, with the file line it starts on.
struct TContentLine {
  std::string Text;
  std::int32_t Line = 0;
};

// Splits at CR LF, LF or CR and joins every line that starts with a blank
// or a tab to the one before, without that first character.
std::vector<TContentLine> Unfold(std::string_view Text) {
  // A UTF-8 byte order mark would otherwise stick to the first property name, so the first BEGIN
  // would not match and its card would be lost.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  std::vector<TContentLine> out;
  std::int32_t number = 0;
  std::size_t at = 0;
  while (at < Text.size()) {
    std::size_t end = Text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = Text.size();
    const std::string_view line = Text.substr(at, end - at);
    // Counts physical lines, including empty and continuation lines that get no record of their
    // own, so the reported number matches the file.
    ++number;
    at = end;
    if (at < Text.size() && Text[at] == '\r') ++at;
    if (at < Text.size() && Text[at] == '\n') ++at;  // after CR or alone
    // The joined text keeps the number of the line it began on. With nothing before it to join,
    // such a line is kept as it stands, blank included.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !out.empty())
      out.back().Text.append(line.substr(1));
    else if (!line.empty())
      out.push_back({std::string(line), number});
  }
  return out;
}

// A content line taken apart: [group.]NAME *(;PARAM) : VALUE.
struct TProperty {
  std::string Name;                 // upper case, without the group
  std::vector<std::string> Params;  // "TYPE=home", as written
  // Still escaped: FN and N need different unescaping, so it is left to the later steps.
  std::string Value;
};

std::string Upper(std::string_view S) {
  std::string u(S);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

// False for a line without a colon outside quotes.
bool Split(const std::string& Line, TProperty& P) {
  std::size_t colon = std::string::npos;
  bool quoted = false;
  std::vector<std::size_t> semis;
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    if (c == '"') quoted = !quoted;
    // Inside quotes a semicolon or colon belongs to the parameter's value and must not end it.
    if (quoted) continue;
    if (c == ';') semis.push_back(i);
    if (c == ':') {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) return false;
  const std::size_t nameEnd = semis.empty() ? colon : semis.front();
  std::string_view name(Line.data(), nameEnd);
  // Drops a group prefix: "item1.FN" becomes "FN".
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  P.Name = Upper(name);
  P.Params.clear();
  for (std::size_t k = 0; k < semis.size(); ++k) {
    // Each parameter runs to the next semicolon, the last one to the colon. In
    // "BDAY;VALUE=date:19690113" the semicolon is at 4 and the colon at 15, which gives the ten
    // characters "VALUE=date".
    const std::size_t from = semis[k] + 1, to = k + 1 < semis.size() ? semis[k + 1] : colon;
    P.Params.push_back(Line.substr(from, to - from));
  }
  P.Value = Line.substr(colon + 1);
  return true;
}

// The value of parameter Name (without regard to case), unquoted; empty when absent.
std::string Param(const TProperty& P, std::string_view Name) {
  // The first match wins; a parameter without "=" is passed over.
  for (const std::string& p : P.Params) {
    const std::size_t eq = p.find('=');
    if (eq == std::string::npos || !SameText(std::string_view(p).substr(0, eq), Name)) continue;
    std::string v = p.substr(eq + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  return {};
}

// A TEXT value with its escapes undone, cut into components at unescaped
// semicolons (N has five); unescaped commas, which part a component into a
// list, become blanks.
std::vector<std::string> Components(std::string_view Value) {
  // Starting with one empty part keeps back() valid and makes an empty value one empty component.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const char c = Value[i];
    // Escapes are tested before the separators, so "\;" and "\," end up as plain characters inside
    // a part. A lone backslash at the very end is kept.
    if (c == '\\' && i + 1 < Value.size()) {
      const char e = Value[++i];
      parts.back() += (e == 'n' || e == 'N') ? '\n' : e;
    } else if (c == ';') {
      parts.emplace_back();
    } else if (c == ',') {
      parts.back() += ' ';
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Unlike Components, leaves bare commas and semicolons alone. A single pass takes an escaped
// backslash as a pair, so an "n" after it is not mistaken for a line break.
std::string Unescape(std::string_view Value) {
  std::string out;
  for (std::size_t i = 0; i < Value.size(); ++i) {
    if (Value[i] == '\\' && i + 1 < Value.size()) {
      const char e = Value[++i];
      out += (e == 'n' || e == 'N') ? '\n' : e;
    } else {
      out += Value[i];
    }
  }
  return out;
}

// A name is one line: control characters (line breaks too) become blanks,
// as the writer's escaping turns them; blanks around it go.
std::string CleanName(std::string Name) {
  // The cast matters where char is signed: the bytes of UTF-8 letters would be negative there and
  // be blanked as control characters.
  for (char& c : Name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  const std::size_t from = Name.find_first_not_of(' ');
  if (from == std::string::npos) return {};
  return Name.substr(from, Name.find_last_not_of(' ') - from + 1);
}

// FN, or the parts of N in reading order: prefix, given, additional, family,
// suffix (a list inside a part separated by blanks).
std::string NameFromN(const std::string& Value) {
  std::vector<std::string> n = Components(Value);
  // Pads a short N so that the indexes up to 4 exist, and drops surplus components.
  n.resize(5);
  std::string name;
  // "Doe;Jane;;Dr.;" is visited as Dr., Jane, empty, Doe, empty and yields "Dr. Jane Doe".
  for (const std::size_t k : {3u, 1u, 2u, 0u, 4u}) {
    const std::string part = CleanName(n[k]);
    if (part.empty()) continue;
    if (!name.empty()) name += ' ';
    name += part;
  }
  return name;
}

// Exactly N ASCII digits; with N = 0 an empty text passes.
bool Digits(std::string_view S, std::size_t N) {
  if (S.size() != N) return false;
  for (const char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

// Checks nothing itself: callers run Digits first, and pass at most four digits, so the sum cannot
// overflow.
std::int32_t Number(std::string_view S) {
  std::int32_t n = 0;
  for (const char c : S) n = n * 10 + (c - '0');
  return n;
}

// A time of day as vCard writes it: hh, hhmm, hhmmss or hh:mm[:ss], a
// fraction, then Z or an offset +hh[[:]mm].
bool IsTime(std::string_view T) {
  std::size_t zone = T.find_first_of("Z+-");
  std::string_view clock = T.substr(0, zone);
  if (const std::size_t f = clock.find_first_of(".,"); f != std::string_view::npos) {
    // The second test is needed because Digits accepts an empty fraction, as in "12.".
    if (!Digits(clock.substr(f + 1), clock.size() - f - 1) || f + 1 == clock.size()) return false;
    clock = clock.substr(0, f);
  }
  std::string plain;
  for (std::size_t i = 0; i < clock.size(); ++i) {
    // Only colons at positions 2 and 5 are dropped, so "10:30:00" becomes "103000"; one elsewhere
    // stays and fails the digit test below.
    if (clock[i] == ':' && i % 3 == 2) continue;
    plain += clock[i];
  }
  if (!(Digits(plain, 2) || Digits(plain, 4) || Digits(plain, 6))) return false;
  // Of the clock's fields only the hour is checked for range.
  if (Number(plain.substr(0, 2)) > 24) return false;
  if (zone == std::string_view::npos) return true;
  std::string_view z = T.substr(zone);
  if (z == "Z") return true;
  z.remove_prefix(1);
  return Digits(z, 2) || Digits(z, 4) ||
         (z.size() == 5 && z[2] == ':' && Digits(z.substr(0, 2), 2) && Digits(z.substr(3), 2));
}

// The birth of a BDAY property, or the reason it has none.
std::optional<std::int32_t> Birthday(const TProperty& P, std::string& Reason) {
  std::string v = CleanName(P.Value);
  // Must come before the search for "T", since free text may contain that letter.
  if (SameText(Param(P, "VALUE"), "text")) {
    Reason = "the birthday is text, not a date: \"" + Unescape(v) + "\"";
    return std::nullopt;
  }
  // A view into v, which therefore has to stay unchanged while date is in use.
  std::string_view date(v);
  if (const std::size_t t = date.find('T'); t != std::string_view::npos) {
    if (!IsTime(date.substr(t + 1))) {
      Reason = "the birthday is not a date: \"" + v + "\"";
      return std::nullopt;
    }
    date = date.substr(0, t);
  }
  if (date.substr(0, 2) == "--") {
    Reason = "the birthday has no year";
    return std::nullopt;
  }
  std::int32_t y = 0, m = 0, d = 0;
  // From "19690113T120000Z" the time has been cut off by now, leaving eight digits: 1969, 1, 13.
  if (Digits(date, 8)) {
    y = Number(date.substr(0, 4)), m = Number(date.substr(4, 2)), d = Number(date.substr(6, 2));
  } else if (date.size() == 10 && date[4] == '-' && date[7] == '-' && Digits(date.substr(0, 4), 4) &&
             Digits(date.substr(5, 2), 2) && Digits(date.substr(8, 2), 2)) {
    y = Number(date.substr(0, 4)), m = Number(date.substr(5, 2)), d = Number(date.substr(8, 2));
  } else if (Digits(date, 4) || (date.size() == 7 && date[4] == '-')) {
    Reason = "the birthday has no day: \"" + v + "\"";
    return std::nullopt;
  } else {
    Reason = "the birthday is not a date: \"" + v + "\"";
    return std::nullopt;
  }
  // Address books that keep a birthday without a year write a stand-in year
  // and say so.
  const std::string omitted = Param(P, "X-APPLE-OMIT-YEAR");
  // Both full date forms begin with the four-digit year, so these characters can be compared with
  // the parameter directly.
  if (!omitted.empty() && omitted == std::string(date.substr(0, 4))) {
    Reason = "the birthday has no year";
    return std::nullopt;
  }
  // The month is tested first, so MonthLength is called only with 1 to 12.
  if (m < 1 || m > 12 || d < 1 || d > MonthLength(y, m)) {
    Reason = "the birthday is not a date: \"" + v + "\"";
    return std::nullopt;
  }
  if (y < MinBornYear || y > MaxBornYear) {
    Reason = "the birth year " + std::to_string(y) + " lies outside " + std::to_string(MinBornYear) + " to " +
             std::to_string(MaxBornYear);
    return std::nullopt;
  }
  return DayCount(y, m, d);
}

// What one card has collected.
struct TCard {
  std::int32_t Entry = 0, Line = 0;
  std::string Version, FN, N;
  // Separate flags, because a property that is present but empty still counts as the card's first
  // one.
  bool HaveFN = false, HaveN = false, HaveBirthday = false;
  std::optional<std::int32_t> Born;
  // Filled whenever a BDAY was seen and Born stayed empty.
  std::string BornProblem;
};

bool Known(const TPersons& List, const TPerson& P) {
  for (const TPerson& q : List)
    if (q == P) return true;
  return false;
}

void Finish(const TCard& C, const TPersons& Existing, TVCardImport& Out) {
  // An FN that is blank after cleaning gives way to N. The name is settled before the checks so
  // that a skipped entry can show it whatever the reason.
  const std::string name = C.HaveFN && !CleanName(Unescape(C.FN)).empty() ? CleanName(Unescape(C.FN))
                           : C.HaveN                                      ? NameFromN(C.N)
                                                                          : std::string();
  const auto skip = [&](const std::string& Reason) {
    Out.Skipped.push_back({C.Entry, C.Line, name, Reason});
  };
  // The first failing check supplies the only reason reported.
  if (C.Version != "3.0" && C.Version != "4.0") {
    skip(C.Version.empty() ? "the entry has no VERSION"
                           : "vCard version " + C.Version + " is not read (only 3.0 and 4.0)");
  } else if (name.empty()) {
    skip("the entry has no name");
  } else if (const std::optional<std::string> why = NameProblem(name)) {
    skip(*why);
  } else if (!C.HaveBirthday) {
    skip("the entry has no birthday");
  } else if (!C.Born) {
    skip(C.BornProblem);
  } else {
    const TPerson p{name, *C.Born};
    // The existing list is asked first, so a known person who is also repeated in the file is
    // reported as already in the list each time.
    if (Known(Existing, p))
      skip("already in the list");
    else if (Known(Out.Persons, p))
      skip("found twice in the file");
    else
      Out.Persons.push_back(p);
  }
}

}  // namespace

TVCardImport ReadVCards(std::string_view Text, const TPersons& Existing) {
  TVCardImport out;
  std::optional<TCard> card;
  std::int32_t entries = 0;
  TProperty p;
  for (const TContentLine& l : Unfold(Text)) {
    if (!Split(l.Text, p)) continue;
    const std::string value = Upper(CleanName(p.Value));
    if (p.Name == "BEGIN" && value == "VCARD") {
      // A new BEGIN closes an unfinished card as skipped; its data are discarded.
      if (card) out.Skipped.push_back({card->Entry, card->Line, "", "the entry has no END:VCARD"});
      card = TCard{};
      // Counts skipped cards too, so the number is the card's place in the file.
      card->Entry = ++entries;
      card->Line = l.Line;
      continue;
    }
    if (!card) continue;
    if (p.Name == "END" && value == "VCARD") {
      Finish(*card, Existing, out);
      // Closing the card makes the loop ignore lines up to the next BEGIN:VCARD.
      card.reset();
    } else if (p.Name == "VERSION") {
      // A repeated VERSION overwrites the earlier one, whereas FN, N and BDAY keep their first
      // occurrence.
      card->Version = CleanName(p.Value);
    } else if (p.Name == "FN" && !card->HaveFN) {
      card->HaveFN = true;
      card->FN = p.Value;
    } else if (p.Name == "N" && !card->HaveN) {
      card->HaveN = true;
      card->N = p.Value;
    } else if (p.Name == "BDAY" && !card->HaveBirthday) {
      card->HaveBirthday = true;
      card->Born = Birthday(p, card->BornProblem);
    }
  }
  // The text ended inside a card, which no later BEGIN can report.
  if (card) out.Skipped.push_back({card->Entry, card->Line, "", "the entry has no END:VCARD"});
  return out;
}

std::string SkipText(const TVCardSkip& Skip) {
  std::string s = "Entry " + std::to_string(Skip.Entry) + " (line " + std::to_string(Skip.Line) + ")";
  if (!Skip.Name.empty()) s += ", " + Skip.Name;
  return s + ": " + Skip.Reason;
}

namespace {

// Appends to Out rather than replacing it, so callers can put a prefix there first.
void IsoDate(std::int32_t Day, bool Dashes, std::string& Out) {
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(Day, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, Dashes ? "%04d-%02d-%02d" : "%04d%02d%02d", y, m, d);
  Out += buf;
}

}  // namespace

std::string VCardsText(const TPersons& Persons) {
  // Folding and TEXT escapes are the same as the calendar's.
  std::string s;
  for (const TPerson& p : Persons) {
    s += IcsFold("BEGIN:VCARD");
    s += IcsFold("VERSION:4.0");
    // Escaping comes before folding because it can lengthen the line.
    s += IcsFold("FN:" + IcsEscape(p.Name));
    std::string bday = "BDAY:";
    IsoDate(p.Born, false, bday);
    s += IcsFold(bday);
    s += IcsFold("END:VCARD");
  }
  return s;
}

std::string PersonsCsv(const TPersons& Persons) {
  const auto field = [](const std::string& F) {
    if (F.find_first_of(",\"\r\n") == std::string::npos) return F;
    std::string q = "\"";
    // The name A "B" is written as "A ""B""".
    for (const char c : F) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  std::string s = "Name,Birth date\r\n";
  for (const TPerson& p : Persons) {
    s += field(p.Name) + ",";
    // Needs no quoting, as the date holds only digits and dashes.
    IsoDate(p.Born, true, s);
    s += "\r\n";
  }
  return s;
}

}  // namespace quellix
