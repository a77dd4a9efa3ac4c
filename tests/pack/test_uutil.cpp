/*
 * Exercises the helpers that choose a private temporary folder, put a program resource into it and
 * hand targets to the desktop, then runs the main window's maintenance actions from start to end.
 * The folder tests steer the choice through XDG_RUNTIME_DIR, TMPDIR and XDG_CACHE_HOME, so these
 * must be set before the folder is asked for. Desktop opens are recorded by a slot object and
 * message boxes by a replaced handler; both hooks belong to the whole process and have to be taken
 * off again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "app/main.h"
#include "pack/uutil.h"
#include "platform/shell.h"
#include "tests/support/config_home.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

using quellix::testing::MakeScratchDir;
using quellix::testing::TEnvScope;

// Looks at the path itself through lstat, so a link is no folder here even if it leads to a
// private one. The mask 077 covers the rights of group and others: 0700 leaves 0 and passes, 0755
// leaves 055 and fails.
bool Private(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// QDesktopServices finds the slot by the name given to setUrlHandler, so open must keep its name
// and its QUrl argument. Q_OBJECT in a source file is also why the moc file is included at the
// end.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace

TEST(Utils, FolderOf) {
  // A plain cut after the last slash would fail here: x/y gives nothing instead of x/, and /a/
  // gives / instead of /a/.
  const std::pair<std::string, std::string> cases[] = {
      {"/Prog/app", "/Prog/"}, {"/a/", "/"}, {"x/y", ""}, {"", ""}, {"/a", ""}, {"ab/cd/ef", "ab/cd/"}};
  for (const auto& [path, folder] : cases) EXPECT_EQ(TUtils::FolderOf(path), folder) << path;
}

namespace {

// The names in Folder, sorted.
std::vector<std::string> Names(const std::string& Folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// In a private runtime folder: its quellix folder, 0700, for every process
// alike; one that cannot be trusted is left alone for a fresh folder.
TEST(Utils, TempFolderInTheRuntimeFolder) {
  const std::string base = MakeScratchDir("ut");
  const std::string runtime = base + "/runtime", mine = runtime + "/quellix";
  fs::create_directory(runtime);
  ::chmod(runtime.c_str(), 0700);
  TEnvScope rt("XDG_RUNTIME_DIR", runtime.c_str());
  TEnvScope tmp("TMPDIR", base.c_str());
  EXPECT_EQ(TUtils::TempFolder(), mine + "/");
  EXPECT_TRUE(Private(mine));
  EXPECT_EQ(Names(runtime), std::vector<std::string>{"quellix"});

  const std::string fresh = base + "/quellix-" + std::to_string(::geteuid()) + "-";
  const struct {
    const char* what;
    std::function<void()> plant;
  } untrusted[] = {
      {"open to others", [&] { fs::create_directory(mine), ::chmod(mine.c_str(), 0755); }},
      {"a link", [&] { fs::create_directory_symlink(base, mine); }},
      {"a file", [&] { std::ofstream(mine) << "x"; }},
  };
  for (const auto& c : untrusted) {
    // remove_all deletes a link itself and not what it leads to, so clearing the planted link
    // leaves base in place for the next case.
    fs::remove_all(mine);
    c.plant();
    const std::string t = TUtils::TempFolder();
    EXPECT_EQ(t.compare(0, fresh.size(), fresh), 0) << c.what << ": " << t;
    EXPECT_TRUE(Private(t)) << c.what;
  }
  fs::remove_all(base);
}

// Without a runtime folder: a fresh folder of this process under the system
// temporary path, kept for every call and removed when the process ends; a
// forked child that ends leaves its parent's folder.
TEST(Utils, TempFolderWithoutRuntimeFolderGoesAtExit) {
  const std::string base = MakeScratchDir("ut");
  TEnvScope runtime("XDG_RUNTIME_DIR", nullptr);
  TEnvScope tmp("TMPDIR", base.c_str());
  TEnvScope cache("XDG_CACHE_HOME", (base + "/cache").c_str());
  const std::string prefix = "quellix-" + std::to_string(::geteuid()) + "-";

  const std::string t = TUtils::TempFolder();
  ASSERT_EQ(t.compare(0, base.size() + 1 + prefix.size(), base + "/" + prefix), 0) << t;
  EXPECT_TRUE(Private(t));
  EXPECT_EQ(TUtils::TempFolder(), t);
  std::ofstream(t + "tips.txt") << "x";

  const std::string childBase = base + "/child";
  fs::create_directory(childBase);
  // The child ends through std::exit, which flushes its copy of the stdio buffers; text still
  // pending at the fork would come out twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("TMPDIR", childBase.c_str(), 1);
    const std::string own = TUtils::TempFolder();
    std::ofstream(own + "tmpbio") << "x";
    // Exit handlers run on std::exit but not on _exit, and the parent checks next that the child's
    // folder is gone. Code 3 reports a wrong or unusable folder.
    std::exit(own.compare(0, childBase.size(), childBase) == 0 && fs::exists(own + "tmpbio") ? 0 : 3);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(Names(childBase).empty()) << "the child's folder outlived it";
  EXPECT_TRUE(fs::exists(t + "tips.txt")) << "the child removed its parent's folder";
  // t ends in a slash, so parent_path only drops the empty last part and filename then gives the
  // folder's own name.
  EXPECT_EQ(Names(base), (std::vector<std::string>{"child", fs::path(t).parent_path().filename().string()}));

  // The folder gone under our feet: a new one.
  fs::remove_all(t);
  const std::string again = TUtils::TempFolder();
  EXPECT_NE(again, t);
  EXPECT_TRUE(Private(again));

  // No temporary path to write to: the user's own folder of the program.
  const std::string blocker = base + "/blocker";
  // A regular file where a folder is needed stops creation below it even for root, whom permission
  // bits would not hold back.
  std::ofstream(blocker) << "x";
  TEnvScope badTmp("TMPDIR", (blocker + "/tmp").c_str());
  // The folder in again still exists, so the answer has to follow the changed TMPDIR and not only
  // what was remembered.
  EXPECT_EQ(TUtils::TempFolder(), base + "/cache/quellix/");
  EXPECT_TRUE(Private(base + "/cache/quellix"));
  fs::remove_all(base);
}

TEST(Utils, ResourceToTempFileReplacesEarlierFile) {
  const std::string base = MakeScratchDir("ut");
  TEnvScope runtime("XDG_RUNTIME_DIR", nullptr);
  TEnvScope tmp("TMPDIR", base.c_str());
  // Relies on repeated calls giving the same folder: the file planted here is the one
  // ResourceToTempFile must then meet and replace.
  const std::string stale = TUtils::TempFolder() + "tips.txt";
  std::ofstream(stale) << "stale text that is longer than the tips";
  const std::string path = TUtils::ResourceToTempFile("tips", "tips.txt");
  EXPECT_EQ(path, stale);
  std::ifstream f(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text.find("stale"), std::string::npos);
  fs::remove_all(base);
}

TEST(UtilsDeathTest, ResourceToTempFileEndsTheProgramOnFailure) {
  // The threadsafe style starts the test binary anew for the child instead of going on in a plain
  // fork. The child must exit normally with code 1, and the text is matched against its stderr.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TUtils::ResourceToTempFile("no such resource", "x.txt"), ::testing::ExitedWithCode(1),
              "Cannot write to temporary, possibly ran out of disk space!");
}

TEST(Utils, ShellOpenHandsTheTargetToTheDesktop) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  QDesktopServices::setUrlHandler("file", &catcher, "open");
  TUtils::ShellOpen("https://example.org/quellix", false);
  TUtils::ShellOpen("help.html", true);
  // Taken off before the ASSERT, which leaves the test on failure and would skip anything after
  // it.
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 2);
  EXPECT_EQ(catcher.urls[0], QUrl("https://example.org/quellix"));
  EXPECT_EQ(catcher.urls[1].toLocalFile().toStdString(), TUtils::FolderOf(ProgramFilePath()) + "help.html");
}

// The hidden Maintenance commands of the main window work in the working
// folder: here a scratch one holding the source folders, which is also the
// temporary path. Message boxes and the desktop's "open" are caught.
class MaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeScratchDir("ut");
    ASSERT_FALSE(root.empty());
    old = fs::current_path();
    fs::current_path(root);
    previous = SetMessageHandler([this](const std::string& t) { messages.push_back(t); });
    QDesktopServices::setUrlHandler("file", &catcher, "open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("file");
    SetMessageHandler(previous);
    // Leaves the scratch folder before deleting it, or the process would stay in a working folder
    // that no longer exists.
    fs::current_path(old);
    fs::remove_all(root);
  }
  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  quellix::testing::TConfigHome home;
  // Set while the fixture is constructed, so before SetUp and any TFMain; with no runtime folder,
  // the temporary folder follows TMPDIR.
  TEnvScope runtime{"XDG_RUNTIME_DIR", nullptr};
  fs::path root, old;
  std::vector<std::string> messages;
  TMessageHandler previous;
  UrlCatcher catcher;
};

TEST_F(MaintenanceTest, CreateHelpPacksTheThreeFoldersThenTestRunUnpacksTheHelp) {
  TEnvScope tmpdir("TMPDIR", root.c_str());
  Write("biohelp/index.html", "<html>help</html>");
  Write("biohelp/img/logo.gif", "GIF89a");
  Write("bioabout/index.html", "<html>about</html>");
  Write("report/report.html", "<html>report</html>");
  TFMain f;
  f.CreateHelp1->trigger();
  EXPECT_EQ(messages, (std::vector<std::string>{"Done, saved into: biohelp.pwh", "Done, saved into: bioabout.pwh",
                                                "Done, saved into: report.pwh"}));
  for (const char* pack : {"biohelp.pwh", "bioabout.pwh", "report.pwh"}) EXPECT_TRUE(fs::exists(pack)) << pack;
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(fs::path(catcher.urls[0].toLocalFile().toStdString()), root / "0rc.bat");

  messages.clear();
  f.TestRun1->trigger();
  EXPECT_TRUE(messages.empty());
  const fs::path out = TUtils::TempFolder() + "biohelp";
  // biohelp appears twice in the path: once as the target folder, and once because entry names
  // start with the packed folder's name.
  EXPECT_EQ(Read(out / "biohelp/index.html"), "<html>help</html>");
  EXPECT_EQ(Read(out / "biohelp/img/logo.gif"), "GIF89a");
}

TEST_F(MaintenanceTest, EachPackReportsOnItsOwn) {
  TEnvScope tmpdir("TMPDIR", root.c_str());
  Write("bioabout/index.html", "<html>about</html>");  // no biohelp, no report
  TFMain f;
  f.CreateHelp1->trigger();
  // One message per pack, in packing order: a missing source folder fails its own pack and the
  // next one still runs.
  EXPECT_EQ(messages, (std::vector<std::string>{"Some error accoured!", "Done, saved into: bioabout.pwh",
                                                "Some error accoured!"}));
  messages.clear();
  f.TestRun1->trigger();
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to read from biohelp.pwh"});
}

#include "test_uutil.moc"
