// The Manager's Import and Export through their dialogs, on files in a
// scratch folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/udate.h"
#include "app/upeopleimport.h"
#include "app/usaveas.h"
#include "tests/support/config_home.h"
#include "tests/support/scratch.h"

namespace quellix {
void PrintTo(const TPerson& P, std::ostream* Out);
}  // namespace quellix

using namespace quellix;

namespace {

// Answers the next modal dialog with Act once it is up.
void WhenDialogShows(std::function<void(QWidget*)> Act) {
  QTimer::singleShot(0, [Act] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    Act(d);
  });
}

// Types Name into the file dialog and accepts it; Next then answers the
// dialog after it, if any.
void ChooseFile(const QString& Name, std::function<void(QWidget*)> Next = {}) {
  WhenDialogShows([Name, Next](QWidget* d) {
    if (Next) WhenDialogShows(Next);
    d->findChild<QLineEdit*>("fileNameEdit")->setText(Name);
    static_cast<QDialog*>(d)->accept();
  });
}

std::string ReadAll(const std::string& Path) {
  std::ifstream f(Path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class PeopleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = quellix::testing::MakeScratchDir("people");
    Home.PutUserFolders(Dir, Dir);  // the dialogs open there
    Cwd = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(Dir));
  }
  void TearDown() override {
    QDir::setCurrent(Cwd);
    std::filesystem::remove_all(Dir);
  }
  quellix::testing::TConfigHome Home;
  std::string Dir;
  QString Cwd;
};

std::string Card(const std::string& Name, const std::string& Born) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + Name + "\r\nBDAY:" + Born + "\r\nEND:VCARD\r\n";
}

}  // namespace

// One new person, one already there, and six left out for their reasons:
// the message counts them and names the first few, its details all.
TEST_F(PeopleFiles, ImportListsWhatItLeftOut) {
  std::string text = Card("Ann", "1969-01-13") + Card("Bob", "1980-03-05");
  for (int i = 0; i < 6; ++i) text += Card("Nobody " + std::to_string(i), "--0113");
  std::ofstream(Dir + "/contacts.vcf", std::ios::binary) << text;
  QString message, details;
  ChooseFile("contacts.vcf", [&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    message = box->text();
    details = box->detailedText();
    box->accept();
  });
  const TPersons got = ImportPersons(nullptr, {{"Bob", DayCount(1980, 3, 5)}});
  EXPECT_EQ(got, (TPersons{{"Ann", DayCount(1969, 1, 13)}}));
  EXPECT_TRUE(
      message.startsWith("1 person imported from contacts.vcf.\n\n7 entries were left out:\n"
                         "Entry 2 (line 6), Bob: already in the list\n"
                         "Entry 3 (line 11), Nobody 0: the birthday has no year"))
      << message.toStdString();
  EXPECT_TRUE(message.endsWith("... and 2 more (see the details).")) << message.toStdString();
  EXPECT_EQ(details.count('\n'), 7);
  EXPECT_TRUE(details.contains("Entry 8 (line 36), Nobody 5: the birthday has no year"))
      << details.toStdString();
}

TEST_F(PeopleFiles, UnreadableFilesSayWhy) {
  std::filesystem::create_directory(Dir + "/folder.vcf");
  for (const char* name : {"missing.vcf", "folder.vcf"}) {
    TVCardImport in;
    QString error;
    EXPECT_FALSE(ReadVCardFile(QString::fromStdString(Dir + "/" + name), {}, in, error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
  const TVCardImport none{};
  EXPECT_EQ(ImportMessage("a.vcf", none), "0 people imported from a.vcf.");
}

// The typed suffix picks the format; a bare name takes the chosen filter's.
// What is written reads back as the same people.
TEST_F(PeopleFiles, ExportWritesVCardOrCsv) {
  const TPersons people = {{"Ann", DayCount(1969, 1, 13)}, {"Smith, \"J\"", DayCount(1980, 3, 5)}};
  const struct {
    QString Typed;
    std::string File;
    bool Csv;
  } cases[] = {{"list", "list.vcf", false}, {"list.csv", "list.csv", true}, {"book.vcf", "book.vcf", false}};
  for (const auto& c : cases) {
    ChooseFile(c.Typed);
    ASSERT_TRUE(ExportPersons(nullptr, people)) << c.File;
    const std::string text = ReadAll(Dir + "/" + c.File);
    EXPECT_EQ(text, c.Csv ? PersonsCsv(people) : VCardsText(people)) << c.File;
    if (!c.Csv) {
      TVCardImport back;
      QString error;
      ASSERT_TRUE(ReadVCardFile(QString::fromStdString(Dir + "/" + c.File), {}, back, error));
      EXPECT_EQ(back.Persons, people);
    }
  }
}
