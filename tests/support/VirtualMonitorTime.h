#pragma once
// The times of a monitoring run on a virtual clock: the wall clock in the test's time zone, the
// monotonic clock and the link's clock advance together.
#include "monitor/MonitorTime.h"

#include <QDateTime>

class VirtualMonitorTime : public MonitorTime {
public:
    explicit VirtualMonitorTime(qint64 utcMs) : m_utc(utcMs) {}
    Stamp now() override { return {m_utc, QDateTime::fromMSecsSinceEpoch(m_utc).offsetFromUtc()}; }
    qint64 steadyMs() override { return m_steady; }
    Clock &clock() override { return m_clock; }
    void advance(qint64 ms)
    {
        m_utc += ms;
        m_steady += ms;
        m_clock.advanceMs(ms);
    }

private:
    qint64 m_utc, m_steady = 0;
    VirtualClock m_clock;
};
