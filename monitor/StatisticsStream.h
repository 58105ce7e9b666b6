#pragma once
// Period and day statistics of the journal's lines. The live monitor, its restart, summarize and
// the window feed lines through this one piece of code, so they write the same rows; every sum is
// kept in integers, so the rows do not depend on the order the lines come in.
//
// A line covers the time since the previous line of its run, at most the run's interval plus a
// small tolerance (after a gap, or when the clock was set back); the first line of a run covers
// the time since the run started, at most as much. The line's frame figures (energy mean, maximum,
// minimum) are those of that time.
//
// Periods of P seconds (P divides a day) are aligned to local midnight; a row is one period of
// the local clock and one setting of the meter (A/C, FAST/SLOW), in the order the settings came.
// Its samples, L5..L95 are those of the lines stamped in it; its coverage and Leq come from the
// time the lines cover in it (Leq weighted by that time); Lmax and Lmin from the maxima and minima
// of the lines stamped in it or covering part of it. Every period from a run's first line to its
// last has a row; one without lines has 0 coverage and empty figures.
//
// A date's day row covers its assessment day, from the start of its day band to the start of the
// next date's day band, with A-weighted lines only.
//
// Memory: the rows of the dates around the latest line. A line that needs a date no longer held
// asks dateNeeded what to do.
#include "monitor/Bands.h"
#include "monitor/LevelHistogram.h"
#include "monitor/OffsetTimeline.h"
#include "monitor/Sample.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace MonitorFiles {
inline const QByteArray PeriodsHeader =
    QByteArrayLiteral("start,end,samples,coverage,Leq,Lmax,Lmin,L5,L10,L50,L90,L95,weighting,response");
inline const QByteArray DaysHeader = QByteArrayLiteral(
    "date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90,day_coverage,evening_coverage,night_coverage,weighting");
// The files of folders written before the rows carried their settings and band coverages.
inline const QByteArray OlderPeriodsHeader = QByteArrayLiteral("start,end,samples,coverage,Leq,Lmax,Lmin,L5,L10,L50,L90,L95");
inline const QByteArray OlderDaysHeader = QByteArrayLiteral("date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90");
} // namespace MonitorFiles

// The tolerance added to the interval when a line's coverage is capped.
constexpr qint64 kCoverToleranceMs = 500;

// Where the time a line at t covers begins (see above): previous is the time of the previous line
// of its run, runStart the run's start when known.
qint64 coveredFrom(qint64 t, std::optional<qint64> previous, std::optional<qint64> runStart, qint64 intervalMs);

// Lden from the day, evening and night levels, each band weighted by its hours (12, 4 and 8 for
// the default bands), the evening with 5 dB and the night with 10 dB added.
double denLevel(double lday, double levening, double lnight, const Bands &bands = {});

// One row of a periods file.
struct FinishedPeriod {
    qint64 day = 0;   // local date of its start, days since 1970-01-01
    QByteArray start; // its start text
    QByteArray row;   // the whole row without a line end
};

// The rows of one period: one per setting of the meter, or the one empty row.
struct PeriodRows {
    qint64 day = 0;
    qint64 startUtc = 0;
    QByteArray start;
    QList<QByteArray> rows;
};

struct FinishedDay {
    qint64 day = 0;
    QByteArray row;
};

class StatisticsStream {
public:
    enum class Kind { Periods, Day }; // a date's periods, or its assessment day
    enum class Need { Create, Skip };

    explicit StatisticsStream(int periodS, Bands bands = {});
    ~StatisticsStream();

    // Rows of earlier dates are not kept: their lines only carry the context of the later ones.
    void setFirstDay(qint64 day) { m_firstDay = day; }
    // Only these dates are kept, and all of them until finish().
    void keepOnly(std::set<std::pair<Kind, qint64>> dates);
    // Hands out rows as they are finished, and again when a late line changes them.
    void setLive(bool live) { m_live = live; }

    // A run starts (its time when known) and samples every intervalMs.
    void beginRun(std::optional<qint64> startUtc, qint64 intervalMs);
    // The next line, in the order it was written.
    void add(const Sample &s);
    // Time passes without lines: rows that no later line can change are finished.
    void tick(const Stamp &now);
    // The end of the lines: every row is finished and every date let go.
    void finish();

    // A line needs a date that is not held: Create makes it empty, Skip leaves out what the line
    // (and the rest of it) brings to that date. Without a handler dates are created.
    std::function<Need(Kind, qint64 day)> dateNeeded;
    // A date is let go (the lines moved on, or finish): its rows can still be read.
    std::function<void(Kind, qint64 day)> dateLeaving;
    // Live only: a period's rows, or a day's row, finished or changed after.
    std::function<void(const PeriodRows &)> periodFinished;
    std::function<void(const FinishedDay &)> dayFinished;

    // The rows of a date held, in time order; handedOut: only those handed out as they are.
    QList<PeriodRows> periodsOf(qint64 day, bool handedOut = false) const;
    std::optional<FinishedDay> dayOf(qint64 day) const;
    std::vector<qint64> heldDays(Kind kind) const;
    // The date's rows count as handed out (the caller wrote them itself).
    void markHandedOut(Kind kind, qint64 day);
    // Takes the date's rows from another stream (a rebuild from the journals) in place of any held.
    void adopt(StatisticsStream &other, Kind kind, qint64 day);
    const OffsetTimeline &timeline() const { return m_timeline; }
    // The latest local time of a line added; the lowest value before the first.
    qint64 latestLocalMs() const { return m_latestLocal; }

    // The rows of the period that holds the latest line; empty when there is none.
    QList<QByteArray> openPeriodRows() const;

private:
    struct Row;
    struct DateRows;
    struct Day;
    struct RowRef {
        qint64 from = 0, to = 0;
        Row *row = nullptr;
    };

    bool skipped(Kind kind, qint64 day) const;
    DateRows *periodDate(qint64 day);
    Day *assessmentDay(qint64 day);
    Row *rowAt(qint64 utcMs, OffsetTimeline::Span &span);
    void addDaySpan(const Sample &s, qint64 from, qint64 to);
    qint64 dayStartLocal(qint64 day) const;
    void moveWindow(qint64 periodDay, qint64 assessmentDay);
    void leave(Kind kind, qint64 day);
    void handOut(const Stamp *now, bool all);
    PeriodRows render(qint64 day, qint64 startUtc, const Row &row) const;
    QByteArray renderDay(qint64 day, const Day &d) const;

    int m_periodS;
    qint64 m_periodMs;
    Bands m_bands;
    OffsetTimeline m_timeline;
    std::map<qint64, DateRows> m_dates;
    std::map<qint64, Day> m_days;
    qint64 m_firstDay = std::numeric_limits<qint64>::min();
    bool m_restricted = false;
    std::set<std::pair<Kind, qint64>> m_only;
    bool m_live = false;

    std::optional<qint64> m_runStart;
    qint64 m_intervalMs = 1000;
    qint64 m_capMs = 1000 + kCoverToleranceMs;
    std::optional<Stamp> m_runPrev; // the previous line of this run
    std::optional<Sample> m_last;   // the previous line of all
    qint64 m_latestLocal = std::numeric_limits<qint64>::min();
    qint64 m_windowDay = std::numeric_limits<qint64>::min();
    qint64 m_windowAssessment = std::numeric_limits<qint64>::min();

    std::vector<std::pair<Kind, qint64>> m_skip; // dates the current line leaves out
    std::set<std::pair<qint64, qint64>> m_pendingRows; // (date, start) touched and not handed out as they are
    std::set<qint64> m_pendingDays;
    RowRef m_cache;
    struct DayRef {
        qint64 day = 0;
        Day *row = nullptr;
    } m_dayCache;
    int m_cacheVersion = -1;
};
