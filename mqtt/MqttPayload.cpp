/*
 * Builds the JSON texts a monitoring node publishes and the Home Assistant discovery
 * configurations. Samples become level objects from their stamp, tenths, weighting and response.
 * Period and day rows are handed to JsonText::row with the file's header as keys, while event rows
 * are split by hand into three strings. homeAssistant assembles one device with sensors and binary
 * sensors, each a retained configuration topic and payload.
 */
#include "mqtt/MqttPayload.h"

#include "monitor/JsonText.h"
#include "monitor/StatisticsStream.h"

namespace MqttPayload {

QByteArray jsonString(const QByteArray &utf8)
{
    return JsonText::string(utf8);
}

QByteArray level(const Sample &s)
{
    QByteArray time, lvl;
    MonitorText::appendStamp(time, s.time);
    MonitorText::appendTenths(lvl, s.tenths);
    // The level goes in unquoted, as a JSON number; weighting and response are inserted without
    // escaping, as the texts MonitorText gives for them.
    return "{\"time\": " + jsonString(time) + ", \"level\": " + lvl + ", \"weighting\": \""
        + MonitorText::weightingText(s.weighting) + "\", \"response\": \"" + MonitorText::responseText(s.response) + "\"}";
}

QByteArray period(const QByteArray &row)
{
    // The header's column names pair up with the row's fields in order; the four named columns are
    // those kept as strings.
    return JsonText::row(MonitorFiles::PeriodsHeader.split(','), row.split(','), {"start", "end", "weighting", "response"});
}

QByteArray day(const QByteArray &row)
{
    return JsonText::row(MonitorFiles::DaysHeader.split(','), row.split(','), {"date", "weighting"});
}

QByteArray event(const QByteArray &row)
{
    // Only the first two commas split the row, so a detail keeps any commas of its own:
    // "T,start,a,b" gives time "T", event "start" and detail "a,b". A row without commas is all
    // time, with an empty event and detail.
    const qsizetype a = row.indexOf(',');
    const qsizetype b = a < 0 ? -1 : row.indexOf(',', a + 1);
    const QByteArray time = row.left(a < 0 ? row.size() : a);
    const QByteArray name = a < 0 ? QByteArray() : row.mid(a + 1, b < 0 ? -1 : b - a - 1);
    const QByteArray detail = b < 0 ? QByteArray() : row.mid(b + 1);
    return "{\"time\": " + jsonString(time) + ", \"event\": " + jsonString(name) + ", \"detail\": " + jsonString(detail) + '}';
}

QList<Discovery> homeAssistant(const QByteArray &node, const QByteArray &prefix, const DiscoveryOptions &options)
{
    // The identifiers tie every discovery configuration of one node to a single device.
    const QByteArray device = "{\"identifiers\": [" + jsonString("k352_" + node) + "], \"name\": "
        + jsonString("kavor 352-4 " + node) + ", \"manufacturer\": \"kavor\", \"model\": \"352-4\"}";
    const QByteArray monitorOnline = "{\"topic\": " + jsonString(prefix + "/status") + "}";
    const QByteArray meterAnswers = "{\"topic\": " + jsonString(prefix + "/meter") + "}";
    // Entity ids take lower-case letters, digits and _ only.
    const QByteArray entity = QByteArray("k352_" + node).toLower().replace('-', '_');
    auto config = [&](const char *component, const char *key, const char *name, const QByteArray &topic,
                      bool withMeter, const QByteArray &rest) {
        // availability_mode "all" below means an entity that also watches the meter topic is
        // available only while both topics say online.
        const QByteArray availability = withMeter ? '[' + monitorOnline + ", " + meterAnswers + ']' : '[' + monitorOnline + ']';
        return Discovery{
            QByteArray("homeassistant/") + component + '/' + node + '/' + key + "/config",
            "{\"name\": " + jsonString(name) + ", \"unique_id\": " + jsonString("k352_" + node + '_' + key)
                + ", \"default_entity_id\": " + jsonString(QByteArray(component) + '.' + entity + '_' + key)
                + ", \"state_topic\": " + jsonString(topic) + rest + ", \"availability\": " + availability
                + ", \"availability_mode\": \"all\", \"payload_available\": \"online\", \"payload_not_available\": "
                  "\"offline\", \"device\": " + device + '}'};
    };
    auto sensor = [&](const char *key, const char *name, const QByteArray &topic, const char *field, bool withMeter,
                      const QByteArray &extra = {}) {
        // The value_template picks the given field out of the JSON of the state topic.
        return config("sensor", key, name, topic, withMeter,
                      ", \"value_template\": \"{{ value_json." + QByteArray(field) + " }}\", \"device_class\": "
                      "\"sound_pressure\", \"unit_of_measurement\": \"dB\", \"state_class\": \"measurement\"" + extra);
    };
    auto spell = [&](const char *key, const char *name, bool watched) {
        Discovery d = config("binary_sensor", key, name, prefix + '/' + key, true,
                             ", \"payload_on\": \"ON\", \"payload_off\": \"OFF\", \"device_class\": \"sound\"");
        // An unwatched spell keeps its topic but has an empty payload, which removes that binary
        // sensor.
        if (!watched)
            d.payload.clear();
        return d;
    };
    // Lden and L90 come from the daily row, so they do not depend on the meter answering; the
    // level goes stale after levelExpireS seconds without a new value.
    return {sensor("level", "Sound level", prefix + "/level", "level", true,
                   ", \"expire_after\": " + QByteArray::number(options.levelExpireS)),
            sensor("leq", "Leq", prefix + "/period", "Leq", true),
            sensor("lden", "Lden of the last day", prefix + "/day", "Lden", false),
            sensor("l90", "L90 of the last day", prefix + "/day", "L90", false),
            spell("warning", "Noise warning", options.warning),
            spell("alarm", "Noise alarm", options.alarm)};
}

} // namespace MqttPayload
