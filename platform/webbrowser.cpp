#include "platform/webbrowser.h"

#include <unistd.h>

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/exception.h"
#include "platform/shell.h"
#include "platform/viewer.h"

// The engine's own set-up of the shared OpenGL context. It runs by itself
// when the engine is linked into the program; loaded later, from the viewer
// module, the engine must be asked for it before its first use.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace quellix {

namespace {

// The engine ends the whole program when it cannot find its helper process,
// so look for it first where the engine will: the path the environment
// names, else beside the Qt libraries or the program.
bool HelperProcessFound() {
  const QString fromEnv = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
  QStringList candidates;
  if (!fromEnv.isEmpty()) {
    candidates << fromEnv;
  } else {
    candidates << QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess"
               << QCoreApplication::applicationDirPath() + "/QtWebEngineProcess";
  }
  for (const QString& c : candidates) {
    const QFileInfo f(c);
    if (f.isFile() && f.isExecutable()) return true;
  }
  return false;
}

}  // namespace

namespace {

// Chromium's own log lines (its GPU and network diagnostics) go to standard
// error from every engine process: only fatal ones are kept.
void QuietChromium() {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--log-level")) return;  // the user asked for a level
  flags += (flags.isEmpty() ? "" : " ") + QByteArray("--log-level=3");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// What every page may do: local pages that need no script, reach no
// remote address, and keep nothing.
void LockDown(QWebEngineSettings* S) {
  S->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  S->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  S->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
  // Local pages reach local files only through their page set's guard: the
  // engine's own switch would also keep a page from its own folder.
  S->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
  S->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  S->setAttribute(QWebEngineSettings::PluginsEnabled, false);
  S->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
  S->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
  S->setAttribute(QWebEngineSettings::WebGLEnabled, false);
  S->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
  S->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
  S->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
  S->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
  S->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

}  // namespace

std::function<bool(const QUrl&)> DesktopOpener = [](const QUrl& Url) { return QDesktopServices::openUrl(Url); };

bool InPageSet(const QString& Root, const QUrl& Url) {
  if (Root.isEmpty() || !Url.isValid()) return false;
  const QUrl root(Root);
  if (Url.scheme().compare(root.scheme(), Qt::CaseInsensitive) != 0) return false;
  if (Url.host().compare(root.host(), Qt::CaseInsensitive) != 0 || Url.port() != root.port() ||
      !Url.userInfo().isEmpty())
    return false;
  QString base = QDir::cleanPath(root.path(QUrl::FullyDecoded));
  if (!base.endsWith('/')) base += '/';
  const QString path = QDir::cleanPath(Url.path(QUrl::FullyDecoded));
  return path.startsWith(base) || path + '/' == base;
}

bool IsOutsideLink(const QUrl& Url) {
  const QString s = Url.scheme().toLower();
  return Url.isValid() && (s == "http" || s == "https" || s == "mailto");
}

void OpenOutside(const QUrl& Url) {
  if (DesktopOpener && DesktopOpener(Url)) return;
  const std::string address = Url.toString(QUrl::FullyEncoded).toStdString();
  ShowMessage(Url.scheme().compare("mailto", Qt::CaseInsensitive) == 0
                  ? "No e-mail program is set up to open " + address + ". Please write to " +
                        Url.path(QUrl::FullyDecoded).toStdString() + " from your e-mail program."
                  : "No web browser is set up to open " + address + ". Please visit " + address +
                        " in your web browser.");
}

// Settles what the engine reads once, before it starts, and gives the one
// profile every browser shares: in memory only, so nothing is written below
// the user's home.
QWebEngineProfile* BrowserProfile() {
  static QPointer<QWebEngineProfile> profile;
  if (profile) return profile;
  if (!HelperProcessFound()) throw Exception("The web engine's helper process QtWebEngineProcess is missing");
  // The engine's sandbox refuses to run as root; nowhere else is it switched off.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QuietChromium();
  const TQuietEngineStart quiet;
  QtWebEngineCore::initialize();
  // Without a working shared context the engine would end the program.
  const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  if (!shared || !shared->isValid()) throw Exception("No OpenGL context for the web engine");
  profile = new QWebEngineProfile(QCoreApplication::instance());  // no name: off the record
  profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  profile->setSpellCheckEnabled(false);
  LockDown(profile->settings());
  // The engine shuts down before the application's children go: the
  // profile must go first, when the loop ends.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, profile.data(),
                   [] { delete profile.data(); });
  return profile;
}

namespace {

class TWebBrowser;

// The engine's page, answering the engine's questions for its browser.
class TBrowserPage : public QWebEnginePage {
 public:
  TBrowserPage(QWebEngineProfile* Profile, TWebBrowser* Owner);

 protected:
  bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType Type) override;
  void javaScriptAlert(const QUrl& Origin, const QString& Msg) override;
  bool javaScriptConfirm(const QUrl& Origin, const QString& Msg) override;
  bool javaScriptPrompt(const QUrl& Origin, const QString& Msg, const QString& Default,
                        QString* Result) override;
  QStringList chooseFiles(FileSelectionMode Mode, const QStringList& Old, const QStringList& Types) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  TWebBrowser* FOwner;
};

// Refuses every request of one page (its frames, pictures, style sheets,
// fonts, scripts, XHR) that leaves the page's set.
class TPageSetGuard : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& Info) override {
    if (!InPageSet(Root, Info.requestUrl())) Info.block(true);
  }
  QString Root;
};

class TWebBrowser : public TBrowserControl {
 public:
  explicit TWebBrowser(QWidget* Parent, QWebEngineProfile* Profile)
      : TBrowserControl(Parent), FView(new QWebEngineView(this)) {
    setObjectName(QStringLiteral("WebBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
    FPage = new TBrowserPage(Profile, this);
    // No engine error pages: a page that cannot be loaded leaves the view
    // empty and completes nothing.
    LockDown(FPage->settings());
    FGuard = new TPageSetGuard(this);
    FPage->setUrlRequestInterceptor(FGuard);
    FView->setPage(FPage);
    FView->setContextMenuPolicy(Qt::NoContextMenu);

    connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool Ok) {
      if (!Ok || !OnNavigateComplete2) return;
      const QString url = FPage->url().toString(QUrl::FullyEncoded);
      OnNavigateComplete2(this, url, url);
    });
    connect(FPage, &QWebEnginePage::windowCloseRequested, this, [this] {
      if (OnQuit) OnQuit(this);
    });
    connect(FPage, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError E) {
      if (FSilent) E.rejectCertificate();
    });
    connect(FPage, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& Origin, QWebEnginePage::Feature F) {
              if (FSilent) FPage->setFeaturePermission(Origin, F, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(FPage, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest R) { R.reject(); });
    connect(FPage, &QWebEnginePage::quotaRequested, this, [this](QWebEngineQuotaRequest R) {
      if (FSilent) R.reject();
    });
    connect(FPage, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [this](QWebEngineRegisterProtocolHandlerRequest R) {
              if (FSilent) R.reject();
            });
    connect(FPage, &QWebEnginePage::fileSystemAccessRequested, this,
            [this](QWebEngineFileSystemAccessRequest R) {
              if (FSilent) R.reject();
            });
    connect(FPage, &QWebEnginePage::authenticationRequired, this, [this](const QUrl&, QAuthenticator* A) {
      if (FSilent) *A = QAuthenticator();  // no credentials: the request fails
    });
    connect(FPage, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* A, const QString&) {
              if (FSilent) *A = QAuthenticator();
            });
    connect(Profile, &QWebEngineProfile::downloadRequested, this, [this](QWebEngineDownloadRequest* D) {
      if (FSilent && D->page() == FPage) D->cancel();
    });
  }

  ~TWebBrowser() override {
    // The page goes before the view that shows it.
    FView->setPage(nullptr);
    delete FPage;
  }

  bool Silent() const override { return FSilent; }
  void SetSilent(bool Value) override { FSilent = Value; }
  void Navigate(const QString& Url) override { FPage->load(QUrl(Url)); }
  void Stop() override { FPage->triggerAction(QWebEnginePage::Stop); }
  QString LocationURL() const override { return FPage->url().toString(QUrl::FullyEncoded); }
  void SetPageSet(const QString& Root) override { FGuard->Root = Root; }
  const QString& PageSet() const { return FGuard->Root; }

  bool PrintPreview() override {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, window());
    QPointer<QWebEngineView> view(FView);
    // The preview asks for its pages synchronously; the engine prints
    // asynchronously, so wait for it here.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [view](QPrinter* P) {
      if (!view) return;
      QEventLoop wait;
      QObject::connect(view, &QWebEngineView::printFinished, &wait, &QEventLoop::quit);
      QObject::connect(view, &QObject::destroyed, &wait, &QEventLoop::quit);
      view->print(P);
      wait.exec();
    });
    dialog.exec();
    return true;
  }

  // What the page hands on to the events.
  void BeforeNavigate(const QUrl& Url) {
    if (OnBeforeNavigate2) OnBeforeNavigate2(this, Url.toString(QUrl::FullyEncoded));
  }
  bool NewWindowRefused() {
    bool cancel = false;
    if (OnNewWindow2) OnNewWindow2(this, cancel);
    return cancel;
  }

 private:
  QWebEngineView* FView;
  TBrowserPage* FPage;
  TPageSetGuard* FGuard;
  bool FSilent = false;
};

TBrowserPage::TBrowserPage(QWebEngineProfile* Profile, TWebBrowser* Owner)
    : QWebEnginePage(Profile, nullptr), FOwner(Owner) {}

// Within the page set a navigation goes ahead; a link the user followed to
// a web or mail address goes to the desktop; anything else is refused.
bool TBrowserPage::acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) {
  if (InPageSet(FOwner->PageSet(), Url)) {
    FOwner->BeforeNavigate(Url);
    return true;
  }
  if (IsMainFrame && Type == NavigationTypeLinkClicked && IsOutsideLink(Url)) OpenOutside(Url);
  return false;
}

// A new window that is not refused opens in this browser.
QWebEnginePage* TBrowserPage::createWindow(WebWindowType) {
  return FOwner->NewWindowRefused() ? nullptr : this;
}

void TBrowserPage::javaScriptAlert(const QUrl& Origin, const QString& Msg) {
  if (!FOwner->Silent()) QWebEnginePage::javaScriptAlert(Origin, Msg);
}
bool TBrowserPage::javaScriptConfirm(const QUrl& Origin, const QString& Msg) {
  return !FOwner->Silent() && QWebEnginePage::javaScriptConfirm(Origin, Msg);
}
bool TBrowserPage::javaScriptPrompt(const QUrl& Origin, const QString& Msg, const QString& Default,
                                    QString* Result) {
  return !FOwner->Silent() && QWebEnginePage::javaScriptPrompt(Origin, Msg, Default, Result);
}
QStringList TBrowserPage::chooseFiles(FileSelectionMode Mode, const QStringList& Old,
                                      const QStringList& Types) {
  return FOwner->Silent() ? QStringList() : QWebEnginePage::chooseFiles(Mode, Old, Types);
}

}  // namespace

std::unique_ptr<TBrowserControl> CreateWebBrowser(QWidget* Parent) {
  return std::make_unique<TWebBrowser>(Parent, BrowserProfile());
}

}  // namespace quellix
