#pragma once
// The birth-date manager ("Manager..."): a list of people with their birth
// dates, kept in the settings (app/upersons). A person is used for the chart
// with "Use Selected" or a double click, and laid over it with "Compare"
// (up to three persons at once; Compare again takes one off).
// "Ok" keeps the list, "Cancel" throws away the changes made to it; Escape
// or the window's close button ask first when there are changes. Delete
// removes the selected person, Edit (or F2) changes its name and birth. A
// click on a column's header sorts the list by it; the order kept in the
// settings stays the order of adding.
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

// Why Persons cannot take Person (the same name and birth already there,
// leaving out entry Skip), or nothing when it can.
std::optional<std::string> DuplicateProblem(const TPersons& Persons, const TPerson& Person, int Skip = -1);

// "Add new person" (or, given a person, "Edit person"): a name and a birth
// date. Ok refuses what Taken cannot take and stays open.
class TFAddPerson : public QDialog {
  Q_OBJECT
 public:
  explicit TFAddPerson(QWidget* Owner, TPersons Taken = {}, const TPerson* Editing = nullptr);
  // The person entered; valid after the dialog was accepted.
  TPerson Person() const;
  // Refuses an impossible date, a name the list cannot take or a person
  // already in Taken, with a message; else accepts.
  void OkClick();

  QLineEdit* NameEdit;
  TDateField* DateEdit;
  QPushButton *Ok, *Cancel;

 private:
  TPersons FTaken;
};

class TFManager : public QDialog {
  Q_OBJECT
 public:
  using TUse = std::function<void(const TPerson&)>;
  // Compare is handed the persons to lay over the chart, in order, after
  // each change; an empty list takes every one off.
  using TCompare = std::function<void(const TPersons&)>;
  // Persons compared at most at once.
  static constexpr std::size_t MaxCompared = 3;

  // Works on its own copy of Persons. Compared are the persons the chart
  // shows besides its own.
  TFManager(QWidget* Owner, TPersons Persons, TPersons Compared, TUse OnUse, TCompare OnCompare);

  // The list as edited; what "Ok" keeps.
  const TPersons& Persons() const { return FPersons; }
  // The person selected in the grid, as an index into Persons(); -1 for none.
  int Selected() const;
  // Selects Persons()[Index] wherever the sorting shows it; -1 for none.
  void Select(int Index);

  void AddClick();
  // Adds the person when the list can take it; false, with a message, otherwise.
  bool AddPerson(const TPerson& Person);
  void EditClick();
  // Replaces Persons()[Index] when the list can take the new entry; false,
  // with a message, otherwise.
  bool EditPerson(int Index, const TPerson& Person);
  void RemoveClick();
  void UseSelectedClick();
  // The selected person onto the chart, or off it when already there; a
  // fourth is refused with a message. With nobody selected, all come off.
  void CompareClick();
  // The persons laid over the chart, in the order they were added.
  const TPersons& Compared() const { return FCompared; }
  // Birthdays from an address-book file (vCard) added to the list, and the
  // list written as vCard or CSV.
  void ImportClick();
  void ExportClick();

  // Escape and the close button: with changes, asks whether to keep them.
  void reject() override;
  // The list differs from the one the manager was opened with.
  bool Changed() const { return FPersons != FOriginal; }

  QTableWidget* Grid;
  QPushButton *Add, *Edit, *Remove, *UseSelected, *Compare, *Ok, *Cancel;
  QPushButton *Import, *Export;
  TStatusBar* StatusBar1;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  // Shows FPersons in the grid's sort order and selects Persons()[Select].
  void Fill(int Select);
  // The index into FPersons of what grid row Row shows.
  int PersonAt(int Row) const;
  void ShowHint();
  // Buttons that need a selected person are enabled only with one.
  void EnableButtons();
  // "Ann, Bob and Carl": the persons compared, for the status and messages.
  QString ComparedNames() const;
  TPersons FPersons, FOriginal;
  TPersons FCompared;
  TUse FUse;
  TCompare FCompare;
};

// The "Manager..." command: the people of Settings in the manager, saved
// back when it closes with "Ok" or by using a person. Use sets the chart's
// person; "Compare" lays the persons chosen there over Chart through
// Compare, then calls ComparedChanged (or, without one, repaints the chart).
void RunManager(QWidget* Owner, TRegData& Settings, TMainBio& Chart, TBioCompare& Compare,
                const TFManager::TUse& Use, const std::function<void()>& ComparedChanged = {});

}  // namespace quellix
