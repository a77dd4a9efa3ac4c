#pragma once
// The people of the birth-date manager, kept under the program's settings
// key as numbered values: PCount, then P0Name/P0Born, P1Name/P1Born, ...
// Names are strings, exactly as given; births are day numbers as LBorn. As
// a day number cannot tell 31 December of a leap year from the next
// 1 January, P<n>Dec31 = 1 marks the former.
//
//   TPersons list = LoadPersons(settings);  // damaged entries left out
//   list.push_back({"Ann", DayCount(1975, 6, 2)});
//   SavePersons(settings, list);
//
// An entry whose name or birth cannot be read (absent, of another type, not
// UTF-8, a date outside the date fields' years 100 .. 9999) drops that person
// alone. A name longer than MaxNameLength is cut to it when read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quellix {

class TRegData;

struct TPerson {
  std::string Name;       // UTF-8
  std::int32_t Born = 0;  // day count
  friend bool operator==(const TPerson&, const TPerson&) = default;
};
using TPersons = std::vector<TPerson>;

// Years of the births the manager keeps (those of the date fields).
inline constexpr std::int32_t MinBornYear = 100;
inline constexpr std::int32_t MaxBornYear = 9999;

// Longest name the manager takes, in characters (code points).
inline constexpr std::size_t MaxNameLength = 200;
// Most people read from the settings; a damaged count reads no further.
inline constexpr std::int32_t MaxPersons = 10000;

TPersons LoadPersons(TRegData& Settings);
// Writes the list, and blanks the values of entries a longer earlier list left.
// False when the write failed (Settings tells why and keeps it for a retry).
[[nodiscard]] bool SavePersons(TRegData& Settings, const TPersons& Persons);

// A name read from the settings as the program takes it: nothing when it is
// no text (not UTF-8, or the store's "-1" for a value it cannot read), else
// the name cut to MaxNameLength characters. Used for the persons and LZName.
std::optional<std::string> StoredName(const std::string& Stored);

// Why the manager refuses Name, or nothing when it takes it.
std::optional<std::string> NameProblem(const std::string& Name);

}  // namespace quellix
