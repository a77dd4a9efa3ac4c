/*
 * Keeps asking about a failed settings write until it succeeds or is given up. Giving up, by the
 * user or through a signal, drops the pending values and answers false.
 */
#include "app/usettingswrite.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "app/uregdata.h"
#include "app/usignals.h"

namespace quellix {

std::string SettingsWriteMessage(const TRegData& Settings) {
  const std::string why = Settings.WriteError().empty() ? "unknown error" : Settings.WriteError();
  return "The settings could not be saved to " + Settings.FileName() + ": " + why + ".";
}

bool SettingsWritten(QWidget* Owner, TRegData& Settings, TGiveUp GiveUp) {
  while (Settings.HasPending()) {
    // Built anew in each round, so a retry that fails for another reason shows that reason.
    const std::string message = SettingsWriteMessage(Settings);
    const auto lost = [&] {  // a signal closes the program: no one can answer
      std::fprintf(stderr, "quellix: %s\n", message.c_str());
      FailSignalClose();
      Settings.DiscardPending();
      return false;
    };
    // Tested before the box opens and again after it, as the signal can come while the box runs
    // its own event loop.
    if (ClosingBySignal()) return lost();
    QMessageBox box(QMessageBox::Warning, "Quellix", QString::fromStdString(message), QMessageBox::NoButton,
                    Owner);
    box.addButton(QMessageBox::Retry);
    QPushButton* giveUp =
        box.addButton(GiveUp == TGiveUp::CloseWithoutSaving
                          ? QCoreApplication::translate("SettingsWrite", "&Close without saving")
                          : QCoreApplication::translate("SettingsWrite", "&Don't save"),
                      QMessageBox::RejectRole);
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(giveUp);
    box.exec();
    if (ClosingBySignal()) return lost();  // the signal closed the question
    // Escape or closing the box counts as giving up, through the escape button.
    if (box.clickedButton() != box.button(QMessageBox::Retry)) {
      Settings.DiscardPending();
      return false;
    }
    if (Settings.RetryWrite()) return true;
  }
  return true;
}

}  // namespace quellix
