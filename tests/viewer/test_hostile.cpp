// Hostile pages in the real engine, in both kinds of view (a page of a
// local folder as About and the reports show it, and a help file's page):
// the page runs no script, reads no file outside its own set, loads nothing
// remote, and its links leave it only for the desktop (web and mail
// addresses, through a stand-in opener). A loopback server stands for the outside world: any
// connection to it is a leak. Skipped where the engine cannot start (no
// OpenGL); tests/e2e/about.sh runs it under X.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QProcess>
#include <QSignalSpy>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>

#include "platform/shell.h"
#include "tests/support/scratch.h"
#include "viewer/uhelpwindow.h"
#include "viewer/uiepanel.h"

using namespace quellix;

namespace {

constexpr int kRow = 60;  // height of one link on the test page

// One view under test: the widget that holds it, how to show its start page.
struct TView {
  QWidget* Host;
  std::function<void()> Start;
};

class RealEngineHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        ++connections;
        s->close();
      }
    });
    keepOpener = DesktopOpener;
    DesktopOpener = [this](const QUrl& Url) {
      opened << Url.toString();
      return opens;
    };
    keepMessages = SetMessageHandler([this](const std::string& Text) { messages << QString::fromStdString(Text); });
    keepShowError = TIEPanel::ShowError;
    TIEPanel::ShowError = [](QWidget*, const QString&) {};  // an engine that cannot start: the test skips
  }
  void TearDown() override {
    CloseHelpWindows();
    DesktopOpener = keepOpener;
    SetMessageHandler(keepMessages);
    TIEPanel::ShowError = keepShowError;
    std::filesystem::remove_all(dir);
  }
  QString Remote(const char* Path) const { return QString("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(Path); }
  void Write(const std::string& Name, const QString& Text) const {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + Name).parent_path());
    std::ofstream(dir + "/" + Name) << Text.toStdString();
  }
  static QWebEngineView* View(QWidget* Host) { return Host->findChild<QWebEngineView*>(); }
  static QString Location(QWidget* Host) { return View(Host)->url().toString(QUrl::FullyEncoded); }
  // Shows the start page and waits for it, with time for its pictures,
  // frames and scripts.
  static void Load(const TView& V) {
    QSignalSpy done(View(V.Host), &QWebEngineView::loadFinished);
    V.Start();
    EXPECT_TRUE(done.wait(20000));
    QTest::qWait(300);
  }
  static void Click(QWidget* Host, int Row) {
    QWebEngineView* view = View(Host);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, Row * kRow + kRow / 2));
  }
  // The start page: a blank row, then one link per case, then what loads
  // and runs by itself.
  QString Page(const QStringList& Links, const QString& Outside) const {
    QString body = QString("<html><body style='margin:0'><div style='height:%1px'></div>").arg(kRow);
    for (const QString& href : Links)
      body += QString("<a style='display:block;height:%1px;margin:0' href='%2'>%2</a>").arg(kRow).arg(href);
    return body + "<img src='" + Remote("remote-image") + "'><link rel='stylesheet' href='" +
           Remote("remote-style") + "'><iframe src='" + Outside + "'></iframe><iframe src='file:///etc/passwd'>" +
           "</iframe><script>location.replace('ran.htm');</script><script>fetch('file:///etc/passwd').then(r => " +
           "r.text()).then(t => { new Image().src = '" + Remote("xhr") + "?' + t; });</script></body></html>";
  }
  void Exercise(const TView& V, const QString& Start, const QString& Own, const QString& Outside);

  std::string dir = quellix::testing::MakeScratchDir("hostile");
  QTcpServer server;
  int connections = 0;
  bool opens = true;
  QStringList opened, messages;
  std::function<bool(const QUrl&)> keepOpener;
  TMessageHandler keepMessages;
  decltype(TIEPanel::ShowError) keepShowError;
};

// Start: the start page's address; Own: a page of the same set; Outside: a
// page of the same kind outside the set, holding a picture on the server.
void RealEngineHostile::Exercise(const TView& V, const QString& Start, const QString& Own, const QString& Outside) {
  Load(V);
  EXPECT_EQ(Location(V.Host).toStdString(), Start.toStdString()) << "a script ran";
  EXPECT_EQ(connections, 0) << "the page reached the outside on its own";
  struct Case {
    QString href;
    QString opens;  // what reaches the desktop, empty for nothing
    QString lands;  // the page the view ends on
  } cases[] = {
      {Own, "", Own},
      {"file:///etc/passwd", "", Start},
      {Outside, "", Start},
      {Remote("clicked"), Remote("clicked"), Start},
      {"mailto:someone@example.org", "mailto:someone@example.org", Start},
      {"javascript:location='ran.htm'", "", Start},
  };
  Click(V.Host, 0);  // the blank row: the first click gives the view the focus
  QTest::qWait(200);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    opened.clear();
    Click(V.Host, static_cast<int>(i) + 1);
    QTest::qWait(800);
    EXPECT_EQ(Location(V.Host).toStdString(), c.lands.toStdString()) << c.href.toStdString();
    EXPECT_EQ(opened.join(' ').toStdString(), c.opens.toStdString()) << c.href.toStdString();
    if (Location(V.Host) != Start) Load(V);
  }
  EXPECT_EQ(connections, 0) << "a link reached the outside through the view";
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  // Nothing on the desktop opens a link: the user is told the address.
  opens = false;
  Click(V.Host, 5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 3000));
  EXPECT_TRUE(messages.join('\n').contains("someone@example.org")) << messages.join('\n').toStdString();
}

QStringList Hrefs(const QString& Own, const QString& Outside, const QString& Web) {
  return {Own, "file:///etc/passwd", Outside, Web, "mailto:someone@example.org", "javascript:location='ran.htm'"};
}

TEST_F(RealEngineHostile, AFolderPageRunsNoScriptReadsNothingOutsideAndLeavesOnlyForTheDesktop) {
  const auto url = [this](const char* Name) {
    return QUrl::fromLocalFile(QString::fromStdString(dir + "/" + Name)).toString(QUrl::FullyEncoded);
  };
  Write("outside/secret.htm", "<img src='" + Remote("file-was-read") + "'>");
  Write("site/ran.htm", "<p>script ran</p>");
  Write("site/two.htm", "<p>two</p>");
  Write("site/index.htm", Page(Hrefs("two.htm", url("outside/secret.htm"), Remote("clicked")), url("outside/secret.htm")));

  TIEPanel panel(nullptr);
  panel.resize(500, 600);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QTest::qWait(50);
  if (!panel.Browser) GTEST_SKIP() << "the web engine cannot start on this platform";
  Exercise({&panel, [&] { panel.NavigateFile(QString::fromStdString(dir + "/site/index.htm")); }},
           url("site/index.htm"), url("site/two.htm"), url("outside/secret.htm"));
}

TEST_F(RealEngineHostile, AHelpFilePageRunsNoScriptReadsNothingOutsideAndLeavesOnlyForTheDesktop) {
  // A help file of our own making: the hostile page, a page beside it, and
  // one the script would go to.
  const QString outside = QUrl::fromLocalFile(QString::fromStdString(dir + "/secret.htm")).toString();
  Write("secret.htm", "<img src='" + Remote("file-was-read") + "'>");
  // Another help window's pages are outside this one's set.
  const QString other = "quellix-help://h999/two.htm";
  Write("help/index.htm", Page(Hrefs("two.htm", other, Remote("clicked")), outside));
  Write("help/two.htm", "<p>two</p>");
  Write("help/ran.htm", "<p>script ran</p>");
  Write("help/h.hhp", "[OPTIONS]\nCompiled file=h.chm\nDefault topic=index.htm\nTitle=H\n\n"
                      "[FILES]\nindex.htm\ntwo.htm\nran.htm\n");
  QProcess chmcmd;
  chmcmd.setWorkingDirectory(QString::fromStdString(dir + "/help"));
  chmcmd.start("chmcmd", {"h.hhp"});
  if (!chmcmd.waitForFinished(30000) || chmcmd.exitCode() != 0) GTEST_SKIP() << "chmcmd cannot compile here";
  const QString file = QString::fromStdString(dir + "/help/h.chm");

  OpenHelpContext(nullptr, file, 0);
  QWidget* w = FindHelpWindow(file);
  ASSERT_NE(w, nullptr);
  if (!View(w)) GTEST_SKIP() << "the web engine cannot start on this platform";
  w->resize(900, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QTest::qWait(2000);  // the first page, shown as the window opened
  const QString start = Location(w);
  ASSERT_TRUE(start.startsWith("quellix-help://")) << start.toStdString();
  QString own = start;
  own.replace("index.htm", "two.htm");
  Exercise({w, [&] { OpenHelpContext(nullptr, file, 0); }}, start, own, other);
}

}  // namespace
