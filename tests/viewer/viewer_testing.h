#pragma once
// A stand-in browser control for the panel and report tests: it records what
// it is asked to do and raises its events when a test says so.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/webbrowser.h"

namespace viewertest {

class TFakeBrowser : public quellix::TBrowserControl {
 public:
  using TBrowserControl::TBrowserControl;

  bool Silent() const override { return FSilent; }
  void SetSilent(bool Value) override { FSilent = Value; }
  void Navigate(const QString& Url) override {
    Navigated << Url;
    Location = Url;
  }
  void Stop() override { ++Stops; }
  bool PrintPreview() override {
    ++Previews;
    if (PreviewThrows) throw std::runtime_error("no printer");
    return true;
  }
  QString LocationURL() const override { return Location; }
  void SetPageSet(const QString& Root) override { PageSet = Root; }

  // The events as the engine raises them.
  void BeforeNavigate(const QString& Url) {
    if (OnBeforeNavigate2) OnBeforeNavigate2(this, Url);
  }
  void Complete(const std::optional<QString>& DocumentURL) {
    if (OnNavigateComplete2) OnNavigateComplete2(this, Location, DocumentURL);
  }
  bool AskNewWindow() {
    bool cancel = false;
    if (OnNewWindow2) OnNewWindow2(this, cancel);
    return cancel;
  }
  void Quit() {
    if (OnQuit) OnQuit(this);
  }

  QStringList Navigated;
  QString Location;
  QString PageSet;
  int Stops = 0;
  int Previews = 0;
  bool PreviewThrows = false;

 private:
  bool FSilent = false;
};

// A factory handing out fake browsers and remembering the last one.
struct TFakeFactory {
  TFakeBrowser* Last = nullptr;
  int Calls = 0;
  bool Fail = false;

  std::function<std::unique_ptr<quellix::TBrowserControl>(QWidget*)> Make() {
    return [this](QWidget* Parent) -> std::unique_ptr<quellix::TBrowserControl> {
      ++Calls;
      if (Fail) throw std::runtime_error("engine missing");
      auto b = std::make_unique<TFakeBrowser>(Parent);
      Last = b.get();
      return b;
    };
  }
};

}  // namespace viewertest
