#pragma once
// The Manager's Import: an address-book file (vCard) chosen in an open
// dialog, its birthdays read, and a message that says how many people came
// in and lists every entry left out with the reason.
//
//   for (const TPerson& p : ImportPersons(this, current)) AddPerson(p);

#include <QString>

#include "app/upersons.h"
#include "app/uvcard.h"

class QWidget;

namespace quellix {

// The message after an import of Import from File: the count, and the
// skipped entries (all of them in the details, the first few in the text).
QString ImportMessage(const QString& File, const TVCardImport& Import);

// Reads the vCard file Path against Existing. False with the reason when the
// file cannot be read.
bool ReadVCardFile(const QString& Path, const TPersons& Existing, TVCardImport& Import, QString& Error);

// The open dialog, the file, the message; the new people (none when
// cancelled or unreadable: a message box says why).
TPersons ImportPersons(QWidget* Parent, const TPersons& Existing);

}  // namespace quellix
