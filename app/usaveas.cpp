/*
 * Runs the save dialogs for the chart, the critical days and the list of people, and turns what
 * the user typed into a path and a format. The three go the same way: propose a name, run
 * TSaveDialog, settle the suffix, write, and show a message box on failure. The dialog confirms
 * overwriting for the name as typed; when the chart or the calendar gets a suffix added,
 * MayReplace asks about the new name. Those two also keep the folder in the settings after a
 * successful write.
 */
#include "app/usaveas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTreeView>

#include "app/falarm.h"
#include "app/udate.h"
#include "app/uhelpcontexts.h"
#include "app/uics.h"
#include "app/uqdate.h"
#include "app/uregdata.h"
#include "app/uvcard.h"
#include "platform/controls.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

constexpr int kMaxNameInFileName = 100;  // characters of the person's name kept
// Same order as kFilters: SaveChartAs uses one index for both, so a format added here needs its
// filter at the same place there.
constexpr TChartFileFormat kFormats[] = {TChartFileFormat::Png, TChartFileFormat::Bmp, TChartFileFormat::Jpg,
                                         TChartFileFormat::Svg, TChartFileFormat::Pdf};
const char* const kFilters[] = {
    QT_TRANSLATE_NOOP("SaveAs", "PNG picture (*.png)"), QT_TRANSLATE_NOOP("SaveAs", "BMP picture (*.bmp)"),
    QT_TRANSLATE_NOOP("SaveAs", "JPG picture (*.jpg *.jpeg)"),
    QT_TRANSLATE_NOOP("SaveAs", "SVG drawing (*.svg)"), QT_TRANSLATE_NOOP("SaveAs", "PDF document (*.pdf)")};

// Asks before a file the dialog did not ask about is replaced.
bool MayReplace(QWidget* Parent, const QString& Asked, const QString& Path) {
  // An unchanged name was already confirmed by the dialog. "Ann" turned into "Ann.png" was not, so
  // an existing Ann.png is asked about here, with No as the default.
  if (Path == Asked || !QFileInfo::exists(Path)) return true;
  return QMessageBox::question(
             Parent, "Quellix",
             QCoreApplication::translate("SaveAs", "%1 already exists.\nDo you want to replace it?")
                 .arg(QFileInfo(Path).fileName()),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The settings' values for the folder last saved to, by Save As and by Export.
constexpr const char* kSaveFolder = "SaveFolder";
constexpr const char* kExportFolder = "ExportFolder";

QString StoredFolder(TRegData* Settings, const char* Name) {
  if (!Settings) return {};
  const std::string s = Settings->GetStr(Name);
  // The text "-1" counts as no folder. Bytes that are not UTF-8 do too, since the conversion would
  // put replacement characters into the path. StartFolder then falls back.
  return s == "-1" || !WellFormedUtf8(s) ? QString() : QString::fromStdString(s);
}

// Keeps the folder of a file just written for the next dialog.
void NoteFolder(TRegData* Settings, const char* Name, const QString& File) {
  if (!Settings) return;
  const std::string folder = QFileInfo(File).absolutePath().toStdString();
  // An unchanged folder causes no settings write.
  if (Settings->GetStr(Name) != folder) Settings->SetStr(Name, folder);
}

// The desktop's own save dialog where the platform theme offers one (the
// portal, GTK, KDE), else Qt's at a size where its columns can be read; in
// Folder, with the proposed name. Confirms overwriting itself.
// No default suffix: a dialog may not say when the user picks another
// filter, so the name comes back as typed and the filter read at the end
// decides the suffix (ResolveSaveTarget).
struct TSaveDialog : QFileDialog {
  TSaveDialog(QWidget* Parent, const QString& Title, const QStringList& Filters, int Selected,
              const QString& Proposed, const QString& Folder)
      : QFileDialog(Parent, Title, Folder) {
    setObjectName("SaveDialog");
    SetHelpContext(this, HelpMenus);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(Filters);
    selectNameFilter(Filters.value(Selected));
    selectFile(Proposed);
    // At most nine tenths of the free screen: on 800 by 600 that is 720 by 540, so the dialog
    // becomes 720 by 520 and its name column 288 wide.
    QSize size(860, 520);
    if (const QScreen* s = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
      size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    // Names get the room; size, type and date stay readable beside them.
    if (auto* list = findChild<QTreeView*>("treeView"))
      list->header()->resizeSection(0, size.width() * 2 / 5);
  }
  // Empty when nothing is selected; the callers test for that.
  QString Chosen() const { return selectedFiles().value(0); }
};

}  // namespace

QString StartFolder(const QString& Stored, QStandardPaths::StandardLocation Fallback) {
  // A stored folder may have been deleted or unmounted since, so it is checked again at each use.
  if (!Stored.isEmpty() && QFileInfo(Stored).isDir()) return Stored;
  const QString standard = QStandardPaths::writableLocation(Fallback);
  if (!standard.isEmpty() && QFileInfo(standard).isDir()) return standard;
  return QDir::homePath();
}

QString ProposedFileName(const std::string& PersonName, const QDate& Start, const QString& Tail,
                         const QString& Suffix) {
  // The cut comes first, then the replacing, then the trimming. Trimming last lets a name of
  // blanks end up empty and become "Biorhythm"; a lone tab has turned into "_" by then and stays.
  // "Ann/Bob" gives "Ann_Bob".
  QString name = QString::fromStdString(PersonName).left(kMaxNameInFileName);
  for (QChar& c : name)
    if (c == '/' || c.category() == QChar::Other_Control) c = '_';
  name = name.trimmed();
  if (name.isEmpty()) name = "Biorhythm";
  return name + Tail + " " + Start.toString("yyyy-MM-dd") + "." + Suffix;
}

TSaveTarget ResolveSaveTarget(const QString& Path, TChartFileFormat Chosen) {
  TSaveTarget t{Path, Chosen};
  // A typed picture suffix wins over the filter: "a.jpg" under the PNG filter is written as JPG.
  // Other endings stay part of the name, so "v1.2" becomes "v1.2.png", while "chart." loses its
  // dot first and becomes "chart.png", not "chart..png".
  if (ChartFileFormatOf(QFileInfo(Path).suffix(), t.Format)) return t;
  if (t.Path.endsWith('.')) t.Path.chop(1);
  t.Path += QString(".") + ChartFileSuffix(Chosen);
  return t;
}

// Error is set on failure only; on success it keeps what it held.
bool SaveFileData(const QString& Path, const QByteArray& Data, QString& Error) {
  std::string why;
  if (WriteWholeFile(Path, Data, why)) return true;
  Error = QString::fromStdString(why);
  return false;
}

bool SaveChartFile(TMainBio& Chart, const TSaveTarget& Target, QSize Size, QString& Error) {
  std::string why;
  if (WriteChartFile(Chart, Target.Format, Target.Path, Size.width(), Size.height(), false, why)) return true;
  Error = QString::fromStdString(why);
  return false;
}

bool SaveChartAs(QWidget* Parent, TMainBio& Chart, const std::string& PersonName, const QDate& Start,
                 TChartFileFormat Format, TRegData* Settings, QString* Saved) {
  // Format must be one of kFormats, as the loop has no other end.
  int selected = 0;
  while (kFormats[selected] != Format) ++selected;
  QStringList filters;
  for (const char* f : kFilters) filters << QCoreApplication::translate("SaveAs", f);
  TSaveDialog d(Parent, QCoreApplication::translate("SaveAs", "Save As"), filters, selected,
                ProposedFileName(PersonName, Start, "", ChartFileSuffix(Format)),
                StartFolder(StoredFolder(Settings, kSaveFolder), QStandardPaths::PicturesLocation));
  // Another filter changes the format: the proposed suffix follows it.
  QObject::connect(&d, &QFileDialog::filterSelected, &d, [&](const QString& Filter) {
    const auto i = filters.indexOf(Filter);
    if (i < 0) return;
    Format = kFormats[i];
    // The edit belongs to Qt's own dialog; a native one may have none, and the suffix is then
    // settled after the dialog closes. A name without a picture suffix is left as typed.
    if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit")) {
      TChartFileFormat typed;
      const QFileInfo fi(edit->text());
      if (ChartFileFormatOf(fi.suffix(), typed))
        edit->setText(fi.completeBaseName() + "." + ChartFileSuffix(Format));
    }
  });
  if (d.exec() != QDialog::Accepted || d.Chosen().isEmpty()) return false;
  // Read again because filterSelected may not have come. A filter not in the list keeps the last
  // Format.
  if (const auto i = filters.indexOf(d.selectedNameFilter()); i >= 0) Format = kFormats[i];
  const TSaveTarget target = ResolveSaveTarget(d.Chosen(), Format);
  if (!MayReplace(Parent, d.Chosen(), target.Path)) return false;
  QString error;
  if (SaveChartFile(Chart, target, Chart.Panel->size(), error)) {
    // Noted after the write, so a folder that could not be written to is not proposed next time.
    NoteFolder(Settings, kSaveFolder, target.Path);
    if (Saved) *Saved = target.Path;
    return true;
  }
  ShowFailure(
      Parent, "Quellix",
      QCoreApplication::translate("SaveAs", "Cannot save the picture as %1:\n%2").arg(target.Path, error));
  return false;
}

// Three dialogs come in turn, and cancelling one returns -1 before a file is touched. A span
// without critical days still writes a calendar and returns 0, so a caller must test for a
// negative result and not for zero.
int ExportCriticalDays(QWidget* Parent, const TExportRequest& Request, TRegData* Settings, QString* Saved) {
  QInputDialog in(Parent);
  in.setObjectName("ExportDays");
  SetHelpContext(&in, HelpMenus);
  in.setWindowTitle(QCoreApplication::translate("SaveAs", "Export Critical Days"));
  in.setInputMode(QInputDialog::IntInput);
  in.setLabelText(QCoreApplication::translate("SaveAs", "Critical days of how many days from %1 on?")
                      .arg(Request.Start.toString("dd.MM.yyyy")));
  in.setIntRange(1, kMaxExportDays);
  in.setIntValue(365);
  in.setOkButtonText(QCoreApplication::translate("SaveAs", "Ok"));
  in.setCancelButtonText(QCoreApplication::translate("SaveAs", "Cancel"));
  if (in.exec() != QDialog::Accepted) return -1;
  const int days = in.intValue();
  TFAlarm reminder(Parent);
  if (reminder.exec() != QDialog::Accepted) return -1;
  const TIcsAlarm alarm = reminder.Alarm();

  TSaveDialog d(Parent, QCoreApplication::translate("SaveAs", "Export Critical Days"),
                {QCoreApplication::translate("SaveAs", "iCalendar file (*.ics)")}, 0,
                ProposedFileName(Request.PersonName, Request.Start, " critical days", "ics"),
                StartFolder(StoredFolder(Settings, kExportFolder), QStandardPaths::DocumentsLocation));
  if (d.exec() != QDialog::Accepted || d.Chosen().isEmpty()) return -1;
  QString path = d.Chosen();
  // "cal.ICS" is kept, "cal." becomes "cal.ics" and "cal.txt" becomes "cal.txt.ics".
  if (QFileInfo(path).suffix().compare("ics", Qt::CaseInsensitive) != 0) {
    if (path.endsWith('.')) path.chop(1);
    path += ".ics";
  }
  if (!MayReplace(Parent, d.Chosen(), path)) return -1;

  const std::int32_t born = DayCountOf(Request.Born);
  const auto found = CriticalDays(born, DayCountOf(Request.Start), days, Request.Visible);
  // Read once, so that date and time belong to the same instant even around midnight.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const TIcsStamp stamp{now.date().year(), now.date().month(),  now.date().day(),
                        now.time().hour(), now.time().minute(), now.time().second()};
  const std::string text = CriticalDaysCalendar(found, Request.PersonName, born, stamp, alarm);
  QString error;
  if (!SaveFileData(path, QByteArray::fromStdString(text), error)) {
    ShowFailure(
        Parent, "Quellix",
        QCoreApplication::translate("SaveAs", "Cannot write the calendar %1:\n%2").arg(path, error));
    return -1;
  }
  NoteFolder(Settings, kExportFolder, path);
  if (Saved) *Saved = path;
  return static_cast<int>(found.size());
}

bool ExportPersons(QWidget* Parent, const TPersons& Persons) {
  const QStringList filters = {QCoreApplication::translate("SaveAs", "vCard file (*.vcf)"),
                               QCoreApplication::translate("SaveAs", "CSV file (*.csv)")};
  // The empty stored folder makes the dialog open in Documents, or else in the home folder, at
  // each export.
  TSaveDialog d(Parent, QCoreApplication::translate("SaveAs", "Export People"), filters, 0,
                "Quellix people.vcf", StartFolder(QString(), QStandardPaths::DocumentsLocation));
  QObject::connect(&d, &QFileDialog::filterSelected, &d, [&](const QString& Filter) {
    // The proposed "Quellix people.vcf" turns into "Quellix people.csv" when the CSV filter is
    // picked.
    const QString suffix = Filter == filters[1] ? "csv" : "vcf";
    if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit"))
      edit->setText(QFileInfo(edit->text()).completeBaseName() + "." + suffix);
  });
  if (d.exec() != QDialog::Accepted || d.Chosen().isEmpty()) return false;
  QString path = d.Chosen();
  // The suffix typed decides; any other takes the chosen filter's format and suffix.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // "people.CSV" under the vCard filter is written as CSV, the suffix being lowered first;
  // "people.txt" under the CSV filter becomes "people.txt.csv".
  const bool csv = suffix == "csv" || (suffix != "vcf" && d.selectedNameFilter() == filters[1]);
  if (suffix != "csv" && suffix != "vcf") path += csv ? ".csv" : ".vcf";
  const std::string text = csv ? PersonsCsv(Persons) : VCardsText(Persons);
  QString error;
  if (!SaveFileData(path, QByteArray::fromStdString(text), error)) {
    ShowFailure(
        Parent, "Quellix",
        QCoreApplication::translate("SaveAs", "Cannot write the list of people %1:\n%2").arg(path, error));
    return false;
  }
  return true;
}

}  // namespace quellix
