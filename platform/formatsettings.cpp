/*
 * Keeps one process-wide settings object and resets it together with the C library's and Qt's
 * default locale.
 */
#include "platform/formatsettings.h"

#include <QLocale>
#include <clocale>

namespace quellix {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void ApplyFormatSettings() {
  TFormatSettings& f = FormatSettings();
  f = TFormatSettings{};
  f.UpdateFromSystem = false;
  std::setlocale(LC_NUMERIC, "C");
  std::setlocale(LC_TIME, "C");
  QLocale::setDefault(QLocale::c());
}

}  // namespace quellix
