/*
 * Gives the sampling interval in force at a time. The constructor reads every `*.events.csv` of
 * the folder in name order and keeps each `start` row whose time and settings both parse, as a run
 * from that instant. The runs are then sorted by start. `at` finds the last run starting at or
 * before the time asked; earlier times get the first run's interval. The list is never left empty.
 */
#include "assess/RunIntervals.h"

#include "monitor/FolderView.h"
#include "monitor/Summarize.h"

#include <QDir>
#include <algorithm>

RunIntervals::RunIntervals(const QString &dir)
{
    m_runs.clear();
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.events.csv")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const CsvRows rows = MonitorFolder::readRows(dir + '/' + name, QByteArrayLiteral("time,event,detail"));
        for (const QList<QByteArray> &r : rows) {
            if (r[1] != "start")
                continue;
            const auto time = MonitorText::parseStamp(std::string_view(r[0].constData(), size_t(r[0].size())));
            const auto settings = MonitorFolder::startSettings({r});
            if (time && settings)
                m_runs.push_back({time->utcMs, settings->second});
        }
    }
    // `at` relies on this order for its binary search. Because the sort is stable, runs with equal
    // start times keep their read order, and `at` then picks the last of them.
    std::stable_sort(m_runs.begin(), m_runs.end(), [](const Run &a, const Run &b) { return a.fromUtc < b.fromUtc; });
    // Without start events the folder's journal interval applies from time 0, and `m_runs.front()`
    // in `at` always has a run to read.
    if (m_runs.empty())
        m_runs.push_back({0, folderIntervalMs(dir)});
}

RunIntervals RunIntervals::constant(qint64 intervalMs)
{
    RunIntervals r;
    r.m_runs = {{0, intervalMs}};
    return r;
}

qint64 RunIntervals::at(qint64 utcMs) const
{
    const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), utcMs,
                                     [](qint64 t, const Run &r) { return t < r.fromUtc; });
    // With runs at 100 (1000 ms) and 500 (100 ms): at(50) finds begin and falls back to 1000;
    // at(500) lands past the second run, and prev gives 100.
    return it == m_runs.begin() ? m_runs.front().intervalMs : std::prev(it)->intervalMs;
}

qint64 RunIntervals::longest() const
{
    qint64 l = 0;
    for (const Run &r : m_runs)
        l = std::max(l, r.intervalMs);
    return l;
}
