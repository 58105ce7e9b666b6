/*
 * Gathers journal samples into per-clock-hour figures and hands them out a whole assessment day at
 * a time. add books each A-weighted FAST sample into its hour's energy, rated energy, maximum and
 * a per-hour array of 5 s block maxima, and spreads the time it covers over the hours it crosses;
 * samples of other settings are only counted per day. Hours wait in a map keyed by UTC start, with
 * the last one used cached; closeBefore turns each finished day into a DayHours through hoursOf,
 * which lays the stored hours onto the day's full hour grid, frees them and calls dayFinished.
 * beginRun must precede the samples of each run.
 */
#include "assess/HourFigures.h"

#include "monitor/LevelHistogram.h"
#include "monitor/StatisticsStream.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kHourMs = HourFigures::LengthMs;
constexpr qint64 kDayMs = 86400000;
// 3600000 / 5000 = 720 blocks per hour.
constexpr int kBlocks = int(kHourMs / HourFigures::BlockMs);
// Marks a block without lines; clamped maxima stay within ±32000, so they never equal it.
constexpr qint16 kNoBlock = std::numeric_limits<qint16>::min();
constexpr qint64 kImpulseIntervalMs = 5000; // longer intervals cannot resolve 5 s blocks

// Rounds toward minus infinity, so instants before 1970 or shifted below zero still land in the
// right hour and day: floorDiv(-1, 3600000) is -1 where plain division gives 0.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The UTC start of the local clock hour that holds the instant.
qint64 hourStart(qint64 utcMs, qint32 offsetS)
{
    // Shifts to local time, floors to the hour there and shifts back: at offset 19800 s an instant
    // at 10:20 UTC is 15:50 local, so the hour starts at 15:00 local, 09:30 UTC.
    const qint64 off = qint64(offsetS) * 1000;
    return floorDiv(utcMs + off, kHourMs) * kHourMs - off;
}

// The computer's time zone, used only while no line has shown an offset.
qint32 systemOffset(qint64 utcMs) { return QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc(); }

} // namespace

// levelOfEnergy(100) is 20 and energyOfLevel(20) is 100.
double levelOfEnergy(double energy) { return 10.0 * std::log10(energy); }
double energyOfLevel(double level) { return std::pow(10.0, level / 10.0); }

std::optional<double> levelOf(const EnergyMean &mean) { return mean.empty() ? std::nullopt : std::optional(mean.level()); }

std::optional<double> HourFigures::leq() const { return levelOf(energy); }
std::optional<double> HourFigures::ratedLeq() const { return levelOf(rated); }
std::optional<double> HourFigures::taktMaxLeq() const { return levelOf(taktMax); }

struct HourAccumulator::OpenHour {
    HourFigures f;
    std::array<qint16, kBlocks> blockMax;
    // Every block starts empty, so only blocks that got a line enter taktMax.
    OpenHour() { blockMax.fill(kNoBlock); }
};

HourAccumulator::HourAccumulator(int dayStartHour, const AdjustmentSpans &spans)
    : m_startHour(dayStartHour), m_spans(spans), m_closedBefore(std::numeric_limits<qint64>::min())
{
}

HourAccumulator::~HourAccumulator() = default;

// The day start is subtracted first, so with a day start of 6 a local 05:59 belongs to the
// previous date.
qint64 HourAccumulator::dayOf(const Stamp &t) const { return floorDiv(t.localMs() - m_startHour * kHourMs, kDayMs); }

void HourAccumulator::beginRun(std::optional<qint64> startUtc, qint64 intervalMs)
{
    m_runStart = startUtc;
    m_intervalMs = intervalMs;
    // Forgetting the previous line keeps the first line of the new run from measuring its coverage
    // against a line of the former run.
    m_runPrevious.reset();
}

void HourAccumulator::finish() { closeBefore(std::numeric_limits<qint64>::max()); }

HourAccumulator::OpenHour &HourAccumulator::hourAt(qint64 utcMs, qint32 offsetS)
{
    const qint64 key = hourStart(utcMs, offsetS);
    // Consecutive lines of one hour reuse the cached hour and skip the map lookup.
    if (m_lastHour && m_lastHour->f.startUtc == key)
        return *m_lastHour;
    auto &slot = m_hours[key];
    if (!slot) {
        slot = std::make_unique<OpenHour>();
        slot->f.startUtc = key;
    }
    m_lastHour = slot.get();
    return *slot;
}

template <typename F> void HourAccumulator::spread(qint64 from, qint64 to, qint32 offsetS, F book)
{
    while (from < to) {
        OpenHour &h = hourAt(from, offsetS);
        // Each step ends at the earlier of to and the hour's end, so a span from 10:59:58 to
        // 11:00:03 books 2 s in one hour and 3 s in the next.
        const qint64 end = std::min(to, h.f.startUtc + kHourMs);
        book(h.f, end - from);
        from = end;
    }
}

void HourAccumulator::add(const Sample &s)
{
    const qint64 t = s.time.utcMs;
    // Offsets and the run's previous line are updated before any early return, so late and
    // left-out lines still shape the timeline and the next line's coverage.
    m_timeline.observe(m_last ? &*m_last : nullptr, s.time);
    m_last = s.time;
    const qint64 from = coveredFrom(t, m_runPrevious, m_runStart, m_intervalMs);
    m_runPrevious = t;

    const qint64 day = dayOf(s.time);
    // A day already handed over cannot change; its line is only counted.
    if (day < m_closedBefore) {
        ++m_late;
        return;
    }
    // The day's entry is made here even for a left-out line, so a day holding only such lines is
    // still handed over.
    qint64 &leftOut = m_days[day];
    if (s.weighting != Weighting::A || s.response != Response::Fast) {
        ++leftOut;
        return;
    }
    const qint64 spanMs = t - from;
    // Exclusion is judged at the line's own time; its covered span is then booked only as excluded
    // time, split at hour edges.
    if (m_spans.excluded(t)) {
        spread(from, t, s.time.offsetS, [](HourFigures &f, qint64 ms) { f.excludedMs += ms; });
        return;
    }
    OpenHour &h = hourAt(t, s.time.offsetS);
    h.f.energy.add(s.leq(), spanMs);
    // KT is multiplied by 10 before it is added to the line's leq; without adjustment spans
    // nothing is added.
    h.f.rated.add(s.leq() + (m_spans.empty() ? 0 : 10 * m_spans.ktAt(t)), spanMs);
    const int max = s.max();
    if (!h.f.hasMax || max > h.f.maxTenths)
        h.f.maxTenths = max;
    h.f.hasMax = true;
    qint16 &block = h.blockMax[size_t((t - h.f.startUtc) / HourFigures::BlockMs)];
    // Clamping to ±32000 fits the maximum into qint16 and keeps it apart from kNoBlock.
    block = std::max(block, qint16(std::clamp(max, -32000, 32000)));
    // An interval over 5 s marks the hour, since such lines cannot fill every 5 s block.
    if (m_intervalMs > kImpulseIntervalMs)
        h.f.longInterval = true;
    spread(from, t, s.time.offsetS, [](HourFigures &f, qint64 ms) { f.coveredMs += ms; });
}

qint32 HourAccumulator::offsetAt(qint64 utcMs) const
{
    return m_timeline.known() ? m_timeline.offsetAt(utcMs) : systemOffset(utcMs);
}

qint64 HourAccumulator::utcOfLocal(qint64 localMs) const
{
    // The offset at the local value read as UTC gives a first guess, and the offset at that guess
    // gives the result: local 12:00 at +2 h gives guess 10:00 UTC, offset there +2 h, result 10:00
    // UTC.
    const qint64 guess = localMs - qint64(offsetAt(localMs)) * 1000;
    return localMs - qint64(offsetAt(guess)) * 1000;
}

DayHours HourAccumulator::emptyDay(qint64 day) const
{
    DayHours out;
    out.day = day;
    const qint64 localStart = day * kDayMs + m_startHour * kHourMs;
    const qint64 end = utcOfLocal(localStart + kDayMs);
    // Slots step one hour in UTC from the start instant to the end instant, so their number
    // follows the offsets rather than being fixed at 24.
    for (qint64 t = utcOfLocal(localStart); t < end; t += kHourMs) {
        HourFigures f;
        f.startUtc = t;
        // Each slot keeps the offsets at its start and end; hoursOf puts these back after copying
        // the stored figures.
        f.offsetS = offsetAt(t);
        f.endOffsetS = offsetAt(t + kHourMs);
        out.hours.push_back(f);
    }
    return out;
}

DayHours HourAccumulator::hoursOf(qint64 day)
{
    DayHours out = emptyDay(day);
    for (HourFigures &f : out.hours) {
        const auto it = m_hours.find(f.startUtc);
        if (it == m_hours.end())
            continue;
        const OpenHour &h = *it->second;
        // add never sets the stored hour's offsets, so the grid's offsets are kept across the
        // copy.
        const qint32 offset = f.offsetS, endOffset = f.endOffsetS;
        f = h.f;
        f.offsetS = offset;
        f.endOffsetS = endOffset;
        for (qint16 b : h.blockMax) {
            if (b != kNoBlock)
                f.taktMax.add(b, 1);
        }
    }
    // Erases every stored hour that starts before the day's last hour ends, including any off this
    // day's grid, and drops the cached pointer, which may point into them.
    if (!out.hours.empty())
        m_hours.erase(m_hours.begin(), m_hours.lower_bound(out.hours.back().startUtc + kHourMs));
    m_lastHour = nullptr;
    return out;
}

void HourAccumulator::closeBefore(qint64 day)
{
    // Days leave in ascending date order because m_days is a map; each carries its count of
    // left-out lines.
    while (!m_days.empty() && m_days.begin()->first < day) {
        DayHours hours = hoursOf(m_days.begin()->first);
        hours.leftOut = m_days.begin()->second;
        m_days.erase(m_days.begin());
        if (dayFinished)
            dayFinished(std::move(hours));
    }
    // max keeps the boundary from moving back, so a later call with an earlier day reopens
    // nothing.
    m_closedBefore = std::max(m_closedBefore, day);
}
