#include "app/utranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quellix {

TTranslations::TTranslations(const QLocale& Locale) {
  // Written in English: an English locale needs no file, and a missing one
  // for another language leaves the English texts.
  if (Locale.language() == QLocale::C || Locale.language() == QLocale::English) return;
  FQtLoaded = FQt.load(Locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&FQt);
  FProgramLoaded =
      FProgram.load(Locale, "quellix", "_", ":/i18n") && QCoreApplication::installTranslator(&FProgram);
}

TTranslations::~TTranslations() {
  if (FProgramLoaded) QCoreApplication::removeTranslator(&FProgram);
  if (FQtLoaded) QCoreApplication::removeTranslator(&FQt);
}

}  // namespace quellix
