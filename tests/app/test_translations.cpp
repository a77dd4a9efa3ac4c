/*
 * Compares what the windows show with an expected English or German text. A test first creates a
 * TTranslations for some locale, or none, and ExpectTexts then builds fresh windows and reads
 * their captions, so the translator must exist before the windows and outlive the check. The same
 * table drives both languages, and each test of the fixture brings its own config home.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "app/falarm.h"
#include "app/main.h"
#include "app/utranslations.h"
#include "tests/support/config_home.h"

using namespace quellix;

namespace {

// One text of a window: how to read it, as written and in German.
struct TText {
  const char* What;
  std::function<QString(const TFMain&)> Read;
  const char* English;
  const char* German;
};

// Name has to be the object name of a push button somewhere below Panel1, because the pointer that
// findChild returns is used at once. Renaming a button in the window means renaming it in the
// table too.
QString ButtonText(const TFMain& F, const char* Name) {
  return F.Panel1->findChild<QPushButton*>(Name)->text();
}

// The readers capture nothing and take the window as an argument, so one table serves every window
// that ExpectTexts builds. Texts are compared raw: a single ampersand marks the shortcut letter,
// which may differ by language, and a doubled one stands for a literal ampersand, so "Black &&
// White" appears as Black & White.
const TText kMainTexts[] = {
    {"Calculate", [](const TFMain& f) { return ButtonText(f, "Button1"); }, "Calculate", "Berechnen"},
    {"Set Today", [](const TFMain& f) { return ButtonText(f, "Current"); }, "Set Today!", "Heute!"},
    {"-7 Days", [](const TFMain& f) { return ButtonText(f, "SevMin"); }, "-7 Days", "-7 Tage"},
    {"+1 Day", [](const TFMain& f) { return ButtonText(f, "OnePlus"); }, "+1 Day", "+1 Tag"},
    {"Manager", [](const TFMain& f) { return ButtonText(f, "fpbut"); }, "Manager...", "Verwaltung..."},
    {"Birth Date label", [](const TFMain& f) { return f.Label1->text(); }, "Birth Date", "Geboren"},
    {"Period label", [](const TFMain& f) { return f.Panel1->findChild<QLabel*>("Label3")->text(); }, "Period",
     "Tage"},
    {"File menu", [](const TFMain& f) { return f.File1->title(); }, "&File", "&Datei"},
    {"Save As menu", [](const TFMain& f) { return f.SaveAs1->title(); }, "&Save As...",
     "&Speichern unter..."},
    {"Black & White", [](const TFMain& f) { return f.BlackWhite1->text(); }, "Black && White",
     "Schwarz && Weiß"},
    {"Exit", [](const TFMain& f) { return f.Exit1->text(); }, "E&xit", "&Beenden"},
    {"Edit menu", [](const TFMain& f) { return f.Edit1->title(); }, "&Edit", "&Bearbeiten"},
    {"Biorhythm menu", [](const TFMain& f) { return f.Biorhythm1->title(); }, "&Biorhythm", "Bio&rhythmus"},
    {"Export Critical Days", [](const TFMain& f) { return f.ExportCriticalDays1->text(); },
     "Export Critical Days...", "Kritische Tage exportieren..."},
    {"Help menu", [](const TFMain& f) { return f.Help1->title(); }, "&Help", "&Hilfe"},
    {"About", [](const TFMain& f) { return f.About1->text(); }, "&About", "&Über"},
};

class Translations : public ::testing::Test {
 protected:
  // Every table text of the main window and of the reminder dialog, in
  // English or in German.
  static void ExpectTexts(bool German) {
    // Built here and not in the fixture, so the window is constructed under whatever translator
    // the calling test has set up by then.
    TFMain f;
    // toStdString yields UTF-8, so rows such as "&Über" match byte for byte as long as the source
    // is compiled as UTF-8. What only labels a failing row.
    for (const TText& t : kMainTexts)
      EXPECT_EQ(t.Read(f).toStdString(), German ? t.German : t.English) << t.What;
    EXPECT_EQ(f.windowTitle(), "Quellix");
    // Dates keep their form whatever the language.
    EXPECT_EQ(f.DateBorn->text(), "13.01.1969");

    TFAlarm alarm;
    // The Cancel button is fetched by its standard-button value from the dialog's button box, so
    // the dialog must keep such a box with a Cancel button in it.
    const std::pair<QString, const char*> dialog[] = {
        {alarm.windowTitle(), German ? "Kritische Tage exportieren" : "Export Critical Days"},
        {alarm.NoAlarm->text(), German ? "&Keine Erinnerung" : "&No reminder"},
        {alarm.OnTheDay->text(), German ? "Am &Tag selbst" : "On the &day"},
        {alarm.DaysBefore->text(), German ? "Tage &vorher:" : "Days &before:"},
        {alarm.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
         German ? "Abbrechen" : "Cancel"},
    };
    for (const auto& [shown, expected] : dialog) EXPECT_EQ(shown.toStdString(), expected);
  }

  quellix::testing::TConfigHome home;
};

TEST_F(Translations, AGermanLocaleShowsTheWindowsAndQtsOwnTextsInGerman) {
  const TTranslations de(QLocale(QLocale::German, QLocale::Germany));
  // Both loads are asserted before the texts are read, so an absent translation stops the test
  // with one message instead of failing row after row.
  ASSERT_TRUE(de.ProgramLoaded());
  ASSERT_TRUE(de.QtLoaded()) << "Qt's German translation (qt6-translations-l10n) is missing";
  ExpectTexts(true);
  // Qt's own dialog texts come from Qt's translation.
  QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Discard);
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Speichern");
  // A refused date names the month in German and keeps the date's own form.
  EXPECT_EQ(TDateField::Refusal("31.02.2021", QDate(1900, 1, 1), QDate(2100, 12, 31)).toStdString(),
            "Es gibt keinen 31.02.2021: Der Februar 2021 hat 28 Tage.");
}

TEST_F(Translations, EnglishTheCLocaleAndNoTranslatorKeepTheTextsAsWritten) {
  // The first pass runs with no TTranslations at all and sets the baseline that the locales below
  // must match.
  ExpectTexts(false);
  for (const QLocale& l : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
    // For these locales false is the expected result, since the texts are already written in
    // English. The object dies at the end of each round, before the next locale is tried.
    const TTranslations t(l);
    EXPECT_FALSE(t.ProgramLoaded()) << l.name().toStdString();
    EXPECT_FALSE(t.QtLoaded()) << l.name().toStdString();
    ExpectTexts(false);
  }
}

TEST_F(Translations, ALanguageWithoutATranslationKeepsTheProgramsTextsAndRemovingRestoresThem) {
  {
    const TTranslations ja(QLocale(QLocale::Japanese, QLocale::Japan));
    // Only the program's own translation is checked here; whether Qt finds a Japanese one for
    // itself is left open.
    EXPECT_FALSE(ja.ProgramLoaded());
    TFMain f;
    EXPECT_EQ(f.File1->title(), "&File");
  }
  {
    const TTranslations de(QLocale(QLocale::German, QLocale::Austria));  // falls back to German
    TFMain f;
    EXPECT_EQ(f.File1->title(), "&Datei");
  }
  ExpectTexts(false);  // the translators left with their owner
}

}  // namespace
