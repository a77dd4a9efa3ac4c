#include "viewer/ureport.h"

#include <QFile>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QStringDecoder>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/controls.h"
#include "platform/printjob.h"

#include <unistd.h>

namespace quellix {

namespace {

QToolButton* SpeedButton(QWidget* Parent, const char* Name, const QString& Caption,
                         QStyle::StandardPixmap Glyph, QRect Place) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(QLatin1String(Name));
  b->setText(Caption);
  b->setIcon(b->style()->standardIcon(Glyph));
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setAutoRaise(true);
  b->setGeometry(Place);
  return b;
}

}  // namespace

TReport::TReport(QWidget* Parent, TIEPanel::TBrowserFactory Factory) : QDialog(Parent) {
  setObjectName(QStringLiteral("Report"));
  InstallFontSubstitutes();
  QFont face(QStringLiteral("MS Sans Serif"));
  face.setPixelSize(11);
  setFont(face);
  setWindowTitle(QString());
  // The design's client area; the window itself stood at (299, 140).
  move(299, 140);
  resize(854, 710);

  IEPanel1 = new TIEPanel(this, std::move(Factory));
  IEPanel1->setObjectName(QStringLiteral("IEPanel1"));
  Panel1 = new TPanel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(41);
  PP = MakeButton(Panel1, "PP", QStringLiteral("Print Preview"), {16, 8, 75, 25});
  BitBtn1 = MakeButton(Panel1, "BitBtn1", QStringLiteral("Close"), {96, 8, 75, 25});
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  sb1 = new TStatusBar(this);
  sb1->setObjectName(QStringLiteral("sb1"));
  sb1->setFixedHeight(18);
  sb1->SetSimpleText(QStringLiteral(" Loading..."));
  back = SpeedButton(Panel1, "back", QStringLiteral("Back"), QStyle::SP_ArrowBack, {208, 8, 81, 25});
  forward =
      SpeedButton(Panel1, "forward", QStringLiteral("Forward"), QStyle::SP_ArrowForward, {288, 8, 81, 25});
  forward->setLayoutDirection(Qt::RightToLeft);  // its glyph stands right of the text

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(IEPanel1, 1);
  layout->addWidget(sb1);

  connect(PP, &QPushButton::clicked, this, &TReport::PPClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TReport::BitBtn1Click);
  connect(back, &QToolButton::clicked, this, &TReport::backClick);
  connect(forward, &QToolButton::clicked, this, &TReport::forwardClick);
  // Escape closes the window as the Close button does, also while the page
  // has the keyboard (the engine keeps the key from the dialog's own handling).
  auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(cancel, &QShortcut::activated, this, &TReport::BitBtn1Click);
}

TReport::~TReport() = default;

void TReport::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!FShown) {
    FShown = true;
    FormShow();
  }
}

void TReport::FormShow() {
  if (!FDone) {
    PP->hide();
    BitBtn1->hide();
  }
  if (!FStarted) {
    LoadTimer = new QTimer(this);
    connect(LoadTimer, &QTimer::timeout, this, &TReport::TimerTick);
    LoadTimer->start(LoadInterval);
  }
  back->hide();
  forward->hide();
  DumpState();
  QTimer::singleShot(0, this, &TReport::MarkPageShown);
}

bool TReport::LoadBeforeShow(int TimeoutMs) {
  IEPanel1->Prepare();
  if (!IEPanel1->Browser) return false;
  FStarted = true;
  StartLoading();
  if (!FDone) {
    QEventLoop wait;
    QTimer::singleShot(TimeoutMs, &wait, &QEventLoop::quit);
    FWait = &wait;
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    FWait = nullptr;
  }
  return FDone;
}

void TReport::TimerTick() {
  if (!IEPanel1->Browser) return;
  LoadTimer->stop();
  StartLoading();
}

void TReport::StartLoading() {
  IEPanel1->OnStateChange = [this](TIEPanel* Sender, std::int32_t State) { PanelStateChange(Sender, State); };
  IEPanel1->NavigateFile(FileName);
}

void TReport::PanelStateChange(TIEPanel*, std::int32_t State) {
  // Until a page completes the status keeps " Loading...", also while the
  // panel asks again after error pages.
  if (State != 0) return;
  IEPanel1->OnStateChange = nullptr;
  sb1->SetSimpleText(QStringLiteral(" Done."));
  PP->show();
  BitBtn1->show();
  FDone = true;
  if (FWait) FWait->quit();
  DumpState();
  MarkPageShown();
}

// Benchmark hook: with QUELLIX_PAGE_SHOWN_FD=<n> in the environment, "page\n"
// goes to descriptor n once the completed page stands in a shown window.
void TReport::MarkPageShown() {
  if (FMarked || !FDone || !isVisible()) return;
  FMarked = true;
  const QByteArray fd = qgetenv("QUELLIX_PAGE_SHOWN_FD");
  if (!fd.isEmpty()) (void)!::write(fd.toInt(), "page\n", 5);
}

// The page is laid out as text on the printer's pages (the engine would
// print it as one picture), with the chart's margins; Print in the preview
// prints the same pages and says how that went.
void TReport::PPClick() {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) {
    ShowFailure(this, "Quellix", "The report " + FileName + " cannot be read: " + f.errorString() + ".");
    return;
  }
  const QByteArray bytes = f.readAll();
  QStringDecoder decode(QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8));
  const QString html = decode(bytes);
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageMargins(QMarginsF(kReportMarginMm, kReportMarginMm, kReportMarginMm, kReportMarginMm),
                         QPageLayout::Millimeter);
  printer.setDocName(DocName.isEmpty() ? JobTitle(QString(), windowTitle()) : DocName);
  QPrintPreviewDialog dialog(&printer, this);
  dialog.setObjectName("ReportPreview");
  QPrintEngine* const real = printer.printEngine();  // the preview paints through its own
  connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* P) {
    const TPrintOutcome out = PrintHtml(html, *P);
    if (P->printEngine() != real) return;
    LastPrint = out.Text;
    if (out.Ok)
      sb1->SetSimpleText(" " + out.Text);
    else
      ShowFailure(&dialog, "Quellix", out.Text);
  });
  dialog.exec();
}
void TReport::BitBtn1Click() { close(); }
// Back and forward stay hidden; all they do is stop the loading.
void TReport::backClick() { IEPanel1->Stop(); }
void TReport::forwardClick() { IEPanel1->Stop(); }

// Test hook: with QUELLIX_DUMP_REPORT=<path> in the environment, the window
// writes what it shows (caption, status text, size and size limits, which
// parts are visible) to that file as name=value lines when it is shown and
// when its page has completed, so scripts that drive the program can read it.
void TReport::DumpState() const {
  const QString path = qEnvironmentVariable("QUELLIX_DUMP_REPORT");
  if (path.isEmpty()) return;
  QString s;
  s += "Caption=" + windowTitle() + "\n";
  s += "Status=" + sb1->SimpleText() + "\n";
  s += QString("Size=%1,%2\n").arg(width()).arg(height());
  s += QString("MinSize=%1,%2\n").arg(minimumWidth()).arg(minimumHeight());
  s += QString("MaxSize=%1,%2\n").arg(maximumWidth()).arg(maximumHeight());
  s += QString("Panel1=%1\n").arg(Panel1->isVisibleTo(this) ? 1 : 0);
  s += QString("PP=%1\n").arg(PP->isVisibleTo(Panel1) ? 1 : 0);
  s += "FileName=" + FileName + "\n";
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(s.toUtf8());
}

void ShowReportWindow(QWidget* Owner, const TReportSetup& Setup, TIEPanel::TBrowserFactory Factory) {
  TReport report(nullptr, std::move(Factory));  // no owner: freed, with its browser, when this returns
  report.FileName = Setup.FileName;
  report.DocName = Setup.DocName;
  if (!Setup.Caption.isEmpty()) report.setWindowTitle(Setup.Caption);
  report.resize(Setup.Width > 0 ? Setup.Width : report.width(),
                Setup.Height > 0 ? Setup.Height : report.height());
  if (Setup.FixedDialog) {
    // Title bar with the close box only, and a border that cannot be dragged.
    report.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    report.setFixedSize(report.size());
    report.sb1->setSizeGripEnabled(false);
  }
  if (Setup.HideBar) report.Panel1->hide();
  if (Setup.CenterOnScreen) {
    QScreen* screen = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen();
    if (screen) report.move(screen->geometry().center() - report.rect().center());
  }
  // Shown once its page is there, not blank and loading.
  report.LoadBeforeShow(TReport::ReadyTimeout);
  report.exec();
}

}  // namespace quellix
