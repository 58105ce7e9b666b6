/*
 * Keeps UTC offsets as a map from each UTC instant to the offset in force from then on, and finds
 * the offset, piece or local period covering an instant. set, observe and merge add changes and
 * drop repeats; periodAt and realLength map local periods and ranges back onto UTC by walking the
 * pieces.
 */
#include "monitor/OffsetTimeline.h"

#include <algorithm>

namespace {

constexpr qint64 kQuarterHourMs = 15 * 60 * 1000;

// Division rounding toward minus infinity: floorDiv(-1, 900000) is -1, where plain division gives
// 0.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

void OffsetTimeline::set(qint64 utcMs, qint32 offset)
{
    m_from[utcMs] = offset;
    ++m_version;
    // Keep only real changes.
    for (auto it = m_from.begin(); it != m_from.end();) {
        const auto next = std::next(it);
        if (next != m_from.end() && next->second == it->second)
            m_from.erase(next);
        else
            it = next;
    }
}

void OffsetTimeline::observe(const Stamp *earlier, const Stamp &later)
{
    if (m_from.empty()) {
        m_from[later.utcMs] = later.offsetS;
        ++m_version;
        return;
    }
    // Nothing is recorded without an earlier stamp, when time did not advance, when the offset did
    // not change, or when the timeline already gives it.
    if (!earlier || later.utcMs <= earlier->utcMs || later.offsetS == earlier->offsetS
        || offsetAt(later.utcMs) == later.offsetS)
        return;
    // The change goes back to the quarter hour at or before later: later at 1,000,000 ms gives
    // 900,000; if earlier is at 950,000 that would precede it, so later's own instant is used.
    qint64 at = floorDiv(later.utcMs, kQuarterHourMs) * kQuarterHourMs;
    if (at <= earlier->utcMs)
        at = later.utcMs;
    set(at, later.offsetS);
}

void OffsetTimeline::merge(const OffsetTimeline &other)
{
    for (const auto &[at, offset] : other.m_from) {
        if (m_from.empty() || offsetAt(at) != offset)
            set(at, offset);
    }
}

qint32 OffsetTimeline::offsetAt(qint64 utcMs) const
{
    if (m_from.empty())
        return 0;
    auto it = m_from.upper_bound(utcMs);
    return it == m_from.begin() ? it->second : std::prev(it)->second;
}

OffsetTimeline::Piece OffsetTimeline::pieceAt(qint64 utcMs) const
{
    if (m_from.empty())
        return {Ever, Never, 0};
    const auto next = m_from.upper_bound(utcMs);
    // The first offset holds before its instant too.
    const auto at = next == m_from.begin() ? next : std::prev(next);
    const auto after = std::next(at);
    return {at == m_from.begin() ? Ever : at->first, after == m_from.end() ? Never : after->first, at->second};
}

OffsetTimeline::Span OffsetTimeline::periodAt(qint64 utcMs, qint64 periodMs) const
{
    Piece p = pieceAt(utcMs);
    // k is the index of the local period: with offset 3600 s and periodMs 86,400,000, utcMs
    // 82,800,000 is local 86,400,000, so k = 1 and the span starts at UTC 82,800,000.
    const qint64 k = floorDiv(utcMs + p.offset * 1000LL, periodMs);
    auto clip = [&](const Piece &q) {
        return Span{std::max(q.from, k * periodMs - q.offset * 1000LL), std::min(q.to, (k + 1) * periodMs - q.offset * 1000LL)};
    };
    Span s = clip(p);
    if (periodMs <= 3600000)
        return s;
    // Longer periods go on across a change of the offset while the local clock stays in them.
    for (Piece q = p; s.from == q.from && q.from != Ever;) {
        q = pieceAt(q.from - 1);
        if (floorDiv(s.from - 1 + q.offset * 1000LL, periodMs) != k)
            break;
        s.from = clip(q).from;
    }
    for (Piece q = p; s.to == q.to && q.to != Never;) {
        q = pieceAt(q.to);
        if (floorDiv(s.to + q.offset * 1000LL, periodMs) != k)
            break;
        s.to = clip(q).to;
    }
    return s;
}

qint64 OffsetTimeline::realLength(qint64 localFrom, qint64 localTo) const
{
    if (m_from.empty())
        return std::max<qint64>(0, localTo - localFrom);
    qint64 total = 0;
    // Each piece holds the local times [from + offset, to + offset).
    Piece p = pieceAt(Ever + 1);
    for (;;) {
        const qint64 a = std::max(p.from, localFrom - p.offset * 1000LL);
        const qint64 b = std::min(p.to, localTo - p.offset * 1000LL);
        total += std::max<qint64>(0, b - a);
        if (p.to == Never)
            return total;
        p = pieceAt(p.to);
    }
}
