/*
 * Puts the year planner on paper or into a PDF through Qt's paged devices. PaintYearPlannerPage
 * does the painting for both ways: it sizes the layout from the device's page and scales planner
 * pixels to device dots. WriteYearPlannerPdf sets up an A4 landscape writer for it, while
 * PrintYearPlanner asks for the year, builds the plan once and repaints it whenever the preview
 * requests a page.
 */
#include "app/uplannerpdf.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/uhelpcontexts.h"
#include "app/upersons.h"
#include "chart/uchartexport.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "plot/uoutput_canvas.h"

namespace quellix {

bool PaintYearPlannerPage(QPagedPaintDevice& Device, const TYearPlan& Plan, const std::string& Name, bool BW,
                          std::string& Error) {
  // One planner pixel is 1/96 inch, as a chart pixel is.
  const QRectF page = Device.pageLayout().paintRect(QPageLayout::Inch);
  // The page size is cut to whole planner pixels: A4 landscape without margins, about 11.69 x 8.27
  // inches, gives 1122 x 793.
  const auto width = static_cast<std::int32_t>(page.width() * kChartDpi);
  const auto height = static_cast<std::int32_t>(page.height() * kChartDpi);
  TCanvas canvas(&Device);
  QPainter* p = canvas.Painter();
  if (!p || !p->isActive()) {
    Error = "the page cannot be painted";
    return false;
  }
  // From here on coordinates are planner pixels. A printer at 1200 dots per inch gets a factor of
  // 12.5, so the layout keeps its physical size at any resolution.
  p->scale(Device.logicalDpiX() / static_cast<double>(kChartDpi),
           Device.logicalDpiY() / static_cast<double>(kChartDpi));
  TCanvasOutput out(&canvas, width, height);
  PaintYearPlanner(out, PlannerLayout(width, height), Plan, Name, BW);
  canvas.SetDevice(nullptr);  // finishes the page
  return true;
}

bool WriteYearPlannerPdf(QIODevice& Device, const TYearPlan& Plan, const std::string& Name, bool BW,
                         std::string& Error) {
  QPdfWriter pdf(&Device);
  // With the resolution equal to the chart's, the scale factor while painting is 1.
  pdf.setResolution(kChartDpi);
  // No page margins, because the layout keeps its own 24 pixels, a quarter of an inch, free on
  // every side.
  pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
  pdf.setTitle(QString("Year planner %1").arg(Plan.Year));
  pdf.setCreator("Quellix");
  if (!PaintYearPlannerPage(pdf, Plan, Name, BW, Error)) {
    if (!Device.errorString().isEmpty()) Error = Device.errorString().toStdString();
    return false;
  }
  return true;
}

bool PrintYearPlanner(QWidget* Parent, QPrinter& Printer, std::int32_t BornDay, std::int32_t Year,
                      const std::string& Name, const TCycleSet& Shown) {
  QInputDialog in(Parent);
  in.setObjectName("PlannerYear");
  in.setWindowTitle(QCoreApplication::translate("YearPlanner", "Print Year Planner"));
  SetHelpContext(&in, HelpPlanner);
  in.setInputMode(QInputDialog::IntInput);
  in.setLabelText(QCoreApplication::translate("YearPlanner", "The year planner of which year?"));
  // The range goes in before the value, since a value is held to the range in force and a year
  // such as 2027 could otherwise be cut down.
  in.setIntRange(MinBornYear, MaxBornYear);
  in.setIntValue(Year);
  in.setOkButtonText(QCoreApplication::translate("YearPlanner", "Ok"));
  in.setCancelButtonText(QCoreApplication::translate("YearPlanner", "Cancel"));
  if (in.exec() != QDialog::Accepted) return false;
  const TYearPlan plan = YearPlan(BornDay, in.intValue(), Shown);

  // Changes the caller's printer, which keeps this orientation afterwards.
  Printer.setPageOrientation(QPageLayout::Landscape);
  QPrintPreviewDialog preview(&Printer, Parent);
  preview.setObjectName("PlannerPreview");
  SetHelpContext(&preview, HelpPlanner);
  preview.setWindowTitle(QCoreApplication::translate("YearPlanner", "Year Planner %1").arg(plan.Year));
  // Runs again when the preview is refreshed, for instance after a page setup change, and for the
  // actual print. Colour mode and page size are therefore read afresh on each call. The captured
  // references stay valid because exec below does not return until the dialog closes.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* P) {
    std::string error;
    const bool bw = P->colorMode() == QPrinter::GrayScale;
    if (!PaintYearPlannerPage(*P, plan, Name, bw, error))
      ShowFailure(&preview, "Quellix",
                           QCoreApplication::translate("YearPlanner", "Cannot print the year planner:\n") +
                               QString::fromStdString(error));
  });
  preview.exec();
  // True means that the preview was shown, not that anything was printed; false means that the
  // year dialog was cancelled.
  return true;
}

}  // namespace quellix
