/*
 * Packs folders with TWWWPackCreator, unpacks them again and compares bytes, names, messages and
 * what is left on disk. The fixture makes the scratch folder the working folder, so relative paths
 * in the tests land there, and collects message boxes in a list that tests clear between steps.
 * Ordinary packs come from CreatePack; packs with odd or hostile names are built directly on
 * TMultiStream and then given to ExtractPackFile. A failure shows in up to three places: the false
 * result, the message for the user and the reason in LastError.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pack/umultistream.h"
#include "pack/uwpacker.h"
#include "platform/shell.h"
#include "tests/pack/pack_testing.h"
#include "tests/support/scratch.h"

using namespace quellix;
using namespace packtest;
namespace fs = std::filesystem;

namespace {

// A scratch folder with the message boxes caught; the working folder is
// moved into it for the test's duration, as the Maintenance commands work
// relative to it.
class WebPack : public ::testing::Test {
 protected:
  void SetUp() override {
    root = quellix::testing::MakeScratchDir("wp");
    old = fs::current_path();
    fs::current_path(root);
    previous = SetMessageHandler([this](const std::string& t) { messages.push_back(t); });
  }
  void TearDown() override {
    // The handler's lambda holds this fixture's pointer, so it must come off before the fixture is
    // destroyed. The working folder is likewise left before it is deleted.
    SetMessageHandler(previous);
    fs::current_path(old);
    fs::remove_all(root);
  }

  static void Write(const fs::path& p, const Bytes& data) {
    // A bare name such as junk.pwh has an empty parent path, so there is no folder to create.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  static Bytes Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }

  // A pack of the given entries, written as a file in the scratch folder.
  std::string PackOf(const std::vector<std::pair<std::string, Bytes>>& entries) {
    TMultiStream m;
    m.SetCompressed(true);
    for (const auto& [name, data] : entries) {
      m.AddStream(name);
      if (!data.empty()) m.Streams(m.Count() - 1)->Write(data.data(), static_cast<std::int32_t>(data.size()));
    }
    // Every call writes the same file, so a test can use only one crafted pack at a time.
    const std::string file = (root / "crafted.pwh").string();
    m.SaveToFile(file);
    return file;
  }

  fs::path root, old;
  std::vector<std::string> messages;
  TMessageHandler previous;
};

std::vector<std::string> NamesIn(const std::string& pack) {
  TMultiStream m;
  TFileStream f(pack, TFileMode::fmOpenReadShareDenyWrite);
  m.LoadFromStream(f);
  std::vector<std::string> names;
  for (int i = 0; i < m.Count(); ++i) names.push_back(m.Names(i));
  return names;
}

}  // namespace

TEST_F(WebPack, FolderRoundTripKeepsWindowsNames) {
  const Bytes html = Of("<html>About</html>\r\n"), jpg = Random(40000, 1), deep = Mixed(5000, 2);
  Write("bioabout/index.html", html);
  Write("bioabout/img/back.jpg", jpg);
  Write("bioabout/Auth.jpg", Of("A"));
  Write("bioabout/img/sub/deep.txt", deep);
  fs::create_directories("bioabout/empty");

  TWWWPackCreator c;
  ASSERT_TRUE(c.CreatePack("bioabout.pwh", "bioabout"));
  EXPECT_EQ(messages, std::vector<std::string>{"Done, saved into: bioabout.pwh"});
  // Entries start with the packed folder's name and follow the folded order, with a folder's
  // content standing in the folder's place: AUTH.JPG, then IMG, then INDEX.HTML, since M comes
  // before N.
  const std::vector<std::string> expect = {"bioabout\\Auth.jpg", "bioabout\\img\\back.jpg",
                                           "bioabout\\img\\sub\\deep.txt", "bioabout\\index.html"};
  EXPECT_EQ(NamesIn("bioabout.pwh"), expect);
  ASSERT_TRUE(c.CreatePack("again.pwh", "bioabout/"));  // a trailing slash changes nothing
  // The two packs have different file names, so equal bytes also show that the pack's own name
  // does not go into it.
  EXPECT_EQ(Read("again.pwh"), Read("bioabout.pwh"));

  messages.clear();
  for (int round = 0; round < 2; ++round) {  // the second run overwrites the first
    ASSERT_TRUE(c.ExtractPackFile((root / "out/tmpbio").string(), "bioabout.pwh"));
    EXPECT_EQ(Read("out/tmpbio/bioabout/index.html"), html);
    EXPECT_EQ(Read("out/tmpbio/bioabout/img/back.jpg"), jpg);
    EXPECT_EQ(Read("out/tmpbio/bioabout/img/sub/deep.txt"), deep);
    EXPECT_EQ(Read("out/tmpbio/bioabout/Auth.jpg"), Of("A"));
  }
  EXPECT_FALSE(fs::exists("out/tmpbio/bioabout/empty"));
  EXPECT_TRUE(messages.empty());
}

// Packs are written entry by entry on several threads; the file must be the
// container's own save of the same entries, with the same progress, however
// many threads there are. Files above 1 MiB are cut into pieces.
TEST_F(WebPack, PackIsTheContainersSaveWhateverTheThreads) {
  // Sizes sit around the limits: one byte above 1 MiB and 5 MiB for files that are cut into
  // pieces, 32768 and 33000 bytes at and just past a 32 KiB block, and an empty file, which has no
  // data to write.
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"big.bin", Mixed(5 << 20, 7)},    {"a/piece.bin", Mixed((1 << 20) + 1, 11)}, {"a/empty.txt", {}},
      {"a/noise.jpg", Random(70000, 8)}, {"a/b/page.html", Mixed(33000, 9)},        {"one.txt", Of("1")},
      {"z/last.txt", Mixed(32768, 10)},  {"z/run.dat", Bytes(100000, 0)},
  };
  for (const auto& [name, data] : files) Write(fs::path("site") / name, data);
  TWWWPackCreator c;
  std::vector<std::string> rel;
  c.ListFiles(rel, "site", "\\");

  TMultiStream m;
  m.SetCompressed(true);
  std::vector<std::int32_t> expectSteps;
  m.SetOnProgress([&](TObject*, std::int32_t p) { expectSteps.push_back(p); });
  for (const std::string& r : rel) {
    // ListFiles gives names with a leading separator, such as \a\piece.bin, so putting site in
    // front yields the entry name. The loop below turns the backslashes back to slashes to find
    // the file on disk.
    m.AddStream("site" + r);
    std::string local = r;
    std::replace(local.begin(), local.end(), '\\', '/');
    const Bytes data = Read("site" + local);
    if (!data.empty()) m.Streams(m.Count() - 1)->Write(data.data(), static_cast<std::int32_t>(data.size()));
  }
  TFastMemoryStream saved;
  m.SaveToStream(saved);
  const Bytes expect = All(saved);

  for (const char* threads : {"1", "3"}) {
    ::setenv("QUELLIX_PACK_THREADS", threads, 1);
    std::vector<std::int32_t> steps;
    c.OnProgress = [&](TObject*, std::int32_t p) { steps.push_back(p); };
    // The result is kept and checked only after the variable is unset, because a failing ASSERT
    // leaves the test at once and later tests would inherit the thread count.
    const bool ok = c.CreatePack("site.pwh", "site");
    ::unsetenv("QUELLIX_PACK_THREADS");
    ASSERT_TRUE(ok) << threads << ": " << c.LastError();
    EXPECT_EQ(Read("site.pwh"), expect) << threads;
    EXPECT_EQ(steps, expectSteps) << threads;
    EXPECT_FALSE(fs::exists("site.pwh.part"));
  }
}

TEST_F(WebPack, EmptyTreeAndFailures) {
  fs::create_directories("nothing/inside");
  TWWWPackCreator c;
  ASSERT_TRUE(c.CreatePack("empty.pwh", "nothing"));
  // 84 bytes is the pack header alone; the first entry would start at that offset.
  EXPECT_EQ(fs::file_size("empty.pwh"), 84u);

  EXPECT_FALSE(c.CreatePack("missing.pwh", "no-such-folder"));
  EXPECT_FALSE(c.ExtractPackFile("out", "no-such.pwh"));
  Write("junk.pwh", Of("this is no pack at all"));
  EXPECT_FALSE(c.ExtractPackFile("out", "junk.pwh"));
  EXPECT_FALSE(c.ExtractResource("out", "NoSuchResource"));
  // One message per call above, in order. A pack file that cannot be opened is named in its
  // message, while one that opens but holds no pack gets the general text.
  EXPECT_EQ(messages, (std::vector<std::string>{"Done, saved into: empty.pwh", "Some error accoured!",
                                                "Failed to read from no-such.pwh", "Some error accoured!",
                                                "Failed to read from resource NoSuchResource"}));
  EXPECT_FALSE(c.LastError().empty());
}

// Names the pack cannot hold whole are refused before anything is written;
// nothing is cut. Empty folders are named as not packed.
TEST_F(WebPack, CreateRefusesNamesItCannotHold) {
  // "site\" and the name: 5 + 123 bytes is the most a name may take.
  const std::string longest(123, 'n'), over = std::string(124, 'n');
  // The names alike in 123 bytes take 5 + 125 = 130 bytes. Cut to 128 they would become the same
  // entry, which is why the refusal matters more than the length.
  const struct {
    const char* What;
    std::vector<std::string> Files;  // below site/
    const char* Message;             // part of the reason, "" for success
  } cases[] = {
      {"longest name", {longest, "x.txt"}, ""},
      {"name over the limit", {over}, "entry name is 129 bytes, a pack holds names of at most 128"},
      {"two names alike in their first 123 bytes", {longest + ".a", longest + ".b"}, "at most 128"},
      {"backslash", {"a.txt", "back\\slash.txt"}, "packs use the backslash to separate folders"},
      {"backslash in a folder", {"dir\\x/f.txt"}, "packs use the backslash to separate folders"},
  };
  for (const auto& c : cases) {
    fs::remove_all("site");
    fs::remove("out.pwh");
    messages.clear();
    for (const std::string& f : c.Files) Write("site/" + f, Of(f));
    TWWWPackCreator creator;
    const bool ok = creator.CreatePack("out.pwh", "site");
    // An empty Message marks the case that must succeed; the checks after this block are for
    // refusals only.
    if (*c.Message == 0) {
      EXPECT_TRUE(ok) << c.What << ": " << creator.LastError();
      EXPECT_EQ(NamesIn("out.pwh").size(), c.Files.size()) << c.What;
      continue;
    }
    EXPECT_FALSE(ok) << c.What;
    EXPECT_NE(creator.LastError().find(c.Message), std::string::npos) << c.What << ": " << creator.LastError();
    EXPECT_NE(creator.LastError().find("site/"), std::string::npos) << c.What << ": names the file";
    EXPECT_FALSE(fs::exists("out.pwh")) << c.What;
    EXPECT_EQ(messages, std::vector<std::string>{"Some error accoured!"}) << c.What;
  }
}

TEST_F(WebPack, EmptyFoldersAreNamedAsNotPacked) {
  fs::create_directories("site/empty");
  fs::create_directories("site/full/inner");
  Write("site/full/f.txt", Of("f"));
  TWWWPackCreator c;
  ASSERT_TRUE(c.CreatePack("out.pwh", "site"));
  EXPECT_EQ(c.EmptyFolders, (std::vector<std::string>{"site/empty", "site/full/inner"}));
  EXPECT_EQ(NamesIn("out.pwh"), std::vector<std::string>{"site\\full\\f.txt"});
  EXPECT_EQ(c.LastPack.Files, 1);
  EXPECT_EQ(c.LastPack.Bytes, 1);
  // Packed is the size of the whole pack file, headers included, while Bytes counts the content
  // before compression, here the single byte f.
  EXPECT_EQ(c.LastPack.Packed, static_cast<std::int64_t>(fs::file_size("out.pwh")));
}

TEST_F(WebPack, DamagedPackIsReported) {
  Write("site/page.html", Mixed(20000, 3));
  TWWWPackCreator c;
  ASSERT_TRUE(c.CreatePack("site.pwh", "site"));
  Bytes b = Read("site.pwh");
  // The offset skips the 84-byte pack header, the entry's 144-byte header, the 4-byte LZRW mark
  // and the 4-byte length of the first block, then goes 500 bytes into that block.
  b[84 + 144 + 8 + 500] ^= 0x10;  // inside the compressed data
  Write("site.pwh", b);
  messages.clear();
  EXPECT_FALSE(c.ExtractPackFile("out", "site.pwh"));
  EXPECT_EQ(messages, std::vector<std::string>{"Some error accoured!"});
  const std::string why = c.LastError();
  // A flipped bit can make the block undecodable or make it decode to other bytes, which only the
  // CRC notices, so either reason is accepted.
  EXPECT_TRUE(why == "LZRW1KH : CRC Error!" || why == "LZRW1KH : Wrong format") << why;
}

TEST_F(WebPack, NamesWithoutLeadingBackslashAndOddSeparators) {
  // The second name reads \a\\b\.\c.txt: the leading separator, the empty part and the dot drop
  // out, leaving a/b/c.txt. The entry without a name is skipped and does not fail the run.
  const std::string pack =
      PackOf({{"plain.txt", Of("1")}, {"\\a\\\\b\\.\\c.txt", Of("2")}, {"", Of("skipped")}});
  TWWWPackCreator c;
  ASSERT_TRUE(c.ExtractPackFile("out", pack));
  EXPECT_EQ(Read("out/plain.txt"), Of("1"));
  EXPECT_EQ(Read("out/a/b/c.txt"), Of("2"));
}

// Names that lead out of the target folder are refused before anything of
// them is written, and nothing of the run stays.
TEST_F(WebPack, EscapingNamesAreRefused) {
  Write("canary.txt", Of("canary"));
  // Covers climbing with either separator, absolute paths, a server share, a drive, a colon and a
  // NUL. A single leading backslash is accepted elsewhere, but not two. The length 8 is needed
  // because a plain literal would end at the NUL and leave the harmless name nu.
  const std::string bad[] = {"..\\canary.txt",
                             "\\x\\..\\..\\canary.txt",
                             "/etc/quellix-evil",
                             "\\\\server\\share\\f",
                             "C:\\evil.txt",
                             "dir\\a:b",
                             std::string("nu\0l.txt", 8),
                             "x/../../canary.txt"};
  for (const std::string& name : bad) {
    fs::remove_all("out");
    messages.clear();
    // The good entry comes first, so a run that wrote entries as it met them would leave good.txt
    // behind.
    const std::string pack = PackOf({{"good.txt", Of("g")}, {name, Of("pwned")}});
    TWWWPackCreator c;
    EXPECT_FALSE(c.ExtractPackFile("out", pack)) << name;
    EXPECT_EQ(messages, std::vector<std::string>{"Some error accoured!"});
    EXPECT_EQ(Read("canary.txt"), Of("canary"));
    // The run leaves nothing: not the good entry, not the folder it made.
    EXPECT_FALSE(fs::exists("out")) << name;
  }
}

TEST_F(WebPack, LinksInTheTargetAreNotFollowed) {
  fs::create_directories("outside");
  Write("canary.txt", Of("canary"));
  fs::create_directories("out");
  fs::create_directory_symlink(root / "outside", "out/linkdir");
  fs::create_symlink(root / "canary.txt", "out/file.txt");
  TWWWPackCreator c;
  EXPECT_FALSE(c.ExtractPackFile("out", PackOf({{"linkdir\\pwn.txt", Of("x")}})));
  EXPECT_TRUE(fs::is_empty("outside"));
  // A link standing where a file goes is replaced, never written through.
  EXPECT_TRUE(c.ExtractPackFile("out", PackOf({{"file.txt", Of("new")}})));
  // Had the data gone through the link, this file would now hold the new content.
  EXPECT_EQ(Read("canary.txt"), Of("canary"));
  EXPECT_FALSE(fs::is_symlink("out/file.txt"));
  EXPECT_EQ(Read("out/file.txt"), Of("new"));
}

TEST_F(WebPack, ForceFoldersAndResources) {
  TWWWPackCreator c;
  // The last part of the path is taken as a file name: the folders before it are made, index.html
  // is not.
  c.ForceFolders((root / "T/tmpbio/bioabout/index.html").string());
  EXPECT_TRUE(fs::is_directory("T/tmpbio/bioabout"));
  EXPECT_FALSE(fs::exists("T/tmpbio/bioabout/index.html"));
  c.ForceFolders("rel/index.html");
  EXPECT_TRUE(fs::is_directory("rel"));

  // The program's own About pack, found whatever the case of its name.
  ASSERT_TRUE(c.ExtractResource((root / "tmpbio").string(), "bioabout"));
  EXPECT_TRUE(fs::is_regular_file("tmpbio/bioabout/index.html"));
  ASSERT_TRUE(c.ExtractResource("rep", "BioReport"));
  // The folder below rep comes from the entry names in the pack, so it is report and not the
  // resource's name.
  EXPECT_TRUE(fs::is_regular_file("rep/report/report.html"));
  EXPECT_TRUE(messages.empty());
}

// Names in a folder are ordered folded to upper case, then as they are, so
// "_" and the other signs between "Z" and "a" come after the letters.
TEST_F(WebPack, NamesAreListedFoldedToUpperCase) {
  for (const char* n : {"b", "_x", "a", "B", "A", "[", "0"}) Write(fs::path("site") / n, Of("1"));
  TWWWPackCreator c;
  std::vector<std::string> rel;
  c.ListFiles(rel, "site", "\\");
  // Plain byte order would give 0, A, B, [, _x, a, b, and folding to lower case would put [ and _x
  // before the letters. Names equal after folding are settled by their bytes, so A comes before a.
  EXPECT_EQ(rel, (std::vector<std::string>{"\\0", "\\A", "\\a", "\\B", "\\b", "\\[", "\\_x"}));
}
