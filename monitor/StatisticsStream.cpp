/*
 * Turns journal samples into the rows of the periods files and of days.csv. Each line counts as a
 * spot at its own instant and covers the time back to the instant coveredFrom gives. The spot goes
 * to the row of the period holding it, and the covered time is split over the periods and the day,
 * evening and night bands it crosses, using the offsets learnt from the lines. Rows live in maps
 * of dates that a window keeps within a day of the latest line, and dateNeeded may decline a date.
 * In live mode rows are handed out through periodFinished and dayFinished once no later line can
 * change them or when their date leaves.
 */
#include "monitor/StatisticsStream.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr qint64 kDayMs = 86400000;
constexpr qint64 kHourMs = 3600000;

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Encodes weighting and response as 0 to 3: A FAST 0, A SLOW 1, C FAST 2, C SLOW 3. render decodes
// it with /2 and %2.
quint8 settingOf(const Sample &s) { return quint8(quint8(s.weighting) * 2 + quint8(s.response)); }

// Time covered and the energy mean over it.
struct Cover {
    // Each line adds its leq for the ms it covers, so coveredMs is the sum of those durations.
    qint64 coveredMs = 0;
    EnergyMean energy;
    void add(const Sample &s, qint64 ms)
    {
        coveredMs += ms;
        energy.add(s.leq(), ms);
    }
};

// The figures of the lines of one row.
struct Figures {
    qint64 samples = 0;
    Cover cover;
    // INT_MIN and INT_MAX mean no line yet, and the renders leave max and min empty while max is
    // INT_MIN. For lines without frame figures, max() and min() fall back to the spot level.
    int max = INT_MIN, min = INT_MAX;
    LevelHistogram spots;
    qint64 first = std::numeric_limits<qint64>::max(); // the earliest instant it holds

    void extremes(const Sample &s)
    {
        max = std::max(max, s.max());
        min = std::min(min, s.min());
    }
    // A spot counts the line once, at its own instant, both in the sample count and in the
    // histogram of spot levels.
    void spot(const Sample &s)
    {
        ++samples;
        spots.add(s.tenths);
        extremes(s);
        first = std::min(first, s.time.utcMs);
    }
    // A span adds covered time but no sample, so a line that covers two periods is a sample only
    // in the period of its instant.
    void span(const Sample &s, qint64 from, qint64 to)
    {
        cover.add(s, to - from);
        extremes(s);
        first = std::min(first, from);
    }
};

void appendCoverage(QByteArray &out, qint64 coveredMs, qint64 spanMs)
{
    // Gives the percentage of spanMs, capped at 100, and an empty field when the span is not
    // positive. 450000 covered of 900000 gives "50.0".
    if (spanMs > 0)
        MonitorText::appendFixed1(out, std::min(100.0, 100.0 * double(coveredMs) / double(spanMs)));
}

void appendLeq(QByteArray &out, const EnergyMean &e)
{
    if (!e.empty())
        MonitorText::appendFixed1(out, e.level());
}

} // namespace

qint64 coveredFrom(qint64 t, std::optional<qint64> previous, std::optional<qint64> runStart, qint64 intervalMs)
{
    const qint64 cap = intervalMs + kCoverToleranceMs;
    if (previous && t > *previous)
        return t - std::min(cap, t - *previous);
    if (previous && t == *previous)
        return t;
    if (previous) // the clock was set back
        return t - std::min(cap, intervalMs);
    if (runStart)
        return std::max(t - cap, std::min(*runStart, t));
    return t - cap;
}

double denLevel(double ld, double le, double ln, const Bands &b)
{
    // Weights each band's level by b.hours(i), adding 5 dB in the evening and 10 dB at night, and
    // averages the energies over 24 hours.
    return 10.0 * std::log10((b.hours(0) * std::pow(10.0, ld / 10.0) + b.hours(1) * std::pow(10.0, (le + 5.0) / 10.0)
                              + b.hours(2) * std::pow(10.0, (ln + 10.0) / 10.0))
                             / 24.0);
}

struct StatisticsStream::Row {
    std::vector<std::pair<quint8, Figures>> settings;
    bool handedOut = false;
    bool changed = true;

    // Settings stay in order of first appearance. settingOf yields only four values, so the list
    // stays short.
    Figures &of(quint8 setting)
    {
        for (auto &[s, f] : settings) {
            if (s == setting)
                return f;
        }
        return settings.emplace_back(setting, Figures{}).second;
    }
};

struct StatisticsStream::DateRows {
    std::map<qint64, Row> rows; // by start, UTC ms
};

struct StatisticsStream::Day {
    Figures all;    // the A-weighted lines: their samples and extremes
    Cover band[3];  // day, evening, night; together the whole day
    qint64 others = 0; // C-weighted lines left out
    bool handedOut = false;
    bool changed = true;
};

StatisticsStream::StatisticsStream(int periodS, Bands bands)
    : m_periodS(periodS), m_periodMs(qint64(periodS) * 1000), m_bands(bands) {}

StatisticsStream::~StatisticsStream() = default;

// Only the listed (kind, day) pairs are held, and moveWindow stops evicting, so these dates stay
// until finish.
void StatisticsStream::keepOnly(std::set<std::pair<Kind, qint64>> dates)
{
    m_restricted = true;
    m_only = std::move(dates);
}

void StatisticsStream::beginRun(std::optional<qint64> startUtc, qint64 intervalMs)
{
    // Clearing m_runPrev makes the next line the first of a run, so coveredFrom reaches back
    // toward startUtc.
    m_runStart = startUtc;
    m_intervalMs = intervalMs;
    m_capMs = intervalMs + kCoverToleranceMs;
    m_runPrev.reset();
}

bool StatisticsStream::skipped(Kind kind, qint64 day) const
{
    // m_skip holds the dates declined while adding the current line. add clears it, so dateNeeded
    // is asked again for the next line.
    if (day < m_firstDay || (m_restricted && !m_only.count({kind, day})))
        return true;
    return std::find(m_skip.begin(), m_skip.end(), std::pair{kind, day}) != m_skip.end();
}

StatisticsStream::DateRows *StatisticsStream::periodDate(qint64 day)
{
    if (skipped(Kind::Periods, day))
        return nullptr;
    if (auto it = m_dates.find(day); it != m_dates.end())
        return &it->second;
    // A date that is not yet held is offered to dateNeeded before a row is created in it.
    if (dateNeeded && dateNeeded(Kind::Periods, day) == Need::Skip) {
        m_skip.emplace_back(Kind::Periods, day);
        return nullptr;
    }
    // The handler may have brought the date in itself (a rebuild that holds this line already).
    if (m_dates.count(day)) {
        m_skip.emplace_back(Kind::Periods, day);
        return nullptr;
    }
    return &m_dates[day];
}

StatisticsStream::Day *StatisticsStream::assessmentDay(qint64 day)
{
    // The one-entry cache is checked before skipped(). leave and adopt clear it, because they can
    // erase the Day it points into.
    if (m_dayCache.row && m_dayCache.day == day)
        return m_dayCache.row;
    if (skipped(Kind::Day, day))
        return nullptr;
    if (auto it = m_days.find(day); it != m_days.end()) {
        m_dayCache = {day, &it->second};
        return &it->second;
    }
    if ((dateNeeded && dateNeeded(Kind::Day, day) == Need::Skip) || m_days.count(day)) {
        m_skip.emplace_back(Kind::Day, day);
        return nullptr;
    }
    m_dayCache = {day, &m_days[day]};
    return m_dayCache.row;
}

StatisticsStream::Row *StatisticsStream::rowAt(qint64 utcMs, OffsetTimeline::Span &span)
{
    // The cached span is reused only while the timeline version is unchanged, since a newly learnt
    // offset change can move or cut period bounds.
    if (m_cache.row && m_cacheVersion == m_timeline.version() && utcMs >= m_cache.from && utcMs < m_cache.to) {
        span = {m_cache.from, m_cache.to};
        return m_cache.row;
    }
    span = m_timeline.periodAt(utcMs, m_periodMs);
    // A period belongs to the local date of its start, in the offset at that start.
    const qint64 day = floorDiv(span.from + m_timeline.offsetAt(span.from) * 1000LL, kDayMs);
    DateRows *date = periodDate(day);
    if (!date)
        return nullptr;
    Row *row = &date->rows[span.from];
    m_cache = {span.from, span.to, row};
    m_cacheVersion = m_timeline.version();
    return row;
}

// Assessment day N starts at the day hour on local date N and lasts 24 local hours. With day at 7,
// day 10 begins at 07:00 of date 10.
qint64 StatisticsStream::dayStartLocal(qint64 day) const { return day * kDayMs + m_bands.day * kHourMs; }

void StatisticsStream::addDaySpan(const Sample &s, qint64 from, qint64 to)
{
    // Band ends are relative to the day's start: with day 7, evening 19 and night 23 they are 12
    // h, 16 h and 24 h.
    const qint64 bandEnds[3] = {(m_bands.evening - m_bands.day) * kHourMs, (m_bands.night - m_bands.day) * kHourMs, kDayMs};
    // Each piece has one offset, so its local times are exact. An hour the clock repeats is added
    // twice, and one it skips never.
    m_timeline.forPieces(from, to, [&](qint64 a, qint64 b, qint32 offset) {
        const qint64 l0 = a + offset * 1000LL, l1 = b + offset * 1000LL;
        // Walks every assessment day that the local span [l0, l1) touches and adds the overlap
        // with each band. With the bands above, 22:30 to 23:30 gives 30 min to the evening and 30
        // min to the night of the same day.
        for (qint64 day = floorDiv(l0 - m_bands.day * kHourMs, kDayMs); dayStartLocal(day) < l1; ++day) {
            Day *d = assessmentDay(day);
            if (!d)
                continue;
            const qint64 start = dayStartLocal(day);
            qint64 bandFrom = start;
            for (int i = 0; i < 3; ++i) {
                const qint64 bandTo = start + bandEnds[i];
                const qint64 ms = std::min(l1, bandTo) - std::max(l0, bandFrom);
                if (ms > 0) {
                    d->band[i].add(s, ms);
                    // Extremes count only where a band got time.
                    d->all.extremes(s);
                }
                bandFrom = bandTo;
            }
            d->changed = true;
            if (m_live)
                m_pendingDays.insert(day);
        }
    });
}

void StatisticsStream::add(const Sample &s)
{
    m_skip.clear();
    const qint64 t = s.time.utcMs;
    // The timeline learns from consecutive lines even across runs, while coverage uses only this
    // run's previous line.
    m_timeline.observe(m_last ? &m_last->time : nullptr, s.time);

    const qint64 from = coveredFrom(t, m_runPrev ? std::optional(m_runPrev->utcMs) : std::nullopt, m_runStart, m_intervalMs);

    // Marks the row changed and, in live mode, queues it under the local date of its start.
    auto touch = [&](qint64 start, Row &row) {
        row.changed = true;
        if (m_live)
            m_pendingRows.insert({floorDiv(start + m_timeline.offsetAt(start) * 1000LL, kDayMs), start});
    };
    OffsetTimeline::Span span;
    // The periods of a gap within the run get their (empty) rows.
    const bool samePeriod = m_cache.row && m_cacheVersion == m_timeline.version() && m_runPrev
        && m_runPrev->utcMs >= m_cache.from && t < m_cache.to;
    // The loop starts at the end of the previous line's period and stops before this line's
    // period, so only periods with no line get empty rows. samePeriod spares the two periodAt
    // calls when both lines share the cached period.
    if (m_runPrev && t > m_runPrev->utcMs && !samePeriod) {
        const qint64 gapEnd = m_timeline.periodAt(t, m_periodMs).from;
        for (qint64 u = m_timeline.periodAt(m_runPrev->utcMs, m_periodMs).to; u < gapEnd; u = span.to) {
            if (Row *r = rowAt(u, span))
                touch(span.from, *r);
        }
    }
    const quint8 setting = settingOf(s);
    if (Row *r = rowAt(t, span)) {
        r->of(setting).spot(s);
        touch(span.from, *r);
    }
    // Walks back from t one period at a time, with rowAt(cur - 1) finding the period that holds
    // the ms before cur. With 15 min periods, t at 10:15:00.500 and from at 10:14:59.500, 500 ms
    // go to the 10:15 row and 500 ms to the 10:00 row. cur moves on even when the date is
    // declined.
    for (qint64 cur = t; cur > from;) {
        Row *r = rowAt(cur - 1, span);
        const qint64 a = std::max(span.from, from);
        if (r) {
            r->of(setting).span(s, a, cur);
            touch(span.from, *r);
        }
        cur = a;
    }

    // The spot's assessment day is its local time less the day hour, so with day 7 a line at 06:59
    // belongs to the previous day.
    const qint64 assessment = floorDiv(s.time.localMs() - m_bands.day * kHourMs, kDayMs);
    if (Day *d = assessmentDay(assessment)) {
        if (s.weighting == Weighting::A)
            d->all.spot(s);
        else
            ++d->others;
        d->changed = true;
        if (m_live)
            m_pendingDays.insert(assessment);
    }
    // Only A-weighted lines give the day its coverage and levels; C-weighted ones are only counted
    // in others.
    if (s.weighting == Weighting::A && from < t)
        addDaySpan(s, from, t);

    m_runPrev = s.time;
    m_last = s;
    m_latestLocal = std::max(m_latestLocal, s.time.localMs());
    // The window follows the latest line, backwards too when the clock was set back.
    moveWindow(s.time.localDay(), assessment);
    if (m_live)
        handOut(nullptr, false);
}

void StatisticsStream::moveWindow(qint64 periodDay, qint64 assessment)
{
    // Dates more than one day from the latest line leave: a line on day 100 keeps days 99 to 101.
    if (m_restricted || (periodDay == m_windowDay && assessment == m_windowAssessment))
        return;
    m_windowDay = periodDay;
    m_windowAssessment = assessment;
    std::vector<qint64> away;
    for (const auto &[day, rows] : m_dates) {
        if (day < periodDay - 1 || day > periodDay + 1)
            away.push_back(day);
    }
    for (qint64 day : away)
        leave(Kind::Periods, day);
    away.clear();
    for (const auto &[day, d] : m_days) {
        if (day < assessment - 1 || day > assessment + 1)
            away.push_back(day);
    }
    for (qint64 day : away)
        leave(Kind::Day, day);
}

void StatisticsStream::leave(Kind kind, qint64 day)
{
    if (m_live) {
        // What was not handed out yet goes now: nothing more will change it here.
        if (kind == Kind::Periods) {
            for (auto &[start, row] : m_dates[day].rows) {
                if (!row.handedOut || row.changed) {
                    row.handedOut = true;
                    row.changed = false;
                    if (periodFinished)
                        periodFinished(render(day, start, row));
                }
            }
        } else if (Day &d = m_days[day]; !d.handedOut || d.changed) {
            d.handedOut = true;
            d.changed = false;
            if (dayFinished)
                dayFinished({day, renderDay(day, d)});
        }
    }
    // dateLeaving is called after any hand-out and before the date's rows are erased.
    if (dateLeaving)
        dateLeaving(kind, day);
    if (kind == Kind::Periods) {
        m_dates.erase(day);
        for (auto it = m_pendingRows.begin(); it != m_pendingRows.end();)
            it = it->first == day ? m_pendingRows.erase(it) : std::next(it);
    } else {
        m_days.erase(day);
        m_pendingDays.erase(day);
    }
    // Both caches may point into the erased maps.
    m_cache = {};
    m_dayCache = {};
}

void StatisticsStream::handOut(const Stamp *now, bool all)
{
    if (!m_last && !all)
        return;
    // Without lines since, the clock's time says a row is finished only when no later line could
    // reach it and the offset has not changed meanwhile.
    const bool nowCounts = now && m_last && now->utcMs >= m_last->time.utcMs
        && now->offsetS == m_timeline.offsetAt(m_last->time.utcMs);
    // A row ending at endUtc is finished when all is asked, when a line at or after its end has
    // arrived, or when the clock is at least the cap past its end, since a later line covers at
    // most the cap back. A period ending at 10:15 is finished by the clock at 10:15 plus the cap.
    auto finished = [&](qint64 endUtc) {
        return all || (m_last && m_last->time.utcMs >= endUtc) || (nowCounts && now->utcMs >= endUtc + m_capMs);
    };
    for (auto it = m_pendingRows.begin(); it != m_pendingRows.end();) {
        const auto [day, start] = *it;
        auto date = m_dates.find(day);
        Row *row = nullptr;
        if (date != m_dates.end()) {
            if (auto r = date->second.rows.find(start); r != date->second.rows.end())
                row = &r->second;
        }
        // Rows that have left, or were handed out and not changed since, drop from the queue.
        if (!row || (row->handedOut && !row->changed)) {
            it = m_pendingRows.erase(it);
            continue;
        }
        if (!finished(m_timeline.periodAt(start, m_periodMs).to)) {
            ++it;
            continue;
        }
        row->handedOut = true;
        row->changed = false;
        it = m_pendingRows.erase(it);
        if (periodFinished)
            periodFinished(render(day, start, *row));
    }
    for (auto it = m_pendingDays.begin(); it != m_pendingDays.end();) {
        const qint64 day = *it;
        auto d = m_days.find(day);
        if (d == m_days.end() || (d->second.handedOut && !d->second.changed)) {
            it = m_pendingDays.erase(it);
            continue;
        }
        const qint64 endLocal = dayStartLocal(day + 1);
        // The same test for a day, in local time against the start of the next assessment day.
        const bool done = all || (m_last && m_last->time.localMs() >= endLocal)
            || (nowCounts && now->localMs() >= endLocal + m_capMs);
        if (!done) {
            ++it;
            continue;
        }
        d->second.handedOut = true;
        d->second.changed = false;
        it = m_pendingDays.erase(it);
        if (dayFinished)
            dayFinished({day, renderDay(day, d->second)});
    }
}

void StatisticsStream::tick(const Stamp &now)
{
    if (m_live)
        handOut(&now, false);
}

void StatisticsStream::finish()
{
    if (m_live)
        handOut(nullptr, true);
    // After the final hand-out every date leaves, so dateLeaving sees each one. The window is
    // reset so that the next line builds it anew.
    while (!m_dates.empty())
        leave(Kind::Periods, m_dates.begin()->first);
    while (!m_days.empty())
        leave(Kind::Day, m_days.begin()->first);
    m_windowDay = m_windowAssessment = std::numeric_limits<qint64>::min();
}

PeriodRows StatisticsStream::render(qint64 day, qint64 startUtc, const Row &row) const
{
    const OffsetTimeline::Span span = m_timeline.periodAt(startUtc, m_periodMs);
    PeriodRows out;
    out.day = day;
    out.startUtc = startUtc;
    MonitorText::appendStamp(out.start, m_timeline.stampAt(startUtc), false);
    QByteArray head = out.start + ',';
    // The end in the offset of the row's last instant: an hour before the clock goes back ends at
    // 03:00+02:00, not at the same instant called 02:00+01:00.
    MonitorText::appendStamp(head, {span.to, m_timeline.offsetAt(span.to - 1)}, false);
    head += ',';
    // Coverage is measured against the period's real length, which differs from periodMs where an
    // offset change cuts the period.
    const qint64 length = span.to - startUtc;
    if (row.settings.empty()) {
        // A row for a gap: zero samples, 0.0 coverage and the ten remaining fields empty.
        out.rows << head + "0,0.0,,,,,,,,,,";
        return out;
    }
    std::vector<const std::pair<quint8, Figures> *> order;
    for (const auto &s : row.settings)
        order.push_back(&s);
    // Settings go in order of their earliest instant, then by setting number.
    std::sort(order.begin(), order.end(), [](auto *a, auto *b) {
        return a->second.first != b->second.first ? a->second.first < b->second.first : a->first < b->first;
    });
    for (const auto *s : order) {
        const Figures &f = s->second;
        QByteArray r = head + QByteArray::number(f.samples) + ',';
        appendCoverage(r, f.cover.coveredMs, length);
        r += ',';
        appendLeq(r, f.cover.energy);
        r += ',';
        if (f.max != INT_MIN) {
            MonitorText::appendTenths(r, f.max);
            r += ',';
            MonitorText::appendTenths(r, f.min);
        } else {
            r += ',';
        }
        // Gives the spot levels exceeded for 5, 10, 50, 90 and 95 percent, as the histogram
        // reports them; each field is empty without spots.
        for (double n : {5.0, 10.0, 50.0, 90.0, 95.0}) {
            r += ',';
            if (f.spots.count() > 0)
                MonitorText::appendFixed1(r, f.spots.exceeded(n));
        }
        r += ',';
        r += MonitorText::weightingText(Weighting(s->first / 2));
        r += ',';
        r += MonitorText::responseText(Response(s->first % 2));
        out.rows << r;
    }
    return out;
}

QByteArray StatisticsStream::renderDay(qint64 day, const Day &d) const
{
    const qint64 start = dayStartLocal(day);
    const qint64 bounds[4] = {start, start + (m_bands.evening - m_bands.day) * kHourMs,
                              start + (m_bands.night - m_bands.day) * kHourMs, start + kDayMs};
    QByteArray row = MonitorText::dayText(day) + ',' + QByteArray::number(d.all.samples) + ',';
    Cover whole;
    for (const Cover &c : d.band) {
        whole.coveredMs += c.coveredMs;
        whole.energy.add(c.energy);
    }
    // Coverage is measured against the day's real length, so a fully covered day of 23 or 25 hours
    // gives 100.0.
    appendCoverage(row, whole.coveredMs, m_timeline.realLength(bounds[0], bounds[3]));
    row += ',';
    appendLeq(row, whole.energy);
    for (const Cover &c : d.band) {
        row += ',';
        appendLeq(row, c.energy);
    }
    row += ',';
    // The combined day-evening-night figure is written only when every band has a level.
    if (!d.band[0].energy.empty() && !d.band[1].energy.empty() && !d.band[2].energy.empty())
        MonitorText::appendFixed1(row, denLevel(d.band[0].energy.level(), d.band[1].energy.level(), d.band[2].energy.level(), m_bands));
    row += ',';
    if (d.all.max != INT_MIN)
        MonitorText::appendTenths(row, d.all.max);
    row += ',';
    if (d.all.spots.count() > 0)
        MonitorText::appendFixed1(row, d.all.spots.exceeded(90));
    for (int i = 0; i < 3; ++i) {
        row += ',';
        appendCoverage(row, d.band[i].coveredMs, m_timeline.realLength(bounds[i], bounds[i + 1]));
    }
    row += d.others > 0 ? ",A+C" : ",A";
    return row;
}

QList<PeriodRows> StatisticsStream::periodsOf(qint64 day, bool handedOut) const
{
    QList<PeriodRows> out;
    if (auto it = m_dates.find(day); it != m_dates.end()) {
        for (const auto &[start, row] : it->second.rows) {
            // With handedOut set, only rows already handed out and unchanged since are returned.
            if (!handedOut || (row.handedOut && !row.changed))
                out << render(day, start, row);
        }
    }
    return out;
}

std::optional<FinishedDay> StatisticsStream::dayOf(qint64 day) const
{
    if (auto it = m_days.find(day); it != m_days.end())
        return FinishedDay{day, renderDay(day, it->second)};
    return std::nullopt;
}

std::vector<qint64> StatisticsStream::heldDays(Kind kind) const
{
    std::vector<qint64> out;
    if (kind == Kind::Periods) {
        for (const auto &[day, rows] : m_dates)
            out.push_back(day);
    } else {
        for (const auto &[day, d] : m_days)
            out.push_back(day);
    }
    return out;
}

void StatisticsStream::markHandedOut(Kind kind, qint64 day)
{
    if (kind == Kind::Periods) {
        if (auto it = m_dates.find(day); it != m_dates.end()) {
            for (auto &[start, row] : it->second.rows)
                row.handedOut = true, row.changed = false;
        }
    } else if (auto it = m_days.find(day); it != m_days.end()) {
        it->second.handedOut = true;
        it->second.changed = false;
    }
}

void StatisticsStream::adopt(StatisticsStream &other, Kind kind, qint64 day)
{
    // The timeline is merged first, so the adopted rows render with the other stream's offsets as
    // well.
    m_timeline.merge(other.m_timeline);
    if (kind == Kind::Periods) {
        auto it = other.m_dates.find(day);
        if (it == other.m_dates.end())
            m_dates.erase(day);
        else
            m_dates[day] = std::move(it->second);
    } else {
        auto it = other.m_days.find(day);
        if (it == other.m_days.end())
            m_days.erase(day);
        else
            m_days[day] = std::move(it->second);
    }
    // Adopted rows count as handed out, so they are not handed out again. A date the other stream
    // does not hold is dropped here.
    markHandedOut(kind, day);
    m_cache = {};
    m_dayCache = {};
}

QList<QByteArray> StatisticsStream::openPeriodRows() const
{
    if (!m_last)
        return {};
    // Returns the rows of the period holding the latest line, rendered as they stand, or nothing
    // when its date is not held.
    const qint64 start = m_timeline.periodAt(m_last->time.utcMs, m_periodMs).from;
    const qint64 day = floorDiv(start + m_timeline.offsetAt(start) * 1000LL, kDayMs);
    const auto date = m_dates.find(day);
    if (date == m_dates.end())
        return {};
    const auto row = date->second.rows.find(start);
    return row == date->second.rows.end() ? QList<QByteArray>() : render(day, start, row->second).rows;
}
