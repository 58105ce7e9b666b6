#pragma once
// Monitoring folders for the web tests and benchmark, written as a monitor writes them: journal
// lines (one file per local day), events lines, each appended whole.
#include "monitor/Journal.h"
#include "monitor/RowFiles.h"
#include "monitor/Sample.h"

#include <QDateTime>
#include <QFile>
#include <functional>

namespace FolderFixture {

// The instant msOfDay after the local midnight of date.
inline Stamp at(const QDate &date, qint64 msOfDay)
{
    const QDateTime midnight(date, QTime(0, 0));
    const QDateTime t = midnight.addMSecs(msOfDay);
    return {t.toMSecsSinceEpoch(), t.offsetFromUtc()};
}

inline bool appendLines(const QString &path, const QByteArray &header, const QByteArray &lines)
{
    QFile f(path);
    const bool fresh = !f.exists() || f.size() == 0;
    if (!f.open(QIODevice::Append))
        return false;
    return f.write((fresh ? header + '\n' : QByteArray()) + lines) == (fresh ? header.size() + 1 : 0) + lines.size();
}

inline bool appendSample(const QString &dir, const Stamp &t, int tenths)
{
    QByteArray line;
    MonitorText::appendSampleLine(line, Sample{t, tenths});
    return appendLines(Journal::fileName(dir, t.localDay()), Journal::Header, line + '\n');
}

inline bool appendEvent(const QString &dir, const Stamp &t, const QByteArray &name, const QByteArray &detail = {})
{
    QByteArray line;
    MonitorText::appendStamp(line, t);
    return appendLines(MonitorFiles::eventsFileName(dir, t.localDay()), "time,event,detail",
                       line + ',' + name + ',' + detail + '\n');
}

// Samples of date every stepMs from fromMs to before toMs (ms of the local day), levels in tenths
// from tenths(msOfDay), in one write.
inline bool writeJournal(const QString &dir, const QDate &date, qint64 fromMs, qint64 toMs, qint64 stepMs,
                         const std::function<int(qint64)> &tenths)
{
    const Stamp midnight = at(date, 0);
    QByteArray lines;
    lines.reserve(int((toMs - fromMs) / stepMs * 32));
    for (qint64 ms = fromMs; ms < toMs; ms += stepMs) {
        MonitorText::appendSampleLine(lines, Sample{{midnight.utcMs + ms, midnight.offsetS}, tenths(ms)});
        lines += '\n';
    }
    return appendLines(Journal::fileName(dir, midnight.localDay()), Journal::Header, lines);
}

} // namespace FolderFixture
