#pragma once
// "Compatibility Report Settings": the partner's birth date, typed or taken
// from the people of the birth-date manager. A fixed dialog, centred on the
// screen and always on top.
//
//   TFCompat d(this, LoadPersons(*Settings), DateBorn->date());
//   if (d.exec() == QDialog::Accepted) use(d.PartnerName(), d.PartnerDay());

#include <QDate>
#include <QDialog>

#include "app/upersons.h"

class QComboBox;
class QPushButton;

namespace quellix {

class TDateField;
class TStatusBar;

class TFCompat : public QDialog {
  Q_OBJECT
 public:
  TFCompat(QWidget* Owner, TPersons Persons, QDate Start);

  // Entry 0 of Partner is a typed date; entry k + 1 is person k.
  QComboBox* Partner;
  TDateField* DateEdit;
  QPushButton *Ok, *Cancel;
  TStatusBar* StatusBar1;

  // Refuses a date after today or before 1 January of year 1 with a message;
  // else accepts.
  void OkClick();
  // The chosen partner: the person's name, or empty for a typed date; and
  // the birth date as a day count.
  std::string PartnerName() const;
  std::int32_t PartnerDay() const;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void PartnerChanged(int Index);
  void DateChanged(QDate Date);
  TPersons FPersons;
};

}  // namespace quellix
