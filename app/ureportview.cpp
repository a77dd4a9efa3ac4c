/*
 * Builds a report page from a packed template and shows it, with its files in a temporary folder
 * that lasts for one call. Both report functions take the same path: read the template, fill it
 * with ReportPage, write the page and hand its name to the Shower. A failed template read does not
 * stop them: ReportPage then gets no template, but the reason in problem.
 */
#include "app/ureportview.h"

#include <QMessageBox>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/udate.h"
#include "pack/uutil.h"
#include "pack/uwpacker.h"
#include "platform/controls.h"
#include "platform/outfile.h"
#include "platform/printjob.h"
#include "platform/shell.h"

namespace quellix {

void ShowInViewer(QWidget* Owner, const TReportSetup& Setup) {
  if (IViewer* v = ViewerFor("The report")) v->ShowReport(Owner, Setup);
}

TReportFolder::TReportFolder() {
  // mkdtemp replaces the six X in place, so it needs a writable buffer. FPath stays empty on
  // failure, and the destructor, Template and Show test for that.
  std::string templ = TUtils::TempFolder() + "report-XXXXXX";
  if (::mkdtemp(templ.data())) FPath = templ;  // mode 0700
}

TReportFolder::~TReportFolder() {
  if (!FPath.empty()) RemoveFolder(FPath, TDotNames::Remove);
}

std::optional<std::string> TReportFolder::Template(const std::string& Resource, const std::string& Entry,
                                                   std::string& Problem) {
  if (FPath.empty()) {
    Problem = "No temporary folder could be made for the report templates.";
    return std::nullopt;
  }
  std::string said;
  TWWWPackCreator creator;
  bool unpacked = false;
  {
    // The handler writes into said by reference; the inner braces end it right after the
    // unpacking. Of several messages the last one stays.
    const TMessageHandlerScope hear([&said](const std::string& Text) { said = Text; });
    unpacked = creator.ExtractResource(FPath, Resource);
  }
  if (!unpacked) {
    Problem = "The report templates could not be read (" + said +
              (creator.LastError().empty() ? "" : ": " + creator.LastError()) + ").";
    return std::nullopt;
  }
  // With its backslash turned, "report\report.html" names a file in a subfolder:
  // FPath/report/report.html. Problem keeps the name as the caller spelled it.
  std::string local = Entry;
  for (char& c : local)
    if (c == '\\') c = '/';
  std::ifstream f(FPath + "/" + local, std::ios::binary);
  if (!f) {
    Problem = "The report pack holds no template " + Entry + ".";
    return std::nullopt;
  }
  std::stringstream text;
  text << f.rdbuf();
  return text.str();
}

void TReportFolder::Show(QWidget* Owner, const std::string& Page, const QString& Caption,
                         const TShowReport& Shower, const QString& DocName) {
  const std::string file = FPath + "/quellix-report.html";
  bool written = false;
  std::string why;
  // With an empty FPath the name above would be /quellix-report.html in the root folder, so
  // nothing is written and the message goes out without a reason line.
  if (!FPath.empty()) {
    try {
      WriteOutputFile(file, Page.data(), Page.size());
      written = true;
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  if (!written) {
    ShowFailure(Owner, "Quellix",
                         "The report cannot be written to the temporary folder " +
                             QString::fromStdString(TUtils::TempFolder()) + "." +
                             (why.empty() ? QString() : "\n" + QString::fromStdString(why)));
    return;
  }
  TReportSetup report;
  report.FileName = QString::fromStdString(file);
  report.Caption = Caption;
  report.DocName = DocName;
  // Shower must not return before the window is done with the file: both report functions hold the
  // folder as a local, and it is removed soon after this call.
  Shower(Owner, report);
}

void ShowPeriodReport(QWidget* Owner, const std::string& Name, std::int32_t BornDay, std::int32_t StartDay,
                      std::int32_t Period, const TCycleSet& Shown, const TShowReport& Shower,
                      const std::string& Pack) {
  TReportFolder folder;
  std::string problem;
  const std::optional<std::string> tmpl = folder.Template(Pack, "report\\report.html", problem);
  const TPeriodReport r = PeriodReport(BornDay, StartDay, Period, Shown);
  const std::string page = ReportPage(tmpl, "Quellix " + std::to_string(Period) + "-day Report",
                                      PeriodFields(r, Name, BornDay), PeriodNote(Shown), problem);
  // The title names the first and the last day, both included: from day 1000 a 30-day report runs
  // to 1000 + 30 - 1 = 1029.
  folder.Show(Owner, page, "Quellix report", Shower,
              JobTitle(QString::fromStdString(Name),
                       QString::fromStdString(DateText(StartDay) + " - " + DateText(StartDay + Period - 1))));
}

void ShowCompatibilityReport(QWidget* Owner, const std::string& Name, std::int32_t BornDay,
                             const std::string& PartnerName, std::int32_t PartnerBornDay,
                             const TShowReport& Shower, const std::string& Pack) {
  TReportFolder folder;
  std::string problem;
  const std::optional<std::string> tmpl = folder.Template(Pack, "report\\report2.html", problem);
  const std::string page = ReportPage(tmpl, "Quellix Compatibility Report",
                                      CompatibilityFields(Name, BornDay, PartnerName, PartnerBornDay),
                                      CompatibilityNote(BornDay, PartnerBornDay), problem);
  folder.Show(Owner, page, "Quellix compatibility report", Shower,
              JobTitle(QString::fromStdString(Name), "compatibility with " + QString::fromStdString(PartnerName)));
}

}  // namespace quellix
