#pragma once
// A settings write that failed is never lost in silence. The user is told
// which file could not be written and why, and may try again or go on
// without saving; a close by a signal, with no one to ask, says so on
// standard error and makes the program end with a non-zero status.
//
//   if (!Settings.EndUpdate()) SettingsWritten(this, Settings, TGiveUp::CloseWithoutSaving);

#include <string>

class QWidget;

namespace quellix {

class TRegData;

enum class TGiveUp { CloseWithoutSaving, DontSave };

// The message for a failed write of Settings.
std::string SettingsWriteMessage(const TRegData& Settings);

// Nothing to do when Settings holds no failed write; otherwise asks Retry
// or give up until the write succeeds or the user gives up (the pending
// values are then dropped). Answers whether everything is written.
bool SettingsWritten(QWidget* Owner, TRegData& Settings, TGiveUp GiveUp);

}  // namespace quellix
