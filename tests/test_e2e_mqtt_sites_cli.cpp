// End to end with real brokers: two monitors of one computer on one broker keep to topics of
// their own (the folder's name in the node); a third one given the second one's node is reported
// as a clash; a meter switched off while the broker stays up turns the meter's availability topic
// offline and back online, as Home Assistant's discovery says it should; a folder published to a
// second broker goes there whole, while the first broker has nothing left to get. TLS failures
// name what failed.
#include "mqtt/MqttSettings.h"
#include "sim/PtyMeter.h"
#include "support/CliProcess.h"
#include "support/MqttBroker.h"
#include "support/TextFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The retained messages of the topics, by topic.
QMap<QByteArray, QByteArray> retained(int port, const QStringList &topics)
{
    QStringList args{"-h", "127.0.0.1", "-p", QString::number(port), "-v", "--retained-only", "-W", "2"};
    for (const QString &t : topics)
        args << "-t" << t;
    QProcess sub;
    sub.start("mosquitto_sub", args);
    sub.waitForFinished(10000);
    QMap<QByteArray, QByteArray> out;
    for (const QByteArray &line : sub.readAllStandardOutput().split('\n')) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            out[line.left(space)] = line.mid(space + 1);
    }
    return out;
}

bool startBroker(Broker &broker, const QString &dir)
{
    broker.dir = dir;
    broker.port = freeLoopbackPort();
    return QDir().mkpath(dir) && broker.start();
}

int run(CliProcess &cli, const QStringList &args)
{
    cli.start(args);
    cli.p.waitForFinished(30000);
    cli.read();
    return cli.p.exitStatus() == QProcess::NormalExit ? cli.p.exitCode() : -1;
}

bool openssl(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("openssl", args);
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

} // namespace

class TestE2EMqttSitesCli : public QObject {
    Q_OBJECT
private slots:
    void twoMonitorsOneBrokerMeterLostAndSecondBroker();
    void tlsFailuresSayWhatFailed();
};

void TestE2EMqttSitesCli::twoMonitorsOneBrokerMeterLostAndSecondBroker()
{
    QTemporaryDir tmp;
    Broker broker;
    QVERIFY2(startBroker(broker, tmp.filePath("broker")), "mosquitto does not start");
    const QString brokerText = "127.0.0.1:" + QString::number(broker.port);
    Subscriber sub;
    QVERIFY(sub.start(broker.port, "k352-sites-sub", {"k352/#"}));

    PtyMeter garden, yard;
    QVERIFY(garden.start() && yard.start());
    const QString gardenDir = tmp.filePath("garden"), yardDir = tmp.filePath("yard");
    const QByteArray gardenPrefix = MqttSettings{}.forFolder(gardenDir).topicPrefix();
    const QByteArray yardPrefix = MqttSettings{}.forFolder(yardDir).topicPrefix();
    QVERIFY(gardenPrefix.endsWith("-garden") && yardPrefix.endsWith("-yard"));
    auto monitorArgs = [&](const PtyMeter &m, const QString &dir) {
        return QStringList{"--port", m.slavePath(), "monitor", "--out", dir, "--interval", "0.2", "--period", "2",
                           "--warn", "70", "--mqtt", brokerText};
    };
    CliProcess a, b;
    a.start(monitorArgs(garden, gardenDir));
    b.start(monitorArgs(yard, yardDir));
    auto seen = [&](const QByteArray &what) {
        sub.read();
        return sub.seen.contains(what);
    };
    QVERIFY2(a.waitFor([&] { b.read(); return seen(gardenPrefix + "/period ") && seen(yardPrefix + "/period "); }, 20000),
             (a.err + b.err).constData());
    QVERIFY(seen(gardenPrefix + "/meter online"));

    // The garden's meter goes off; the broker stays up and hears of it, and of its return.
    garden.powerOff();
    QVERIFY2(a.waitFor([&] { return seen(gardenPrefix + "/meter offline"); }, 10000), a.err.constData());
    QVERIFY(!seen(yardPrefix + "/meter offline"));
    QVERIFY(a.err.contains(" lost"));
    garden.powerOn();
    QVERIFY2(a.waitFor([&] { sub.read(); return sub.seen.count(gardenPrefix + "/meter online") >= 2; }, 15000), a.err.constData());

    // Home Assistant's view: the level and Leq need the monitor and the meter, the day's figures
    // only the monitor; the warning is a binary sensor, the alarm (not watched) is none.
    const QByteArray node = gardenPrefix.mid(5);
    const auto configs = retained(broker.port, {"homeassistant/+/" + QString::fromUtf8(node) + "/+/config",
                                                QString::fromUtf8(gardenPrefix) + "/meter"});
    QCOMPARE(configs.value(gardenPrefix + "/meter"), QByteArray("online"));
    const QJsonObject level = QJsonDocument::fromJson(configs.value("homeassistant/sensor/" + node + "/level/config")).object();
    QVERIFY(!level.contains("object_id"));
    QCOMPARE(level.value("default_entity_id").toString(), "sensor." + QString::fromUtf8(node).toLower().replace('-', '_').prepend("k352_") + "_level");
    QVERIFY(level.value("expire_after").toInt() > 0);
    QCOMPARE(level.value("availability_mode").toString(), QString("all"));
    QStringList availability;
    for (const QJsonValue &v : level.value("availability").toArray())
        availability << v.toObject().value("topic").toString();
    QCOMPARE(availability, (QStringList{gardenPrefix + "/status", gardenPrefix + "/meter"}));
    for (const char *key : {"lden", "l90"}) {
        const QJsonObject day = QJsonDocument::fromJson(configs.value("homeassistant/sensor/" + node + '/' + key + "/config")).object();
        QCOMPARE(day.value("state_topic").toString(), QString::fromUtf8(gardenPrefix + "/day"));
        QCOMPARE(day.value("availability").toArray().size(), 1);
    }
    const QJsonObject warning = QJsonDocument::fromJson(configs.value("homeassistant/binary_sensor/" + node + "/warning/config")).object();
    QCOMPARE(warning.value("state_topic").toString(), QString::fromUtf8(gardenPrefix + "/warning"));
    QVERIFY(!configs.contains("homeassistant/binary_sensor/" + node + "/alarm/config"));

    a.p.terminate();
    QVERIFY(a.p.waitForFinished(15000));
    a.read();
    QCOMPARE(a.p.exitCode(), 0);
    QVERIFY2(!a.err.contains("not acknowledged"), a.err.constData());

    // A third monitor that is given the yard's node: the clash is reported.
    PtyMeter third;
    QVERIFY(third.start());
    CliProcess c;
    QStringList clashing = monitorArgs(third, tmp.filePath("third"));
    c.start(clashing << "--mqtt-id" << QString::fromUtf8(yardPrefix.mid(5)));
    QVERIFY2(c.waitFor([&] { b.read(); return (b.err + c.err).contains("another monitor publishes under " + yardPrefix); }, 20000),
             (b.err + c.err).constData());
    for (CliProcess *m : {&b, &c}) {
        m->p.terminate();
        QVERIFY(m->p.waitForFinished(15000));
        QCOMPARE(m->p.exitCode(), 0);
    }

    // The garden's folder to a second broker: everything goes there; the first has it all.
    const QList<QByteArray> rows = rowsOfFiles(QDir(gardenDir), "*.periods.csv") + rowsOfFiles(QDir(gardenDir), "*.events.csv");
    Broker second;
    QVERIFY(startBroker(second, tmp.filePath("second")));
    Subscriber secondSub;
    QVERIFY(secondSub.start(second.port, "k352-sites-sub2", {"k352/#"}));
    const QString secondText = "127.0.0.1:" + QString::number(second.port);
    CliProcess toSecond;
    QCOMPARE(run(toSecond, {"publish", gardenDir, "--mqtt", secondText}), 0);
    QVERIFY2(toSecond.err.contains(QByteArray::number(rows.size()) + " periods and events sent"), toSecond.err.constData());
    QVERIFY(Broker::waitUntil([&] { secondSub.read(); return secondSub.seen.count(gardenPrefix + "/period ") == rowsOfFiles(QDir(gardenDir), "*.periods.csv").size(); }, 5000));
    CliProcess again, toFirst;
    QCOMPARE(run(again, {"publish", gardenDir, "--mqtt", secondText}), 0);
    QVERIFY2(again.err.contains("nothing to send"), again.err.constData());
    QCOMPARE(run(toFirst, {"publish", gardenDir, "--mqtt", brokerText}), 0);
    QVERIFY2(toFirst.err.contains("nothing to send"), toFirst.err.constData());
    second.stop();
    broker.stop();
    for (PtyMeter *m : {&garden, &yard, &third})
        m->stop();
}

void TestE2EMqttSitesCli::tlsFailuresSayWhatFailed()
{
    QTemporaryDir tmp;
    const QString d = tmp.path();
    // A CA, a broker certificate made out for localhost, and a CA of nobody's.
    QVERIFY(openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                        "-subj", "/CN=k352 test CA"}));
    QVERIFY(openssl(d, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}));
    QVERIFY(putFile(d + "/san.cnf", "subjectAltName=DNS:localhost\n"));
    QVERIFY(openssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                        "-out", "server.pem", "-days", "2", "-extfile", "san.cnf"}));
    QVERIFY(openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "other.key", "-out", "other.pem", "-days", "2",
                        "-subj", "/CN=another CA"}));
    Broker tls, plain;
    tls.extraConfig = "cafile " + d.toUtf8() + "/ca.pem\ncertfile " + d.toUtf8() + "/server.pem\nkeyfile " + d.toUtf8() + "/server.key\n";
    QVERIFY2(startBroker(tls, d + "/tls"), "mosquitto with TLS does not start");
    QVERIFY(startBroker(plain, d + "/plain"));
    QVERIFY(QDir().mkpath(d + "/folder"));
    QVERIFY(putFile(d + "/folder/2026-12-11.events.csv", "time,event,detail\n2026-12-11T14:03:07.250+01:00,start,x\n"));
    auto publish = [&](const QString &host, int port, const QString &ca) {
        CliProcess p;
        const int code = run(p, {"publish", d + "/folder", "--mqtt", host + ':' + QString::number(port), "--mqtt-tls", ca});
        return qMakePair(code, QString::fromUtf8(p.err));
    };
    const auto untrusted = publish("localhost", tls.port, d + "/other.pem");
    QCOMPARE(untrusted.first, 7);
    QVERIFY2(untrusted.second.contains("certificate is not trusted by " + d + "/other.pem"), qPrintable(untrusted.second));
    const auto mismatch = publish("127.0.0.1", tls.port, d + "/ca.pem");
    QCOMPARE(mismatch.first, 7);
    QVERIFY2(mismatch.second.contains("not made out for the host name 127.0.0.1"), qPrintable(mismatch.second));
    const auto notTls = publish("127.0.0.1", plain.port, d + "/ca.pem");
    QCOMPARE(notTls.first, 7);
    QVERIFY2(notTls.second.contains("does not answer with TLS"), qPrintable(notTls.second));
    const auto unreadable = publish("localhost", tls.port, d + "/server.csr");
    QCOMPARE(unreadable.first, 7);
    QVERIFY2(unreadable.second.contains("holds no PEM certificate"), qPrintable(unreadable.second));
    // With the right CA and name it goes through.
    const auto good = publish("localhost", tls.port, d + "/ca.pem");
    QVERIFY2(good.first == 0 && good.second.contains("1 periods and events sent"), qPrintable(good.second));
    tls.stop();
    plain.stop();
}

QTEST_GUILESS_MAIN(TestE2EMqttSitesCli)
#include "test_e2e_mqtt_sites_cli.moc"
