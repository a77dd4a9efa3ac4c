#pragma once
// The browser panel: a panel hosting a web browser control, created on the
// panel's first paint, with navigation to an address or a local file, stop,
// print preview and one event reporting a navigation's progress as a state:
//   0 a page completed, 1 the browser showed one of its own error pages
//   (the panel then asks for the address again), 2 the browser quit,
//   3 a navigation is about to begin.
//
//   auto* p = new TIEPanel(window);
//   p->OnStateChange = [](TIEPanel*, std::int32_t State) { ... };
//   if (p->Browser) p->NavigateFile("/tmp/page.html");

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/webbrowser.h"

namespace quellix {

class TIEPanel : public QWidget {
  Q_OBJECT
 public:
  using TBrowserFactory = std::function<std::unique_ptr<TBrowserControl>(QWidget* Parent)>;
  using TStateEvent = std::function<void(TIEPanel* Sender, std::int32_t State)>;

  // Factory makes the browser at the first paint; the real engine unless a
  // test hands in a stand-in.
  explicit TIEPanel(QWidget* Owner, TBrowserFactory Factory = CreateWebBrowser);
  ~TIEPanel() override;

  // Fields, in order.
  bool Navigating = false;                   // set by Navigate, cleared at state 0
  std::unique_ptr<TBrowserControl> Browser;  // none until the first paint
  TStateEvent OnStateChange;
  bool CancelNewWindows = true;  // refuse every new window the page asks for

  // Each does nothing while there is no browser.
  void Navigate(const QString& Url);
  void NavigateFile(const QString& FileName);
  void PrintPreview();
  void Stop();
  void NotifyState(std::int32_t State);

  // NavigateFile also limits the browser to the file's folder (SetPageSet).
  // The address NavigateFile asks for: "file:///" and the full path, with
  // what a URL cannot carry percent-encoded.
  static QString FileURL(const QString& FileName);

  // How the panel tells the user that the browser could not be made
  // (a message box; tests replace it).
  static std::function<void(QWidget* Parent, const QString& Text)> ShowError;

  // Makes the browser now, before the first paint (once per panel, as there).
  void Prepare() {
    if (!FBrowserTried) CreateBrowser();
  }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  void CreateBrowser();
  void BrowserNavigateComplete(const std::optional<QString>& DocumentURL);
  void BrowserQuit();

  TBrowserFactory FFactory;
  bool FBrowserTried = false;  // the browser is made, or tried, once per panel
  bool FBrowserPlaced = false;
};

}  // namespace quellix
