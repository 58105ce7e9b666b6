/*
 * Converts the standard to and from its text, decides the type of an assessment date, and reads
 * and writes the one-row assessment-settings.csv of a monitoring folder. save writes the four
 * fields standard, area, state and space-separated extra holidays in the form load reads back,
 * with an absent area or state as an empty field. dayType combines the state's public holidays
 * with options.extraHolidays.
 */
#include "assess/AssessmentOptions.h"

#include "monitor/RowFiles.h"

#include <algorithm>

namespace Assessment {

const char *standardText(Standard standard) { return standard == Standard::TaLaerm ? "ta-laerm" : "lden"; }

// Matching is exact and case-sensitive, unlike the state codes.
std::optional<Standard> standardFromText(QStringView text)
{
    if (text == QLatin1String("ta-laerm"))
        return Standard::TaLaerm;
    if (text == QLatin1String("lden"))
        return Standard::Lden;
    return std::nullopt;
}

TaLaerm::DayType dayType(qint64 day, const Options &options)
{
    const QDate date = MonitorText::dayDate(day);
    // The holiday test comes first, so a holiday on a Sunday is Holiday; extra holidays are
    // matched by day number with a linear search.
    if (GermanHolidays::holidayName(date, options.state)
        || std::find(options.extraHolidays.begin(), options.extraHolidays.end(), day) != options.extraHolidays.end())
        return TaLaerm::DayType::Holiday;
    return date.dayOfWeek() == Qt::Sunday ? TaLaerm::DayType::Sunday : TaLaerm::DayType::Workday;
}

} // namespace Assessment

namespace AssessmentSettings {

QString fileName(const QString &dir) { return dir + QStringLiteral("/assessment-settings.csv"); }

bool load(const QString &dir, Assessment::Options &options, QString &error)
{
    QList<QByteArray> rows;
    const QString path = fileName(dir);
    if (const MonitorError e = MonitorFiles::readRows(path, Header, rows)) {
        error = e.message();
        return false;
    }
    // A file holding only its header leaves options untouched, as a missing file does.
    if (rows.isEmpty())
        return true;
    const QList<QByteArray> f = rows.first().split(',');
    // Only the first row is read; with any field count other than 4, standard stays empty and the
    // row fails.
    const auto standard = f.size() == 4 ? Assessment::standardFromText(QString::fromLatin1(f[0])) : std::nullopt;
    const auto area = f.size() == 4 ? TaLaerm::areaFromCode(QString::fromLatin1(f[1])) : std::nullopt;
    const auto state = f.size() == 4 ? GermanHolidays::stateFromCode(QString::fromLatin1(f[2])) : std::nullopt;
    std::vector<qint64> holidays;
    // An empty area or state field is allowed and means none; a non-empty one must be a known
    // code.
    bool ok = standard && (area || f[1].isEmpty()) && (state || f[2].isEmpty());
    // Pieces are split on single spaces; empty pieces from doubled spaces are skipped, while any
    // other piece that is not an ISO date makes the row fail.
    for (const QByteArray &d : f.value(3).split(' ')) {
        const QDate date = QDate::fromString(QString::fromLatin1(d), Qt::ISODate);
        if (date.isValid())
            holidays.push_back(MonitorText::dayOfDate(date));
        else if (!d.isEmpty())
            ok = false;
    }
    // options changes only after the whole row has parsed, so a faulty file leaves it as it was.
    if (!ok) {
        error = QStringLiteral("%1: line 2: expected standard,area,state,holidays").arg(path);
        return false;
    }
    options.standard = *standard;
    options.area = area;
    options.state = state;
    options.extraHolidays = holidays;
    return true;
}

bool save(const QString &dir, const Assessment::Options &options, QString &error)
{
    QByteArray row = Assessment::standardText(options.standard);
    row += ',';
    if (options.area)
        row += TaLaerm::areaCode(*options.area);
    row += ',';
    if (options.state)
        row += GermanHolidays::stateCode(*options.state);
    row += ',';
    // Extra holidays are written in their stored order, separated by single spaces.
    for (size_t i = 0; i < options.extraHolidays.size(); ++i)
        row += (i ? " " : "") + MonitorText::dayText(options.extraHolidays[i]);
    // The file is rewritten with the header and this single row.
    if (const MonitorError e = MonitorFiles::writeAtomically(fileName(dir), Header, {row})) {
        error = e.message();
        return false;
    }
    return true;
}

} // namespace AssessmentSettings
