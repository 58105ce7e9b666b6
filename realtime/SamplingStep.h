#pragma once
// The sampling rule shared by the real-time recording, `k352-cli live` and the monitor: sample k
// is due at start + k·interval and is the first reading at or after that time. A reading that
// comes late does not push the later samples back, so n samples at an interval take n intervals
// whatever the rhythm of the meter's frames; a slot in which no reading came (the meter silent, the
// port held by a command) is left out, never made up by a burst of samples afterwards. An interval
// of 0 takes every reading.
#include <QtGlobal>

class SamplingGrid {
public:
    // The grid from startMs on, a slot every intervalMs (times on any millisecond scale).
    void restart(qint64 startMs, qint64 intervalMs)
    {
        m_start = startMs;
        m_interval = intervalMs > 0 ? intervalMs : 0;
        m_next = startMs;
    }
    // A reading at ms: true when it is a sample; the first slot after it is due next.
    bool take(qint64 ms)
    {
        if (ms < m_next)
            return false;
        if (m_interval > 0)
            m_next = m_start + ((ms - m_start) / m_interval + 1) * m_interval;
        return true;
    }
    qint64 nextDueMs() const { return m_next; }

private:
    qint64 m_start = 0;
    qint64 m_interval = 0;
    qint64 m_next = 0;
};
