/*
 * Ties a MonitorRun to an MqttPublisher. The constructor first queues the messages still pending
 * in the folder's outbox, then sets the retained discovery and state topics, and connects the
 * run's signals. Through those, samples, finished periods, days and events become messages, and
 * only after that does the publisher start. finish, which the destructor also calls, disconnects
 * the signals once and waits up to kStopWaitMs for the publisher, then reports how many messages
 * the broker left unacknowledged.
 */
#include "mqtt/MonitorMqtt.h"

#include "monitor/MonitorRun.h"
#include "mqtt/MqttPayload.h"

#include <QDir>
#include <QSysInfo>

namespace {
constexpr int kStopWaitMs = 3000;

// Who publishes: this computer and the folder.
QByteArray ownerPayload(const QString &dir)
{
    return "{\"host\": " + MqttPayload::jsonString(QSysInfo::machineHostName().toUtf8()) + ", \"folder\": "
        + MqttPayload::jsonString(QDir(dir).absolutePath().toUtf8()) + '}';
}
} // namespace

QByteArray monitorClientId(const MqttSettings &settings)
{
    // E.g. node "lab" gives the client id "k352-lab".
    return "k352-" + settings.effectiveNode();
}

MonitorMqtt::MonitorMqtt(const MqttSettings &folderless, const QString &dir, MonitorRun &run,
                         MqttPublisher::Report report)
    : m_dir(dir), m_report(std::move(report))
{
    const MqttSettings settings = folderless.forFolder(dir);
    const QByteArray prefix = settings.topicPrefix();
    MqttPublisher::Options options{monitorClientId(settings), true, true, settings.topic("monitor"), ownerPayload(dir)};
    m_publisher = std::make_unique<MqttPublisher>(settings, dir, options, m_report);
    QStringList problems;
    // Messages still pending in the folder are queued before any live message is added; each
    // problem found while reading them is reported with the "mqtt: " prefix.
    for (MqttMessage &m : MqttOutbox::pending(dir, settings, problems))
        m_publisher->add(std::move(m));
    for (const QString &p : problems)
        m_report(QStringLiteral("mqtt: ") + p);

    MqttPublisher *pub = m_publisher.get();
    const MonitorConfig &config = run.config();
    MqttPayload::DiscoveryOptions discovery;
    // Stale after three intervals and half a minute: the meter's own loss is published sooner.
    discovery.levelExpireS = int((config.intervalMs * 3 + 999) / 1000) + 30;
    discovery.warning = config.warnTenths.has_value();
    discovery.alarm = config.alarmTenths.has_value();
    for (const MqttPayload::Discovery &d : MqttPayload::homeAssistant(settings.effectiveNode(), prefix, discovery))
        pub->setRetained(d.topic, d.payload);
    const QByteArray meterTopic = settings.topic("meter");
    // The meter, warning and alarm states are set before start(), so the first connection already
    // carries them.
    pub->setRetained(meterTopic, run.linkLive() ? "online" : "offline");
    pub->setRetained(settings.topic("warning"), "OFF");
    pub->setRetained(settings.topic("alarm"), "OFF");

    const QByteArray levelTopic = settings.topic("level");
    m_connections << QObject::connect(&run, &MonitorRun::sampleTaken, [pub, levelTopic](const Sample &s) {
        pub->add({levelTopic, MqttPayload::level(s), 0, false, -1, {}});
    });
    m_connections << QObject::connect(&run, &MonitorRun::periodFinished, [pub, prefix](const FinishedPeriod &p) {
        pub->add(MqttOutbox::periodMessage(prefix, p.day, p.row));
    });
    m_connections << QObject::connect(&run, &MonitorRun::dayFinished, [pub, dayTopic = settings.topic("day")](const FinishedDay &d) {
        pub->setRetained(dayTopic, MqttPayload::day(d.row));
    });
    m_connections << QObject::connect(&run, &MonitorRun::eventOccurred, [pub, prefix, meterTopic](const MonitorEvent &e) {
        pub->add(MqttOutbox::eventMessage(prefix, e.time.localDay(), MqttOutbox::eventRow(e)));
        // End events map back to their state topic by dropping the four characters "-end":
        // "alarm-end" becomes "alarm" and is set to OFF.
        if (e.name == "lost" || e.name == "stop")
            pub->setRetained(meterTopic, "offline");
        else if (e.name == "resumed" || e.name == "start")
            pub->setRetained(meterTopic, "online");
        else if (e.name == "warning" || e.name == "alarm")
            pub->setRetained(prefix + '/' + e.name, "ON");
        else if (e.name == "warning-end" || e.name == "alarm-end")
            pub->setRetained(prefix + '/' + e.name.chopped(4), "OFF");
    });
    m_publisher->start();
}

MonitorMqtt::~MonitorMqtt()
{
    finish();
}

void MonitorMqtt::finish()
{
    // Makes a second call, e.g. the destructor after an explicit finish, do nothing.
    if (m_finished)
        return;
    m_finished = true;
    // Disconnecting comes first, so no new message is added while the publisher drains.
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
    const int left = m_publisher->finish(kStopWaitMs);
    // left counts what the publisher still held after the wait; the text tells where those
    // messages stay and how to send them later.
    if (left > 0)
        m_report(QStringLiteral("mqtt: %1 periods and events not acknowledged by the broker are kept in %2 for the "
                                "next run or `k352-cli publish %2`")
                     .arg(left)
                     .arg(m_dir));
}
