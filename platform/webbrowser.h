#pragma once
// The web browser control the browser panel hosts: what the panel asks of a
// browser, as an abstract widget (TBrowserControl), and the real one over
// Qt WebEngine (TWebBrowser). Only the viewer module compiles this unit, so
// the program itself never links the engine.
//
//   auto b = CreateWebBrowser(panel);   // raises when the engine cannot start
//   b->OnNavigateComplete2 = [](TBrowserControl*, const QString& Url,
//                               const std::optional<QString>& DocUrl) { ... };
//   b->Navigate("file:///tmp/a.html");

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QWebEngineProfile;
class QUrl;

namespace quellix {

class TBrowserControl : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Silent: the browser shows nothing of its own (script dialogs, download,
  // certificate and permission prompts are refused without a word).
  virtual bool Silent() const = 0;
  virtual void SetSilent(bool Value) = 0;
  // Navigates to the address alone.
  virtual void Navigate(const QString& Url) = 0;
  virtual void Stop() = 0;
  // Opens a print preview of the page; false when it could not be opened.
  virtual bool PrintPreview() = 0;
  // The address of what the browser shows now.
  virtual QString LocationURL() const = 0;
  // The pages the browser may show and load from: addresses under Root
  // ("file:///tmp/x/" for a folder, "quellix-help://h1/" for a scheme's
  // host). Everything else it loads is refused; links to http, https and
  // mailto addresses outside it go to the desktop (OpenOutside). Empty: none.
  virtual void SetPageSet(const QString& Root) = 0;

  // Events, raised in the user-interface thread.
  std::function<void(TBrowserControl* Sender, const QString& Url)> OnBeforeNavigate2;
  // Cancel starts false; setting it refuses the new window.
  std::function<void(TBrowserControl* Sender, bool& Cancel)> OnNewWindow2;
  // Url: the address that completed; DocumentURL: the completed document's
  // address, none when there is no HTML document.
  std::function<void(TBrowserControl* Sender, const QString& Url, const std::optional<QString>& DocumentURL)>
      OnNavigateComplete2;
  // The page asked to close its window; the control is of no further use.
  std::function<void(TBrowserControl* Sender)> OnQuit;
};

// Whether Url lies inside the page set Root (see SetPageSet): the same
// scheme, host and port, and for files a path below Root's folder once "."
// and ".." are resolved.
bool InPageSet(const QString& Root, const QUrl& Url);

// What a browser does with a link that leaves its page set: true when the
// link goes to the desktop (http, https, mailto), false when it is refused.
bool IsOutsideLink(const QUrl& Url);

// Hands Url to the desktop; when nothing there opens it, a message names the
// address so the user can open it by hand. Opener is the desktop's "open"
// (QDesktopServices unless a test puts a stand-in there).
void OpenOutside(const QUrl& Url);
extern std::function<bool(const QUrl& Url)> DesktopOpener;

// Makes a browser control (a child of Parent) over Qt WebEngine, starting the
// engine on first use. Raises Exception when the engine cannot start.
std::unique_ptr<TBrowserControl> CreateWebBrowser(QWidget* Parent);

// The one engine profile every browser control uses (in memory only, gone
// when the application's loop ends), for URL scheme handlers and the like;
// starts the engine. Raises Exception when the engine cannot start.
QWebEngineProfile* BrowserProfile();

}  // namespace quellix
