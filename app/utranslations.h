// The program's window texts and Qt's own in the user's language.

#pragma once

#include <QLocale>
#include <QTranslator>

namespace quellix {

// Installs the program's translation (compiled in) and Qt's (from Qt's
// translations folder) for Locale while it lives; English and the C locale
// load none and keep the texts as written.
class TTranslations {
 public:
  explicit TTranslations(const QLocale& Locale);
  ~TTranslations();
  TTranslations(const TTranslations&) = delete;
  TTranslations& operator=(const TTranslations&) = delete;

  bool ProgramLoaded() const { return FProgramLoaded; }
  bool QtLoaded() const { return FQtLoaded; }

 private:
  QTranslator FProgram, FQt;
  bool FProgramLoaded = false, FQtLoaded = false;
};

}  // namespace quellix
