#pragma once
// The journals a benchmark reads: one file per local date from first's, linesPerDay lines each,
// the sample of line i of day d from sampleOf(d, i), written a megabyte at a time.
#include "monitor/Journal.h"

#include <QFile>

template <typename SampleOf>
void writeJournalDays(const QString &dir, const Stamp &first, int days, qint64 linesPerDay, SampleOf sampleOf)
{
    QByteArray buffer;
    for (int d = 0; d < days; ++d) {
        QFile f(Journal::fileName(dir, first.localDay() + d));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f.fileName()));
        buffer = Journal::Header + '\n';
        for (qint64 i = 0; i < linesPerDay; ++i) {
            MonitorText::appendSampleLine(buffer, sampleOf(d, i));
            buffer.append('\n');
            if (buffer.size() > (1 << 20)) {
                f.write(buffer);
                buffer.clear();
            }
        }
        f.write(buffer);
    }
}
