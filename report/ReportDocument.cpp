/*
 * Lays out and paints a whole report onto a paged device at 72 dpi, one unit per point. render
 * runs the same Layout twice. The first run uses a Pager without a painter, only to count pages;
 * the second uses a real painter and that total, so each footer can give its page number out of
 * the total. Layout reads only the gathered Data and writes through the Pager in a fixed order:
 * summary, method, one section per assessment date, events, diary and integrity. Every visible
 * text passes through Words, which picks the English or the German of each pair, and the day
 * charts come from drawDayChart.
 */
#include "report/ReportDocument.h"

#include "report/ReportChart.h"
#include "report/ReportPager.h"
#include "report/ReportText.h"
#include "monitor/Runs.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <qcustomplot.h>

namespace Report {

namespace {

const QColor kRed(190, 20, 20), kGreen(0, 120, 50), kGrey(120, 120, 120);

QColor verdictColor(TaLaerm::Verdict v)
{
    // Exceeded is shown in kRed and Ok in kGreen; any other verdict, such as incomplete, gets
    // kGrey.
    return v == TaLaerm::Verdict::Exceeded ? kRed : v == TaLaerm::Verdict::Ok ? kGreen : kGrey;
}

// The unit is added only to a present level; an absent one goes to Words::level as it is, with no
// unit.
QString db(const Words &w, const std::optional<double> &v) { return v ? w.level(v) + QStringLiteral(" dB") : w.level(v); }

QString duration(const Words &w, double seconds)
{
    // Under a minute the seconds are shown through fixed1. From a minute on they are rounded to
    // whole seconds as h:mm:ss: 3725.4 becomes 3725 and then 1:02:05 h.
    if (seconds < 60)
        return w.fixed1(seconds) + QStringLiteral(" s");
    const qint64 s = qint64(seconds + 0.5);
    return QStringLiteral("%1:%2:%3 h").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString intervals(const Words &w, const Data &d)
{
    QStringList out;
    // Each distinct interval is converted from ms to s, so 1000 ms becomes 1 s before formatting.
    for (qint64 ms : d.intervalsMs)
        out << w.fixed1(double(ms) / 1000.0) + QStringLiteral(" s");
    // With no intervals known, a sentence saying so replaces the list.
    return out.isEmpty() ? w("not recorded in the folder", "im Ordner nicht vermerkt") : out.join(QStringLiteral(", "));
}

QString hourSpan(const Words &w, const TaLaerm::HourRating &h) { return w.clock(h.start) + QStringLiteral("–") + w.clock(h.end); }

QString kindText(const Words &w, Adjustment::Kind k)
{
    // Note breaks out to the final return, so every kind, and any value outside the enum, gets a
    // text.
    switch (k) {
    case Adjustment::Kind::Exclude: return w("exclusion", "Ausschluss");
    case Adjustment::Kind::Kt: return QStringLiteral("KT");
    case Adjustment::Kind::Note: break;
    }
    return w("diary note", "Notiz");
}

// What the figures show, in one or two plain sentences.
QString verdictSentence(const Words &w, const Data &d)
{
    // Lden has no limit, so its sentence only reports the overall Lden and the three band levels
    // over the days assessed.
    if (!d.taLaerm()) {
        const Lden::AllFigures &all = d.result.ldenAll;
        return w("Over the %1 assessed days the day-evening-night level is Lden = %2 dB (Lday %3 dB, Levening %4 dB, "
                 "Lnight %5 dB). The program compares Lden with no limit: the values that apply depend on the purpose "
                 "(noise mapping, a national rule).",
                 "Über die %1 beurteilten Tage beträgt der Tag-Abend-Nacht-Pegel Lden = %2 dB (Lday %3 dB, Levening %4 dB, "
                 "Lnight %5 dB). Einen Grenzwert legt das Programm für Lden nicht an: welcher gilt, hängt vom Zweck ab "
                 "(Lärmkartierung, eine nationale Regel).")
            .arg(d.result.lden.size())
            .arg(w.level(all.lden), w.level(all.band[0].level), w.level(all.band[1].level), w.level(all.band[2].level));
    }
    const auto &days = d.result.taLaerm;
    // Each comparison adds 1 when true. Peaks add both bands, so one date can count twice.
    int dayEx = 0, nightEx = 0, dayInc = 0, nightInc = 0, peakEx = 0;
    for (const TaLaerm::DayRating &r : days) {
        dayEx += r.dayBand.verdict == TaLaerm::Verdict::Exceeded;
        nightEx += r.nightBand.verdict == TaLaerm::Verdict::Exceeded;
        dayInc += r.dayBand.verdict == TaLaerm::Verdict::Incomplete;
        nightInc += r.nightBand.verdict == TaLaerm::Verdict::Incomplete;
        peakEx += (r.dayBand.peak == TaLaerm::Verdict::Exceeded) + (r.nightBand.peak == TaLaerm::Verdict::Exceeded);
    }
    const int n = int(days.size());
    // The limits are taken from the first date and quoted for all dates; this needs at least one
    // TA Lärm date.
    const int dayLimit = days.front().dayBand.limit, nightLimit = days.front().nightBand.limit;
    QString s;
    // The all-kept sentence needs every count at zero, incomplete ones included. Otherwise the
    // counts are given, for example "on 2 of 7 days" and "in 0 of 7 nights".
    if (dayEx == 0 && nightEx == 0 && dayInc == 0 && nightInc == 0 && peakEx == 0) {
        s = w("On all %1 assessed days and nights the rating levels kept to the limits (%2 dB(A) by day, %3 dB(A) at night), "
              "and no peak exceeded the peak criterion.",
              "An allen %1 beurteilten Tagen und in allen Nächten hielten die Beurteilungspegel die Immissionsrichtwerte ein "
              "(%2 dB(A) am Tag, %3 dB(A) in der Nacht), und keine Spitze überschritt das Spitzenpegelkriterium.")
                .arg(n).arg(dayLimit).arg(nightLimit);
    } else {
        s = w("The rating level by day exceeded the limit of %1 dB(A) on %2 of %3 days; the loudest night hour exceeded the "
              "limit of %4 dB(A) in %5 of %3 nights.",
              "Der Beurteilungspegel am Tag überschritt den Immissionsrichtwert von %1 dB(A) an %2 von %3 Tagen; die lauteste "
              "Nachtstunde überschritt den Richtwert von %4 dB(A) in %5 von %3 Nächten.")
                .arg(dayLimit).arg(dayEx).arg(n).arg(nightLimit).arg(nightEx);
        if (peakEx > 0)
            s += QLatin1Char(' ') + w("Single peaks exceeded the peak criterion %1 times (days and nights counted apart).",
                                      "Einzelne Spitzen überschritten das Spitzenpegelkriterium %1-mal (Tage und Nächte getrennt gezählt).")
                                        .arg(peakEx);
    }
    // This can only follow the counts sentence, because the all-kept sentence already requires no
    // incomplete band.
    if (dayInc + nightInc > 0)
        s += QLatin1Char(' ') + w("For %1 days and %2 nights the data are incomplete (an hour with less than 50 % coverage); "
                                  "their rating levels rest on the hours present.",
                                  "Für %1 Tage und %2 Nächte sind die Daten unvollständig (eine Stunde mit weniger als 50 % "
                                  "Abdeckung); ihre Beurteilungspegel beruhen auf den vorhandenen Stunden.")
                                    .arg(dayInc).arg(nightInc);
    return s;
}

// Writes the report's sections through one Pager. It holds references to the data, the words and
// the pager, so it lives for a single pass and must not outlast them.
class Layout {
public:
    // Nothing is copied; each pass builds its own Layout around its own Pager.
    Layout(const Data &d, const Words &w, Pager &p) : d(d), w(w), p(p) {}

    // The sections come in the same order in both passes, so the page count from the first pass
    // matches the pages painted in the second.
    void all()
    {
        summary();
        method();
        for (size_t i = 0; i < d.traces.size(); ++i)
            day(i);
        events();
        diary();
        integrity();
    }

private:
    const Data &d;
    const Words &w;
    Pager &p;
    // True while the current page holds only the short entries of dates without samples, so that
    // the next such date may join it.
    bool m_dayPageOpen = false;

    QString standardText() const
    {
        // For Lden, the bands' start hours are filled into the standard's name.
        if (d.taLaerm())
            return w("TA Lärm (Technische Anleitung zum Schutz gegen Lärm, Germany), rating levels by day and at night",
                     "TA Lärm (Technische Anleitung zum Schutz gegen Lärm), Beurteilungspegel am Tag und in der Nacht");
        return w("EU Environmental Noise Directive 2002/49/EC: Lday, Levening, Lnight and Lden (bands from %1:00, %2:00, %3:00)",
                 "EU-Umgebungslärmrichtlinie 2002/49/EG: Lday, Levening, Lnight und Lden (Zeiträume ab %1:00, %2:00, %3:00 Uhr)")
            .arg(d.result.bands.day).arg(d.result.bands.evening).arg(d.result.bands.night);
    }

    void summary()
    {
        p.newPage(false);
        // A title from the request wins; otherwise the standard's default title is used.
        p.heading(d.request.title.isEmpty() ? defaultTitle(d) : d.request.title, 16);
        p.space(4);
        std::vector<std::pair<QString, QString>> f;
        f.emplace_back(w("Site", "Messort"), siteText());
        f.emplace_back(w("Measured by", "Messung durch"),
                       d.request.operatorName.isEmpty() ? w("not given", "nicht angegeben") : d.request.operatorName);
        f.emplace_back(w("Meter", "Messgerät"),
                       w("kavor 352-4 sound level meter, class 2; A weighting, time weighting FAST; sampling interval %1",
                         "Schallpegelmesser kavor 352-4, Klasse 2; Frequenzbewertung A, Zeitbewertung FAST; Messintervall %1")
                           .arg(intervals(w, d)));
        // Both stamps are set here: gather succeeds only after at least one line in the span, and
        // that line sets both firstLine and lastLine.
        f.emplace_back(w("Time measured", "Messzeit"),
                       w("%1 to %2, %3 journal lines", "%1 bis %2, %3 Messzeilen")
                           .arg(w.dateTime(*d.firstLine), w.dateTime(*d.lastLine), w.integer(d.lines)));
        f.emplace_back(w("Assessment dates", "Beurteilungstage"),
                       w.date(d.firstDay()) + QStringLiteral(" – ") + w.date(d.lastDay()) + QStringLiteral(" (%1)").arg(d.traces.size()));
        f.emplace_back(w("Standard", "Regelwerk"), standardText());
        if (d.taLaerm()) {
            const auto &r = d.result.taLaerm.front();
            // The peak limits follow the rule in the table's note: limit + 30 dB by day and + 20
            // dB at night, so 55 and 40 give 85 and 60.
            f.emplace_back(w("Area and limits", "Gebiet und Richtwerte"),
                           w("%1: %2 dB(A) by day (06–22), %3 dB(A) at night (22–06); single peaks up to %4 dB(A) by day, "
                             "%5 dB(A) at night",
                             "%1: tags (06–22 Uhr) %2 dB(A), nachts (22–06 Uhr) %3 dB(A); einzelne Geräuschspitzen bis "
                             "%4 dB(A) am Tag, %5 dB(A) in der Nacht")
                               .arg(w.areaName(*d.request.options.area))
                               .arg(r.dayBand.limit)
                               .arg(r.nightBand.limit)
                               .arg(r.dayBand.limit + 30)
                               .arg(r.nightBand.limit + 20));
            f.emplace_back(w("Public holidays", "Feiertage"), holidaysText());
        }
        p.fields(f, 120);
        p.space(2);
        p.heading(w("Result", "Ergebnis"), 11);
        p.paragraph(verdictSentence(w, d), Pager::font(9.5, true));
        p.space(2);
        // The result table matches the standard: a row per date with day and night verdicts for TA
        // Lärm, or band levels with a total row for Lden.
        if (d.taLaerm())
            taLaermTable();
        else
            ldenTable();
        // The assessment's notes get a heading and bullets only when there are any.
        if (!d.result.notes.isEmpty()) {
            p.heading(w("Notes of the assessment", "Hinweise der Auswertung"), 10);
            for (const Assessment::Note &n : d.result.notes)
                p.paragraph(QStringLiteral("• ") + Assessment::noteText(n, w.german()), Pager::font(8));
        }
    }

    QString siteText() const
    {
        // Without a site given, the folder's own name is used, as in the page header set up by
        // render.
        return d.request.site.isEmpty() ? QFileInfo(d.request.dir).fileName() : d.request.site;
    }

    QString holidaysText() const
    {
        const auto &o = d.request.options;
        // The state part comes first, then the dates that counted as holidays; an unnamed holiday
        // is marked as local.
        QString s = o.state ? w("state %1", "Land %1").arg(QString::fromLatin1(GermanHolidays::stateCode(*o.state)))
                            : w("no state given: nationwide holidays only", "kein Land angegeben: nur bundesweite Feiertage");
        QStringList days;
        for (const Holiday &h : d.holidays)
            days << w.date(h.day, false) + (h.name.isEmpty() ? w(" (local)", " (örtlich)") : QStringLiteral(" ") + h.name);
        return s + QStringLiteral("; ") + (days.isEmpty() ? w("none in the assessment dates", "keiner an den Beurteilungstagen") : days.join(QStringLiteral(", ")));
    }

    void taLaermTable()
    {
        Table t;
        t.fontFamily = QStringLiteral("DejaVu Sans Condensed");
        t.fontPoints = 6.4;
        // Fifteen columns: date and day type, then day coverage, Lr, limit, verdict, LAFmax and
        // peak, then the night hour and the same six for the night.
        t.headers = {w("Date", "Datum"), w("Day type", "Tagesart"), w("Cover. day %", "Abd. Tag %"), w("Lr day dB(A)", "Lr Tag dB(A)"),
                     w("Limit", "IRW"), w("Verdict day", "Urteil Tag"), w("LAFmax day", "LAFmax Tag"), w("Peak", "Spitze"),
                     w("Night hour", "Nacht-stunde"), w("Cover. night %", "Abd. Nacht %"),
                     w("Lr night dB(A)", "Lr Nacht dB(A)"), w("Limit", "IRW"), w("Verdict night", "Urteil Nacht"),
                     w("LAFmax night", "LAFmax Nacht"), w("Peak", "Spitze")};
        t.widths = {2.4, 1.4, 1.1, 1.0, 0.9, 1.9, 1.3, 1.9, 1.1, 1.1, 1.0, 0.9, 1.9, 1.3, 1.9};
        const int right = int(Qt::AlignRight), leftA = int(Qt::AlignLeft);
        // Texts and verdicts are left aligned, figures right aligned.
        t.alignments = {leftA, leftA, right, right, right, leftA, right, leftA, right, right, right, right, leftA, right, leftA};
        for (const TaLaerm::DayRating &r : d.result.taLaerm) {
            t.rows.push_back({w.date(r.day), w.dayType(r.type), w.fixed1(r.dayBand.coverage), w.level(r.dayBand.lr),
                              QString::number(r.dayBand.limit), w.verdict(r.dayBand.verdict), w.level(r.dayBand.lafmax),
                              w.verdict(r.dayBand.peak), r.nightHour ? w.clock(*r.nightHour) : QStringLiteral("–"),
                              w.fixed1(r.nightBand.coverage), w.level(r.nightBand.lr), QString::number(r.nightBand.limit),
                              w.verdict(r.nightBand.verdict), w.level(r.nightBand.lafmax), w.verdict(r.nightBand.peak)});
        }
        const auto &days = d.result.taLaerm;
        // Rows are pushed in the result's order, so row is also the index into days. Columns 5, 7,
        // 12 and 14 are the day verdict, day peak, night verdict and night peak; the rest stay
        // black.
        t.color = [&days](int row, int col) {
            const TaLaerm::DayRating &r = days[size_t(row)];
            switch (col) {
            case 5: return verdictColor(r.dayBand.verdict);
            case 7: return verdictColor(r.dayBand.peak);
            case 12: return verdictColor(r.nightBand.verdict);
            case 14: return verdictColor(r.nightBand.peak);
            default: return QColor(Qt::black);
            }
        };
        // Every second row is shaded, starting from the second.
        t.shaded = [](int row) { return row % 2 == 1; };
        p.table(t);
        // The note below the table explains its abbreviations and the verdict rule in smaller grey
        // type.
        p.paragraph(w("Lr: rating level; IRW: the limit (Immissionsrichtwert); a verdict compares Lr rounded to whole dB with the "
                      "limit. Peak: LAFmax against the limit + 30 dB by day, + 20 dB at night. Coverage: the share of the band's "
                      "time with measured lines. \"incomplete\": an hour of the band has less than 50 % coverage.",
                      "Lr: Beurteilungspegel; IRW: Immissionsrichtwert; das Urteil vergleicht Lr, auf ganze dB gerundet, mit dem "
                      "Richtwert. Spitze: LAFmax gegen Richtwert + 30 dB am Tag, + 20 dB in der Nacht. Abdeckung: Anteil der "
                      "Zeit mit Messzeilen. „unvollständig“: eine Stunde hat weniger als 50 % Abdeckung."),
                    Pager::font(7), QColor(70, 70, 70));
    }

    void ldenTable()
    {
        Table t;
        t.fontPoints = 7.5;
        t.headers = {w("Date", "Datum"), QStringLiteral("Lday dB"), QStringLiteral("Levening dB"), QStringLiteral("Lnight dB"),
                     QStringLiteral("Lden dB"), w("Cover. day %", "Abdeck. Tag %"), w("Cover. evening %", "Abdeck. Abend %"),
                     w("Cover. night %", "Abdeck. Nacht %"), w("Excluded s", "Ausgeschl. s")};
        t.widths = {2.2, 1, 1, 1, 1, 1.1, 1.1, 1.1, 1.1};
        t.alignments = std::vector<int>(9, int(Qt::AlignRight));
        t.alignments[0] = int(Qt::AlignLeft);
        // Builds one row from three band figures, an Lden and the excluded seconds; it serves each
        // date and the total alike.
        auto row = [&](const QString &date, const Lden::BandFigure (&b)[3], const std::optional<double> &lden, double excl) {
            t.rows.push_back({date, w.level(b[0].level), w.level(b[1].level), w.level(b[2].level), w.level(lden),
                              w.fixed1(b[0].coverage), w.fixed1(b[1].coverage), w.fixed1(b[2].coverage), w.fixed1(excl)});
        };
        for (const Lden::DayFigures &f : d.result.lden)
            row(w.date(f.day), f.band, f.lden, f.excludedS);
        row(w("all days", "alle Tage"), d.result.ldenAll.band, d.result.ldenAll.lden, d.result.ldenAll.excludedS);
        // The total row comes after the n date rows, at index n, and it is the only shaded row.
        t.shaded = [n = int(d.result.lden.size())](int r) { return r == n; };
        p.table(t);
    }

    void method()
    {
        // The method section always starts a new page. Its meter paragraph is shared by both
        // standards; the paragraphs after it depend on the standard.
        p.newPage(false);
        p.heading(w("Method", "Methode"));
        const QFont body = Pager::font(8.5);
        // %1 is filled with the same interval list as the summary's meter field.
        p.paragraph(w("Instrument. The levels were measured with a kavor 352-4 hand-held sound level meter (class 2), frequency "
                      "weighting A, time weighting FAST (125 ms), and read out live over its USB serial link by the program "
                      "k352_4 at about ten readings a second. The program writes one journal line per sampling interval (%1); "
                      "each line holds the energy mean (leq), the highest (max) and the lowest (min) of every reading since the "
                      "line before. Only A-weighted FAST lines count in the figures; lines of another setting are left out and "
                      "counted. A line covers the time to the next line, at most its interval plus 0.5 s.",
                      "Messgerät. Gemessen wurde mit dem Handschallpegelmesser kavor 352-4 (Klasse 2), Frequenzbewertung A, "
                      "Zeitbewertung FAST (125 ms); das Programm k352_4 liest ihn über seine USB-Schnittstelle mit etwa zehn "
                      "Werten je Sekunde aus. Je Messintervall (%1) schreibt es eine Zeile: den energetischen Mittelwert (leq), "
                      "den höchsten (max) und den niedrigsten (min) Wert aller Anzeigen seit der vorigen Zeile. In die "
                      "Kennwerte gehen nur Zeilen mit A-Bewertung und FAST ein; andere werden weggelassen und gezählt. Eine "
                      "Zeile deckt die Zeit bis zur nächsten ab, höchstens ihr Intervall plus 0,5 s.")
                        .arg(intervals(w, d)),
                    body);
        if (d.taLaerm()) {
            // The TA Lärm paragraphs go step by step from hourly LAeq through the supplements KI,
            // KT and KR to the rating levels and verdicts.
            p.paragraph(w("LAeq. Per clock hour, the energy mean of the lines' leq, each weighted by the time it covers. An hour "
                          "with less than 50 % coverage counts as missing.",
                          "LAeq. Je Uhrzeitstunde der energetische Mittelwert der leq der Zeilen, jede mit ihrer Zeit gewichtet. "
                          "Eine Stunde mit weniger als 50 % Abdeckung gilt als fehlend."),
                        body);
            p.paragraph(w("LAFmax. The highest reading of a band (the largest max of its lines), with FAST response.",
                          "LAFmax. Der höchste Anzeigewert eines Zeitraums (das größte max seiner Zeilen), Zeitbewertung FAST."),
                        body);
            p.paragraph(w("LAFTeq and KI (impulses). Taktmaximal method: 5 s blocks aligned to the clock, each block's highest "
                          "reading, energy mean over the blocks of the hour; KI = LAFTeq − LAeq, not below 0. Not computed for "
                          "hours sampled at intervals over 5 s.",
                          "LAFTeq und KI (Impulshaltigkeit). Taktmaximalverfahren: 5-s-Takte, an der Uhr ausgerichtet, je Takt "
                          "der höchste Wert, energetisch gemittelt über die Takte der Stunde; KI = LAFTeq − LAeq, nicht unter 0. "
                          "Für Stunden mit einem Messintervall über 5 s nicht berechnet."),
                        body);
            p.paragraph(w("KT (tonality and information content). 3 or 6 dB for the spans the user judged tonal or informative "
                          "by ear and recorded as such; applied line by line, so a span weighs by its share of the hour.",
                          "KT (Ton- und Informationshaltigkeit). 3 oder 6 dB für die Zeiten, die der Anwender nach Gehör als "
                          "ton- oder informationshaltig beurteilt und eingetragen hat; Zeile für Zeile angewandt, so dass eine "
                          "Zeitspanne mit ihrem Anteil an der Stunde zählt."),
                        body);
            p.paragraph(w("KR (rest periods). 6 dB for 06–07 and 20–22 on workdays (Saturdays included) and for 06–09, 13–15 "
                          "and 20–22 on Sundays and public holidays; in the areas WA, WR and KUR only.",
                          "KR (Ruhezeiten). 6 dB für 06–07 und 20–22 Uhr an Werktagen (auch samstags) und für 06–09, 13–15 "
                          "und 20–22 Uhr an Sonn- und Feiertagen; nur in den Gebieten WA, WR und KUR."),
                        body);
            p.paragraph(w("Rating levels. Lr day = 10·lg of the mean over the day hours present (06–22) of "
                          "10^(0.1·(LAeq + KI + KT + KR)). Lr night = the loudest full hour present of 22–06 by LAeq + KI + KT. "
                          "Verdict: Lr rounded half up to whole dB above the limit is \"exceeded\"; \"incomplete\" when an hour "
                          "is missing and no exceedance was found. Peak criterion: LAFmax against the limit + 30 dB by day and "
                          "+ 20 dB at night. Excluded spans (the user's own activity, weather, sounds not of the source) count "
                          "in no figure. Assessment dates are local dates; a night belongs to the date it begins on.",
                          "Beurteilungspegel. Lr Tag = 10·lg des Mittels über die vorhandenen Tagstunden (06–22 Uhr) von "
                          "10^(0,1·(LAeq + KI + KT + KR)). Lr Nacht = die lauteste vorhandene volle Stunde von 22–06 Uhr nach "
                          "LAeq + KI + KT. Urteil: Lr, kaufmännisch auf ganze dB gerundet, über dem Richtwert ist "
                          "„überschritten“; „unvollständig“, wenn eine Stunde fehlt und keine Überschreitung gefunden wurde. "
                          "Spitzenpegelkriterium: LAFmax gegen Richtwert + 30 dB am Tag und + 20 dB in der Nacht. "
                          "Ausgeschlossene Zeiten (eigene Tätigkeit, Wetter, fremde Geräusche) gehen in keinen Kennwert ein. "
                          "Beurteilungstage sind Ortsdaten; eine Nacht gehört zu dem Datum, an dem sie beginnt."),
                        body);
            // The holidays are repeated here in the same wording as on the summary page.
            p.paragraph(w("Public holidays used: %1.", "Berücksichtigte Feiertage: %1.").arg(holidaysText()), body);
        } else {
            // For Lden a single paragraph gives the band means and the Lden formula with its 5 and
            // 10 dB supplements.
            p.paragraph(w("Lday, Levening, Lnight. The energy means of the lines' leq in the day, evening and night bands, each "
                          "line weighted by the time it covers, exclusions applied. Lden = 10·lg((Td·10^(Lday/10) + "
                          "Te·10^((Levening+5)/10) + Tn·10^((Lnight+10)/10))/24) with the bands' hours Td, Te, Tn. The row "
                          "\"all days\" holds each band's energy mean over the days that have it, and their Lden.",
                          "Lday, Levening, Lnight. Die energetischen Mittelwerte der leq der Zeilen im Tag-, Abend- und "
                          "Nachtzeitraum, jede Zeile mit ihrer Zeit gewichtet, ausgeschlossene Zeiten abgezogen. Lden = "
                          "10·lg((Td·10^(Lday/10) + Te·10^((Levening+5)/10) + Tn·10^((Lnight+10)/10))/24) mit den Stunden "
                          "Td, Te, Tn der Zeiträume. Die Zeile „alle Tage“ enthält den energetischen Mittelwert jedes Zeitraums "
                          "über die Tage, die ihn haben, und deren Lden."),
                        body);
        }
        p.space(4);
        // The limits of the measurement follow the method, on the same page when there is room.
        p.heading(w("What this measurement can and cannot show", "Was diese Messung zeigen kann und was nicht"), 11);
        p.paragraph(w("This is an orientating measurement with a class 2 meter. It shows how loud it was where the meter stood, "
                      "minute by minute, and the rating levels that follow from that by the rules above. It cannot show more: "
                      "no tonality is analysed from spectra (KT is the user's judgement by ear), no meteorological correction "
                      "and no correction for the measuring position are made, foreign noise is left out only where the user "
                      "excluded it, and the meter's own uncertainty (about ±1.5 dB for class 2) is not deducted. The measuring "
                      "position is the user's: the program does not know it. A measurement by a body recognised for noise "
                      "measurements may come to other figures.",
                      "Dies ist eine orientierende Messung mit einem Messgerät der Klasse 2. Sie zeigt, wie laut es dort war, wo "
                      "das Messgerät stand, Minute für Minute, und die Beurteilungspegel, die sich daraus nach den obigen "
                      "Regeln ergeben. Mehr kann sie nicht zeigen: Tonhaltigkeit wird nicht aus Spektren ermittelt (KT ist das "
                      "Urteil des Anwenders nach Gehör), es gibt keine meteorologische Korrektur und keine Korrektur für den "
                      "Messort, Fremdgeräusche sind nur ausgenommen, wo der Anwender sie ausgeschlossen hat, und die "
                      "Messunsicherheit des Geräts (etwa ±1,5 dB bei Klasse 2) ist nicht abgezogen. Der Messort liegt in der "
                      "Verantwortung des Anwenders; das Programm kennt ihn nicht. Eine Messung durch eine anerkannte "
                      "Messstelle kann zu anderen Werten kommen."),
                    body);
    }

    void day(size_t i)
    {
        // traces and the result's date lists run in parallel, one entry per assessment date, so i
        // picks the same date in each.
        const DayTrace &trace = d.traces[i];
        // For TA Lärm the heading also names the day type of the date.
        const QString title = d.taLaerm() ? QStringLiteral("%1 (%2)").arg(w.date(trace.day), w.dayType(d.result.taLaerm[i].type))
                                          : w.date(trace.day);
        const QString heading = w("Assessment date %1", "Beurteilungstag %1").arg(title);
        // trace.lines counts A-weighted lines only, so a date holding only lines of another
        // weighting also takes this path.
        if (trace.lines == 0) {
            // A line instead of an empty chart; it shares a page with the next such day.
            if (!m_dayPageOpen || p.room() < 60)
                p.newPage(true);
            m_dayPageOpen = true;
            p.heading(heading, 11);
            p.paragraph(w("There are no measured samples for this assessment date (%1 %2:00 to the next day %2:00).",
                          "Für diesen Beurteilungstag gibt es keine Messwerte (%1 %2:00 Uhr bis zum Folgetag %2:00 Uhr).")
                            .arg(w.date(trace.day, false))
                            .arg(d.dayStartHour(), 2, 10, QLatin1Char('0')));
            return;
        }
        // A charted date always opens its own page and ends any run of short entries.
        m_dayPageOpen = false;
        p.newPage(true);
        p.heading(heading, 11);
        if (d.taLaerm()) {
            const TaLaerm::DayRating &r = d.result.taLaerm[i];
            // The TA Lärm date gets a bold line of its day and night rating levels against their
            // limits; the night hour shows "–" when there is none.
            p.paragraph(w("Lr day %1 dB(A) against %2: %3 · Lr night %4 dB(A) (loudest hour %5) against %6: %7",
                          "Lr Tag %1 dB(A) gegen %2: %3 · Lr Nacht %4 dB(A) (lauteste Stunde %5) gegen %6: %7")
                            .arg(w.level(r.dayBand.lr))
                            .arg(r.dayBand.limit)
                            .arg(w.verdict(r.dayBand.verdict), w.level(r.nightBand.lr),
                                 r.nightHour ? w.clock(*r.nightHour) : QStringLiteral("–"))
                            .arg(r.nightBand.limit)
                            .arg(w.verdict(r.nightBand.verdict)),
                        Pager::font(8.5, true));
        }
        // TA Lärm pages take a lower chart; the hour table follows below it on the page.
        const double chartHeight = d.taLaerm() ? 190 : 300;
        // The pager reserves a block of the given height and hands back its rect, into which the
        // chart draws in page points.
        p.block(chartHeight, [&](const QRectF &rect) { drawDayChart(*p.painter(), rect, d, i, w); });
        p.space(4);
        if (d.taLaerm())
            hourTable(d.result.taLaerm[i]);
        else
            bandTable(d.result.lden[i]);
        // The date's diary entries come last, under the table.
        dayEntries(trace);
    }

    // The user's entries that reach into the day, with the numbers of the chart.
    void dayEntries(const DayTrace &trace)
    {
        // The same window as the chart's: 24 h from the date's start hour on the local clock.
        const qint64 from = trace.startLocalMs, to = trace.startLocalMs + 86400000;
        QStringList entries;
        // k + 1 numbers every adjustment in list order, so these entries share their numbers with
        // the chart labels and the diary table.
        for (int k = 0; k < d.result.adjustments.size(); ++k) {
            const Adjustment &a = d.result.adjustments[k];
            if (a.to.localMs() <= from || a.from.localMs() >= to)
                continue;
            // A KT entry carries its supplement, for example "KT 3 dB".
            const QString kind = kindText(w, a.kind) + (a.kind == Adjustment::Kind::Kt ? QStringLiteral(" %1 dB").arg(a.ktDb) : QString());
            entries << QStringLiteral("(%1) %2–%3 %4: %5").arg(k + 1).arg(w.clock(a.from), w.clock(a.to), kind, a.text);
        }
        // The entries are joined into one small paragraph, and only when there is at least one.
        if (!entries.isEmpty())
            p.paragraph(w("Entries of the noise diary: ", "Einträge im Lärmtagebuch: ") + entries.join(QStringLiteral("; ")),
                        Pager::font(7));
    }

    void hourTable(const TaLaerm::DayRating &r)
    {
        Table t;
        t.fontPoints = 6.3;
        t.headers = {w("Hour", "Stunde"), w("Band", "Zeitraum"), w("Coverage %", "Abdeckung %"), QStringLiteral("LAeq"),
                     QStringLiteral("LAFTeq"), QStringLiteral("KI"), QStringLiteral("KT"), QStringLiteral("KR"), QStringLiteral("Lr"),
                     QStringLiteral("LAFmax"), w("Excluded s", "Ausgeschl. s"), w("Counts", "Zählt")};
        t.widths = {1.5, 0.9, 1, 0.8, 0.8, 0.7, 0.7, 0.7, 0.8, 0.9, 1, 1.6};
        t.alignments = std::vector<int>(12, int(Qt::AlignRight));
        // Hour, band and the counts column are left aligned; all figures are right aligned.
        t.alignments[0] = t.alignments[1] = t.alignments[11] = int(Qt::AlignLeft);
        for (const TaLaerm::HourRating &h : r.hours) {
            // The last column states whether the hour counts, and if not, why.
            t.rows.push_back({hourSpan(w, h), h.band == TaLaerm::Band::Day ? w("day", "Tag") : w("night", "Nacht"),
                              w.fixed1(h.coverage), w.level(h.laeq), w.level(h.laftEq), w.level(h.ki), w.level(h.kt), w.fixed1(h.kr),
                              w.level(h.lr), w.level(h.lafmax), w.fixed1(h.excludedS),
                              h.present ? w("yes", "ja") : w("no: under 50 %", "nein: unter 50 %")});
        }
        const auto &hours = r.hours;
        // Hours that do not count are greyed throughout their row; night hours are shaded.
        t.color = [&hours](int row, int) { return hours[size_t(row)].present ? QColor(Qt::black) : kGrey; };
        t.shaded = [&hours](int row) { return hours[size_t(row)].band == TaLaerm::Band::Night; };
        p.table(t);
    }

    void bandTable(const Lden::DayFigures &f)
    {
        const Lden::Bands &b = d.result.bands;
        Table t;
        t.headers = {w("Band", "Zeitraum"), w("Hours", "Stunden"), w("Level dB", "Pegel dB"), w("Coverage %", "Abdeckung %")};
        t.widths = {2, 2, 1, 1};
        t.alignments = {int(Qt::AlignLeft), int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignRight)};
        // The day start is repeated as the night's end: bands 6, 18 and 22 give 06:00–18:00,
        // 18:00–22:00 and 22:00–06:00.
        const int starts[4] = {b.day, b.evening, b.night, b.day};
        // The band names are the same in both languages.
        const char *names[3][2] = {{"Lday", "Lday"}, {"Levening", "Levening"}, {"Lnight", "Lnight"}};
        for (int k = 0; k < 3; ++k)
            t.rows.push_back({w(names[k][0], names[k][1]), QStringLiteral("%1:00–%2:00").arg(starts[k], 2, 10, QLatin1Char('0')).arg(starts[k + 1], 2, 10, QLatin1Char('0')),
                              w.level(f.band[k].level), w.fixed1(f.band[k].coverage)});
        // Lden has no span of hours or coverage of its own, so those cells stay empty.
        t.rows.push_back({QStringLiteral("Lden"), QString(), w.level(f.lden), QString()});
        p.table(t);
    }

    QString eventName(EventEntry::Kind k) const
    {
        // Weighting breaks out to the final return, so every kind, and any value outside the enum,
        // gets a text.
        switch (k) {
        case EventEntry::Kind::Start: return w("monitoring started", "Messung gestartet");
        case EventEntry::Kind::Stop: return w("monitoring stopped", "Messung beendet");
        case EventEntry::Kind::Warning: return w("warning", "Warnung");
        case EventEntry::Kind::Alarm: return w("alarm", "Alarm");
        case EventEntry::Kind::Lost: return w("meter lost", "Verbindung verloren");
        case EventEntry::Kind::Weighting: break;
        }
        return w("weighting changed", "Bewertung geändert");
    }

    void events()
    {
        // The events section always starts a new page, with a short paragraph on what the table
        // shows.
        p.newPage(false);
        p.heading(w("Events", "Ereignisse"));
        p.paragraph(w("Warnings and alarms with the level that began them, the highest level of the spell and how long it "
                      "lasted; times when the meter was lost, with the gap until it resumed; starts and stops of the monitoring.",
                      "Warnungen und Alarme mit dem auslösenden Pegel, dem höchsten Pegel und der Dauer; Zeiten, in denen das "
                      "Messgerät nicht erreichbar war, mit der Lücke bis zur Wiederaufnahme; Beginn und Ende der Messung."),
                    Pager::font(8.5));
        // Without events, a bold line replaces the table.
        if (d.events.empty()) {
            p.paragraph(w("No events in the assessment dates.", "Keine Ereignisse an den Beurteilungstagen."), Pager::font(9, true));
            return;
        }
        Table t;
        t.fontPoints = 7;
        t.headers = {w("Time", "Zeit"), w("Event", "Ereignis"), w("Level", "Pegel"), w("Maximum", "Maximum"),
                     w("Duration / gap", "Dauer / Lücke"), w("Detail", "Angabe")};
        t.widths = {2.2, 1.8, 0.9, 0.9, 1.2, 2.5};
        t.alignments = {int(Qt::AlignLeft), int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignRight), int(Qt::AlignRight),
                        int(Qt::AlignLeft)};
        for (const EventEntry &e : d.events) {
            QString detail;
            // Start rows show their parsed interval and period, and lost and weighting rows their
            // raw detail. Warnings and alarms show no detail, since their level, maximum and
            // duration have their own columns.
            if (e.kind == EventEntry::Kind::Start) {
                // A start detail that does not parse leaves the cell empty.
                if (const auto s = MonitorEvents::parseStartDetail(e.detail.toLatin1()))
                    detail = w("interval %1 s, period %2 s", "Intervall %1 s, Periode %2 s").arg(w.fixed1(double(s->intervalMs) / 1000.0)).arg(s->periodS);
            } else if (e.kind == EventEntry::Kind::Lost || e.kind == EventEntry::Kind::Weighting) {
                detail = e.detail;
            }
            // An open entry states that its end, or for a lost its resumed, lies outside the
            // report; any detail comes first, followed by a semicolon.
            if (e.open)
                detail = (detail.isEmpty() ? QString() : detail + QStringLiteral("; "))
                         + (e.kind == EventEntry::Kind::Lost ? w("not resumed within the report", "im Bericht nicht wieder aufgenommen")
                                                            : w("no end within the report", "kein Ende im Bericht"));
            // The time column gives the local date and clock; entries without seconds show "–" for
            // duration.
            t.rows.push_back({w.date(e.time.localDay(), false) + QLatin1Char(' ') + w.clock(e.time, true), eventName(e.kind),
                              db(w, e.level), db(w, e.maximum), e.seconds ? duration(w, *e.seconds) : QStringLiteral("–"), detail});
        }
        const auto &ev = d.events;
        // Rows follow d.events in order; alarm rows use kRed, lost rows a colour of their own, the
        // rest black.
        t.color = [&ev](int row, int) {
            const auto k = ev[size_t(row)].kind;
            return k == EventEntry::Kind::Alarm ? kRed : k == EventEntry::Kind::Lost ? QColor(150, 90, 0) : QColor(Qt::black);
        };
        p.table(t);
    }

    void diary()
    {
        // The diary follows the events on the same page, after some space.
        p.space(14);
        p.heading(w("Noise diary, exclusions and KT", "Lärmtagebuch, Ausschlüsse und KT"));
        p.paragraph(w("What the user recorded, with the times and reasons as written. Exclusions count in no figure; a KT is added "
                      "for its span; diary notes change no figure. The numbers are those of the charts.",
                      "Was der Anwender eingetragen hat, mit Zeiten und Gründen, wie er sie geschrieben hat. Ausgeschlossene "
                      "Zeiten gehen in keinen Kennwert ein; ein KT gilt für seine Zeitspanne; Notizen ändern keinen Wert. Die "
                      "Nummern sind die der Diagramme."),
                    Pager::font(8.5));
        const QList<Adjustment> &all = d.result.adjustments;
        Table t;
        t.fontPoints = 7.5;
        t.headers = {w("No.", "Nr."), w("From", "Von"), w("To", "Bis"), w("Kind", "Art"), w("Text", "Text")};
        t.widths = {0.5, 2, 2, 1.1, 4.5};
        for (int k = 0; k < all.size(); ++k) {
            const Adjustment &a = all[k];
            // Each end of the entry is reduced to its local day.
            const qint64 from = a.from.localDay(), to = a.to.localDay();
            // An entry is kept when it reaches into the local days from firstDay to lastDay + 1.
            // The day after the last is included because the last date's span runs into it.
            if (to < d.firstDay() || from > d.lastDay() + 1)
                continue;
            const QString kind = kindText(w, a.kind) + (a.kind == Adjustment::Kind::Kt ? QStringLiteral(" %1 dB").arg(a.ktDb) : QString());
            // k + 1 keeps the chart numbers even where entries are skipped, so the listed numbers
            // may have gaps.
            t.rows.push_back({QString::number(k + 1), w.date(from, false) + QLatin1Char(' ') + w.clock(a.from),
                              w.date(to, false) + QLatin1Char(' ') + w.clock(a.to), kind, a.text});
        }
        // With no entries in range, a bold line replaces the table.
        if (t.rows.empty()) {
            p.paragraph(w("The user recorded no exclusions, KT spans or diary notes for these dates.",
                          "Für diese Tage hat der Anwender keine Ausschlüsse, KT-Zeiten oder Notizen eingetragen."),
                        Pager::font(9, true));
            return;
        }
        p.table(t);
    }

    void integrity()
    {
        p.space(14);
        p.heading(w("Data and integrity", "Daten und Integrität"));
        // The paragraph tells readers how to check the files against the sums in the table below.
        p.paragraph(w("The figures of this report rest on the files below, in the monitoring folder. Anyone can check later that "
                      "they are unchanged: the SHA-256 sum of each (for example with \"sha256sum FILE\") must be the one given "
                      "here. From the same files and options the program computes the same figures again.",
                      "Die Werte dieses Berichts beruhen auf den folgenden Dateien im Messordner. Jeder kann später prüfen, dass "
                      "sie unverändert sind: die SHA-256-Summe jeder Datei (etwa mit „sha256sum DATEI“) muss die hier "
                      "angegebene sein. Aus denselben Dateien und Einstellungen berechnet das Programm dieselben Werte wieder."),
                    Pager::font(8.5));
        std::vector<std::pair<QString, QString>> f;
        // The folder is given as an absolute path, whatever form the request used.
        f.emplace_back(w("Folder", "Ordner"), QFileInfo(d.request.dir).absoluteFilePath());
        f.emplace_back(w("Program", "Programm"), QStringLiteral("k352_4 %1").arg(d.version));
        f.emplace_back(w("Report made", "Bericht erstellt"), w.dateTime(d.made));
        f.emplace_back(w("Options", "Einstellungen"), optionsText());
        p.fields(f, 110);
        Table t;
        t.fontPoints = 6.5;
        t.headers = {w("File", "Datei"), w("Size", "Größe"), QStringLiteral("SHA-256")};
        t.widths = {2.4, 1.3, 5.6};
        t.alignments = {int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignLeft)};
        // An empty hash means the file could not be read when the data were gathered.
        for (const FileEntry &e : d.files)
            t.rows.push_back({e.name, w.bytes(e.size), e.sha256.isEmpty() ? w("cannot be read", "nicht lesbar") : QString::fromLatin1(e.sha256)});
        // A fixed-width face keeps the long hex sums aligned.
        t.fontFamily = QStringLiteral("DejaVu Sans Mono");
        p.table(t);
    }

    QString optionsText() const
    {
        const Assessment::Options &o = d.request.options;
        // The options are written in command-line form. --from and --to are the result's first and
        // last dates, not the dates asked for, so they name the dates the figures cover.
        QStringList s{QStringLiteral("--standard %1").arg(QString::fromLatin1(Assessment::standardText(o.standard))),
                      QStringLiteral("--from %1").arg(QString::fromLatin1(MonitorText::dayText(d.firstDay()))),
                      QStringLiteral("--to %1").arg(QString::fromLatin1(MonitorText::dayText(d.lastDay())))};
        if (d.taLaerm()) {
            // The area is read for TA Lärm only.
            s << QStringLiteral("--area %1").arg(QString::fromLatin1(TaLaerm::areaCode(*o.area)));
            if (o.state)
                s << QStringLiteral("--state %1").arg(QString::fromLatin1(GermanHolidays::stateCode(*o.state)));
            // Each extra holiday becomes one --holiday option.
            for (qint64 h : o.extraHolidays)
                s << QStringLiteral("--holiday %1").arg(QString::fromLatin1(MonitorText::dayText(h)));
        } else {
            // For Lden, the bands in use are written out as one option.
            s << QStringLiteral("--bands %1").arg(QString::fromLatin1(Lden::bandsText(d.result.bands)));
        }
        // The options are joined with single spaces into one line.
        return s.join(QLatin1Char(' '));
    }
};

} // namespace

QPageLayout pageLayout()
{
    // A4 portrait measured in points, with no page margins of its own.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

QString defaultTitle(const Data &d)
{
    // The title follows the request's language and the standard of the result.
    const Words w(d.request.language);
    return d.taLaerm() ? w("Noise measurement: assessment by TA Lärm", "Schallpegelmessung: Beurteilung nach TA Lärm")
                       : w("Noise measurement: noise indicators Lden", "Schallpegelmessung: Lärmindizes Lden");
}

bool render(const Data &data, QPagedPaintDevice &device, QString &error)
{
    // All sizes in the layout are points, so the device must count 72 units per inch; any other
    // resolution is refused before anything is drawn.
    if (device.logicalDpiY() != 72) {
        error = QStringLiteral("the report is laid out at 72 dpi, the device has %1").arg(device.logicalDpiY());
        return false;
    }
    const Words w(data.request.language);
    const QString title = data.request.title.isEmpty() ? defaultTitle(data) : data.request.title;
    // Title and site use the same fallbacks as the summary page.
    const QString site = data.request.site.isEmpty() ? QFileInfo(data.request.dir).fileName() : data.request.site;
    // The footer names the version and the time the report was made, in the report's language.
    const QString footer = w("k352_4 %1 · report made %2", "k352_4 %1 · Bericht erstellt %2").arg(data.version, w.dateTime(data.made));
    const QString page = w("Page", "Seite"), of = w("of", "von");
    int total = 0;
    {
        // Counting pass: a Pager without a painter and with a total of 0 runs the whole layout
        // only to learn the page count. Its scope ends before the real painter begins on the
        // device.
        Pager counting(device, nullptr, title, site, footer, page, of, 0);
        Layout(data, w, counting).all();
        total = counting.pages();
    }
    QCPPainter painter;
    // If painting cannot begin on the device, nothing is drawn and the error says so.
    if (!painter.begin(&device)) {
        error = QStringLiteral("the report cannot be painted");
        return false;
    }
    // QCPPainter modes add up. Together, vectorized, no caching and non-cosmetic pens make
    // QCustomPlot draw vectors with line widths that scale with the page.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painting pass gets the counted total, so each footer can give its page out of the total.
    Pager pager(device, &painter, title, site, footer, page, of, total);
    Layout(data, w, pager).all();
    // end finishes the device's output; a failure there is reported as an unfinished report.
    if (!painter.end()) {
        error = QStringLiteral("the report could not be finished");
        return false;
    }
    return true;
}

} // namespace Report
