/*
 * Each instance follows one spell above one level. add opens a spell at the first reading at or
 * above the level, announces it once the hold time has passed on the monotonic clock, and closes
 * it at the first reading below. interrupt closes it without a reading.
 */
#include "monitor/AlarmSpell.h"

std::optional<MonitorEvent> AlarmSpell::add(const Stamp &t, qint64 steadyMs, int tenths)
{
    if (tenths < m_level) {
        if (!m_inSpell)
            return std::nullopt;
        // A spell that never lasted the hold time ends silently, with no end event.
        const bool announced = m_announced;
        m_inSpell = m_announced = false;
        if (!announced)
            return std::nullopt;
        return endEvent(t, steadyMs - m_firstMs);
    }
    if (!m_inSpell) {
        m_inSpell = true;
        m_firstTime = t;
        m_firstTenths = tenths;
        m_firstMs = steadyMs;
        m_max = tenths;
    }
    m_max = std::max(m_max, tenths);
    m_lastAboveMs = steadyMs;
    // Example: with a hold of 3000 ms and a first reading at 1000 ms, a reading at 3999 ms stays
    // quiet (2999 < 3000). The reading at 4000 ms announces the spell, stamped with the first
    // reading's time and level.
    if (m_announced || steadyMs - m_firstMs < m_holdMs)
        return std::nullopt;
    m_announced = true;
    QByteArray detail;
    MonitorText::appendTenths(detail, m_level);
    return MonitorEvent{m_firstTime, m_name, detail, m_firstTenths};
}

std::optional<MonitorEvent> AlarmSpell::interrupt(const Stamp &t)
{
    const bool announced = m_inSpell && m_announced;
    m_inSpell = m_announced = false;
    if (!announced)
        return std::nullopt;
    // The duration runs to the last reading above the level, since no reading says when the level
    // fell.
    return endEvent(t, m_lastAboveMs - m_firstMs);
}

MonitorEvent AlarmSpell::endEvent(const Stamp &t, qint64 durationMs) const
{
    QByteArray detail("max ");
    MonitorText::appendTenths(detail, m_max);
    detail.append(" dB for ");
    MonitorText::appendFixed1(detail, double(durationMs) / 1000.0);
    detail.append(" s");
    return MonitorEvent{t, m_name + "-end", detail, m_max};
}
