#pragma once
// People in and out of the birth-date manager: birthdays read from vCard
// files (versions 3.0 and 4.0, as address books export them), and the list
// written as vCard 4.0 or as CSV.
//
//   TVCardImport in = ReadVCards(fileText, current);
//   for (const TPerson& p : in.Persons) ...;        // new people, in file order
//   for (const TVCardSkip& s : in.Skipped) ...;     // "entry 3 (Bob): birthday without a year"
//   std::string vcf = VCardsText(current), csv = PersonsCsv(current);
//
// The reader unfolds continuation lines, undoes the text escapes, takes the
// name from FN (or else from N), the birth from BDAY as YYYY-MM-DD or
// YYYYMMDD, with or without a time. An entry it cannot take is listed in
// Skipped with the reason, never dropped silently; so is one that is already
// in the list (same name and birth) or earlier in the same file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/upersons.h"

namespace quellix {

struct TVCardSkip {
  std::int32_t Entry = 0;  // 1 for the file's first BEGIN:VCARD
  std::int32_t Line = 0;   // its line in the file, from 1
  std::string Name;        // as far as it could be read; may be empty
  std::string Reason;
};

struct TVCardImport {
  TPersons Persons;
  std::vector<TVCardSkip> Skipped;
};

TVCardImport ReadVCards(std::string_view Text, const TPersons& Existing);

// One line for a skipped entry: "Entry 3 (line 17), Bob: birthday without a year".
std::string SkipText(const TVCardSkip& Skip);

// The people as vCard 4.0: one card each with FN and BDAY (YYYYMMDD), lines
// folded at 75 octets, CR LF line ends.
std::string VCardsText(const TPersons& Persons);

// The people as CSV (RFC 4180): a header row "Name,Birth date", then one row
// each with the birth as YYYY-MM-DD; fields with a comma, a quote or a line
// break quoted, quotes doubled; CR LF after every row.
std::string PersonsCsv(const TPersons& Persons);

}  // namespace quellix
