// Rebuilding a monitoring folder from its journals: 3 and 30 days at one line a second and 30 days
// at ten lines a second (26 million lines), with the frame figures of the current journal form; the
// time of each rebuild, the process's peak memory after each, and its growth from 3 to 30 days. A
// day at ten lines a second: the journal's size plain and gzipped, the time the compression takes,
// and the rebuild's time from either form.
#include "bench/JournalDays.h"
#include "monitor/GzipFile.h"
#include "monitor/Journal.h"
#include "monitor/Summarize.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The processor time the process has used, user and system, in seconds: what the rebuild costs
// whatever else the machine runs meanwhile.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Writes `days` journal files of perSecond lines a second each, with noise-like levels.
void writeJournals(const QString &dir, int days, int perSecond)
{
    const Stamp first = *MonitorText::parseStamp("2026-12-01T00:00:00.000+01:00");
    const qint64 stepMs = 1000 / perSecond;
    const qint64 perDay = 86400LL * perSecond;
    quint32 noise = 12345;
    QFile events(dir + "/2026-12-01.events.csv");
    if (!events.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(events.fileName()));
    events.write("time,event,detail\n2026-12-01T00:00:00.000+01:00,start,interval " + QByteArray::number(stepMs / 1000.0, 'f', 1)
                 + " s period 900 s\n");
    writeJournalDays(dir, first, days, perDay, [&](int d, qint64 k) {
        noise = noise * 1664525u + 1013904223u;
        Sample s;
        s.time = {first.utcMs + qint64(d) * 86400000 + k * stepMs + qint64(noise >> 29), first.offsetS};
        s.tenths = 350 + int(noise >> 16) % 550;
        s.minTenths = s.tenths - int(noise >> 28);
        s.maxTenths = s.tenths + int(noise >> 27);
        s.leqTenths = s.tenths + int(noise >> 29);
        s.frames = 10 / perSecond;
        return s;
    });
}

double summarizeSeconds(int days, int perSecond, double &rssMb, double &cpu)
{
    QTemporaryDir dir;
    writeJournals(dir.path(), days, perSecond);
    ::sync(); // the journals on the disk before the clock starts: the rebuild alone is measured
    QElapsedTimer t;
    t.start();
    const double cpuBefore = cpuSeconds();
    const SummarizeReport r = summarizeFolder(dir.path(), 900);
    const double s = double(t.nsecsElapsed()) / 1e9;
    cpu = cpuSeconds() - cpuBefore;
    if (r.error || r.samples != qint64(days) * 86400 * perSecond || !r.journals.isEmpty())
        qFatal("summarize failed: %s", qPrintable(r.error.message()));
    rssMb = peakRssMb();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    double rss3 = 0, rss30 = 0, rss30fast = 0, cpu3 = 0, cpu30 = 0, cpu30fast = 0;
    const double s3 = summarizeSeconds(3, 1, rss3, cpu3);
    const double s30 = summarizeSeconds(30, 1, rss30, cpu30);
    const double s30fast = summarizeSeconds(30, 10, rss30fast, cpu30fast);
    std::printf("summarize_3_days_1_per_s: %.3f s\n", s3);
    std::printf("summarize_30_days_1_per_s: %.3f s\n", s30);
    std::printf("summarize_30_days_10_per_s: %.3f s\n", s30fast);
    std::printf("summarize_30_days_1_per_s_cpu: %.3f s\n", cpu30);
    std::printf("summarize_30_days_10_per_s_cpu: %.3f s\n", cpu30fast);
    std::printf("lines_per_s_30_days_10_per_s: %.0f lines/s\n", 30.0 * 864000 / s30fast);
    std::printf("peak_rss_3_days_1_per_s: %.1f MB\n", rss3);
    std::printf("peak_rss_30_days_1_per_s: %.1f MB\n", rss30);
    std::printf("peak_rss_30_days_10_per_s: %.1f MB\n", rss30fast);
    std::printf("rss_growth_3_to_30_days: %.1f MB\n", rss30 - rss3);
    std::printf("time_ratio_30_to_3_days: %.2f x\n", s30 / s3);

    // One day at ten lines a second, plain and then compressed.
    QTemporaryDir dir;
    writeJournals(dir.path(), 1, 10);
    ::sync();
    const QString journal = Journal::files(dir.path()).value(0);
    const double plainMb = double(QFileInfo(journal).size()) / 1e6;
    QElapsedTimer t;
    t.start();
    const SummarizeReport plain = summarizeFolder(dir.path(), 900);
    const double plainS = double(t.nsecsElapsed()) / 1e9;
    t.start();
    if (const MonitorError e = GzipFile::compress(journal))
        qFatal("compression failed: %s", qPrintable(e.message()));
    const double compressS = double(t.nsecsElapsed()) / 1e9;
    const double gzMb = double(QFileInfo(journal + GzipFile::Suffix).size()) / 1e6;
    t.start();
    const SummarizeReport gz = summarizeFolder(dir.path(), 900);
    const double gzS = double(t.nsecsElapsed()) / 1e9;
    if (plain.error || gz.error || plain.samples != 864000 || gz.samples != plain.samples)
        qFatal("summarize of the day at 10/s failed");
    std::printf("journal_day_10hz_plain: %.1f MB\n", plainMb);
    std::printf("journal_day_10hz_gzip: %.1f MB\n", gzMb);
    std::printf("journal_gzip_ratio: %.1f x\n", plainMb / gzMb);
    std::printf("journal_gzip_compress_time: %.2f s\n", compressS);
    std::printf("summarize_day_10hz_plain: %.3f s\n", plainS);
    std::printf("summarize_day_10hz_gzip: %.3f s\n", gzS);
    std::printf("summarize_gzip_to_plain_time: %.2f x\n", gzS / plainS);
    return 0;
}
