/*
 * Edits a list of people in a grid and applies the result to the settings and the chart. FPersons
 * is the master copy: adding, editing, removing and importing change it and then call Fill, which
 * rebuilds the grid from it. Since the grid may be sorted, a row number is not a person's index;
 * Selected, Select and PersonAt translate between the two. RunManager loads the people, runs the
 * dialog and saves them only when it was accepted, while comparisons reach the chart at once
 * through a callback and stay there after Cancel.
 */
#include "app/fmanager.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/udate.h"
#include "app/uhelpcontexts.h"
#include "app/upeopleimport.h"
#include "app/uqdate.h"
#include "app/uregdata.h"
#include "app/ureports.h"
#include "app/usaveas.h"
#include "app/usettingswrite.h"
#include "chart/ubdrawer.h"
#include "chart/ucompare.h"
#include "platform/controls.h"
#include "platform/datefield.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

// Only marked for translation here; the lookup happens at each tr(kHint), when the translators are
// installed.
const char* const kHint = QT_TRANSLATE_NOOP("quellix::TFManager", "Doubleclick on entry to use it");

// A name on one line of the grid, uncut.
QString OneLine(const std::string& Name) { return QString::fromStdString(OneLineText(Name, std::string::npos)); }

// Where a grid row keeps the index into the person list of what it shows.
constexpr int kIndexRole = Qt::UserRole;
// What a cell sorts by: the name's text, or the birth as a day count.
constexpr int kKeyRole = Qt::UserRole + 1;

// A cell that sorts by its key rather than by the text shown (dd.mm.yyyy
// would sort by the day of the month).
class TSortCell : public QTableWidgetItem {
 public:
  // The key's type picks the comparison: a QString is compared as text, anything else as a number.
  TSortCell(const QString& Text, const QVariant& Key) : QTableWidgetItem(Text) { setData(kKeyRole, Key); }
  // Checking the left key's type is enough, because sorting compares cells of one column and those
  // share a key type. Of 31.01.1980 and 01.02.1985, the text order would put 1985 first; the day
  // counts put 1980 first.
  bool operator<(const QTableWidgetItem& Other) const override {
    const QVariant a = data(kKeyRole), b = Other.data(kKeyRole);
    if (a.typeId() == QMetaType::QString) return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
    return a.toLongLong() < b.toLongLong();
  }
};

// Centres on the owner's top-level window including its frame, even when Owner is a widget inside
// it. Without an owner the window stays where the system put it.
void CentreOn(QWidget* W, const QWidget* Owner) {
  if (!Owner) return;
  const QRect o = Owner->window()->frameGeometry();
  W->move(o.center() - QPoint(W->width() / 2, W->height() / 2));
}

}  // namespace

// ---- TFAddPerson

std::optional<std::string> DuplicateProblem(const TPersons& Persons, const TPerson& Person, int Skip) {
  // Skip is an index into Persons. The default -1 equals no index, so every entry is compared;
  // with Skip 2, entry 2 may equal Person without being reported.
  for (std::size_t i = 0; i < Persons.size(); ++i)
    if (static_cast<int>(i) != Skip && Persons[i] == Person)
      return (OneLine(Person.Name) + ", born " + QString::fromStdString(DateText(Person.Born)) +
              ", is already in the list.")
          .toStdString();
  return std::nullopt;
}

// Editing is read only during construction, to prefill the fields, so it need not outlive this
// call. Taken should not contain the person being edited, or pressing Ok without a change would be
// refused as a duplicate.
TFAddPerson::TFAddPerson(QWidget* Owner, TPersons Taken, const TPerson* Editing)
    : QDialog(Owner), FTaken(std::move(Taken)) {
  setObjectName("FAddPerson");
  SetHelpContext(this, HelpPerson);
  setWindowTitle(Editing ? tr("Edit person") : tr("Add new person"));
  NameEdit = new QLineEdit(Editing ? QString::fromStdString(Editing->Name) : tr("Name"), this);
  NameEdit->setObjectName("NameEdit");
  NameEdit->setAccessibleName(tr("Name"));
  NameEdit->selectAll();  // typing replaces the prefilled text
  DateEdit = new TDateField(this);
  DateEdit->setObjectName("DateEdit");
  DateEdit->setAccessibleName(tr("Birth date"));
  DateEdit->SetCalendarTitle(tr("Date"));
  DateEdit->setDate(Editing ? QDateOf(Editing->Born) : QDate(1970, 1, 1));
  Ok = MakeButton(this, "Ok", tr("Ok"));
  Ok->setDefault(true);
  Cancel = MakeButton(this, "Cancel", tr("Cancel"));

  LayOutEntryDialog(this, NameEdit, DateEdit, Ok, Cancel);
  NameEdit->setMinimumWidth(180);

  connect(Ok, &QPushButton::clicked, this, &TFAddPerson::OkClick);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TPerson TFAddPerson::Person() const { return {NameEdit->text().toStdString(), DayCountOf(DateEdit->date())}; }

// The date is settled first, because Person() reads it for the duplicate check. That check runs
// only when the name itself is acceptable, so the user sees one message at a time.
void TFAddPerson::OkClick() {
  if (!TakeDateOrSay(*DateEdit, windowTitle(), tr("Birth date"))) return;
  std::optional<std::string> why = NameProblem(Person().Name);
  if (!why) why = DuplicateProblem(FTaken, Person());
  if (why) {
    ShowFailure(this, windowTitle(), QString::fromStdString(*why));
    NameEdit->setFocus();
    return;
  }
  accept();
}

// ---- TFManager

TFManager::TFManager(QWidget* Owner, TPersons Persons, TPersons Compared, TUse OnUse, TCompare OnCompare)
    : QDialog(Owner, Qt::Tool),
      FPersons(std::move(Persons)),
      FOriginal(FPersons),
      FCompared(std::move(Compared)),
      FUse(std::move(OnUse)),
      FCompare(std::move(OnCompare)) {
  // FOriginal is copied from FPersons, as the parameter has been moved from by then. This depends
  // on FPersons being declared before FOriginal, since members are initialised in declaration
  // order.
  setObjectName("FManager");
  SetHelpContext(this, HelpManager);
  setWindowTitle(tr("Birth Date Manager"));
  setSizeGripEnabled(true);

  Grid = new QTableWidget(0, 2, this);
  Grid->setObjectName("Grid");
  Grid->setAccessibleName(tr("Persons"));
  Grid->setHorizontalHeaderLabels({tr("Name"), tr("Birth date")});
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setTabKeyNavigation(false);  // Tab goes on to the buttons
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  Grid->setToolTip(tr(kHint));
  Grid->setStatusTip(tr(kHint));

  Add = MakeButton(this, "Add", tr("Add"));
  Edit = MakeButton(this, "Edit", tr("Edit"));
  Edit->setToolTip(tr("Change the selected person's name or birth date (F2)"));
  Remove = MakeButton(this, "Remove", tr("Remove"));
  UseSelected = MakeButton(this, "UseSelected", tr("Use Selected"));
  UseSelected->setToolTip(tr(kHint));
  UseSelected->setStatusTip(tr(kHint));
  Compare = MakeButton(this, "Compare", tr("Compare"));
  Compare->setToolTip(
      tr("Lay the selected person's Physical, Sensitivity and Intellectual cycles over the chart "
         "(up to three persons at once); again to take them off"));
  Import = MakeButton(this, "Import", tr("Import..."));
  Import->setToolTip(tr("Add the birthdays of an address-book file (vCard) to the list"));
  Export = MakeButton(this, "Export", tr("Export..."));
  Export->setToolTip(tr("Save the list as a vCard or CSV file"));
  Ok = MakeButton(this, "Ok", tr("Ok"));
  Ok->setDefault(true);  // Enter keeps the list
  Cancel = MakeButton(this, "Cancel", tr("Cancel"));
  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(6, 6, 6, 0);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Grid, 1);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {Add, Edit, Remove, UseSelected, Compare, Import, Export}) side->addWidget(b);
  side->addStretch(1);
  side->addWidget(Ok);
  side->addWidget(Cancel);
  middle->addLayout(side);
  rows->addLayout(middle, 1);
  rows->addWidget(StatusBar1);
  resize(420, 300);

  connect(Add, &QPushButton::clicked, this, &TFManager::AddClick);
  connect(Edit, &QPushButton::clicked, this, &TFManager::EditClick);
  connect(Remove, &QPushButton::clicked, this, &TFManager::RemoveClick);
  connect(UseSelected, &QPushButton::clicked, this, &TFManager::UseSelectedClick);
  connect(Compare, &QPushButton::clicked, this, &TFManager::CompareClick);
  connect(Import, &QPushButton::clicked, this, &TFManager::ImportClick);
  connect(Export, &QPushButton::clicked, this, &TFManager::ExportClick);
  // The double-clicked row is selected explicitly, so that UseSelectedClick, which works from the
  // selection, takes that person.
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int Row, int) {
    Select(PersonAt(Row));
    UseSelectedClick();
  });
  connect(Grid, &QTableWidget::itemSelectionChanged, this, &TFManager::ShowHint);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  // The qualified call is needed: connecting &QDialog::reject would dispatch virtually to
  // TFManager::reject and ask about the changes.
  connect(Cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });  // throws away, no question
  connect(Grid, &QTableWidget::itemSelectionChanged, this, &TFManager::EnableButtons);
  // The shortcut acts only while the grid or a child of it has the focus, so Delete pressed on a
  // button removes nobody. F2 below is limited in the same way.
  auto* del = new QShortcut(QKeySequence::Delete, Grid);
  del->setContext(Qt::WidgetWithChildrenShortcut);
  connect(del, &QShortcut::activated, this, &TFManager::RemoveClick);
  auto* edit = new QShortcut(QKeySequence(Qt::Key_F2), Grid);
  edit->setContext(Qt::WidgetWithChildrenShortcut);
  connect(edit, &QShortcut::activated, this, &TFManager::EditClick);
  // Sorted once a header is clicked; until then in the order of adding.
  Grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  Grid->setSortingEnabled(true);
  // Comes after sorting is switched on, because Fill restores the sorting state it finds. An empty
  // list changes no selection and so sends no signal, which is why the hint and the buttons are
  // set directly afterwards.
  Fill(FPersons.empty() ? -1 : 0);
  ShowHint();
  EnableButtons();
}

// Runs on each selection change and again after CompareClick, since the state of Compare depends
// on FCompared as well as on the selection.
void TFManager::EnableButtons() {
  const bool one = Selected() >= 0;
  for (QPushButton* b : {Edit, Remove, UseSelected, Compare}) b->setEnabled(one);
  // With a person compared, Compare also takes it off without a selection.
  if (!FCompared.empty()) Compare->setEnabled(true);
}

// Reached through Escape and the close button. Save ends as Ok does and Discard as Cancel does;
// with Cancel in the question neither branch runs and the manager stays open.
void TFManager::reject() {
  if (!Changed()) {
    QDialog::reject();
    return;
  }
  const QMessageBox::StandardButton a = QMessageBox::question(
      this, windowTitle(), tr("The list of persons has changed. Keep the changes?"),
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (a == QMessageBox::Save) accept();
  if (a == QMessageBox::Discard) QDialog::reject();
}

void TFManager::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  CentreOn(this, parentWidget());
}

// Rebuilds all rows from FPersons. Selecting is an index into FPersons, not a row, and -1 leaves
// nothing selected.
void TFManager::Fill(int Selecting) {
  // Rows stay where they are put while filling; sorted again at the end.
  const bool sorting = Grid->isSortingEnabled();
  // With sorting on, placing the name in row r could move that row at once, and the birth set next
  // would land beside another person.
  Grid->setSortingEnabled(false);
  Grid->clearContents();
  Grid->setRowCount(static_cast<int>(FPersons.size()));
  for (int r = 0; r < Grid->rowCount(); ++r) {
    const TPerson& p = FPersons[static_cast<std::size_t>(r)];
    auto* name = new TSortCell(OneLine(p.Name), OneLine(p.Name));
    name->setToolTip(QString::fromStdString(p.Name));
    // While filling, row and index are equal; the stored index travels with the cell when the row
    // is sorted elsewhere. Only the name column holds it, so PersonAt must read column 0.
    name->setData(kIndexRole, r);
    Grid->setItem(r, 0, name);
    Grid->setItem(r, 1, new TSortCell(QString::fromStdString(DateText(p.Born)), p.Born));
  }
  // Switching sorting back on sorts the rows by the header's current column, so the selection
  // below has to look the person up again.
  Grid->setSortingEnabled(sorting);
  Select(Selecting);
}

int TFManager::PersonAt(int Row) const {
  const QTableWidgetItem* i = Grid->item(Row, 0);
  return i ? i->data(kIndexRole).toInt() : -1;
}

// Goes from selection to row to index. Sorted by name, Ann may be in row 0 and still give 4 if she
// was added fifth.
int TFManager::Selected() const {
  const QList<QTableWidgetSelectionRange> s = Grid->selectedRanges();
  return s.isEmpty() ? -1 : PersonAt(s.first().topRow());
}

// Searches the rows because sorting may have put the person in any of them. No filled row carries
// -1, so that value just clears the selection.
void TFManager::Select(int Index) {
  Grid->clearSelection();
  for (int r = 0; r < Grid->rowCount(); ++r)
    if (PersonAt(r) == Index) {
      Grid->selectRow(r);
      Grid->scrollToItem(Grid->item(r, 0));
    }
}

void TFManager::ShowHint() {
  QString s = tr(kHint);
  if (!FCompared.empty()) s = tr("Comparing with %1. ").arg(ComparedNames()) + s;
  StatusBar1->SetSimpleText(s);
}

// AddClick's dialog has made the same checks; they are repeated here because the method is public
// and can be called without it.
bool TFManager::AddPerson(const TPerson& Person) {
  std::optional<std::string> why = NameProblem(Person.Name);
  if (!why) why = DuplicateProblem(FPersons, Person);
  if (why) {
    ShowFailure(this, tr("Add new person"), QString::fromStdString(*why));
    return false;
  }
  FPersons.push_back(Person);
  // The new person is last in FPersons, wherever the sorting shows the row.
  Fill(static_cast<int>(FPersons.size()) - 1);
  return true;
}

void TFManager::AddClick() {
  TFAddPerson d(this, FPersons);
  if (d.exec() == QDialog::Accepted) AddPerson(d.Person());
}

// An index out of range returns false without a message. Passing Index on as Skip lets an entry be
// saved unchanged, while a match with any other entry is refused.
bool TFManager::EditPerson(int Index, const TPerson& Person) {
  if (Index < 0 || Index >= static_cast<int>(FPersons.size())) return false;
  std::optional<std::string> why = NameProblem(Person.Name);
  if (!why) why = DuplicateProblem(FPersons, Person, Index);
  if (why) {
    ShowFailure(this, tr("Edit person"), QString::fromStdString(*why));
    return false;
  }
  // A person compared keeps the chart as it was laid over it: Cancel undoes
  // the edit, not the comparison.
  FPersons[static_cast<std::size_t>(Index)] = Person;
  Fill(Index);
  return true;
}

void TFManager::EditClick() {
  const int i = Selected();
  if (i < 0) return;
  // The edited person is left out of the list given to the dialog, so pressing Ok without a change
  // is not refused as a duplicate.
  TPersons others = FPersons;
  others.erase(others.begin() + i);
  TFAddPerson d(this, std::move(others), &FPersons[static_cast<std::size_t>(i)]);
  if (d.exec() == QDialog::Accepted) EditPerson(i, d.Person());
}

// The index picks the person to erase and the row is where it was shown; they differ once the grid
// is sorted. The row must be read before Fill clears the selection. Removing row 4 of five then
// selects min(4, 3) = 3, and removing row 1 selects row 1 again.
void TFManager::RemoveClick() {
  const int i = Selected();
  if (i < 0) return;
  const int row = Grid->selectedRanges().first().topRow();
  FPersons.erase(FPersons.begin() + i);
  Fill(-1);
  // The row below the removed one (or the new last row) is selected next.
  if (Grid->rowCount() > 0) Grid->selectRow(std::min(row, Grid->rowCount() - 1));
}

// Uses the person for the chart and closes, keeping the list as edited.
void TFManager::UseSelectedClick() {
  const int r = Selected();
  if (r < 0) {
    StatusBar1->SetSimpleText(tr("Select a person first. ") + tr(kHint));
    return;
  }
  // The callback runs before the dialog closes, so the chart has its new person before RunManager
  // saves the list.
  if (FUse) FUse(FPersons[static_cast<std::size_t>(r)]);
  accept();
}

// An empty result leaves grid and selection untouched. Otherwise the new people go to the end and
// the last of them is selected.
void TFManager::ImportClick() {
  const TPersons added = ImportPersons(this, FPersons);
  if (added.empty()) return;
  FPersons.insert(FPersons.end(), added.begin(), added.end());
  Fill(static_cast<int>(FPersons.size()) - 1);
}

void TFManager::ExportClick() { ExportPersons(this, FPersons); }

// For three people the separators are nothing, ", " and " and "; for two, the second is already
// the last and gets " and ".
QString TFManager::ComparedNames() const {
  QString s;
  for (std::size_t i = 0; i < FCompared.size(); ++i)
    s += (i == 0 ? "" : i + 1 == FCompared.size() ? tr(" and ") : ", ") + OneLine(FCompared[i].Name);
  return s;
}

// Works as a switch: a person already in FCompared is taken off, another is appended. People are
// matched by value, not by index, because FCompared holds its own copies and is unaffected by
// removals from the list. The limit is tested only after the search, so with three compared each
// can still be taken off.
void TFManager::CompareClick() {
  const int r = Selected();
  if (r < 0) {
    FCompared.clear();
  } else {
    const TPerson& p = FPersons[static_cast<std::size_t>(r)];
    const auto at = std::find(FCompared.begin(), FCompared.end(), p);
    if (at != FCompared.end()) {
      FCompared.erase(at);
    } else if (FCompared.size() >= MaxCompared) {
      QMessageBox::information(
          this, windowTitle(),
          tr("%1 cannot be compared as well: at most %2 persons are compared at once (now "
             "%3). Select one of them and press Compare to take it off first.")
              .arg(OneLine(p.Name), QString::number(MaxCompared), ComparedNames()));
      // Nothing has changed, so the chart is not laid over again.
      return;
    } else {
      FCompared.push_back(p);
    }
  }
  // Hands over the whole list instead of the difference; the receiver replaces what it shows.
  if (FCompare) FCompare(FCompared);
  ShowHint();
  EnableButtons();
}

// The callback below captures the arguments by reference, which holds because exec does not return
// until the dialog has closed and d ends with this function.
void RunManager(QWidget* Owner, TRegData& Settings, TMainBio& Chart, TBioCompare& Compare,
                const TFManager::TUse& Use, const std::function<void()>& ComparedChanged) {
  TPersons compared;
  for (const TBioCompare::TPerson& p : Compare.Persons()) compared.push_back({p.Name, p.BornDay});
  TFManager d(Owner, LoadPersons(Settings), compared, Use, [&](const TPersons& Chosen) {
    // Laid over again in the manager's order, so each keeps its place's pattern.
    Compare.Hide();
    // Chosen holds copies of name and birth, so a person edited or removed in the manager
    // meanwhile is still laid over as compared.
    for (const TPerson& p : Chosen) Compare.Add(p.Name, p.Born);
    if (ComparedChanged)
      ComparedChanged();  // the owner's readout names them at once
    else
      Chart.Panel->Redraw();
  });
  // Saving is tried only after acceptance, by Ok, Use Selected or Save in the closing question.
  // SettingsWritten is called only if that saving fails.
  if (d.exec() == QDialog::Accepted && !SavePersons(Settings, d.Persons()))
    SettingsWritten(Owner, Settings, TGiveUp::DontSave);
}

}  // namespace quellix
