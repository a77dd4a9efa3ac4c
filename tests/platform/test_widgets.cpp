#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/controls.h"
#include "platform/datefield.h"
#include "platform/formatsettings.h"
#include "platform/singleinstance.h"
#include "platform/updown.h"
#include "tests/support/scratch.h"

using namespace quellix;
namespace fs = std::filesystem;

namespace {

TEST(UpDown, StepsClampsAndReportsRelease) {
  QLineEdit edit;
  TUpDown ud;
  ud.resize(15, 21);
  ud.SetMin(10);
  ud.SetMax(60);
  ud.SetIncrement(5);
  ud.SetPosition(30);
  ud.SetAssociate(&edit);
  EXPECT_EQ(edit.text(), "30");

  QSignalSpy up(&ud, &TUpDown::MouseUp);
  const QPoint top(7, 3), bottom(7, 18);
  // The step is cut at the limits: 58 + 5 would be 63 and gives 60. Positions are not snapped to
  // multiples of the increment, so 33 goes down to 28.
  struct {
    int start;
    QPoint where;
    int expect;
  } rows[] = {{30, top, 35},    {30, bottom, 25}, {60, top, 60},
              {10, bottom, 10}, {58, top, 60},    {33, bottom, 28}};
  for (const auto& r : rows) {
    ud.SetPosition(r.start);
    QTest::mousePress(&ud, Qt::LeftButton, {}, r.where);
    EXPECT_EQ(ud.Position(), r.expect) << r.start;  // moved on press already
    QTest::mouseRelease(&ud, Qt::LeftButton, {}, r.where);
    EXPECT_EQ(edit.text(), QString::number(r.expect));
  }
  // Six clicks give six signals, including the two at a limit that moved nothing.
  EXPECT_EQ(up.count(), 6);

  ud.SetPosition(100);
  EXPECT_EQ(ud.Position(), 60);
  ud.SetPosition(-3);
  EXPECT_EQ(ud.Position(), 10);
}

TEST(UpDown, HoldingRepeats) {
  TUpDown ud;
  ud.resize(15, 21);
  ud.SetMax(1000);
  QTest::mousePress(&ud, Qt::LeftButton, {}, QPoint(7, 3));
  // The press itself makes one step; holding on gives the repeat time to add more.
  QTest::qWait(700);
  QTest::mouseRelease(&ud, Qt::LeftButton, {}, QPoint(7, 3));
  const int reached = ud.Position();
  EXPECT_GE(reached, 2);
  QTest::qWait(250);
  EXPECT_EQ(ud.Position(), reached);  // stops on release
}

TEST(DateField, AcceptsOnlyDatesTakenFromTheCalendar) {
  TDateField f;
  f.setDate(QDate(1969, 1, 13));
  EXPECT_EQ(f.text(), "13.01.1969");
  QSignalSpy spy(&f, &TDateField::AcceptDate);
  // The spy is already attached here, so the count of 0 below shows that setting the date from
  // code is as silent as typing it.
  f.setDate(QDate(2003, 2, 28));
  // Key events reach the field's editor only with focus, and focus needs a shown, active window.
  f.show();
  QApplication::setActiveWindow(&f);
  f.setFocus();
  QTest::keyClick(&f, Qt::Key_Home);
  QTest::keyClicks(&f, "07.03.2003");
  EXPECT_NE(f.date(), QDate(2003, 2, 28));  // typing reached the field, but accepted nothing
  EXPECT_EQ(spy.count(), 0);

  QDate seen;
  QObject::connect(&f, &TDateField::AcceptDate, [&](QDate) { seen = f.date(); });
  emit f.calendarWidget()->clicked(QDate(2004, 2, 29));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toDate(), QDate(2004, 2, 29));
  EXPECT_EQ(seen, QDate(2004, 2, 29));  // the field holds the date when told
  emit f.calendarWidget()->activated(QDate(2001, 12, 31));
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(f.text(), "31.12.2001");
}

// Digits go over the text from the cursor on; dots may be typed or left out.
TEST(DateField, TypedDigitsOverwriteTheDate) {
  const struct {
    const char* Keys;
    bool SelectAll;  // else the cursor stands at the start
    QDate Typed, AfterLeaving;
    const char* Kept = nullptr;  // a refused text, left as typed
  } cases[] = {
      {"10.05.1960", false, QDate(1960, 5, 10), QDate(1960, 5, 10)},
      {"10051960", true, QDate(1960, 5, 10), QDate(1960, 5, 10)},
      {"0305", false, QDate(2026, 5, 3), QDate(2026, 5, 3)},
      // 29 is kept while February of 2026 lacks it, until the year makes it a date
      {"29022004", false, QDate(2004, 2, 29), QDate(2004, 2, 29)},
      {"31.12.9999.1", false, QDate(9999, 12, 31), QDate(9999, 12, 31)},  // nothing beyond the end
      {"3", false, QDate(2026, 12, 22), QDate(2026, 12, 22), "32.12.2026"},  // 32 is no day: the last date stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    QWidget top;
    TDateField f(&top);
    QLineEdit other(&top);
    other.move(0, 40);
    f.setDate(QDate(2026, 12, 22));
    top.show();
    QApplication::setActiveWindow(&top);
    f.setFocus();
    if (c.SelectAll)
      f.selectAll();
    else
      QTest::keyClick(&f, Qt::Key_Home);
    QTest::keyClicks(&f, c.Keys);
    EXPECT_EQ(f.date(), c.Typed);
    other.setFocus();  // leaving the field settles what it shows
    EXPECT_EQ(f.date(), c.AfterLeaving);
    EXPECT_EQ(f.text(), c.Kept ? QString(c.Kept) : c.AfterLeaving.toString("dd.MM.yyyy"));
  }
}

// Each test gets its own runtime folder.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir); }
  // Must stay declared before the two scopes, whose initialisers read it: members are built in
  // order of declaration. TearDown runs before the members are destroyed, so the folder goes while
  // the variables are still redirected.
  std::string dir = quellix::testing::MakeScratchDir("run");
  quellix::testing::TEnvScope runtime{"XDG_RUNTIME_DIR", dir.c_str()};
  quellix::testing::TEnvScope cache{"XDG_CACHE_HOME", (dir + "/cache").c_str()};
};

TEST_F(SingleInstanceTest, OnlyOneHolderUntilItEnds) {
  EXPECT_EQ(RuntimeFolder(), QString::fromStdString(dir + "/"));
  // Held by pointer so that the first holder can end in mid-test and free the lock for the third.
  auto first = std::make_unique<TSingleInstance>();
  ASSERT_TRUE(first->Acquire());
  EXPECT_EQ(first->LockPath(), QString::fromStdString(dir + "/QUELLIX.lock"));
  TSingleInstance second;
  EXPECT_FALSE(second.Acquire());
  EXPECT_FALSE(second.Listen());  // a later copy never takes the socket
  first.reset();
  TSingleInstance third;
  EXPECT_TRUE(third.Acquire());
}

TEST_F(SingleInstanceTest, LaterCopyAsksTheFirstToRaise) {
  // A socket file left behind by a copy that died does not stop listening.
  std::ofstream(dir + "/QUELLIX.socket") << "stale";
  TSingleInstance first;
  ASSERT_TRUE(first.Acquire());
  ASSERT_TRUE(first.Listen());
  QSignalSpy raised(&first, &TSingleInstance::RaiseRequested);

  bool answered = false;
  QThread* t = QThread::create([&] {
    TSingleInstance later;
    answered = !later.Acquire() && later.RequestRaise(3000);
  });
  QEventLoop loop;
  QObject::connect(t, &QThread::finished, &loop, &QEventLoop::quit);
  t->start();
  // Events for `first` are handled on this thread, so it has to run a loop while the other copy
  // waits for its answer; t->wait() alone would block them. The wait afterwards also makes
  // `answered` ready to read.
  loop.exec();
  t->wait();
  delete t;
  EXPECT_TRUE(answered);
  EXPECT_EQ(raised.count(), 1);
}

TEST_F(SingleInstanceTest, NobodyListeningGivesUpQuickly) {
  // The folder is new for this test, so no socket of an earlier holder is there to answer.
  TSingleInstance later;
  EXPECT_FALSE(later.RequestRaise(500));
}

TEST_F(SingleInstanceTest, UnsafeRuntimeFolderIsNotUsed) {
  ::chmod(dir.c_str(), 0755);
  // The user's own cache folder serves instead, made private.
  EXPECT_EQ(RuntimeFolder(), QString::fromStdString(dir + "/cache/quellix/"));
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link could not pass with its target's mode. The
  // mask 077 picks the bits of group and others: 0700 leaves 0, while 0755 would leave 055.
  ASSERT_EQ(::lstat((dir + "/cache/quellix").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(RaiseWindow, RestoresAMinimisedWindowOfThatTitle) {
  QWidget other, target;
  other.setWindowTitle("Other");
  target.setWindowTitle("Quellix");
  other.show();
  target.show();
  target.showMinimized();
  EXPECT_TRUE(RaiseWindowTitled("Quellix"));
  EXPECT_FALSE(target.isMinimized());
  EXPECT_FALSE(RaiseWindowTitled("Nobody"));
}

// The search goes up the parent chain and stops at the first context set: the panel's 1005 hides
// the form's 1000 for its child, and a widget with none above it gets 0.
TEST(HelpContext, NearestParentWithAContextAnswers) {
  QWidget form;
  auto* panel = new QWidget(&form);
  auto* inPanel = new QWidget(panel);
  auto* elsewhere = new QWidget(&form);
  SetHelpContext(&form, 1000);
  SetHelpContext(panel, 1005);
  EXPECT_EQ(HelpContextOf(inPanel), 1005);
  EXPECT_EQ(HelpContextOf(elsewhere), 1000);
  QWidget loose;
  EXPECT_EQ(HelpContextOf(&loose), 0);
}

}  // namespace

namespace {

TEST(FormatSettings, FixedWhateverTheLocaleSays) {
  // German writes a decimal comma, so the points expected below can't come from the default
  // locale.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  quellix::ApplyFormatSettings();
  EXPECT_EQ(QLocale().decimalPoint(), ".");
  const quellix::TFormatSettings& f = quellix::FormatSettings();
  EXPECT_EQ(f.ShortDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(f.DateSeparator, '.');
  EXPECT_EQ(f.DecimalSeparator, '.');
  EXPECT_EQ(f.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(f.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(f.TimeSeparator, ':');
  EXPECT_FALSE(f.UpdateFromSystem);
  char buf[16];
  // snprintf follows the C locale, which is separate from QLocale and could bring the comma back.
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5");
  TDateField d;
  d.setDate(QDate(2004, 2, 29));
  EXPECT_EQ(d.text(), "29.02.2004");
}

}  // namespace

namespace {

// Without the substitutes fontconfig answers "Tahoma" with a wider face than
// the program's, and the caption box of the chart changes size.
TEST(Fonts, DesignFacesComeAsLiberationSans) {
  quellix::InstallFontSubstitutes();
  for (const char* name : {"MS Sans Serif", "Tahoma"}) {
    if (QFontDatabase::hasFamily(name)) continue;  // the real face is there
    QFont f(name);
    f.setPixelSize(13);
    // QFontInfo names the face really matched; QFont::family() would just repeat the name asked
    // for.
    EXPECT_EQ(QFontInfo(f).family(), "Liberation Sans") << name;
  }
}

// A font asked for by the installed family gets the face Qt gives for the
// name itself, and the name is the database's own.
TEST(Fonts, InstalledFamilyIsTheFaceQtWouldChoose) {
  quellix::InstallFontSubstitutes();
  for (const char* name : {"MS Sans Serif", "Tahoma", "Arial", "liberation sans", "DejaVu Sans"}) {
    SCOPED_TRACE(name);
    const QString family = quellix::InstalledFamily(name);
    QFont asked(name), installed(family);
    asked.setPixelSize(13);
    installed.setPixelSize(13);
    EXPECT_EQ(QFontInfo(installed).family(), QFontInfo(asked).family());
    // Spelled as the database spells it, or left as asked when nothing fits.
    EXPECT_TRUE(QFontDatabase::families().contains(family) || family == name) << family.toStdString();
  }
  EXPECT_EQ(quellix::InstalledFamily("liberation sans"), "Liberation Sans");
  // Neither installed nor with a substitute: left to Qt's own search.
  EXPECT_EQ(quellix::InstalledFamily("No Such Face Qx"), "No Such Face Qx");
}

}  // namespace

// Text on a ground: the preferred colour while it reads there, else black or
// white by contrast.
TEST(ReadableText, KeepsThePreferredColourWhileItReads) {
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(QColor(128, 128, 128), QColor(128, 128, 128)), 1.0, 1e-9);
  const struct {
    QColor ground, preferred, want;
  } cases[] = {
      {QColor(255, 255, 225), Qt::black, Qt::black},              // cream, light palette
      {QColor(255, 255, 225), QColor(235, 235, 235), Qt::black},  // cream, dark palette
      {QColor(128, 128, 128), Qt::white, Qt::black},              // mid grey: 3.9 for white, 5.3 for black
      {QColor(40, 40, 40), QColor(235, 235, 235), QColor(235, 235, 235)},
      {QColor(40, 40, 40), QColor(90, 90, 90), Qt::white},
      {QColor(0, 0, 128), QColor(255, 255, 0), QColor(255, 255, 0)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadableTextOn(c.ground, c.preferred), c.want) << c.ground.name().toStdString() << " "
                                                             << c.preferred.name().toStdString();
}
