#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/uHTMLHelp.h"
#include "app/uversion.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

TEST(HelpFileFor, BesideTheProgramElseInItsDataFolder) {
  const std::string dir = quellix::testing::MakeScratchDir("helppath");
  fs::create_directories(dir + "/bin");
  fs::create_directories(dir + "/share/quellix");
  fs::create_directories(dir + "/dirbin/quellix.chm");  // a folder of that name is no help file
  const auto touch = [](const std::string& p) { std::ofstream(p) << "x"; };
  const std::string data = "../share/quellix";

  // Only the data folder holds one: an installed program.
  touch(dir + "/share/quellix/quellix.chm");
  EXPECT_EQ(HelpFileFor(dir + "/bin/quellix", data), dir + "/share/quellix/quellix.chm");
  // One beside the program wins (the build tree).
  touch(dir + "/bin/quellix.chm");
  EXPECT_EQ(HelpFileFor(dir + "/bin/quellix", data), dir + "/bin/quellix.chm");
  // None anywhere: the name beside the program, for the help window to name.
  EXPECT_EQ(HelpFileFor(dir + "/a/b/quellix", data), dir + "/a/b/quellix.chm");
  fs::create_directories(dir + "/dirbin/x");
  EXPECT_EQ(HelpFileFor(dir + "/dirbin/x/quellix", ".."), dir + "/dirbin/x/quellix.chm");
  EXPECT_EQ(HelpFileFor("/quellix", data), "/quellix.chm");
  EXPECT_EQ(HelpFileFor("", data), "quellix.chm");
  EXPECT_EQ(HelpFileFor("quellix", data), "");
  fs::remove_all(dir);
}

TEST(FileVersionText, FourNumbersFromTheProjectVersion) {
  EXPECT_EQ(VersionText(1, 10, 1, 259), "1.10.1.259");
  EXPECT_EQ(VersionText(2, 0, 0, 15), "2.0.0.15");
  EXPECT_EQ(VersionText(65535, 0, 65535, 1), "65535.0.65535.1");

  std::ifstream in(std::string(QUELLIX_SOURCE_DIR) + "/CMakeLists.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  std::smatch m;
  const std::string top = ss.str();
  ASSERT_TRUE(std::regex_search(top, m, std::regex(R"(project\(Quellix VERSION ([0-9.]+))")));
  std::string want = m[1];
  while (std::count(want.begin(), want.end(), '.') < 3) want += ".0";
  EXPECT_EQ(FileVersionText(), want);
}

}  // namespace
