#include "app/fmanager.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/udate.h"
#include "app/upeopleimport.h"
#include "app/uregdata.h"
#include "app/ureports.h"
#include "app/usaveas.h"
#include "chart/ubdrawer.h"
#include "chart/ucompare.h"
#include "platform/controls.h"
#include "platform/datefield.h"

namespace quellix {

namespace {

const char* const kHint = "Doubleclick on entry to use it";

std::int32_t FromQDate(QDate D) { return DayCount(D.year(), D.month(), D.day()); }

// A name on one line of the grid: line breaks and other controls as blanks.
QString OneLine(const std::string& Name) {
  QString s = QString::fromStdString(Name);
  for (QChar& c : s)
    if (c.category() == QChar::Other_Control) c = u' ';
  return s;
}

void CentreOn(QWidget* W, const QWidget* Owner) {
  if (!Owner) return;
  const QRect o = Owner->window()->frameGeometry();
  W->move(o.center() - QPoint(W->width() / 2, W->height() / 2));
}

}  // namespace

// ---- TFAddPerson

TFAddPerson::TFAddPerson(QWidget* Owner) : QDialog(Owner) {
  setObjectName("FAddPerson");
  setWindowTitle("Add new person");
  NameEdit = new QLineEdit("Name", this);
  NameEdit->setObjectName("NameEdit");
  NameEdit->selectAll();  // typing replaces the prefilled text
  DateEdit = new TDateField(this);
  DateEdit->setObjectName("DateEdit");
  DateEdit->SetCalendarTitle("Date");
  DateEdit->setDate(QDate(1970, 1, 1));
  Ok = MakeButton(this, "Ok", "Ok");
  Ok->setDefault(true);
  Cancel = MakeButton(this, "Cancel", "Cancel");

  LayOutEntryDialog(this, NameEdit, DateEdit, Ok, Cancel);
  NameEdit->setMinimumWidth(180);

  connect(Ok, &QPushButton::clicked, this, &TFAddPerson::OkClick);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TPerson TFAddPerson::Person() const { return {NameEdit->text().toStdString(), FromQDate(DateEdit->date())}; }

void TFAddPerson::OkClick() {
  if (const std::optional<std::string> why = NameProblem(Person().Name)) {
    QMessageBox::warning(this, "Add new person", QString::fromStdString(*why));
    NameEdit->setFocus();
    return;
  }
  accept();
}

// ---- TFManager

TFManager::TFManager(QWidget* Owner, TPersons Persons, std::optional<TPerson> Compared, TUse OnUse,
                     TCompare OnCompare)
    : QDialog(Owner, Qt::Tool),
      FPersons(std::move(Persons)),
      FCompared(std::move(Compared)),
      FUse(std::move(OnUse)),
      FCompare(std::move(OnCompare)) {
  setObjectName("FManager");
  setWindowTitle("Birth Date Manager");
  setSizeGripEnabled(true);

  Grid = new QTableWidget(0, 2, this);
  Grid->setObjectName("Grid");
  Grid->setHorizontalHeaderLabels({"Name", "Birth date"});
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->setTabKeyNavigation(false);  // Tab goes on to the buttons
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  Grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  Grid->setToolTip(kHint);
  Grid->setStatusTip(kHint);

  Add = MakeButton(this, "Add", "Add");
  Remove = MakeButton(this, "Remove", "Remove");
  UseSelected = MakeButton(this, "UseSelected", "Use Selected");
  UseSelected->setToolTip(kHint);
  UseSelected->setStatusTip(kHint);
  Compare = MakeButton(this, "Compare", "Compare");
  Compare->setToolTip(
      "Lay the selected person's Physical, Sensitivity and Intellectual cycles over the chart; "
      "again to take them off");
  Import = MakeButton(this, "Import", "Import...");
  Import->setToolTip("Add the birthdays of an address-book file (vCard) to the list");
  Export = MakeButton(this, "Export", "Export...");
  Export->setToolTip("Save the list as a vCard or CSV file");
  Ok = MakeButton(this, "Ok", "Ok");
  Ok->setDefault(true);  // Enter keeps the list
  Cancel = MakeButton(this, "Cancel", "Cancel");
  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(6, 6, 6, 0);
  auto* middle = new QHBoxLayout;
  middle->addWidget(Grid, 1);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {Add, Remove, UseSelected, Compare, Import, Export}) side->addWidget(b);
  side->addStretch(1);
  side->addWidget(Ok);
  side->addWidget(Cancel);
  middle->addLayout(side);
  rows->addLayout(middle, 1);
  rows->addWidget(StatusBar1);
  resize(420, 300);

  connect(Add, &QPushButton::clicked, this, &TFManager::AddClick);
  connect(Remove, &QPushButton::clicked, this, &TFManager::RemoveClick);
  connect(UseSelected, &QPushButton::clicked, this, &TFManager::UseSelectedClick);
  connect(Compare, &QPushButton::clicked, this, &TFManager::CompareClick);
  connect(Import, &QPushButton::clicked, this, &TFManager::ImportClick);
  connect(Export, &QPushButton::clicked, this, &TFManager::ExportClick);
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this](int Row, int) {
    Select(Row);
    UseSelectedClick();
  });
  connect(Grid, &QTableWidget::itemSelectionChanged, this, &TFManager::ShowHint);
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  Fill();
  if (!FPersons.empty()) Select(0);
  ShowHint();
}

void TFManager::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  CentreOn(this, parentWidget());
}

void TFManager::Fill() {
  Grid->setRowCount(static_cast<int>(FPersons.size()));
  for (int r = 0; r < Grid->rowCount(); ++r) {
    const TPerson& p = FPersons[static_cast<std::size_t>(r)];
    auto* name = new QTableWidgetItem(OneLine(p.Name));
    name->setToolTip(QString::fromStdString(p.Name));
    Grid->setItem(r, 0, name);
    Grid->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(DateText(p.Born))));
  }
}

int TFManager::Selected() const {
  const QList<QTableWidgetSelectionRange> s = Grid->selectedRanges();
  return s.isEmpty() ? -1 : s.first().topRow();
}

void TFManager::Select(int Row) {
  Grid->clearSelection();
  if (Row >= 0 && Row < Grid->rowCount()) Grid->selectRow(Row);
}

void TFManager::ShowHint() {
  QString s = kHint;
  if (FCompared) s = "Comparing with " + OneLine(FCompared->Name) + ". " + s;
  StatusBar1->SetSimpleText(s);
}

bool TFManager::AddPerson(const TPerson& Person) {
  if (const std::optional<std::string> why = NameProblem(Person.Name)) {
    QMessageBox::warning(this, "Add new person", QString::fromStdString(*why));
    return false;
  }
  FPersons.push_back(Person);
  Fill();
  Select(static_cast<int>(FPersons.size()) - 1);
  return true;
}

void TFManager::AddClick() {
  TFAddPerson d(this);
  if (d.exec() == QDialog::Accepted) AddPerson(d.Person());
}

void TFManager::RemoveClick() {
  const int r = Selected();
  if (r < 0) return;
  FPersons.erase(FPersons.begin() + r);
  Fill();
  Select(std::min(r, static_cast<int>(FPersons.size()) - 1));
}

// Uses the person for the chart and closes, keeping the list as edited.
void TFManager::UseSelectedClick() {
  const int r = Selected();
  if (r < 0) {
    StatusBar1->SetSimpleText("Select a person first. " + QString(kHint));
    return;
  }
  if (FUse) FUse(FPersons[static_cast<std::size_t>(r)]);
  accept();
}

void TFManager::ImportClick() {
  const TPersons added = ImportPersons(this, FPersons);
  if (added.empty()) return;
  FPersons.insert(FPersons.end(), added.begin(), added.end());
  Fill();
  Select(static_cast<int>(FPersons.size()) - 1);
}

void TFManager::ExportClick() { ExportPersons(this, FPersons); }

// The selected person over the chart; the same person again, or nobody
// selected, takes the comparison off.
void TFManager::CompareClick() {
  const int r = Selected();
  if (r < 0 || (FCompared && *FCompared == FPersons[static_cast<std::size_t>(r)])) {
    FCompared.reset();
    if (FCompare) FCompare(nullptr);
  } else {
    FCompared = FPersons[static_cast<std::size_t>(r)];
    if (FCompare) FCompare(&*FCompared);
  }
  ShowHint();
}

void RunManager(QWidget* Owner, TRegData& Settings, TMainBio& Chart, TBioCompare& Compare,
                const TFManager::TUse& Use) {
  std::optional<TPerson> compared;
  if (Compare.Shown()) compared = TPerson{Compare.Name(), Compare.BornDay()};
  TFManager d(Owner, LoadPersons(Settings), compared, Use, [&](const TPerson* P) {
    if (P)
      Compare.Show(P->Name, P->Born);
    else
      Compare.Hide();
    Chart.Panel->Redraw();
  });
  if (d.exec() == QDialog::Accepted) SavePersons(Settings, d.Persons());
}

}  // namespace quellix
