// Rebuilding a monitoring folder from its journals: 3 and 30 days at one sample a second, the time
// of the rebuild and the process's peak memory after each, and their growth from 3 to 30 days. A
// day at ten samples a second: the journal's size plain and gzipped, the time the compression
// takes, and the rebuild's time from either form.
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

namespace {

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Writes `days` journal files of 86,400 samples each (perSecond times as many at 10), a winter
// week's worth of levels.
void writeJournals(const QString &dir, int days, int perSecond = 1)
{
    const Stamp first = *MonitorText::parseStamp("2026-12-01T00:00:00.000+01:00");
    quint32 noise = 12345;
    QByteArray buffer;
    for (int d = 0; d < days; ++d) {
        QFile f(Journal::fileName(dir, first.localDay() + d));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(f.fileName()));
        buffer = Journal::Header + '\n';
        for (int s = 0; s < 86400 * perSecond; ++s) {
            noise = noise * 1664525u + 1013904223u;
            Sample sample;
            sample.time = {first.utcMs + (qint64(d) * 86400 * perSecond + s) * 1000 / perSecond + qint64(noise >> 29),
                           first.offsetS};
            sample.tenths = 350 + int(noise >> 16) % 550;
            MonitorText::appendSampleLine(buffer, sample);
            buffer.append('\n');
            if (buffer.size() > (1 << 20)) {
                f.write(buffer);
                buffer.clear();
            }
        }
        f.write(buffer);
    }
}

double summarizeSeconds(int days, double &rssMb)
{
    QTemporaryDir dir;
    writeJournals(dir.path(), days);
    QElapsedTimer t;
    t.start();
    const SummarizeReport r = summarizeFolder(dir.path(), 900);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (r.error || r.samples != qint64(days) * 86400)
        qFatal("summarize failed: %s", qPrintable(r.error.message()));
    rssMb = peakRssMb();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    double rss3 = 0, rss30 = 0;
    const double s3 = summarizeSeconds(3, rss3);
    const double s30 = summarizeSeconds(30, rss30);
    std::printf("summarize_3_days: %.3f s\n", s3);
    std::printf("summarize_30_days: %.3f s\n", s30);
    std::printf("peak_rss_3_days: %.1f MB\n", rss3);
    std::printf("peak_rss_30_days: %.1f MB\n", rss30);
    std::printf("rss_growth_3_to_30_days: %.1f MB\n", rss30 - rss3);
    std::printf("time_ratio_30_to_3_days: %.2f x\n", s30 / s3);

    // One day at ten samples a second, plain and then compressed.
    QTemporaryDir dir;
    writeJournals(dir.path(), 1, 10);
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
