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

// Makes a browser control (a child of Parent) over Qt WebEngine, starting the
// engine on first use. Raises Exception when the engine cannot start.
std::unique_ptr<TBrowserControl> CreateWebBrowser(QWidget* Parent);

// The one engine profile every browser control uses (in memory only, gone
// when the application's loop ends), for URL scheme handlers and the like;
// starts the engine. Raises Exception when the engine cannot start.
QWebEngineProfile* BrowserProfile();

}  // namespace quellix
