<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>About</name>
    <message>
        <source>Some error accoured!</source>
        <translation>Ein Fehler ist aufgetreten!</translation>
    </message>
</context>
<context>
    <name>Accessible</name>
    <message>
        <source> Window %1 to %2, %3 days. Selected day </source>
        <translation> Zeitraum %1 bis %2, %3 Tage. Gewählter Tag </translation>
    </message>
    <message>
        <source>Period in days, %1 to %2, stepped by its spinner in steps of %3</source>
        <translation>Zeitraum in Tagen, %1 bis %2, mit dem Drehfeld in Schritten von %3 einstellbar</translation>
    </message>
    <message>
        <source>Period spinner, steps of %1 days</source>
        <translation>Drehfeld des Zeitraums, Schritte von %1 Tagen</translation>
    </message>
</context>
<context>
    <name>ImportPeople</name>
    <message>
        <source>%1 person imported from %2.</source>
        <translation>%1 Person aus %2 übernommen.</translation>
    </message>
    <message>
        <source>%1 people imported from %2.</source>
        <translation>%1 Personen aus %2 übernommen.</translation>
    </message>
    <message>
        <source>

%1 entry was left out:</source>
        <translation>

%1 Eintrag wurde ausgelassen:</translation>
    </message>
    <message>
        <source>

%1 entries were left out:</source>
        <translation>

%1 Einträge wurden ausgelassen:</translation>
    </message>
    <message>
        <source>
... and %1 more (see the details).</source>
        <translation>
... und %1 weitere (siehe Details).</translation>
    </message>
    <message>
        <source>the file is larger than %1 MB</source>
        <translation>die Datei ist größer als %1 MB</translation>
    </message>
    <message>
        <source>Import People</source>
        <translation>Personen importieren</translation>
    </message>
    <message>
        <source>vCard files (*.vcf *.vcard)</source>
        <translation>vCard-Dateien (*.vcf *.vcard)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cannot read %1:
%2</source>
        <translation>%1 kann nicht gelesen werden:
%2</translation>
    </message>
</context>
<context>
    <name>Quellix</name>
    <message>
        <source>You already have Quellix running!</source>
        <translation>Quellix läuft bereits!</translation>
    </message>
    <message>
        <source>Quellix cannot make sure that only one copy runs: %1
It runs all the same.</source>
        <translation>Quellix kann nicht sicherstellen, dass nur eine Kopie läuft: %1
Es läuft trotzdem.</translation>
    </message>
</context>
<context>
    <name>SaveAs</name>
    <message>
        <source>PNG picture (*.png)</source>
        <translation>PNG-Bild (*.png)</translation>
    </message>
    <message>
        <source>BMP picture (*.bmp)</source>
        <translation>BMP-Bild (*.bmp)</translation>
    </message>
    <message>
        <source>JPG picture (*.jpg *.jpeg)</source>
        <translation>JPG-Bild (*.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>SVG drawing (*.svg)</source>
        <translation>SVG-Zeichnung (*.svg)</translation>
    </message>
    <message>
        <source>PDF document (*.pdf)</source>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Cannot save the picture as %1:
%2</source>
        <translation>Das Bild kann nicht als %1 gespeichert werden:
%2</translation>
    </message>
    <message>
        <source>Export Critical Days</source>
        <translation>Kritische Tage exportieren</translation>
    </message>
    <message>
        <source>Critical days of how many days from %1 on?</source>
        <translation>Kritische Tage von wie vielen Tagen ab dem %1?</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>iCalendar file (*.ics)</source>
        <translation>iCalendar-Datei (*.ics)</translation>
    </message>
    <message>
        <source>Cannot write the calendar %1:
%2</source>
        <translation>Der Kalender %1 kann nicht geschrieben werden:
%2</translation>
    </message>
    <message>
        <source>vCard file (*.vcf)</source>
        <translation>vCard-Datei (*.vcf)</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Export People</source>
        <translation>Personen exportieren</translation>
    </message>
    <message>
        <source>Cannot write the list of people %1:
%2</source>
        <translation>Die Personenliste %1 kann nicht geschrieben werden:
%2</translation>
    </message>
</context>
<context>
    <name>SettingsWrite</name>
    <message>
        <source>&amp;Close without saving</source>
        <translation>&amp;Schließen ohne zu speichern</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
</context>
<context>
    <name>YearPlanner</name>
    <message>
        <source>Print Year Planner</source>
        <translation>Jahresplaner drucken</translation>
    </message>
    <message>
        <source>The year planner of which year?</source>
        <translation>Der Jahresplaner welchen Jahres?</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Year Planner %1</source>
        <translation>Jahresplaner %1</translation>
    </message>
    <message>
        <source>Cannot print the year planner:
</source>
        <translation>Der Jahresplaner kann nicht gedruckt werden:
</translation>
    </message>
</context>
<context>
    <name>quellix::TDateField</name>
    <message>
        <source>January</source>
        <translation>Januar</translation>
    </message>
    <message>
        <source>February</source>
        <translation>Februar</translation>
    </message>
    <message>
        <source>March</source>
        <translation>März</translation>
    </message>
    <message>
        <source>April</source>
        <translation>April</translation>
    </message>
    <message>
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message>
        <source>June</source>
        <translation>Juni</translation>
    </message>
    <message>
        <source>July</source>
        <translation>Juli</translation>
    </message>
    <message>
        <source>August</source>
        <translation>August</translation>
    </message>
    <message>
        <source>September</source>
        <translation>September</translation>
    </message>
    <message>
        <source>October</source>
        <translation>Oktober</translation>
    </message>
    <message>
        <source>November</source>
        <translation>November</translation>
    </message>
    <message>
        <source>December</source>
        <translation>Dezember</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a date: type day.month.year, for example 13.01.1969.</source>
        <translation>„%1“ ist kein Datum: Geben Sie Tag.Monat.Jahr ein, zum Beispiel 13.01.1969.</translation>
    </message>
    <message>
        <source>%1 has a two-digit year, which could be of any century: type all four digits.</source>
        <translation>%1 hat ein zweistelliges Jahr, das zu jedem Jahrhundert gehören könnte: Geben Sie alle vier Ziffern ein.</translation>
    </message>
    <message>
        <source>There is no %1: a year has the months 01 to 12.</source>
        <translation>Es gibt keinen %1: Ein Jahr hat die Monate 01 bis 12.</translation>
    </message>
    <message>
        <source>There is no %1 here: years run from %2 to %3.</source>
        <translation>Den %1 gibt es hier nicht: Die Jahre reichen von %2 bis %3.</translation>
    </message>
    <message>
        <source>There is no %1: %2 %3 has %4 days.</source>
        <translation>Es gibt keinen %1: Der %2 %3 hat %4 Tage.</translation>
    </message>
    <message>
        <source>There is no %1 here: dates run from %2 to %3.</source>
        <translation>Den %1 gibt es hier nicht: Die Daten reichen vom %2 bis zum %3.</translation>
    </message>
</context>
<context>
    <name>quellix::TFAddPerson</name>
    <message>
        <source>Edit person</source>
        <translation>Person bearbeiten</translation>
    </message>
    <message>
        <source>Add new person</source>
        <translation>Neue Person hinzufügen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Birth date</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>quellix::TFAlarm</name>
    <message>
        <source>Export Critical Days</source>
        <translation>Kritische Tage exportieren</translation>
    </message>
    <message>
        <source>Add a reminder to each critical day?</source>
        <translation>Zu jedem kritischen Tag eine Erinnerung hinzufügen?</translation>
    </message>
    <message>
        <source>&amp;No reminder</source>
        <translation>&amp;Keine Erinnerung</translation>
    </message>
    <message>
        <source>On the &amp;day</source>
        <translation>Am &amp;Tag selbst</translation>
    </message>
    <message>
        <source>Days &amp;before:</source>
        <translation>Tage &amp;vorher:</translation>
    </message>
    <message>
        <source>Days before</source>
        <translation>Tage vorher</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Uhrzeit der Erinnerung</translation>
    </message>
    <message>
        <source>At &amp;time:</source>
        <translation>&amp;Uhrzeit:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>quellix::TFCompat</name>
    <message>
        <source>Compatibility Report Settings</source>
        <translation>Einstellungen des Partnerschaftsberichts</translation>
    </message>
    <message>
        <source>Partner</source>
        <translation>Partner</translation>
    </message>
    <message>
        <source>Typed date</source>
        <translation>Eingegebenes Datum</translation>
    </message>
    <message>
        <source>A person of the Birth Date Manager, or a typed date</source>
        <translation>Eine Person aus der Geburtstagsverwaltung oder ein eingegebenes Datum</translation>
    </message>
    <message>
        <source>Partner&apos;s birth date</source>
        <translation>Geburtsdatum des Partners</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Enter your partner&apos;s birth date!</source>
        <translation>Geben Sie das Geburtsdatum Ihres Partners ein!</translation>
    </message>
</context>
<context>
    <name>quellix::TFMain</name>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Calculate</source>
        <translation>Berechnen</translation>
    </message>
    <message>
        <source>Birth Date</source>
        <translation>Geboren</translation>
    </message>
    <message>
        <source>Set Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Manager...</source>
        <translation>Verwaltung...</translation>
    </message>
    <message>
        <source>Start Date</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Set Today!</source>
        <translation>Heute!</translation>
    </message>
    <message>
        <source>-7 Days</source>
        <translation>-7 Tage</translation>
    </message>
    <message>
        <source>+7 Days</source>
        <translation>+7 Tage</translation>
    </message>
    <message>
        <source>-1 Day</source>
        <translation>-1 Tag</translation>
    </message>
    <message>
        <source>+1 Day</source>
        <translation>+1 Tag</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Tage</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Save As...</source>
        <translation>&amp;Speichern unter...</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Drucken...</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Schwarz &amp;&amp; Weiß</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Print Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>Print Year Planner...</source>
        <translation>Jahresplaner drucken...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Biorhythm</source>
        <translation>Bio&amp;rhythmus</translation>
    </message>
    <message>
        <source>Display Report...</source>
        <translation>Bericht anzeigen...</translation>
    </message>
    <message>
        <source>Display Compatibility Report...</source>
        <translation>Partnerschaftsbericht anzeigen...</translation>
    </message>
    <message>
        <source>Export Critical Days...</source>
        <translation>Kritische Tage exportieren...</translation>
    </message>
    <message>
        <source>&amp;Customize</source>
        <translation>&amp;Anpassen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>How To Use Help</source>
        <translation>Benutzung der Hilfe</translation>
    </message>
    <message>
        <source>Biorhythm Understanding</source>
        <translation>Biorhythmus verstehen</translation>
    </message>
    <message>
        <source>Display Tip Of The Day</source>
        <translation>Tipp des Tages anzeigen</translation>
    </message>
    <message>
        <source>Visit Homepage</source>
        <translation>Homepage besuchen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>Please Enter Name:</source>
        <translation>Bitte Namen eingeben:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Critical days exported: %1</source>
        <translation>Kritische Tage exportiert: %1</translation>
    </message>
    <message>
        <source>Copied the chart</source>
        <translation>Diagramm kopiert</translation>
    </message>
    <message>
        <source>No web browser is set up to open the Quellix homepage. Please visit %1 in your web browser.</source>
        <translation>Es ist kein Webbrowser eingerichtet, der die Quellix-Homepage öffnet. Bitte besuchen Sie %1 in Ihrem Webbrowser.</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source> not shown yet: Calculate or Enter applies it</source>
        <translation> noch nicht angezeigt: Berechnen oder Eingabetaste übernimmt es</translation>
    </message>
    <message>
        <source>Mark Today</source>
        <translation>Heute markieren</translation>
    </message>
    <message>
        <source>Your own birth date, as day.month.year: the chart shows the biorhythms of whoever was born on it</source>
        <translation>Ihr eigenes Geburtsdatum als Tag.Monat.Jahr: Das Diagramm zeigt die Biorhythmen dessen, der an diesem Tag geboren ist</translation>
    </message>
</context>
<context>
    <name>quellix::TFManager</name>
    <message>
        <source>Doubleclick on entry to use it</source>
        <translation>Doppelklick auf einen Eintrag übernimmt ihn</translation>
    </message>
    <message>
        <source>Birth Date Manager</source>
        <translation>Geburtstagsverwaltung</translation>
    </message>
    <message>
        <source>Persons</source>
        <translation>Personen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Birth date</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Change the selected person&apos;s name or birth date (F2)</source>
        <translation>Namen oder Geburtsdatum der gewählten Person ändern (F2)</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Use Selected</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Compare</source>
        <translation>Vergleichen</translation>
    </message>
    <message>
        <source>Import...</source>
        <translation>Importieren...</translation>
    </message>
    <message>
        <source>Add the birthdays of an address-book file (vCard) to the list</source>
        <translation>Die Geburtstage einer Adressbuchdatei (vCard) zur Liste hinzufügen</translation>
    </message>
    <message>
        <source>Export...</source>
        <translation>Exportieren...</translation>
    </message>
    <message>
        <source>Save the list as a vCard or CSV file</source>
        <translation>Die Liste als vCard- oder CSV-Datei speichern</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The list of persons has changed. Keep the changes?</source>
        <translation>Die Personenliste wurde geändert. Änderungen behalten?</translation>
    </message>
    <message>
        <source>Add new person</source>
        <translation>Neue Person hinzufügen</translation>
    </message>
    <message>
        <source>Edit person</source>
        <translation>Person bearbeiten</translation>
    </message>
    <message>
        <source>Select a person first. </source>
        <translation>Wählen Sie zuerst eine Person. </translation>
    </message>
    <message>
        <source>Lay the selected person&apos;s Physical, Sensitivity and Intellectual cycles over the chart (up to three persons at once); again to take them off</source>
        <translation>Die körperlichen, emotionalen und geistigen Zyklen der gewählten Person über das Diagramm legen (bis zu drei Personen zugleich); noch einmal, um sie wieder zu entfernen</translation>
    </message>
    <message>
        <source>Comparing with %1. </source>
        <translation>Vergleich mit %1. </translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>%1 cannot be compared as well: at most %2 persons are compared at once (now %3). Select one of them and press Compare to take it off first.</source>
        <translation>%1 kann nicht zusätzlich verglichen werden: Höchstens %2 Personen werden zugleich verglichen (jetzt %3). Wählen Sie zuerst eine von ihnen und drücken Sie Vergleichen, um sie zu entfernen.</translation>
    </message>
</context>
<context>
    <name>quellix::TFPrint</name>
    <message>
        <source>Print Setup</source>
        <translation>Druckereinrichtung</translation>
    </message>
    <message>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>quellix::Tbvis</name>
    <message>
        <source>23 Day: Physical</source>
        <translation>23 Tage: Körperlich</translation>
    </message>
    <message>
        <source>28 Day: Sensetivity</source>
        <translation>28 Tage: Emotional</translation>
    </message>
    <message>
        <source>33 Day: Intellectual</source>
        <translation>33 Tage: Geistig</translation>
    </message>
    <message>
        <source>38 Day: Intuitional</source>
        <translation>38 Tage: Intuitiv</translation>
    </message>
    <message>
        <source>43 Day: Aesthetic</source>
        <translation>43 Tage: Ästhetisch</translation>
    </message>
    <message>
        <source>48 Day: Self-awareness</source>
        <translation>48 Tage: Selbstwahrnehmung</translation>
    </message>
    <message>
        <source>53 Day: Spiritual</source>
        <translation>53 Tage: Spirituell</translation>
    </message>
    <message>
        <source>Choose visible biorhythms</source>
        <translation>Biorhythmen wählen</translation>
    </message>
    <message>
        <source>Visible biorhythms</source>
        <translation>Sichtbare Biorhythmen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>quellix::Ttips</name>
    <message>
        <source>Tip of the Day</source>
        <translation>Tipp des Tages</translation>
    </message>
    <message>
        <source>Show tips at startup</source>
        <translation>Tipps beim Start zeigen</translation>
    </message>
    <message>
        <source>Did you know...</source>
        <translation>Wussten Sie schon...</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
