#pragma once
// The birth-date manager ("Manager..."): a list of people with their birth
// dates, kept in the settings (app/upersons). A person is used for the chart
// with "Use Selected" or a double click, and laid over it with "Compare".
// "Ok" keeps the list, "Cancel" throws away the changes made to it.
//
//   RunManager(this, *Settings, *Chart, *Compare, [this](const TPerson& p) { ... });

#include <QDialog>
#include <functional>

#include "app/upersons.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quellix {

class TBioCompare;
class TDateField;
class TMainBio;
class TRegData;
class TStatusBar;

// "Add new person": a name and a birth date.
class TFAddPerson : public QDialog {
  Q_OBJECT
 public:
  explicit TFAddPerson(QWidget* Owner);
  // The person entered; valid after the dialog was accepted.
  TPerson Person() const;
  // Refuses a name the list cannot take, with a message; else accepts.
  void OkClick();

  QLineEdit* NameEdit;
  TDateField* DateEdit;
  QPushButton *Ok, *Cancel;
};

class TFManager : public QDialog {
  Q_OBJECT
 public:
  using TUse = std::function<void(const TPerson&)>;
  // Compare lays the person over the chart, or takes any person off it for none.
  using TCompare = std::function<void(const TPerson*)>;

  // Works on its own copy of Persons. Compared is the person the chart shows
  // besides its own, if any.
  TFManager(QWidget* Owner, TPersons Persons, std::optional<TPerson> Compared, TUse OnUse,
            TCompare OnCompare);

  // The list as edited; what "Ok" keeps.
  const TPersons& Persons() const { return FPersons; }
  // The row selected in the grid, -1 for none.
  int Selected() const;
  void Select(int Row);

  void AddClick();
  // Adds the person when the list can take it; false, with a message, otherwise.
  bool AddPerson(const TPerson& Person);
  void RemoveClick();
  void UseSelectedClick();
  void CompareClick();
  // Birthdays from an address-book file (vCard) added to the list, and the
  // list written as vCard or CSV.
  void ImportClick();
  void ExportClick();

  QTableWidget* Grid;
  QPushButton *Add, *Remove, *UseSelected, *Compare, *Ok, *Cancel;
  QPushButton *Import, *Export;
  TStatusBar* StatusBar1;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void Fill();
  void ShowHint();
  TPersons FPersons;
  std::optional<TPerson> FCompared;
  TUse FUse;
  TCompare FCompare;
};

// The "Manager..." command: the people of Settings in the manager, saved
// back when it closes with "Ok" or by using a person. Use sets the chart's
// person; "Compare" shows or hides Compare on Chart and repaints it.
void RunManager(QWidget* Owner, TRegData& Settings, TMainBio& Chart, TBioCompare& Compare,
                const TFManager::TUse& Use);

}  // namespace quellix
