/*
 * Shows a check list with one row per cycle and copies its ticks to the chart's lines through a
 * pointer the caller sets. Each show fills the ticks from the lines; after that a changed tick is
 * written back at once, so closing the window has nothing to confirm or undo. Row, item text and
 * line share one index, and the three must keep the same order.
 */
#include "app/fvis.h"

#include "app/uhelpcontexts.h"
#include "platform/controls.h"
#include "platform/shell.h"

namespace quellix {

namespace {

// Item texts in cycle-table order.
const char* const ItemTexts[CycleCount] = {QT_TRANSLATE_NOOP("quellix::Tbvis", "23 Day: Physical"),
                                           QT_TRANSLATE_NOOP("quellix::Tbvis", "28 Day: Sensetivity"),
                                           QT_TRANSLATE_NOOP("quellix::Tbvis", "33 Day: Intellectual"),
                                           QT_TRANSLATE_NOOP("quellix::Tbvis", "38 Day: Intuitional"),
                                           QT_TRANSLATE_NOOP("quellix::Tbvis", "43 Day: Aesthetic"),
                                           QT_TRANSLATE_NOOP("quellix::Tbvis", "48 Day: Self-awareness"),
                                           QT_TRANSLATE_NOOP("quellix::Tbvis", "53 Day: Spiritual")};

}  // namespace

Tbvis::Tbvis(QWidget* Owner) : QDialog(Owner) {
  setObjectName("bvis");
  SetHelpContext(this, HelpCustomize);
  setWindowTitle(tr("Choose visible biorhythms"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setFixedSize(230, 171);
  // The main window's face; windows do not take their owner's font.
  QFont face("MS Sans Serif");
  face.setPixelSize(11);
  setFont(face);

  bv = new QListWidget(this);
  bv->setObjectName("bv");
  bv->setAccessibleName(tr("Visible biorhythms"));
  bv->setGeometry(0, 0, 230, 137);
  bv->setUniformItemSizes(true);
  for (const char* text : ItemTexts) {
    auto* item = new QListWidgetItem(tr(text), bv);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // A row gets its box only once it has a check state; the real one comes in FormShow.
    item->setCheckState(Qt::Unchecked);
    // Seven rows of 13 pixels take 91 of the list's 137.
    item->setSizeHint(QSize(0, 13));
  }
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(0, 137, 230, 34);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Button1 = new QPushButton(tr("Close"), Panel1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(80, 8, 75, 20);
  // Otherwise Enter in the list would press Close.
  Button1->setAutoDefault(false);

  // Connected after the rows are built, so that building them does not reach the handler.
  connect(bv, &QListWidget::itemChanged, this, [this] {
    if (!FShowing) bvClickCheck();
  });
  connect(Button1, &QPushButton::clicked, this, &Tbvis::Button1Click);
}

void Tbvis::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

void Tbvis::FormShow() {
  if (!CycleLines) {
    ShowMessage("Pass Biov!");
    return;
  }
  // Without this guard, ticking row 0 would run bvClickCheck while rows 1 to 6 are still unticked,
  // hiding their lines before their state is read.
  FShowing = true;
  for (int k = 0; k < CycleCount; ++k)
    bv->item(k)->setCheckState((*CycleLines)[k]->Visible() ? Qt::Checked : Qt::Unchecked);
  FShowing = false;
}

// The chart is repainted by the main window once the chooser has closed.
void Tbvis::bvClickCheck() {
  if (!CycleLines) return;
  // Writes all the rows, not just the changed one, so the handler need not know which item it was.
  for (int k = 0; k < CycleCount; ++k) (*CycleLines)[k]->SetVisible(bv->item(k)->checkState() == Qt::Checked);
}

void Tbvis::Button1Click() { close(); }

}  // namespace quellix
