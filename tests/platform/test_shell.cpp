#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "tests/support/scratch.h"

namespace {

// What may reach a terminal: printable text and whole UTF-8 characters as
// they are, every control character and every stray byte as \xNN.
TEST(Printable, EscapesControlsAndStrayBytesOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"bioabout\\index.html", "bioabout\\index.html"},
      {"red\x1b[31m", "red\\x1b[31m"},
      {std::string("nu\0l", 4), "nu\\x00l"},
      {"tab\tline\r\n\x7f", "tab\\x09line\\x0d\\x0a\\x7f"},
      {"J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x8e\x82", "J\xc3\xbcrgen \xe2\x82\xac \xf0\x9f\x8e\x82"},
      {"csi\xc2\x9b"
       "2J",
       "csi\\xc2\\x9b2J"},  // C1 control written as UTF-8
      {"raw\x9b"
       "2J",
       "raw\\x9b2J"},                             // C1 control as a lone byte
      {"cut\xe2\x82", "cut\\xe2\\x82"},           // a character cut short
      {"over\xc0\xaf", "over\\xc0\\xaf"},         // overlong "/"
      {"sur\xed\xa0\x80", "sur\\xed\\xa0\\x80"},  // a surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(quellix::Printable(in), out);
}

// A scope hears the messages while it lives and hands them back to the
// handler before it when it ends, an exception leaving it too.
TEST(MessageHandlerScope, HearsWhileItLivesAndRestoresTheOneBefore) {
  std::vector<std::string> outer, inner;
  const quellix::TMessageHandlerScope first([&](const std::string& T) { outer.push_back(T); });
  {
    const quellix::TMessageHandlerScope second([&](const std::string& T) { inner.push_back(T); });
    quellix::ShowMessage("in");
  }
  quellix::ShowMessage("after");
  try {
    const quellix::TMessageHandlerScope third([&](const std::string& T) { inner.push_back(T); });
    throw std::runtime_error("leaves the scope");
  } catch (const std::runtime_error&) {
  }
  quellix::ShowMessage("after the throw");
  EXPECT_EQ(inner, std::vector<std::string>{"in"});
  EXPECT_EQ(outer, (std::vector<std::string>{"after", "after the throw"}));
}

// A folder tree with links leading out of it, removed either way: the links
// go as entries, what they point at stays; dot-named entries stay only when
// kept, and then the folders holding them stay too.
TEST(RemoveFolder, FollowsNoLinkAndKeepsDotNamesOnlyWhenAsked) {
  namespace fs = std::filesystem;
  using quellix::TDotNames;
  const auto put = [](const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  };
  const std::string root = quellix::testing::MakeScratchDir("removefolder");
  const std::string outside = root + "/outside";
  put(outside + "/mine.txt");
  const struct {
    TDotNames Dots;
    bool Gone;
  } cases[] = {{TDotNames::Remove, true}, {TDotNames::Keep, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Gone ? "dot names removed" : "dot names kept");
    const std::string folder = root + "/tree";
    put(folder + "/a/b/c.txt");
    put(folder + "/.hidden/d.txt");
    put(folder + "/e/.f");
    fs::create_directory_symlink(outside, folder + "/a/linkdir");
    fs::create_symlink(outside + "/mine.txt", folder + "/linkfile");
    EXPECT_EQ(quellix::RemoveFolder(folder, c.Dots), c.Gone);
    EXPECT_TRUE(fs::exists(outside + "/mine.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/a")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/linkfile")));
    EXPECT_EQ(fs::exists(folder + "/.hidden/d.txt"), !c.Gone);
    EXPECT_EQ(fs::exists(folder + "/e/.f"), !c.Gone);
    fs::remove_all(folder);
  }
  // A link standing at the folder's own place is not followed either.
  fs::create_directory_symlink(outside, root + "/tree");
  EXPECT_FALSE(quellix::RemoveFolder(root + "/tree", TDotNames::Remove));
  EXPECT_TRUE(fs::exists(outside + "/mine.txt"));
  fs::remove_all(root);
}

}  // namespace
