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
  // A modal dialog runs its own event loop inside the call that opens it, and that loop fires this
  // timer. WhenModal must therefore be called before the step that opens the dialog; afterwards
  // would be too late, as that step does not return until the dialog closes.
  QTimer::singleShot(0, [act] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    act(d);
  });
}

// Closes the message box that comes up next and notes its text.
void AnswerMessage(QString& Text) {
  // Text is held by reference and written later, so the caller's string must live until the box
  // has been answered.
  WhenModal([&Text](QWidget* d) {
    auto* box = qobject_cast<QMessageBox*>(d);
    ASSERT_NE(box, nullptr);
    Text = box->text();
    box->accept();
  });
}

// Googletest builds a new fixture for every test, so each one starts with its own TConfigHome and
// the same two people.
class ManagerTest : public ::testing::Test {
 protected:
  // Loads through a fresh TRegData, so the tests compare what was saved and not what a dialog
  // still holds in memory.
  TPersons Stored() {
    TRegData reg;
    return LoadPersons(reg);
  }
  // Opens the manager from the main window and runs `act` in it.
  void InManager(TFMain& F, std::function<void(TFManager&)> act) {
    // Shows that the manager really came up. A failed ASSERT inside the callback leaves only the
    // callback, so without this flag the rest of the test would go on unaware.
    bool ran = false;
    WhenModal([&](QWidget* d) {
      auto* m = qobject_cast<TFManager*>(d);
      ASSERT_NE(m, nullptr);
      ran = true;
      act(*m);
      if (m->isVisible()) m->reject();  // leave no dialog running if act failed
    });
    // Returns only after the manager has closed, which is why the callback may capture local
    // variables by reference.
    QTest::mouseClick(F.fpbut, Qt::LeftButton);
    EXPECT_TRUE(ran);
  }

  quellix::testing::TConfigHome home;
  // Quotes, a tag, a backslash and non-ASCII letters must all survive saving and loading. The
  // literal is split before the d because d is a hex digit and would be read as part of the escape
  // before it.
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
    for (QPushButton* b : {m.Add, m.Edit, m.Remove, m.UseSelected, m.Compare, m.Import, m.Export, m.Ok, m.Cancel})
      texts << b->text();
    EXPECT_EQ(texts.join('|'), "Add|Edit|Remove|Use Selected|Compare|Import...|Export...|Ok|Cancel");
    // Centred on the main window.
    const QPoint d = m.frameGeometry().center() - m.parentWidget()->frameGeometry().center();
    EXPECT_LE(d.manhattanLength(), 2);
  });
}

// Opens the manager three times from one main window: Ok saves, Cancel after a removal and an
// addition saves neither, and Ok after a removal saves that.
TEST_F(ManagerTest, OkKeepsTheListAndCancelThrowsAwayTheChanges) {
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  InManager(f, [&](TFManager& m) {
    EXPECT_EQ(m.Grid->rowCount(), 0);
    ASSERT_TRUE(m.AddPerson(ann));
    ASSERT_TRUE(m.AddPerson(bob));
    EXPECT_EQ(m.Grid->item(1, 1)->text(), "31.12.2000");
    // Rows count from 0, so the second person added is row 1.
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
    // The dialog's own list changes at once; storage follows only with Ok.
    EXPECT_EQ(m.Persons(), TPersons{bob});
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  EXPECT_EQ(Stored(), TPersons{bob});
}

// Import adds the new people of a vCard file (the message says what came
// in), Export writes the list as it stands, Ok keeps it.
TEST_F(ManagerTest, ImportAndExportButtons) {
  const std::string dir = quellix::testing::MakeScratchDir("manager-io");
  home.PutUserFolders(dir, dir);  // import and export open in Documents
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
  fs::remove_all(dir);
}

TEST_F(ManagerTest, UseSelectedOrDoubleClickSetsNameAndBirthDate) {
  {
    TRegData reg;
    ASSERT_TRUE(SavePersons(reg, {ann, bob}));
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

// Compare adds the selected person or takes it off again, up to three at
// once; a fourth is refused with a message and changes nothing.
TEST_F(ManagerTest, CompareAddsAndRemovesUpToThreePersons) {
  const TPerson cy{"Cy", DayCount(1990, 1, 1)}, dee{"Dee", DayCount(1985, 7, 20)};
  {
    TRegData reg;
    ASSERT_TRUE(SavePersons(reg, {ann, bob, cy, dee}));
  }
  TFMain f;
  f.TipsShown = true;  // the tip of the day has tests of its own
  f.show();
  const auto shown = [&f] {
    std::string s;
    for (const TBioCompare::TPerson& p : f.Compare->Persons()) s += (s.empty() ? "" : "|") + p.Name;
    return s;
  };
  InManager(f, [&](TFManager& m) {
    // Index selected and pressed, what the chart then compares.
    const struct {
      int select;
      const char* compared;
    } steps[] = {
        {1, "Bob"},         {2, "Bob|Cy"},    {1, "Cy"},      // Bob again: off
        {1, "Cy|Bob"},      {3, "Cy|Bob|Dee"},  // three at once
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.compared);
      m.Select(step.select);
      QTest::mouseClick(m.Compare, Qt::LeftButton);
      EXPECT_EQ(shown(), step.compared);
      EXPECT_EQ(f.Chart->Panel->DrawerList().Count(),
                10 + 3 * static_cast<std::int32_t>(f.Compare->Count()));
      // The main window's readout names them at once, not only after the manager closes.
      const std::string readout = f.StatusBar1->SecondText().toStdString();
      for (const TBioCompare::TPerson& p : f.Compare->Persons())
        EXPECT_NE(readout.find("; " + p.Name + ": "), std::string::npos) << readout;
    }
    EXPECT_EQ(m.StatusBar1->SimpleText().toStdString(),
              "Comparing with Cy, Bob and Dee. Doubleclick on entry to use it");
    // A fourth: refused, with a message naming the person and those shown.
    QString said;
    AnswerMessage(said);
    m.Select(0);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    EXPECT_TRUE(said.startsWith(QString::fromStdString(ann.Name) + " cannot be compared as well: at most 3"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("(now Cy, Bob and Dee)")) << said.toStdString();
    EXPECT_EQ(shown(), "Cy|Bob|Dee");
    EXPECT_EQ(m.Compared().size(), 3u);
    // Nobody selected: all off; then one for the chart after Ok.
    m.Select(-1);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    EXPECT_FALSE(f.Compare->Shown());
    m.Select(1);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    m.Select(3);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  // The comparison follows the chart's window, is in the applied state and
  // is not stored.
  ASSERT_EQ(shown(), "Bob|Dee");
  QTest::mouseClick(f.SevPlus, Qt::LeftButton);
  const QDate w = f.LastComputed().WindowStart;
  for (std::size_t i = 0; i < 2; ++i) {
    const TPerson& p = i == 0 ? bob : dee;
    EXPECT_DOUBLE_EQ(f.Compare->Lines(i)[0]->Points().GetY(0),
                     BioValue(0, DayCount(w.year(), w.month(), w.day()) - p.Born, 23));
  }
  EXPECT_EQ(f.Applied().Partners, (std::vector<TShownPartner>{{bob.Name, bob.Born}, {dee.Name, dee.Born}}));
  // The manager opened again starts from those compared: Bob off, Dee left.
  InManager(f, [&](TFManager& m) {
    EXPECT_EQ(m.Compared(), (TPersons{bob, dee}));
    m.Select(1);
    QTest::mouseClick(m.Compare, Qt::LeftButton);
    QTest::mouseClick(m.Ok, Qt::LeftButton);
  });
  EXPECT_EQ(shown(), "Dee");
  EXPECT_EQ(f.Compare->Lines(0)[0]->PenStyle, TBioCompare::PenStyleOf(0));
  f.close();
  TFMain again;
  EXPECT_FALSE(again.Compare->Shown());
}

// Tries a name that is too long, then a blank one, then one that looks like markup. Only the first
// two are refused, since markup is a matter for the report's escaping and not for the list.
TEST_F(ManagerTest, AddNewPersonRefusesNamesTheListCannotKeep) {
  TFAddPerson d(nullptr);
  EXPECT_EQ(d.windowTitle(), "Add new person");
  EXPECT_EQ(d.NameEdit->text(), "Name");
  EXPECT_EQ(d.Ok->text(), "Ok");
  EXPECT_EQ(d.Cancel->text(), "Cancel");
  d.NameEdit->setText(QString(500, u'x'));
  QString said;
  // Queued before OkClick, because the message box holds that call until it is answered.
  AnswerMessage(said);
  d.OkClick();
  EXPECT_TRUE(said.contains("200"));
  EXPECT_NE(d.result(), QDialog::Accepted);
  // Spaces alone count as no name.
  d.NameEdit->setText("  ");
  AnswerMessage(said);
  d.OkClick();
  EXPECT_EQ(said, "Please enter a name.");
  d.NameEdit->setText("<script>x</script>");
  d.DateEdit->setDate(QDate(1988, 8, 8));
  // No answer is queued here: an unexpected message box would hold the test instead of passing
  // unnoticed.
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
  // Entry 0 stands for a typed date and the two people follow, so Bob is entry 2.
  ASSERT_EQ(d.Partner->count(), 3);
  EXPECT_EQ(d.Partner->itemText(2), "Bob - 31.12.2000");
  EXPECT_EQ(d.PartnerName(), "");
  EXPECT_EQ(d.PartnerDay(), DayCount(1969, 1, 13));
  d.Partner->setCurrentIndex(2);
  EXPECT_EQ(d.PartnerName(), "Bob");
  EXPECT_EQ(d.PartnerDay(), bob.Born);
  // Editing the date must drop the chosen person, or the report would carry Bob's name with
  // someone else's birth date.
  d.DateEdit->setDate(QDate(2001, 1, 1));  // changed by hand: a typed date
  EXPECT_EQ(d.PartnerName(), "");
  EXPECT_EQ(d.Partner->currentIndex(), 0);

  // Taken from the current date so that the test does not age: tomorrow is refused, and today,
  // tried below, is the latest date accepted.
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
  // Stays false if the folder cannot be examined, so a failed stat fails the test.
  bool FolderPrivate = false;
};

// Stands in for the report window and copies everything out during the call, because the folder is
// gone once the report function returns. S is held by reference and must outlive the returned
// function.
TShowReport Recorder(TShown& S) {
  return [&S](QWidget*, const TReportSetup& Setup) {
    S.Caption = Setup.Caption;
    std::ifstream f(Setup.FileName.toStdString(), std::ios::binary);
    std::stringstream t;
    t << f.rdbuf();
    S.Page = t.str();
    S.Folder = fs::path(Setup.FileName.toStdString()).parent_path().string();
    struct stat st {};
    // The mask 077 picks the group and other permission bits: mode 0700 leaves 0 and passes, mode
    // 0750 leaves 050 and fails.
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
  // Half of the 23-day Physical cycle is 11.5 days, so the curve crosses zero between the 11th and
  // 12th day after birth; 13 January plus 11 days is the 24th.
  EXPECT_NE(s.Page.find("24.01.1969 (Physical)"), std::string::npos);
  EXPECT_NE(s.Page.find("red diamond"), std::string::npos);
  std::string problem;
  TReportFolder probe;
  const std::optional<std::string> tmpl = probe.Template(ReportPack, "report\\report.html", problem);
  ASSERT_TRUE(tmpl) << problem;
  // Looks at the shipped template itself, so the test holds whether or not both placeholders are
  // in it.
  const bool complete =
      tmpl->find("%CRITICAL%") != std::string::npos && tmpl->find("%GOOD%") != std::string::npos;
  // Compares two truths: the notice must be missing exactly when the template is complete.
  EXPECT_EQ(s.Page.find("built without the report template") == std::string::npos, complete);

  ShowCompatibilityReport(nullptr, "Ann", born, "\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", born,
                          Recorder(s));
  EXPECT_EQ(s.Caption, "Quellix compatibility report");
  EXPECT_FALSE(fs::exists(s.Folder));
  // The Greek name must appear as numeric entities: the bytes CE 95 are U+0395, which is 917 in
  // decimal.
  EXPECT_NE(s.Page.find("&#917;&#955;&#941;&#957;&#951; - 13.01.1969"), std::string::npos);
  // Both people have the same birth day, so the rhythms coincide and the match is full.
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
  // The period starts on the day of birth, when all three chosen rhythms start from zero, so one
  // date lists all three.
  EXPECT_NE(s.Page.find("13.01.1969 (Physical, Sensitivity, Intellectual)"), std::string::npos);
  EXPECT_FALSE(fs::exists(s.Folder));
  // Fourteen days is half of a 28-day cycle, and |cos(pi * 14 / 28)| is 0.
  ShowCompatibilityReport(nullptr, "Ann", born, "Bob", born + 14, Recorder(s), "NOSUCHPACK");
  EXPECT_NE(s.Page.find("built without the report template"), std::string::npos);
  EXPECT_NE(s.Page.find("Sensuality Rhythm"), std::string::npos);
  EXPECT_NE(s.Page.find("<td>0 %</td>"), std::string::npos);  // half a Sensuality cycle apart
}

TEST_F(ManagerTest, UnreadablePackOrEntrySaysWhyWithoutAMessageBox) {
  // Declared outside the block so that the path can still be checked after the TReportFolder is
  // destroyed.
  std::string folder;
  {
    TReportFolder f;
    folder = f.Path();
    // With an empty path the last check would pass without a folder ever having existed.
    ASSERT_FALSE(folder.empty());
    std::string problem;
    EXPECT_FALSE(f.Template("NOSUCHPACK", "report\\report.html", problem));
    EXPECT_NE(problem.find("could not be read (Failed to read from resource NOSUCHPACK"), std::string::npos)
        << problem;
    // The pack can be read this time but has no such entry, so the message must name the entry and
    // replace the earlier text in problem.
    EXPECT_FALSE(f.Template(ReportPack, "report\\gone.html", problem));
    EXPECT_EQ(problem, "The report pack holds no template report\\gone.html.");
  }
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace

namespace {

// Escape and the close button ask before changes are lost; Cancel throws
// them away without a question; without changes nothing is asked.
TEST_F(ManagerTest, ClosingWithChangesAsksSaveDiscardOrCancel) {
  const struct {
    const char* How;
    bool Change;
    QMessageBox::StandardButton Answer;  // NoButton: no question expected
    bool Open, Kept;                     // afterwards: still open; accepted
  } cases[] = {
      {"escape", true, QMessageBox::Save, false, true},
      {"escape", true, QMessageBox::Discard, false, false},
      {"close", true, QMessageBox::Cancel, true, false},
      {"close", true, QMessageBox::Discard, false, false},
      {"escape", false, QMessageBox::NoButton, false, false},
      {"cancel", true, QMessageBox::NoButton, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.How) + (c.Change ? " with a change" : ""));
    TFManager m(nullptr, {ann}, {}, {}, {});
    m.show();
    QApplication::setActiveWindow(&m);
    if (c.Change) {
      m.Select(0);
      m.Grid->setFocus();
      QTest::keyClick(m.Grid, Qt::Key_Delete);  // the Delete key removes
      ASSERT_TRUE(m.Persons().empty());
    }
    QString asked;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        asked = box->text();
        box->button(c.Answer == QMessageBox::NoButton ? QMessageBox::Cancel : c.Answer)->click();
      }
    });
    int result = -1;
    QObject::connect(&m, &QDialog::finished, [&](int R) { result = R; });
    if (std::string(c.How) == "escape")
      QTest::keyClick(&m, Qt::Key_Escape);
    else if (std::string(c.How) == "close")
      m.close();
    else
      m.Cancel->click();
    QTest::qWait(30);
    EXPECT_EQ(!asked.isEmpty(), c.Answer != QMessageBox::NoButton) << asked.toStdString();
    EXPECT_EQ(m.isVisible(), c.Open);
    if (!c.Open) {
      EXPECT_EQ(result == QDialog::Accepted, c.Kept);
    }
  }
}

TEST_F(ManagerTest, SelectionButtonsFollowTheSelectionAndDuplicatesAreRefused) {
  TFManager m(nullptr, {ann, bob}, {}, {}, {});
  for (QPushButton* b : {m.Edit, m.Remove, m.UseSelected, m.Compare}) EXPECT_TRUE(b->isEnabled());
  m.Select(-1);
  for (QPushButton* b : {m.Edit, m.Remove, m.UseSelected, m.Compare})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  QString said;
  AnswerMessage(said);
  EXPECT_FALSE(m.AddPerson(bob));
  EXPECT_EQ(said.toStdString(), "Bob, born 31.12.2000, is already in the list.");
  EXPECT_EQ(m.Persons().size(), 2u);
  EXPECT_TRUE(m.AddPerson({"Bob", bob.Born + 1}));  // same name, another birth: a person of its own
  m.Select(-1);
  m.RemoveClick();  // nothing selected: nothing removed
  EXPECT_EQ(m.Persons().size(), 3u);
}

// Ok with a date that does not exist: the reason, and the dialog stays
// open with the text to mend; the same for the partner's dialog.
TEST_F(ManagerTest, EntryDialogsRefuseAnImpossibleDateAndStayOpen) {
  TFAddPerson add(nullptr);
  TFCompat compat(nullptr, {}, QDate(1969, 1, 13));
  const struct {
    QDialog* Dialog;
    TDateField* Field;
    QPushButton* Ok;
    const char* Typed;
    const char* Says;
  } cases[] = {
      {&add, add.DateEdit, add.Ok, "31061990", "Birth date: There is no 31.06.1990: June 1990 has 30 days."},
      {&compat, compat.DateEdit, compat.Ok, "31041990",
       "Partner's birth date: There is no 31.04.1990: April 1990 has 30 days."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    c.Dialog->show();
    QApplication::setActiveWindow(c.Dialog);
    const QDate before = c.Field->date();
    c.Field->setFocus();
    QTest::keyClick(c.Field, Qt::Key_Home);
    QTest::keyClicks(c.Field, c.Typed);
    for (bool byEnter : {true, false}) {
      QString said;
      AnswerMessage(said);
      if (byEnter)
        QTest::keyClick(c.Field, Qt::Key_Return);
      else
        QTest::mouseClick(c.Ok, Qt::LeftButton);
      QTest::qWait(30);
      EXPECT_EQ(said.toStdString(), c.Says) << (byEnter ? "Enter" : "Ok");
      EXPECT_TRUE(c.Dialog->isVisible());
      EXPECT_EQ(c.Field->date(), before);
      EXPECT_EQ(c.Field->text().remove('.'), c.Typed);  // kept to be mended
    }
    c.Dialog->hide();
  }
}

}  // namespace

namespace {

// Names of the grid's rows from the top.
std::string Shown(const TFManager& M) {
  std::string s;
  for (int r = 0; r < M.Grid->rowCount(); ++r) s += (r ? "|" : "") + M.Grid->item(r, 0)->text().toStdString();
  return s;
}

// A click on a header sorts by its column (again: the other way); the
// buttons then act on the person in the row clicked, and the list keeps
// the order of adding.
TEST_F(ManagerTest, ColumnsSortAndTheButtonsActOnThePersonShown) {
  const TPerson cy{"cy", DayCount(1990, 1, 1)};
  const TPersons list{cy, {"Ann", DayCount(1975, 6, 2)}, bob};
  const struct {
    std::vector<int> Clicks;  // header sections clicked
    const char* Order;        // names from the top
  } cases[] = {
      {{}, "cy|Ann|Bob"},
      {{0}, "Ann|Bob|cy"},
      {{0, 0}, "cy|Bob|Ann"},
      {{1}, "Ann|cy|Bob"},  // by the birth, not by the text "01.01.1990"
      {{1, 1}, "Bob|cy|Ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Order);
    std::vector<std::string> used, compared;
    TFManager m(
        nullptr, list, {}, [&](const TPerson& P) { used.push_back(P.Name); },
        [&](const TPersons& P) {
          for (const TPerson& p : P) compared.push_back(p.Name);
        });
    m.show();
    QApplication::setActiveWindow(&m);
    QHeaderView* h = m.Grid->horizontalHeader();
    for (int section : c.Clicks)
      QTest::mouseClick(
          h->viewport(), Qt::LeftButton, {},
          QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
    EXPECT_EQ(Shown(m), c.Order);
    const std::string top = Shown(m).substr(0, Shown(m).find('|'));
    QTest::mouseClick(m.Grid->viewport(), Qt::LeftButton, {},
                      m.Grid->visualItemRect(m.Grid->item(0, 1)).center());
    ASSERT_GE(m.Selected(), 0);
    EXPECT_EQ(m.Persons()[static_cast<std::size_t>(m.Selected())].Name, top);
    m.CompareClick();
    EXPECT_EQ(compared, std::vector<std::string>{top});
    m.Grid->setFocus();
    QTest::keyClick(m.Grid, Qt::Key_Delete);
    TPersons left = list;
    std::erase_if(left, [&](const TPerson& P) { return P.Name == top; });
    EXPECT_EQ(m.Persons(), left);  // the rest in the order of adding
    EXPECT_EQ(Shown(m), std::string(c.Order).substr(top.size() + 1));  // still sorted
    ASSERT_GE(m.Selected(), 0);  // the next row down
    const std::string next = m.Persons()[static_cast<std::size_t>(m.Selected())].Name;
    EXPECT_EQ(next, m.Grid->item(0, 0)->text().toStdString());
    m.UseSelectedClick();
    EXPECT_EQ(used, std::vector<std::string>{next});
  }
}

// Add and Edit refuse, inside their dialog, what the list cannot take: the
// dialog says why and stays open. Editing a person keeps its place.
TEST_F(ManagerTest, AddAndEditRefuseInTheirDialogWhatTheListCannotTake) {
  const struct {
    const char* Name;
    bool Edit;          // Edit on the selected Bob (F2), else Add
    const char* Typed;  // the name typed
    const char* Date;   // the birth typed (ddmmyyyy)
    const char* Says;   // the refusal; empty: taken
    TPersons After;
  } cases[] = {
      {"a duplicate added", false, "Bob", "31122000", "Bob, born 31.12.2000, is already in the list.",
       {ann, bob}},
      {"a new person", false, "Bob", "30122000", "", {ann, bob, {"Bob", DayCount(2000, 12, 30)}}},
      {"edited into another", true, ann.Name.c_str(), "02061975", "is already in the list.", {ann, bob}},
      {"an impossible birth", true, "Bob", "31061990",
       "Birth date: There is no 31.06.1990: June 1990 has 30 days.", {ann, bob}},
      {"an empty name", true, "", "31122000", "Please enter a name.", {ann, bob}},
      {"renamed and born later", true, "Robert", "01012001", "", {ann, {"Robert", DayCount(2001, 1, 1)}}},
      {"left as it was", true, "Bob", "31122000", "", {ann, bob}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TFManager m(nullptr, {ann, bob}, {}, {}, {});
    m.show();
    QApplication::setActiveWindow(&m);
    m.Select(1);
    QString said, title;
    bool stayed = false;
    QTimer boxes;  // any message box is noted and closed
    QObject::connect(&boxes, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        said = box->text();
        box->accept();
      }
    });
    boxes.start(10);
    WhenModal([&](QWidget* w) {
      auto* d = qobject_cast<TFAddPerson*>(w);
      ASSERT_NE(d, nullptr);
      title = d->windowTitle();
      if (c.Edit) {
        EXPECT_EQ(d->NameEdit->text(), "Bob");
        EXPECT_EQ(d->DateEdit->date(), QDate(2000, 12, 31));
      }
      d->NameEdit->setText(QString::fromUtf8(c.Typed));
      d->DateEdit->setFocus();
      QTest::keyClick(d->DateEdit, Qt::Key_Home);
      QTest::keyClicks(d->DateEdit, c.Date);
      QTest::mouseClick(d->Ok, Qt::LeftButton);
      QTest::qWait(40);
      stayed = d->isVisible();
      if (stayed) d->reject();
    });
    if (c.Edit) {
      m.Grid->setFocus();
      QTest::keyClick(m.Grid, Qt::Key_F2);
    } else {
      QTest::mouseClick(m.Add, Qt::LeftButton);
    }
    EXPECT_EQ(title.toStdString(), c.Edit ? "Edit person" : "Add new person");
    EXPECT_EQ(stayed, *c.Says != 0);
    EXPECT_EQ(said.isEmpty(), *c.Says == 0) << said.toStdString();
    EXPECT_TRUE(said.isEmpty() || said.endsWith(c.Says)) << said.toStdString();
    EXPECT_EQ(m.Persons(), c.After);
    EXPECT_EQ(m.Changed(), c.After != TPersons({ann, bob}));
  }
}

}  // namespace
