/*
 * Opens help windows on a missing file, on three unusable files and on the built help file, and
 * checks what each one shows. The tests open through OpenHelpContext or OpenHelpOnHelp, then look
 * the window up by its file path with FindHelpWindow and read its message, contents tree or title.
 * The windows outlive the call that opened them, so the fixture closes them after each test,
 * before it deletes the scratch folder.
 */
#include "viewer/uhelpwindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "pack/uutil.h"
#include "platform/shell.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

class HelpWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    CloseHelpWindows();
    fs::remove_all(dir);
  }
  // Empty stands for no window, no such label or a hidden one, so a test can compare the result
  // without checking for null first.
  static QString Message(QWidget* W) {
    auto* m = W ? W->findChild<QLabel*>("Message") : nullptr;
    return m && !m->isHidden() ? m->text() : QString();
  }
  // The rest is appended without a slash of its own, so FolderOf has to end its answer in one.
  const std::string built = TUtils::FolderOf(ProgramFilePath()) + "../app/quellix.chm";
  std::string dir = quellix::testing::MakeScratchDir("helpwin");
};

TEST_F(HelpWindow, AFileThatCannotBeReadGivesAWindowNamingIt) {
  const QString missing = QString::fromStdString(dir + "/quellix.chm");
  OpenHelpContext(nullptr, missing, 1000);
  QWidget* w = FindHelpWindow(missing);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Message(w), "The help file " + missing + " is missing.");
  EXPECT_EQ(w->findChild<QTreeWidget*>(), nullptr);

  // The length 8 is given for the last case because its text holds zero bytes; without it the
  // string would end after "\3".
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"text", std::string(5000, 'x')}, {"cut short", std::string("ITSF\3\0\0\0", 8)}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next line opens the file.
    std::ofstream(dir + "/quellix.chm", std::ios::binary) << c.bytes;
    OpenHelpOnHelp(nullptr, missing);  // the window that failed is made afresh
    EXPECT_EQ(Message(FindHelpWindow(missing)), "The help file " + missing + " cannot be read: it is empty or damaged.")
        << c.what;
  }
  CloseHelpWindows();
  EXPECT_EQ(FindHelpWindow(missing), nullptr);
}

// The real file opens its contents beside the page when the web engine can
// start here; where it cannot (no OpenGL), the window says so instead.
TEST_F(HelpWindow, TheBuiltFileOpensOneWindowRaisedForEachRequest) {
  if (!fs::exists(built)) GTEST_SKIP() << "no help file built at " << built;
  const QString file = QString::fromStdString(built);
  OpenHelpContext(nullptr, file, 1005);
  QWidget* w = FindHelpWindow(file);
  ASSERT_NE(w, nullptr);
  if (Message(w).startsWith("Help cannot be shown: ")) GTEST_SKIP() << Message(w).toStdString();
  EXPECT_EQ(Message(w), "");
  auto* tree = w->findChild<QTreeWidget*>("Contents");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->topLevelItemCount(), 4);
  EXPECT_EQ(w->windowTitle(), "Quellix Help - The date controls and the chart");
  OpenHelpContext(nullptr, file, 4242);  // no topic of its own: the default one, same window
  // The tree found above is used again further down, which holds only while the same window is
  // kept.
  EXPECT_EQ(FindHelpWindow(file), w);
  EXPECT_EQ(w->windowTitle(), "Quellix Help - Biorhythm Understanding");
  EXPECT_EQ(tree->currentItem()->text(0), "Biorhythm Understanding");
  OpenHelpOnHelp(nullptr, file);
  EXPECT_EQ(w->windowTitle(), "Quellix Help - How to use help");
}

}  // namespace
