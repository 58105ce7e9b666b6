#pragma once
// The journals a benchmark reads: one file per local date from first's, linesPerDay lines each,
// the sample of line i of day d from sampleOf(d, i), written a megabyte at a time.
#include "monitor/Journal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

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

// The folder a benchmark works in, written by write(path): a new folder under `under` (a
// temporary one when empty), removed when the returned object goes; the time writing took is
// printed as write_folder.
template <typename Write>
std::unique_ptr<QTemporaryDir> writeBenchFolder(const QString &under, const char *name, Write write)
{
    auto tmp = std::make_unique<QTemporaryDir>(under.isEmpty() ? QString() : under + "/" + name + "-XXXXXX");
    if (!tmp->isValid())
        qFatal("no temporary folder");
    QElapsedTimer t;
    t.start();
    write(tmp->path());
    std::printf("write_folder: %.1f s\n", double(t.elapsed()) / 1000.0);
    std::fflush(stdout);
    return tmp;
}
