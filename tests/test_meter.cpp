// The meter object against the simulated meter on a pseudo-terminal: each frame decoded once into
// a reading, the recording mark kept from it, and the link's status as it goes from searching to
// connected, paused by a command holding the port, lost and back.
#include "link/PortLoans.h"
#include "meter/Meter.h"
#include "sim/PtyMeter.h"
#include "support/Frames.h"
#include "support/RunUntil.h"

#include <QtTest>

class TestMeter : public QObject {
    Q_OBJECT
private slots:
    void readingsAndStatusFromTheSimulatedMeter();
    void readingOfTheRecallAndMaxMinDisplays();
    void aJobLeavesTheEventLoopRunning();
};

void TestMeter::readingsAndStatusFromTheSimulatedMeter()
{
    PtyMeter sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    QStringList errors;
    Meter meter(std::make_unique<SystemClock>(), [&](const QString &e) { errors << e; });
    QList<LinkStatus> statuses;
    QList<LiveReading> readings;
    connect(&meter, &Meter::linkStatusChanged, this, [&](const LinkStatus &s) { statuses << s; });
    connect(&meter, &Meter::reading, this, [&](const LiveReading &r) { readings << r; });

    QCOMPARE(meter.status().state, LinkStatus::State::Searching);
    QVERIFY(meter.connectMeter(sim.slavePath()));
    QCOMPARE(statuses, (QList<LinkStatus>{{LinkStatus::State::Connected, {}}}));
    QVERIFY(!readings.isEmpty());
    const LiveReading first = readings.last();
    QVERIFY(first.isLevel && first.weightingA && first.fast && !first.recording);
    QCOMPARE(first.level, float(first.tenths) * 0.1f);
    QVERIFY(first.tenths >= 300 && first.tenths <= 1300);
    QVERIFY(first.time > 0);

    // What the meter shows changes: the next readings say so, and the recording mark follows.
    sim.withMeter([](SimulatedMeter &m) {
        m.state().weightingA = false;
        m.state().fast = false;
        m.state().recording = true;
        m.state().maxMinMode = true;
        m.state().maxMinSelector = 0x04;
    });
    QVERIFY(runUntil([&] { return readings.last().recording; }, 3000));
    const LiveReading shown = readings.last();
    QVERIFY(!shown.weightingA && !shown.fast && shown.maxMin);
    QCOMPARE(shown.selector, MaxMinSelector::Max);
    QCOMPARE(shown.displayCount, shown.maximumWord);
    QVERIFY(meter.state().MeterRecording);

    // A command holds the port: paused with its reason, nested holds are one pause.
    statuses.clear();
    {
        PortLoan download(meter.state().Loans, QStringLiteral("download"));
        PortLoan inner(meter.state().Loans, QStringLiteral("recall"));
        QCOMPARE(meter.status(), (LinkStatus{LinkStatus::State::Paused, QStringLiteral("download")}));
    }
    QCOMPARE(statuses, (QList<LinkStatus>{{LinkStatus::State::Paused, QStringLiteral("download")},
                                          {LinkStatus::State::Connected, {}}}));

    // The meter falls silent: lost; it speaks again: connected.
    sim.silence(-1);
    QVERIFY(runUntil([&] { return meter.status().state == LinkStatus::State::Lost; }, 6000));
    sim.resume();
    QVERIFY(runUntil([&] { return meter.status().state == LinkStatus::State::Connected; }, 8000));
    QVERIFY(errors.isEmpty());
    meter.close();
    sim.stop();
}

void TestMeter::readingOfTheRecallAndMaxMinDisplays()
{
    // Recall display: the level field holds the stored value as BCD, with its signed number.
    LiveReading r = LiveReading::decode(readingFrame(0x00, 0x43, 0x0453, 0, 0, 0xFF), 2.5);
    QVERIFY(!r.isLevel && r.recallShown);
    QCOMPARE(r.tenths, 453);
    QCOMPARE(r.level, 45.3f);
    QCOMPARE(int(r.recallNumber), -1);
    QCOMPARE(r.time, 2.5);
    // MAX/MIN mode: the level is binary; the digits show the selected extreme.
    r = LiveReading::decode(readingFrame(0x04, 0x48, 700, 900, 400), 0);
    QVERIFY(r.isLevel);
    QCOMPARE(r.tenths, 700);
    QCOMPARE(r.displayCount, 400);
    QCOMPARE(r.maximum(), 90.0f);
    QCOMPARE(r.minimum(), 40.0f);
}

// The stored values read while the event loop goes on: timers tick and the pause is reported
// while the job runs, a second job asked for meanwhile is refused, and the live link is back after.
void TestMeter::aJobLeavesTheEventLoopRunning()
{
    struct Rows : RecallUi {
        int rows = 0;
        QStringList messages;
        void prepareWindow() override {}
        void clearRows() override {}
        void setRow(int, const QStringList &) override { ++rows; }
        void message(const QString &text) override { messages << text; }
        void setBusyCursor(bool) override {}
    } ui;
    PtyMeter sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    Meter meter(std::make_unique<SystemClock>(), [](const QString &) {});
    QVERIFY(meter.connectMeter(sim.slavePath()));
    int ticks = 0;
    MeterResult<> second;
    QList<LinkStatus> duringJob;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] {
        if (!meter.jobRunning())
            return;
        if (ticks++ == 0)
            second = meter.pressKey('f');
        duringJob << meter.status();
    });
    tick.start(10);
    const auto recalled = meter.readStoredValues(ui);
    tick.stop();
    QVERIFY2(recalled.ok(), qPrintable(ui.messages.join(" | ")));
    QCOMPARE(ui.rows, recalled.value.readings.size());
    QVERIFY(!recalled.value.readings.isEmpty());
    // Several ticks came while the job ran (how many depends on the machine's load).
    QVERIFY(ticks >= 3);
    QCOMPARE(second.status, JobStatus::Busy);
    QCOMPARE(duringJob.last(), (LinkStatus{LinkStatus::State::Paused, QStringLiteral("recall")}));
    QVERIFY(!meter.jobRunning());
    const quint32 before = meter.link().decodedFrames();
    QVERIFY(runUntil([&] { return meter.link().decodedFrames() > before + 2; }, 3000));
    QCOMPARE(meter.status().state, LinkStatus::State::Connected);
    meter.close();
    sim.stop();
}

QTEST_MAIN(TestMeter)
#include "test_meter.moc"
