// The manager's people in the settings file: exact round trips of awkward
// names and dates, and damaged entries that cost only their own person.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "app/udate.h"
#include "app/upersons.h"
#include "app/uregdata.h"
#include "platform/regformat.h"
#include "tests/support/config_home.h"

namespace quellix {
// Failure messages show the person.
void PrintTo(const TPerson& P, std::ostream* Os) { *Os << "{\"" << P.Name << "\", " << P.Born << "}"; }
}  // namespace quellix

using namespace quellix;

namespace {

class PersonsTest : public ::testing::Test {
 protected:
  std::string FileText() const {
    std::ifstream f(home.File(), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  quellix::testing::TConfigHome home;
};

std::string Repeat(const std::string& S, int N) {
  std::string r;
  for (int i = 0; i < N; ++i) r += S;
  return r;
}

TEST_F(PersonsTest, AwkwardNamesAndDatesSurviveTheSettingsFile) {
  const TPersons people = {
      {"O'Brien \"Bob\"", DayCount(1969, 1, 13)},
      {"C:\\temp\\\\ \\\" end\\", DayCount(1975, 6, 2)},
      {"<script>alert('x')</script> & %CRITICAL%", DayCount(1980, 3, 5)},
      {"\xC3\x86r\xC3\xB8 \xC5\x81\xC3\xB3"
       "d\xC5\xBA \xE6\x9D\xB1\xE4\xBA\xAC \xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7 \xF0\x9F\x98\x80",
       DayCount(2001, 1, 1)},
      {"Ann\nSmith\r\nJr\tthe third", DayCount(2000, 12, 31)},  // 31 December of a leap year
      {"=[]@;\"\"=", DayCount(100, 1, 1)},
      {Repeat("\xC3\xA9", 200), DayCount(9999, 12, 31)},  // the longest name taken
  };
  {
    TRegData reg;
    ASSERT_TRUE(SavePersons(reg, people));
  }
  TRegData reg;
  EXPECT_EQ(LoadPersons(reg), people);
  // The file is still one the store reads whole.
  EXPECT_EQ(FileText().find(".bad"), std::string::npos);
  EXPECT_EQ(reg.GetInt("PCount"), 7);
}

// The most people the manager keeps, with names short and long, plain and
// awkward: they come back as saved, a save of the same list writes nothing,
// the file reads and formats back byte for byte, and one change is one value.
TEST_F(PersonsTest, TenThousandPeopleRoundTrip) {
  TPersons people;
  for (std::int32_t n = 0; n < MaxPersons; ++n) {
    std::string name = "Person " + std::to_string(n);
    if (n % 7 == 0) name += " \"quoted\" \\ back";
    if (n % 11 == 0) name += "\tTab";
    if (n % 13 == 0) name = Repeat("\xE6\x9D\xB1", 200);
    people.push_back({name, DayCount(1900 + n % 200, 1 + n % 12, 1 + n % 28)});
  }
  {
    TRegData reg;
    ASSERT_TRUE(SavePersons(reg, people));
  }
  const std::string saved = FileText();
  struct stat before {};
  ASSERT_EQ(::stat(home.File().c_str(), &before), 0);
  TRegData reg;
  ASSERT_EQ(LoadPersons(reg), people);
  ASSERT_TRUE(SavePersons(reg, people));
  struct stat after {};
  ASSERT_EQ(::stat(home.File().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged list was written";
  EXPECT_EQ(TRegFile::Parse(saved).Format(), saved);

  people[4321].Name = "Changed";
  ASSERT_TRUE(SavePersons(reg, people));
  const std::string now = FileText();
  EXPECT_EQ(now.size(), saved.size() - (std::string("Person 4321").size() - std::string("Changed").size()));
  TRegData fresh;
  EXPECT_EQ(LoadPersons(fresh), people);
}

TEST_F(PersonsTest, OverlongNamesAreRefusedAtAddAndCutWhenRead) {
  const std::string long500 = Repeat("x", 500);
  ASSERT_TRUE(NameProblem(long500).has_value());
  EXPECT_NE(NameProblem(long500)->find("200"), std::string::npos);
  EXPECT_FALSE(NameProblem(Repeat("\xE6\x9D\xB1", 200)));  // characters are counted, not bytes
  EXPECT_TRUE(NameProblem(Repeat("\xE6\x9D\xB1", 201)));
  for (const char* bad : {"", "   ", "\n", "-1",
                          "a\xFF"
                          "b"})
    EXPECT_TRUE(NameProblem(bad)) << bad;
  EXPECT_TRUE(NameProblem(std::string("a\0b", 3)));
  EXPECT_FALSE(NameProblem("Ann"));

  // A hand-edited file may hold a longer name: it reads cut to the limit.
  home.Put("\"PCount\"=dword:00000001\n\"P0Name\"=\"" + Repeat("\xC3\xA9", 500) +
           "\"\n\"P0Born\"=dword:000af947\n");
  TRegData reg;
  const TPersons got = LoadPersons(reg);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Name, Repeat("\xC3\xA9", 200));
  EXPECT_EQ(got[0].Born, DayCount(1969, 1, 13));
}

// P0 and P2 are sound; P1 is damaged a different way in each row.
TEST_F(PersonsTest, ADamagedEntryDropsOnlyThatPerson) {
  const std::string p0 = "\"P0Name\"=\"Ann\"\n\"P0Born\"=dword:000af947\n";  // 13.01.1969
  const std::string p2 = "\"P2Name\"=\"Cy\"\n\"P2Born\"=dword:000b092d\n";   // 05.03.1980
  const struct {
    const char* what;
    std::string p1;
  } rows[] = {
      {"name of another type", "\"P1Name\"=dword:00000005\n\"P1Born\"=dword:000af947\n"},
      {"name missing", "\"P1Born\"=dword:000af947\n"},
      {"name not UTF-8", "\"P1Name\"=hex(1):42,ff,00\n\"P1Born\"=dword:000af947\n"},
      {"name line cut off", "\"P1Name\"=\"Bob\n\"P1Born\"=dword:000af947\n"},
      {"birth as text", "\"P1Name\"=\"Bob\"\n\"P1Born\"=\"719175\"\n"},
      {"birth missing", "\"P1Name\"=\"Bob\"\n"},
      {"birth zero", "\"P1Name\"=\"Bob\"\n\"P1Born\"=dword:00000000\n"},
      {"birth negative", "\"P1Name\"=\"Bob\"\n\"P1Born\"=dword:fffffff0\n"},
      {"birth in year 50", "\"P1Name\"=\"Bob\"\n\"P1Born\"=dword:00004800\n"},
      {"birth after 9999", "\"P1Name\"=\"Bob\"\n\"P1Born\"=dword:7fffffff\n"},
      {"birth a broken number", "\"P1Name\"=\"Bob\"\n\"P1Born\"=dword:12zz\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    home.Put("\"PCount\"=dword:00000003\n" + p0 + r.p1 + p2);
    TRegData reg;
    const TPersons got = LoadPersons(reg);
    const TPersons want = {{"Ann", DayCount(1969, 1, 13)}, {"Cy", DayCount(1980, 3, 5)}};
    EXPECT_EQ(got, want);
  }
}

TEST_F(PersonsTest, CountDecidesHowManyAreRead) {
  const std::string two =
      "\"P0Name\"=\"Ann\"\n\"P0Born\"=dword:000af947\n\"P1Name\"=\"Bob\"\n\"P1Born\"=dword:000af947\n";
  const struct {
    const char* count;
    std::size_t want;
  } rows[] = {
      {"", 0},                    // no count: nobody
      {"\"PCount\"=\"2\"\n", 0},  // a count of another type
      {"\"PCount\"=dword:ffffffff\n", 0},
      {"\"PCount\"=dword:00000001\n", 1},
      {"\"PCount\"=dword:7fffffff\n", 2},  // entries that are not there are skipped
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.count);
    home.Put(r.count + two);
    TRegData reg;
    EXPECT_EQ(LoadPersons(reg).size(), r.want);
  }
}

TEST_F(PersonsTest, ShorterListLeavesNothingOfThePeopleRemoved) {
  TRegData reg;
  ASSERT_TRUE(
      SavePersons(reg, {{"Ann", DayCount(1969, 1, 13)}, {"Secret Bob", DayCount(1970, 2, 3)}, {"Cy", 1000}}));
  ASSERT_TRUE(SavePersons(reg, {{"Cy", DayCount(1980, 3, 5)}}));
  EXPECT_EQ(LoadPersons(reg), (TPersons{{"Cy", DayCount(1980, 3, 5)}}));
  EXPECT_EQ(FileText().find("Secret Bob"), std::string::npos);
  EXPECT_EQ(FileText().find("Ann"), std::string::npos);
  ASSERT_TRUE(SavePersons(reg, {}));
  EXPECT_TRUE(LoadPersons(reg).empty());
  EXPECT_EQ(reg.GetInt("PCount"), 0);
}

// 31 December of a leap year and the next 1 January share their day number;
// the marker beside it keeps them apart, and a stale marker does not move a
// 1 January of a year after a common year.
TEST_F(PersonsTest, YearEndDatesKeepTheirDay) {
  const TPersons people = {{"a", DayCount(2000, 12, 31)}, {"b", DayCount(2001, 1, 1)},
                           {"c", DayCount(2004, 12, 31)}, {"d", DayCount(2003, 12, 31)},
                           {"e", DayCount(2004, 1, 1)},   {"f", DayCount(1600, 12, 31)}};
  {
    TRegData reg;
    ASSERT_TRUE(SavePersons(reg, people));
    EXPECT_EQ(reg.GetInt("P0Born"), DayNumber(2000, 12, 31));  // the same form as LBorn
  }
  TRegData reg;
  EXPECT_EQ(LoadPersons(reg), people);
  home.Put("\"PCount\"=dword:00000001\n\"P0Name\"=\"x\"\n\"P0Born\"=dword:" + [] {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", DayNumber(2004, 1, 1));
    return std::string(b);
  }() + "\n\"P0Dec31\"=dword:00000001\n");
  TRegData again;
  EXPECT_EQ(LoadPersons(again), (TPersons{{"x", DayCount(2004, 1, 1)}}));
}

}  // namespace
