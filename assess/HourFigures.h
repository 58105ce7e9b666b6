#pragma once
// Journal lines gathered per clock hour, the ground every assessed figure stands on.
//
// A line covers the time the periods say it does (coveredFrom: since the previous line of its
// run, at most the run's interval plus a tolerance); that time is its weight. A line counts in the
// clock hour its own time falls in: its leq weighted by its time, its max in the hour's LAFmax
// and in the 5 s block of the clock (:00, :05, ...) its time falls in. Coverage is split at the
// hour's edges, as for periods. Only A-weighted FAST lines count; the others are left out and
// counted. A line in an excluded span counts nowhere: its time is booked as excluded. An
// assessment day D runs from dayStartHour on D to dayStartHour on D+1 in local clock time, with
// the UTC offsets the lines show (OffsetTimeline), so that it lasts 23 or 25 hours when the clock
// changes within it; only a folder without lines takes the computer's time zone.
#include "assess/Adjustments.h"
#include "monitor/LevelHistogram.h"
#include "monitor/OffsetTimeline.h"
#include "monitor/Sample.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct HourFigures {
    static constexpr qint64 LengthMs = 3600000;
    static constexpr int BlockMs = 5000;

    qint64 startUtc = 0;
    qint32 offsetS = 0;    // the local clock's offset at its start
    qint32 endOffsetS = 0; // and at its end
    qint64 coveredMs = 0;  // of the lines that count, within the hour
    qint64 excludedMs = 0; // of the lines in an excluded span, within the hour
    // Of the lines that count whose time falls in the hour, each weighted by the time it covers:
    // their leq; their leq with the KT in force at each line added; and, weighted 1 each, the
    // maxima of the 5 s blocks with lines.
    EnergyMean energy, rated, taktMax;
    int maxTenths = 0;
    bool hasMax = false;
    bool longInterval = false; // a line that counts was sampled at an interval over 5 s

    Stamp start() const { return {startUtc, offsetS}; }
    Stamp end() const { return {startUtc + LengthMs, endOffsetS}; }
    int localHour() const { return int(start().localMsOfDay() / LengthMs); }
    double coverage() const { return 100.0 * double(coveredMs) / double(LengthMs); }
    std::optional<double> leq() const;
    std::optional<double> ratedLeq() const;
    std::optional<double> taktMaxLeq() const;
};

struct DayHours {
    qint64 day = 0;                 // the assessment date, days since 1970-01-01
    std::vector<HourFigures> hours; // every clock hour of the assessment day, in order
    qint64 leftOut = 0;             // lines of another weighting or response
};

// Energy-weighted figures: 10*lg(x) and its inverse.
double levelOfEnergy(double energy);
double energyOfLevel(double level);
// The mean's level, none when it is empty.
std::optional<double> levelOf(const EnergyMean &mean);

class HourAccumulator {
public:
    HourAccumulator(int dayStartHour, const AdjustmentSpans &spans);
    ~HourAccumulator();

    // A run begins (its start when known) and samples every intervalMs; the lines after it are
    // its own, in the order they were written.
    void beginRun(std::optional<qint64> startUtc, qint64 intervalMs);
    void add(const Sample &s);
    // The days before `day` are complete: handed to dayFinished in date order. A line that comes
    // for one of them later is left out and counted (lateLines).
    void closeBefore(qint64 day);
    // No more lines: every day is handed over.
    void finish();
    std::function<void(DayHours &&)> dayFinished;

    qint64 lateLines() const { return m_late; }
    // The assessment date of an instant.
    qint64 dayOf(const Stamp &t) const;
    // The hours of a day without lines.
    DayHours emptyDay(qint64 day) const;

private:
    struct OpenHour;
    OpenHour &hourAt(qint64 utcMs, qint32 offsetS);
    template <typename F> void spread(qint64 from, qint64 to, qint32 offsetS, F book);
    qint32 offsetAt(qint64 utcMs) const;
    qint64 utcOfLocal(qint64 localMs) const;
    DayHours hoursOf(qint64 day);

    int m_startHour;
    const AdjustmentSpans &m_spans;
    std::map<qint64, std::unique_ptr<OpenHour>> m_hours; // by UTC start
    OpenHour *m_lastHour = nullptr;
    std::map<qint64, qint64> m_days; // the days with lines, and their lines left out
    OffsetTimeline m_timeline;
    std::optional<Stamp> m_last;
    std::optional<qint64> m_runStart, m_runPrevious;
    qint64 m_intervalMs = 1000;
    qint64 m_closedBefore;
    qint64 m_late = 0;
};
