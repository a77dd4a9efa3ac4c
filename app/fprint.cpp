/*
 * Prints the chart and shows its preview through one painting routine, PrintChart, so both come
 * from the same code. TPrintSetup keeps a single printer, whose page settings last from one use to
 * the next. In TFPrint the preview widget asks for its page by a signal, both for display and for
 * the real print, and the handler leaves the result in FFailed for PrintBtnClick to report.
 */
#include "app/fprint.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "chart/uchartexport.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/printjob.h"
#include "plot/uoutput_canvas.h"

namespace quellix {

TPrintSetup::TPrintSetup() = default;
// Destroying FPrinter needs the complete QPrinter type, which is included here.
TPrintSetup::~TPrintSetup() = default;

// Creates the printer at first use; later calls return the same object, so orientation and margins
// are defaults that a dialog may change and not reset each time.
QPrinter& TPrintSetup::Printer() {
  if (!FPrinter) {
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A printer that refuses either keeps its own; printing goes on.
    FPrinter->setPageOrientation(QPageLayout::Landscape);
    FPrinter->setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                             QPageLayout::Millimeter);
  }
  return *FPrinter;
}

void TPrintSetup::ShowSetup(QWidget* Parent) {
  QPrintDialog d(&Printer(), Parent);
  d.setWindowTitle(QCoreApplication::translate("quellix::TFPrint", "Print Setup"));
  d.setOption(QAbstractPrintDialog::PrintToFile);
  d.setOption(QAbstractPrintDialog::PrintShowPageSize);
  // The dialog only sets up: its default button does not print.
  if (auto* box = d.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setText("OK");
  d.exec();
}

// Paints one page and returns false if painting could not start or the printable area is smaller
// than one chart unit. The names are set before the canvas is made, because a job takes them when
// painting begins.
bool PrintChart(TMainBio& Chart, QPrinter& Printer, bool BW, const QString& DocName) {
  // Without a title of its own, a PDF names itself as a saved one does.
  Printer.setDocName(DocName.isEmpty() ? QString(kChartTitle) : DocName);
  Printer.setCreator(kChartCreator);
  TCanvas canvas(&Printer);
  QPainter* p = canvas.Painter();
  if (!p || !p->isActive()) return false;
  // The painter starts at the top left of the printable area.
  const double scale = Printer.resolution() / double(kChartDpi);
  const QRectF area = Printer.pageLayout().paintRectPixels(Printer.resolution());
  // Converts the area from device pixels to chart units, rounding down to stay inside it. At a
  // resolution six times kChartDpi, scale is 6 and 6605 pixels give a width of 1100.
  const auto w = static_cast<std::int32_t>(std::floor(area.width() / scale));
  const auto h = static_cast<std::int32_t>(std::floor(area.height() / scale));
  if (w <= 0 || h <= 0) return false;
  // From here on the painter takes chart units, matching the w and h handed to PaintChart.
  p->scale(scale, scale);
  canvas.SetLineWidth(1);
  TCanvasOutput out(&canvas, w, h);
  PaintChart(Chart, out, w, h, BW);
  canvas.SetDevice(nullptr);  // ends the page and the job
  return true;
}

// The dialog works on the caller's printer, which must outlive it; paper and orientation chosen
// here remain set on it afterwards.
TFPrint::TFPrint(QWidget* Parent, TMainBio& Chart, QPrinter& Printer, bool BW)
    : QDialog(Parent), FChart(Chart), FPrinter(Printer), FBW(BW) {
  setObjectName("FPrint");
  DocName = JobTitle(QString(), "chart");
  setWindowTitle(tr("Print Preview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(6, 4, 6, 4);
  PrintBtn = new QPushButton(tr("Print"), Panel1);
  PrintBtn->setObjectName("PrintBtn");
  PrintBtn->setIcon(QIcon::fromTheme("document-print"));
  CloseBtn = new QPushButton(tr("Close"), Panel1);
  CloseBtn->setObjectName("CloseBtn");
  Status = new QLabel(Panel1);
  Status->setObjectName("Status");
  bar->addWidget(PrintBtn);
  bar->addWidget(CloseBtn);
  bar->addSpacing(12);
  bar->addWidget(Status, 1);
  layout->addWidget(Panel1);

  Preview = new QPrintPreviewWidget(&FPrinter, this);
  Preview->setObjectName("Preview");
  Preview->setZoomMode(QPrintPreviewWidget::FitInView);
  layout->addWidget(Preview, 1);

  connect(Preview, &QPrintPreviewWidget::paintRequested, this, &TFPrint::PreviewPaintRequested);
  connect(PrintBtn, &QPushButton::clicked, this, &TFPrint::PrintBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
  setWindowState(Qt::WindowMaximized);
}

// Each paint overwrites FFailed, so it describes the latest one, whether for the screen or for
// paper.
void TFPrint::PreviewPaintRequested(QPrinter* Printer) { FFailed = !PrintChart(FChart, *Printer, FBW, DocName); }

void TFPrint::PrintBtnClick() {
  QPrintDialog d(&FPrinter, this);
  d.setWindowTitle(tr("Print"));
  d.setOption(QAbstractPrintDialog::PrintToFile);
  if (d.exec() != QDialog::Accepted) return;
  FPrinter.setDocName(DocName);
  TPrintOutcome out;
  // A queue that will not take the job is told before anything is painted.
  const QString refused = RefusedBy(FPrinter, "The chart");
  if (!refused.isEmpty()) {
    out = {false, refused};
  } else {
    // Emits paintRequested with the printer before returning, so FFailed on the next line belongs
    // to this job. It has to be read before updatePreview below, which paints again.
    Preview->print();
    out = PrintOutcome(FPrinter, FFailed ? 0 : 1, true, "The chart");
  }
  // Keeps the text of success and failure alike, while the status label shows success only and is
  // emptied on failure.
  LastPrint = out.Text;
  Status->setText(out.Ok ? out.Text : QString());
  if (!out.Ok) ShowFailure(this, "Quellix", out.Text);
  Preview->updatePreview();  // the dialog may have changed paper or orientation
}

}  // namespace quellix
