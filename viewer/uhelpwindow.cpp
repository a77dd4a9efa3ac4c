#include "viewer/uhelpwindow.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <map>
#include <memory>

#include "platform/chmfile.h"
#include "platform/webbrowser.h"

namespace quellix {

namespace {

const char* const HelpScheme = "quellix-help";

// The engine takes new schemes only before it starts: register the help
// scheme as the module loads.
[[maybe_unused]] const bool SchemeRegistered = [] {
  QWebEngineUrlScheme scheme(HelpScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
  QWebEngineUrlScheme::registerScheme(scheme);
  return true;
}();

class THelpWindow;

// Windows by the host name their pages are served under ("h1", "h2", ...).
std::map<QString, QPointer<THelpWindow>>& Windows() {
  // The pointers turn null by themselves when a window is destroyed, so users of the map test them
  // as well as the key.
  static std::map<QString, QPointer<THelpWindow>> w;
  return w;
}

class THelpWindow : public QWidget {
 public:
  THelpWindow(QWidget* Owner, const QString& File);
  ~THelpWindow() override {
    FBrowser.reset();  // before the widgets it sits in
    // From here on a request for this host finds no window and is answered with UrlNotFound.
    Windows().erase(FHost);
  }

  const QString& File() const { return FFile; }
  const TChmFile& Chm() const { return FChm; }
  // The browser is made last, after every check of the file, so its presence also tells that the
  // file was opened and has a default topic.
  bool Ready() const { return FBrowser != nullptr; }
  // Shows Topic (a page inside the file), or the message of a window that
  // cannot show pages, and brings the window to the front.
  void ShowTopic(const std::string& Topic);
  std::string TopicOrDefault(int Context) const { return FChm.TopicOrDefault(static_cast<std::uint32_t>(Context)); }
  std::string HelpOnHelpTopic() const { return FChm.HelpOnHelpTopic(); }

 private:
  void Fail(const QString& Text);
  void Navigated(const QUrl& Url);
  void BuildContents();
  void Front();

  QString FFile, FHost;
  TChmFile FChm;
  QSplitter* FSplitter = nullptr;
  QTreeWidget* FTree = nullptr;
  QLabel* FMessage = nullptr;
  std::unique_ptr<TBrowserControl> FBrowser;
};

// Serves the pages of the help windows' files to the browser.
class THelpSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* Job) override {
    const QUrl url = Job->requestUrl();
    const auto it = Windows().find(url.host());
    std::optional<THelpEntry> entry;
    if (it != Windows().end() && it->second) entry = HelpEntry(it->second->Chm(), url.path(QUrl::FullyDecoded));
    if (!entry) {
      Job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    // The job is the buffer's parent, so the buffer lives as long as the reply needs it. setData
    // copies the bytes, as entry ends with this call.
    auto* buffer = new QBuffer(Job);
    buffer->setData(entry->Data.data(), static_cast<qsizetype>(entry->Data.size()));
    buffer->open(QIODevice::ReadOnly);
    Job->reply(entry->Type, buffer);
  }
};

THelpWindow::THelpWindow(QWidget* Owner, const QString& File)
    : QWidget(Owner ? Owner->window() : nullptr, Qt::Window), FFile(File) {
  // The number is never used again, so a window made anew for the same file gets a new host, and a
  // late request for the old one cannot reach it.
  static int made = 0;
  FHost = QString("h%1").arg(++made);
  Windows()[FHost] = this;
  setObjectName("HelpWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Quellix Help");
  resize(780, 540);
  // Over the program's window, a little down and right, within its screen.
  if (QWidget* top = parentWidget()) {
    const QRect area = top->screen()->availableGeometry();
    QPoint at = top->frameGeometry().topLeft() + QPoint(40, 40);
    // With a screen from 0 to 1919 and a width of 780, a left edge wanted at 1500 becomes 1139.
    // The outer max lets the left and top edges win when the window is larger than the screen.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() - width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - height())));
    move(at);
  }

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Made before the first check, because Fail writes into it.
  FMessage = new QLabel(this);
  FMessage->setObjectName("Message");
  FMessage->setWordWrap(true);
  FMessage->setAlignment(Qt::AlignCenter);
  FMessage->setTextFormat(Qt::PlainText);
  FMessage->setMargin(24);
  FMessage->hide();
  layout->addWidget(FMessage);

  const std::string path = File.toLocal8Bit().toStdString();
  if (!QFileInfo(File).isFile()) {
    Fail("The help file " + File + " is missing.");
    return;
  }
  if (!FChm.Open(path)) {
    Fail("The help file " + File + " cannot be read: it is empty or damaged.");
    return;
  }
  if (FChm.DefaultTopic().empty()) {
    Fail("The help file " + File + " holds no help pages.");
    return;
  }
  if (!FChm.Title().empty()) setWindowTitle(QString::fromStdString(FChm.Title()));

  FSplitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(FSplitter);
  FTree = new QTreeWidget(FSplitter);
  FTree->setObjectName("Contents");
  FTree->setHeaderHidden(true);
  BuildContents();
  try {
    FBrowser = CreateWebBrowser(FSplitter);
  } catch (const std::exception& E) {
    // Deleting the splitter deletes the tree inside it, so both pointers are cleared; Navigated
    // tests FTree before using it.
    delete FSplitter;
    FSplitter = nullptr;
    FTree = nullptr;
    Fail(QString("Help cannot be shown: ") + E.what());
    return;
  }
  FBrowser->SetSilent(true);
  FBrowser->SetPageSet(QString("%1://%2/").arg(HelpScheme, FHost));
  FSplitter->addWidget(FBrowser.get());
  FSplitter->setStretchFactor(1, 1);
  // The two widths add up to the 780 the window starts with; the stretch factor gives the browser
  // the extra room when it grows.
  FSplitter->setSizes({210, 570});
  // The one profile all browsers share serves the help pages once.
  QWebEngineProfile* profile = BrowserProfile();
  if (!profile->urlSchemeHandler(HelpScheme))
    profile->installUrlSchemeHandler(HelpScheme, new THelpSchemeHandler(profile));
  FBrowser->OnNavigateComplete2 = [this](TBrowserControl*, const QString& Url, const std::optional<QString>&) {
    Navigated(QUrl(Url));
  };
  connect(FTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* Item) {
    // Entries without a page, such as plain headings, do nothing when activated.
    const std::string local = Item->data(0, Qt::UserRole).toString().toStdString();
    if (!local.empty()) ShowTopic(local);
  });
  connect(FTree, &QTreeWidget::itemClicked, FTree, &QTreeWidget::itemActivated);
}

void THelpWindow::Fail(const QString& Text) {
  FMessage->setText(Text);
  FMessage->show();
}

void THelpWindow::BuildContents() {
  std::vector<QTreeWidgetItem*> parents;  // the last item of each level
  for (const TChmContentsEntry& e : FChm.Contents()) {
    // Parents holds the path down to the last item. Levels 0, 1, 2, 1 give A, B under A, C under
    // B, then the path is cut back to A and D goes under A. A level that skips ahead is limited to
    // one below the last item.
    const std::size_t level = std::min<std::size_t>(static_cast<std::size_t>(e.Level), parents.size());
    parents.resize(level);
    auto* item = level == 0 ? new QTreeWidgetItem(FTree) : new QTreeWidgetItem(parents.back());
    item->setText(0, QString::fromStdString(e.Name));
    item->setData(0, Qt::UserRole, QString::fromStdString(e.Local));
    parents.push_back(item);
  }
  FTree->expandAll();
}

void THelpWindow::ShowTopic(const std::string& Topic) {
  if (Ready() && !Topic.empty()) {
    const QString t = QString::fromStdString(Topic);
    // The search starts at 1, so a '#' in first place stays in the path. "/a.htm#top" gives the
    // path "/a.htm" and the fragment "top". DecodedMode takes a percent sign in a name literally.
    const qsizetype hash = t.indexOf('#', 1);
    QUrl url;
    url.setScheme(HelpScheme);
    url.setHost(FHost);
    url.setPath(hash < 0 ? t : t.left(hash), QUrl::DecodedMode);
    if (hash >= 0) url.setFragment(t.mid(hash + 1), QUrl::DecodedMode);
    FBrowser->Navigate(url.toString(QUrl::FullyEncoded));
    // Marks the contents at once; the browser's completion event calls this again, which also
    // covers links followed inside a page.
    Navigated(url);
  }
  Front();
}

// Marks the page shown in the contents and the caption.
void THelpWindow::Navigated(const QUrl& Url) {
  if (!FTree || Url.scheme() != HelpScheme) return;
  const QString path = Url.path(QUrl::FullyDecoded);
  QString caption = QString::fromStdString(FChm.Title().empty() ? "Quellix Help" : FChm.Title());
  for (QTreeWidgetItemIterator it(FTree); *it; ++it) {
    QString local = (*it)->data(0, Qt::UserRole).toString();
    // Fragments are dropped on both sides, so the first entry in tree order that points into the
    // page is marked. With no match the caption is the title alone.
    local = local.left(local.indexOf('#', 1) < 0 ? local.size() : local.indexOf('#', 1));
    if (local.compare(path, Qt::CaseInsensitive) != 0) continue;
    // This does not emit itemActivated, so marking an entry does not navigate again.
    FTree->setCurrentItem(*it);
    caption += " - " + (*it)->text(0);
    break;
  }
  setWindowTitle(caption);
}

void THelpWindow::Front() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

// Works on the path text without needing the file to exist, so the window of a missing file is
// found too.
QString Key(const QString& HelpFile) { return QFileInfo(HelpFile).absoluteFilePath(); }

THelpWindow* WindowFor(const QString& HelpFile) {
  for (auto& [host, w] : Windows())
    if (w && Key(w->File()) == Key(HelpFile)) return w;
  return nullptr;
}

// The open window of HelpFile, or a new one; a window that could not show
// pages is made again, so a file put right since is read afresh.
THelpWindow* OpenWindow(QWidget* Owner, const QString& HelpFile) {
  THelpWindow* w = WindowFor(HelpFile);
  if (w && !w->Ready()) {
    // The destructor takes the old window out of the map before the new one enters itself.
    delete w;
    w = nullptr;
  }
  return w ? w : new THelpWindow(Owner, HelpFile);
}

}  // namespace

std::optional<THelpEntry> HelpEntry(const TChmFile& Chm, const QString& Path) {
  static const std::pair<const char*, const char*> types[] = {
      {".htm", "text/html"},  {".html", "text/html"},  {".css", "text/css"},    {".png", "image/png"},
      {".gif", "image/gif"},  {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"}, {".bmp", "image/bmp"},
      {".svg", "image/svg+xml"}, {".ico", "image/x-icon"}, {".webp", "image/webp"}};
  if (!Path.startsWith('/') || Path.contains(QChar(0)) || Path.contains('\\')) return std::nullopt;
  const QStringList segments = Path.mid(1).split('/');
  // Whole segments are compared: "/a/../b.htm" is refused, while "/a..b.htm" passes.
  for (const QString& s : segments)
    if (s == "." || s == "..") return std::nullopt;
  for (const auto& [ext, type] : types) {
    // Only the listed endings are served. The order of .htm and .html does not matter, as
    // "/a.html" does not end with ".htm".
    if (!Path.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) continue;
    THelpEntry entry{type, {}};
    if (!Chm.ReadObject(Path.toStdString(), entry.Data)) return std::nullopt;
    return entry;
  }
  return std::nullopt;
}

void OpenHelpContext(QWidget* Owner, const QString& HelpFile, int Context) {
  THelpWindow* w = OpenWindow(Owner, HelpFile);
  w->ShowTopic(w->TopicOrDefault(Context));
}

void OpenHelpOnHelp(QWidget* Owner, const QString& HelpFile) {
  THelpWindow* w = OpenWindow(Owner, HelpFile);
  w->ShowTopic(w->HelpOnHelpTopic());
}

void CloseHelpWindows() {
  // Works on a copy, because each destructor erases its entry from the map and would upset a loop
  // over it. A window already gone by its turn reads as null, and deleting null does nothing.
  std::vector<QPointer<THelpWindow>> all;
  for (auto& [host, w] : Windows()) all.push_back(w);
  for (QPointer<THelpWindow>& w : all) delete w.data();
}

// Null when the file has no window; a window showing only its message is returned as well.
QWidget* FindHelpWindow(const QString& HelpFile) { return WindowFor(HelpFile); }

}  // namespace quellix
