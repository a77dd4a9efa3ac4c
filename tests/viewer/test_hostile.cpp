// Hostile pages in the real engine: a page of a local folder runs no
// script, reads no file outside its folder, loads nothing remote, and its
// links leave it only for the desktop (web and mail addresses, through a
// stand-in opener). A loopback server stands for the outside world: any
// connection to it is a leak. Skipped where the engine cannot start (no
// OpenGL); tests/e2e/about.sh runs it under X.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>
#include <filesystem>
#include <fstream>

#include "platform/shell.h"
#include "tests/support/scratch.h"
#include "viewer/uiepanel.h"

using namespace quellix;

namespace {

constexpr int kRow = 60;  // height of one link on the test page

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
  }
  void TearDown() override {
    DesktopOpener = keepOpener;
    SetMessageHandler(keepMessages);
    std::filesystem::remove_all(dir);
  }
  QString Remote(const char* Path) const { return QString("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(Path); }
  void Write(const std::string& Name, const QString& Text) const {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + Name).parent_path());
    std::ofstream(dir + "/" + Name) << Text.toStdString();
  }
  // Starts a panel on site/index.html and waits for the page; false when the
  // engine cannot start here.
  bool Open(TIEPanel& Panel) {
    Panel.resize(500, 600);
    Panel.OnStateChange = [this](TIEPanel*, std::int32_t State) { completed += State == 0; };
    Panel.show();
    if (!QTest::qWaitForWindowExposed(&Panel)) return false;
    QTest::qWait(50);
    if (!Panel.Browser) return false;
    Load(Panel);
    return true;
  }
  void Load(TIEPanel& Panel) {
    const int before = completed;
    Panel.NavigateFile(QString::fromStdString(dir + "/site/index.html"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return completed > before; }, 20000));
    QTest::qWait(300);  // the page's pictures, frames and scripts have their turn
  }
  static void Click(TIEPanel& Panel, int Row) {
    auto* view = Panel.findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, Row * kRow + kRow / 2));
  }

  std::string dir = quellix::testing::MakeScratchDir("hostile");
  QTcpServer server;
  int connections = 0, completed = 0;
  bool opens = true;
  QStringList opened, messages;
  std::function<bool(const QUrl&)> keepOpener;
  TMessageHandler keepMessages;
};

TEST_F(RealEngineHostile, APageRunsNoScriptReadsNothingOutsideAndLeavesOnlyForTheDesktop) {
  const QString outside = QUrl::fromLocalFile(QString::fromStdString(dir + "/outside/secret.html")).toString();
  Write("outside/secret.html", "<img src='" + Remote("file-was-read") + "'>");
  Write("site/ran.html", "<p>script ran</p>");
  Write("site/two.html", "<p>two</p>");
  const char* link = "<a style='display:block;height:%1px;margin:0' href='%2'>%3</a>";
  struct Case {
    const char* what;
    QString href;
    QString opens;       // what reaches the desktop, empty for nothing
    const char* lands;   // the page the view ends on
  } cases[] = {
      {"a page of the folder", "two.html", "", "/site/two.html"},
      {"a local file outside", "file:///etc/passwd", "", "/site/index.html"},
      {"a page beside the folder", outside, "", "/site/index.html"},
      {"a web address", Remote("clicked"), Remote("clicked"), "/site/index.html"},
      {"a mail address", "mailto:someone@example.org", "mailto:someone@example.org", "/site/index.html"},
      {"a script address", "javascript:location='ran.html'", "", "/site/index.html"},
  };
  // Row 0 is blank: the first click only gives the view the focus.
  QString body = QString("<html><body style='margin:0'><div style='height:%1px'></div>").arg(kRow);
  for (const Case& c : cases) body += QString(link).arg(kRow).arg(c.href, c.what);
  body += "<img src='" + Remote("remote-image") + "'>"
          "<link rel='stylesheet' href='" + Remote("remote-style") + "'>"
          "<iframe src='" + outside + "'></iframe><iframe src='../outside/secret.html'></iframe>"
          "<script>location.replace('ran.html');</script>"
          "<script>fetch('file:///etc/passwd').then(r => r.text()).then(t => { new Image().src = '" +
          Remote("xhr") + "?' + t; });</script></body></html>";
  Write("site/index.html", body);

  TIEPanel panel(nullptr);
  if (!Open(panel)) GTEST_SKIP() << "the web engine cannot start on this platform";
  const QString index = TIEPanel::FileURL(QString::fromStdString(dir + "/site/index.html"));
  EXPECT_EQ(panel.Browser->LocationURL().toStdString(), index.toStdString()) << "a script ran";
  EXPECT_EQ(connections, 0) << "the page reached the outside on its own";

  Click(panel, 0);
  QTest::qWait(200);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    opened.clear();
    Click(panel, static_cast<int>(i) + 1);
    QTest::qWait(800);
    EXPECT_TRUE(panel.Browser->LocationURL().endsWith(QLatin1String(c.lands)))
        << c.what << ": the view shows " << panel.Browser->LocationURL().toStdString();
    EXPECT_EQ(opened.join(' ').toStdString(), c.opens.toStdString()) << c.what;
    if (!panel.Browser->LocationURL().endsWith(QLatin1String("/site/index.html"))) Load(panel);
  }
  EXPECT_EQ(connections, 0) << "a link reached the outside through the view";
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

  // Nothing on the desktop opens a link: the user is told the address.
  opens = false;
  const auto mail = std::find_if(std::begin(cases), std::end(cases),
                                 [](const Case& c) { return c.href.startsWith("mailto:"); });
  Click(panel, static_cast<int>(mail - std::begin(cases)) + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 3000));
  EXPECT_TRUE(messages.join('\n').contains("someone@example.org")) << messages.join('\n').toStdString();
}

}  // namespace
