#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/uregdata.h"
#include "tests/support/config_home.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// A fresh settings folder for every test.
class RegDataTest : public ::testing::Test {
 protected:
  void Put(const std::string& values) { home.Put(values); }

  quellix::testing::TConfigHome home;
  const std::string dir = home.Dir(), file = home.File();
};

TEST_F(RegDataTest, FirstRunCreatesTheKeyAndReadsMissing) {
  TRegData reg;
  EXPECT_EQ(reg.KeyPath, "\\Software\\Brelvo\\Quellix\\");
  EXPECT_EQ(TRegData::SettingsFileName(), file);
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(reg.GetInt("LBorn"), -1);
  EXPECT_EQ(reg.GetStr("LZName"), "");
}

TEST_F(RegDataTest, ReadsFollowTheTypeRules) {
  Put("\"LZName\"=dword:00000005\n"
      "\"Home\"=hex(2):25,48,4f,4d,45,25,00\n"
      "\"Name\"=\"Ann\"\n"
      "\"Period\"=\"45\"\n"
      "\"Neg\"=dword:ffffffff\n"
      "\"Big\"=dword:7fffffff\n"
      "\"Bin\"=hex:01,02,03,04\n");
  TRegData reg;
  struct {
    const char* name;
    std::int32_t i;
    const char* s;
  } rows[] = {
      {"LZName", 5, "-1"},                           // a number is no text
      {"Home", -1, "%HOME%"},                        // an expandable string reads unexpanded
      {"Name", -1, "Ann"},    {"Period", -1, "45"},  // a text is no integer
      {"Neg", -1, "-1"},      {"Big", 2147483647, "-1"}, {"Bin", -1, "-1"},  // binary data is neither
      {"Absent", -1, ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(reg.GetInt(r.name), r.i);
    EXPECT_EQ(reg.GetStr(r.name), r.s);
  }
}

TEST_F(RegDataTest, WritesPersistForTheNextStore) {
  {
    TRegData reg;
    reg.SetInt("LBorn", 719175);
    reg.SetStr("LZName", "Ann \"A\" \\ B");
    reg.SetInt("XPos", -5);
    reg.SetStr("Empty", "");
  }
  TRegData reg;
  EXPECT_EQ(reg.GetInt("LBorn"), 719175);
  EXPECT_EQ(reg.GetStr("LZName"), "Ann \"A\" \\ B");
  EXPECT_EQ(reg.GetInt("XPos"), -5);
  EXPECT_EQ(reg.GetStr("Empty"), "");
}

TEST_F(RegDataTest, UnreachableStoreAnswersMissingAndWritesNothing) {
  // The config folder cannot be created: a file stands in its way.
  std::ofstream(dir + "/Brelvo") << "not a folder";
  const auto start = std::chrono::steady_clock::now();
  TRegData reg(3, std::chrono::milliseconds(20));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(reg.HasRegistry());
  EXPECT_GE(took, std::chrono::milliseconds(40));  // waited between the attempts
  EXPECT_EQ(reg.GetInt("LBorn"), -1);
  EXPECT_EQ(reg.GetStr("LZName"), "-1");
  reg.SetInt("LBorn", 5);
  reg.SetStr("LZName", "x");
  EXPECT_EQ(reg.GetInt("LBorn"), -1);
}

TEST_F(RegDataTest, ReadOnlyFolderKeepsReadingWhatIsStored) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  Put("\"Period\"=dword:0000002d\n");
  fs::permissions(dir + "/Brelvo", fs::perms::owner_read | fs::perms::owner_exec);
  TRegData reg(2, std::chrono::milliseconds(1));
  EXPECT_EQ(reg.GetInt("Period"), 45);
  reg.SetInt("Period", 50);  // dropped silently
  EXPECT_EQ(reg.GetInt("Period"), 45);
}

}  // namespace
