#pragma once
// The local clock's offsets from UTC as the journal's lines show them, and the calendar that
// follows from them: which instants form a period of the local clock and how long a span of local
// clock time really lasts. Only the offsets in the lines count, never the computer's time zone, so
// a folder gives the same figures wherever it is read.
//
// Between two lines whose offsets differ the change is placed at the last whole quarter hour of UTC
// after the earlier line and not after the later one (the clock changes at a whole hour; with lines
// a second apart that is exact), else at the later line.
#include "monitor/Sample.h"

#include <QtGlobal>
#include <limits>
#include <map>

class OffsetTimeline {
public:
    static constexpr qint64 Never = std::numeric_limits<qint64>::max();
    static constexpr qint64 Ever = std::numeric_limits<qint64>::min();

    struct Span {
        qint64 from = 0, to = 0; // UTC ms, to excluded
    };

    // Two lines in the order they were written (earlier may be null for the first one).
    void observe(const Stamp *earlier, const Stamp &later);
    // Takes the changes the other timeline knows.
    void merge(const OffsetTimeline &other);
    bool known() const { return !m_from.empty(); }
    // Changes whenever a change of offset is learnt.
    int version() const { return m_version; }
    qint32 offsetAt(qint64 utcMs) const;
    Stamp stampAt(qint64 utcMs) const { return {utcMs, offsetAt(utcMs)}; }

    // The row of a grid of periodMs (aligned to local midnight) that holds utcMs: the instants
    // whose local clock time lies in the same period, cut where the offset changes when the period
    // is an hour or shorter (the hour that repeats when summer time ends gives two rows), whole
    // across the change when it is longer (a day of 23 or 25 hours is one row).
    Span periodAt(qint64 utcMs, qint64 periodMs) const;
    // How long the local clock time [localFrom, localTo) really lasts (ms since 1970 of the local
    // clock): an hour that the clock skips lasts nothing, one that it repeats twice.
    qint64 realLength(qint64 localFrom, qint64 localTo) const;
    // Calls f(from, to, offset) for the parts of [from, to) of one offset each, in order.
    template <typename F>
    void forPieces(qint64 from, qint64 to, F f) const
    {
        if (m_from.size() <= 1) {
            if (from < to)
                f(from, to, m_from.empty() ? 0 : m_from.begin()->second);
            return;
        }
        while (from < to) {
            const Piece p = pieceAt(from);
            const qint64 end = std::min(to, p.to);
            f(from, end, p.offset);
            from = end;
        }
    }

private:
    struct Piece {
        qint64 from, to;
        qint32 offset;
    };
    Piece pieceAt(qint64 utcMs) const;
    void set(qint64 utcMs, qint32 offset);

    // From each instant on, the offset; the first one holds before it too.
    std::map<qint64, qint32> m_from;
    int m_version = 0;
};
