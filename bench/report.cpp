// The measurement report of a monitoring folder at one line a second: the time to gather and
// write the PDF of one day and of 30 days (with exclusions, KT spans, diary notes and a warning
// each evening), the process's peak memory, and the size of each PDF. The folder is written to
// `[dir]` (default a temporary folder) and removed afterwards.
#include "bench/JournalDays.h"
#include "bench/PeakMemory.h"
#include "monitor/Journal.h"
#include "report/ReportPdf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kDays = 30;

const Stamp kFirst = *MonitorText::parseStamp("2026-11-02T00:00:00.000+01:00");

// A quiet street by day and at night, a venue from 19:00 to 23:00 with a beat every 5 s; a
// warning each evening, exclusions, KT spans and diary notes every other day.
void writeFolder(const QString &dir)
{
    quint32 noise = 4711;
    writeJournalDays(dir, kFirst, kDays, 86400, [&noise](int d, qint64 s) {
        noise = noise * 1664525u + 1013904223u;
        const qint64 hour = s / 3600;
        const int base = hour >= 19 && hour < 23 ? 560 : hour >= 6 && hour < 22 ? 450 : 360;
        Sample line;
        line.time = {kFirst.utcMs + (qint64(d) * 86400 + s) * 1000, kFirst.offsetS};
        line.tenths = base + int(noise >> 16) % 40;
        line.leqTenths = line.tenths;
        line.maxTenths = line.tenths + (base == 560 && s % 5 == 0 ? 80 : int(noise >> 8) % 30);
        line.minTenths = line.tenths - int(noise >> 12) % 25;
        line.frames = 10;
        return line;
    });
    QByteArray rows = Adjustments::Header + '\n';
    for (int d = 0; d < kDays; ++d) {
        const QByteArray date = MonitorText::dayText(kFirst.localDay() + d);
        QFile events(dir + "/" + date + ".events.csv");
        if (!events.open(QIODevice::WriteOnly))
            qFatal("cannot write the events");
        events.write("time,event,detail\n" + (d == 0 ? date + "T00:00:00.000+01:00,start,interval 1.0 s period 900 s\n" : QByteArray())
                     + date + "T19:00:00.000+01:00,warning,64.0\n" + date + "T22:59:59.000+01:00,warning-end,max 72.0 dB for 14399.0 s\n");
        if (d % 2 == 0) {
            rows += date + "T10:00:00+01:00," + date + "T10:30:00+01:00,exclude,,our own lawn mower\n";
            rows += date + "T21:00:00+01:00," + date + "T22:00:00+01:00,kt,3,the kitchen fan hums\n";
            rows += date + "T23:10:00+01:00," + date + "T23:12:00+01:00,note,,bottles thrown into the container\n";
        }
    }
    QFile adjustments(Adjustments::fileName(dir));
    if (!adjustments.open(QIODevice::WriteOnly) || adjustments.write(rows) != rows.size())
        qFatal("cannot write the adjustments");
}

void report(const QString &dir, const QString &pdf, int days, const char *name)
{
    Report::Request request;
    request.dir = dir;
    request.options.area = TaLaerm::Area::WA;
    request.options.state = GermanHolidays::State::NW;
    request.options.from = kFirst.localDay();
    request.options.to = kFirst.localDay() + days - 1;
    QElapsedTimer t;
    t.start();
    Report::Data data;
    QString why;
    if (Report::gather(request, data, why) != Report::Problem::None)
        qFatal("gather failed: %s", qPrintable(why));
    const double gathered = double(t.nsecsElapsed()) / 1e9;
    if (!Report::writePdf(data, pdf, why))
        qFatal("writing failed: %s", qPrintable(why));
    const double s = double(t.nsecsElapsed()) / 1e9;
    std::printf("report_%s_gather: %.3f s\n", name, gathered);
    std::printf("report_%s: %.3f s\n", name, s);
    std::printf("report_%s_pdf_size: %.2f MB\n", name, double(QFileInfo(pdf).size()) / 1e6);
    std::printf("peak_rss_after_%s: %.1f MB\n", name, peakRssMb());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto tmp = writeBenchFolder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), "report", writeFolder);
    report(tmp->path(), tmp->path() + "/one-day.pdf", 1, "1_day");
    report(tmp->path(), tmp->path() + "/thirty-days.pdf", kDays, "30_days");
    return 0;
}
