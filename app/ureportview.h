#pragma once
// Shows the period and compatibility reports: the template is read from the
// report pack through a private temporary folder, filled (app/ureports), the
// page written into that folder and shown in a report window of the viewer
// module; the folder is removed once the window is closed.
//
//   ShowPeriodReport(this, name, bornDay, startDay, period, shown);
//
// A pack or template that cannot be read still gives a report: a plain page
// that says why.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/ureports.h"
#include "platform/viewer.h"

class QWidget;

namespace quellix {

// What shows a report window; the default goes through the viewer module.
using TShowReport = std::function<void(QWidget* Owner, const TReportSetup& Setup)>;
void ShowInViewer(QWidget* Owner, const TReportSetup& Setup);

// A fresh folder of the current user's own under the private temporary
// folder, removed with everything in it when the object goes.
class TReportFolder {
 public:
  TReportFolder();
  ~TReportFolder();
  TReportFolder(const TReportFolder&) = delete;
  TReportFolder& operator=(const TReportFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& Path() const { return FPath; }

  // Unpacks the pack resource Resource into the folder and reads its entry
  // Entry ("report\report.html"); nothing, with the reason in Problem, when
  // either cannot be read. The pack layer's own message box is not shown:
  // the report says it instead.
  std::optional<std::string> Template(const std::string& Resource, const std::string& Entry,
                                      std::string& Problem);

  // Writes Page into the folder and shows it, its print jobs titled DocName;
  // a page that cannot be written is reported in a message box instead.
  void Show(QWidget* Owner, const std::string& Page, const QString& Caption, const TShowReport& Shower,
            const QString& DocName = QString());

 private:
  std::string FPath;
};

// The pack resource holding the report templates.
inline constexpr const char* ReportPack = "BIOREPORT";

// "Display Report...": the Period days from StartDay on (day counts), with
// the template from the pack resource Pack.
void ShowPeriodReport(QWidget* Owner, const std::string& Name, std::int32_t BornDay, std::int32_t StartDay,
                      std::int32_t Period, const TCycleSet& Shown, const TShowReport& Shower = ShowInViewer,
                      const std::string& Pack = ReportPack);

// "Display Compatibility Report...": the person against the partner.
void ShowCompatibilityReport(QWidget* Owner, const std::string& Name, std::int32_t BornDay,
                             const std::string& PartnerName, std::int32_t PartnerBornDay,
                             const TShowReport& Shower = ShowInViewer, const std::string& Pack = ReportPack);

}  // namespace quellix
