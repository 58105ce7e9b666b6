// End to end: `k352-cli monitor` on the simulated meter behind a symbolic link, through the real
// serial port. A loud spell raises warning and alarm (and runs the --on-event command); the adapter
// is pulled and plugged back; the meter is switched off and on (lost, resumed, no samples made up
// for the gap), while the event command fails once and hangs once; then the monitor is killed with SIGKILL and started again on the same folder,
// where the period it died in continues and every period keeps exactly one row.
#include "monitor/Sample.h"
#include "sim/LevelCommands.h"
#include "sim/PtyMeter.h"
#include "support/CliProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <set>
#include <vector>

namespace {

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

qint64 stampMs(const QByteArray &text)
{
    const auto s = MonitorText::parseStamp(std::string_view(text.constData(), size_t(text.size())));
    return s ? s->utcMs : -1;
}

using Monitor = CliProcess;

// A level command to the simulated meter, as k352-sim takes it on standard input.
bool levelCommand(PtyMeter &meter, std::string_view word, std::string_view arg)
{
    bool ok = false;
    meter.withMeter([&](SimulatedMeter &m) { ok = applyLevelCommand(m, word, arg); });
    return ok;
}

} // namespace

class TestE2EMonitorCli : public QObject {
    Q_OBJECT
private slots:
    void spellReplugPowerCycleAndKillRestart();
    void shortSpellsBetweenSamplesShowInLmaxAndAlarms();
    void folderFaultsHaveTheirOwnExitCodes();
    void summarizeNamesWhatItCannotUse();
};

void TestE2EMonitorCli::spellReplugPowerCycleAndKillRestart()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString link = tmp.filePath("usb-kavor_352-4-if00-port0");
    const QDir out(tmp.filePath("monitor"));
    const QString hook = tmp.filePath("hook.csv");
    PtyMeter meter;
    meter.setLinkPath(link);
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    QVERIFY(levelCommand(meter, "level", "50"));

    const QStringList args{"--port", link, "monitor", "--out", out.path(), "--interval", "0.1", "--period", "5",
                           "--warn", "70", "--alarm", "80", "--hold", "0.5", "--on-event",
                           "printf '%s,%s,%s\\n' \"$K352_EVENT\" \"$K352_LEVEL\" \"$K352_DETAIL\" >> " + hook
                               + "; case $K352_EVENT in start) exit 3;; warning) sleep 15;; esac"};
    Monitor first;
    first.start(args);
    const auto samples = [&] { return rowsOfFiles(out, "*.samples.csv").size(); };
    QVERIFY2(first.waitFor([&] { return samples() >= 5; }, 15000), first.err.constData());

    QVERIFY(levelCommand(meter, "spell", "85 2"));
    QVERIFY2(first.waitFor([&] { return first.err.contains("warning-end"); }, 8000), first.err.constData());

    // The adapter out for 1.5 s: the monitor reopens the link's path and carries on.
    const QString firstTerminal = meter.slavePath();
    const qint64 unpluggedAt = nowMs();
    meter.replug(1500);
    QTRY_VERIFY_WITH_TIMEOUT(meter.slavePath() != firstTerminal, 5000);
    const qint64 pluggedAt = nowMs();
    qsizetype before = samples();
    QVERIFY2(first.waitFor([&] { return samples() > before + 5; }, 15000), first.err.constData());

    // The meter off for 4.5 s.
    const qint64 offAt = nowMs();
    meter.powerOff();
    first.waitFor([] { return false; }, 4500);
    const qint64 onAt = nowMs();
    meter.powerOn();
    before = samples();
    QVERIFY2(first.waitFor([&] { return first.err.contains("resumed") && samples() > before + 5; }, 15000),
             first.err.constData());

    // SIGKILL early in a period, so that the second run starts within it.
    QVERIFY(first.waitFor([] { return Stamp::now().localMsOfDay() % 5000 < 500; }, 6000));
    const qint64 killedAt = nowMs();
    first.p.kill();
    QVERIFY(first.p.waitForFinished(5000));
    first.read();

    Monitor second;
    second.start(args + QStringList{"--duration", "3"});
    QVERIFY(second.p.waitForFinished(20000));
    second.read();
    QVERIFY2(second.p.exitStatus() == QProcess::NormalExit && second.p.exitCode() == 0, second.err.constData());

    // The journal: every line whole, in time order; a spell at 85 dB; nothing dated while the
    // adapter was out or the meter off (the margin covers a frame already on its way).
    const QList<QByteArray> journal = rowsOfFiles(out, "*.samples.csv");
    std::map<qint64, int> perPeriod; // local period start -> samples
    qint64 previous = 0, restartFirst = 0;
    int loud = 0;
    for (const QByteArray &line : journal) {
        const auto s = MonitorText::parseSampleLine(std::string_view(line.constData(), size_t(line.size())));
        QVERIFY2(s, line.constData());
        QVERIFY2(s->time.utcMs > previous, line.constData());
        previous = s->time.utcMs;
        QVERIFY2(!(s->time.utcMs > unpluggedAt + 200 && s->time.utcMs < pluggedAt), line.constData());
        QVERIFY2(!(s->time.utcMs > offAt + 200 && s->time.utcMs < onAt), line.constData());
        loud += s->tenths == 850;
        if (!restartFirst && s->time.utcMs > killedAt)
            restartFirst = s->time.utcMs;
        perPeriod[(s->time.localMs() / 5000) * 5000 - s->time.offsetS * 1000LL] += 1;
    }
    QVERIFY(loud >= 10);
    QVERIFY(restartFirst > 0);

    // Events in order, as the files and the --on-event command saw them.
    QStringList names;
    qint64 lastLost = 0;
    for (const QByteArray &row : rowsOfFiles(out, "*.events.csv")) {
        const QList<QByteArray> f = row.split(',');
        names << QString::fromLatin1(f.value(1));
        if (f.value(1) == "lost")
            lastLost = stampMs(f.value(0));
    }
    // Three seconds after the meter went off (a replug that takes that long is lost as well).
    QVERIFY2(lastLost >= offAt + 2900 && lastLost < onAt + 500, qPrintable(QString::number(lastLost - offAt)));
    const QString sequence = names.join(' ');
    QVERIFY2(sequence.startsWith("start warning alarm "), qPrintable(sequence));
    QVERIFY2(sequence.contains("alarm-end") && sequence.contains("warning-end"), qPrintable(sequence));
    QVERIFY2(sequence.contains(QRegularExpression("lost resumed( lost resumed)? start stop$")), qPrintable(sequence));
    QFile hookFile(hook);
    QVERIFY(hookFile.open(QIODevice::ReadOnly));
    const QByteArray hooked = hookFile.readAll();
    QVERIFY2(hooked.contains("warning,85.0,70.0\n") && hooked.contains("alarm,85.0,80.0\n"), hooked.constData());
    QVERIFY2(hooked.contains("alarm-end,85.0,max 85.0 dB for "), hooked.constData());
    QVERIFY2(hooked.contains("lost,,\nresumed,,\n"), hooked.constData());
    // A command that fails is reported; one that hangs is reported and does not hold the sampling up.
    QVERIFY2(first.err.contains("--on-event: the command for start at ") && first.err.contains("failed with exit code 3"),
             first.err.constData());
    QVERIFY2(QString::fromUtf8(first.err).contains(QRegularExpression("the command for warning at \\S+ is still running after 10 s; left behind")),
             first.err.constData());

    // Exactly one row per period, each counting the journal's samples of it (a period of a run in
    // which no sample came, the meter off, has a row with none); the period the first run died in
    // holds the samples of both runs.
    const QList<QByteArray> periods = rowsOfFiles(out, "*.periods.csv");
    std::set<qint64> starts;
    for (const QByteArray &row : periods) {
        const QList<QByteArray> f = row.split(',');
        const qint64 start = stampMs(f[0].chopped(6) + ".000" + f[0].right(6));
        QVERIFY2(starts.insert(start).second, row.constData());
        QVERIFY2(f.value(2).toInt() == (perPeriod.count(start) ? perPeriod[start] : 0), row.constData());
    }
    for (const auto &[start, count] : perPeriod)
        QVERIFY(starts.count(start));
    qint64 killedRowStart = -1;
    for (const auto &[start, count] : perPeriod) {
        if (start <= killedAt && killedAt < start + 5000)
            killedRowStart = start;
    }
    QVERIFY(killedRowStart > 0);
    QVERIFY2(restartFirst < killedRowStart + 5000, "the second run did not start in the period the first died in");
    // What the second run printed are the rows it finished, the last one closed by the stop.
    const QList<QByteArray> printed = second.out.split('\n');
    QVERIFY(printed.size() >= 2 && printed.last().isEmpty());
    for (const QByteArray &line : printed.mid(0, printed.size() - 1))
        QVERIFY2(periods.contains(line), line.constData());
    QCOMPARE(printed[printed.size() - 2], periods.last());

    // The live files are what a rebuild from the journal gives.
    const QDir copy(tmp.filePath("copy"));
    QVERIFY(QDir().mkpath(copy.path()));
    for (const QString &name : out.entryList(QDir::Files))
        QVERIFY(QFile::copy(out.filePath(name), copy.filePath(name)));
    QProcess summarize;
    summarize.start(QCoreApplication::applicationDirPath() + "/k352-cli", {"summarize", copy.path(), "--period", "5"});
    QVERIFY(summarize.waitForFinished(20000));
    QCOMPARE(summarize.exitCode(), 0);
    QCOMPARE(rowsOfFiles(copy, "*.periods.csv"), periods);
    QCOMPARE(rowsOfFiles(copy, "days.csv"), rowsOfFiles(out, "days.csv"));
    meter.stop();
}

void TestE2EMonitorCli::shortSpellsBetweenSamplesShowInLmaxAndAlarms()
{
    // Spells of 0.4 s at 90 dB over 60 dB while one sample a second is taken: most fall between
    // two samples, yet every frame counts, so each raises its alarm with its true maximum and
    // duration, and sets the Lmax of its period.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    QVERIFY(levelCommand(meter, "level", "60"));
    Monitor m;
    m.start({"--port", meter.slavePath(), "monitor", "--out", tmp.filePath("monitor"), "--interval", "1", "--period",
             "5", "--alarm", "80"});
    QVERIFY2(m.waitFor([&] { return m.err.contains(" start "); }, 15000), m.err.constData());
    constexpr int kSpells = 6;
    for (int i = 0; i < kSpells; ++i) {
        m.waitFor([] { return false; }, 1300);
        QVERIFY(levelCommand(meter, "spell", "90 0.4"));
    }
    // Until the period of the last spell has been printed.
    m.waitFor([] { return false; }, 6000);
    m.p.terminate();
    QVERIFY(m.p.waitForFinished(10000));
    m.read();
    QCOMPARE(m.p.exitCode(), 0);

    // Each spell from its alarm to its end, as reported.
    std::vector<std::pair<qint64, qint64>> spells;
    for (const QByteArray &line : m.err.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        const auto t = MonitorText::parseStamp(std::string_view(f[0].constData(), size_t(f[0].size())));
        if (f.value(1) == "alarm") {
            QCOMPARE(f.value(2), QByteArray("80.0"));
            spells.push_back({t->utcMs, -1});
        } else if (f.value(1) == "alarm-end") {
            QVERIFY2(!spells.empty() && spells.back().second < 0, line.constData());
            spells.back().second = t->utcMs;
            QVERIFY2(line.contains(" max 90.0 dB for "), line.constData());
            const double seconds = f.value(6).toDouble();
            QVERIFY2(seconds >= 0.3 && seconds <= 0.6, line.constData());
        }
    }
    QCOMPARE(int(spells.size()), kSpells);
    // The printed period rows: Lmax 90.0 where a spell's frames were counted, 60.0 elsewhere. A
    // spell's frames count in the journal line at or after them (within the interval and its
    // tolerance), which may lie in the next period.
    std::vector<int> shown(spells.size(), 0);
    for (const QByteArray &row : m.out.split('\n')) {
        const QList<QByteArray> f = row.split(',');
        if (f.size() < 12 || f[2] == "0")
            continue;
        const auto start = MonitorText::parseStamp(std::string_view((f[0].chopped(6) + ".000" + f[0].right(6)).constData()));
        QVERIFY2(start, row.constData());
        const qint64 from = start->utcMs, to = from + 5000;
        bool reached = false;
        for (size_t i = 0; i < spells.size(); ++i) {
            if (spells[i].first < to && spells[i].second + 1500 >= from && f[5] == "90.0") {
                reached = true;
                ++shown[i];
            }
        }
        QVERIFY2(f[5] == (reached ? "90.0" : "60.0"), row.constData());
    }
    for (size_t i = 0; i < spells.size(); ++i)
        QVERIFY2(shown[i] >= 1, qPrintable(QString::number(i)));
    meter.stop();
}

void TestE2EMonitorCli::folderFaultsHaveTheirOwnExitCodes()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Options the run's check refuses: exit 1, before any port is touched or folder made.
    for (const auto &[option, why] : {std::pair<QStringList, QByteArray>{{"--warn", "80", "--alarm", "70"}, "--warn must not be above --alarm"},
                                      {{"--period", "7"}, "--period must be a whole divisor of 86400 seconds"}}) {
        Monitor bad;
        bad.start(QStringList{"--port", tmp.filePath("no-such-port"), "monitor", "--out", tmp.filePath("bad")} + option);
        QVERIFY(bad.p.waitForFinished(10000));
        bad.read();
        QCOMPARE(bad.p.exitCode(), 1);
        QVERIFY2(bad.err.contains(why), bad.err.constData());
        QVERIFY(!QDir(tmp.filePath("bad")).exists());
    }
    // A folder that cannot be made: refused before any port is touched (this one does not exist).
    QFile blocker(tmp.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Monitor refused;
    refused.start({"--port", tmp.filePath("no-such-port"), "monitor", "--out", tmp.filePath("file/sub")});
    QVERIFY(refused.p.waitForFinished(10000));
    refused.read();
    QCOMPARE(refused.p.exitCode(), 4);
    QVERIFY2(refused.err.contains("cannot be created"), refused.err.constData());

    // A folder whose latest journal cannot be read, and one that records other bands: refused
    // before any port is touched.
    const QDir broken(tmp.filePath("broken"));
    QVERIFY(QDir().mkpath(broken.path()));
    QVERIFY(QFile::link(tmp.filePath("gone.csv"), broken.filePath("2026-12-11.samples.csv")));
    QFile bands(broken.filePath("bands.csv"));
    QVERIFY(bands.open(QIODevice::WriteOnly));
    bands.write("day,evening,night\n7,19,23\n");
    bands.close();
    for (const auto &[extra, code, says] : {std::tuple{QStringList{}, 4, "2026-12-11.samples.csv: cannot be read: "},
                                            std::tuple{QStringList{"--bands", "6,18,22"}, 1, "bands 7,19,23"}}) {
        Monitor m;
        m.start(QStringList{"--port", tmp.filePath("no-such-port"), "monitor", "--out", broken.path()} + extra);
        QVERIFY(m.p.waitForFinished(10000));
        m.read();
        QCOMPARE(m.p.exitCode(), code);
        QVERIFY2(m.err.contains(says) && !m.err.contains("no-such-port"), m.err.constData());
    }

    // The folder removed while the monitor writes into it.
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    const QDir out(tmp.filePath("monitor"));
    Monitor m;
    m.start({"--port", meter.slavePath(), "monitor", "--out", out.path(), "--interval", "0.1", "--period", "5"});
    QVERIFY2(m.waitFor([&] { return rowsOfFiles(out, "*.samples.csv").size() >= 3; }, 15000), m.err.constData());
    QVERIFY(QDir(out).removeRecursively());
    QVERIFY(m.p.waitForFinished(10000));
    m.read();
    QCOMPARE(m.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m.p.exitCode(), 6);
    QVERIFY2(m.err.contains(out.path().toUtf8()) && m.err.contains("written before is intact"), m.err.constData());
    meter.stop();
}

void TestE2EMonitorCli::summarizeNamesWhatItCannotUse()
{
    // A folder of the older form: a journal of four columns with a level of 250 dB and a line cut
    // short in the middle, a periods file whose journal is gone, and a journal that is a link to
    // nothing, whose day's files were there before.
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    auto put = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    QByteArray journal = "time,level,weighting,response\n";
    for (int m = 0; m < 60; ++m)
        journal += QStringLiteral("2026-12-10T14:%1:00.000+01:00,55.0,A,FAST\n").arg(m, 2, 10, QChar('0')).toLatin1();
    journal.replace("14:07:00.000+01:00,55.0", "14:07:00.000+01:00,250.0");
    journal.replace("2026-12-10T14:30:00.000+01:00,55.0,A,FAST\n", "2026-12-10T14:3\n");
    put("2026-12-10.samples.csv", journal);
    put("2026-12-10.events.csv", "time,event,detail\n2026-12-10T14:00:00.000+01:00,start,interval 60.0 s period 900 s\n");
    const QByteArray oldDays = "date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90\n"
                               "2026-12-01,9,0.1,50.0,50.0,,,,50.0,50.0\n2026-12-11,9,0.1,51.0,51.0,,,,51.0,51.0\n"
                               "2026-12-12,9,0.1,52.0,52.0,,,,52.0,52.0\n";
    put("days.csv", oldDays);
    const QByteArray leftPeriods = "start,end,samples,coverage,Leq,Lmax,Lmin,L5,L10,L50,L90,L95\n"
                                   "2026-12-01T10:00:00+01:00,2026-12-01T10:15:00+01:00,9,1.0,50.0,50.0,50.0,50.0,50.0,50.0,50.0,50.0\n";
    put("2026-12-01.periods.csv", leftPeriods);
    put("2026-12-12.periods.csv", leftPeriods);
    QVERIFY(QFile::link(tmp.filePath("usb/2026-12-12.samples.csv"), dir.filePath("2026-12-12.samples.csv")));

    CliProcess summarize;
    summarize.start({"summarize", dir.path(), "--bands", "6,18,22"});
    QVERIFY(summarize.p.waitForFinished(20000));
    summarize.read();
    const QByteArray &err = summarize.err;
    QCOMPARE(summarize.p.exitCode(), 4);
    QVERIFY2(err.contains("2026-12-10.samples.csv: 2 lines skipped (not a sample: unreadable, or a level outside 0 to 200 dB), "
                          "the first at line 9"),
             err.constData());
    QVERIFY2(err.contains("2026-12-12.samples.csv: cannot be read: No such file or directory; the files of its day are "
                          "left as they were"),
             err.constData());
    QVERIFY2(err.contains("2026-12-01.periods.csv: left as it was: the journal of its day is gone"), err.constData());
    QVERIFY2(err.contains("days.csv: the rows of 2026-12-01 are left as they were"), err.constData());

    // The readable day in the current form, 58 samples in four periods; the rest as it was.
    const QList<QByteArray> periods = rowsOfFiles(dir, "2026-12-10.periods.csv");
    QCOMPARE(periods.size(), 4);
    QVERIFY2(periods[0].startsWith("2026-12-10T14:00:00+01:00,2026-12-10T14:15:00+01:00,14,") && periods[0].endsWith(",A,FAST"),
             periods[0].constData());
    QCOMPARE(rowsOfFiles(dir, "days.csv"),
             (QList<QByteArray>{"2026-12-01,9,0.1,50.0,50.0,,,,50.0,50.0",
                                "2026-12-10,58,4.0,55.0,55.0,,,,55.0,55.0,7.9,0.0,0.0,A",
                                "2026-12-11,9,0.1,51.0,51.0,,,,51.0,51.0", "2026-12-12,9,0.1,52.0,52.0,,,,52.0,52.0"}));
    QFile days(dir.filePath("days.csv"));
    QVERIFY(days.open(QIODevice::ReadOnly));
    QVERIFY(days.readLine().startsWith("date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90,day_coverage,"));
    QCOMPARE(rowsOfFiles(dir, "2026-12-12.periods.csv"), rowsOfFiles(dir, "2026-12-01.periods.csv"));
    QFile bands(dir.filePath("bands.csv"));
    QVERIFY(bands.open(QIODevice::ReadOnly));
    QCOMPARE(bands.readAll(), QByteArray("day,evening,night\n6,18,22\n"));
}

QTEST_GUILESS_MAIN(TestE2EMonitorCli)
#include "test_e2e_monitor_cli.moc"
