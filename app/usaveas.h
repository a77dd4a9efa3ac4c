#pragma once
// Saving what the main window shows: the chart as a picture (Save As, in
// PNG, BMP, JPG, SVG or PDF) and the critical days as an iCalendar file
// (Export Critical Days). Files are written to a temporary file beside the
// target and renamed over it only when complete, so a failed write leaves
// an existing file as it was.

#include <QDate>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <array>
#include <string>

#include "app/upersons.h"
#include "chart/ubdrawer.h"
#include "chart/uchartexport.h"

class QWidget;

namespace quellix {

class TRegData;

// The folder a save dialog opens in: Stored when it is a folder, else the
// user's standard folder of Fallback (Pictures, Documents) when it exists,
// else the home folder; never the folder the program was started from.
QString StartFolder(const QString& Stored, QStandardPaths::StandardLocation Fallback);

// A name for a file of the chart: the person's name (or "Biorhythm") and
// the start date, "Ann 2026-12-22.png". Characters a file name cannot hold
// ('/', control characters) become '_'; a long name is cut.
QString ProposedFileName(const std::string& PersonName, const QDate& Start, const QString& Tail,
                         const QString& Suffix);

struct TSaveTarget {
  QString Path;
  TChartFileFormat Format = TChartFileFormat::Png;
};

// The file and format a name typed into the save dialog stands for: a name
// ending in a picture suffix is written in that suffix's format; any other
// name gets the suffix of Chosen.
TSaveTarget ResolveSaveTarget(const QString& Path, TChartFileFormat Chosen);

// Writes the chart (Size in chart pixels) to Target. False with the reason.
bool SaveChartFile(TMainBio& Chart, const TSaveTarget& Target, QSize Size, QString& Error);

// Writes Data to Path in the same safe way.
bool SaveFileData(const QString& Path, const QByteArray& Data, QString& Error);

// Save As: the save dialog (with a proposed name, in the folder last saved
// to as Settings keep it, else Pictures), then the file; a message box when
// it cannot be written. True when saved, with the file's path in *Saved.
bool SaveChartAs(QWidget* Parent, TMainBio& Chart, const std::string& PersonName, const QDate& Start,
                 TChartFileFormat Format, TRegData* Settings = nullptr, QString* Saved = nullptr);

// What the calendar export needs of the main window.
struct TExportRequest {
  std::string PersonName;
  QDate Born;
  QDate Start;  // the first day exported
  std::array<bool, CycleCount> Visible{};
};

// Export Critical Days: asks for the number of days, the reminder and the file (in the
// folder last exported to, else Documents), writes the calendar. Returns the
// number of days written, with the file's path in *Saved, or -1 when
// cancelled or not written (a message box says why).
int ExportCriticalDays(QWidget* Parent, const TExportRequest& Request, TRegData* Settings = nullptr,
                       QString* Saved = nullptr);

// The Manager's Export: the save dialog, then the people as vCard 4.0 or as
// CSV (by the suffix typed, else the filter chosen). False when cancelled
// or not written (a message box says why).
bool ExportPersons(QWidget* Parent, const TPersons& Persons);

}  // namespace quellix
