#include "mqtt/MonitorMqtt.h"

#include "monitor/MonitorCore.h"
#include "mqtt/MqttPayload.h"

#include <QDir>
#include <QSysInfo>

namespace {
constexpr int kStopWaitMs = 3000;
}

QByteArray monitorClientId(const MqttSettings &settings)
{
    return "k352-" + settings.effectiveNode();
}

namespace {
// Who publishes: this computer and the folder.
QByteArray ownerPayload(const QString &dir)
{
    return "{\"host\": " + MqttPayload::jsonString(QSysInfo::machineHostName().toUtf8()) + ", \"folder\": "
        + MqttPayload::jsonString(QDir(dir).absolutePath().toUtf8()) + '}';
}
} // namespace

MonitorMqtt::MonitorMqtt(const MqttSettings &folderless, const QString &dir, MonitorCore &core,
                         MqttPublisher::Report report)
    : m_dir(dir), m_report(std::move(report))
{
    const MqttSettings settings = folderless.forFolder(dir);
    const QByteArray prefix = settings.topicPrefix();
    MqttPublisher::Options options{monitorClientId(settings), true, true, settings.topic("monitor"), ownerPayload(dir)};
    m_publisher = std::make_unique<MqttPublisher>(settings, dir, options, m_report);
    QStringList problems;
    for (MqttMessage &m : MqttOutbox::pending(dir, settings, problems))
        m_publisher->add(std::move(m));
    for (const QString &p : problems)
        m_report(QStringLiteral("mqtt: ") + p);

    MqttPublisher *pub = m_publisher.get();
    const MonitorConfig &config = core.config();
    MqttPayload::DiscoveryOptions discovery;
    // Stale after three intervals and half a minute: the meter's own loss is published sooner.
    discovery.levelExpireS = int((config.intervalMs * 3 + 999) / 1000) + 30;
    discovery.warning = config.warnTenths.has_value();
    discovery.alarm = config.alarmTenths.has_value();
    for (const MqttPayload::Discovery &d : MqttPayload::homeAssistant(settings.effectiveNode(), prefix, discovery))
        pub->setRetained(d.topic, d.payload);
    // The monitor has started on a meter that answers.
    const QByteArray meterTopic = settings.topic("meter");
    pub->setRetained(meterTopic, "online");
    pub->setRetained(settings.topic("warning"), "OFF");
    pub->setRetained(settings.topic("alarm"), "OFF");

    const QByteArray levelTopic = settings.topic("level");
    auto sampleBefore = std::move(core.sampleTaken);
    core.sampleTaken = [sampleBefore, pub, levelTopic](const Sample &s) {
        if (sampleBefore)
            sampleBefore(s);
        pub->add({levelTopic, MqttPayload::level(s), 0, false, -1, {}});
    };
    auto periodBefore = std::move(core.periodFinished);
    core.periodFinished = [periodBefore, pub, prefix](const FinishedPeriod &p) {
        if (periodBefore)
            periodBefore(p);
        pub->add(MqttOutbox::periodMessage(prefix, p.day, p.row));
    };
    auto dayBefore = std::move(core.dayFinished);
    core.dayFinished = [dayBefore, pub, dayTopic = settings.topic("day")](const FinishedDay &d) {
        if (dayBefore)
            dayBefore(d);
        pub->setRetained(dayTopic, MqttPayload::day(d.row));
    };
    auto eventBefore = std::move(core.eventOccurred);
    core.eventOccurred = [eventBefore, pub, prefix, meterTopic](const MonitorEvent &e) {
        if (eventBefore)
            eventBefore(e);
        pub->add(MqttOutbox::eventMessage(prefix, e.time.localDay(), MqttOutbox::eventRow(e)));
        if (e.name == "lost" || e.name == "stop")
            pub->setRetained(meterTopic, "offline");
        else if (e.name == "resumed" || e.name == "start")
            pub->setRetained(meterTopic, "online");
        else if (e.name == "warning" || e.name == "alarm")
            pub->setRetained(prefix + '/' + e.name, "ON");
        else if (e.name == "warning-end" || e.name == "alarm-end")
            pub->setRetained(prefix + '/' + e.name.chopped(4), "OFF");
    };
    m_publisher->start();
}
MonitorMqtt::~MonitorMqtt()
{
    finish();
}

void MonitorMqtt::finish()
{
    // The publisher stays: the monitor's hooks still point at it, and it takes nothing more.
    if (m_finished)
        return;
    m_finished = true;
    const int left = m_publisher->finish(kStopWaitMs);
    if (left > 0)
        m_report(QStringLiteral("mqtt: %1 periods and events not acknowledged by the broker are kept in %2 for the "
                                "next run or `k352-cli publish %2`")
                     .arg(left)
                     .arg(m_dir));
}
