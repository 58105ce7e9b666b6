// End to end: `k352-cli monitor` run as the service unit runs it (its ExecStart line, with a
// site's configuration file that gives the port and the options), ended by SIGHUP and with its
// standard output closed early, as `monitor ... | head -1` does: each run ends with exit 0, the
// event stop and the open period closed. A configuration file that holds the MQTT password and
// that every user may read is refused; a port that another monitor holds is named with its reason.
#include "sim/PtyMeter.h"
#include "support/CliProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// The command line of the unit's ExecStart with the site NAME, its configuration file in etc and
// its folder in var, and this build's k352-cli.
QStringList serviceCommand(const QString &etc, const QString &var, const QString &name)
{
    QFile unit(QFINDTESTDATA("../dist/systemd/k352-monitor@.service"));
    if (!unit.open(QIODevice::ReadOnly))
        return {};
    QString line;
    for (const QString &l : QString::fromUtf8(unit.readAll()).split('\n')) {
        if (l.startsWith(QLatin1String("ExecStart=")))
            line = l.mid(10);
    }
    line.replace(QLatin1String("/etc/k352/"), etc + '/').replace(QLatin1String("/var/lib/k352/"), var + '/');
    line.replace(QLatin1String("%i"), name);
    QStringList args = line.split(' ', Qt::SkipEmptyParts);
    if (args.value(0) != QLatin1String("/usr/bin/k352-cli"))
        return {};
    return args.mid(1);
}

bool writeConfig(const QString &path, const QByteArray &text, QFileDevice::Permissions permissions)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size() && f.setPermissions(permissions);
}

// The last period row of the folder: its coverage shows a period closed before its end.
QByteArray lastPeriod(const QDir &dir)
{
    const QList<QByteArray> rows = rowsOfFiles(dir, "*.periods.csv");
    return rows.isEmpty() ? QByteArray() : rows.last();
}

} // namespace

class TestE2EServiceCli : public QObject {
    Q_OBJECT
private slots:
    void serviceCommandLineEndsCleanlyOnHangup();
    void closedStandardOutputDoesNotEndTheMonitor();
    void passwordFileReadableByAllAndBusyPortAreRefused();
};

void TestE2EServiceCli::serviceCommandLineEndsCleanlyOnHangup()
{
    QTemporaryDir tmp;
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    const QString etc = tmp.filePath("etc"), var = tmp.filePath("var");
    QVERIFY(QDir().mkpath(etc) && QDir().mkpath(var));
    QVERIFY(writeConfig(etc + "/garden.conf",
                        "# the garden\n--port " + meter.slavePath().toUtf8() + "\n\n--interval 0.2\n--period 3600\n",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    const QStringList args = serviceCommand(etc, var, "garden");
    QVERIFY2(args.size() > 4, "the unit's ExecStart is not k352-cli monitor as expected");

    CliProcess monitor;
    monitor.start(args);
    const QDir out(var + "/garden");
    QVERIFY2(monitor.waitFor([&] { return rowsOfFiles(out, "*.samples.csv").size() >= 5; }, 15000), monitor.err.constData());
    QVERIFY(monitor.err.contains("k352-cli: connected to the meter on " + meter.slavePath().toUtf8()));
    ::kill(pid_t(monitor.p.processId()), SIGHUP);
    QVERIFY(monitor.p.waitForFinished(10000));
    monitor.read();
    QCOMPARE(monitor.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(monitor.p.exitCode(), 0);
    QVERIFY2(rowsOfFiles(out, "*.events.csv").last().contains(",stop,"), monitor.err.constData());
    // The hour's period was closed at the stop, with the coverage of a part of it.
    const QList<QByteArray> period = lastPeriod(out).split(',');
    QCOMPARE(period.size(), 14);
    QVERIFY2(period[2].toInt() >= 5 && period[3].toDouble() < 1, lastPeriod(out).constData());
    QCOMPARE(monitor.out, lastPeriod(out) + '\n');
    meter.stop();
}

void TestE2EServiceCli::closedStandardOutputDoesNotEndTheMonitor()
{
    QTemporaryDir tmp;
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    const QString out = tmp.filePath("monitor");
    // Periods of a second: head takes the first line and goes, the monitor writes on.
    const QString cli = QCoreApplication::applicationDirPath() + "/k352-cli";
    QProcess pipeline;
    pipeline.start("sh", {"-c", "('" + cli + "' --port " + meter.slavePath() + " monitor --out " + out
                                    + " --interval 0.2 --period 1 --duration 5; echo $? > " + tmp.filePath("rc")
                                    + ") | head -1"});
    QVERIFY(pipeline.waitForFinished(20000));
    QCOMPARE(pipeline.readAllStandardOutput().count('\n'), 1);
    QFile rc(tmp.filePath("rc"));
    QVERIFY(rc.open(QIODevice::ReadOnly));
    QCOMPARE(rc.readAll().trimmed(), QByteArray("0"));
    const QDir dir(out);
    QVERIFY(rowsOfFiles(dir, "*.events.csv").last().contains(",stop,"));
    // Periods went on being written after the reader had gone.
    QVERIFY(rowsOfFiles(dir, "*.periods.csv").size() >= 3);
    meter.stop();
}

void TestE2EServiceCli::passwordFileReadableByAllAndBusyPortAreRefused()
{
    QTemporaryDir tmp;
    PtyMeter meter;
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    const QString conf = tmp.filePath("site.conf");
    QVERIFY(writeConfig(conf, "--mqtt 127.0.0.1\n--mqtt-user k352\n--mqtt-password secret\n",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    CliProcess refused;
    refused.start({"--port", meter.slavePath(), "monitor", "--config", conf, "--out", tmp.filePath("a")});
    QVERIFY(refused.p.waitForFinished(10000));
    refused.read();
    QCOMPARE(refused.p.exitCode(), 1);
    QVERIFY2(refused.err.startsWith("k352-cli: monitor: " + conf.toUtf8() + " holds the MQTT password"), refused.err.constData());
    QVERIFY(!QFileInfo::exists(tmp.filePath("a")));
    // Nor is the password taken from the command line.
    CliProcess onCommandLine;
    onCommandLine.start({"monitor", "--out", tmp.filePath("a"), "--mqtt", "127.0.0.1", "--mqtt-password", "secret"});
    QVERIFY(onCommandLine.p.waitForFinished(10000));
    onCommandLine.read();
    QCOMPARE(onCommandLine.p.exitCode(), 1);
    QVERIFY2(onCommandLine.err.contains("never from the command line"), onCommandLine.err.constData());

    // A monitor holds the port; a second one on it says which port is busy and why.
    CliProcess first;
    first.start({"--port", meter.slavePath(), "monitor", "--out", tmp.filePath("b"), "--duration", "20"});
    QVERIFY(first.waitFor([&] { return first.err.contains("connected to the meter"); }, 10000));
    CliProcess second;
    second.start({"--port", meter.slavePath(), "monitor", "--out", tmp.filePath("c")});
    QVERIFY(second.p.waitForFinished(15000));
    second.read();
    QCOMPARE(second.p.exitCode(), 2);
    const QString said = QString::fromUtf8(second.err);
    QVERIFY2(said.contains(QRegularExpression("^k352-cli: " + QRegularExpression::escape(meter.slavePath())
                                              + ": device busy \\(.+\\)", QRegularExpression::MultilineOption)),
             second.err.constData());
    QVERIFY2(said.contains("k352-cli: no meter answers on " + meter.slavePath()), second.err.constData());
    for (const QString &line : said.split('\n', Qt::SkipEmptyParts))
        QVERIFY2(line.startsWith("k352-cli: "), qPrintable(line));
    first.p.terminate();
    QVERIFY(first.p.waitForFinished(10000));
    meter.stop();
}

QTEST_GUILESS_MAIN(TestE2EServiceCli)
#include "test_e2e_service_cli.moc"
