#pragma once
// GUI side of the shell services.

namespace quellix {

// Makes ShowMessage a plain modal message box (the application's title as
// caption, an OK button) whenever a GUI application runs; without one the
// text still goes to standard error.
void InstallMessageBox();

}  // namespace quellix
