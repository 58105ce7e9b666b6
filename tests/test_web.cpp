// The web server of a monitoring folder, without a browser: its JSON and metrics carry the files'
// own names and figures (in the older and the newer column form); the monitor's state follows
// the events; and the bounds hold while pages get their live updates: the token, paths outside
// the API, oversized, idle and surplus connections, and clients that never read.
#include "monitor/GzipFile.h"
#include "monitor/Journal.h"
#include "support/FolderFixture.h"
#include "support/HttpGet.h"
#include "support/TextFiles.h"
#include "web/MeterState.h"
#include "web/WebService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>
#include <charconv>

namespace {

const QByteArray kPeriodsOld = "start,end,samples,coverage,Leq,Lmax,Lmin,L5,L10,L50,L90,L95";
const QByteArray kPeriodsNew = kPeriodsOld + ",weighting,response";

QByteArray row(const QDate &d, const char *from, const char *to, const QByteArray &figures)
{
    const QByteArray day = d.toString(Qt::ISODate).toLatin1();
    QByteArray zone;
    MonitorText::appendStamp(zone, FolderFixture::at(d, 0), false);
    zone = zone.right(6);
    return day + 'T' + from + zone + ',' + day + 'T' + to + zone + ',' + figures;
}

// Whether the JSON rows are the CSV rows: the same column names, texts equal, figures equal as
// numbers, empty figures null.
bool sameRows(const QJsonArray &json, const QByteArray &header, const QList<QByteArray> &rows, QString &why)
{
    const QList<QByteArray> names = header.split(',');
    if (json.size() != rows.size()) {
        why = QStringLiteral("%1 rows, not %2").arg(json.size()).arg(rows.size());
        return false;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject o = json[i].toObject();
        const QList<QByteArray> f = rows[i].split(',');
        if (o.keys().size() != names.size()) {
            why = QStringLiteral("row %1 has %2 columns").arg(i).arg(o.keys().size());
            return false;
        }
        for (qsizetype c = 0; c < names.size(); ++c) {
            const QJsonValue v = o.value(QString::fromLatin1(names[c]));
            double x = 0;
            const bool figure = std::from_chars(f[c].constData(), f[c].constData() + f[c].size(), x).ptr
                == f[c].constData() + f[c].size();
            const bool same = f[c].isEmpty() ? v.isNull()
                : v.isString()               ? v.toString().toUtf8() == f[c]
                                             : figure && v.isDouble() && v.toDouble() == x;
            if (!same) {
                why = QStringLiteral("row %1 column %2: %3 in the file").arg(i).arg(QString::fromLatin1(names[c]),
                                                                                QString::fromLatin1(f[c]));
                return false;
            }
        }
    }
    return true;
}

QJsonDocument json(const HttpAnswer &a) { return QJsonDocument::fromJson(a.body); }

QByteArray metric(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + '{'))
            return line.mid(line.lastIndexOf(' ') + 1);
    }
    return {};
}

} // namespace

class TestWeb : public QObject {
    Q_OBJECT
private slots:
    void jsonAndMetricsAreTheFiles();
    void stateFollowsTheEvents();
    void boundsHoldWhileTheStreamGoesOn();
};

void TestWeb::jsonAndMetricsAreTheFiles()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
    // Yesterday every 10 s, a saw tooth of 40.0 to 69.9 dB over each 300 s; today a few samples.
    auto saw = [](qint64 ms) { return int(400 + (ms / 1000) % 300); };
    QVERIFY(FolderFixture::writeJournal(dir, yesterday, 0, 86400000, 10000, saw));
    // Yesterday's journal compressed, as the monitor leaves a day that is over.
    QVERIFY(!GzipFile::compress(Journal::fileName(dir, MonitorText::dayOfDate(yesterday))));
    const Stamp now = Stamp::now();
    QVERIFY(FolderFixture::writeJournal(dir, today, std::max<qint64>(0, now.localMsOfDay() - 60000),
                                        std::max<qint64>(1000, now.localMsOfDay()), 1000, saw));
    // Yesterday's periods in the older form, today's in the newer one; a figure may be empty.
    const QList<QByteArray> older{row(yesterday, "00:00:00", "00:15:00", "90,100.0,55.2,69.9,40.0,68.5,67.0,55.0,43.0,41.5"),
                                  row(yesterday, "00:15:00", "00:30:00", "90,100.0,55.3,69.9,40.0,68.5,67.0,55.0,43.0,")};
    const QList<QByteArray> newer{row(today, "00:00:00", "00:15:00", "30,33.3,51.0,60.1,40.2,58.0,57.0,50.5,42.4,41.0,A,FAST"),
                                  row(today, "00:15:00", "00:30:00", "60,66.7,52.5,61.1,40.9,59.0,58.0,51.5,44.6,42.0,C,SLOW")};
    QVERIFY(putFile(MonitorFiles::periodsFileName(dir, MonitorText::dayOfDate(yesterday)),
                    kPeriodsOld + '\n' + older.join('\n') + '\n'));
    QVERIFY(putFile(MonitorFiles::periodsFileName(dir, MonitorText::dayOfDate(today)),
                    kPeriodsNew + '\n' + newer.join('\n') + '\n'));
    const QByteArray daysHeader = "date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90";
    const QList<QByteArray> days{yesterday.toString(Qt::ISODate).toLatin1() + ",8640,100.0,55.2,55.3,55.1,55.0,61.6,69.9,43.0"};
    QVERIFY(putFile(dir + "/days.csv", daysHeader + '\n' + days[0] + '\n'));
    QVERIFY(FolderFixture::appendEvent(dir, FolderFixture::at(yesterday, 1000), "start", "interval 10.0 s period 900 s"));
    QVERIFY(putFile(dir + "/adjustments.csv", "time,kind,text\n" + today.toString(Qt::ISODate).toLatin1()
                                                   + "T08:00:00+01:00,note,\"lorry, unloading\"\n2000-01-01T00:00:00+01:00,note,old\n"));

    WebSettings settings;
    settings.port = 0;
    settings.node = "test\"node";
    WebService service(settings, dir);
    QCOMPARE(service.start(), QString());
    const quint16 port = service.port();
    const QByteArray y = yesterday.toString(Qt::ISODate).toLatin1(), t = today.toString(Qt::ISODate).toLatin1();

    QString why;
    const QJsonObject day = json(httpGet(port, "/api/day/" + y)).object();
    QVERIFY2(sameRows(day.value("periods").toArray(), kPeriodsOld, older, why), qPrintable(why));
    QVERIFY2(sameRows(json(httpGet(port, "/api/day/" + t + "/periods")).array(), kPeriodsNew, newer, why), qPrintable(why));
    QVERIFY2(sameRows(json(httpGet(port, "/api/days")).array(), daysHeader, days, why), qPrintable(why));
    QCOMPARE(httpGet(port, "/days.csv").body, fileBytes(dir + "/days.csv"));
    QCOMPARE(day.value("events").toArray().at(0).toObject().value("detail").toString(), QString("interval 10.0 s period 900 s"));
    QCOMPARE(httpGet(port, "/api/day/1999-01-01").status, 404);

    // The day's envelope in at most 2000 points, each the lowest and highest sample of its time.
    const QJsonObject env = day.value("envelope").toObject();
    const QJsonArray mins = env.value("min").toArray(), maxs = env.value("max").toArray();
    const int bin = env.value("bin").toInt();
    QVERIFY(mins.size() <= 2000 && mins.size() * bin >= 86400 && maxs.size() == mins.size());
    QCOMPARE(env.value("samples").toInt(), 8640);
    for (const int i : {0, 7, int(mins.size()) / 2, int(mins.size()) - 1}) {
        int lo = 10000, hi = -1;
        for (qint64 ms = qint64(i) * bin * 1000; ms < qint64(i + 1) * bin * 1000 && ms < 86400000; ms += 10000) {
            lo = std::min(lo, saw(ms));
            hi = std::max(hi, saw(ms));
        }
        QCOMPARE(qRound(mins[i].toDouble() * 10), lo);
        QCOMPARE(qRound(maxs[i].toDouble() * 10), hi);
    }
    // Notes of the day from adjustments.csv, with its own columns; none for a day without.
    const QJsonObject notes = json(httpGet(port, "/api/day/" + t + "/notes")).object();
    QCOMPARE(notes.value("rows").toArray().size(), 1);
    QCOMPARE(notes.value("rows").toArray().at(0).toArray().at(2).toString(), QString("lorry, unloading"));

    // The status and the metrics: the last sample, the last finished period of the newer form.
    const QJsonObject status = json(httpGet(port, "/api/status")).object();
    QCOMPARE(status.value("latest").toString(), QString(t));
    QCOMPARE(status.value("last").toObject().value("response").toString(), QString("SLOW"));
    const HttpAnswer metrics = httpGet(port, "/metrics");
    QCOMPARE(metrics.status, 200);
    QVERIFY(metrics.head.contains("Content-Type: text/plain; version=0.0.4"));
    QCOMPARE(metric(metrics.body, "k352_period_leq_decibels"), QByteArray("52.5"));
    QCOMPARE(metric(metrics.body, "k352_period_lmax_decibels"), QByteArray("61.1"));
    QCOMPARE(metric(metrics.body, "k352_period_l90_decibels"), QByteArray("44.6"));
    QByteArray lastLevel;
    MonitorText::appendTenths(lastLevel, saw(std::max<qint64>(1000, now.localMsOfDay()) - 1000));
    QVERIFY2(metrics.body.contains("k352_level_decibels{node=\"test\\\"node\",weighting=\"A\",response=\"FAST\"} " + lastLevel),
             metrics.body.constData());
    QCOMPARE(metric(metrics.body, "k352_samples_total"), QByteArray("0"));

    // New samples count, and the page's data follows them.
    const Stamp later = Stamp::now();
    QVERIFY(FolderFixture::appendSample(dir, later, 777));
    QVERIFY(QTest::qWaitFor([&] { return metric(httpGet(port, "/metrics").body, "k352_samples_total") == "1"; }, 3000));
    QVERIFY(httpGet(port, "/metrics").body.contains("} 77.7\n"));

    const QString promtool = QStandardPaths::findExecutable("promtool");
    if (promtool.isEmpty())
        QSKIP("promtool (Debian's prometheus) is needed to check the metrics' format");
    QProcess check;
    check.start(promtool, {"check", "metrics"});
    QVERIFY(check.waitForStarted());
    check.write(httpGet(port, "/metrics").body);
    check.closeWriteChannel();
    QVERIFY(check.waitForFinished(10000));
    const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
    QVERIFY2(check.exitCode() == 0 && said.trimmed().isEmpty(), said.constData());
}

void TestWeb::stateFollowsTheEvents()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    const QDate d = QDate(2026, 12, 11);
    const qint64 day = MonitorText::dayOfDate(d);
    auto event = [&](int dayOffset, int minute, const QByteArray &name, const QByteArray &detail = {}) {
        QVERIFY(FolderFixture::appendEvent(dir, FolderFixture::at(d.addDays(dayOffset), minute * 60000), name, detail));
    };
    // The day before ends in a warning; the latest day has no events yet: the state carries over.
    event(-1, 600, "start", "interval 0.5 s period 300 s");
    event(-1, 601, "warning", "70.0");
    EventFollower f(dir);
    QVERIFY(f.update(day));
    QCOMPARE(f.state().link, MeterState::Link::Recording);
    QVERIFY(!f.state().warningSince.isEmpty());
    QCOMPARE(f.state().settings->first, 300);
    QCOMPARE(f.state().settings->second, qint64(500));
    QVERIFY(!f.update(day));

    event(0, 1, "warning-end", "max 71.0 dB for 3.0 s");
    event(0, 2, "lost", "download");
    QVERIFY(f.update(day));
    QCOMPARE(f.state().link, MeterState::Link::Paused);
    QCOMPARE(f.state().detail, QByteArray("download"));
    QVERIFY(f.state().warningSince.isEmpty());
    event(0, 3, "resumed");
    event(0, 4, "alarm", "81.0");
    QVERIFY(f.update(day));
    QCOMPARE(f.state().link, MeterState::Link::Recording);
    QVERIFY(f.state().alarmSince.endsWith("T00:04:00.000" + f.state().alarmSince.right(6)));
    event(0, 5, "alarm-end", "max 81.0 dB for 60.0 s");
    event(0, 6, "lost");
    QVERIFY(f.update(day));
    QCOMPARE(f.state().link, MeterState::Link::Lost);
    QVERIFY(f.state().alarmSince.isEmpty() && f.state().detail.isEmpty());
    // Just before midnight a stop; after it the next day's start: the day before is read to its end.
    event(0, 1439, "stop");
    event(1, 1, "start", "interval 1.0 s period 900 s");
    QVERIFY(f.update(day + 1));
    QCOMPARE(f.state().link, MeterState::Link::Recording);
    QCOMPARE(f.state().settings->first, 900);
    QCOMPARE(f.lostEvents(), qint64(2));
}

void TestWeb::boundsHoldWhileTheStreamGoesOn()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/folder";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(putFile(tmp.path() + "/secret.txt", "SECRET-CONTENT\n"));
    QVERIFY(putFile(tmp.path() + "/token", "  s3cret-token-0123456789\n"));
    QVERIFY(FolderFixture::appendSample(dir, Stamp::now(), 500));

    WebSettings settings;
    QCOMPARE(settings.apply("--http", "127.0.0.1:0"), QString());
    QCOMPARE(settings.apply("--http-token", tmp.path() + "/token"), QString());
    bool fileProblem = true;
    QCOMPARE(settings.finish(fileProblem), QString());
    QCOMPARE(settings.token, QByteArray("s3cret-token-0123456789"));
    settings.maxConnections = 6;
    settings.maxRequestBytes = 4096;
    settings.idleMs = 800;
    settings.maxBacklogBytes = 16 * 1024;
    WebService service(settings, dir);
    QCOMPARE(service.start(), QString());
    const quint16 port = service.port();
    const QByteArray token = "token=s3cret-token-0123456789";

    // The token on every request: in the query or as a bearer; nothing without it.
    QCOMPARE(httpGet(port, "/api/status").status, 401);
    QCOMPARE(httpGet(port, "/metrics?token=s3cret-token-012345678X").status, 401);
    QCOMPARE(httpGet(port, "/api/status?" + token).status, 200);
    QCOMPARE(httpGet(port, "/metrics", "Authorization: Bearer s3cret-token-0123456789\r\n").status, 200);
    QCOMPARE(httpGet(port, "/api/status?" + token, {}, "POST").status, 405);
    // Nothing outside the API, however the path is written.
    for (const QByteArray &target :
         {QByteArray("/../secret.txt"), QByteArray("/%2e%2e/secret.txt"), QByteArray("/api/day/..%2f..%2fsecret.txt"),
          QByteArray("/api/day/%2E%2E/secret.txt"), QByteArray("/..%5csecret.txt"), QByteArray("/..\\secret.txt"),
          (tmp.path() + "/secret.txt").toUtf8(), "/" + (tmp.path() + "/secret.txt").toUtf8(),
          QByteArray("/api/day/2026-12-11/../../../secret.txt"), "http://127.0.0.1" + (tmp.path() + "/secret.txt").toUtf8()}) {
        const HttpAnswer a = httpGet(port, target + (target.contains('?') ? "&" : "?") + token);
        QVERIFY2((a.status == 400 || a.status == 404) && !a.body.contains("SECRET"),
                 qPrintable(target + ": " + QByteArray::number(a.status)));
    }
    // A request larger than the bound gets no answer.
    QCOMPARE(httpGet(port, "/api/status?" + token, "X-Fill: " + QByteArray(8000, 'x') + "\r\n").status, 0);

    // A page's live stream, and one with a wrong token that gets nothing.
    QWebSocket page, stranger;
    QList<QJsonObject> got;
    connect(&page, &QWebSocket::textMessageReceived, [&](const QString &m) { got << QJsonDocument::fromJson(m.toUtf8()).object(); });
    int strangerGot = 0;
    connect(&stranger, &QWebSocket::textMessageReceived, [&] { ++strangerGot; });
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live?%2").arg(port).arg(QString::fromLatin1(token))));
    stranger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live?token=guess").arg(port)));
    QVERIFY2(QTest::qWaitFor([&] { return !got.isEmpty(); }, 5000), qPrintable(QString::number(page.state()) + page.errorString() + QString::number(service.liveClients())));
    QCOMPARE(got[0].value("type").toString(), QString("status"));
    QVERIFY(QTest::qWaitFor([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }, 5000));
    QCOMPARE(strangerGot, 0);

    // A connection that says nothing is closed after the idle time.
    QTcpSocket quiet;
    quiet.connectToHost("127.0.0.1", port);
    QVERIFY(quiet.waitForConnected(3000));
    QVERIFY(QTest::qWaitFor([&] { return quiet.state() == QAbstractSocket::UnconnectedState; }, 5000));

    // Clients that never read: one asks for answers again and again, one opens a live stream.
    QTcpSocket greedy, deaf;
    for (QTcpSocket *s : {&greedy, &deaf}) {
        s->setReadBufferSize(1); // Qt takes in no more than a byte: the kernel's window fills
        s->connectToHost("127.0.0.1", port);
        QVERIFY(s->waitForConnected(3000));
    }
    QByteArray asks;
    for (int i = 0; i < 600; ++i)
        asks += "GET /api/day/" + QDate::currentDate().toString(Qt::ISODate).toLatin1() + "?" + token
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    greedy.write(asks);
    deaf.write("GET /live?" + token + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
               + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
    QVERIFY(QTest::qWaitFor([&] { return service.liveClients() == 2; }, 5000));

    // The connections are bounded: of seven more, those beyond six at once are turned away.
    std::vector<std::unique_ptr<QTcpSocket>> more;
    for (int i = 0; i < 7; ++i) {
        more.push_back(std::make_unique<QTcpSocket>());
        more.back()->connectToHost("127.0.0.1", port);
        QVERIFY(more.back()->waitForConnected(3000));
    }
    QVERIFY(QTest::qWaitFor([&] { return more.back()->bytesAvailable() > 0; }, 5000));
    QVERIFY(more.back()->readAll().startsWith("HTTP/1.1 503 Service Unavailable"));
    more.clear();

    // Samples go on coming, the page gets each of them, and the two that do not read are dropped.
    int level = 500;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && (service.liveClients() > 1 || greedy.state() == QAbstractSocket::ConnectedState)) {
        QVERIFY(FolderFixture::appendSample(dir, Stamp::now(), ++level));
        QTest::qWait(20);
    }
    QCOMPARE(service.liveClients(), 1);
    QVERIFY(QTest::qWaitFor([&] { return greedy.state() == QAbstractSocket::UnconnectedState; }, 3000));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return got.last().value("status").toObject().value("sample").toObject().value("level").toDouble() == level / 10.0;
        },
        2000));
    QVERIFY(page.state() == QAbstractSocket::ConnectedState);
    int samples = 0;
    for (const QJsonObject &m : got)
        samples += m.value("type").toString() == "sample";
    QVERIFY2(samples > 50, qPrintable(QString::number(samples)));
}

QTEST_GUILESS_MAIN(TestWeb)
#include "test_web.moc"
