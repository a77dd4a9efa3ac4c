/*
 * Checks the CHM help file reader at two levels. The ChmTables tests pass small hand-built byte
 * strings straight to the parsing functions, so they need no file on disk and can place each cut
 * or false length exactly. The BuiltChm tests open the help file made by the build, compare its
 * answers and pages with the help sources, and then feed the reader damaged copies written to a
 * scratch folder. Without a built help file the BuiltChm tests are skipped, not failed.
 */
#include "platform/chmfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "pack/uutil.h"
#include "platform/shell.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Lowest byte first, whatever the byte order of the machine: 1000 is 0x3E8 and gives E8 03 00 00.
// The cast keeps only the low eight bits of each shifted value.
std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// The braces build a string from a list of two characters, low byte first: 900 is 0x384 and gives
// 84 03.
std::string Le16(std::uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Binary mode keeps line ends as they are, which the byte comparisons and fixed offsets below
// depend on. A file that can't be opened gives an empty string.
std::string Slurp(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The help file of the build, beside the program (build/app/).
std::string BuiltHelpFile() { return TUtils::FolderOf(ProgramFilePath()) + "../app/quellix.chm"; }

TEST(ChmTables, ContextStringsAreReadWithinTheTables) {
  // The explicit length of 23 keeps the embedded zero bytes and leaves out the literal's own
  // terminator. So "/b/one.htm" starts at offset 1, "two.htm" at 12, and "cut" at 20 runs to the
  // end with no zero after it.
  const std::string strings = std::string("\0/b/one.htm\0two.htm\0cut", 23);
  // Builds a byte count followed by pairs of context number and string offset; extra falsifies the
  // count only. With 4000, one pair announces 4008 bytes and must still be found. With -8, two
  // pairs announce 8 of their 16 bytes, so context 1005 lies outside the table.
  const auto ivb = [](std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> pairs, int extra = 0) {
    std::string body;
    for (auto [c, o] : pairs) body += Le32(c) + Le32(o);
    return Le32(static_cast<std::uint32_t>(body.size() + extra)) + body;
  };
  struct Case {
    const char* what;
    std::string ivb;
    std::uint32_t context;
    std::string want;
  } cases[] = {
      {"first pair", ivb({{1000, 1}, {1005, 12}}), 1000, "/b/one.htm"},
      {"second pair", ivb({{1000, 1}, {1005, 12}}), 1005, "two.htm"},
      {"unknown context", ivb({{1000, 1}}), 7, ""},
      {"offset past the strings", ivb({{1000, 500}}), 1000, ""},
      {"string without its end", ivb({{1000, 20}}), 1000, ""},
      {"count larger than the table", ivb({{1000, 1}}, 4000), 1000, "/b/one.htm"},
      {"count cuts the table short", ivb({{1000, 1}, {1005, 12}}, -8), 1005, ""},
      {"count only", Le32(64), 1000, ""},
      {"empty table", "", 1000, ""},
      {"half a pair", Le32(8) + Le32(1000), 1000, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ContextStringFromTables(c.ivb, strings, c.context), c.want) << c.what;
}

TEST(ChmTables, SystemEntriesStopAtATruncatedEntry) {
  // An entry is a 16-bit code, a 16-bit data length and the data. The lengths given to std::string
  // below keep the closing zero, which counts as data but must not show up in the parsed values.
  const auto entry = [](std::uint16_t code, const std::string& data) {
    return Le16(code) + Le16(static_cast<std::uint16_t>(data.size())) + data;
  };
  const std::string good = Le32(3) + entry(9, std::string("x\0", 2)) + entry(2, std::string("start.htm\0", 10)) +
                           entry(3, std::string("Title\0", 6)) + entry(0, std::string("toc.hhc\0", 8));
  const TChmSystem s = ParseSystem(good);
  EXPECT_EQ(s.DefaultTopic, "start.htm");
  EXPECT_EQ(s.Title, "Title");
  EXPECT_EQ(s.ContentsFile, "toc.hhc");

  // An entry that claims more bytes than are left ends the table there.
  const std::string cut = Le32(3) + entry(3, std::string("T\0", 2)) + Le16(2) + Le16(900) + "start.htm";
  // The second entry claims 900 bytes where 9 are left, so its topic is dropped while the title
  // read before it stays.
  const TChmSystem t = ParseSystem(cut);
  EXPECT_EQ(t.Title, "T");
  EXPECT_EQ(t.DefaultTopic, "");
  // Two bytes are too few even for the 32-bit number in front of the entries.
  EXPECT_EQ(ParseSystem(std::string("\3\0", 2)).Title, "");
}

TEST(ChmTables, SitemapGivesEntriesWithTheirDepth) {
  // Mixes upper and lower case tags with double, single and no quotes. The "site properties"
  // object and the sitemap object that is never closed must give no entry, which leaves three.
  const std::string hhc = R"(<HTML><BODY><OBJECT type="text/site properties"><param name="X" value="y"></OBJECT>
<UL>
 <LI><OBJECT type="text/sitemap"><param name="Name" value="Top &amp; more"><param name="Local" value="a.htm"></OBJECT>
 <UL>
  <li><object type='text/sitemap'><PARAM NAME=name VALUE=Inner><param name="local" value="sub\b.htm#x"></object>
 </UL>
 <LI><OBJECT type="text/sitemap"><param name="Name" value="Heading"></OBJECT>
</UL>
<OBJECT type="text/sitemap"><param name="Name" value="Unclosed")";
  const std::vector<TChmContentsEntry> e = ParseSitemap(hhc);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].Level, 0);
  EXPECT_EQ(e[0].Name, "Top & more");
  EXPECT_EQ(e[0].Local, "a.htm");
  EXPECT_EQ(e[1].Level, 1);
  EXPECT_EQ(e[1].Name, "Inner");
  // The backslash and the fragment come through unchanged; a heading without a Local value, as in
  // the last entry, is still listed.
  EXPECT_EQ(e[1].Local, "sub\\b.htm#x");
  EXPECT_EQ(e[2].Level, 0);
  EXPECT_EQ(e[2].Local, "");
}

TEST(ChmTables, CompiledPathsMatchTheirTailInsideTheFile) {
  const std::set<std::string> inside = {"/a.htm", "/sub/b.htm"};
  const auto exists = [&](const std::string& p) { return inside.count(p) > 0; };
  // Of this path's tails only "/a.htm" is in the set. Backslashes count as separators, and a bare
  // name gets its leading slash.
  EXPECT_EQ(MatchCompiledPath("/build/help/project/a.htm", exists), "/a.htm");
  EXPECT_EQ(MatchCompiledPath("C:\\work\\help\\sub\\b.htm", exists), "/sub/b.htm");
  EXPECT_EQ(MatchCompiledPath("a.htm", exists), "/a.htm");
  EXPECT_EQ(MatchCompiledPath("/build/other.htm", exists), "");
  EXPECT_EQ(MatchCompiledPath("/build/", exists), "");
  EXPECT_EQ(MatchCompiledPath("", exists), "");
}

class BuiltChm : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(path)) GTEST_SKIP() << "no help file built at " << path;
    data = Slurp(path);
  }
  // A copy of the help file changed by Edit, as a file of the scratch folder.
  std::string Copy(const std::string& Name, const std::string& Bytes) {
    const std::string p = dir + "/" + Name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the caller opens the path.
    std::ofstream(p, std::ios::binary) << Bytes;
    return p;
  }
  // Runs after a skip too, since the scratch folder is made when the fixture object is
  // constructed, before SetUp.
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  const std::string path = BuiltHelpFile();
  std::string data;
  std::string dir = quellix::testing::MakeScratchDir("chm");
};

TEST_F(BuiltChm, ContextsDefaultTopicHelpOnHelpAndContents) {
  TChmFile chm;
  ASSERT_TRUE(chm.Open(path));
  EXPECT_EQ(chm.TopicOfContext(1000), "/understanding.htm");
  EXPECT_EQ(chm.TopicOfContext(1005), "/controls.htm");
  EXPECT_EQ(chm.TopicOfContext(0), "");
  EXPECT_EQ(chm.TopicOfContext(1001), "");
  EXPECT_EQ(chm.TopicOrDefault(1005), "/controls.htm");
  // An unknown context falls back to the default topic here, while TopicOfContext answers with an
  // empty string.
  EXPECT_EQ(chm.TopicOrDefault(1001), "/understanding.htm");
  EXPECT_EQ(chm.DefaultTopic(), "/understanding.htm");
  EXPECT_EQ(chm.HelpOnHelpTopic(), "/usinghelp.htm");
  EXPECT_EQ(chm.Title(), "Quellix Help");
  std::vector<std::string> names;
  // Joining name and target lets one comparison check order, titles and links, so a change to the
  // help contents needs the same change in this list.
  for (const TChmContentsEntry& e : chm.Contents()) names.push_back(e.Name + "=" + e.Local);
  EXPECT_EQ(names,
            (std::vector<std::string>{
                "Biorhythm Understanding=/understanding.htm", "The date controls and the chart=/controls.htm",
                "Menus and commands=/menus.htm", "The Birth Date Manager=/manager.htm",
                "Adding and editing a person=/person.htm", "Compatibility Report Settings=/compatibility.htm",
                "Choose visible biorhythms=/customize.htm", "Printing the chart=/printing.htm",
                "Tip of the Day=/tips.htm",
             "Picking a day, Mark Today and the legend=/chartday.htm",
             "Reminders in the calendar export=/reminders.htm",
             "Importing and exporting people=/peoplefiles.htm", "The year planner=/planner.htm",
             "How to use help=/usinghelp.htm"}));
  // Pages come out as they went in, style sheets and pictures too.
  std::string page;
  for (const char* f : {"controls.htm", "help.css", "cycles.svg"}) {
    ASSERT_TRUE(chm.ReadObject(std::string("/") + f, page)) << f;
    // Compares with the source tree, so a help page edited after the help file was built fails
    // here until it is rebuilt.
    EXPECT_EQ(page, Slurp(std::string(QUELLIX_SOURCE_DIR) + "/resources/help/" + f)) << f;
  }
  EXPECT_TRUE(chm.Exists("/CONTROLS.HTM"));
  EXPECT_FALSE(chm.ReadObject("/missing.htm", page));
  // page still held the last picture, so this shows that a failed read empties it.
  EXPECT_TRUE(page.empty());
}

// Damaged copies never crash the reader: each either fails to open or
// answers only what it can read in full.
TEST_F(BuiltChm, DamagedCopiesFailOrAnswerWhatTheyHold) {
  std::string flipped = data;
  // Starts at 0x60 to leave the file's first header intact; the next copy does the reverse and
  // zeroes just those bytes.
  for (std::size_t i = 0x60; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(~flipped[i]);
  std::string header = data;
  for (std::size_t i = 0; i < 0x60; ++i) header[i] = 0;
  // Sizes chmlib would allocate or divide by without a second look: the
  // directory block length (0x10 into the directory header at 0x78), the
  // compressed block length of the reset table (0x20 into it) and the
  // decoder's window and reset counts in the control data.
  const auto patched = [&](std::size_t At, std::uint32_t Value) {
    std::string d = data;
    d.replace(At, 4, Le32(Value));
    return d;
  };
  // Confirms that the directory header is where the fixed offsets below expect it.
  ASSERT_EQ(data.compare(0x78, 4, "ITSP"), 0);
  // The reset table: version 2, its count of blocks (which grows with the
  // pages), entries of 8 bytes from 0x28 on.
  std::size_t reset = std::string::npos;
  // Searches for the entry size and table offset, which sit 8 bytes into the reset table, then
  // accepts a match only if the version 2 stands 8 bytes before it.
  for (std::size_t at = data.find(Le32(8) + Le32(0x28));
       at != std::string::npos && reset == std::string::npos; at = data.find(Le32(8) + Le32(0x28), at + 1))
    if (at >= 8 && data.compare(at - 8, 4, Le32(2)) == 0) reset = at - 8;
  ASSERT_NE(reset, std::string::npos);
  // The match begins at the size field ahead of the "LZXC" mark, so the control data offsets below
  // count from there.
  const std::size_t control = data.find(Le32(6) + "LZXC");
  ASSERT_NE(control, std::string::npos);
  std::string tail = data;
  for (std::size_t i = tail.size() / 2; i < tail.size(); ++i) tail[i] = static_cast<char>(0xA5);
  struct Case {
    const char* what;
    std::string bytes;
    // False means Open must refuse the copy. True means only that it may open: the result isn't
    // checked, and the answers are judged instead.
    bool opens;
  } cases[] = {
      {"empty", "", false},
      {"header cut", data.substr(0, 40), false},
      {"first kilobyte", data.substr(0, 1024), true},
      {"half", data.substr(0, data.size() / 2), true},
      {"all but the last byte", data.substr(0, data.size() - 1), true},
      {"header zeroed", header, false},
      {"bytes flipped throughout", flipped, true},
      {"second half overwritten", tail, true},
      {"text instead", std::string(4000, 'x'), false},
      {"directory blocks of 2 GB", patched(0x78 + 0x10, 0x7FFFFFFF), false},
      {"directory past the end", patched(0x48, 0x7FFFFFF0), false},
      {"compressed blocks of 1 GB", patched(reset + 0x20, 0x40000000), false},
      {"compressed blocks of no length", patched(reset + 0x20, 0), false},
      {"a compressed block longer than its buffer", patched(reset + 0x18, 0x100000), false},
      {"pages past the last compressed block", patched(reset + 0x20, 0x1000), false},
      {"decoder window too small", patched(control + 0x10, 0), false},
      {"decoder window not a power of two", patched(control + 0x10, 3), false},
      {"no windows per reset", patched(control + 0x14, 0), false},
  };
  for (const Case& c : cases) {
    TChmFile chm;
    const bool opened = chm.Open(Copy("damaged.chm", c.bytes));
    if (!c.opens) {
      EXPECT_FALSE(opened) << c.what;
      continue;
    }
    // (Whether chmlib takes a damaged directory is its own affair; when it
    // does, every answer must name something that reads in full.)
    for (const std::string& topic :
         {chm.TopicOfContext(1000), chm.TopicOfContext(1005), chm.DefaultTopic(), chm.HelpOnHelpTopic()}) {
      // No answer is acceptable for a damaged file; a wrong topic name is not.
      if (topic.empty()) continue;
      std::string page;
      EXPECT_TRUE(topic == "/understanding.htm" || topic == "/controls.htm" || topic == "/usinghelp.htm")
          << c.what << ": " << topic;
      if (chm.ReadObject(topic, page)) {
        EXPECT_FALSE(page.empty()) << c.what;
      }
    }
  }
  // One object goes through two failed opens, a missing file and a folder, and must then still
  // answer queries with nothing.
  TChmFile missing;
  EXPECT_FALSE(missing.Open(dir + "/nothing.chm"));
  EXPECT_FALSE(missing.Open(dir));
  EXPECT_EQ(missing.TopicOfContext(1000), "");
  std::string page;
  EXPECT_FALSE(missing.ReadObject("/controls.htm", page));
}

}  // namespace
