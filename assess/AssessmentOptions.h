#pragma once
// What an assessment is asked for: the standard, the assessment dates, for TA Lärm the area and
// the state (and extra local holidays), for Lden the bands. The choice of standard, area, state
// and holidays is remembered in the monitoring folder, assessment-settings.csv:
// `standard,area,state,holidays` with one row, e.g. `ta-laerm,WA,NW,2026-08-15 2026-08-08`.
#include "assess/GermanHolidays.h"
#include "assess/Lden.h"
#include "assess/TaLaerm.h"

#include <QString>
#include <optional>
#include <vector>

namespace Assessment {

enum class Standard : quint8 { TaLaerm, Lden };
const char *standardText(Standard standard); // "ta-laerm", "lden"
std::optional<Standard> standardFromText(QStringView text);

struct Options {
    Standard standard = Standard::TaLaerm;
    std::optional<qint64> from, to; // assessment dates, days since 1970-01-01
    std::optional<TaLaerm::Area> area;
    std::optional<GermanHolidays::State> state;
    std::vector<qint64> extraHolidays; // local holidays the state's list does not hold
    std::optional<Bands> bands;        // none: the folder's
};

// The type of an assessment date: a public holiday of the state (the nationwide ones without a
// state) or an extra holiday, else a Sunday, else a workday.
TaLaerm::DayType dayType(qint64 day, const Options &options);

} // namespace Assessment

namespace AssessmentSettings {
inline const QByteArray Header = QByteArrayLiteral("standard,area,state,holidays");
QString fileName(const QString &dir);
// Sets the remembered standard, area, state and holidays on options; a missing file changes
// nothing. False and why when the file cannot be read or holds a fault.
bool load(const QString &dir, Assessment::Options &options, QString &error);
bool save(const QString &dir, const Assessment::Options &options, QString &error);
} // namespace AssessmentSettings
