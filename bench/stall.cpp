// How long the window's event loop stands still while the meter runs a job: the real port against
// the simulated meter on a pseudo-terminal at 9600 baud, a 1 ms timer on the event loop, and the
// longest gap between two of its ticks during a whole download of the logger memory and during
// each set-up command. The window stays responsive when every gap is short (goal: under 50 ms).
#include "logger/QuietUis.h"
#include "meter/Meter.h"
#include "sim/PtyMeter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// The longest gap between two ticks of a 1 ms timer while job runs, in ms; the job's own
// duration in duration.
template <typename Job>
double longestStall(Job &&job, double &duration, bool &ok)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(1);
    bool done = false;
    QTimer::singleShot(0, [&] {
        last = clock.nsecsElapsed();
        const qint64 start = last;
        ok = job();
        duration = double(clock.nsecsElapsed() - start) / 1e9;
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return double(longest) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    PtyMeter sim;
    if (!dir.isValid() || !sim.start()) {
        std::fprintf(stderr, "no simulated meter: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    Meter meter(std::make_unique<SystemClock>(), [](const QString &e) { std::fprintf(stderr, "%s\n", qPrintable(e)); });
    if (!meter.connectMeter(sim.slavePath())) {
        std::fprintf(stderr, "the simulated meter does not answer\n");
        return 1;
    }
    QuietLoggerUi loggerUi;
    QuietSetupUi setupUi;
    struct Step {
        const char *name;
        std::function<bool()> job;
    };
    const Step steps[] = {
        {"download", [&] { return meter.download(loggerUi, dir.path() + QStringLiteral("/")).ok(); }},
        {"set_clock", [&] { return meter.setClock(setupUi).ok(); }},
        {"set_interval", [&] { return meter.setRecordingInterval(setupUi).ok(); }},
        {"information_memory_test", [&] { return meter.readLoggerInformation(setupUi).ok(); }},
        {"erase", [&] { return meter.eraseLogger(setupUi).ok(); }},
    };
    bool allOk = true;
    for (const Step &s : steps) {
        double duration = 0;
        bool ok = false;
        const double stall = longestStall(s.job, duration, ok);
        if (!ok) {
            std::fprintf(stderr, "%s failed\n", s.name);
            allOk = false;
            continue;
        }
        std::printf("stall_%s: %.1f ms\n", s.name, stall);
        std::printf("duration_%s: %.2f s\n", s.name, duration);
        std::fflush(stdout);
    }
    meter.close();
    sim.stop();
    return allOk ? 0 : 1;
}
