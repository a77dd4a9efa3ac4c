/*
 * Checks that vCard text turns into persons and that persons turn into vCard and CSV text. The
 * read tests hand card text and a list of known people to ReadVCards, then compare the accepted
 * persons with the skips, which carry a reason and a position. The write tests share one set of
 * awkward names: the vCard text goes back through the same reader, while the CSV text goes through
 * a scratch file to Python's parser, an independent judge of the quoting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/udate.h"
#include "app/uvcard.h"
#include "tests/support/python.h"
#include "tests/support/scratch.h"

using namespace quellix;

// PrintTo(TPerson) comes with the persons tests.
namespace quellix {
// GoogleTest finds this by argument-dependent lookup, so it has to be declared in the namespace of
// TPerson and before the comparisons below; without it a failure would not print persons through
// this function.
void PrintTo(const TPerson& P, std::ostream* Out);
}  // namespace quellix

namespace {

// A card of Lines joined by CR LF.
std::string Card(std::initializer_list<const char*> Lines, const char* Version = "3.0") {
  // The frame adds three lines to those given, so a card of two properties takes five; the line
  // numbers expected in the skip test rest on this.
  std::string s = "BEGIN:VCARD\r\nVERSION:" + std::string(Version) + "\r\n";
  for (const char* l : Lines) s += std::string(l) + "\r\n";
  return s + "END:VCARD\r\n";
}

}  // namespace

// Forms address books really write: each case gives either the person read
// or a word of the reason it was skipped.
TEST(VCardRead, RealWorldForms) {
  const std::int32_t d1969 = DayCount(1969, 1, 13), d1975 = DayCount(1975, 6, 2);
  // The folded case breaks the line between the two bytes of one character: "Zo\xC3", then " \xAB
  // L", then a tab and "ee". Dropping each line break with the single blank or tab after it gives
  // "Zo\xC3\xAB Lee", so unfolding has to work on bytes before characters are looked at.
  const struct {
    const char* What;
    std::string Text;
    std::string Name;  // the person read, when Reason is empty
    std::int32_t Born;
    // Empty means the card must be accepted; otherwise Name and Born are not compared.
    const char* Reason;  // a part of the skip reason
  } cases[] = {
      {"grouped BDAY with VALUE=date",
       Card({"N:M\xC3\xBCller;J\xC3\xBCrgen;;;", "FN:J\xC3\xBCrgen M\xC3\xBCller",
             "item1.BDAY;value=date:1969-01-13"}),
       "J\xC3\xBCrgen M\xC3\xBCller", d1969, ""},
      {"basic date, 4.0", Card({"FN:Ann", "BDAY:19690113"}, "4.0"), "Ann", d1969, ""},
      {"escaped comma and semicolon", Card({"FN:Smith\\, John\\; Jr.", "BDAY:1969-01-13"}),
       "Smith, John; Jr.", d1969, ""},
      {"folded inside a UTF-8 character, tab continuation",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zo\xC3\r\n \xAB L\r\n\tee\r\nBDAY:19750602\r\nEND:VCARD\r\n",
       "Zo\xC3\xAB Lee", d1975, ""},
      {"LF line ends, lower-case names, byte order mark",
       "\xEF\xBB\xBF"
       "begin:vcard\nversion:3.0\nfn:Bea\nbday:1975-06-02\nend:vcard\n",
       "Bea", d1975, ""},
      {"time in UTC", Card({"FN:Cy", "BDAY:1975-06-02T10:30:00Z"}), "Cy", d1975, ""},
      {"basic time", Card({"FN:Cy", "BDAY:19750602T103000"}, "4.0"), "Cy", d1975, ""},
      {"time with an offset", Card({"FN:Cy", "BDAY:1975-06-02T10:30:00+01:00"}), "Cy", d1975, ""},
      {"name from N only", Card({"N:Doe;Jane;Q.;Dr.;PhD", "BDAY:19690113"}), "Dr. Jane Q. Doe PhD", d1969,
       ""},
      {"N with a list and an escaped comma", Card({"N:Doe\\, Sr.;Jane,Ann;;;", "BDAY:19690113"}),
       "Jane Ann Doe, Sr.", d1969, ""},
      {"escaped line break in FN", Card({"FN:Ann\\nLee", "BDAY:19690113"}), "Ann Lee", d1969, ""},
      {"quoted parameter with a colon", Card({"FN;X-NOTE=\"a:b\":Ann", "BDAY:19690113"}), "Ann", d1969, ""},
      {"no year (4.0)", Card({"FN:Dee", "BDAY:--0113"}, "4.0"), "", 0, "no year"},
      {"no year (stand-in year)", Card({"FN:Dee", "BDAY;X-APPLE-OMIT-YEAR=1604:1604-01-13"}), "", 0,
       "no year"},
      {"year and month only", Card({"FN:Dee", "BDAY:1969-01"}, "4.0"), "", 0, "no day"},
      {"text birthday", Card({"FN:Dee", "BDAY;VALUE=text:circa 1800"}, "4.0"), "", 0, "text"},
      {"no such day", Card({"FN:Dee", "BDAY:1969-02-30"}), "", 0, "not a date"},
      {"bad time", Card({"FN:Dee", "BDAY:1969-01-13T99"}), "", 0, "not a date"},
      {"year out of range", Card({"FN:Dee", "BDAY:00500113"}), "", 0, "outside"},
      {"no name", Card({"BDAY:19690113"}), "", 0, "no name"},
      {"blank name", Card({"FN: ", "N:;;;;", "BDAY:19690113"}), "", 0, "no name"},
      {"no birthday", Card({"FN:Eve", "TEL:123"}), "", 0, "no birthday"},
      {"version 2.1", Card({"FN:Eve", "BDAY:19690113"}, "2.1"), "", 0, "2.1"},
      {"not closed", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve\r\nBDAY:19690113\r\n", "", 0, "END:VCARD"},
      {"a name the list refuses", Card({"FN:-1", "BDAY:19690113"}), "", 0, "-1"},
  };
  for (const auto& c : cases) {
    const TVCardImport r = ReadVCards(c.Text, {});
    if (!*c.Reason) {
      // ASSERT rather than EXPECT, because Persons[0] is read next; a failure here also ends the
      // loop, leaving later cases unrun.
      ASSERT_EQ(r.Persons.size(), 1u) << c.What << (r.Skipped.empty() ? "" : ": " + SkipText(r.Skipped[0]));
      EXPECT_EQ(r.Persons[0], (TPerson{c.Name, c.Born})) << c.What;
      EXPECT_TRUE(r.Skipped.empty()) << c.What;
    } else {
      EXPECT_TRUE(r.Persons.empty()) << c.What;
      ASSERT_EQ(r.Skipped.size(), 1u) << c.What;
      EXPECT_NE(r.Skipped[0].Reason.find(c.Reason), std::string::npos)
          << c.What << ": " << r.Skipped[0].Reason;
      EXPECT_EQ(r.Skipped[0].Entry, 1) << c.What;
    }
  }
}

// Several entries: order kept, each skip numbered and placed, people already
// in the list or met twice skipped, text between cards ignored.
TEST(VCardRead, SkipsAreNumberedAndDuplicatesLeftOut) {
  const std::string text = Card({"FN:Ann", "BDAY:19690113"}) + "junk line\r\n" +
                           Card({"FN:Bob", "BDAY:--0305"}) + Card({"FN:Cy", "BDAY:19750602"}) +
                           Card({"FN:Cy", "BDAY:1975-06-02"}) + Card({"FN:Ann", "BDAY:19700113"});
  const TVCardImport r = ReadVCards(text, {{"Ann", DayCount(1969, 1, 13)}});
  EXPECT_EQ(r.Persons, (TPersons{{"Cy", DayCount(1975, 6, 2)}, {"Ann", DayCount(1970, 1, 13)}}));
  ASSERT_EQ(r.Skipped.size(), 3u);
  EXPECT_EQ(SkipText(r.Skipped[0]), "Entry 1 (line 1), Ann: already in the list");
  EXPECT_EQ(SkipText(r.Skipped[1]), "Entry 2 (line 7), Bob: the birthday has no year");
  EXPECT_EQ(SkipText(r.Skipped[2]), "Entry 4 (line 17), Cy: found twice in the file");
  EXPECT_TRUE(ReadVCards("", {}).Persons.empty());
}

namespace {

// Names that need every escape and quote of the two formats.
const TPersons kTricky = {
    {"Ann", DayCount(1969, 1, 13)},
    {"Smith, John; \"Jack\" \\ Jr.", DayCount(100, 3, 1)},
    {"Zo\xC3\xAB " + std::string(90, 'z') + " \xE6\x9D\x8E", DayCount(2024, 2, 29)},
    {"Line\nbreak, \"and\" \r\nmore", DayCount(9999, 12, 31)},
};

}  // namespace

// Our vCard file read back by our reader gives the same people (line breaks
// in a name come back as blanks, a name being one line).
TEST(VCardWrite, ReadsBackTheSamePeople) {
  const std::string text = VCardsText(kTricky);
  std::size_t at = 0;
  while (at < text.size()) {
    // Each line, the last included, must end in CR LF and hold at most 75 bytes without it; the
    // name with 90 z's cannot fit unfolded. Stopping on npos matters, as npos + 2 wraps to 1 and
    // the loop would start over.
    const std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 75u);
    at = end + 2;
  }
  EXPECT_NE(text.find("VERSION:4.0\r\n"), std::string::npos);
  const TVCardImport r = ReadVCards(text, {});
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(r.Skipped.empty()) << SkipText(r.Skipped.front());
  TPersons expected = kTricky;
  // Two blanks stand before "more": the name's own and the one replacing CR LF.
  expected[3].Name = "Line break, \"and\"  more";  // CR LF is one break
  EXPECT_EQ(r.Persons, expected);
  // Read again against the list it came from: all already there.
  EXPECT_EQ(ReadVCards(text, r.Persons).Skipped.size(), kTricky.size());
}

// strict=True makes Python raise an error on bad quoting, which shows as a nonzero status, and
// newline='' keeps line breaks inside quotes as written. Unlike in the vCard test, names must
// therefore come back with their breaks unchanged.
TEST(CsvWrite, PythonReadsTheSameRows) {
  const std::string py = quellix::testing::SystemPython("csv");
  if (py.empty()) GTEST_SKIP() << "no python3";
  const std::string dir = quellix::testing::MakeScratchDir("csv");
  const std::string file = dir + "/people.csv";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Python opens it.
  std::ofstream(file, std::ios::binary) << PersonsCsv(kTricky);
  // Starts nonzero so that a status left unset cannot pass for success.
  int status = -1;
  // One row a line, as JSON (which escapes quotes, backslashes and breaks).
  const std::string out = quellix::testing::RunPython(
      py,
      "import sys, csv, json\n"
      "for r in csv.reader(open(sys.argv[1], newline='', encoding='utf-8'), strict=True):\n"
      "  print(json.dumps(r, ensure_ascii=False))\n",
      {file}, &status);
  ASSERT_EQ(status, 0) << out;
  // Mirrors json.dumps for the characters kTricky contains: "Jack" in quotes becomes \"Jack\", and
  // UTF-8 bytes pass through because of ensure_ascii=False. A name with another control character,
  // such as a tab, would need its own case here.
  const auto json = [](const std::string& S) {
    std::string j = "\"";
    for (const char c : S)
      j += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '"' ? "\\\"" : c == '\\' ? "\\\\" : std::string(1, c);
    return j + "\"";
  };
  std::string expected = "[\"Name\", \"Birth date\"]\n";
  for (const TPerson& p : kTricky) {
    std::int32_t y, m, d;
    DayCountToDate(p.Born, y, m, d);
    char iso[16];
    // Years are padded to four digits: the second person, born in the year 100, gives 0100-03-01.
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, d);
    expected += "[" + json(p.Name) + ", \"" + iso + "\"]\n";
  }
  EXPECT_EQ(out, expected);
  std::filesystem::remove_all(dir);
}
