#include "viewer/uiepanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <exception>

namespace quellix {

std::function<void(QWidget*, const QString&)> TIEPanel::ShowError = [](QWidget* Parent, const QString& Text) {
  QMessageBox::critical(Parent, QApplication::applicationName(), Text, QMessageBox::Ok);
};

TIEPanel::TIEPanel(QWidget* Owner, TBrowserFactory Factory) : QWidget(Owner), FFactory(std::move(Factory)) {}

TIEPanel::~TIEPanel() = default;

void TIEPanel::Navigate(const QString& Url) {
  if (!Browser) return;
  Navigating = true;
  Browser->Navigate(Url);
}

QString TIEPanel::FileURL(const QString& FileName) {
  return QUrl::fromLocalFile(QFileInfo(FileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// A local page may show and load what lies in its own folder, nothing else.
void TIEPanel::NavigateFile(const QString& FileName) {
  if (!Browser) return;
  Browser->SetPageSet(QUrl::fromLocalFile(QFileInfo(FileName).absolutePath() + "/").toString(QUrl::FullyEncoded));
  Navigate(FileURL(FileName));
}

void TIEPanel::PrintPreview() {
  if (!Browser) return;
  try {
    Browser->PrintPreview();
  } catch (...) {  // a preview that fails says nothing
  }
}

void TIEPanel::Stop() {
  if (Browser) Browser->Stop();
}

void TIEPanel::NotifyState(std::int32_t State) {
  if (State == 0) Navigating = false;
  // After an error page the address the browser was sent to is asked for
  // again, for as long as the navigation has not completed.
  if (State == 1 && Browser && Navigating) Browser->Navigate(Browser->LocationURL());
  if (OnStateChange) OnStateChange(this, State);
}

void TIEPanel::CreateBrowser() {
  FBrowserTried = true;
  try {
    Browser = FFactory(this);
    Browser->SetSilent(true);
    Browser->OnNavigateComplete2 = [this](TBrowserControl*, const QString&,
                                          const std::optional<QString>& Doc) {
      BrowserNavigateComplete(Doc);
    };
    Browser->OnQuit = [this](TBrowserControl*) { BrowserQuit(); };
    Browser->OnNewWindow2 = [this](TBrowserControl*, bool& Cancel) { Cancel = CancelNewWindows; };
    Browser->OnBeforeNavigate2 = [this](TBrowserControl*, const QString&) { NotifyState(3); };
  } catch (const std::exception&) {
    Browser.reset();
    // Not from inside the paint event: the message box runs its own loop.
    QTimer::singleShot(0, this, [this] {
      ShowError(this,
                QStringLiteral("Failed to initialize Internet Explorer!\nMake sure you have it installed"));
    });
  }
}

void TIEPanel::paintEvent(QPaintEvent*) {
  // Nothing of the panel's own is drawn: no caption, no bevel.
  if (!FBrowserTried) CreateBrowser();
  if (!Browser || FBrowserPlaced) return;
  try {
    if (Browser->parentWidget() != this) Browser->setParent(this);
    Browser->setGeometry(0, 0, width(), height());
    Browser->setVisible(true);
    FBrowserPlaced = true;
  } catch (...) {
  }
}

void TIEPanel::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  if (Browser) Browser->setGeometry(0, 0, width() - 1, height() - 1);
}

// Right-button presses on the panel are ignored.
void TIEPanel::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::RightButton) return;
  QWidget::mousePressEvent(Event);
}

void TIEPanel::BrowserNavigateComplete(const std::optional<QString>& DocumentURL) {
  const QString location = Browser->LocationURL();
  if (DocumentURL && *DocumentURL != location && DocumentURL->contains(QLatin1String("res://")))
    NotifyState(1);
  else
    NotifyState(0);
}

void TIEPanel::BrowserQuit() {
  // The browser is inside its own event: let it go once the event is over.
  if (Browser) Browser.release()->deleteLater();
  NotifyState(2);
}

}  // namespace quellix
