#pragma once
// No right click over a web browser control ever reaches it, so the
// engine's own context menu never opens anywhere in the program: an
// application-wide event filter swallows right-button presses, releases and
// context-menu requests aimed at a browser control or anything inside one.

class QObject;

namespace quellix {

// Installs the filter on the application; once, however often it is called.
void InstallBrowserPopupFilter();
// Removes it again (also done when the application ends).
void RemoveBrowserPopupFilter();
// Whether Receiver is a browser control or lies inside one.
bool IsInsideBrowser(const QObject* Receiver);

}  // namespace quellix
