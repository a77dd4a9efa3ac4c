// The report window over a stand-in browser: its controls, the loading
// timer, the status texts, the buttons, Escape, and how its setup shapes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch.h"

#include "tests/viewer/viewer_testing.h"
#include "viewer/ureport.h"

using namespace quellix;
using viewertest::TFakeBrowser;
using viewertest::TFakeFactory;

namespace {

// Lets the window show, paint and tick the loading timer.
void Settle(QWidget* W, int Ms = 350) {
  // The exposure wait comes first, so Ms counts from a window that is already on screen. The
  // default of 350 ms leaves room for about three ticks of the 100 ms loading timer.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(W));
  QTest::qWait(Ms);
}

// The constructor alone fixes the window size and the button places, so those are checked before
// show(). The three strips get their final places from the layout, so they are checked once the
// window is exposed.
TEST(Report, ControlsStandWhereTheDesignPutsThem) {
  TFakeFactory factory;
  TReport r(nullptr, factory.Make());
  EXPECT_EQ(r.objectName(), "Report");
  EXPECT_EQ(r.size(), QSize(854, 710));
  struct Case {
    QWidget* Control;
    const char* Name;
    QRect Place;
    QString Text;
  };
  const std::vector<Case> cases = {
      {r.PP, "PP", {16, 8, 75, 25}, "Print Preview"},
      {r.BitBtn1, "BitBtn1", {96, 8, 75, 25}, "Close"},
      {r.back, "back", {208, 8, 81, 25}, "Back"},
      {r.forward, "forward", {288, 8, 81, 25}, "Forward"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Control->objectName(), c.Name);
    EXPECT_EQ(c.Control->parentWidget(), r.Panel1) << c.Name;
    EXPECT_EQ(c.Control->geometry(), c.Place) << c.Name;
    // Control is a plain QWidget pointer without a text() method, so the caption is read through
    // the Qt property of that name.
    EXPECT_EQ(c.Control->property("text").toString(), c.Text) << c.Name;
  }
  EXPECT_EQ(r.sb1->SimpleText(), " Loading...");
  r.show();
  Settle(&r, 0);
  // The strips fill the window without a gap: 41 for the bar, 41 + 651 = 692 where the status line
  // starts, and 692 + 18 = 710, the full height.
  EXPECT_EQ(r.Panel1->geometry(), QRect(0, 0, 854, 41));
  EXPECT_EQ(r.IEPanel1->geometry(), QRect(0, 41, 854, 651));
  EXPECT_EQ(r.sb1->geometry(), QRect(0, 692, 854, 18));
}

// Follows one load from start to end: show() starts the timer, a tick makes the browser and sends
// it to FileName as a file URL, and the buttons stay hidden until the page itself completes.
TEST(Report, LoadsOnceTheBrowserExistsAndSaysDoneAtStateZero) {
  TFakeFactory factory;
  TReport r(nullptr, factory.Make());
  r.FileName = "/tmp/tmpbio/bioabout/index.html";
  r.show();
  EXPECT_TRUE(r.PP->isHidden());
  EXPECT_TRUE(r.BitBtn1->isHidden());
  EXPECT_TRUE(r.back->isHidden());
  EXPECT_TRUE(r.forward->isHidden());
  ASSERT_NE(r.LoadTimer, nullptr);
  EXPECT_EQ(r.LoadTimer->interval(), 100);
  Settle(&r);

  TFakeBrowser* b = factory.Last;
  ASSERT_NE(b, nullptr);
  // The timer has nothing left to look for once a browser exists. If it ran on, a later tick could
  // load the page a second time.
  EXPECT_FALSE(r.LoadTimer->isActive());
  EXPECT_EQ(b->Navigated, QStringList{"file:///tmp/tmpbio/bioabout/index.html"});

  // Anything but a completed page keeps " Loading...".
  b->BeforeNavigate(b->Location);
  // The completed document has another address than the one navigated to, as with an engine's own
  // error page, so this completion must not count as the report being there.
  b->Complete(QString("res://ieframe.dll/navcancl.htm"));
  EXPECT_EQ(r.sb1->SimpleText(), " Loading...");
  EXPECT_TRUE(r.PP->isHidden());
  b->Complete(b->Location);
  EXPECT_EQ(r.sb1->SimpleText(), " Done.");
  EXPECT_FALSE(r.PP->isHidden());
  EXPECT_FALSE(r.BitBtn1->isHidden());
  // Once the page is done the window lets go of the panel's state handler, so later states no
  // longer reach it.
  EXPECT_FALSE(r.IEPanel1->OnStateChange);
}

TEST(Report, WithoutABrowserTheTimerGoesOnAndTheStatusStaysLoading) {
  TFakeFactory factory;
  factory.Fail = true;
  // ShowError is static and shared by all panels, so the old handler is kept and put back at the
  // end. The replacement refers to the local errors and must not outlive this test.
  auto keep = TIEPanel::ShowError;
  int errors = 0;
  TIEPanel::ShowError = [&](QWidget*, const QString&) { ++errors; };
  {
    // The inner block destroys the window while the counting handler is still installed.
    TReport r(nullptr, factory.Make());
    r.show();
    Settle(&r);
    EXPECT_TRUE(r.LoadTimer->isActive());
    EXPECT_EQ(r.sb1->SimpleText(), " Loading...");
    // The wait covers several timer ticks, so a count of one means that the repeated attempts do
    // not report the same failure again.
    EXPECT_EQ(errors, 1);
  }
  TIEPanel::ShowError = keep;
}

// Loaded before it shows: a page that completes in time is there when the
// window appears, with its buttons and no second load; one that does not
// (or no browser) leaves the window to show and go on as without it.
TEST(Report, LoadsBeforeItShowsAndShowsOnceThePageIsThere) {
  const struct {
    const char* What;
    bool Fail;         // the engine cannot start
    int CompleteMs;    // when the page completes; -1: not before the window shows
    bool Ready;        // LoadBeforeShow's answer
  } cases[] = {
      {"a page that completes", false, 30, true},
      {"a page that takes too long", false, -1, false},
      {"no browser", true, -1, false},
  };
  auto keep = TIEPanel::ShowError;
  TIEPanel::ShowError = [](QWidget*, const QString&) {};
  for (const auto& c : cases) {
    TFakeFactory factory;
    factory.Fail = c.Fail;
    TReport r(nullptr, factory.Make());
    r.FileName = "/tmp/tmpbio/bioabout/index.html";
    // The shot fires inside LoadBeforeShow, which therefore has to run the event loop while it
    // waits. At 30 ms it falls well within the 300 ms limit, and factory.Last must be set by then.
    // With -1 nothing is scheduled and the wait runs out, which also keeps the case without a
    // browser from using a null Last.
    if (c.CompleteMs >= 0)
      QTimer::singleShot(c.CompleteMs, [&] { factory.Last->Complete(factory.Last->Location); });
    EXPECT_EQ(r.LoadBeforeShow(300), c.Ready) << c.What;
    EXPECT_FALSE(r.isVisible()) << c.What;
    EXPECT_EQ(factory.Calls, 1) << c.What;
    r.show();
    Settle(&r);
    EXPECT_EQ(factory.Calls, 1) << c.What << ": the browser is made once";
    EXPECT_EQ(r.LoadTimer != nullptr, c.Fail) << c.What << ": the timer only looks for a browser not made";
    if (c.Fail) {
      EXPECT_EQ(r.sb1->SimpleText(), " Loading...") << c.What;
      // The factory threw before setting Last, so the checks below have no browser to look at.
      continue;
    }
    EXPECT_EQ(factory.Last->Navigated, QStringList{"file:///tmp/tmpbio/bioabout/index.html"}) << c.What;
    EXPECT_EQ(r.sb1->SimpleText(), c.Ready ? " Done." : " Loading...") << c.What;
    EXPECT_EQ(r.PP->isHidden(), !c.Ready) << c.What;
    factory.Last->Complete(factory.Last->Location);  // late, or a second completion: the same end
    EXPECT_EQ(r.sb1->SimpleText(), " Done.") << c.What;
    EXPECT_FALSE(r.PP->isHidden()) << c.What;
  }
  TIEPanel::ShowError = keep;
}

// Both buttons are expected to call Stop() on the browser and nothing else: two clicks give two
// stops, while the list of navigations keeps its single entry from the first load.
TEST(Report, BackAndForwardOnlyStopAndPrintPreviewLaysThePageOut) {
  TFakeFactory factory;
  TReport r(nullptr, factory.Make());
  const std::string dir = quellix::testing::MakeScratchDir("preview");
  r.FileName = QString::fromStdString(dir + "/r.html");
  // The temporary stream is closed at the end of this statement, so the whole page is on disk
  // before the window or the preview reads it.
  std::ofstream(dir + "/r.html") << "<h2>Quellix report</h2><p>Critical Days</p>";
  r.show();
  Settle(&r);
  ASSERT_NE(factory.Last, nullptr);
  r.back->click();
  r.forward->click();
  EXPECT_EQ(factory.Last->Stops, 2);
  EXPECT_EQ(factory.Last->Navigated.size(), 1);
  int pages = -1;
  // PPClick() returns only when the modal preview is closed, so the look at it has to be scheduled
  // beforehand. The delay gives the preview time to lay out its pages, and pages stays -1 if no
  // preview widget is found.
  QTimer::singleShot(1000, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) pages = preview->pageCount();
    dialog->close();
  });
  r.PPClick();
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(factory.Last->Previews, 0);  // the engine's picture print is not used
  std::filesystem::remove_all(dir);
}

// A widget that takes every key, as the engine's view does.
class TKeyEater : public QWidget {
 public:
  explicit TKeyEater(QWidget* Parent) : QWidget(Parent) { setFocusPolicy(Qt::StrongFocus); }

 protected:
  // Qt does not pass an accepted key press on to the parent widget, so the window cannot learn of
  // Escape that way and has to catch it before the page does.
  void keyPressEvent(QKeyEvent* E) override { E->accept(); }
};

TEST(Report, EscapeClosesAlsoWhileThePageHasTheKeyboard) {
  TFakeFactory factory;
  TReport r(nullptr, factory.Make());
  r.show();
  Settle(&r);
  ASSERT_NE(factory.Last, nullptr);
  auto* page = new TKeyEater(factory.Last);
  page->show();
  r.activateWindow();
  page->setFocus();
  // Without this the test could pass for the wrong reason: the key must really go to the page and
  // not to the window.
  ASSERT_EQ(QApplication::focusWidget(), page);
  QTest::keyClick(page, Qt::Key_Escape);
  EXPECT_FALSE(r.isVisible());
}

// ShowReportWindow blocks until its window closes, so both steps are timed in advance and run in
// its event loop: at 50 ms the page completes, at 400 ms the visible dialog is inspected and
// closed. Without that close the call would not return.
TEST(Report, SetupMakesTheAboutDialog) {
  TFakeFactory factory;
  TReportSetup setup;
  setup.FileName = "/tmp/x.html";
  setup.Caption = "About";
  setup.Width = 550;
  setup.Height = 380;
  setup.CenterOnScreen = true;
  setup.FixedDialog = true;
  setup.HideBar = true;
  // A QPointer turns null when its widget is deleted, which lets the last line check that the
  // window is gone without touching freed memory.
  QPointer<TReport> seen;
  // The page completes soon; only then does the window show.
  QTimer::singleShot(50, [&] { factory.Last->Complete(factory.Last->Location); });
  QTimer::singleShot(400, [&] {
    seen = qobject_cast<TReport*>(QApplication::activeModalWidget());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->windowTitle(), "About");
    EXPECT_EQ(seen->FileName, "/tmp/x.html");
    EXPECT_EQ(seen->size(), QSize(550, 380));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(seen->minimumSize(), QSize(550, 380));
    EXPECT_EQ(seen->maximumSize(), QSize(550, 380));
    const Qt::WindowFlags f = seen->windowFlags();
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(seen->Panel1->isHidden());
    EXPECT_FALSE(seen->sb1->isHidden());
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // Centred up to the window frame, which the platform adds around it.
    EXPECT_LE((seen->geometry().center() - centre).manhattanLength(), 8);
    // A single entry shows that loading before the window appears is not followed by another load
    // on show.
    EXPECT_EQ(factory.Last->Navigated, QStringList{"file:///tmp/x.html"});
    EXPECT_EQ(seen->sb1->SimpleText(), " Done.");
    seen->close();
  });
  ShowReportWindow(nullptr, setup, factory.Make());
  EXPECT_TRUE(seen.isNull());  // freed once closed
}

}  // namespace
