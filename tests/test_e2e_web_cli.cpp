// End to end: `k352-cli serve` on a monitoring folder that grows, looked at in headless Chromium
// on a phone-sized and a desktop-sized window (screenshots in web-shots/ beside this test): the
// level and a period's Leq are the files', in German and English; a new sample and a warning
// reach the open page. Then `k352-cli monitor --http` on the simulated meter, with a token: the
// metrics (through promtool) count what it records, the meter switched off shows, and a client
// that asks and never reads does not slow the sampling.
#include "monitor/Summarize.h"
#include "sim/LevelCommands.h"
#include "sim/PtyMeter.h"
#include "support/CliProcess.h"
#include "support/FolderFixture.h"
#include "support/HeadlessChromium.h"
#include "support/HttpGet.h"
#include "support/TextFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>
#include <cmath>

namespace {

// The port a serving k352-cli names on standard error.
quint16 servedPort(CliProcess &p)
{
    static const QRegularExpression at("serving .* at http://[^ ]*:(\\d+)/");
    QRegularExpressionMatch m;
    p.waitFor([&] { return (m = at.match(QString::fromUtf8(p.err))).hasMatch(); }, 15000);
    return m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
}

QByteArray metric(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + '{'))
            return line.mid(line.lastIndexOf(' ') + 1);
    }
    return {};
}

QList<QByteArray> fieldsOfLastRow(const QString &path)
{
    const QList<QByteArray> lines = fileBytes(path).trimmed().split('\n');
    return lines.size() > 1 ? lines.last().split(',') : QList<QByteArray>();
}

QString german(QByteArray figure) { return QString::fromLatin1(figure.replace('.', ',')); }

} // namespace

class TestE2EWebCli : public QObject {
    Q_OBJECT
private slots:
    void pageShowsTheFolderLive();
    void monitorServesWhatItRecords();
};

void TestE2EWebCli::pageShowsTheFolderLive()
{
    if (HeadlessChromium::executable().isEmpty())
        QSKIP("chromium is needed to look at the page");
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
    auto wave = [](qint64 ms) { return int(480 + 150 * std::sin(double(ms) / 9e6) + ms / 1000 % 9 * 7); };
    QVERIFY(FolderFixture::writeJournal(dir, yesterday, 6 * 3600000, 86400000, 5000, wave));
    const qint64 nowMs = Stamp::now().localMsOfDay();
    QVERIFY(FolderFixture::writeJournal(dir, today, std::max<qint64>(0, nowMs - 3 * 3600000), nowMs - 1000, 2000, wave));
    QVERIFY(FolderFixture::appendEvent(dir, FolderFixture::at(yesterday, 6 * 3600000), "start", "interval 2.0 s period 900 s"));
    QVERIFY(FolderFixture::appendEvent(dir, FolderFixture::at(yesterday, 7 * 3600000), "lost", "download"));
    QVERIFY(FolderFixture::appendEvent(dir, FolderFixture::at(yesterday, 7 * 3600000 + 30000), "resumed"));
    QCOMPARE(summarizeFolder(dir, 900).error.kind, MonitorError::Kind::None);
    const QByteArray t = today.toString(Qt::ISODate).toLatin1();
    QVERIFY(putFile(dir + "/adjustments.csv", "time,kind,text\n" + t + "T06:30:00+01:00,note,Lieferverkehr Tor 3\n"));

    CliProcess serve;
    serve.start({"serve", dir, "--http", "127.0.0.1:0", "--warn", "65", "--alarm", "75"});
    const quint16 port = servedPort(serve);
    QVERIFY2(port, serve.err.constData());
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    HeadlessChromium browser;
    QString error;
    QVERIFY2(browser.start(error), qPrintable(error));
    const QString shots = QCoreApplication::applicationDirPath() + "/web-shots";
    QVERIFY(QDir().mkpath(shots));

    // A phone asking for German.
    QVERIFY(browser.open(url, 360, 780, true, "de-DE,de;q=0.9,en;q=0.5"));
    QVERIFY(browser.waitFor("document.getElementById('level').dataset.value !== '' && "
                            "document.querySelectorAll('#periods tbody tr').length > 0 && "
                            "document.querySelectorAll('#days tbody tr').length > 0",
                            10000));
    QCOMPARE(browser.text("document.documentElement.lang"), QString("de"));
    const QString journal = Journal::fileName(dir, MonitorText::dayOfDate(today));
    const QByteArray level = fieldsOfLastRow(journal).value(1);
    QCOMPARE(browser.text("document.getElementById('level').dataset.value"), QString::fromLatin1(level));
    QCOMPARE(browser.text("document.getElementById('level').textContent"), german(level));
    const QList<QByteArray> period = fieldsOfLastRow(MonitorFiles::periodsFileName(dir, MonitorText::dayOfDate(today)));
    QCOMPARE(browser.text(QStringLiteral("document.querySelector('#periods tr[data-start=\"%1\"] td[data-col=\"Leq\"]')"
                                         ".textContent").arg(QString::fromLatin1(period.value(0)))),
             german(period.value(4)));
    QList<QByteArray> yesterdayRow;
    for (const QByteArray &line : fileBytes(dir + "/days.csv").split('\n')) {
        if (line.startsWith(yesterday.toString(Qt::ISODate).toLatin1()))
            yesterdayRow = line.split(',');
    }
    QCOMPARE(browser.text(QStringLiteral("document.querySelector('#days tr[data-date=\"%1\"] td[data-col=\"Leq\"]').textContent")
                              .arg(yesterday.toString(Qt::ISODate))),
             german(yesterdayRow.value(3)));
    QVERIFY(browser.text("document.getElementById('notes').textContent").contains("Lieferverkehr Tor 3"));

    // A new sample and a warning reach the open page.
    QElapsedTimer sent;
    sent.start();
    QVERIFY(FolderFixture::appendSample(dir, Stamp::now(), 888));
    QVERIFY(browser.waitFor("document.getElementById('level').dataset.value === '88.8'", 5000));
    qInfo("a new sample was on the page after %lld ms", sent.elapsed());
    QVERIFY(FolderFixture::appendEvent(dir, Stamp::now(), "warning", "88.8"));
    QVERIFY(browser.waitFor("document.getElementById('now').classList.contains('warning')", 5000));
    QVERIFY(browser.text("document.getElementById('alert').textContent").startsWith("WARNUNG seit "));
    QCOMPARE(browser.text("document.getElementById('level').textContent"), QString("88,8"));
    QVERIFY(browser.screenshot(shots + "/phone.png", false));
    QVERIFY(browser.screenshot(shots + "/phone-whole.png", true));

    // A desktop asking for English.
    QVERIFY(browser.open(url, 1280, 800, false, "en-US,en;q=0.9"));
    QVERIFY(browser.waitFor("document.getElementById('level').dataset.value === '88.8' && "
                            "document.querySelectorAll('#periods tbody tr').length > 0",
                            10000));
    QCOMPARE(browser.text("document.documentElement.lang"), QString("en"));
    QCOMPARE(browser.text("document.getElementById('level').textContent"), QString("88.8"));
    QVERIFY(browser.text("document.getElementById('alert').textContent").startsWith("WARNING since "));
    QVERIFY(browser.screenshot(shots + "/desktop.png", false));
    serve.p.terminate();
    QVERIFY(serve.p.waitForFinished(10000));
    serve.read();
    QVERIFY2(serve.p.exitCode() == 0 && !serve.err.contains("QIODevice"), serve.err.constData());
}

void TestE2EWebCli::monitorServesWhatItRecords()
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("monitor");
    const QString tokenFile = tmp.filePath("token");
    QVERIFY(putFile(tokenFile, "k352-test-token-4711\n"));

    // Any other address than a loopback one needs a token, before a meter is looked for.
    CliProcess refused;
    refused.start({"--port", tmp.filePath("no-such-port"), "monitor", "--out", out, "--http", "0.0.0.0:0"});
    QVERIFY(refused.p.waitForFinished(10000));
    refused.read();
    QCOMPARE(refused.p.exitCode(), 1);
    QVERIFY2(refused.err.contains("needs --http-token FILE"), refused.err.constData());

    const QString link = tmp.filePath("meter");
    PtyMeter meter;
    meter.setLinkPath(link);
    QVERIFY2(meter.start(), qPrintable(meter.errorString()));
    meter.withMeter([](SimulatedMeter &m) { applyLevelCommand(m, "level", "50"); });
    CliProcess monitor;
    monitor.start({"--port", link, "monitor", "--out", out, "--interval", "0.2", "--warn", "70", "--http", "0.0.0.0:0",
                   "--http-token", tokenFile});
    const quint16 port = servedPort(monitor);
    QVERIFY2(port, monitor.err.constData());
    QVERIFY2(monitor.err.contains("token from " + tokenFile.toUtf8() + " required"), monitor.err.constData());
    const QDir folder(out);
    const auto samples = [&] { return rowsOfFiles(folder, "*.samples.csv").size(); };
    QVERIFY2(monitor.waitFor([&] { return samples() >= 5; }, 15000), monitor.err.constData());

    const QByteArray bearer = "Authorization: Bearer k352-test-token-4711\r\n";
    QCOMPARE(httpGet(port, "/metrics").status, 401);
    QByteArray metrics;
    QVERIFY(QTest::qWaitFor([&] { return metric(metrics = httpGet(port, "/metrics", bearer).body, "k352_samples_total").toInt() >= 5; }, 3000));
    QCOMPARE(metric(metrics, "k352_meter_connected"), QByteArray("1"));
    QVERIFY2(metrics.contains("weighting=\"A\",response=\"FAST\"} 50.0\n"), metrics.constData());
    if (const QString promtool = QStandardPaths::findExecutable("promtool"); !promtool.isEmpty()) {
        QProcess check;
        check.start(promtool, {"check", "metrics"});
        check.write(metrics);
        check.closeWriteChannel();
        QVERIFY(check.waitForFinished(10000));
        QVERIFY2(check.exitCode() == 0, check.readAllStandardOutput().constData());
    }

    // A page's live stream gets the samples; a client that asks and never reads is left behind
    // while the sampling goes on at its pace.
    QWebSocket page;
    int sampleMessages = 0;
    QByteArray lastLevel;
    connect(&page, &QWebSocket::textMessageReceived, [&](const QString &m) {
        const QJsonObject o = QJsonDocument::fromJson(m.toUtf8()).object();
        if (o.value("type").toString() == "sample") {
            ++sampleMessages;
            lastLevel = QByteArray::number(o.value("status").toObject().value("sample").toObject().value("level").toDouble(), 'f', 1);
        }
    });
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live?token=k352-test-token-4711").arg(port)));
    QTcpSocket greedy;
    greedy.setReadBufferSize(1);
    greedy.connectToHost("127.0.0.1", port);
    QVERIFY(greedy.waitForConnected(3000));
    const QByteArray ask = "GET /api/day/" + QDate::currentDate().toString(Qt::ISODate).toLatin1()
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer + "\r\n";
    const qsizetype before = samples();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 40; ++i) {
        if (greedy.state() == QAbstractSocket::ConnectedState)
            greedy.write(QByteArray(ask).repeated(25));
        QTest::qWait(75);
    }
    QTest::qWait(3000 - int(t.elapsed()));
    const double perSecond = double(samples() - before) * 1000.0 / double(t.elapsed());
    QVERIFY2(perSecond > 4.0, qPrintable(QString::number(perSecond)));
    QVERIFY2(sampleMessages > 5 && lastLevel == "50.0", qPrintable(QString::number(sampleMessages) + " " + lastLevel));

    // The meter off: lost, and the counters are the folder's.
    meter.powerOff();
    QVERIFY(monitor.waitFor([&] { return metric(httpGet(port, "/metrics", bearer).body, "k352_meter_connected") == "0"; }, 8000));
    metrics = httpGet(port, "/metrics", bearer).body;
    QCOMPARE(metric(metrics, "k352_lost_events_total"), QByteArray("1"));
    QCOMPARE(metric(metrics, "k352_samples_total").toInt(), int(samples()));
    const QJsonObject status = QJsonDocument::fromJson(httpGet(port, "/api/status?token=k352-test-token-4711").body).object();
    QCOMPARE(status.value("state").toObject().value("link").toString(), QString("lost"));
    meter.powerOn();
    QVERIFY(monitor.waitFor([&] { return metric(httpGet(port, "/metrics", bearer).body, "k352_meter_connected") == "1"; }, 10000));

    monitor.p.terminate();
    QVERIFY(monitor.p.waitForFinished(15000));
    monitor.read();
    QVERIFY2(monitor.p.exitCode() == 0 && monitor.err.contains("stopped after") && !monitor.err.contains("QIODevice"),
             monitor.err.constData());
    QVERIFY(greedy.state() == QAbstractSocket::UnconnectedState);
    meter.stop();
}

QTEST_GUILESS_MAIN(TestE2EWebCli)
#include "test_e2e_web_cli.moc"
