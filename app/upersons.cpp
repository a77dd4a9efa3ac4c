#include "app/upersons.h"

#include <algorithm>

#include "app/udate.h"
#include "app/uregdata.h"
#include "app/ureports.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

std::string Key(std::int32_t N, const char* Field) { return "P" + std::to_string(N) + Field; }

// The birth of entry N as a day count, or nothing when it cannot be read.
std::optional<std::int32_t> ReadBorn(TRegData& Settings, std::int32_t N) {
  const std::optional<std::int32_t> born = GetBornDay(Settings, Key(N, "Born"), Key(N, "Dec31"));
  if (!born) return std::nullopt;
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(*born, y, m, d);
  if (y < MinBornYear || y > MaxBornYear) return std::nullopt;
  return born;
}

}  // namespace

std::optional<std::string> StoredName(const std::string& Stored) {
  // "-1" is the store's answer for a value it cannot read.
  if (Stored == "-1" || !WellFormedUtf8(Stored)) return std::nullopt;
  return CodePoints(Stored) > MaxNameLength ? std::string(CutToPoints(Stored, MaxNameLength)) : Stored;
}

TPersons LoadPersons(TRegData& Settings) {
  Settings.BeginReads();  // one look at the file for every value below
  TPersons list;
  const std::int32_t count = std::min(Settings.GetInt("PCount"), MaxPersons);
  for (std::int32_t n = 0; n < count; ++n) {
    std::optional<std::string> name = StoredName(Settings.GetStr(Key(n, "Name")));
    if (!name || name->empty()) continue;
    const std::optional<std::int32_t> born = ReadBorn(Settings, n);
    if (!born) continue;
    list.push_back({std::move(*name), *born});
  }
  Settings.EndReads();
  return list;
}

bool SavePersons(TRegData& Settings, const TPersons& Persons) {
  // One write of the settings file for the whole list, holding only what
  // changed (nothing at all when nothing did).
  Settings.BeginUpdate();
  const auto setInt = [&](const std::string& Name, std::int32_t Value) {
    if (Settings.GetInt(Name) != Value) Settings.SetInt(Name, Value);
  };
  const auto setStr = [&](const std::string& Name, const std::string& Value) {
    if (Settings.GetStr(Name) != Value) Settings.SetStr(Name, Value);
  };
  const std::int32_t old = std::min(Settings.GetInt("PCount"), MaxPersons);
  const auto count = static_cast<std::int32_t>(Persons.size());
  for (std::int32_t n = 0; n < count; ++n) {
    const TPerson& p = Persons[static_cast<std::size_t>(n)];
    std::int32_t y = 0, m = 0, d = 0;
    DayCountToDate(p.Born, y, m, d);
    setStr(Key(n, "Name"), p.Name);
    setInt(Key(n, "Born"), DayNumber(y, m, d));
    setInt(Key(n, "Dec31"), m == 12 && d == 31 && IsLeap(y) ? 1 : 0);
  }
  // The store cannot delete values: leave nothing of the people removed.
  for (std::int32_t n = count; n < old; ++n) {
    setStr(Key(n, "Name"), "");
    setInt(Key(n, "Born"), 0);
    setInt(Key(n, "Dec31"), 0);
  }
  setInt("PCount", count);
  return Settings.EndUpdate();
}

std::optional<std::string> NameProblem(const std::string& Name) {
  if (Name.find_first_not_of(" \t\r\n") == std::string::npos) return "Please enter a name.";
  if (!WellFormedUtf8(Name)) return "The name is not valid text.";
  if (Name.find('\0') != std::string::npos) return "The name may not contain a NUL character.";
  if (Name == "-1") return "The name \"-1\" cannot be kept; please choose another one.";
  if (CodePoints(Name) > MaxNameLength)
    return "The name is longer than " + std::to_string(MaxNameLength) + " characters; please shorten it.";
  return std::nullopt;
}

}  // namespace quellix
