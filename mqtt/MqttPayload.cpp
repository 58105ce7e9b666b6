#include "mqtt/MqttPayload.h"

#include "monitor/JsonText.h"
#include "monitor/StatisticsStream.h"

namespace MqttPayload {

using JsonText::string;

QByteArray level(const Sample &s)
{
    QByteArray time, lvl;
    MonitorText::appendStamp(time, s.time);
    MonitorText::appendTenths(lvl, s.tenths);
    return "{\"time\": " + string(time) + ", \"level\": " + lvl + ", \"weighting\": \""
        + MonitorText::weightingText(s.weighting) + "\", \"response\": \"" + MonitorText::responseText(s.response) + "\"}";
}

QByteArray period(const QByteArray &row)
{
    // Times and settings are text; everything else is a figure.
    return JsonText::row(MonitorFiles::PeriodsHeader.split(','), row.split(','), {"start", "end", "weighting", "response"});
}

QByteArray event(const QByteArray &row)
{
    const qsizetype a = row.indexOf(',');
    const qsizetype b = a < 0 ? -1 : row.indexOf(',', a + 1);
    const QByteArray time = row.left(a < 0 ? row.size() : a);
    const QByteArray name = a < 0 ? QByteArray() : row.mid(a + 1, b < 0 ? -1 : b - a - 1);
    const QByteArray detail = b < 0 ? QByteArray() : row.mid(b + 1);
    return "{\"time\": " + string(time) + ", \"event\": " + string(name) + ", \"detail\": " + string(detail) + '}';
}

QList<Discovery> homeAssistant(const QByteArray &node, const QByteArray &prefix)
{
    const QByteArray device = "{\"identifiers\": [" + string("k352_" + node) + "], \"name\": "
        + string("kavor 352-4 " + node) + ", \"manufacturer\": \"kavor\", \"model\": \"352-4\"}";
    auto sensor = [&](const char *key, const char *name, const QByteArray &topic, const char *field) {
        return Discovery{
            "homeassistant/sensor/" + node + '/' + key + "/config",
            "{\"name\": " + string(name) + ", \"unique_id\": " + string("k352_" + node + '_' + key)
                + ", \"object_id\": " + string("k352_" + node + '_' + key) + ", \"state_topic\": " + string(topic)
                + ", \"value_template\": \"{{ value_json." + field + " }}\", \"device_class\": \"sound_pressure\""
                + ", \"unit_of_measurement\": \"dB\", \"state_class\": \"measurement\", \"availability_topic\": "
                + string(prefix + "/status") + ", \"payload_available\": \"online\", \"payload_not_available\": "
                  "\"offline\", \"device\": " + device + '}'};
    };
    return {sensor("level", "Sound level", prefix + "/level", "level"),
            sensor("leq", "Leq", prefix + "/period", "Leq")};
}

} // namespace MqttPayload
