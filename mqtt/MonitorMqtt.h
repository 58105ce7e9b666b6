#pragma once
// A running monitor published to an MQTT broker: every sample as a live level, every finished
// period and every event as durable messages, and first of all what earlier runs left
// unacknowledged in the folder; as retained states whether the meter answers (PREFIX/meter,
// online or offline), the warning and alarm spells (PREFIX/warning, PREFIX/alarm, ON or OFF),
// the last day's row of days.csv (PREFIX/day) and the Home Assistant discovery. Subscribes to the
// run's signals, so the monitor knows nothing of it.
#include "mqtt/MqttPublisher.h"

#include <QList>
#include <QMetaObject>
#include <memory>

class MonitorRun;

class MonitorMqtt {
public:
    // Attach after the monitor has started, so the start event and any rows its restart rebuilt
    // are in the folder and go out with the backlog.
    MonitorMqtt(const MqttSettings &settings, const QString &dir, MonitorRun &run, MqttPublisher::Report report);
    ~MonitorMqtt();
    // After the monitor has stopped: waits a little for the last acknowledgements, says offline
    // and reports what is kept in the folder for later.
    void finish();

private:
    QString m_dir;
    MqttPublisher::Report m_report;
    std::unique_ptr<MqttPublisher> m_publisher;
    QList<QMetaObject::Connection> m_connections;
    bool m_finished = false;
};

// The client id of a node's monitor (the one-off upload of a folder uses another, so both can run).
QByteArray monitorClientId(const MqttSettings &settings);
