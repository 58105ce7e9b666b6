/*
 * Keeps each window's texts in constant tables, where every entry gives a section, an object name,
 * an English text and a German text, and brings those texts into Qt objects. kTables ties a window
 * class name to its table. windowTexts finds that table by exact name, windowText and messageText
 * fetch one entry's text by name, and dlgText translates the standard dialog words of
 * kDlgsCaptions by their English text. localText chooses the German text only while the active
 * language is German and that text is not empty, and English otherwise. applyWindowTexts walks a
 * table and writes each entry into the window or one of its descendants: a "Control.property" name
 * sets that property, and a plain Captions or Hints name sets the caption or the tool tip.
 */
#include "app/WindowTexts.h"

#include "app/Catalogue.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QVariant>
#include <cstring>

namespace {

namespace S = WindowTextSection;

// Standard dialog words, kept outside kTables. dlgText finds an entry here by comparing its
// English text, not its name, and dialogCaptionTexts hands out the whole array. Every entry has
// both an English and a German text, so localText never falls back to English for these.
constexpr WindowTextEntry kDlgsCaptions[] = {
    {S::DlgsCaptions, "Warning", "Warning", "Warnung"},
    {S::DlgsCaptions, "Error", "Error", "Error"},
    {S::DlgsCaptions, "Information", "Information", "Information"},
    {S::DlgsCaptions, "Confirm", "Confirm", "Bestätigen"},
    {S::DlgsCaptions, "&Yes", "&Yes", "Ja"},
    {S::DlgsCaptions, "&No", "&No", "Nein"},
    {S::DlgsCaptions, "OK", "OK", " OK "},
    {S::DlgsCaptions, "Cancel", "Cancel", "Abbrechen"},
    {S::DlgsCaptions, "&Abort", "&Abort", "Abbrechen"},
    {S::DlgsCaptions, "&Retry", "&Retry", "Erneut"},
    {S::DlgsCaptions, "&Ignore", "&Ignore", "Ignorieren"},
    {S::DlgsCaptions, "&All", "&All", "Alle"},
    {S::DlgsCaptions, "N&o to All", "N&o to All", "Nein alle"},
    {S::DlgsCaptions, "Yes to &All", "Yes to &All", "Ja alle"},
    {S::DlgsCaptions, "&Help", "&Help", "Hilfe"},
};

// Main window: menu captions and tool-button hints. "E&xit", "Setup" and "Cali" have no German
// text; those items keep their design captions.
constexpr WindowTextEntry kFrmMain[] = {
    {S::Captions, "File1", "&File", "Datei"},
    {S::Captions, "Open1", "&Open", "Öffnen"},
    {S::Captions, "Save1", "&Save", "Speichern"},
    {S::Captions, "Print1", "&Print", "Drucken"},
    {S::Captions, "PrinterSetup1", "&Printer Setup", "Druckereinstellungen"},
    {S::Captions, "Exit1", "E&xit", ""},
    {S::Captions, "RealTime1", "Real Time", "Onlinemessung"},
    {S::Captions, "Run1", "Run", "Start"},
    {S::Captions, "Stop1", "Stop", "Stop"},
    {S::Captions, "DataLogger1", "&Data Logger", "Messreihenspeicher"},
    {S::Captions, "LoadData1", "Load Data", "Daten öffnen"},
    {S::Captions, "EraseMemory1", "Erase Memory", "Speicher löschen"},
    {S::Captions, "Setup1", "Setup", ""},
    {S::Captions, "Cali1", "Cali", ""},
    {S::Captions, "RECALL1", "RECALL", "Einzelwerte"},
    {S::Captions, "View1", "&View", "Ansicht"},
    {S::Captions, "ControlPanel1", "&Control Panel", "Gerätesteuerung"},
    {S::Captions, "RealTimeGraph1", "Real Time &Graph", "Onlinemessung  Grafik"},
    {S::Captions, "Window1", "&Window", "Fenster"},
    {S::Captions, "Tile1", "&Tile", "untereinander"},
    {S::Captions, "Cascade1", "&Cascade", "frei anordnen"},
    {S::Captions, "Help1", "&Help", "Hilfe"},
    {S::Captions, "Contents1", "&Contents", "Hilfsdatei"},
    {S::Captions, "About1", "&About", "Info"},
    {S::Captions, "Monitor1", "Long-term Monitoring", "Langzeitmessung"},
    {S::Hints, "SpeedButton1", "Open File", "Datei offnen"},
    {S::Hints, "SpeedButton2", "Save to file", "Datei speichern"},
    {S::Hints, "btnPrint", "Print", "Drucken"},
    {S::Hints, "btnDataLogger", "Data Logger", "Messreihenspeicher"},
    {S::Hints, "btnOutputToGraph", "Output Tabular to graph", "Ausgabe Tabelle Grafik"},
    {S::Hints, "btnRun", "Start Graphing Real Time Data", "Start Onlinemessung"},
    {S::Hints, "btnStop", "Stop Graphing Real Time Data", "Stop Onlinemessung"},
    {S::Hints, "SpeedButton8", "Help", "Hilfe"},
    {S::Hints, "btnMonitor", "Long-term Monitoring", "Langzeitmessung"},
    // Asked at start-up when a real-time recording was neither saved nor discarded.
    {S::OtherStrings, "RestoreRecording", "A real-time recording was not saved (%1 values from %2).\nRestore?",
     "Eine Onlinemessung wurde nicht gespeichert (%1 Messwerte ab %2).\nWiederherstellen?"},
    // Shown after a start-up search that found no meter.
    {S::OtherStrings, "NoMeterFound",
     "No meter was found. Please check:\n"
     "- Is the meter switched on?\n"
     "- Is its USB cable plugged into the meter and the computer?\n"
     "- Is your user in the group \"dialout\"? If not: sudo usermod -aG dialout $USER, then log in again.\n"
     "Without a meter, \"k352 --demo\" tries the program on a simulated meter.",
     "Es wurde kein Messgerät gefunden. Bitte prüfen Sie:\n"
     "- Ist das Messgerät eingeschaltet?\n"
     "- Steckt das USB-Kabel am Messgerät und am Computer?\n"
     "- Gehört Ihr Benutzer zur Gruppe \"dialout\"? Wenn nicht: sudo usermod -aG dialout $USER, danach neu "
     "anmelden.\n"
     "Ohne Messgerät lässt sich das Programm mit \"k352 --demo\" an einem simulierten Messgerät ausprobieren."},
};

// About box (also the start-up splash). Label2 shows the version string and Label4 the start-up
// status; neither has a fixed text.
constexpr WindowTextEntry kFrmAbout[] = {
    {S::Captions, "TfrmAbout", "About  k352-4 For Sound Level Meter", "Über k352-4 Schallpegelmessgerät"},
    {S::Captions, "Label3", "Sound Level Meter Software", "Schallpegelmessgeräte Software"},
    {S::Captions, "Label1", "Version:", "Version:"},
};

// Start dialog of a real-time recording.
constexpr WindowTextEntry kFrmSetupRealTime[] = {
    {S::Captions, "TfrmSetupRealTime", "Real-Time Setup", "Onlinemessung einrichten"},
    {S::Captions, "Label1", "Number of values to record", "Anzahl aufzunehmende Messwerte"},
    {S::Captions, "Label2", "(type the number)", "(Direkte Eingabe)"},
    {S::Captions, "Label3", "Sampling rate", "Messrate"},
    {S::Captions, "Label4", "seconds", "Sekunden"},
    {S::Captions, "Label5", "Recording duration (info)", "Aufzeichnungsdauer (Info)"},
    {S::Captions, "Label6", "HH:MM:SS", "HH:MM:SS"},
    {S::Captions, "btnOpenSingleSet", "Start", "Start"},
    {S::Captions, "Button1", "Cancel", "Abbrechen"},
};

// The long-term monitoring window.
constexpr WindowTextEntry kFrmMonitor[] = {
    {S::Captions, "TfrmMonitor", "Long-term Monitoring", "Langzeitmessung"},
    {S::Captions, "btnStart", "Start...", "Start..."},
    {S::Captions, "btnStop", "Stop", "Stop"},
    {S::Captions, "lblLevelCaption", "Current level", "Aktueller Pegel"},
    {S::Captions, "lblPeriodCaption", "Open period", "Laufende Periode"},
    {S::Captions, "lblLeqCaption", "Leq", "Leq"},
    {S::Captions, "lblLmaxCaption", "Lmax", "Lmax"},
    {S::Captions, "lblL90Caption", "L90", "L90"},
    {S::Captions, "lblCoverageCaption", "Coverage", "Abdeckung"},
    {S::Hints, "btnPrevDay", "Previous day", "Vorheriger Tag"},
    {S::Hints, "btnNextDay", "Next day", "Nächster Tag"},
    // What each figure is: its definition, for the figures on the left and the tables' columns.
    {S::Hints, "lblLevel", "The level of the last sample, with the meter's weighting (A or C) and response (FAST or SLOW); shown while samples come in.",
     "Der Pegel des letzten Messwerts, mit der Bewertung (A oder C) und Zeitbewertung (FAST oder SLOW) des Messgeräts; angezeigt, solange Messwerte eintreffen."},
    {S::Hints, "lblLeq", "Leq: the equivalent continuous level, 10·log10 of the mean of 10^(L/10) over the journal's lines (each line's Leq since the line before), weighted by the time each covers.",
     "Leq: der energieäquivalente Dauerschallpegel, 10·log10 des Mittels von 10^(L/10) über die Zeilen des Journals (ihr Leq seit der vorigen Zeile), gewichtet mit der Zeit, die jede abdeckt."},
    {S::Hints, "lblLmax", "Lmax: the highest level.", "Lmax: der höchste Pegel."},
    {S::Hints, "lblL90", "L90: the level exceeded by 90 % of the samples (the background level); samples sorted, interpolated at (count − 1)·0.1.",
     "L90: der Pegel, den 90 % der Messwerte überschreiten (Hintergrundpegel); Messwerte sortiert, interpoliert bei (Anzahl − 1)·0,1."},
    {S::Hints, "lblCoverage", "Coverage: the percentage of the time for which samples came; each sample covers the time to the next one, at most the interval plus 0.5 s.",
     "Abdeckung: der Anteil der Zeit in Prozent, für den Messwerte kamen; jeder Messwert deckt die Zeit bis zum nächsten ab, höchstens das Messintervall plus 0,5 s."},
    {S::MultiLines, "grdPeriods", "Start,End,Samples,Coverage %,Leq,Lmax,Lmin,L5,L10,L50,L90,L95,Weighting,Response",
     "Beginn,Ende,Messwerte,Abdeckung %,Leq,Lmax,Lmin,L5,L10,L50,L90,L95,Frequenzbewertung,Zeitbewertung"},
    {S::MultiLines, "grdEvents", "Time,Event,Detail,", "Zeit,Ereignis,Details,"},
    {S::MultiLines, "grdDays",
     "Date,Samples,Coverage %,Leq,Lday,Levening,Lnight,Lden,Lmax,L90,Day coverage %,Evening coverage %,Night coverage %,Weighting",
     "Datum,Messwerte,Abdeckung %,Leq,Lday,Levening,Lnight,Lden,Lmax,L90,Abdeckung Tag %,Abdeckung Abend %,Abdeckung Nacht %,"
     "Frequenzbewertung"},
    {S::MultiLines, "EventNames", "Start,Stop,Connection lost,Connection back,Warning,Warning end,Alarm,Alarm end,Weighting",
     "Start,Stop,Verbindung verloren,Verbindung wieder da,Warnung,Warnung Ende,Alarm,Alarm Ende,Bewertung"},
    {S::OtherStrings, "tabPeriods", "Periods", "Perioden"},
    {S::OtherStrings, "tabEvents", "Events", "Ereignisse"},
    {S::OtherStrings, "tabDays", "Days", "Tage"},
    {S::OtherStrings, "StateIdle", "No monitoring running", "Keine Messung aktiv"},
    {S::OtherStrings, "StateRunning", "Monitoring into %1", "Messung läuft in %1"},
    {S::OtherStrings, "StateFollowing", "Folder %1", "Ordner %1"},
    {S::OtherStrings, "WarningState", "WARNING: level at or above %1 dB", "WARNUNG: Pegel ab %1 dB"},
    {S::OtherStrings, "AlarmState", "ALARM: level at or above %1 dB", "ALARM: Pegel ab %1 dB"},
    {S::OtherStrings, "LostState", "No readings from the meter", "Keine Messwerte vom Messgerät"},
    {S::OtherStrings, "NotifyAlarm", "Noise alarm", "Lärmalarm"},
    {S::OtherStrings, "WriteFailed", "Monitoring stopped: %1", "Langzeitmessung angehalten: %1"},
    {S::OtherStrings, "MqttState", "MQTT %1: %2", "MQTT %1: %2"},
    {S::OtherStrings, "FigureSamples", "The number of samples.", "Die Anzahl der Messwerte."},
    {S::OtherStrings, "FigureLmin", "Lmin: the lowest level.", "Lmin: der niedrigste Pegel."},
    {S::OtherStrings, "FigureLn",
     "%1: the level exceeded by %2 % of the samples; samples sorted ascending, interpolated at (count − 1)·(1 − %2/100).",
     "%1: der Pegel, den %2 % der Messwerte überschreiten; Messwerte aufsteigend sortiert, interpoliert bei (Anzahl − 1)·(1 − %2/100)."},
    {S::OtherStrings, "FigureLday", "Lday: the Leq of the folder's day hours (bands.csv, by default 07:00 to 19:00).", "Lday: der Leq der Tagstunden des Ordners (bands.csv, üblich 07:00 bis 19:00 Uhr)."},
    {S::OtherStrings, "FigureLevening", "Levening: the Leq of the folder's evening hours (by default 19:00 to 23:00).",
     "Levening: der Leq der Abendstunden des Ordners (üblich 19:00 bis 23:00 Uhr)."},
    {S::OtherStrings, "FigureLnight", "Lnight: the Leq of the folder's night hours (by default 23:00 to 07:00 of the next date).",
     "Lnight: der Leq der Nachtstunden des Ordners (üblich 23:00 bis 07:00 Uhr des nächsten Tages)."},
    {S::OtherStrings, "FigureLden",
     "Lden: the day-evening-night level, 10·log10((d·10^(Lday/10) + e·10^((Levening+5)/10) + n·10^((Lnight+10)/10)) / 24) with d, e, n the bands' hours (12, 4, 8 by default); empty while one of the three is missing.",
     "Lden: der Tag-Abend-Nacht-Pegel, 10·log10((d·10^(Lday/10) + e·10^((Levening+5)/10) + n·10^((Lnight+10)/10)) / 24) mit d, e, n den Stunden der Bänder (üblich 12, 4, 8); leer, solange einer der drei fehlt."},
    {S::OtherStrings, "EventNoteCell", "Note…", "Notiz…"},
    {S::OtherStrings, "LastSample", "Last sample %1 at %2", "Letzter Messwert %1 am %2"},
    {S::OtherStrings, "JournalSkipped", "%1: %2 line(s) not a sample and left out (unreadable, or a level outside 0 to 200 dB), the first at line %3",
     "%1: %2 Zeile(n) ohne Messwert übergangen (unlesbar oder ein Pegel außerhalb 0 bis 200 dB), die erste in Zeile %3"},
    {S::OtherStrings, "JournalUnreadable", "%1 cannot be read: %2", "%1 kann nicht gelesen werden: %2"},
    {S::OtherStrings, "DaysHours", "Day %1-%2 h, evening %2-%3 h, night %3-%1 h; a date's night runs into the next date",
     "Tag %1-%2 Uhr, Abend %2-%3 Uhr, Nacht %3-%1 Uhr; die Nacht eines Datums reicht in den nächsten Tag"},
};

// The web page of a monitoring folder (k352-cli serve, monitor --http), in the browser's language.
constexpr WindowTextEntry kWebPage[] = {
    {S::OtherStrings, "Title", "Noise monitor", "Lärmmessung"},
    {S::OtherStrings, "Recording", "Meter connected, monitoring", "Messgerät verbunden, Messung läuft"},
    {S::OtherStrings, "Lost", "No readings from the meter since %1", "Keine Messwerte vom Messgerät seit %1"},
    {S::OtherStrings, "Paused", "Paused since %1: %2", "Angehalten seit %1: %2"},
    {S::OtherStrings, "Stopped", "Monitoring ended at %1", "Messung beendet um %1"},
    {S::OtherStrings, "Stale", "No new samples since %1", "Keine neuen Messwerte seit %1"},
    {S::OtherStrings, "NoMonitor", "No monitoring in this folder yet", "Noch keine Messung in diesem Ordner"},
    {S::OtherStrings, "Warning", "WARNING since %1", "WARNUNG seit %1"},
    {S::OtherStrings, "Alarm", "ALARM since %1", "ALARM seit %1"},
    {S::OtherStrings, "Age", "Last sample %1 (%2 ago)", "Letzter Messwert %1 (vor %2)"},
    {S::OtherStrings, "Offline", "No connection to the monitor; trying again", "Keine Verbindung zum Messrechner; neuer Versuch läuft"},
    {S::OtherStrings, "Chart", "Level of the day", "Pegelverlauf des Tages"},
    {S::OtherStrings, "Legend",
     "Grey: lowest to highest sample per %1 s. Blue: Leq of each period. Orange and red: warning and alarm level.",
     "Grau: niedrigster bis höchster Messwert je %1 s. Blau: Leq jeder Periode. Orange und Rot: Warn- und Alarmschwelle."},
    {S::OtherStrings, "Latest", "latest", "neuester"},
    {S::OtherStrings, "NoPeriods", "No finished period on this day.", "Keine abgeschlossene Periode an diesem Tag."},
    {S::OtherStrings, "NoEvents", "No events on this day.", "Keine Ereignisse an diesem Tag."},
    {S::OtherStrings, "NoDays", "No finished day yet.", "Noch kein abgeschlossener Tag."},
    {S::OtherStrings, "Notes", "Diary notes", "Tagebuch"},
    {S::OtherStrings, "NoNotes", "No notes on this day.", "Keine Notizen an diesem Tag."},
    {S::OtherStrings, "Files", "Files", "Dateien"},
    {S::OtherStrings, "Definitions",
     "Levels in dB with the meter's frequency weighting (A or C) and time weighting (FAST or SLOW). Leq: "
     "10·log10 of the mean of 10^(L/10) over the samples. Ln: the level exceeded by n % of the samples. "
     "Coverage: the share of the period for which samples came. Lden from Lday (07-19 h), Levening (19-23 h, "
     "+5 dB) and Lnight (23-07 h, +10 dB); empty while one of them is missing.",
     "Pegel in dB mit der Frequenzbewertung (A oder C) und Zeitbewertung (FAST oder SLOW) des Messgeräts. "
     "Leq: 10·log10 des Mittels von 10^(L/10) über die Messwerte. Ln: der Pegel, der von n % der Messwerte "
     "überschritten wird. Abdeckung: der Anteil der Periode, für den Messwerte kamen. Lden aus Lday (07-19 Uhr), "
     "Levening (19-23 Uhr, +5 dB) und Lnight (23-07 Uhr, +10 dB); leer, solange einer davon fehlt."},
};

// The start dialog of a monitoring run.
constexpr WindowTextEntry kFrmMonitorStart[] = {
    {S::Captions, "TfrmMonitorStart", "Long-term Monitoring", "Langzeitmessung"},
    {S::Captions, "lblFolder", "Folder", "Ordner"},
    {S::Captions, "lblInterval", "Sampling interval (s)", "Messintervall (s)"},
    {S::Captions, "lblPeriod", "Period (s)", "Periode (s)"},
    {S::Captions, "chkWarn", "Warning at (dB)", "Warnung ab (dB)"},
    {S::Captions, "chkAlarm", "Alarm at (dB)", "Alarm ab (dB)"},
    {S::Captions, "lblHold", "Hold time (s)", "Haltezeit (s)"},
    {S::Captions, "lblBroker", "MQTT broker (optional)", "MQTT-Broker (optional)"},
    {S::Captions, "chkCompress", "Compress the journals of past days (gzip)", "Journale vergangener Tage komprimieren (gzip)"},
    {S::Captions, "btnStart", "Start", "Start"},
    {S::Captions, "btnCancel", "Cancel", "Abbrechen"},
    {S::OtherStrings, "ChooseFolder", "Choose the monitoring folder", "Ordner der Langzeitmessung wählen"},
    {S::OtherStrings, "NoFolder", "Please choose a folder.", "Bitte wählen Sie einen Ordner."},
    {S::OtherStrings, "IntervalAbovePeriod", "The sampling interval must be at least 0.1 s and not longer than the period.",
     "Das Messintervall muss mindestens 0,1 s betragen und darf nicht länger als die Periode sein."},
    {S::OtherStrings, "BadPeriod", "The period must divide the day (86,400 seconds) evenly.",
     "Die Periode muss den Tag (86.400 Sekunden) ohne Rest teilen."},
    {S::OtherStrings, "LevelRange", "Warning and alarm levels must be between 0 and 200 dB.",
     "Warn- und Alarmschwelle müssen zwischen 0 und 200 dB liegen."},
    {S::OtherStrings, "HoldRange", "The hold time must be between 0 and 86,400 seconds.",
     "Die Haltezeit muss zwischen 0 und 86.400 Sekunden liegen."},
    {S::OtherStrings, "WarnAboveAlarm", "The warning level must not be above the alarm level.",
     "Die Warnschwelle darf nicht über der Alarmschwelle liegen."},
    {S::OtherStrings, "BadBroker", "The MQTT broker must be given as host or host:port (port 1 to 65535), not \"%1\".",
     "Der MQTT-Broker ist als Rechner oder Rechner:Port (Port 1 bis 65535) anzugeben, nicht „%1“."},
    {S::OtherStrings, "MqttLogin", "MQTT login: %1", "MQTT-Anmeldung: %1"},
};

// The assessment tab of the monitoring window, with the marking on its day chart.
constexpr WindowTextEntry kAssessmentTab[] = {
    {S::Captions, "lblStandard", "Standard", "Regelwerk"},
    {S::Captions, "lblArea", "Area", "Gebiet"},
    {S::Captions, "lblState", "State", "Bundesland"},
    {S::Captions, "chkHours", "Hours", "Stunden"},
    {S::Captions, "btnRecompute", "Recompute", "Neu berechnen"},
    {S::Captions, "btnReport", "Report…", "Bericht…"},
    {S::Captions, "btnRemove", "Remove adjustment", "Eintrag entfernen"},
    {S::Hints, "cboArea", "GI industrial, GE commercial, MU urban, MI mixed (also MD, MK), WA general residential, WR pure residential, KUR spa areas",
     "GI Industrie-, GE Gewerbe-, MU urbanes, MI Misch- (auch Dorf-, Kern-), WA allgemeines Wohn-, WR reines Wohngebiet, KUR Kurgebiet"},
    {S::Hints, "cboState", "The state whose public holidays count", "Das Bundesland, dessen Feiertage gelten"},
    {S::Hints, "btnReport", "The measurement report of the folder: preview, print, save as PDF",
     "Der Messbericht des Ordners: Vorschau, Drucken, als PDF speichern"},
    {S::MultiLines, "grdTaLaerm",
     "Date,Day type,Coverage day %,LAeq day,KI day,KT day,KR day,Lr day,Limit day,Verdict day,LAFmax day,Peak day,"
     "Night hour,Coverage night %,LAeq night,KI night,KT night,Lr night,Limit night,Verdict night,LAFmax night,"
     "Peak night,Excluded s,Left out samples",
     "Datum,Tagesart,Abdeckung Tag %,LAeq Tag,KI Tag,KT Tag,KR Tag,Lr Tag,IRW Tag,Urteil Tag,LAFmax Tag,Spitze Tag,"
     "Nachtstunde,Abdeckung Nacht %,LAeq Nacht,KI Nacht,KT Nacht,Lr Nacht,IRW Nacht,Urteil Nacht,LAFmax Nacht,"
     "Spitze Nacht,Ausgeschlossen s,Ausgelassene Messwerte"},
    {S::MultiLines, "grdHours", "Start,End,Band,Coverage %,LAeq,LAFTeq,KI,KT,KR,Lr,LAFmax,Excluded s",
     "Beginn,Ende,Zeitraum,Abdeckung %,LAeq,LAFTeq,KI,KT,KR,Lr,LAFmax,Ausgeschlossen s"},
    {S::MultiLines, "grdLden", "Date,Lday,Levening,Lnight,Lden,Coverage day %,Coverage evening %,Coverage night %,Excluded s",
     "Datum,Lday,Levening,Lnight,Lden,Abdeckung Tag %,Abdeckung Abend %,Abdeckung Nacht %,Ausgeschlossen s"},
    {S::MultiLines, "grdAdjustments", "From,To,Kind,KT dB,Reason or what was heard", "Von,Bis,Art,KT dB,Grund oder Gehörtes"},
    {S::MultiLines, "Words", "ok,exceeded,incomplete,workday,Sunday,holiday,day,night,all,left out,KT,note",
     "eingehalten,überschritten,unvollständig,Werktag,Sonntag,Feiertag,Tag,Nacht,alle,ausgeschlossen,KT,Notiz"},
    {S::OtherStrings, "tabAssessment", "Assessment", "Beurteilung"},
    {S::OtherStrings, "btnMark", "Mark span", "Zeitraum markieren"},
    {S::OtherStrings, "MarkHint", "While on, drag over the chart to mark a span: leave it out, give it a KT or write down what was heard",
     "Solange aktiv: über das Diagramm ziehen, um einen Zeitraum zu markieren: ausschließen, KT vergeben oder notieren, was zu hören war"},
    {S::OtherStrings, "EventHint", "Click \"Note…\" beside an event (or double-click it) to write down what was heard",
     "Auf „Notiz…“ neben einem Ereignis klicken (oder doppelt auf das Ereignis): notieren, was zu hören war"},
    {S::OtherStrings, "NoFolder", "No folder shown", "Kein Ordner geöffnet"},
    {S::OtherStrings, "NoArea", "Choose the area for TA Lärm.", "Bitte das Gebiet für die TA Lärm wählen."},
    {S::OtherStrings, "NoState", "Choose the state: its public holidays have rest periods in this area.",
     "Bitte das Bundesland wählen: seine Feiertage haben in diesem Gebiet Ruhezeiten."},
    {S::OtherStrings, "Computing", "Computing...", "Wird berechnet..."},
};

// The dialog of a marked span.
constexpr WindowTextEntry kFrmMarkSpan[] = {
    {S::Captions, "TfrmMarkSpan", "Marked span", "Markierter Zeitraum"},
    {S::Captions, "btnOk", "OK", "OK"},
    {S::Captions, "btnCancel", "Cancel", "Abbrechen"},
    {S::MultiLines, "Kinds", "Leave out of the assessment,KT 3 dB (tonal or informative),KT 6 dB (tonal or informative),Diary note",
     "Aus der Beurteilung ausschließen,KT 3 dB (ton- oder informationshaltig),KT 6 dB (ton- oder informationshaltig),Notiz"},
    {S::OtherStrings, "lblFrom", "From", "Von"},
    {S::OtherStrings, "lblTo", "To", "Bis"},
    {S::OtherStrings, "lblKind", "Kind", "Art"},
    {S::OtherStrings, "lblText", "Reason or what was heard", "Grund oder Gehörtes"},
    {S::OtherStrings, "NoText", "Please say why, or what was heard.", "Bitte den Grund oder das Gehörte angeben."},
};

// The report dialog of the monitoring window.
constexpr WindowTextEntry kFrmReport[] = {
    {S::Captions, "TfrmReport", "Report", "Bericht"},
    {S::Captions, "btnPreview", "Preview…", "Vorschau…"},
    {S::Captions, "btnPrint", "Print…", "Drucken…"},
    {S::Captions, "btnSavePdf", "Save as PDF…", "Als PDF speichern…"},
    {S::Captions, "btnClose", "Close", "Schließen"},
    {S::OtherStrings, "lblTitle", "Title", "Titel"},
    {S::OtherStrings, "lblSite", "Site", "Messort"},
    {S::OtherStrings, "lblOperator", "Measured by", "Messung durch"},
    {S::OtherStrings, "lblLanguage", "Language of the report", "Sprache des Berichts"},
    {S::OtherStrings, "lblDates", "Assessment dates", "Beurteilungstage"},
    {S::OtherStrings, "FromAfterTo", "The first date is after the last.", "Der erste Tag liegt nach dem letzten."},
    {S::OtherStrings, "DefaultTitle", "(the standard's own title)", "(der Titel des Regelwerks)"},
    {S::OtherStrings, "SaveCaption", "Save the report as PDF", "Bericht als PDF speichern"},
    {S::OtherStrings, "CannotReport", "The report cannot be made: %1", "Der Bericht kann nicht erstellt werden: %1"},
};

// Range and progress window. Every use sets its own caption; "Druckbereich" is the initial one.
constexpr WindowTextEntry kFrmScope[] = {
    {S::Captions, "TfrmScope", "Print Range", "Druckbereich"},
    {S::Captions, "radAll", "All", "Alle"},
    {S::Captions, "radNo", " Selection ", " Auswahl "},
    {S::Captions, "Label1", "from", "von"},
    {S::Captions, "Label2", "to", "zu"},
    {S::Captions, "BitBtn2", " Cancel ", " Abbrechen "},
    {S::Captions, "SText1", "bytes received", "Daten erhalten"},
    {S::Captions, "SText2", "total bytes", "Gesamtdaten"},
};

// Control panel. Its display legends ("MAX", "FAST", "dBA", ...) are the meter's own and have no
// translation. The MAX/MIN key leaves MAX/MIN after three ticks of its one-second timer, so the
// hint asks for a little more than 3 s.
constexpr WindowTextEntry kFrmPanel[] = {
    {S::Captions, "TfrmPanel", "Control Panel", "Gerätesteuerung"},
    {S::Captions, "lblNoConnection", "No Connection", "Keine Verbindung"},
    {S::Hints, "btnMaxMin", "Click to switch between MAX and MIN; hold the mouse button down for 3.5 seconds to leave MAX/MIN.",
     "Klicken wechselt zwischen MAX und MIN; Maustaste 3,5 Sekunden gedrückt halten beendet MAX/MIN."},
};

// Graph window: the tool bar's hints and texts, and the labels of the acoustic figures. The
// caption depends on the window's role and is set by the window itself.
constexpr WindowTextEntry kFrmGraph[] = {
    {S::Captions, "UndoZoom", "Undo Zoom", "Zoom aufheben"},
    {S::Captions, "Button1", "Graph Option", "Grafik Optionen"},
    {S::Captions, "Button2", "Export Data", "Daten Export"},
    {S::Captions, "lblLeq", "Leq", "Leq"},
    {S::Captions, "lblL10", "L10", "L10"},
    {S::Captions, "lblL50", "L50", "L50"},
    {S::Captions, "lblL90", "L90", "L90"},
    {S::Captions, "lblLeqAB", "Leq between A and B", "Leq zwischen A und B"},
    {S::Captions, "lblDataSets", "Data sets", "Messreihen"},
    {S::Captions, "lblStartTime", "Start time", "Start Zeit"},
    {S::Captions, "lblSamplingRate", "Sampling rate", "Messrate"},
    {S::Captions, "lblSeconds", "s", "Sek"},
    {S::Captions, "lblDataNo", "Data no.", "Datensatz"},
    {S::Captions, "lblAvgAll", "Average", "Mittel"},
    {S::Captions, "lblMax", "Maximum", "Maximum"},
    {S::Captions, "lblMin", "Minimum", "Minimum"},
    {S::Captions, "lblCursorA", "Cursor A", "Punkt A"},
    {S::Captions, "lblCursorB", "Cursor B", "Punkt B"},
    {S::Captions, "lblMaxAB", "Max. between A and B", "Max. zwischen A und B"},
    {S::Captions, "lblMinAB", "Min. between A and B", "Min. zwischen A und B"},
    {S::Captions, "lblAvgAB", "Avg. between A and B", "Mittel zwischen A und B"},
    {S::Captions, "lblLeftOut", "left out", "ausgelassen"},
    {S::Captions, "lblLeftOutAB", "left out", "ausgelassen"},
    {S::Captions, "ToolButton1", "Info", "Info"},
    {S::Captions, "ToolButton4", "Normal", "Standard"},
    {S::Captions, "ToolButton13", "List", "Liste"},
    {S::Captions, "tbntClr", "Clear", "löschen"},
    {S::Hints, "ToolButton1", "Toggle Graph Statistic", "Ein-/Ausblenden Info zur Messung"},
    {S::Hints, "ToolButton2", "Toggle Line Cursor Statistic", "Ein-/Ausblenden statistische Werte"},
    {S::Hints, "ToolButton4", "Normal Cursor", "Standard Cursor"},
    {S::Hints, "ToolButton5", "Draw A Cross On Graph", "Markierung setzten"},
    {S::Hints, "ToolButton9", "Text", " Text "},
    {S::Hints, "tbntClr", "Clear", "löschen"},
    {S::Hints, "UndoZoom", "Undo Zoom", "Zoom aufheben"},
    {S::Hints, "Button1", "Graph Customization", "Grafik Anpassungen"},
    {S::Hints, "txtLeftOut",
     "Readings that no figure includes: outside the meter's range of 20.0 to 140.0 dB, or without a level",
     "Messwerte, die in keinen Wert eingehen: außerhalb des Messbereichs von 20,0 bis 140,0 dB oder ohne Pegel"},
    {S::Hints, "txtLeftOutAB",
     "Readings between A and B that no figure includes: outside the meter's range of 20.0 to 140.0 dB, or without a level",
     "Messwerte zwischen A und B, die in keinen Wert eingehen: außerhalb des Messbereichs von 20,0 bis 140,0 dB oder ohne Pegel"},
    {S::MultiLines, "Grid2", "Set,Date,Time,Rate,Count,Weighting", "Reihe,Datum,Zeit,Rate,Anzahl,Bewertung"},
    {S::OtherStrings, "RealTimeCaption", "Real Time", "Onlinemessung"},
    {S::OtherStrings, "SaveDataSetQuestion", "Save the data set ?", "Speichern der Messreihe ?"},
    {S::OtherStrings, "SaveRealTimeQuestion", "Save the real-time recording ?", "Onlinemessung speichern"},
    {S::OtherStrings, "ClearQuestion",
     "The data of the real-time graph have not been saved, they will be lost.\nDo you want to clear the graph ?",
     "Die Daten der Onlinemessung sind nicht gespeichert, diese Daten gehen verloren.\nMöchten Sie die Grafik "
     "löschen?"},
    {S::OtherStrings, "RateLocked", "The sampling rate cannot be changed during a real-time recording.",
     "Die Messrate kann während der Onlinemessung nicht geändert werden."},
    {S::OtherStrings, "ExportDone", "The data were copied to the clipboard.",
     "Daten wurden in die Zwischenablage kopiert."},
    {S::OtherStrings, "DeleteHint", "Double-click to delete.", "Doppelklick um zu löschen."},
    // The heading of a printed chart.
    {S::OtherStrings, "PrintDataSet", "Data set %1 of %2, weighting %3, interval %4 (mm:ss)",
     "Messreihe %1 von %2, Bewertung %3, Intervall %4 (mm:ss)"},
    {S::OtherStrings, "PrintRecordingRuns", "The recording was still running when this page was printed.",
     "Die Aufnahme lief noch, als diese Seite gedruckt wurde."},
    {S::OtherStrings, "PrintSpan", "Readings from %1 to %2", "Messwerte vom %1 bis %2"},
};

// The list of a chart's marks and notes, from which the selected ones are deleted.
constexpr WindowTextEntry kFrmDelAnno[] = {
    {S::Captions, "TfrmDelAnno", "Delete note", "Vermerk löschen"},
    {S::Captions, "BitBtn1", " Delete ", " Löschen "},
    {S::Captions, "BitBtn2", "Cancel", "Abbrechen"},
    {S::MultiLines, "StringGrid1", "No,Time,Comment", "Nr,Zeit,Kommentar"},
};

// The choice of what Open reads.
constexpr WindowTextEntry kFrmOpenSave[] = {
    {S::Captions, "btnOpenCapture", "Open CAP file", "Öffnen CAP Datei"},
    {S::Captions, "Button1", "Cancel", "Abbrechen"},
};

// The note shown while a download gets ready.
constexpr WindowTextEntry kFrmInfo[] = {
    {S::Captions, "Label1", "Preparing to load...", "Vorbereitung zum Laden..."},
};

// The single-values window, and the headings of its grid.
constexpr WindowTextEntry kFrmDataCapture[] = {
    {S::Captions, "TfrmDataCapture", "Data Capture", "Datenaufzeichnung"},
    {S::MultiLines, "Grid1", "No,Value,Date,Time,Wtg.,F/S", "No,Wert,Datum,Zeit,Wei.,F/S"},
};

// The table window: the headings of its grid's first four columns.
constexpr WindowTextEntry kFrmList[] = {
    {S::MultiLines, "Grid1", "No.,Date,Time,Value", "Nr,Datum,Zeit,Wert"},
};

// The chart's customisation dialog. Its controls take their texts from this table as they are
// built; the combo boxes' items are one comma-separated line each.
constexpr WindowTextEntry kChartCustomize[] = {
    {S::Captions, "ChartCustomizeDialog", "Customization", "Grafik anpassen"},
    {S::Captions, "tabGeneral", "General", "Titel"},
    {S::Captions, "tabPlot", "Plot", "Diagramm"},
    {S::Captions, "tabSubsets", "Subsets", "Datenreihen"},
    {S::Captions, "tabFonts", "Fonts", "Schriften"},
    {S::Captions, "tabColors", "Colors", "Farben"},
    {S::Captions, "lblMainTitle", "Main title", "Haupttitel"},
    {S::Captions, "lblSubTitle", "Sub title", "Untertitel"},
    {S::Captions, "lblXAxisLabel", "X axis label", "Beschriftung X-Achse"},
    {S::Captions, "lblYAxisLabel", "Y axis label", "Beschriftung Y-Achse"},
    {S::Captions, "lblGridStyle", "Grid style", "Art der Gitterlinien"},
    {S::Captions, "lblGridLines", "Grid lines", "Gitterlinien"},
    {S::Captions, "chkGraphAnnotations", "Show graph annotations", "Markierungen und Notizen zeigen"},
    {S::Captions, "chkLineAnnotations", "Show line annotations", "Beschriftung der Cursorlinien zeigen"},
    {S::Captions, "lblAnnotationTextSize", "Annotation text size", "Textgröße der Notizen"},
    {S::Captions, "lblSubset", "Subset %1", "Datenreihe %1"},
    {S::Captions, "lblFontMainTitle", "Main title", "Haupttitel"},
    {S::Captions, "lblFontSubTitle", "Sub title", "Untertitel"},
    {S::Captions, "lblFontLabels", "Labels", "Achsenbeschriftung"},
    {S::Captions, "lblFontTicks", "Tick labels", "Skalenwerte"},
    {S::Captions, "chkBold", "Bold", "Fett"},
    {S::Captions, "chkItalic", "Italic", "Kursiv"},
    {S::Captions, "lblDeskColor", "Desk", "Hintergrund außen"},
    {S::Captions, "lblGraphBackColor", "Graph background", "Hintergrund Diagramm"},
    {S::Captions, "lblGraphForeColor", "Grid and frame", "Gitter und Rahmen"},
    {S::Captions, "lblTextColor", "Text", "Text"},
    {S::Captions, "lblYAxisColor", "Y axis", "Y-Achse"},
    {S::Captions, "dlgColor", "Choose a colour", "Farbe wählen"},
    {S::MultiLines, "cboLineType", "Thin solid,Dash,Dot,Dash dot,Dash dot dot,Medium solid,Thick solid",
     "Dünn durchgezogen,Gestrichelt,Gepunktet,Strich-Punkt,Strich-Punkt-Punkt,Mittel durchgezogen,Dick durchgezogen"},
    {S::MultiLines, "cboGridStyle", "Thin,Thick,Dot,Dash,One pixel", "Dünn,Dick,Gepunktet,Gestrichelt,Ein Pixel"},
    {S::MultiLines, "cboGridLines", "Both,Y only,X only,None", "Beide,Nur Y,Nur X,Keine"},
    {S::OtherStrings, "spnFontSize.specialValueText", "Default", "Standard"},
};

// Entry of a text note: the prompt above its one-line field.
constexpr WindowTextEntry kFrmAnnoEdit[] = {
    {S::Captions, "Label1", "Text of the note:", "Text der Notiz:"},
    {S::Captions, "BitBtn1", "OK", "OK"},
    {S::Captions, "BitBtn2", "Cancel", "Abbrechen"},
};

// The question after a confirmed chart customisation: what "&Ja" keeps for new charts, and what
// it never carries over.
constexpr WindowTextEntry kFrmYesNo[] = {
    {S::Captions, "TfrmYesNo", "Confirm", "Bestätigen"},
    {S::Captions, "Label1",
     "Keep the look of this chart (titles, axes, colours, grid, fonts, lines) for all new charts?\n"
     "Readings, marks, notes and cursor lines are not carried over.",
     "Das Aussehen dieser Grafik (Titel, Achsen, Farben, Gitter, Schriften, Linien) für alle neuen "
     "Grafiken übernehmen?\nMesswerte, Markierungen, Notizen und Cursorlinien werden nicht übernommen."},
    {S::Captions, "BitBtn1", "&Yes", "&Ja"},
    {S::Captions, "BitBtn2", "No", "Nein"},
};

// Messages of the program's own that belong to no one window: file, download and logger commands.
constexpr WindowTextEntry kMessages[] = {
    {S::OtherStrings, "UnknownError", "Unknown error", "Unbekannter Fehler"},
    {S::OtherStrings, "CollectionTooLarge",
     "\"%1\" is not a data set collection file: it is larger than %2 bytes, more than a data logger memory holds.",
     "\"%1\" ist keine Messreihen-Datei: sie ist größer als %2 Bytes, mehr als ein Messreihenspeicher fasst."},
    {S::OtherStrings, "TableTooLarge",
     "The file \"%1\" is too large: its table would need about %2 MB of memory, at most %3 MB are possible.",
     "Die Datei \"%1\" ist zu groß: ihre Tabelle bräuchte etwa %2 MB Speicher, höchstens %3 MB sind möglich."},
    {S::OtherStrings, "NothingToSave", "No data to save", "Keine Daten zum Speichern"},
    {S::OtherStrings, "RangeOutside", "Range %1 to %2 lies outside the data (1 to %3)",
     "Bereich %1 bis %2 liegt außerhalb der Daten (1 bis %3)"},
    {S::OtherStrings, "NotWritten", "The file \"%1\" could not be written.",
     "Die Datei \"%1\" konnte nicht geschrieben werden."},
    {S::OtherStrings, "CannotOpen", "The file \"%1\" cannot be opened: %2",
     "Die Datei \"%1\" kann nicht geöffnet werden: %2"},
    {S::OtherStrings, "NoSuchFile", "it does not exist", "sie existiert nicht"},
    {S::OtherStrings, "UnknownFileType",
     "\"%1\" is none of the files the program reads (.rec, .ghf, .txt, .csv, .cap).",
     "\"%1\" gehört zu keiner der Dateiarten, die das Programm liest (.rec, .ghf, .txt, .csv, .cap)."},
    {S::OtherStrings, "DownloadProgress", "Reading data", "Datenabfrageprozess"},
    {S::OtherStrings, "RecallWhileRecording",
     "The kavor 352-4 is recording, please stop the recording before you load data.",
     "Das kavor 352-4 nimmt Messwerte auf, bitte stoppen Sie die Messung bevor Sie Daten öffnen."},
    {S::OtherStrings, "EraseWhileRecording",
     "The kavor 352-4 is recording, please stop the recording before you erase data.",
     "Das kavor 352-4 nimmt Messwerte auf, bitte stoppen Sie die Messung bevor Sie Daten löschen."},
    {S::OtherStrings, "EraseQuestion", "Do you really want to erase the data ?",
     "Möchten Sie sicher die Daten löschen ?"},
    // The foot of every printed page.
    {S::OtherStrings, "PrintedOn", "Printed on %1 with k352_4", "Gedruckt am %1 mit k352_4"},
    {S::OtherStrings, "PageOf", "Page %1 of %2", "Seite %1 von %2"},
    {S::OtherStrings, "PortForbidden",
     "%1: access denied (%2). The user must be in the group \"dialout\": sudo usermod -aG dialout $USER, then log "
     "in again.",
     "%1: Zugriff verweigert (%2). Der Benutzer muss zur Gruppe \"dialout\" gehören: sudo usermod -aG dialout $USER, "
     "dann neu anmelden."},
    {S::OtherStrings, "PortBusy",
     "%1: device busy (%2). Another program is using the port, or the ModemManager is probing an adapter that was "
     "just plugged in. Once it is free, it can be chosen again.",
     "%1: Gerät belegt (%2). Ein anderes Programm benutzt die Schnittstelle, oder der ModemManager prüft einen eben "
     "eingesteckten Adapter. Ist sie wieder frei, kann sie in der Portliste erneut gewählt werden."},
};

// One row of the registry: a window class name and a view of its table. The span takes its length
// from the constexpr array it is built from, so a new entry in a table needs no count elsewhere. A
// new window, however, needs a row in kTables, or windowTexts will not find its table.
struct WindowTable
{
    // Compared exactly and case-sensitively with the class name that callers pass. If a class name
    // were repeated in kTables, lookups would only ever reach its first row.
    const char *windowClass;
    // A non-owning view of a static array that is valid for the whole run, so windowTexts can
    // return it without copying the entries.
    std::span<const WindowTextEntry> entries;
};

// The registry: one line per window class that has a table.
constexpr WindowTable kTables[] = {
    {"TfrmMain", kFrmMain},
    {"TfrmAbout", kFrmAbout},
    {"TfrmScope", kFrmScope},
    {"TfrmPanel", kFrmPanel},
    {"TfrmGraph", kFrmGraph},
    {"TfrmSetupRealTime", kFrmSetupRealTime},
    {"ChartCustomizeDialog", kChartCustomize},
    {"TfrmAnnoEdit", kFrmAnnoEdit},
    {"TfrmYesNo", kFrmYesNo},
    {"TfrmDelAnno", kFrmDelAnno},
    {"TfrmOpenSave", kFrmOpenSave},
    {"TfrmDataCapture", kFrmDataCapture},
    {"TfrmList", kFrmList},
    {"TfrmInfo", kFrmInfo},
    {"TfrmMonitor", kFrmMonitor},
    {"TfrmMonitorStart", kFrmMonitorStart},
    {"AssessmentTab", kAssessmentTab},
    {"TfrmMarkSpan", kFrmMarkSpan},
    {"TfrmReport", kFrmReport},
    {"WebPage", kWebPage},
    {"Messages", kMessages},
};

// Accepts a property that the object's class or one of its base classes declares, found through
// the meta-object. It also accepts a dynamic property set earlier on this very object with
// setProperty.
bool hasProperty(const QObject *object, const char *name)
{
    // indexOfProperty returns a negative index when no declared property has that name; only then
    // do the dynamic property names matter.
    return object->metaObject()->indexOfProperty(name) >= 0
           || object->dynamicPropertyNames().contains(QByteArray(name));
}

// The object an entry names: the window itself or a descendant with that object name.
QObject *findTarget(QObject *window, const QString &windowClass, const QString &name)
{
    // The window itself is named either by its class name, as the entries "TfrmAbout" and
    // "TfrmScope" do, or by its object name. The object-name test is skipped while the window has
    // none, so an unnamed window is reached only through its class name.
    if (name == windowClass || (!window->objectName().isEmpty() && name == window->objectName()))
        return window;
    // Otherwise the search runs through all descendants, not only direct children, and returns the
    // first object with that name, or null when none has it; the caller then skips the entry. If
    // two descendants share a name, only the one found first receives the text.
    return window->findChild<QObject *>(name, Qt::FindChildrenRecursively);
}

// Chooses where a caption goes from what the object offers: text first, then title, then
// windowTitle. A QLabel or a button has text, so its caption goes there, and a QGroupBox has
// title. A dialog with neither gets its window title.
const char *captionProperty(const QObject *object)
{
    // Tried before title, so an object that declares both gets the caption as its text.
    if (hasProperty(object, "text"))
        return "text";
    if (hasProperty(object, "title"))
        return "title";
    // The fallback is not checked. On an object that does not declare windowTitle, setProperty
    // creates a dynamic property of that name instead.
    return "windowTitle";
}

} // namespace

// The names of all eleven sections, in a fixed order. The tables in this file use five of them:
// Captions, Hints, MultiLines, DlgsCaptions and OtherStrings. Apart from dotted names,
// applyWindowTexts acts on Captions and Hints only.
QStringList windowTextSections()
{
    return {S::Captions, S::Hints,   S::DisplayLabels, S::Fonts,       S::MultiLines, S::DlgsCaptions,
            S::Strings,  S::OtherStrings, S::Locales,  S::Collections, S::CharSets};
}

// A linear search over the 21 rows of kTables. An unknown class gives an empty span, so windowText
// then returns an empty string and applyWindowTexts sets nothing and returns 0.
std::span<const WindowTextEntry> windowTexts(const QString &windowClass)
{
    for (const WindowTable &table : kTables) {
        // A QString compared with a Latin-1 literal, exactly and case-sensitively, so "tfrmmain"
        // does not find the TfrmMain table.
        if (windowClass == QLatin1String(table.windowClass))
            return table.entries;
    }
    return {};
}

// All class names of kTables in registry order, from TfrmMain first to Messages last.
// kDlgsCaptions has no class name and is not among them.
QStringList windowTextClasses()
{
    QStringList classes;
    for (const WindowTable &table : kTables)
        classes << QString::fromLatin1(table.windowClass);
    return classes;
}

// Returns a view of kDlgsCaptions itself, not a copy of it, and the view stays valid for the whole
// run.
std::span<const WindowTextEntry> dialogCaptionTexts()
{
    return kDlgsCaptions;
}

// Picks the entry's text for the active language. German is returned only when the active language
// is German and the entry has a German text; an empty German field falls back to English. For
// example, "Exit1" of TfrmMain gives "E&xit" in both languages, while "Open1" gives "Öffnen" in
// German.
QString localText(const WindowTextEntry &entry)
{
    // Only the first byte is tested to find an empty German text, so german must never be null;
    // every table here gives a string literal in that place.
    if (activeLanguage() == Language::German && entry.german[0] != '\0')
        return QString::fromUtf8(entry.german);
    // Texts are decoded as UTF-8, which the umlauts, the typographic quotes and the '·' and '−'
    // signs in the tables need.
    return QString::fromUtf8(entry.english);
}

// Translates a standard dialog word by its English text. The comparison is exact, including case
// and the '&' of an accelerator: in German "Cancel" gives "Abbrechen", but "&Cancel" and "cancel"
// match no entry.
QString dlgText(const QString &english)
{
    // Each entry's English text is decoded again on every call. The fifteen entries are walked in
    // order, and the first equal one is taken.
    for (const WindowTextEntry &entry : kDlgsCaptions) {
        if (english == QString::fromUtf8(entry.english))
            return localText(entry);
    }
    // A word with no entry comes back unchanged, so any caption can be passed through and still
    // shows its English text.
    return english;
}

// Fetches one text from a window's table by name alone; the section is not looked at. When a name
// appears twice, the first entry in table order wins: windowText("TfrmGraph", "ToolButton1")
// returns the caption "Info", never the hint that follows it. An unknown class or name gives an
// empty QString.
QString windowText(const QString &windowClass, const char *name)
{
    for (const WindowTextEntry &entry : windowTexts(windowClass)) {
        // strcmp needs a non-null name, and the match is exact and case-sensitive.
        if (std::strcmp(entry.name, name) == 0)
            return localText(entry);
    }
    return QString();
}

// Reads from the table registered as "Messages". Several of its texts carry %1 to %3 placeholders
// that are left for the caller to fill; "CannotOpen", for instance, expects a file name as %1 and
// a reason as %2. An unknown name gives an empty string.
QString messageText(const char *name)
{
    return windowText(QStringLiteral("Messages"), name);
}

// Applies the table registered for windowClass. The same class name also lets findTarget recognise
// entries that name the window itself.
int applyWindowTexts(QObject *window, const QString &windowClass)
{
    return applyWindowTexts(window, windowClass, windowTexts(windowClass));
}

// Writes a table's texts into window and its descendants, and returns how many properties were
// set. The span need not be the registered one, so any list of entries can be applied to a window.
int applyWindowTexts(QObject *window, const QString &windowClass,
                     std::span<const WindowTextEntry> entries)
{
    // A null window gets nothing set, and the result is 0.
    if (!window)
        return 0;
    // Counts setProperty calls, not their success: a property the object does not declare is
    // created as a dynamic one and is still counted.
    int applied = 0;
    // Used only for the skip test below; the text itself comes from localText.
    const bool german = activeLanguage() == Language::German;
    for (const WindowTextEntry &entry : entries) {
        // Unlike localText, an entry without text in the active language is skipped rather than
        // given English, so the control keeps the text it was built with. In German the TfrmMain
        // entries "Exit1", "Setup1" and "Cali1" are skipped this way; in English none of them is.
        if ((german ? entry.german : entry.english)[0] == '\0')
            continue;  // keeps the design text
        const QString name = QString::fromUtf8(entry.name);
        // Not empty here, because the skip test above already ruled that out for the active
        // language.
        const QString text = localText(entry);

        // A name of the form "Object.property" sets any property of that object, whatever the
        // entry's section. For example, the OtherStrings entry "spnFontSize.specialValueText" of
        // ChartCustomizeDialog sets the special value text of the child spnFontSize to "Default"
        // or "Standard".
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // dot > 0 requires a non-empty object part. A name that starts with a dot falls through to
        // the plain-name handling below instead.
        if (dot > 0) {
            // Only the part before the first dot names the object, and it may again be the
            // window's class name or object name. A property part that contains further dots is
            // passed on whole.
            QObject *target = findTarget(window, windowClass, name.left(dot));
            // A missing object skips the entry quietly, so a table may name controls the window
            // lacks.
            if (!target)
                continue;
            // The QByteArray holding the Latin-1 property name lives until the end of this block,
            // which keeps constData valid for the setProperty call.
            const QByteArray property = name.mid(dot + 1).toLatin1();
            target->setProperty(property.constData(), text);
            ++applied;
            // Dotted entries end here and never reach the section-based path below.
            continue;
        }

        // Sections are compared by content with strcmp, not by pointer, so an equal section string
        // from anywhere still matches.
        const bool caption = std::strcmp(entry.section, S::Captions) == 0;
        // Plain names in MultiLines, OtherStrings or any other section are not applied. Column
        // headings, combo box items and messages, such as those of kFrmMonitor, are reached only
        // through windowText.
        if (!caption && std::strcmp(entry.section, S::Hints) != 0)
            continue;  // the other sections only carry "Control.property" entries

        // Plain names use the same lookup as the object part of a dotted name: the window by its
        // class or object name, otherwise the first descendant with that name.
        QObject *target = findTarget(window, windowClass, name);
        if (!target)
            continue;
        // A caption goes to the property that captionProperty picks for this object; a hint always
        // goes to toolTip.
        const char *property = caption ? captionProperty(target) : "toolTip";
        target->setProperty(property, text);
        ++applied;
    }
    // 0 when the window is null, the class has no table, or none of the named objects was found.
    return applied;
}
