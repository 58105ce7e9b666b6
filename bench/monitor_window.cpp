// The monitoring window's day chart and folder: a day of 864,000 samples (10 a second) redrawn
// and paged to, and a folder of 30 days at one sample a second opened until its last day is shown.
#include "bench/JournalDays.h"
#include "monitor/Journal.h"
#include "monitor/MonitorTime.h"
#include "monitor/Summarize.h"
#include "monitor/ui/DayChart.h"
#include "monitor/ui/TfrmMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// `days` journals from 2026-12-01 with `perSecond` samples a second.
void writeJournals(const QString &dir, int days, int perSecond)
{
    const Stamp first = *MonitorText::parseStamp("2026-12-01T00:00:00.000+01:00");
    quint32 noise = 12345;
    writeJournalDays(dir, first, days, 86400LL * perSecond, [&](int d, qint64 i) {
        // A linear congruential step from a fixed seed, so every run writes the same levels.
        noise = noise * 1664525u + 1013904223u;
        Sample s;
        // Sample i of day d sits i*1000/perSecond ms into that day; at 10 a second, sample 5 is
        // 500 ms in.
        s.time = {first.utcMs + qint64(d) * 86400000 + i * 1000 / perSecond, first.offsetS};
        // The top 16 bits of noise modulo 550 keep each level between 350 and 899 tenths.
        s.tenths = 350 + int(noise >> 16) % 550;
        return s;
    });
}

// Runs f `runs` times and returns the fastest in ms, so one run slowed by other load is not
// counted.
template <typename F> double bestMs(int runs, F f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform given by the caller is kept; otherwise offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    SystemMonitorTime time;
    {
        QTemporaryDir dir;
        // Two days, so the window has a previous day to page to from the last one.
        writeJournals(dir.path(), 2, 10);
        summarizeFolder(dir.path(), 900);
        TfrmMonitor w(nullptr, time);
        w.resize(1200, 800);
        w.show();
        w.openFolder(dir.path());
        // Lets showing and opening finish before redraws are timed.
        QCoreApplication::processEvents();
        const double redraw = bestMs(20, [&] { w.chart->replot(); });
        const double page = bestMs(3, [&] {
            w.showPreviousDay();
            w.chart->replot();
            w.showNextDay();
            w.chart->replot();
        }) / 2;
        std::printf("day chart redraw, 864000 samples: %.1f ms\n", redraw);
        std::printf("paging to a day of 864000 samples: %.1f ms\n", page);
    }
    {
        QTemporaryDir dir;
        writeJournals(dir.path(), 30, 1);
        summarizeFolder(dir.path(), 900);
        QElapsedTimer t;
        // The clock starts after summarizing, so only the window's opening and its first redraw
        // are timed.
        t.start();
        TfrmMonitor w(nullptr, time);
        w.resize(1200, 800);
        w.show();
        w.openFolder(dir.path());
        w.chart->replot();
        std::printf("opening a 30-day folder at 1 sample/s until the last day is shown: %.1f ms\n",
                    double(t.nsecsElapsed()) / 1e6);
    }
    return 0;
}
