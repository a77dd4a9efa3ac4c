/*
 * Lets the user name a partner's birth date by picking a person or typing a date, and keeps the
 * two inputs in step. Picking a person writes the birth into the date field, and a date that no
 * longer matches the person sets the list back to its typed entry. The getters read the widgets
 * directly, so their answer is checked only once OkClick has accepted.
 */
#include "app/fcompat.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/udate.h"
#include "app/uhelpcontexts.h"
#include "app/uqdate.h"
#include "app/ureports.h"
#include "platform/controls.h"
#include "platform/datefield.h"
#include "platform/textutil.h"

namespace quellix {

namespace {

// Characters of a partner's name shown in the list before it is cut.
constexpr std::size_t kPartnerNameLength = 40;

}  // namespace

TFCompat::TFCompat(QWidget* Owner, TPersons Persons, QDate Start)
    : QDialog(Owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                         Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FPersons(std::move(Persons)) {
  setObjectName("FCompat");
  SetHelpContext(this, HelpCompatibility);
  setWindowTitle(tr("Compatibility Report Settings"));

  Partner = new QComboBox(this);
  Partner->setObjectName("Partner");
  Partner->setAccessibleName(tr("Partner"));
  // Takes index 0, which shifts the people by one: FPersons[0] is entry 1. The index arithmetic in
  // the methods below relies on this.
  Partner->addItem(tr("Typed date"));
  for (const TPerson& p : FPersons) {
    Partner->addItem(QString::fromStdString(OneLineText(p.Name, kPartnerNameLength) + " - " + DateText(p.Born)));
  }
  // Sized by its longest entry's length, not by measuring every entry:
  // with ten thousand people that takes most of the time to open.
  int longest = 0;
  // Counts characters: with "Typed date" (10) and "Ann - 01.02.1990" (16) the box is made 16
  // characters wide.
  for (int i = 0; i < Partner->count(); ++i) longest = std::max(longest, static_cast<int>(Partner->itemText(i).size()));
  Partner->setMinimumContentsLength(longest);
  Partner->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Partner->setEnabled(!FPersons.empty());
  Partner->setToolTip(tr("A person of the Birth Date Manager, or a typed date"));
  DateEdit = new TDateField(this);
  DateEdit->setObjectName("DateEdit");
  DateEdit->setAccessibleName(tr("Partner's birth date"));
  DateEdit->SetCalendarTitle(tr("Date"));
  DateEdit->setDate(Start);
  Ok = MakeButton(this, "Ok", tr("Ok"));
  Ok->setDefault(true);
  Cancel = MakeButton(this, "Cancel", tr("Cancel"));
  StatusBar1 = new TStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->SetSimpleText(tr("Enter your partner's birth date!"));

  QVBoxLayout* rows = LayOutEntryDialog(this, Partner, DateEdit, Ok, Cancel);
  rows->setContentsMargins(8, 8, 8, 0);
  rows->addWidget(StatusBar1);
  // Ties the window to the layout's size hint, so the user cannot resize it.
  rows->setSizeConstraint(QLayout::SetFixedSize);

  connect(Partner, &QComboBox::currentIndexChanged, this, &TFCompat::PartnerChanged);
  connect(DateEdit, &QDateEdit::dateChanged, this, &TFCompat::DateChanged);
  connect(Ok, &QPushButton::clicked, this, &TFCompat::OkClick);
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Centres on each show, within the screen area left free by task bars. In a free area of 1920 by
// 1040 at the origin, a 300 by 120 dialog goes to (809, 459).
void TFCompat::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Entry 0 and the -1 of an empty selection leave the date as it is. For a person, setDate leads to
// DateChanged, which finds the same birth and keeps the selection.
void TFCompat::PartnerChanged(int Index) {
  if (Index >= 1 && Index <= static_cast<int>(FPersons.size()))
    DateEdit->setDate(QDateOf(FPersons[static_cast<std::size_t>(Index - 1)].Born));
}

// A date changed by hand is a typed date again.
void TFCompat::DateChanged(QDate Date) {
  // Setting entry 0 calls PartnerChanged(0), which does not touch the date, so the two handlers
  // cannot chase each other.
  const int i = Partner->currentIndex();
  if (i >= 1 && QDateOf(FPersons[static_cast<std::size_t>(i - 1)].Born) != Date) Partner->setCurrentIndex(0);
}

// Gives the name in full from FPersons, not the shortened text of the list entry.
std::string TFCompat::PartnerName() const {
  const int i = Partner->currentIndex();
  return i >= 1 ? FPersons[static_cast<std::size_t>(i - 1)].Name : std::string();
}

std::int32_t TFCompat::PartnerDay() const {
  return DayCountOf(DateEdit->date());
}

// The typed text is settled first, since the range check reads the field's date. Either refusal
// returns before accept, leaving the dialog open with its entries.
void TFCompat::OkClick() {
  if (!TakeDateOrSay(*DateEdit, windowTitle(), tr("Partner's birth date"))) return;
  const QDate d = DateEdit->date();
  if (const std::optional<std::string> why =
          PartnerDateProblem(d.year(), d.month(), d.day(), DayCountOf(QDate::currentDate()))) {
    ShowFailure(this, tr("Compatibility Report Settings"), QString::fromStdString(*why));
    return;
  }
  accept();
}

}  // namespace quellix
