#include "mqtt/MonitorMqtt.h"

#include "monitor/MonitorRun.h"
#include "mqtt/MqttPayload.h"

namespace {
constexpr int kStopWaitMs = 3000;
}

QByteArray monitorClientId(const MqttSettings &settings)
{
    return "k352-" + settings.effectiveNode();
}

MonitorMqtt::MonitorMqtt(const MqttSettings &settings, const QString &dir, MonitorRun &run,
                         MqttPublisher::Report report)
    : m_dir(dir), m_report(std::move(report))
{
    m_publisher = std::make_unique<MqttPublisher>(settings, dir, MqttPublisher::Options{monitorClientId(settings), true, true},
                                                  m_report);
    const QByteArray prefix = settings.topicPrefix();
    QStringList problems;
    for (MqttMessage &m : MqttOutbox::pending(dir, prefix, problems))
        m_publisher->add(std::move(m));
    for (const QString &p : problems)
        m_report(QStringLiteral("mqtt: ") + p);

    MqttPublisher *pub = m_publisher.get();
    const QByteArray levelTopic = settings.topic("level");
    m_connections << QObject::connect(&run, &MonitorRun::sampleTaken, [pub, levelTopic](const Sample &s) {
        pub->add({levelTopic, MqttPayload::level(s), 0, false, -1, {}});
    });
    m_connections << QObject::connect(&run, &MonitorRun::periodFinished, [pub, prefix](const FinishedPeriod &p) {
        pub->add(MqttOutbox::periodMessage(prefix, p.day, p.row));
    });
    m_connections << QObject::connect(&run, &MonitorRun::eventOccurred, [pub, prefix](const MonitorEvent &e) {
        pub->add(MqttOutbox::eventMessage(prefix, e.time.localDay(), MqttOutbox::eventRow(e)));
    });
    m_publisher->start();
}

MonitorMqtt::~MonitorMqtt()
{
    finish();
}

void MonitorMqtt::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
    const int left = m_publisher->finish(kStopWaitMs);
    if (left > 0)
        m_report(QStringLiteral("mqtt: %1 periods and events not acknowledged by the broker are kept in %2 for the "
                                "next run or `k352-cli publish %2`")
                     .arg(left)
                     .arg(m_dir));
}
