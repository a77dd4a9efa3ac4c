// The About command's folder: what removing it deletes and what it leaves,
// links never followed, what stands at the fixed name before unpacking, and
// the whole flow up to the window (the viewer module is not beside the test
// program, so the flow meets the loader's message instead).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/uabout.h"
#include "pack/uutil.h"
#include "platform/shell.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

void Put(const fs::path& P, const std::string& Text = "x") {
  fs::create_directories(P.parent_path());
  std::ofstream(P) << Text;
}

class AboutFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = quellix::testing::MakeScratchDir("about");
    outside = root + "/outside";
    Put(outside + "/keep.txt", "mine");
  }
  void TearDown() override {
    for (auto& e : fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied))
      if (!e.is_symlink()) ::chmod(e.path().c_str(), 0700);
    fs::remove_all(root);
  }
  std::string root, outside;
};

// Builds a tree with read-only files and folders and links leading out of
// it, removes it, and checks that all of it went and nothing outside did.
// Returns a text naming the first thing that went wrong, empty when none.
std::string RemoveTreeScenario(const std::string& Folder, const std::string& Outside) {
  Put(Folder + "/bioabout/index.html");
  Put(Folder + "/bioabout/img/back.jpg");
  Put(Folder + "/ro.txt");
  ::chmod((Folder + "/ro.txt").c_str(), 0444);
  Put(Folder + "/locked/inner.txt");
  ::chmod((Folder + "/locked/inner.txt").c_str(), 0400);
  ::chmod((Folder + "/locked").c_str(), 0500);
  fs::create_directory_symlink(Outside, Folder + "/linkdir");
  fs::create_symlink(Outside + "/keep.txt", Folder + "/bioabout/linkfile");
  if (!RemoveFolder(Folder, TDotNames::Keep)) return "RemoveFolder answered false";
  if (fs::exists(fs::symlink_status(Folder))) return "the folder is still there";
  if (!fs::exists(Outside + "/keep.txt")) return "a file outside was deleted through a link";
  return {};
}

TEST_F(AboutFolderTest, RemovesEverythingAndFollowsNoLink) {
  fs::permissions(root, fs::perms::all);  // the unprivileged run below works in here too
  ::chmod(outside.c_str(), 0777);
  ::chmod((outside + "/keep.txt").c_str(), 0666);
  const std::string folder = root + "/tmpbio";
  if (::geteuid() != 0) {
    EXPECT_EQ(RemoveTreeScenario(folder, outside), "");
    return;
  }
  // As root permissions stop nothing; the read-only cases only mean
  // something for an ordinary user, so run them as one.
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
        const std::string why = RemoveTreeScenario(folder, outside);
        if (!why.empty()) std::fprintf(stderr, "%s\n", why.c_str());
        std::_Exit(why.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AboutFolderTest, DotEntriesAndTheFoldersHoldingThemStay) {
  const std::string folder = root + "/tmpbio";
  Put(folder + "/.keep");
  Put(folder + "/sub/.hidden/a.txt");
  Put(folder + "/sub/b.txt");
  Put(folder + "/other/c.txt");
  EXPECT_FALSE(RemoveFolder(folder, TDotNames::Keep));
  EXPECT_TRUE(fs::exists(folder + "/.keep"));
  EXPECT_TRUE(fs::exists(folder + "/sub/.hidden/a.txt"));
  EXPECT_FALSE(fs::exists(folder + "/sub/b.txt"));
  EXPECT_FALSE(fs::exists(folder + "/other"));
}

TEST_F(AboutFolderTest, ALinkAtTheFolderItselfIsNotFollowed) {
  const std::string folder = root + "/tmpbio";
  fs::create_directory_symlink(outside, folder);
  EXPECT_FALSE(RemoveFolder(folder, TDotNames::Keep));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
}

TEST_F(AboutFolderTest, PrepareClearsLinksAndFilesAndRefusesForeignFolders) {
  const std::string folder = root + "/tmpbio";
  EXPECT_TRUE(PrepareFolder(folder));  // nothing there

  fs::create_directory_symlink(outside, folder);
  EXPECT_TRUE(PrepareFolder(folder));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));

  Put(folder);
  EXPECT_TRUE(PrepareFolder(folder));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));

  Put(folder + "/old.html");
  EXPECT_TRUE(PrepareFolder(folder));
  EXPECT_TRUE(fs::exists(folder + "/old.html"));  // our own folder is unpacked over

  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(PrepareFolder(folder));
    EXPECT_TRUE(fs::exists(folder + "/old.html"));
  }
}

TEST(AboutCommand, CaptionEndsInTheVersionAndTheDate) {
  EXPECT_TRUE(QRegularExpression(R"(^About Biorhythms version \(\d+\.\d+\.\d+\.\d+\)08\.03\.2002$)")
                  .match(AboutCaption())
                  .hasMatch())
      << AboutCaption().toStdString();
}

class AboutFlowTest : public AboutFolderTest {
 protected:
  void SetUp() override {
    AboutFolderTest::SetUp();
    ::chmod(root.c_str(), 0700);
    runtime = std::make_unique<quellix::testing::TEnvScope>("XDG_RUNTIME_DIR", root.c_str());
    temp = root + "/quellix";
    ASSERT_EQ(TUtils::TempFolder(), temp + "/");
    previous = SetMessageHandler([this](const std::string& Text) {
      messages.push_back(Text);
      // What stands in the folder while the window would be open.
      pageThere = fs::exists(temp + "/tmpbio/bioabout/index.html") &&
                  fs::exists(temp + "/tmpbio/bioabout/auth.jpg") && fs::exists(temp + "/tmpbio/bioabout/back.jpg");
    });
  }
  void TearDown() override {
    SetMessageHandler(previous);
    runtime.reset();
    AboutFolderTest::TearDown();
  }
  std::unique_ptr<quellix::testing::TEnvScope> runtime;
  std::string temp;  // the program's folder in the runtime folder
  TMessageHandler previous;
  std::vector<std::string> messages;
  bool pageThere = false;
};

TEST_F(AboutFlowTest, UnpacksThePageThenRemovesTheFolder) {
  Put(temp + "/tmpbio/bioabout/index.html", "from an earlier run");
  ShowAbout(nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("libquellix-viewer.so"), std::string::npos) << messages[0];
  EXPECT_TRUE(pageThere);
  EXPECT_FALSE(fs::exists(temp + "/tmpbio"));
}

TEST_F(AboutFlowTest, APlantedLinkIsNeitherWrittenThroughNorItsTargetRemoved) {
  fs::create_directory_symlink(outside, temp + "/tmpbio");
  ShowAbout(nullptr);
  EXPECT_TRUE(pageThere);  // unpacked into a fresh folder of its own
  EXPECT_FALSE(fs::exists(outside + "/bioabout"));
  EXPECT_TRUE(fs::exists(outside + "/keep.txt"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(temp + "/tmpbio")));
}

TEST_F(AboutFlowTest, AnotherUsersFolderIsLeftAloneAndAFreshOneUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's folder";
  Put(temp + "/tmpbio/bioabout/index.html", "theirs");
  ASSERT_EQ(::chown((temp + "/tmpbio").c_str(), 65534, 65534), 0);
  std::vector<std::string> seen;
  SetMessageHandler([&](const std::string& Text) {
    messages.push_back(Text);
    for (auto& e : fs::directory_iterator(temp)) seen.push_back(e.path().filename().string());
  });
  ShowAbout(nullptr);
  ASSERT_EQ(messages.size(), 1u);  // the loader's message alone
  std::ifstream in(temp + "/tmpbio/bioabout/index.html");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
  bool fresh = false;
  for (const std::string& n : seen) fresh = fresh || n.rfind("tmpbio-", 0) == 0;
  EXPECT_TRUE(fresh);
  for (auto& e : fs::directory_iterator(temp))  // and that one is gone again
    EXPECT_NE(e.path().filename().string().rfind("tmpbio-", 0), 0u) << e.path();
}

}  // namespace
