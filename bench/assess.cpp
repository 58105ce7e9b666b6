// Assessing a monitoring folder: 30 days at ten lines a second (26 M lines), with a few
// exclusions and KT spans, by TA Lärm and by Lden; the time of each and the process's peak memory
// after 3 and after 30 days; then the same with the journals compressed, as a monitor leaves the
// days that are over. The folder is written to `[dir]` (default a temporary folder) and removed
// afterwards.
#include "assess/AssessmentCsv.h"
#include "bench/JournalDays.h"
#include "bench/PeakMemory.h"
#include "monitor/Journal.h"
#include "monitor/JournalCompressor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kDays = 30;
// At ten lines a second each day holds 864,000 lines.
constexpr int kLinesPerSecond = 10;

const Stamp kFirst = *MonitorText::parseStamp("2026-11-02T00:00:00.000+01:00");

void writeFolder(const QString &dir)
{
    // A linear congruential generator with a fixed seed makes every run write the same folder.
    quint32 noise = 12345;
    writeJournalDays(dir, kFirst, kDays, 86400LL * kLinesPerSecond, [&](int d, qint64 i) {
        noise = noise * 1664525u + 1013904223u;
        Sample s;
        // Line i lies 100 ms after line i-1, plus a jitter of 0 to 3 ms from the top two bits. The
        // jitter is smaller than the step, so the lines stay in time order.
        s.time = {kFirst.utcMs + qint64(d) * 86400000 + i * (1000 / kLinesPerSecond) + qint64(noise >> 30), kFirst.offsetS};
        // The level ranges from 350 to 799 tenths; the maximum lies 0 to 39 tenths above it and
        // the minimum 0 to 29 tenths below.
        s.tenths = 350 + int(noise >> 16) % 450;
        s.leqTenths = s.tenths;
        s.maxTenths = s.tenths + int(noise >> 8) % 40;
        s.minTenths = s.tenths - int(noise >> 12) % 30;
        s.frames = 1;
        return s;
    });
    QFile events(dir + "/2026-11-02.events.csv");
    if (!events.open(QIODevice::WriteOnly))
        qFatal("cannot write the events");
    // A single start event gives the 0.1 s interval that matches the ten lines a second.
    events.write("time,event,detail\n2026-11-02T00:00:00.000+01:00,start,interval 0.1 s period 900 s\n");
    QFile adjustments(Adjustments::fileName(dir));
    if (!adjustments.open(QIODevice::WriteOnly))
        qFatal("cannot write the adjustments");
    QByteArray rows = Adjustments::Header + '\n';
    // Days 0, 3, …, 27, ten days in all, each get a 20-minute exclusion at 14:00 and a KT 3 span
    // from 22:10 to 23:40.
    for (int d = 0; d < kDays; d += 3) {
        const QByteArray date = MonitorText::dayText(kFirst.localDay() + d);
        rows += date + "T14:00:00+01:00," + date + "T14:20:00+01:00,exclude,,the user mowing\n";
        rows += date + "T22:10:00+01:00," + date + "T23:40:00+01:00,kt,3,fan hum\n";
    }
    adjustments.write(rows);
}

double assessSeconds(const QString &dir, Assessment::Options o, int days, qint64 &lines, qint64 &rows)
{
    o.from = kFirst.localDay();
    // `to` is inclusive: for 3 days, `from` to `from` + 2.
    o.to = kFirst.localDay() + days - 1;
    QElapsedTimer t;
    t.start();
    const Assessment::Result r = Assessment::assessFolder(dir, o);
    const QByteArray csv = AssessmentCsv::text(r, false);
    // The timing covers building the CSV text as well as the assessment.
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!r.error.isEmpty())
        qFatal("assess failed: %s", qPrintable(r.error));
    lines = r.lines;
    // One newline belongs to the header, so the rows are the newlines minus one.
    rows = csv.count('\n') - 1;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto folder = writeBenchFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), "assess", writeFolder);
    const QTemporaryDir &tmp = *folder;
    QElapsedTimer t;

    Assessment::Options ta;
    ta.area = TaLaerm::Area::WA;
    ta.state = GermanHolidays::State::NW;
    qint64 lines = 0, rows = 0;
    // The 3-day run comes first because the peak resident memory only ever grows, so the later
    // 30-day figure minus this one is the growth.
    const double s3 = assessSeconds(tmp.path(), ta, 3, lines, rows);
    const double rss3 = peakRssMb();
    std::printf("assess_ta_laerm_3_days: %.3f s\n", s3);
    std::printf("peak_rss_3_days: %.1f MB\n", rss3);
    const double s30 = assessSeconds(tmp.path(), ta, kDays, lines, rows);
    const double rss30 = peakRssMb();
    std::printf("assess_ta_laerm_30_days: %.3f s\n", s30);
    std::printf("lines_30_days: %lld lines\n", static_cast<long long>(lines));
    std::printf("rows_30_days: %lld rows\n", static_cast<long long>(rows));
    std::printf("lines_per_second: %.1f M/s\n", double(lines) / s30 / 1e6);
    Assessment::Options lden;
    lden.standard = Assessment::Standard::Lden;
    const double l30 = assessSeconds(tmp.path(), lden, kDays, lines, rows);
    std::printf("assess_lden_30_days: %.3f s\n", l30);
    std::printf("peak_rss_30_days: %.1f MB\n", peakRssMb());
    std::printf("rss_growth_3_to_30_days: %.1f MB\n", rss30 - rss3);
    std::fflush(stdout);

    t.start();
    {
        // The block scope ends the compressor before the timer is read and before the folder is
        // assessed again. The bound `kFirst` + `kDays` covers all thirty written days.
        JournalCompressor compressor(tmp.path());
        compressor.compressBefore(kFirst.localDay() + kDays);
    }
    std::printf("compress_folder: %.1f s\n", double(t.elapsed()) / 1000.0);
    // These are the same TA Lärm options and days as before, now read from the compressed
    // journals.
    const double c30 = assessSeconds(tmp.path(), ta, kDays, lines, rows);
    std::printf("assess_ta_laerm_30_days_compressed: %.3f s\n", c30);
    std::printf("lines_30_days_compressed: %lld lines\n", static_cast<long long>(lines));
    std::printf("peak_rss_compressed: %.1f MB\n", peakRssMb());
    return 0;
}
