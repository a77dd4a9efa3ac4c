#include "app/usaveas.h"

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
#include "app/uics.h"
#include "app/uvcard.h"

namespace quellix {

namespace {

constexpr int kMaxNameInFileName = 100;  // characters of the person's name kept
constexpr TChartFileFormat kFormats[] = {TChartFileFormat::Png, TChartFileFormat::Bmp, TChartFileFormat::Jpg,
                                         TChartFileFormat::Svg, TChartFileFormat::Pdf};
const char* const kFilters[] = {"PNG picture (*.png)", "BMP picture (*.bmp)", "JPG picture (*.jpg *.jpeg)",
                                "SVG drawing (*.svg)", "PDF document (*.pdf)"};

std::int32_t DayCountOf(const QDate& D) { return DayCount(D.year(), D.month(), D.day()); }

// Asks before a file the dialog did not ask about is replaced.
bool MayReplace(QWidget* Parent, const QString& Asked, const QString& Path) {
  if (Path == Asked || !QFileInfo::exists(Path)) return true;
  return QMessageBox::question(Parent, "Quellix",
                               QFileInfo(Path).fileName() + " already exists.\nDo you want to replace it?",
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Qt's own save dialog (the same on every desktop), in the working folder,
// at a size where its columns can be read. Confirms overwriting itself.
struct TSaveDialog : QFileDialog {
  TSaveDialog(QWidget* Parent, const QString& Title, const QStringList& Filters, int Selected,
              const QString& Suffix, const QString& Proposed)
      : QFileDialog(Parent, Title, QDir::currentPath()) {
    setObjectName("SaveDialog");
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(Filters);
    selectNameFilter(Filters.value(Selected));
    setDefaultSuffix(Suffix);
    selectFile(Proposed);
    QSize size(860, 520);
    if (const QScreen* s = Parent ? Parent->screen() : QGuiApplication::primaryScreen())
      size = size.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(size);
    // Names get the room; size, type and date stay readable beside them.
    if (auto* list = findChild<QTreeView*>("treeView"))
      list->header()->resizeSection(0, size.width() * 2 / 5);
  }
  QString Chosen() const { return selectedFiles().value(0); }
};

}  // namespace

QString ProposedFileName(const std::string& PersonName, const QDate& Start, const QString& Tail,
                         const QString& Suffix) {
  QString name = QString::fromStdString(PersonName).left(kMaxNameInFileName);
  for (QChar& c : name)
    if (c == '/' || c.category() == QChar::Other_Control) c = '_';
  name = name.trimmed();
  if (name.isEmpty()) name = "Biorhythm";
  return name + Tail + " " + Start.toString("yyyy-MM-dd") + "." + Suffix;
}

TSaveTarget ResolveSaveTarget(const QString& Path, TChartFileFormat Chosen) {
  TSaveTarget t{Path, Chosen};
  if (ChartFileFormatOf(QFileInfo(Path).suffix(), t.Format)) return t;
  if (t.Path.endsWith('.')) t.Path.chop(1);
  t.Path += QString(".") + ChartFileSuffix(Chosen);
  return t;
}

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
                 TChartFileFormat Format) {
  int selected = 0;
  while (kFormats[selected] != Format) ++selected;
  QStringList filters;
  for (const char* f : kFilters) filters << f;
  TSaveDialog d(Parent, "Save As", filters, selected, ChartFileSuffix(Format),
                ProposedFileName(PersonName, Start, "", ChartFileSuffix(Format)));
  // Another filter changes the format: the proposed suffix follows it.
  QObject::connect(&d, &QFileDialog::filterSelected, &d, [&](const QString& Filter) {
    const auto i = filters.indexOf(Filter);
    if (i < 0) return;
    Format = kFormats[i];
    d.setDefaultSuffix(ChartFileSuffix(Format));
    if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit")) {
      TChartFileFormat typed;
      const QFileInfo fi(edit->text());
      if (ChartFileFormatOf(fi.suffix(), typed))
        edit->setText(fi.completeBaseName() + "." + ChartFileSuffix(Format));
    }
  });
  if (d.exec() != QDialog::Accepted || d.Chosen().isEmpty()) return false;
  const TSaveTarget target = ResolveSaveTarget(d.Chosen(), Format);
  if (!MayReplace(Parent, d.Chosen(), target.Path)) return false;
  QString error;
  if (SaveChartFile(Chart, target, Chart.Panel->size(), error)) return true;
  QMessageBox::warning(Parent, "Quellix", "Cannot save the picture as " + target.Path + ":\n" + error);
  return false;
}

int ExportCriticalDays(QWidget* Parent, const TExportRequest& Request) {
  QInputDialog in(Parent);
  in.setObjectName("ExportDays");
  in.setWindowTitle("Export Critical Days");
  in.setInputMode(QInputDialog::IntInput);
  in.setLabelText("Critical days of how many days from " + Request.Start.toString("dd.MM.yyyy") + " on?");
  in.setIntRange(1, kMaxExportDays);
  in.setIntValue(365);
  in.setOkButtonText("Ok");
  in.setCancelButtonText("Cancel");
  if (in.exec() != QDialog::Accepted) return -1;
  const int days = in.intValue();
  TFAlarm reminder(Parent);
  if (reminder.exec() != QDialog::Accepted) return -1;
  const TIcsAlarm alarm = reminder.Alarm();

  TSaveDialog d(Parent, "Export Critical Days", {"iCalendar file (*.ics)"}, 0, "ics",
                ProposedFileName(Request.PersonName, Request.Start, " critical days", "ics"));
  if (d.exec() != QDialog::Accepted || d.Chosen().isEmpty()) return -1;
  QString path = d.Chosen();
  if (QFileInfo(path).suffix().compare("ics", Qt::CaseInsensitive) != 0) {
    if (path.endsWith('.')) path.chop(1);
    path += ".ics";
  }
  if (!MayReplace(Parent, d.Chosen(), path)) return -1;

  const std::int32_t born = DayCountOf(Request.Born);
  const auto found = CriticalDays(born, DayCountOf(Request.Start), days, Request.Visible);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const TIcsStamp stamp{now.date().year(), now.date().month(),  now.date().day(),
                        now.time().hour(), now.time().minute(), now.time().second()};
  const std::string text = CriticalDaysCalendar(found, Request.PersonName, born, stamp, alarm);
  QString error;
  if (!SaveFileData(path, QByteArray::fromStdString(text), error)) {
    QMessageBox::warning(Parent, "Quellix", "Cannot write the calendar " + path + ":\n" + error);
    return -1;
  }
  return static_cast<int>(found.size());
}

bool ExportPersons(QWidget* Parent, const TPersons& Persons) {
  const QStringList filters = {"vCard file (*.vcf)", "CSV file (*.csv)"};
  TSaveDialog d(Parent, "Export People", filters, 0, "vcf", "Quellix people.vcf");
  QObject::connect(&d, &QFileDialog::filterSelected, &d, [&](const QString& Filter) {
    const QString suffix = Filter == filters[1] ? "csv" : "vcf";
    d.setDefaultSuffix(suffix);
    if (auto* edit = d.findChild<QLineEdit*>("fileNameEdit"))
      edit->setText(QFileInfo(edit->text()).completeBaseName() + "." + suffix);
  });
  if (d.exec() != QDialog::Accepted || d.Chosen().isEmpty()) return false;
  const QString path = d.Chosen();
  // The suffix typed decides; any other takes the chosen filter's format.
  const QString suffix = QFileInfo(path).suffix().toLower();
  const bool csv = suffix == "csv" || (suffix != "vcf" && d.selectedNameFilter() == filters[1]);
  const std::string text = csv ? PersonsCsv(Persons) : VCardsText(Persons);
  QString error;
  if (!SaveFileData(path, QByteArray::fromStdString(text), error)) {
    QMessageBox::warning(Parent, "Quellix", "Cannot write the list of people " + path + ":\n" + error);
    return false;
  }
  return true;
}

}  // namespace quellix
