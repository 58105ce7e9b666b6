/*
 * Turns an assessment result into CSV text: header picks one of three column sets by standard and
 * by-hour flag, rows walks the result's TA Lärm day ratings or Lden figures, and text joins header
 * and rows with LF. Each small helper appends a comma and then its field, so a row starts with its
 * first field and every later field is appended; an absent optional figure leaves just the comma,
 * which is the empty field.
 */
#include "assess/AssessmentCsv.h"

#include "app/IsoText.h"

namespace AssessmentCsv {

namespace {

using namespace TaLaerm;

// An absent level leaves an empty field; a present one is turned into tenths first and written
// with one decimal.
void level(QByteArray &out, const std::optional<double> &v)
{
    out += ',';
    if (v)
        MonitorText::appendTenths(out, tenthsOf(*v));
}

void fixed1(QByteArray &out, double v)
{
    out += ',';
    MonitorText::appendFixed1(out, v);
}

void word(QByteArray &out, const char *w)
{
    out += ',';
    out += w;
}

// The fields of one band in header order; withKr is true only for the day band, since the night
// columns have no KR.
void band(QByteArray &out, const BandRating &b, bool withKr)
{
    fixed1(out, b.coverage);
    level(out, b.laeq);
    level(out, b.ki);
    level(out, b.kt);
    if (withKr)
        level(out, b.kr);
    level(out, b.lr);
    // The limit is written as a whole number and is never empty.
    out += ',' + QByteArray::number(b.limit);
    word(out, verdictText(b.verdict));
    level(out, b.lafmax);
    word(out, verdictText(b.peak));
}

QByteArray dayRow(const DayRating &d)
{
    QByteArray row = MonitorText::dayText(d.day);
    word(row, dayTypeText(d.type));
    band(row, d.dayBand, true);
    row += ',';
    // night_hour stays empty when the rating has no night hour; otherwise it is local hh:mm, e.g.
    // localMsOfDay 82800000 gives 82800000 / 3600000 = 23 and minute 0, so 23:00.
    if (d.nightHour) {
        const qint64 ms = d.nightHour->localMsOfDay();
        IsoText::appendDigits(row, ms / 3600000, 2);
        row += ':';
        IsoText::appendDigits(row, ms / 60000 % 60, 2);
    }
    band(row, d.nightBand, false);
    fixed1(row, d.excludedS);
    row += ',' + QByteArray::number(d.leftOut);
    return row;
}

QByteArray hourRow(const HourRating &h)
{
    QByteArray row;
    MonitorText::appendStamp(row, h.start, false);
    row += ',';
    MonitorText::appendStamp(row, h.end, false);
    word(row, bandText(h.band));
    fixed1(row, h.coverage);
    level(row, h.laeq);
    level(row, h.laftEq);
    level(row, h.ki);
    level(row, h.kt);
    // KR goes through fixed1, so unlike the optional levels it is never empty.
    fixed1(row, h.kr);
    level(row, h.lr);
    level(row, h.lafmax);
    fixed1(row, h.excludedS);
    return row;
}

// The first field arrives in row, so the same helper builds the day rows and the closing all row;
// then three band levels, Lden, three coverages and excluded seconds, as in the header.
QByteArray ldenRow(QByteArray row, const Lden::BandFigure (&bands)[3], const std::optional<double> &lden, double excludedS)
{
    for (const Lden::BandFigure &b : bands)
        level(row, b.level);
    level(row, lden);
    for (const Lden::BandFigure &b : bands)
        fixed1(row, b.coverage);
    fixed1(row, excludedS);
    return row;
}

} // namespace

QByteArray header(Assessment::Standard standard, bool hours)
{
    if (standard == Assessment::Standard::Lden)
        return "date,Lday,Levening,Lnight,Lden,day_coverage,evening_coverage,night_coverage,excluded_s";
    if (hours)
        return "start,end,band,coverage,LAeq,LAFTeq,KI,KT,KR,Lr,LAFmax,excluded_s";
    return "date,day_type,coverage_day,LAeq_day,KI_day,KT_day,KR_day,Lr_day,limit_day,verdict_day,LAFmax_day,"
           "peak_day,night_hour,coverage_night,LAeq_night,KI_night,KT_night,Lr_night,limit_night,verdict_night,"
           "LAFmax_night,peak_night,excluded_s,left_out_samples";
}

QList<QByteArray> rows(const Assessment::Result &r, bool hours)
{
    QList<QByteArray> out;
    if (r.standard == Assessment::Standard::Lden) {
        for (const Lden::DayFigures &d : r.lden)
            out << ldenRow(MonitorText::dayText(d.day), d.band, d.lden, d.excludedS);
        // The all row is written only when there is at least one day, so an empty result gives the
        // header alone.
        if (!r.lden.empty())
            out << ldenRow("all", r.ldenAll.band, r.ldenAll.lden, r.ldenAll.excludedS);
        return out;
    }
    for (const DayRating &d : r.taLaerm) {
        // In hour mode a day adds one row per hour and no day row.
        if (!hours) {
            out << dayRow(d);
            continue;
        }
        for (const HourRating &h : d.hours)
            out << hourRow(h);
    }
    return out;
}

QByteArray text(const Assessment::Result &r, bool hours)
{
    QByteArray t = header(r.standard, hours) + '\n';
    for (const QByteArray &row : rows(r, hours))
        t += row + '\n';
    return t;
}

} // namespace AssessmentCsv
