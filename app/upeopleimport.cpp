/*
 * Turns a vCard file picked by the user into a list of people and reports how it went.
 * ImportPersons runs the dialog and hands the path to ReadVCardFile, which loads the bytes and has
 * ReadVCards parse them against the people already known; ImportMessage then words the outcome.
 * The people and the skipped entries travel together in a TVCardImport. The new people go back to
 * the caller, who has to add them.
 */
#include "app/upeopleimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "app/uhelpcontexts.h"
#include "app/usaveas.h"
#include "platform/controls.h"

namespace quellix {

namespace {

// Skipped entries named in the message itself; the rest are in its details.
constexpr std::size_t kSkipsShown = 5;
// Largest address book read (people with photos make big files).
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

}  // namespace

QString ImportMessage(const QString& File, const TVCardImport& Import) {
  const std::size_t n = Import.Persons.size(), skipped = Import.Skipped.size();
  // The number is filled in before the file name, so a name that itself contains %1 is inserted as
  // it stands. Zero people takes the plural text.
  QString s = (n == 1 ? QCoreApplication::translate("ImportPeople", "%1 person imported from %2.")
                      : QCoreApplication::translate("ImportPeople", "%1 people imported from %2."))
                  .arg(n)
                  .arg(File);
  if (skipped == 0) return s;
  // arg works on the new piece alone before it is appended, so percent signs in the file name
  // already in s stay untouched.
  s += (skipped == 1 ? QCoreApplication::translate("ImportPeople", "\n\n%1 entry was left out:")
                     : QCoreApplication::translate("ImportPeople", "\n\n%1 entries were left out:"))
           .arg(skipped);
  for (std::size_t i = 0; i < skipped && i < kSkipsShown; ++i)
    s += "\n" + QString::fromStdString(SkipText(Import.Skipped[i]));
  // With 7 skipped entries the loop names 5 and this adds "2 more"; with exactly 5 it adds
  // nothing.
  if (skipped > kSkipsShown)
    s += QCoreApplication::translate("ImportPeople", "\n... and %1 more (see the details).")
             .arg(skipped - kSkipsShown);
  return s;
}

bool ReadVCardFile(const QString& Path, const TPersons& Existing, TVCardImport& Import, QString& Error) {
  QFile f(Path);
  if (!f.open(QIODevice::ReadOnly)) {
    Error = f.errorString();
    return false;
  }
  // Tested before reading, so that an oversized file is refused without being loaded into memory.
  // Exactly 64 MB still passes.
  if (f.size() > kMaxFileSize) {
    Error = QCoreApplication::translate("ImportPeople", "the file is larger than %1 MB")
                .arg(kMaxFileSize / (1024 * 1024));
    return false;
  }
  const QByteArray data = f.readAll();
  // readAll has no failure result of its own, so the error state must be asked, or a partly read
  // file would pass as complete.
  if (f.error() != QFileDevice::NoError) {
    Error = f.errorString();
    return false;
  }
  // Import is assigned only here, so the failure returns above leave it as the caller passed it.
  Import = ReadVCards(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), Existing);
  return true;
}

TPersons ImportPersons(QWidget* Parent, const TPersons& Existing) {
  // The desktop's own dialog where there is one, in Documents as the exports.
  QFileDialog d(Parent, QCoreApplication::translate("ImportPeople", "Import People"),
                StartFolder(QString(), QStandardPaths::DocumentsLocation));
  d.setObjectName("ImportDialog");
  SetHelpContext(&d, HelpPeopleFiles);
  d.setAcceptMode(QFileDialog::AcceptOpen);
  d.setFileMode(QFileDialog::ExistingFile);
  d.setNameFilters({QCoreApplication::translate("ImportPeople", "vCard files (*.vcf *.vcard)"),
                    QCoreApplication::translate("ImportPeople", "All files (*)")});
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  const QString path = d.selectedFiles().front();
  TVCardImport in;
  QString error;
  if (!ReadVCardFile(path, Existing, in, error)) {
    ShowFailure(Parent, QCoreApplication::translate("ImportPeople", "Import People"),
                         QCoreApplication::translate("ImportPeople", "Cannot read %1:\n%2").arg(path, error));
    return {};
  }
  // A readable file may still yield nobody; that case gets the warning icon.
  QMessageBox box(in.Persons.empty() ? QMessageBox::Warning : QMessageBox::Information,
                  QCoreApplication::translate("ImportPeople", "Import People"),
                  ImportMessage(QFileInfo(path).fileName(), in), QMessageBox::Ok, Parent);
  box.setObjectName("ImportMessage");
  SetHelpContext(&box, HelpPeopleFiles);
  if (in.Skipped.size() > kSkipsShown) {
    QString all;
    for (const TVCardSkip& s : in.Skipped) all += QString::fromStdString(SkipText(s)) + "\n";
    box.setDetailedText(all);
  }
  box.exec();
  return in.Persons;
}

}  // namespace quellix
