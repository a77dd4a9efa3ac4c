// The birth-date manager, the compatibility settings dialog and the report
// flow on the offscreen platform, driven through the main window where the
// user would.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/fcompat.h"
#include "app/fmanager.h"
#include "app/main.h"
#include "app/udate.h"
#include "app/upersons.h"
#include "app/uvcard.h"
#include "app/ureportview.h"
#include "chart/ucompare.h"
#include "platform/datefield.h"
#include "tests/support/config_home.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

// Runs `act` on the next modal window once it is up.
void WhenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    act(d);
  });
}

// Closes the message box that comes up next and notes its text.
void AnswerMessage(QString& Text) {
  WhenModal([&Text](QWidget* d) {
    auto* box = qobject_cast<QMessageBox*>(d);
    ASSERT_NE(box, nullptr);
    Text = box->text();
    box->accept();
  });
}

class ManagerTest : public ::testing::Test {
 protected:
  TPersons Stored() {
    TRegData reg;
    return LoadPersons(reg);
  }
  // Opens the manager from the main window and runs `act` in it.
  void InManager(TFMain& F, std::function<void(TFManager&)> act) {
    bool ran = false;
    WhenModal([&](QWidget* d) {
      auto* m = qobject_cast<TFManager*>(d);
      ASSERT_NE(m, nullptr);
      ran = true;
      act(*m);
      if (m->isVisible()) m->reject();  // leave no dialog running if act failed
    });
    QTest::mouseClick(F.fpbut, Qt::LeftButton);
    EXPECT_TRUE(ran);
  }

  quellix::testing::TConfigHome home;
  const TPerson ann{
      "Ann \"<b>\" \\ \xC5\x81\xC3\xB3"
      "d\xC5\xBA",
      DayCount(1975, 6, 2)};
  const TPerson bob{"Bob", DayCount(2000, 12, 31)};
};

TEST_F(ManagerTest, DialogAsDesigned) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  InManager(f, [](TFManager& m) {
    EXPECT_EQ(m.windowTitle(), "Birth Date Manager");
    EXPECT_TRUE(m.windowFlags() & Qt::Tool);
    EXPECT_TRUE(m.isSizeGripEnabled());
    EXPECT_EQ(m.Grid->columnCount(), 2);
    EXPECT_EQ(m.Grid->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(m.Grid->horizontalHeaderItem(1)->text(), "Birth date");
    EXPECT_EQ(m.Grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(m.Grid->toolTip(), "Doubleclick on entry to use it");
    EXPECT_EQ(m.UseSelected->toolTip(), "Doubleclick on entry to use it");
    QStringList texts;
    for (QPushButton* b : {m.Add, m.Remove, m.UseSelected, m.Compare, m.Import, m.Export, m.Ok, m.Cancel})
      texts << b->text();
    EXPECT_EQ(texts.join('|'), "Add|Remove|Use Selected|Compare|Import...|Export...|Ok|Cancel");
    // Centred on the main window.
    const QPoint d = m.frameGeometry().center() - m.parentWidget()->frameGeometry().center();
    EXPECT_LE(d.manhattanLength(), 2);
  });
}

TEST_F(ManagerTest, OkKeepsTheListAndCancelThrowsAwayTheChanges) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  InManager(f, [&](TFManager& m) {
    EXPECT_EQ(m.Grid->rowCount(), 0);
    ASSERT_TRUE(m.AddPerson(ann));
    ASSERT_TRUE(m.AddPerson(bob));
    EXPECT_EQ(m.Grid->item(1, 1)->text(), "31.12.2000");
    EXPECT_EQ(m.Selected(), 1);  // the new entry
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  EXPECT_EQ(Stored(), (TPersons{ann, bob}));

  InManager(f, [&](TFManager& m) {
    ASSERT_EQ(m.Grid->rowCount(), 2);
    EXPECT_EQ(m.Grid->item(0, 0)->text().toStdString(), ann.Name);
    m.Select(0);
    QTest::mouseClick(m.Remove, Qt::LeftButton);
    ASSERT_TRUE(m.AddPerson({"Cy", DayCount(1990, 1, 1)}));
    QTest::mouseClick(m.Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(Stored(), (TPersons{ann, bob}));

  InManager(f, [&](TFManager& m) {
    m.Select(0);
    QTest::mouseClick(m.Remove, Qt::LeftButton);
    EXPECT_EQ(m.Persons(), TPersons{bob});
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  EXPECT_EQ(Stored(), TPersons{bob});
}

// Import adds the new people of a vCard file (the message says what came
// in), Export writes the list as it stands, Ok keeps it.
TEST_F(ManagerTest, ImportAndExportButtons) {
  const std::string dir = quellix::testing::MakeScratchDir("manager-io");
  const QString cwd = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir));
  std::ofstream(dir + "/in.vcf", std::ios::binary) << VCardsText({bob, ann});
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  QString message;
  InManager(f, [&](TFManager& m) {
    ASSERT_TRUE(m.AddPerson(ann));
    WhenModal([&](QWidget* d) {
      AnswerMessage(message);
      d->findChild<QLineEdit*>("fileNameEdit")->setText("in.vcf");
      static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(m.Import, Qt::LeftButton);
    EXPECT_EQ(m.Persons(), (TPersons{ann, bob}));
    EXPECT_EQ(m.Selected(), 1);
    WhenModal([&](QWidget* d) {
      d->findChild<QLineEdit*>("fileNameEdit")->setText("out.csv");
      static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(m.Export, Qt::LeftButton);
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  EXPECT_TRUE(message.startsWith("1 person imported from in.vcf.")) << message.toStdString();
  EXPECT_TRUE(message.contains("already in the list")) << message.toStdString();
  std::ifstream csv(dir + "/out.csv", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(csv), {}), PersonsCsv({ann, bob}));
  EXPECT_EQ(Stored(), (TPersons{ann, bob}));
  QDir::setCurrent(cwd);
  fs::remove_all(dir);
}

TEST_F(ManagerTest, UseSelectedOrDoubleClickSetsNameAndBirthDate) {
  {
    TRegData reg;
    SavePersons(reg, {ann, bob});
  }
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  InManager(f, [&](TFManager& m) {
    m.Select(1);
    QTest::mouseClick(m.UseSelected, Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
  });
  EXPECT_EQ(f.PersonName, "Bob");
  EXPECT_EQ(f.DateBorn->date(), QDate(2000, 12, 31));
  EXPECT_EQ(f.Chart->Caption, "Bob - 31.12.2000.");

  InManager(f, [&](TFManager& m) {
    const QRect cell = m.Grid->visualItemRect(m.Grid->item(0, 1));
    QTest::mouseClick(m.Grid->viewport(), Qt::LeftButton, {},
                      cell.center());  // the press a double click starts with
    QTest::mouseDClick(m.Grid->viewport(), Qt::LeftButton, {}, cell.center());
  });
  EXPECT_EQ(f.PersonName, ann.Name);
  EXPECT_EQ(f.DateBorn->date(), QDate(1975, 6, 2));
  EXPECT_EQ(Stored(), (TPersons{ann, bob}));
}

TEST_F(ManagerTest, CompareTogglesThePersonOverTheChart) {
  {
    TRegData reg;
    SavePersons(reg, {ann, bob});
  }
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  InManager(f, [&](TFManager& m) {
    m.Select(1);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    ASSERT_TRUE(f.Compare->Shown());
    EXPECT_EQ(f.Compare->Name(), "Bob");
    EXPECT_EQ(f.Chart->Panel->DrawerList().Count(), 13);
    EXPECT_TRUE(m.StatusBar1->SimpleText().startsWith("Comparing with Bob"));
    m.Select(0);
    QTest::mouseClick(m.Compare, Qt::LeftButton);  // another person replaces Bob
    EXPECT_EQ(f.Compare->Name(), ann.Name);
    QTest::mouseClick(m.Compare, Qt::LeftButton);  // the same again: off
    EXPECT_FALSE(f.Compare->Shown());
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    m.Select(-1);
    QTest::mouseClick(m.Compare, Qt::LeftButton);  // nobody chosen: off
    EXPECT_FALSE(f.Compare->Shown());
    m.Select(1);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  // The comparison follows the chart's window, and is not stored.
  ASSERT_TRUE(f.Compare->Shown());
  QTest::mouseClick(f.SevPlus, Qt::LeftButton);
  const QDate w = f.LastComputed().WindowStart;
  EXPECT_DOUBLE_EQ(f.Compare->Lines[0]->Points().GetY(0),
                   BioValue(0, DayCount(w.year(), w.month(), w.day()) - bob.Born, 23));
  f.close();
  TFMain again;
  EXPECT_FALSE(again.Compare->Shown());
}

TEST_F(ManagerTest, AddNewPersonRefusesNamesTheListCannotKeep) {
  TFAddPerson d(nullptr);
  EXPECT_EQ(d.windowTitle(), "Add new person");
  EXPECT_EQ(d.NameEdit->text(), "Name");
  EXPECT_EQ(d.Ok->text(), "Ok");
  EXPECT_EQ(d.Cancel->text(), "Cancel");
  d.NameEdit->setText(QString(500, u'x'));
  QString said;
  AnswerMessage(said);
  d.OkClick();
  EXPECT_TRUE(said.contains("200"));
  EXPECT_NE(d.result(), QDialog::Accepted);
  d.NameEdit->setText("  ");
  AnswerMessage(said);
  d.OkClick();
  EXPECT_EQ(said, "Please enter a name.");
  d.NameEdit->setText("<script>x</script>");
  d.DateEdit->setDate(QDate(1988, 8, 8));
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.Person(), (TPerson{"<script>x</script>", DayCount(1988, 8, 8)}));
}

TEST_F(ManagerTest, CompatibilityDialogOffersThePeopleAndRefusesFutureDates) {
  TFCompat d(nullptr, {ann, bob}, QDate(1969, 1, 13));
  EXPECT_EQ(d.windowTitle(), "Compatibility Report Settings");
  EXPECT_EQ(d.StatusBar1->SimpleText(), "Enter your partner's birth date!");
  EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(d.layout()->sizeConstraint(), QLayout::SetFixedSize);
  EXPECT_EQ(d.Ok->text(), "Ok");
  EXPECT_EQ(d.Cancel->text(), "Cancel");
  ASSERT_EQ(d.Partner->count(), 3);
  EXPECT_EQ(d.Partner->itemText(2), "Bob - 31.12.2000");
  EXPECT_EQ(d.PartnerName(), "");
  EXPECT_EQ(d.PartnerDay(), DayCount(1969, 1, 13));
  d.Partner->setCurrentIndex(2);
  EXPECT_EQ(d.PartnerName(), "Bob");
  EXPECT_EQ(d.PartnerDay(), bob.Born);
  d.DateEdit->setDate(QDate(2001, 1, 1));  // changed by hand: a typed date
  EXPECT_EQ(d.PartnerName(), "");
  EXPECT_EQ(d.Partner->currentIndex(), 0);

  d.DateEdit->setDate(QDate::currentDate().addDays(1));
  QString said;
  AnswerMessage(said);
  d.OkClick();
  EXPECT_TRUE(said.contains("after today"));
  EXPECT_NE(d.result(), QDialog::Accepted);
  d.DateEdit->setDate(QDate::currentDate());
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

// What a report window was asked to show, read while it was up.
struct TShown {
  QString Caption;
  std::string Page;
  std::string Folder;
  bool FolderPrivate = false;
};

TShowReport Recorder(TShown& S) {
  return [&S](QWidget*, const TReportSetup& Setup) {
    S.Caption = Setup.Caption;
    std::ifstream f(Setup.FileName.toStdString(), std::ios::binary);
    std::stringstream t;
    t << f.rdbuf();
    S.Page = t.str();
    S.Folder = fs::path(Setup.FileName.toStdString()).parent_path().string();
    struct stat st {};
    S.FolderPrivate = ::stat(S.Folder.c_str(), &st) == 0 && (st.st_mode & 077) == 0;
  };
}

// The shipped templates filled, or, where one lacks a placeholder, the plain
// page that says so; either way every value, escaped, and the rules.
TEST_F(ManagerTest, ReportsAreBuiltFromThePackShownAndCleanedUp) {
  const std::int32_t born = DayCount(1969, 1, 13);
  TShown s;
  ShowPeriodReport(nullptr, "<script>alert(1)</script>", born, born, 30,
                   {true, true, true, false, false, false, false}, Recorder(s));
  EXPECT_EQ(s.Caption, "Quellix report");
  EXPECT_TRUE(s.FolderPrivate);
  EXPECT_FALSE(fs::exists(s.Folder));  // removed once the window closed
  EXPECT_EQ(s.Page.find("<script>"), std::string::npos);
  EXPECT_NE(s.Page.find("&lt;script&gt;alert(1)&lt;/script&gt; - 13.01.1969"), std::string::npos);
  EXPECT_NE(s.Page.find("24.01.1969 (Physical)"), std::string::npos);
  EXPECT_NE(s.Page.find("red diamond"), std::string::npos);
  std::string problem;
  TReportFolder probe;
  const std::optional<std::string> tmpl = probe.Template(ReportPack, "report\\report.html", problem);
  ASSERT_TRUE(tmpl) << problem;
  const bool complete =
      tmpl->find("%CRITICAL%") != std::string::npos && tmpl->find("%GOOD%") != std::string::npos;
  EXPECT_EQ(s.Page.find("built without the report template") == std::string::npos, complete);

  ShowCompatibilityReport(nullptr, "Ann", born, "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", born,
                          Recorder(s));
  EXPECT_EQ(s.Caption, "Quellix compatibility report");
  EXPECT_FALSE(fs::exists(s.Folder));
  EXPECT_NE(s.Page.find("&#917;&#955;&#941;&#957;&#951; - 13.01.1969"), std::string::npos);
  EXPECT_NE(s.Page.find("100 %"), std::string::npos);
  EXPECT_NE(s.Page.find("|cos(&pi;"), std::string::npos);
}

// Without its pack each report is still shown: the plain page, with every
// value and the reason.
TEST_F(ManagerTest, ReportsWithoutTheirPackSaySo) {
  const std::int32_t born = DayCount(1969, 1, 13);
  TShown s;
  ShowPeriodReport(nullptr, "Ann", born, born, 30, {true, true, true, false, false, false, false},
                   Recorder(s), "NOSUCHPACK");
  EXPECT_NE(s.Page.find("built without the report template: The report templates could not be read"),
            std::string::npos);
  EXPECT_NE(s.Page.find("13.01.1969 (Physical, Sensitivity, Intellectual)"), std::string::npos);
  EXPECT_FALSE(fs::exists(s.Folder));
  ShowCompatibilityReport(nullptr, "Ann", born, "Bob", born + 14, Recorder(s), "NOSUCHPACK");
  EXPECT_NE(s.Page.find("built without the report template"), std::string::npos);
  EXPECT_NE(s.Page.find("Sensuality Rhythm"), std::string::npos);
  EXPECT_NE(s.Page.find("<td>0 %</td>"), std::string::npos);  // half a Sensuality cycle apart
}

TEST_F(ManagerTest, UnreadablePackOrEntrySaysWhyWithoutAMessageBox) {
  std::string folder;
  {
    TReportFolder f;
    folder = f.Path();
    ASSERT_FALSE(folder.empty());
    std::string problem;
    EXPECT_FALSE(f.Template("NOSUCHPACK", "report\\report.html", problem));
    EXPECT_NE(problem.find("could not be read (Failed to read from resource NOSUCHPACK"), std::string::npos)
        << problem;
    EXPECT_FALSE(f.Template(ReportPack, "report\\gone.html", problem));
    EXPECT_EQ(problem, "The report pack holds no template report\\gone.html.");
  }
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
