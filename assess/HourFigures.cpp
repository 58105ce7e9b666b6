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
constexpr int kBlocks = int(kHourMs / HourFigures::BlockMs);
constexpr qint16 kNoBlock = std::numeric_limits<qint16>::min();
constexpr qint64 kImpulseIntervalMs = 5000; // longer intervals cannot resolve 5 s blocks

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The UTC start of the local clock hour that holds the instant.
qint64 hourStart(qint64 utcMs, qint32 offsetS)
{
    const qint64 off = qint64(offsetS) * 1000;
    return floorDiv(utcMs + off, kHourMs) * kHourMs - off;
}

qint32 systemOffset(qint64 utcMs) { return QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc(); }

double ktFactor(int kt) { return kt == 0 ? 1.0 : std::pow(10.0, kt / 10.0); }

} // namespace

double levelOfEnergy(double energy) { return 10.0 * std::log10(energy); }
double energyOfLevel(double level) { return std::pow(10.0, level / 10.0); }

std::optional<double> HourFigures::leq() const
{
    return weightMs > 0 ? std::optional(levelOfEnergy(energy / double(weightMs))) : std::nullopt;
}

std::optional<double> HourFigures::ratedLeq() const
{
    return weightMs > 0 ? std::optional(levelOfEnergy(ratedEnergy / double(weightMs))) : std::nullopt;
}

std::optional<double> HourFigures::taktMaxLeq() const
{
    return blocks > 0 ? std::optional(levelOfEnergy(blockEnergy / blocks)) : std::nullopt;
}

struct HourAccumulator::OpenHour {
    HourFigures f;
    bool offsetFromLine = false; // a line's time fell in it, so its offset is that line's
    std::array<qint16, kBlocks> blockMax;
    OpenHour() { blockMax.fill(kNoBlock); }
};

struct HourAccumulator::DayInfo {
    qint64 firstUtc = std::numeric_limits<qint64>::max();
    qint64 lastUtc = std::numeric_limits<qint64>::min();
    qint32 firstOffset = 0, lastOffset = 0;
    std::map<qint32, qint64> firstOfOffset; // the first line under each offset seen
    qint64 leftOut = 0;
};

HourAccumulator::HourAccumulator(int dayStartHour, const AdjustmentSpans &spans, const RunIntervals &intervals)
    : m_startHour(dayStartHour), m_spans(spans), m_intervals(intervals),
      m_closedBefore(std::numeric_limits<qint64>::min())
{
}

HourAccumulator::~HourAccumulator() = default;

qint64 HourAccumulator::dayOf(const Stamp &t) const { return floorDiv(t.localMs() - m_startHour * kHourMs, kDayMs); }

void HourAccumulator::add(const Sample &s)
{
    if (m_pending) {
        const qint64 cap = m_intervals.at(m_pending->time.utcMs) + kCoverToleranceMs;
        route(*m_pending, std::clamp<qint64>(s.time.utcMs - m_pending->time.utcMs, 0, cap));
    }
    m_pending = s;
}

void HourAccumulator::finish()
{
    if (m_pending)
        route(*m_pending, m_intervals.at(m_pending->time.utcMs) + kCoverToleranceMs);
    m_pending.reset();
    closeBefore(std::numeric_limits<qint64>::max());
}

HourAccumulator::OpenHour &HourAccumulator::hourAt(qint64 utcMs, qint32 offsetS)
{
    const qint64 key = hourStart(utcMs, offsetS);
    if (m_lastHour && m_lastHour->f.startUtc == key)
        return *m_lastHour;
    auto &slot = m_hours[key];
    if (!slot) {
        slot = std::make_unique<OpenHour>();
        slot->f.startUtc = key;
        slot->f.offsetS = offsetS;
    }
    m_lastHour = slot.get();
    return *slot;
}

template <typename F> void HourAccumulator::spread(qint64 from, qint64 to, qint32 offsetS, F book)
{
    while (from < to) {
        OpenHour &h = hourAt(from, offsetS);
        const qint64 end = std::min(to, h.f.startUtc + kHourMs);
        book(h.f, end - from);
        from = end;
    }
}

void HourAccumulator::route(const Sample &s, qint64 spanMs)
{
    const qint64 t = s.time.utcMs;
    const qint64 day = dayOf(s.time);
    if (day < m_closedBefore) {
        ++m_late;
        return;
    }
    DayInfo &d = m_days[day];
    if (t < d.firstUtc) {
        d.firstUtc = t;
        d.firstOffset = s.time.offsetS;
    }
    if (t >= d.lastUtc) {
        d.lastUtc = t;
        d.lastOffset = s.time.offsetS;
    }
    auto [seen, fresh] = d.firstOfOffset.try_emplace(s.time.offsetS, t);
    if (!fresh)
        seen->second = std::min(seen->second, t);

    if (s.weighting != Weighting::A || s.response != Response::Fast) {
        ++d.leftOut;
        return;
    }
    if (m_spans.excluded(t)) {
        spread(t, t + spanMs, s.time.offsetS, [](HourFigures &f, qint64 ms) { f.excludedMs += ms; });
        return;
    }
    OpenHour &h = hourAt(t, s.time.offsetS);
    if (!h.offsetFromLine) {
        h.f.offsetS = s.time.offsetS;
        h.offsetFromLine = true;
    }
    const double e = energyOfLevel(s.leq() / 10.0) * double(spanMs);
    h.f.weightMs += spanMs;
    h.f.energy += e;
    h.f.ratedEnergy += m_spans.empty() ? e : e * ktFactor(m_spans.ktAt(t));
    const int max = s.max();
    if (!h.f.hasMax || max > h.f.maxTenths)
        h.f.maxTenths = max;
    h.f.hasMax = true;
    qint16 &block = h.blockMax[size_t((t - h.f.startUtc) / HourFigures::BlockMs)];
    block = std::max(block, qint16(std::clamp(max, -32000, 32000)));
    if (m_intervals.at(t) > kImpulseIntervalMs)
        h.f.longInterval = true;
    spread(t, t + spanMs, s.time.offsetS, [](HourFigures &f, qint64 ms) { f.coveredMs += ms; });
}

DayHours HourAccumulator::emptyDay(qint64 day) const
{
    DayHours out;
    out.day = day;
    const QDate date = MonitorText::dayDate(day);
    const qint64 start = QDateTime(date, QTime(m_startHour, 0)).toMSecsSinceEpoch();
    const qint64 end = QDateTime(date.addDays(1), QTime(m_startHour, 0)).toMSecsSinceEpoch();
    for (qint64 t = start; t < end; t += kHourMs) {
        HourFigures f;
        f.startUtc = t;
        f.offsetS = systemOffset(t);
        f.endOffsetS = systemOffset(t + kHourMs);
        out.hours.push_back(f);
    }
    return out;
}

DayHours HourAccumulator::close(qint64 day, const DayInfo &info)
{
    if (info.firstOfOffset.empty())
        return emptyDay(day);
    DayHours out;
    out.day = day;
    out.leftOut = info.leftOut;
    const qint64 localStart = day * kDayMs + m_startHour * kHourMs;
    const qint32 first = info.firstOffset, last = info.lastOffset;
    const qint64 startUtc = localStart - qint64(first) * 1000;
    const qint64 endUtc = localStart + kDayMs - qint64(last) * 1000;
    // Where the lines show the clock changed: hours without lines of their own take the offset
    // before or after it.
    const qint64 change = first == last ? std::numeric_limits<qint64>::max()
                                        : hourStart(info.firstOfOffset.at(last), last);
    for (qint64 t = startUtc; t < endUtc; t += kHourMs) {
        HourFigures f;
        const auto it = m_hours.find(t);
        if (it != m_hours.end()) {
            OpenHour &h = *it->second;
            f = h.f;
            if (!h.offsetFromLine)
                f.offsetS = t < change ? first : last;
            for (qint16 b : h.blockMax) {
                if (b != kNoBlock) {
                    f.blockEnergy += energyOfLevel(b / 10.0);
                    ++f.blocks;
                }
            }
        } else {
            f.startUtc = t;
            f.offsetS = t < change ? first : last;
        }
        if (!out.hours.empty())
            out.hours.back().endOffsetS = f.offsetS;
        out.hours.push_back(f);
    }
    if (!out.hours.empty())
        out.hours.back().endOffsetS = last;
    m_hours.erase(m_hours.begin(), m_hours.lower_bound(endUtc));
    m_lastHour = nullptr;
    return out;
}

void HourAccumulator::closeBefore(qint64 day)
{
    while (!m_days.empty() && m_days.begin()->first < day) {
        DayHours hours = close(m_days.begin()->first, m_days.begin()->second);
        m_days.erase(m_days.begin());
        if (dayFinished)
            dayFinished(std::move(hours));
    }
    m_closedBefore = std::max(m_closedBefore, day);
}
