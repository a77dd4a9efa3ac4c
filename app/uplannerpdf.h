#pragma once
// The year planner as a vector PDF page (A4 landscape) or on a printer.
//
//   std::string error;
//   if (!WriteYearPlannerPdf(file, plan, "Ann", false, error)) ...
//   PrintYearPlanner(window, printer, born, 2027, "Ann", shown);  // the menu command

#include <QIODevice>
#include <string>

#include "app/uplanner.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace quellix {

// Paints the planner on the first page of Device, scaled to its page.
// False with a reason when the device cannot be painted on.
bool PaintYearPlannerPage(QPagedPaintDevice& Device, const TYearPlan& Plan, const std::string& Name, bool BW,
                          std::string& Error);

// "Print Year Planner...": asks for the year (Year at first), then shows the
// page in a print preview from which it prints on Printer. False when the
// question is cancelled.
bool PrintYearPlanner(QWidget* Parent, QPrinter& Printer, std::int32_t BornDay, std::int32_t Year,
                      const std::string& Name, const TCycleSet& Shown);

// Writes the planner as a one-page PDF to Device (open for writing).
bool WriteYearPlannerPdf(QIODevice& Device, const TYearPlan& Plan, const std::string& Name, bool BW,
                         std::string& Error);

}  // namespace quellix
