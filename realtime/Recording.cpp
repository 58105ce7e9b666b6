/*
 * Keeps times and levels in two parallel vectors, updating the running maximum and minimum on each
 * append. Observers follow the appended, cleared and finished signals.
 */
#include "realtime/Recording.h"

#include <algorithm>

void Recording::start(int capacity, double rate)
{
    clear();
    m_capacity = std::max(capacity, 0);
    m_rate = rate;
    m_t.reserve(size_t(m_capacity));
    m_level.reserve(size_t(m_capacity));
}

void Recording::append(TDateTime t, float level)
{
    if (full())
        return;
    const bool newMax = level > m_max;
    const bool newMin = level < m_min;
    if (newMax) {
        m_max = level;
        m_maxTime = t;
    }
    if (newMin) {
        m_min = level;
        m_minTime = t;
    }
    m_t.push_back(t);
    m_level.push_back(level);
    emit appended(count() - 1, newMax, newMin);
}

void Recording::finish()
{
    // full() is now true, so later appends are ignored.
    m_capacity = count();
    emit finished();
}

void Recording::clear()
{
    m_t.clear();
    m_level.clear();
    m_capacity = 0;
    m_rate = 0;
    // Sentinels out of range, so the first sample becomes both maximum and minimum.
    m_max = -9999;
    m_min = 9999;
    m_maxTime = 0;
    m_minTime = 0;
    emit cleared();
}

double Recording::average() const
{
    if (m_level.empty())
        return 0.0;
    double sum = 0;
    for (float v : m_level)
        sum += v;
    return sum / double(m_level.size());
}
