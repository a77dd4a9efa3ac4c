#include "viewer/uhelpwindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QTreeWidget>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "pack/uutil.h"
#include "platform/chmfile.h"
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
  // One row for each entry of the contents the file was compiled from (a flat list).
  std::ifstream hhc(std::string(QUELLIX_SOURCE_DIR) + "/resources/help/contents.hhc");
  const std::string contents((std::istreambuf_iterator<char>(hhc)), {});
  int entries = 0;
  for (std::size_t at = contents.find("<LI>"); at != std::string::npos; at = contents.find("<LI>", at + 1)) ++entries;
  EXPECT_GT(entries, 4);
  EXPECT_EQ(tree->topLevelItemCount(), entries);
  EXPECT_EQ(w->windowTitle(), "Quellix Help - The date controls and the chart");
  OpenHelpContext(nullptr, file, 4242);  // no topic of its own: the default one, same window
  EXPECT_EQ(FindHelpWindow(file), w);
  EXPECT_EQ(w->windowTitle(), "Quellix Help - Biorhythm Understanding");
  EXPECT_EQ(tree->currentItem()->text(0), "Biorhythm Understanding");
  OpenHelpOnHelp(nullptr, file);
  EXPECT_EQ(w->windowTitle(), "Quellix Help - How to use help");
}

// The help scheme serves a file's pages, style sheets and pictures with
// their types, and nothing else: no other entry, nothing outside the file's
// names, no name that the file would resolve to another entry.
TEST_F(HelpWindow, TheSchemeServesOnlyTheFilesPagesStylesAndPictures) {
  const std::map<std::string, std::string> files = {
      {"index.htm", "<p>index</p>"},  {"sub/page.html", "<p>page</p>"}, {"style.css", "p{color:red}"},
      {"pic.png", "\x89PNG-ish"},     {"pic.gif", "GIF89a-ish"},        {"photo.jpg", "\xFF\xD8\xFF-ish"},
      {"icon.svg", "<svg/>"},         {"script.js", "alert(1)"},        {"notes.txt", "plain"},
      {"data.bin", "bytes"}};
  fs::create_directories(dir + "/help/sub");
  std::string list;
  for (const auto& [name, body] : files) {
    std::ofstream(dir + "/help/" + name, std::ios::binary) << body;
    list += name + "\n";
  }
  std::ofstream(dir + "/help/h.hhp") << "[OPTIONS]\nCompiled file=h.chm\nDefault topic=index.htm\nTitle=H\n\n[FILES]\n"
                                     << list;
  QProcess chmcmd;
  chmcmd.setWorkingDirectory(QString::fromStdString(dir + "/help"));
  chmcmd.start("chmcmd", {"h.hhp"});
  if (!chmcmd.waitForFinished(30000) || chmcmd.exitCode() != 0) GTEST_SKIP() << "chmcmd cannot compile here";
  TChmFile chm;
  ASSERT_TRUE(chm.Open(dir + "/help/h.chm"));
  std::string system;
  ASSERT_TRUE(chm.ReadObject("/#SYSTEM", system));  // there, but not for the browser

  const struct {
    QString Path;
    const char* Type;    // nullptr: nothing served
    const char* Entry;   // whose bytes are served
  } cases[] = {
      {"/index.htm", "text/html", "index.htm"},
      {"/sub/page.html", "text/html", "sub/page.html"},
      {"/style.css", "text/css", "style.css"},
      {"/pic.png", "image/png", "pic.png"},
      {"/pic.gif", "image/gif", "pic.gif"},
      {"/photo.jpg", "image/jpeg", "photo.jpg"},
      {"/icon.svg", "image/svg+xml", "icon.svg"},
      {"/script.js", nullptr, nullptr},           // no scripts
      {"/notes.txt", nullptr, nullptr},
      {"/data.bin", nullptr, nullptr},
      {"/#SYSTEM", nullptr, nullptr},             // the file's own table
      {"/missing.htm", nullptr, nullptr},
      {"index.htm", nullptr, nullptr},            // not a path
      {"/sub/../index.htm", nullptr, nullptr},
      {"/./index.htm", nullptr, nullptr},
      {"/sub\\page.html", nullptr, nullptr},
      {QString("/index.htm") + QChar(0) + ".png", nullptr, nullptr},  // would read index.htm as a picture
      {"/../../etc/passwd.htm", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<THelpEntry> got = HelpEntry(chm, c.Path);
    const std::string what = c.Path.toStdString();
    if (!c.Type) {
      EXPECT_FALSE(got) << what << " served as " << (got ? got->Type.toStdString() : "");
      continue;
    }
    ASSERT_TRUE(got) << what;
    EXPECT_EQ(got->Type.toStdString(), c.Type) << what;
    EXPECT_EQ(got->Data, files.at(c.Entry)) << what;
  }
}

}  // namespace
