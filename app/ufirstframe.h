#pragma once
// The first chart frame: work that the window does not need before its
// chart is on screen waits for it, and a start-up benchmark can be told when
// it came.

#include <QIcon>
#include <QString>
#include <functional>

namespace quellix {

// Runs Action once, right after the application's first paint of a drawing
// panel (from the event loop, so the frame has been handed to the window
// system by then); what is known of that frame is kept by the application
// object.
// Actions queued before that frame run in their order; one queued after it
// runs from the event loop at once.
void AfterFirstChartFrame(std::function<void()> Action);

// Wraps the application's style so that its standard icons are made when
// first drawn instead of when asked for: the menu bar asks for one as it is
// built, and making it loads every image format plugin.
void DeferStandardIcons();

// The theme's icon Name (or Fallback's when the theme has no Name), looked
// up when it is first drawn: a theme look-up reads the icon theme and loads
// the SVG icon plugin, which a menu item's icon need not do before its menu opens.
QIcon LazyThemeIcon(const QString& Name, const QString& Fallback = {});

// With QUELLIX_FIRST_FRAME_FD=<n> in the environment, writes
// "frame <peak resident kB>\n" to descriptor n after the first chart frame.
void ReportFirstFrame();


}  // namespace quellix
