// The browser panel over a stand-in browser: lazy creation on the first
// paint, the navigation states and the retry after error pages, quitting,
// new windows, the resize rule and the file address; and the popup filter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <vector>

#include "tests/viewer/viewer_testing.h"
#include "viewer/uiepanel.h"
#include "viewer/wbpopup.h"

using namespace quellix;
using viewertest::TFakeBrowser;
using viewertest::TFakeFactory;

namespace {

// Every test gets a 300 by 200 panel whose browser comes from the fake factory. The fixture logs
// each state the panel reports and each error text it would have shown, so tests compare whole
// sequences.
class IEPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ShowError is static and shared by all panels, so the old handler is kept and put back in
    // TearDown. The replacement captures this fixture and must not outlast it.
    keepShowError = TIEPanel::ShowError;
    TIEPanel::ShowError = [this](QWidget*, const QString& Text) { errors << Text; };
    panel = std::make_unique<TIEPanel>(nullptr, factory.Make());
    panel->resize(300, 200);
    panel->OnStateChange = [this](TIEPanel* Sender, std::int32_t State) {
      EXPECT_EQ(Sender, panel.get());
      states.push_back(State);
      // Kept in step with states: entry i tells whether Browser was still set when state i was
      // reported. Checking after the call could not show that order.
      browserAtState.push_back(Sender->Browser != nullptr);
    };
  }
  void TearDown() override {
    // The panel goes first, while the error hook and the vectors its callback writes to still
    // exist. Left to member destruction, those vectors would go before the panel, since they are
    // declared after it.
    panel.reset();
    TIEPanel::ShowError = keepShowError;
  }
  // Shows the panel and lets it paint.
  void Paint() {
    panel->show();
    // A failed ASSERT here leaves Paint but not the calling test, which is why tests check Fake()
    // for null before using it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->repaint();
    QApplication::processEvents();
  }
  // The cast is unchecked and relies on the browser having come from the fake factory. It gives
  // null before the first paint, after a failed creation and after a quit.
  TFakeBrowser* Fake() { return static_cast<TFakeBrowser*>(panel->Browser.get()); }

  TFakeFactory factory;
  std::unique_ptr<TIEPanel> panel;
  std::vector<std::int32_t> states;
  std::vector<bool> browserAtState;
  QStringList errors;
  std::function<void(QWidget*, const QString&)> keepShowError;
};

// Paint is deliberately not called. The calls below must neither create a browser nor leave
// Navigating set, so an address given before the first paint is dropped.
TEST_F(IEPanelTest, NeverPaintedPanelHasNoBrowserAndDoesNothing) {
  EXPECT_FALSE(panel->Navigating);
  EXPECT_TRUE(panel->CancelNewWindows);
  panel->Navigate("file:///x.html");
  panel->NavigateFile("/x.html");
  panel->Stop();
  panel->PrintPreview();
  EXPECT_EQ(factory.Calls, 0);
  EXPECT_EQ(panel->Browser, nullptr);
  EXPECT_FALSE(panel->Navigating);
  EXPECT_TRUE(states.empty());
}

TEST_F(IEPanelTest, FirstPaintMakesOneSilentBrowserFillingThePanel) {
  Paint();
  ASSERT_NE(Fake(), nullptr);
  EXPECT_EQ(factory.Calls, 1);
  EXPECT_TRUE(Fake()->Silent());
  EXPECT_EQ(Fake()->parentWidget(), panel.get());
  EXPECT_TRUE(Fake()->isVisible());
  // At creation the browser takes the panel's full size; the one pixel difference below comes in
  // with a later resize.
  EXPECT_EQ(Fake()->geometry(), QRect(0, 0, 300, 200));
  panel->repaint();
  QApplication::processEvents();
  EXPECT_EQ(factory.Calls, 1);

  // Resizing leaves the browser one pixel narrower and lower than the panel,
  // also after the panel has painted again.
  panel->resize(260, 150);
  QApplication::processEvents();
  panel->repaint();
  EXPECT_EQ(Fake()->geometry(), QRect(0, 0, 259, 149));
}

TEST_F(IEPanelTest, FailedBrowserIsReportedOnceAndLeavesThePanelEmpty) {
  // Must be set before Paint, because the first paint is what calls the factory.
  factory.Fail = true;
  Paint();
  // Further paints must not try again, or each one would bring up the same message.
  for (int i = 0; i < 3; ++i) {
    panel->repaint();
    QApplication::processEvents();
  }
  EXPECT_EQ(factory.Calls, 1);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], "Failed to initialize Internet Explorer!\nMake sure you have it installed");
  EXPECT_EQ(panel->Browser, nullptr);
  panel->Navigate("file:///x.html");
  EXPECT_FALSE(panel->Navigating);
}

TEST_F(IEPanelTest, NavigationStatesAndTheRetryAfterErrorPages) {
  Paint();
  TFakeBrowser* b = Fake();
  ASSERT_NE(b, nullptr);
  const QString page = "file:///tmp/a.html";
  const QString errorPage = "res://ieframe.dll/dnserror.htm#file:///tmp/a.html";

  panel->Navigate(page);
  EXPECT_TRUE(panel->Navigating);
  EXPECT_EQ(b->Navigated, QStringList{page});
  // State 3 comes from this event and not from Navigate: three navigations are asked for in all,
  // yet 3 is logged once.
  b->BeforeNavigate(page);
  // Every error page while the navigation is under way asks for the address again.
  b->Complete(errorPage);
  b->Complete(errorPage);
  // One request from the test plus one retry for each of the two error pages.
  EXPECT_EQ(b->Navigated, QStringList({page, page, page}));
  EXPECT_TRUE(panel->Navigating);
  b->Complete(page);
  EXPECT_FALSE(panel->Navigating);
  // 3 for the start, 1 for each error page, 0 for the page itself, which also ends the navigation
  // and with it the retries.
  EXPECT_EQ(states, (std::vector<std::int32_t>{3, 1, 1, 0}));

  // Once completed, an error page is reported but not retried.
  b->Complete(errorPage);
  EXPECT_EQ(b->Navigated.size(), 3);
  EXPECT_EQ(states.back(), 1);
}

TEST_F(IEPanelTest, OnlyADifferingResAddressCountsAsAnErrorPage) {
  Paint();
  TFakeBrowser* b = Fake();
  ASSERT_NE(b, nullptr);
  // Set directly, without Navigate, so no navigation is under way and each Complete below yields a
  // single state with no retry.
  b->Location = "file:///tmp/a.html";
  struct Case {
    std::optional<QString> Document;
    std::int32_t State;
  };
  const std::vector<Case> cases = {
      {QString("res://ieframe.dll/navcancl.htm"), 1},
      {QString("about:res://x"), 1},           // "res://" anywhere in it
      {QString("file:///tmp/a.html"), 0},      // the location itself
      {QString("file:///tmp/other.html"), 0},  // differs, but no "res://"
      {std::nullopt, 0},                       // no HTML document
  };
  for (const Case& c : cases) {
    states.clear();
    b->Complete(c.Document);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], c.State) << c.Document.value_or("(none)").toStdString();
  }
  // With the location itself a res:// address, nothing differs.
  b->Location = "res://ieframe.dll/navcancl.htm";
  states.clear();
  b->Complete(b->Location);
  EXPECT_EQ(states, std::vector<std::int32_t>{0});
}

TEST_F(IEPanelTest, QuittingBrowserIsDroppedBeforeStateTwo) {
  Paint();
  // A QPointer turns null when its object is destroyed, so the last check can tell a deleted
  // browser from one merely let go.
  QPointer<TFakeBrowser> b = Fake();
  ASSERT_TRUE(b);
  b->Quit();
  EXPECT_EQ(states, std::vector<std::int32_t>{2});
  // Browser was already null when state 2 arrived, so a handler for that state must not reach for
  // it.
  EXPECT_EQ(browserAtState, std::vector<bool>{false});
  EXPECT_EQ(panel->Browser, nullptr);
  panel->Navigate("file:///x.html");
  EXPECT_FALSE(panel->Navigating);
  // Deferred deletes normally wait for an event loop, and none runs here, so they are delivered by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(b.isNull());
}

TEST_F(IEPanelTest, NewWindowsRefusedWhileCancelNewWindowsIsSet) {
  Paint();
  ASSERT_NE(Fake(), nullptr);
  // True means the new window is refused. The second answer differs on the same browser, so the
  // flag counts at the time of each request, not at creation.
  EXPECT_TRUE(Fake()->AskNewWindow());
  panel->CancelNewWindows = false;
  EXPECT_FALSE(Fake()->AskNewWindow());
}

TEST_F(IEPanelTest, StopAndPrintPreviewReachTheBrowserAndPreviewErrorsAreSwallowed) {
  Paint();
  TFakeBrowser* b = Fake();
  ASSERT_NE(b, nullptr);
  panel->Stop();
  EXPECT_EQ(b->Stops, 1);
  b->PreviewThrows = true;
  EXPECT_NO_THROW(panel->PrintPreview());
  // Shows the call did reach the browser and threw, so the check above did not pass for want of a
  // call.
  EXPECT_EQ(b->Previews, 1);
}

TEST_F(IEPanelTest, NavigateFileAsksForTheFileAddress) {
  Paint();
  ASSERT_NE(Fake(), nullptr);
  panel->NavigateFile("/tmp/my page.html");
  EXPECT_TRUE(panel->Navigating);
  EXPECT_EQ(Fake()->Navigated, QStringList{"file:///tmp/my%20page.html"});
}

TEST(IEPanelFileURL, FullPathWithSlashesAndPercentEncoding) {
  struct Case {
    QString Name, Url;
  };
  // A bare # or ? would end the path and start a fragment or query, so they become %23 and %3F,
  // and % itself becomes %25. Dot segments are resolved, and a relative name is taken from the
  // current folder.
  const std::vector<Case> cases = {
      {"/tmp/tmpbio/bioabout/index.html", "file:///tmp/tmpbio/bioabout/index.html"},
      {"/tmp/a b/c#d.html", "file:///tmp/a%20b/c%23d.html"},
      {"/tmp/100%/q?.html", "file:///tmp/100%25/q%3F.html"},
      {QString::fromUtf8("/tmp/\xC3\xA4.html"), "file:///tmp/%C3%A4.html"},
      {"/tmp/x/../y/./z.html", "file:///tmp/y/z.html"},
      {"rel/a.html", QUrl::fromLocalFile(QDir::currentPath() + "/rel/a.html").toString(QUrl::FullyEncoded)},
  };
  for (const Case& c : cases) {
    const QString url = TIEPanel::FileURL(c.Name);
    EXPECT_EQ(url, c.Url) << c.Name.toStdString();
    EXPECT_TRUE(url.startsWith("file:///")) << c.Name.toStdString();
    EXPECT_TRUE(QUrl(url, QUrl::StrictMode).isValid()) << url.toStdString();
  }
  // The address leads back to the same file.
  EXPECT_EQ(QUrl(TIEPanel::FileURL("/tmp/a b/c#d.html")).toLocalFile(), "/tmp/a b/c#d.html");
}

// A widget that records which mouse and context-menu events reach it.
class TTarget : public QWidget {
 public:
  using QWidget::QWidget;
  QStringList Seen;

 protected:
  // Buttons are logged by their Qt number: 1 is left, 2 is right.
  void mousePressEvent(QMouseEvent* E) override { Seen << QString("press%1").arg(int(E->button())); }
  void mouseReleaseEvent(QMouseEvent* E) override { Seen << QString("release%1").arg(int(E->button())); }
  void contextMenuEvent(QContextMenuEvent*) override { Seen << "menu"; }
};

// Sends press, release and a context menu event whichever button is given. They go through
// QApplication::sendEvent, so filters on the application see them first, and they are handled
// before the call returns.
void Click(QWidget* W, Qt::MouseButton Button) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(W->mapToGlobal(QPoint(5, 5))), Button,
                    Button, Qt::NoModifier);
  QApplication::sendEvent(W, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(W->mapToGlobal(QPoint(5, 5))),
                      Button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(W, &release);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), W->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(W, &menu);
}

TEST(BrowserPopupFilter, RightClicksOverBrowsersNeverArrive) {
  QWidget window;
  // Children on the stack must be declared after their parent, so that they are destroyed first
  // and the parent does not delete them.
  TFakeBrowser browser(&window);
  TTarget inner(&browser);  // the engine's own widget inside the control
  TTarget outside(&window);

  InstallBrowserPopupFilter();
  InstallBrowserPopupFilter();  // a second install changes nothing
  Click(&inner, Qt::RightButton);
  Click(&inner, Qt::LeftButton);
  Click(&outside, Qt::RightButton);
  // Of the six events sent to inner, two arrive. The menu event after the left click is held back
  // too, so menu events over a browser are stopped whatever the button.
  EXPECT_EQ(inner.Seen, QStringList({"press1", "release1"}));
  EXPECT_EQ(outside.Seen, QStringList({"press2", "release2", "menu"}));

  // One removal is enough after two installs: the same right click now arrives in full.
  RemoveBrowserPopupFilter();
  inner.Seen.clear();
  Click(&inner, Qt::RightButton);
  EXPECT_EQ(inner.Seen, QStringList({"press2", "release2", "menu"}));
}

}  // namespace
