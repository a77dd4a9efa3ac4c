#pragma once
// The program's date, time and number text conventions. Start-up fixes them
// once, whatever the user's locale says, and they hold for the whole run.

#include <string>

namespace quellix {

struct TFormatSettings {
  std::string ShortDateFormat = "dd.MM.yyyy";
  char DateSeparator = '.';
  char DecimalSeparator = '.';
  std::string ShortTimeFormat = "hh:mm";
  std::string LongTimeFormat = "hh:mm:ss";
  char TimeSeparator = ':';
  // False once the conventions no longer follow the system's regional settings.
  bool UpdateFromSystem = true;
};

TFormatSettings& FormatSettings();

// Sets the values above, stops following the system's settings, and makes the
// C library and Qt format numbers and dates the same way (after QApplication
// exists, which takes the locale from the environment).
void ApplyFormatSettings();

}  // namespace quellix
