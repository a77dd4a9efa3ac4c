#pragma once
// The help contexts of the program's windows: the numbers the help file's
// [MAP] gives its topics (resources/help/quellix.hhp). F1 opens the topic of
// the focused control's nearest parent with a context.
//
//   SetHelpContext(this, HelpManager);

namespace quellix {

inline constexpr int HelpUnderstanding = 1000;  // understanding.htm, the main window
inline constexpr int HelpControls = 1005;       // controls.htm, the bar, the chart and Set Name
inline constexpr int HelpMenus = 1006;          // menus.htm, the save and export dialogs
inline constexpr int HelpManager = 1010;        // manager.htm, the Birth Date Manager
inline constexpr int HelpPerson = 1011;         // person.htm, Add new person and Edit person
inline constexpr int HelpCompatibility = 1012;  // compatibility.htm, Compatibility Report Settings
inline constexpr int HelpCustomize = 1013;      // customize.htm, Choose visible biorhythms
inline constexpr int HelpPrinting = 1014;       // printing.htm, the print preview
inline constexpr int HelpTips = 1015;           // tips.htm, Tip of the Day
inline constexpr int HelpChartDay = 1016;       // chartday.htm, picking a day, Mark Today, the legend
inline constexpr int HelpReminders = 1017;      // reminders.htm, the reminder question of the export
inline constexpr int HelpPeopleFiles = 1018;    // peoplefiles.htm, importing and exporting people
inline constexpr int HelpPlanner = 1019;        // planner.htm, the year planner's question and preview

}  // namespace quellix
