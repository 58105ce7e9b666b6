#pragma once
// A spell above a level: announced (`warning` or `alarm`) once the level has stayed at or above it
// for the hold time, with the time and level of the spell's first reading; ended (`warning-end`,
// `alarm-end`) by the first reading below it, with the spell's maximum and duration. The readings
// are the live frames, every one of them, so a spell shorter than the sampling interval is seen;
// the hold time and the duration are measured on a monotonic clock, which setting the computer's
// clock or a change to summer time does not move. A connection lost or a stop also ends an
// announced spell, since no reading says how it went on.
#include "monitor/MonitorEvent.h"

class AlarmSpell {
public:
    AlarmSpell(QByteArray name, int levelTenths, qint64 holdMs)
        : m_name(std::move(name)), m_level(levelTenths), m_holdMs(holdMs) {}

    // A reading of tenths at wall time t and monotonic time steadyMs.
    std::optional<MonitorEvent> add(const Stamp &t, qint64 steadyMs, int tenths);
    // The readings stop (connection lost, stop) at time t.
    std::optional<MonitorEvent> interrupt(const Stamp &t);

private:
    MonitorEvent endEvent(const Stamp &t, qint64 durationMs) const;

    QByteArray m_name;
    int m_level;
    qint64 m_holdMs;
    bool m_inSpell = false;
    bool m_announced = false;
    Stamp m_firstTime;
    int m_firstTenths = 0;
    qint64 m_firstMs = 0;
    qint64 m_lastAboveMs = 0;
    int m_max = 0;
};
