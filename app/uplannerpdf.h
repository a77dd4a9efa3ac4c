#pragma once
// The year planner as a vector PDF page (A4 landscape) or on a printer.
//
//   std::string error;
//   if (!WriteYearPlannerPdf(file, plan, "Ann", false, error)) ...

#include <QIODevice>
#include <string>

#include "app/uplanner.h"

class QPagedPaintDevice;

namespace quellix {

// Paints the planner on the first page of Device, scaled to its page.
// False with a reason when the device cannot be painted on.
bool PaintYearPlannerPage(QPagedPaintDevice& Device, const TYearPlan& Plan, const std::string& Name, bool BW,
                          std::string& Error);

// Writes the planner as a one-page PDF to Device (open for writing).
bool WriteYearPlannerPdf(QIODevice& Device, const TYearPlan& Plan, const std::string& Name, bool BW,
                         std::string& Error);

}  // namespace quellix
