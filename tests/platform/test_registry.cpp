#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

const char* kKey = "\\Software\\Brelvo\\Quellix\\";

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = quellix::testing::MakeScratchDir("reg");
    file = dir + "/sub/Quellix.reg";
  }
  void TearDown() override { fs::remove_all(dir); }

  void Put(const std::string& text) {
    fs::create_directories(dir + "/sub");
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir, file;
};

TEST_F(RegistryTest, TypedValuesRoundTripInRegeditForm) {
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));  // creates folder and file
  EXPECT_TRUE(reg.WriteString("LZName", "Ann"));
  EXPECT_TRUE(reg.WriteInteger("LBorn", 0x000b05fd));
  EXPECT_TRUE(reg.WriteInteger("XPos", -5));
  EXPECT_TRUE(reg.WriteString("Quote\"d", "a\\b \"c\""));
  EXPECT_TRUE(reg.WriteString("Lines", "one\r\ntwo"));
  EXPECT_TRUE(reg.WriteString("Umlaut", "J\xc3\xbcrgen"));
  reg.CloseKey();

  const std::string text = Slurp(file);
  EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\"LZName\"=\"Ann\"\n"), std::string::npos);
  EXPECT_NE(text.find("\"LBorn\"=dword:000b05fd\n"), std::string::npos);
  EXPECT_NE(text.find("\"XPos\"=dword:fffffffb\n"), std::string::npos);
  EXPECT_NE(text.find("\"Quote\\\"d\"=\"a\\\\b \\\"c\\\"\"\n"), std::string::npos);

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
  EXPECT_EQ(reg.ReadString("Multi"), std::nullopt);
  ASSERT_TRUE(reg.WriteInteger("Period", 45));

  const std::string text = Slurp(file);
  EXPECT_NE(text.find("\"Path\"=hex(2):25,48,4f,4d,45,25,2f,78,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Multi\"=hex(7):61,00,62,00,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Blob\"=hex:01,ff\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=\"me\"\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(file + ".bad"));
}

// Each case: a file whose readable values must still read, and whose damage
// must be kept aside as .bad at the next write.
TEST_F(RegistryTest, DamagedFilesGiveWhatCanBeReadAndAreKeptAside) {
  const std::string sec = "[HKEY_CURRENT_USER\\Software\\Brelvo\\Quellix]\n";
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
    fs::remove_all(dir + "/sub");
    Put(c.text);
    TRegistry reg(file);
    const bool open = reg.OpenKey(kKey, true);
    ASSERT_TRUE(open);
    EXPECT_EQ(reg.ReadInteger("Good"), c.goodSurvives ? std::optional<std::int32_t>(7) : std::nullopt);
    EXPECT_EQ(reg.ReadInteger("Period"), std::nullopt);
    EXPECT_EQ(reg.ReadString("LZName"), std::nullopt);
    ASSERT_TRUE(reg.WriteInteger("New", 1));
    EXPECT_EQ(Slurp(file + ".bad"), c.text);
    const TRegFileState now = ReadRegFile(file);
    EXPECT_FALSE(now.Content.Damaged) << now.Raw;
    TRegistry back(file);
    ASSERT_TRUE(back.OpenKey(kKey, false));
    EXPECT_EQ(back.ReadInteger("New"), 1);
    EXPECT_EQ(back.ReadInteger("Good"), c.goodSurvives ? std::optional<std::int32_t>(7) : std::nullopt);
  }
}

TEST_F(RegistryTest, NotARegularFileReadsAsDamagedWithoutBlocking) {
  fs::create_directories(dir + "/sub");
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const TRegFileState st = ReadRegFile(file);
  EXPECT_TRUE(st.Content.Damaged);
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));  // replaced by a real file
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(fs::is_fifo(file + ".bad"));
}

TEST_F(RegistryTest, OversizedFileIsMovedAsideWhole) {
  const std::string big = "REGEDIT4\n" + std::string(5 * 1024 * 1024, ';');
  Put(big);
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey(kKey, true));
  EXPECT_EQ(fs::file_size(file + ".bad"), big.size());
  EXPECT_FALSE(ReadRegFile(file).Content.Damaged);
}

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
  EXPECT_FALSE(reg.OpenKey(kKey, true));
  EXPECT_FALSE(reg.WriteInteger("X", 1));
  EXPECT_EQ(Slurp(dir + "/sub"), "x");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
  }
  constexpr int kWriters = 4, kValues = 15;
  std::vector<pid_t> kids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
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

}  // namespace
