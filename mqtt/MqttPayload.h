#pragma once
// The messages of a monitoring node: JSON in UTF-8 with the times and numbers exactly as the
// monitoring files write them (ISO 8601 local time with its UTC offset, a point as decimal
// separator), and the Home Assistant discovery configurations.
#include "monitor/Sample.h"

#include <QByteArray>
#include <QList>

namespace MqttPayload {
// {"time": "...", "level": 54.4, "weighting": "A", "response": "FAST"}
QByteArray level(const Sample &s);
// A row of a periods file as an object with the file's column names, whatever columns the file
// has: times and settings (weighting, response) as strings, figures as numbers, an empty figure null.
QByteArray period(const QByteArray &row);
// A row of days.csv, the same way.
QByteArray day(const QByteArray &row);
// A row of an events file: {"time": "...", "event": "...", "detail": "..."}.
QByteArray event(const QByteArray &row);

struct Discovery {
    QByteArray topic;
    QByteArray payload;
};
struct DiscoveryOptions {
    int levelExpireS = 60;    // the level sensor's value counts as stale after this long
    bool warning = false;     // the binary sensors of the spells that are watched; those that are
    bool alarm = false;       // not get an empty configuration, which removes them
};
// One node as one device in Home Assistant: the level and the periods' Leq, available while the
// monitor is online and the meter answers (PREFIX/status and PREFIX/meter); the last day's Lden
// and L90, available while the monitor is online; warning and alarm as binary sensors.
QList<Discovery> homeAssistant(const QByteArray &node, const QByteArray &prefix, const DiscoveryOptions &options);

// The text as a JSON string, quotes included.
QByteArray jsonString(const QByteArray &utf8);
} // namespace MqttPayload
