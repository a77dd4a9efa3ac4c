#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QUELLIX_CORE_ONLY
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#endif
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/uregdata.h"
#ifndef QUELLIX_CORE_ONLY
#include "app/main.h"
#include "app/usettingswrite.h"
#endif
#include "tests/support/config_home.h"
#include "tests/support/file_limit.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Puts a private tmpfs with Options (seen by this test process only) in
// Folder's place, holding what Folder held. Root only.
bool MountCopy(const std::string& Folder, const std::string& Options) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::directory_iterator(Folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
  }
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, Options.c_str()) != 0)
    return false;
  for (const auto& [name, bytes] : files) std::ofstream(Folder + "/" + name, std::ios::binary) << bytes;
  return true;
}

// Makes Folder read-only with what it holds: for root, whom permissions do
// not bind, a private read-only file system in its place; for anyone else
// mode 0500. False when that cannot be done.
bool MakeReadOnly(const std::string& Folder) {
  if (::geteuid() != 0) {
    fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    return true;
  }
  return MountCopy(Folder, "size=64k") &&
         ::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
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
  ASSERT_TRUE(reg.EndUpdate());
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
  EXPECT_FALSE(reg.SetInt("Period", 50));
  EXPECT_NE(reg.WriteError(), "");
  EXPECT_EQ(reg.GetInt("Period"), 45);
  Unmount(dir + "/Brelvo");
}

std::string Slurp(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using quellix::testing::TFileSizeLimit;

// Every way a write can fail: it answers false with the reason, keeps the
// values pending, leaves the stored file and the folder as they were, and a
// retry once the cause is gone stores them.
TEST_F(RegDataTest, FailedWriteSaysWhyKeepsTheFileAndIsRetried) {
  const std::string folder = dir + "/Brelvo";
  std::unique_ptr<TFileSizeLimit> limit;
  const bool root = ::geteuid() == 0;
  const struct {
    const char* What;
    std::function<bool()> Break;
    const char* Reason;
    std::function<void()> Mend;
  } cases[] = {
      {"read-only folder", [&] { return MakeReadOnly(folder); },
       root ? "Read-only file system" : "Permission denied",
       [&] {
         if (!root) fs::permissions(folder, fs::perms::owner_all);
         // root: the file system goes read-write again
         if (root) ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, "size=2m");
       }},
      {"full disk", [&] { return MountCopy(folder, "size=64k"); }, "No space left on device",
       [&] { ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, "size=2m"); }},
      {"write error", [&] { return limit = std::make_unique<TFileSizeLimit>(16384), true; }, "File too large",
       [&] { limit->Lift(); }},
  };
  const std::string big(200000, 'x');  // more than either small disk holds
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Put("\"Period\"=dword:0000002d\n\"LZName\"=\"Ann\"\n");
    const std::string before = Slurp(file);
    TRegData reg(2, std::chrono::milliseconds(1));
    ASSERT_TRUE(reg.HasRegistry());
    if (!c.Break()) {
      std::printf("skipped \"%s\": needs root to mount a file system\n", c.What);
      continue;
    }
    reg.BeginUpdate();
    reg.SetInt("Period", 50);
    reg.SetStr("LZName", big);
    EXPECT_FALSE(reg.EndUpdate());
    EXPECT_NE(reg.WriteError().find(c.Reason), std::string::npos) << reg.WriteError();
    EXPECT_EQ(reg.FileName(), file);
    EXPECT_TRUE(reg.HasPending());
    EXPECT_EQ(Slurp(file), before);
    EXPECT_EQ(reg.GetInt("Period"), 45);
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_TRUE(e.path().filename() == "Quellix.reg" || e.path().filename() == "Quellix.reg.lock")
          << e.path();
    c.Mend();
    EXPECT_TRUE(reg.RetryWrite()) << reg.WriteError();
    EXPECT_FALSE(reg.HasPending());
    EXPECT_EQ(reg.GetInt("Period"), 50);
    EXPECT_TRUE(TRegData(1, std::chrono::milliseconds(1)).GetStr("LZName") == big);
    Unmount(folder);
  }
}

#ifndef QUELLIX_CORE_ONLY  // the windows that tell of a failed write
// The user hears of a failed write: the message names the file and the
// reason; Retry tries again (and asks again while it still fails), giving
// up drops the values and leaves the file as it was.
TEST_F(RegDataTest, FailedWriteIsShownWithRetryOrGiveUp) {
  const struct {
    const char* What;
    TGiveUp GiveUp;
    std::vector<const char*> Clicks;  // in turn, at each message
    bool Written;
  } cases[] = {
      {"retry until it works", TGiveUp::CloseWithoutSaving, {"Retry", "Retry", "mend", "Retry"}, true},
      {"close without saving", TGiveUp::CloseWithoutSaving, {"Retry", "&Close without saving"}, false},
      {"don't save", TGiveUp::DontSave, {"&Don't save"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Put("\"LZName\"=\"Ann\"\n");
    const std::string before = Slurp(file);
    TRegData reg(2, std::chrono::milliseconds(1));
    TFileSizeLimit limit(4096);
    EXPECT_FALSE(reg.SetStr("LZName", std::string(100000, 'y')));
    std::vector<std::string> messages;
    std::size_t step = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || step >= c.Clicks.size()) return;
      if (std::string(c.Clicks[step]) == "mend") {
        limit.Lift();
        ++step;
      }
      messages.push_back(box->text().toStdString());
      for (QAbstractButton* b : box->buttons())
        if (b->text() == c.Clicks[step]) {
          ++step;
          b->click();
          return;
        }
      ADD_FAILURE() << "no button " << c.Clicks[step];
      box->reject();
    });
    poll.start(5);
    EXPECT_EQ(SettingsWritten(nullptr, reg, c.GiveUp), c.Written);
    limit.Lift();
    EXPECT_EQ(step, c.Clicks.size());
    ASSERT_FALSE(messages.empty());
    for (const std::string& m : messages)
      EXPECT_EQ(m, "The settings could not be saved to " + file + ": File too large.");
    EXPECT_FALSE(reg.HasPending());
    if (c.Written)
      EXPECT_TRUE(TRegData(1, std::chrono::milliseconds(1)).GetStr("LZName") == std::string(100000, 'y'));
    else
      EXPECT_EQ(Slurp(file), before);
  }
}

// The main window's close with a store it cannot write: it asks, names the
// file and the reason, and closing without saving leaves the file as it was.
TEST_F(RegDataTest, MainWindowCloseThatCannotSaveAsks) {
  Put("\"LZName\"=\"Ann\"\n\"showtip\"=dword:00000001\n");
  std::string message;
  {
    TFMain f;
    f.show();
    const std::string before = Slurp(file);
    // The close writes more than a read-only folder lets it.
    ASSERT_TRUE(MakeReadOnly(dir + "/Brelvo"));
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      message = box->text().toStdString();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == "&Close without saving") b->click();
    });
    f.close();
    EXPECT_FALSE(f.isVisible());
    Unmount(dir + "/Brelvo");
    fs::permissions(dir + "/Brelvo", fs::perms::owner_all);
    EXPECT_EQ(Slurp(file), before);
  }
  EXPECT_EQ(message.rfind("The settings could not be saved to " + file + ": ", 0), 0u) << message;
}

#endif

}  // namespace
