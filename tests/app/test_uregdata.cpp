#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/uregdata.h"
#include "tests/support/config_home.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Makes Folder read-only with what it holds: for root, whom permissions do
// not bind, a private read-only file system in its place (seen by this test
// process only); for anyone else mode 0500. False when that cannot be done.
bool MakeReadOnly(const std::string& Folder) {
  if (::geteuid() != 0) {
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    return true;
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::directory_iterator(Folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=64k") != 0)
    return false;
  for (const auto& [name, bytes] : files) std::ofstream(Folder + "/" + name, std::ios::binary) << bytes;
  return ::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void Unmount(const std::string& Folder) {
  if (::geteuid() == 0) ::umount2(Folder.c_str(), MNT_DETACH);
}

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
  // The config folder cannot be created: a file stands in its way. That
  // will not change by waiting, so the store gives up at once.
  std::ofstream(dir + "/Brelvo") << "not a folder";
  const auto start = std::chrono::steady_clock::now();
  TRegData reg;  // 101 attempts 100 ms apart, were it busy
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(reg.HasRegistry());
  EXPECT_LT(took, std::chrono::milliseconds(500));
  EXPECT_EQ(reg.GetInt("LBorn"), -1);
  EXPECT_EQ(reg.GetStr("LZName"), "-1");
  reg.SetInt("LBorn", 5);
  reg.SetStr("LZName", "x");
  EXPECT_EQ(reg.GetInt("LBorn"), -1);
}

// A store whose lock another process holds is busy: worth the attempts.
TEST_F(RegDataTest, BusyStoreIsTriedAgainUntilItIsFree) {
  fs::create_directories(dir + "/Brelvo");
  const int fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  {
    TRegData reg(4, std::chrono::milliseconds(30));
    EXPECT_FALSE(reg.HasRegistry());
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  std::thread release([fd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(fd);
  });
  TRegData reg(50, std::chrono::milliseconds(20));
  release.join();
  EXPECT_TRUE(reg.HasRegistry());
}

// A read-only file system (or, for a user other than root, a read-only
// folder) holding no settings yet fails at once instead of freezing the start.
TEST_F(RegDataTest, ReadOnlyStoreFailsAtOnce) {
  const std::string folder = dir + "/Brelvo";
  fs::create_directories(folder);
  if (!MakeReadOnly(folder)) GTEST_SKIP() << "cannot mount a read-only file system here";
  const auto start = std::chrono::steady_clock::now();
  TRegData reg;
  const auto took = std::chrono::steady_clock::now() - start;
  Unmount(folder);
  EXPECT_FALSE(reg.HasRegistry());
  EXPECT_LT(took, std::chrono::milliseconds(500));
}

// Values set within an update reach the file together, in one replacement
// of it, when the update ends.
TEST_F(RegDataTest, UpdateWritesEverythingAtOnce) {
  TRegData reg;
  reg.SetInt("Period", 30);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  reg.BeginUpdate();
  reg.SetInt("Period", 45);
  reg.SetStr("LZName", "Ann");
  for (int k = 0; k < 7; ++k) reg.SetInt("B" + std::to_string(k), 2);
  reg.SetInt("Period", 50);  // the last of two writes counts
  struct stat during {};
  ASSERT_EQ(::stat(file.c_str(), &during), 0);
  EXPECT_EQ(during.st_ino, before.st_ino);  // nothing written yet
  EXPECT_EQ(reg.GetInt("Period"), 30);
  reg.EndUpdate();
  TRegData next;
  EXPECT_EQ(next.GetInt("Period"), 50);
  EXPECT_EQ(next.GetStr("LZName"), "Ann");
  EXPECT_EQ(next.GetInt("B6"), 2);
}

TEST_F(RegDataTest, ReadOnlyFolderKeepsReadingWhatIsStored) {
  Put("\"Period\"=dword:0000002d\n");
  if (!MakeReadOnly(dir + "/Brelvo")) GTEST_SKIP() << "cannot mount a read-only file system here";
  TRegData reg(2, std::chrono::milliseconds(1));
  EXPECT_EQ(reg.GetInt("Period"), 45);
  reg.SetInt("Period", 50);  // dropped silently
  EXPECT_EQ(reg.GetInt("Period"), 45);
  Unmount(dir + "/Brelvo");
}

}  // namespace
