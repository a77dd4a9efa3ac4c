#pragma once
// Closing by the desktop: SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C in
// the terminal) close the main window as File > Exit does, so its settings
// are written and its temporary files removed, and then end the program. Open
// modal dialogs are closed first. A second signal ends the process at once.
//
// The handler only writes a byte into a pipe; the window is closed from the
// event loop, which watches the pipe.

class QWidget;

namespace quellix {

// Once, after the application object and Window exist.
void CloseOnSignals(QWidget* Window);

// A signal has come to close the window: no one is there to answer a
// question (one already asked has been closed).
bool ClosingBySignal();
// The close by signal lost something (it has said what on stderr): the
// program ends with status 1 instead of 0.
void FailSignalClose();

}  // namespace quellix
