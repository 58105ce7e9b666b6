#pragma once
// Store and forward: the periods and events files of a monitoring folder are the outbox. What a
// broker has acknowledged is noted, per day, in YYYY-MM-DD.mqtt-acked.csv (kind,row,broker,prefix:
// the row as the periods or events file holds it, in double quotes, and the broker's HOST:PORT and
// topic prefix it went to); every row not noted there for a broker and prefix is still to be sent
// to them. A period row that a later run replaced is a new row and goes out again. Losing a note
// only costs a duplicate, so notes are flushed but not synced. Notes of the older form (kind,row,
// without the broker) name no broker and count for none: their rows go out once more.
#include "monitor/MonitorEvent.h"
#include "mqtt/MqttSettings.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

struct MqttMessage {
    QByteArray topic;
    QByteArray payload;
    int qos = 0;
    bool retain = false;
    // Periods and events: the day and the line that notes their acknowledgement; -1 for the rest.
    qint64 day = -1;
    QByteArray ackLine;

    bool isDurable() const { return day >= 0; }
};

namespace MqttOutbox {
inline const QByteArray AckHeader = QByteArrayLiteral("kind,row,broker,prefix");
inline const QByteArray OldAckHeader = QByteArrayLiteral("kind,row");
inline const QByteArray EventsHeader = QByteArrayLiteral("time,event,detail");

QString ackFileName(const QString &dir, qint64 day);
// The events file's row of an event, as the monitor writes it.
QByteArray eventRow(const MonitorEvent &e);
MqttMessage periodMessage(const QByteArray &prefix, qint64 day, const QByteArray &row);
MqttMessage eventMessage(const QByteArray &prefix, qint64 day, const QByteArray &row);

// Every period and event of the folder that the broker and topic prefix of settings have not
// acknowledged, day by day, in the order of their times (a period at its end). Files of the
// program's names that it did not write are named in problems and left alone.
QList<MqttMessage> pending(const QString &dir, const MqttSettings &settings, QStringList &problems);
} // namespace MqttOutbox

// Appends a broker's and topic prefix's acknowledgement notes to the day's file.
class MqttAckWriter {
public:
    MqttAckWriter(QString dir, const MqttSettings &settings);
    // The reason when the note could not be written (reported once per file).
    QString note(qint64 day, const QByteArray &line);

private:
    QString m_dir;
    QByteArray m_broker, m_prefix;
    QFile m_file;
    qint64 m_day = -1;
    bool m_failedDay = false;
};
