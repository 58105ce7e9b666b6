/*
 * Writes and reads the detail text of a run's start event and gathers start events from the
 * folder's events files. The files are walked newest first, so only those needed from fromDay on,
 * plus the nearest earlier file with a start, are read.
 */
#include "monitor/Runs.h"

#include "monitor/RowFiles.h"
#include "monitor/Sample.h"

#include <QDate>
#include <QDir>
#include <algorithm>
#include <cmath>

namespace MonitorEvents {

QByteArray startDetail(qint64 intervalMs, int periodS)
{
    // With 1000 ms and 900 s this gives "interval 1.0 s period 900 s".
    QByteArray detail("interval ");
    MonitorText::appendFixed1(detail, double(intervalMs) / 1000.0);
    return detail + " s period " + QByteArray::number(periodS) + " s";
}

std::optional<StartSettings> parseStartDetail(const QByteArray &detail)
{
    const QList<QByteArray> w = detail.split(' ');
    // Words after the sixth are ignored. The interval is rounded to whole ms, so "0.25" gives 250,
    // and the period must divide a day: 900 passes, 7 does not.
    if (w.size() < 6 || w[0] != "interval" || w[2] != "s" || w[3] != "period" || w[5] != "s")
        return std::nullopt;
    bool okInterval = false, okPeriod = false;
    const double interval = w[1].toDouble(&okInterval); // QByteArray::toDouble ignores the locale
    const int period = w[4].toInt(&okPeriod);
    if (!okInterval || !okPeriod || !(interval > 0) || period <= 0 || 86400 % period != 0)
        return std::nullopt;
    return StartSettings{qint64(std::llround(interval * 1000)), period};
}

} // namespace MonitorEvents

namespace MonitorRuns {

QList<RunStart> load(const QString &dir, qint64 fromDay)
{
    QStringList names = QDir(dir).entryList({QStringLiteral("*.events.csv")}, QDir::Files, QDir::Name);
    QList<RunStart> before, out;
    // Newest first while looking for the last start before fromDay.
    std::reverse(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QDate date = QDate::fromString(name.left(10), Qt::ISODate);
        if (!date.isValid())
            continue;
        const bool early = MonitorText::dayOfDate(date) < fromDay;
        // Names begin with the ISO date, so the reversed order is newest first. Earlier files are
        // read only until one of them holds a start, and its last start is kept.
        if (early && !before.isEmpty())
            break;
        QList<QByteArray> rows;
        if (MonitorFiles::readRows(dir + '/' + name, MonitorEvents::Header, rows))
            continue;
        QList<RunStart> starts;
        for (const QByteArray &r : std::as_const(rows)) {
            const QList<QByteArray> f = r.split(',');
            // A start row has exactly three fields, since the detail has no comma. Rows with an
            // unreadable time or detail are passed over.
            if (f.size() != 3 || f[1] != "start")
                continue;
            const auto time = MonitorText::parseStamp(std::string_view(f[0].constData(), size_t(f[0].size())));
            const auto settings = MonitorEvents::parseStartDetail(f[2]);
            if (time && settings)
                starts << RunStart{time->utcMs, *settings};
        }
        if (early) {
            if (!starts.isEmpty())
                before << starts.last();
        } else {
            // Prepending keeps the starts of older files first, because the files come newest
            // first. The final stable sort orders by time and keeps file order for equal times.
            out = starts + out;
        }
    }
    out = before + out;
    std::stable_sort(out.begin(), out.end(), [](const RunStart &a, const RunStart &b) { return a.utcMs < b.utcMs; });
    return out;
}

} // namespace MonitorRuns
