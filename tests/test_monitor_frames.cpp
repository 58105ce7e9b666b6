// A monitoring run on virtual time, as its subscribers see it: every live frame counts in the
// figures of its journal line (energy mean, extremes, count, range marks; after a gap only as far
// back as the line reaches; one weighting per line) and in the warning and alarm spells, whose
// hold and duration are measured frame by frame.
#include "monitor/MonitorRun.h"
#include "support/Frames.h"
#include "support/VirtualMonitorTime.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <ctime>

class TestMonitorFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void everyFrameCountsInItsLineAndInTheSpells();
};

void TestMonitorFrames::everyFrameCountsInItsLineAndInTheSpells()
{
    QTemporaryDir dir;
    VirtualMonitorTime time(MonitorText::parseStamp("2026-12-11T14:00:00.000+01:00")->utcMs);
    MonitorConfig config{dir.path(), 1000, 60, 700, 800, 300};
    MonitorRun run(config, time);
    QStringList samples, events, periods;
    QList<bool> link;
    const qint64 t0 = time.now().utcMs;
    connect(&run, &MonitorRun::sampleTaken, [&](const Sample &s) {
        samples << QStringLiteral("%1 %2 n%3 leq%4 max%5 min%6 f%7 %8")
                       .arg(s.time.utcMs - t0)
                       .arg(s.tenths)
                       .arg(s.frames)
                       .arg(s.leqTenths)
                       .arg(s.maxTenths)
                       .arg(s.minTenths)
                       .arg(s.flags)
                       .arg(MonitorText::weightingText(s.weighting));
    });
    connect(&run, &MonitorRun::eventOccurred, [&](const MonitorEvent &e) {
        events << QStringLiteral("%1 %2 %3").arg(e.time.utcMs - t0).arg(QString::fromLatin1(e.name), QString::fromLatin1(e.detail));
    });
    connect(&run, &MonitorRun::periodFinished, [&](const FinishedPeriod &p) { periods << QString::fromLatin1(p.row); });
    connect(&run, &MonitorRun::linkChanged, [&](bool live) { link << live; });
    QVERIFY(!run.start(nullptr));

    // Every 100 ms a frame (status A 0x18: A, FAST; 0x58 adds under range, 0x98 over range).
    std::map<qint64, QByteArray> frames;
    for (qint64 ms = 0; ms <= 3000; ms += 100)
        frames[ms] = liveFrame(0x18, 0x23, 600);
    for (qint64 ms : {1100, 1200, 1300, 1400}) // 0.4 s at 90 dB: warning and alarm after the 0.3 s hold
        frames[ms] = liveFrame(0x18, 0x23, 900);
    frames[1200] = liveFrame(0x98, 0x23, 900);
    frames[1600] = liveFrame(0x58, 0x23, 600);
    for (qint64 ms : {2500, 2600}) // 0.2 s at 95 dB: shorter than the hold
        frames[ms] = liveFrame(0x18, 0x23, 950);
    // 65 dB up to 3.4 s, silent for 2 s (the connection lives), C weighting and SLOW from 6.0 s,
    // silent from 6.0 s for 3.5 s (lost), back at 9.5 s.
    for (qint64 ms = 3100; ms <= 3400; ms += 100)
        frames[ms] = liveFrame(0x18, 0x23, 650);
    for (qint64 ms = 5400; ms < 6000; ms += 100)
        frames[ms] = liveFrame(0x18, 0x23, 610);
    frames[6000] = liveFrame(0x00, 0x23, 620);
    frames[9500] = liveFrame(0x00, 0x23, 630);
    for (qint64 ms = 0; ms <= 10000; ms += 100) {
        if (const auto f = frames.find(ms); f != frames.end())
            run.reading(readLiveFrame(f->second, time.now(), time.steadyMs()));
        if (ms % 500 == 0)
            run.tick();
        time.advance(100);
    }
    QCOMPARE(run.linkLive(), true);
    QVERIFY(!run.stop());

    // 10 frames a line; the spell's line: energy mean of 4 frames at 90 and 6 at 60 dB.
    const int spellLeq = int(std::lround(100 * std::log10((4e9 + 6e6) / 10)));
    QCOMPARE(samples, (QStringList{
        "0 600 n1 leq600 max600 min600 f0 A",
        "1000 600 n10 leq600 max600 min600 f0 A",
        QStringLiteral("2000 600 n10 leq%1 max900 min600 f3 A").arg(spellLeq),
        "3000 600 n10 leq" + QString::number(int(std::lround(100 * std::log10((2 * std::pow(10, 9.5) + 8e6) / 10))))
            + " max950 min600 f0 A",
        // The frames before the gap lie beyond the reach of the line after it.
        "5400 610 n1 leq610 max610 min610 f0 A",
        // The frames of A and FAST do not count in the line of C and SLOW.
        "6000 620 n1 leq620 max620 min620 f0 C",
        "9500 630 n1 leq630 max630 min630 f0 C",
    }));
    QCOMPARE(events, (QStringList{
        "0 start interval 1.0 s period 60 s",
        "1100 warning 70.0",
        "1100 alarm 80.0",
        "1500 warning-end max 90.0 dB for 0.4 s",
        "1500 alarm-end max 90.0 dB for 0.4 s",
        "6000 weighting A->C",
        "6000 weighting FAST->SLOW",
        "9000 lost ",
        "9500 resumed ",
        "10100 stop ",
    }));
    QCOMPARE(link, (QList<bool>{false, true}));
    // The period's Lmax and Lmin are those of its frames, not of its spot levels; the lines of C
    // and SLOW have a row of their own.
    QCOMPARE(periods.size(), 2);
    QCOMPARE(periods[0].split(',').mid(5, 2), (QStringList{"95.0", "60.0"}));
    QVERIFY(periods[0].endsWith(",A,FAST") && periods[1].endsWith(",C,SLOW"));
}

QTEST_GUILESS_MAIN(TestMonitorFrames)
#include "test_monitor_frames.moc"
