/*
 * Builds the metrics text from the LiveFolder's last sample, its last finished period, its
 * counters and its event state. Each family writes its HELP and TYPE lines, then a sample line
 * only when a value is known, so a family without data still appears, with no series. Every sample
 * carries the node label, escaped by labelValue.
 */
#include "web/Metrics.h"

#include "web/FolderJson.h"
#include "web/LiveFolder.h"
#include "web/WebSettings.h"

namespace Metrics {

// Only backslash, double quote and line feed are escaped, as the exposition format requires inside
// quoted label values; every other byte, UTF-8 included, passes through unchanged.
QByteArray labelValue(const QByteArray &utf8)
{
    QByteArray out;
    for (const char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

QByteArray text(const LiveFolder &live, const WebSettings &settings)
{
    const QByteArray node = "node=\"" + labelValue(settings.node) + '"';
    QByteArray out;
    auto family = [&](const char *name, const char *type, const char *help) {
        out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    };
    auto sample = [&](const char *name, const QByteArray &labels, const QByteArray &value) {
        out += QByteArray(name) + '{' + labels + "} " + value + '\n';
    };
    const Stamp now = Stamp::now();
    const auto last = live.view().lastSample();

    family("k352_level_decibels", "gauge",
           "Sound level of the last sample in dB, with the meter's frequency and time weighting.");
    if (last) {
        QByteArray level;
        MonitorText::appendTenths(level, last->tenths);
        sample("k352_level_decibels",
               node + ",weighting=\"" + MonitorText::weightingText(last->weighting) + "\",response=\""
                   + MonitorText::responseText(last->response) + '"',
               level);
    }
    if (const auto &period = live.lastPeriod()) {
        // A table holding only the header names, so field() finds the period's columns by name
        // whatever columns its file has.
        const CsvTable t{period->first, {}};
        const struct {
            const char *metric, *column, *help;
        } figures[] = {
            {"k352_period_leq_decibels", "Leq",
             "Leq of the last finished period in dB: 10*log10 of the mean of 10^(L/10) over its samples."},
            {"k352_period_lmax_decibels", "Lmax", "Highest sample level of the last finished period in dB."},
            {"k352_period_l90_decibels", "L90", "Level exceeded by 90 % of the last finished period's samples, in dB."},
        };
        for (const auto &f : figures) {
            const QByteArray v = t.field(period->second, f.column);
            family(f.metric, "gauge", f.help);
            // A column missing from the file gives an empty field, and then the family has no
            // sample line.
            if (!v.isEmpty())
                sample(f.metric, node, v);
        }
        family("k352_period_end_timestamp_seconds", "gauge", "End of the last finished period, Unix time.");
        QByteArray end = t.field(period->second, "end");
        // A stamp with no fraction has ".000" inserted after its seconds at index 19, so it takes
        // the millisecond form before parsing; other lengths are parsed as they are.
        if (end.size() == 25) // 2026-12-11T14:15:00+01:00
            end.insert(19, ".000");
        if (const auto s = MonitorText::parseStamp(std::string_view(end.constData(), size_t(end.size()))))
            sample("k352_period_end_timestamp_seconds", node, QByteArray::number(s->utcMs / 1000));
    }
    family("k352_samples_total", "counter", "Samples taken into the folder's journal since this server started.");
    sample("k352_samples_total", node, QByteArray::number(live.samplesTotal()));
    family("k352_lost_events_total", "counter",
           "Events 'lost' (the meter silent, or a command holding the port) since this server started.");
    sample("k352_lost_events_total", node, QByteArray::number(live.lostTotal()));
    family("k352_meter_connected", "gauge",
           "1 while the monitor records and samples come, 0 while the meter is lost or paused, the monitor stopped "
           "or silent.");
    // Recording alone is not enough, because a monitor that ended without a stop event still reads
    // Recording; stale() catches its silence.
    const bool connected = live.state().link == MeterState::Link::Recording && !live.stale(now);
    sample("k352_meter_connected", node, connected ? "1" : "0");
    family("k352_warning_active", "gauge", "1 while the level is in a warning spell.");
    sample("k352_warning_active", node, live.state().warningSince.isEmpty() ? "0" : "1");
    family("k352_alarm_active", "gauge", "1 while the level is in an alarm spell.");
    sample("k352_alarm_active", node, live.state().alarmSince.isEmpty() ? "0" : "1");
    family("k352_last_sample_age_seconds", "gauge", "Seconds since the last sample was taken.");
    if (last) {
        QByteArray age;
        // Age in seconds with one decimal from the UTC times; e.g. 2500 ms gives 2.5.
        MonitorText::appendFixed1(age, double(now.utcMs - last->time.utcMs) / 1000.0);
        sample("k352_last_sample_age_seconds", node, age);
    }
    return out;
}

} // namespace Metrics
