#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "platform/registry.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Has a backslash at both ends on purpose; opening the same path without them must reach the same
// section.
const char* kKey = "\\Software\\Brelvo\\Quellix\\";

// Holds the scratch folder and the settings path, plus raw access to the file that goes around
// TRegistry.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = quellix::testing::MakeScratchDir("reg");
    // The sub folder is not made here, so a test can see whether TRegistry creates it or leaves
    // the disk untouched.
    file = dir + "/sub/Quellix.reg";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Replaces the file with exactly these bytes. The temporary stream closes at the end of the
  // statement, so the text is on disk before the registry looks.
  void Put(const std::string& text) {
    fs::create_directories(dir + "/sub");
    std::ofstream(file, std::ios::binary) << text;
  }
  // Returns the bytes unchanged, or an empty string when the file cannot be opened.
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir, file;
};

// Checks the text form as well as the values, as other readers of this format rely on the header,
// the escapes and the eight-digit dwords.
TEST_F(RegistryTest, TypedValuesRoundTripInRegeditForm) {
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));  // creates folder and file
  EXPECT_TRUE(reg.WriteString("LZName", "Ann"));
  EXPECT_TRUE(reg.WriteInteger("LBorn", 0x000b05fd));
  // Negative numbers are stored as their two's complement, so -5 appears as fffffffb and must come
  // back signed.
  EXPECT_TRUE(reg.WriteInteger("XPos", -5));
  EXPECT_TRUE(reg.WriteString("Quote\"d", "a\\b \"c\""));
  // Each value ends with its line in the file, so a text holding line breaks needs a form that
  // does not split it.
  EXPECT_TRUE(reg.WriteString("Lines", "one\r\ntwo"));
  EXPECT_TRUE(reg.WriteString("Umlaut", "J\xc3\xbcrgen"));
  reg.CloseKey();

  const std::string text = Slurp(file);
  EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\"LZName\"=\"Ann\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"LBorn\"=dword:000b05fd\n"), std::string::npos);
  EXPECT_NE(text.find("\"XPos\"=dword:fffffffb\n"), std::string::npos);
  EXPECT_NE(text.find("\"Quote\\\"d\"=\"a\\\\b \\\"c\\\"\"\n"), std::string::npos);

  // A second object has to load from disk, which shows that nothing was only held in memory.
  TRegistry again(file);
  ASSERT_TRUE(again.OpenKey("Software\\Brelvo\\Quellix", false));
  EXPECT_EQ(again.ReadString("lzname"), "Ann");  // names ignore case
  EXPECT_EQ(again.ReadInteger("LBorn"), 0x000b05fd);
  EXPECT_EQ(again.ReadInteger("XPos"), -5);
  EXPECT_EQ(again.ReadString("Quote\"d"), "a\\b \"c\"");
  EXPECT_EQ(again.ReadString("Lines"), "one\r\ntwo");
  EXPECT_EQ(again.ReadString("Umlaut"), "J\xc3\xbcrgen");
  // An integer read wants a DWORD, a text read a string.
  EXPECT_EQ(again.ReadInteger("LZName"), std::nullopt);
  EXPECT_EQ(again.ReadString("LBorn"), std::nullopt);
  EXPECT_EQ(again.ReadInteger("Missing"), std::nullopt);
}

// Writing one value rewrites the file, so types the program does not use and keys it never opened
// have to be carried along.
TEST_F(RegistryTest, OtherTypesAndOtherKeysSurviveAWrite) {
  const std::string other =
      "\"Path\"=hex(2):25,48,4f,4d,45,25,2f,78,00\n"
      "\"Multi\"=hex(7):61,00,62,00,\\\n"
      "  00\n"
      "\"Blob\"=hex:01,ff\n";
  Put("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"me\"\n\n"
      "[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n" +
      other);
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  EXPECT_EQ(reg.ReadString("Path"), "%HOME%/x");  // expandable, left unexpanded
  EXPECT_EQ(reg.ReadInteger("Path"), std::nullopt);
  // A multi-string is neither a plain text nor a number, so reading it as text gives nothing
  // rather than a part of it.
  EXPECT_EQ(reg.ReadString("Multi"), std::nullopt);
  ASSERT_TRUE(reg.WriteInteger("Period", 45));

  // The key is still open here: a write reaches the file at once and does not wait for CloseKey.
  const std::string text = Slurp(file);
  EXPECT_NE(text.find("\"Path\"=hex(2):25,48,4f,4d,45,25,2f,78,00\n"), std::string::npos) << text;
  // The value came in on two lines joined by a backslash and is written back as one, with the same
  // bytes.
  EXPECT_NE(text.find("\"Multi\"=hex(7):61,00,62,00,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Blob\"=hex:01,ff\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"me\"\n"), std::string::npos);
  // Unknown types and folded lines are not damage, so nothing is set aside.
  EXPECT_FALSE(fs::exists(file + ".bad"));
}

// Each case: a file whose readable values must still read, and whose damage
// must be kept aside as .bad at the next write.
TEST_F(RegistryTest, DamagedFilesGiveWhatCanBeReadAndAreKeptAside) {
  const std::string sec = "[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n";
  // In the first row the length 12 is passed because the text starts with a NUL. Without the
  // header nothing is trusted, not even a good line. Ten hex digits are too many for a dword,
  // while the single digit 7 is fine. After a cut-off section line the next value has no key to
  // belong to.
  struct Case {
    const char* what;
    std::string text;
    bool goodSurvives;  // "Good"=dword:7 is readable
  } cases[] = {
      {"binary garbage", std::string("\x00\xff\x13garbage\n\x01", 12), false},
      {"no header", sec + "\"Good\"=dword:00000007\n", false},
      {"broken line among good ones", "REGEDIT4\n" + sec + "\"Good\"=dword:7\n\"Bad\"=dword:zz\n", true},
      {"huge number", "REGEDIT4\n" + sec + "\"Period\"=dword:1000000000\n\"Good\"=dword:7\n", true},
      {"unterminated string", "REGEDIT4\n" + sec + "\"LZName\"=\"Ann\n\"Good\"=dword:7\n", true},
      {"value outside a key", "REGEDIT4\n\"Stray\"=dword:1\n" + sec + "\"Good\"=dword:7\n", true},
      {"bad hex bytes", "REGEDIT4\n" + sec + "\"H\"=hex(2):4g\n\"Good\"=dword:7\n", true},
      {"truncated section", "REGEDIT4\n[HKEY_CURRENT_USER\\Soft\n\"Good\"=dword:7\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the .bad file of the previous case, which would otherwise be mistaken for this
    // one's.
    fs::remove_all(dir + "/sub");
    Put(c.text);
    TRegistry reg(file);
    const bool open = reg.OpenKey(kKey, true);
    ASSERT_TRUE(open);
    // Damage costs only the lines it touches: a good value next to a broken one is still readable.
    EXPECT_EQ(reg.ReadInteger("Good"), c.goodSurvives ? std::optional<std::int32_t>(7) : std::nullopt);
    EXPECT_EQ(reg.ReadInteger("Period"), std::nullopt);
    EXPECT_EQ(reg.ReadString("LZName"), std::nullopt);
    ASSERT_TRUE(reg.WriteInteger("New", 1));
    // The copy holds the whole original text, not only the lines that failed.
    EXPECT_EQ(Slurp(file + ".bad"), c.text);
    // After the save the file parses cleanly, so the damage is not reported again.
    const TRegFileState now = ReadRegFile(file);
    EXPECT_FALSE(now.Content.Damaged) << now.Raw;
    TRegistry back(file);
    ASSERT_TRUE(back.OpenKey(kKey, false));
    EXPECT_EQ(back.ReadInteger("New"), 1);
    // The value rescued from the damaged file must also have gone into the new one.
    EXPECT_EQ(back.ReadInteger("Good"), c.goodSurvives ? std::optional<std::int32_t>(7) : std::nullopt);
  }
}

// Opening a FIFO for reading normally waits for a writer, and there is none, so a plain open would
// hang this test.
TEST_F(RegistryTest, NotARegularFileReadsAsDamagedWithoutBlocking) {
  fs::create_directories(dir + "/sub");
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const TRegFileState st = ReadRegFile(file);
  EXPECT_TRUE(st.Content.Damaged);
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));  // replaced by a real file
  EXPECT_TRUE(fs::is_regular_file(file));
  // The FIFO itself was moved aside, not read and copied.
  EXPECT_TRUE(fs::is_fifo(file + ".bad"));
}

TEST_F(RegistryTest, OversizedFileIsMovedAsideWhole) {
  const std::string big = "REGEDIT4\n" + std::string(33 * 1024 * 1024, ';');
  Put(big);
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_EQ(fs::file_size(file + ".bad"), big.size());
  EXPECT_FALSE(ReadRegFile(file).Content.Damaged);
}

// With no key open, a write has no place to go: it returns false and must not create the file
// either.
TEST_F(RegistryTest, OpenWithoutCreateFailsOnMissingKeyAndWritesNothing) {
  TRegistry reg(file);
  EXPECT_FALSE(reg.OpenKey(kKey, false));
  EXPECT_FALSE(reg.WriteInteger("X", 1));
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(RegistryTest, UnwritableFolderFailsWritesAndKeepsTheFile) {
  // A regular file where the folder should be stops every write, even as root.
  std::ofstream(dir + "/sub") << "x";
  TRegistry reg(file);
  // The folder cannot be made because a file has its name; open and write both report failure and
  // that file stays as it was.
  EXPECT_FALSE(reg.OpenKey(kKey, true));
  EXPECT_FALSE(reg.WriteInteger("X", 1));
  EXPECT_EQ(Slurp(dir + "/sub"), "x");
}

// Every write has to reread the file under the lock before saving, or one process would overwrite
// values another had just added. All 4 * 15 = 60 values must be there at the end.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  {
    // Makes the key before the forks, and closes the object so that the children do not inherit an
    // open one.
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
  }
  constexpr int kWriters = 4, kValues = 15;
  std::vector<pid_t> kids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child opens its own registry and leaves by _exit, which skips the fixture's cleanup
      // and would otherwise delete the folder under its siblings.
      TRegistry reg(file);
      bool ok = reg.OpenKey(kKey, true);
      for (int i = 0; i < kValues && ok; ++i)
        ok = reg.WriteInteger("W" + std::to_string(w) + "_" + std::to_string(i), w * 100 + i);
      ::_exit(ok ? 0 : 1);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i)
      EXPECT_EQ(reg.ReadInteger("W" + std::to_string(w) + "_" + std::to_string(i)), w * 100 + i);
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir + "/sub"))
    EXPECT_TRUE(e.path().filename() == "Quellix.reg" || e.path().filename() == "Quellix.reg.lock")
        << e.path();
}

// Files in the settings folder other than the file itself and its lock.
std::vector<std::string> Strays(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n != "Quellix.reg" && n != "Quellix.reg.lock") names.push_back(n);
  }
  return names;
}

// Builds Count dwords that all carry the same number, so a file mixing two saves shows up as
// differing values. Gen goes in lowest byte first: 100001 is 0x0186a1 and gives a1 86 01 00. Only
// the low 24 bits are kept, enough to tell one save from the next.
std::vector<TRegValue> Generation(int Count, std::int32_t Gen) {
  std::vector<TRegValue> values;
  for (int i = 0; i < Count; ++i) {
    TRegValue v{"V" + std::to_string(i), REG_DWORD, std::vector<std::uint8_t>(4)};
    v.Data[0] = static_cast<std::uint8_t>(Gen);
    v.Data[1] = static_cast<std::uint8_t>(Gen >> 8);
    v.Data[2] = static_cast<std::uint8_t>(Gen >> 16);
    values.push_back(v);
  }
  return values;
}

// A writer killed at random moments while it saves 14 values at once, over
// and over: after every kill the file holds one whole generation of them
// (the old values or the new ones, never a mix), and the next write leaves
// no temporary behind. QUELLIX_KILL_TRIALS sets the number of kills.
TEST_F(RegistryTest, KilledWritersLeaveOldOrNewValuesAndNoTemporary) {
  const char* env = std::getenv("QUELLIX_KILL_TRIALS");
  // An unset variable means 300 kills; otherwise the text is taken as a decimal number.
  const int trials = env ? std::atoi(env) : 300;
  constexpr int kValues = 14;
  {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // Generation 0 is complete before the first fork, so a writer killed before its first save
    // still leaves a full set to find.
    ASSERT_TRUE(reg.WriteValues(Generation(kValues, 0)));
  }
  // The fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // scheduling.
  std::mt19937 rng(17);
  int leftovers = 0, torn = 0;
  std::int32_t lastGen = -1;
  for (int t = 0; t < trials; ++t) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TRegistry reg(file);
      if (!reg.OpenKey(kKey, true)) ::_exit(1);
      // Runs until killed. The offset of 100000 per trial keeps the numbers of one trial apart
      // from those of the trial before.
      for (std::int32_t gen = 1;; ++gen) reg.WriteValues(Generation(kValues, t * 100000 + gen));
    }
    // Waits 200 to 3199 microseconds from the fork, so kills may fall before, during or between
    // saves.
    std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // If opening failed, the child left through _exit(1) and the trial would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";

    // The file and its neighbours are examined before a new TRegistry is opened, because its write
    // would clear the leftovers counted here.
    const TRegFileState st = ReadRegFile(file);
    ASSERT_FALSE(st.Content.Damaged) << st.Raw;
    TRegFile content = st.Content;
    TRegFile::TSection* sec = content.Find("HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix");
    ASSERT_NE(sec, nullptr);
    // Equal numbers collapse in the set, so exactly one entry means that all 14 values came from
    // the same save.
    std::set<std::uint32_t> gens;
    for (int i = 0; i < kValues; ++i) {
      TRegValue* v = FindValue(*sec, "V" + std::to_string(i));
      ASSERT_NE(v, nullptr);
      gens.insert(v->Data[0] | v->Data[1] << 8 | v->Data[2] << 16);
    }
    // Torn files are counted rather than stopping the run, so the summary can give the total.
    if (gens.size() != 1) ++torn;
    lastGen = static_cast<std::int32_t>(*gens.begin());
    // A temporary right after a kill is expected and only counted; it becomes a failure if it
    // outlives the next write.
    if (!Strays(dir + "/sub").empty()) ++leftovers;

    TRegistry next(file);
    ASSERT_TRUE(next.OpenKey(kKey, true));
    ASSERT_TRUE(next.WriteInteger("Probe", t));
    ASSERT_EQ(Strays(dir + "/sub"), std::vector<std::string>{}) << "after kill " << t;
  }
  EXPECT_EQ(torn, 0);
  // Still -1 if no trial ran, so a setting of zero kills does not pass unnoticed.
  EXPECT_GE(lastGen, 0);
  std::printf("kills: %d, temporaries left by a kill (removed by the next write): %d, torn files: %d\n",
              trials, leftovers, torn);
}

// Only a writer's own temporaries (".Quellix.reg.tmp-" and six letters or
// digits, a plain file) go with the next write; whatever else stands beside
// the settings file is the user's and stays as it is through many saves.
TEST_F(RegistryTest, LeftoverTemporariesGoWithTheNextWriteOthersStay) {
  Put("REGEDIT4\n");
  const std::vector<std::string> users = {
      "Quellix.reg.backup",     "Quellix.reg.2024v1",       "Quellix.reg.Ab3dE9",    "Quellix.reg.notes",
      "Quellix.reg.bad",        ".Quellix.reg.tmp-Ab3dE9x", ".Quellix.reg.tmp-Ab3d", ".Other.reg.tmp-Ab3dE9",
      "Quellix.reg.tmp-Ab3dE9", ".quellix.reg.tmp-Ab3dE9"};
  for (const std::string& n : users) std::ofstream(dir + "/sub/" + n) << "mine: " << n;
  std::ofstream(dir + "/sub/.Quellix.reg.tmp-Ab3dE9") << "left by a killed writer";
  std::ofstream(dir + "/sub/.Quellix.reg.bad.tmp-x1Y2z3") << "left while keeping a damaged file aside";
  fs::create_directory(dir + "/sub/.Quellix.reg.tmp-Folder");
  std::vector<std::string> expected = users;
  expected.push_back(".Quellix.reg.tmp-Folder");
  std::sort(expected.begin(), expected.end());
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  for (int save = 0; save < 40; ++save) {
    ASSERT_TRUE(reg.WriteInteger("Save", save));
    std::vector<std::string> left = Strays(dir + "/sub");
    std::sort(left.begin(), left.end());
    ASSERT_EQ(left, expected) << "save " << save;
  }
  for (const std::string& n : users) EXPECT_EQ(Slurp(dir + "/sub/" + n), "mine: " + n);
}

// A name written twice in a file (by hand, or by another program): the last
// line wins, names and keys compare without regard to case, and the next
// write keeps one line in the first one's place.
TEST_F(RegistryTest, NameWrittenTwiceTakesTheLastLine) {
  const std::string sec = "[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n";
  const struct {
    const char* What;
    std::string Values;
    std::int32_t Period;
    const char* Written;  // the line the next write keeps
  } cases[] = {
      {"same spelling", "\"Period\"=dword:00000001\n\"X\"=dword:00000000\n\"Period\"=dword:00000002\n", 2,
       "\"Period\"=dword:00000002\n\"X\"=dword:00000000\n"},
      {"other case", "\"Period\"=dword:00000001\n\"X\"=dword:00000000\n\"PERIOD\"=dword:00000003\n", 3,
       "\"PERIOD\"=dword:00000003\n\"X\"=dword:00000000\n"},
      {"key repeated in other case",
       "\"Period\"=dword:00000001\n\"X\"=dword:00000000\n[hkey_current_user\\software\\brelvo\\QUELLIX]\n"
       "\"period\"=dword:00000004\n",
       4, "\"period\"=dword:00000004\n\"X\"=dword:00000000\n"},
      {"other type last", "\"Period\"=dword:00000001\n\"X\"=dword:00000000\n\"Period\"=\"text\"\n", -1,
       "\"Period\"=\"text\"\n\"X\"=dword:00000000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Put("REGEDIT4\n\n" + sec + c.Values);
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    EXPECT_EQ(reg.ReadInteger("period").value_or(-1), c.Period);
    ASSERT_TRUE(reg.WriteInteger("New", 1));
    EXPECT_EQ(Slurp(file), "REGEDIT4\n\n" + sec + c.Written + "\"New\"=dword:00000001\n");
  }
}

// The file is read once; a change made by another process (a replacement,
// or an edit in place that changes its size or time) is read again, and
// the next write keeps it.
TEST_F(RegistryTest, FileChangedElsewhereIsReadAgain) {
  const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n";
  Put(head + "\"A\"=dword:00000001\n");
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  ASSERT_EQ(reg.ReadInteger("A"), 1);
  const auto reopen = [&] { return reg.OpenKey(kKey, false); };

  // Another writer of the store: a replacement (new inode).
  {
    TRegistry other(file);
    ASSERT_TRUE(other.OpenKey(kKey, false));
    ASSERT_TRUE(other.WriteInteger("A", 2));
  }
  ASSERT_TRUE(reopen());
  EXPECT_EQ(reg.ReadInteger("A"), 2);

  // An editor writing in place: same inode, same size, another time.
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  const std::string edited = head + "\"A\"=dword:00000003\n";
  ASSERT_EQ(edited.size(), static_cast<std::size_t>(st.st_size));
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f << edited;
  }
  const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 1, st.st_mtim.tv_nsec}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
  ASSERT_TRUE(reopen());
  EXPECT_EQ(reg.ReadInteger("A"), 3);

  // The same edit with the time put back is a file the store already has:
  // it is not read again (what the stamp is for).
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f << head + "\"A\"=dword:00000009\n";
  }
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
  ASSERT_TRUE(reopen());
  EXPECT_EQ(reg.ReadInteger("A"), 3);

  // A write takes the file as it stands under the lock, not the copy.
  Put(head + "\"A\"=dword:00000005\n\"B\"=dword:00000006\n");
  ASSERT_TRUE(reg.WriteInteger("C", 7));
  TRegistry back(file);
  ASSERT_TRUE(back.OpenKey(kKey, false));
  EXPECT_EQ(back.ReadInteger("A"), 5);
  EXPECT_EQ(back.ReadInteger("B"), 6);
  EXPECT_EQ(back.ReadInteger("C"), 7);
}

// Dotfiles kept elsewhere and linked: a write goes through the link to its
// target, replaced atomically beside itself, and the link stays.
TEST_F(RegistryTest, LinkedSettingsFileIsWrittenThrough) {
  const std::string repo = dir + "/dotfiles";
  fs::create_directories(repo);
  fs::create_directories(dir + "/sub");
  std::ofstream(repo + "/Quellix.reg")
      << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n\"A\"=dword:00000001\n";
  fs::create_symlink("../dotfiles/Quellix.reg", file);  // relative, as such links usually are
  std::ofstream(repo + "/.Quellix.reg.tmp-Zz9Zz9") << "left by a crash";
  {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_EQ(reg.ReadInteger("A"), 1);
    ASSERT_TRUE(reg.WriteInteger("B", 2));
  }
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_NE(Slurp(repo + "/Quellix.reg").find("\"B\"=dword:00000002"), std::string::npos);
  std::vector<std::string> inRepo;
  for (const auto& e : fs::directory_iterator(repo)) inRepo.push_back(e.path().filename().string());
  EXPECT_EQ(inRepo, std::vector<std::string>{"Quellix.reg"});

  // A dangling link: its target is made when its folder exists; a link
  // into nowhere is replaced by the file itself.
  fs::remove(repo + "/Quellix.reg");
  {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.WriteInteger("C", 3));
  }
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_NE(Slurp(repo + "/Quellix.reg").find("\"C\"=dword:00000003"), std::string::npos);
  fs::remove(file);
  fs::create_symlink(dir + "/nowhere/Quellix.reg", file);
  {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    ASSERT_TRUE(reg.WriteInteger("D", 4));
  }
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_NE(Slurp(file).find("\"D\"=dword:00000004"), std::string::npos);
}

// Whatever stands at the lock's place is replaced, so it can never make
// every save fail, nor let another user hold the lock.
TEST_F(RegistryTest, PlantedLockIsReplaced) {
  const std::string lock = file + ".lock";
  // Plant puts something at the lock's path and answers false if it could not, in which case the
  // round is skipped.
  struct Case {
    const char* What;
    std::function<bool()> Plant;
  };
  const Case cases[] = {
      {"dangling link", [&] { return ::symlink((dir + "/gone").c_str(), lock.c_str()) == 0; }},
      {"link to a file",
       [&] {
         // The target has known content, so the check at the end shows whether anything was
         // written through the link.
         std::ofstream(dir + "/victim") << "keep";
         return ::symlink((dir + "/victim").c_str(), lock.c_str()) == 0;
       }},
      {"another user's file",
       [&] {
         std::ofstream(lock) << "";
         return ::geteuid() == 0 && ::chown(lock.c_str(), 65534, 65534) == 0 &&
                ::chmod(lock.c_str(), 0644) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Starts each case without the previous lock or settings file.
    fs::remove_all(dir + "/sub");
    fs::create_directories(dir + "/sub");
    if (!c.Plant()) {
      std::printf("skipped planting %s (needs root)\n", c.What);
      continue;
    }
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_TRUE(reg.WriteInteger("X", 1));
    // lstat does not follow links, so a link left in place would fail the regular-file check even
    // if it pointed to a good file.
    struct stat st {};
    ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
  EXPECT_EQ(Slurp(dir + "/victim"), "keep");
}

// A text the program reads and writes back unchanged keeps its stored form
// byte for byte: bytes after a NUL, control characters, an expandable type.
TEST_F(RegistryTest, UnchangedTextsAreWrittenBackByteForByte) {
  // The four lines are later searched for as one block, so their order must hold as well as their
  // bytes.
  const std::string stored =
      "\"Nul\"=hex(1):41,00,42,00\n"
      "\"Ctl\"=hex(1):61,1b,62,00\n"
      "\"Home\"=hex(2):25,48,4f,4d,45,25,00\n"
      "\"Plain\"=\"x\"\n";
  Put("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n" + stored);
  // Repeating the save catches a change that would only show when one round's output is read by
  // the next.
  for (int save = 0; save < 3; ++save) {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, false));
    std::vector<TRegValue> back;
    for (const char* n : {"Nul", "Ctl", "Home", "Plain"}) {
      const std::string text = reg.ReadString(n).value();
      // Everything is handed back as plain REG_SZ, even Home, which was stored as expandable.
      // WriteValues has to notice that the text equals the stored one and keep the old type and
      // bytes.
      back.push_back(TRegValue{n, REG_SZ, {text.begin(), text.end()}});
    }
    // Reading stops at the first NUL, so the bytes after it are invisible to the caller and would
    // be lost if the short text were saved as it is.
    EXPECT_EQ(reg.ReadString("Nul"), "A");
    ASSERT_TRUE(reg.WriteValues(back));
    EXPECT_NE(Slurp(file).find(stored), std::string::npos) << "save " << save << ":\n" << Slurp(file);
  }
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, false));
  // A text that really differs replaces the stored form, hidden bytes included.
  ASSERT_TRUE(reg.WriteString("Nul", "changed"));
  EXPECT_NE(Slurp(file).find("\"Nul\"=\"changed\"\n"), std::string::npos);
  ASSERT_TRUE(reg.WriteString("Ctl", std::string("a\0b", 3)));  // a new text with a NUL keeps every byte
  TRegistry again(file);
  ASSERT_TRUE(again.OpenKey(kKey, false));
  // Exactly the three given bytes come back, with no terminator added.
  EXPECT_EQ(again.ReadValue("Ctl")->Data, (std::vector<std::uint8_t>{'a', 0, 'b'}));
}

}  // namespace
