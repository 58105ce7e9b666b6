/*
 * Drives one recording through begin, then sample and take for each accepted frame, then stop. The
 * recording ends when stop is called or when Recording reports it is full. prepare is shared by
 * begin and restore, and sizes the optional chart before the Recording restarts. RealTimeRunning
 * in LinkState is shared with the window's owner, and sample ignores frames while it is false. The
 * journal receives each accepted sample, and it is discarded once nothing running or unsaved is
 * left to lose.
 */
#include "realtime/RealTimeRecorder.h"

#include "app/SystemFormats.h"
#include <cmath>
#include <utility>

namespace {
constexpr double SecondsPerDay = 86400.0;
// TDateTime counts days, so spans are fractions of a day: 100 s is 100 / 86400 ≈ 0.001157.
constexpr double Span100s = 100.0 / SecondsPerDay;
constexpr double Span30s = 30.0 / SecondsPerDay;
constexpr double MsPerDay = 86400000.0;
} // namespace

void RealTimeRecorder::windowClosed()
{
    // The window's owner sets Run and Stop: Run only comes back while the meter is connected.
    m_state.RealTimeRunning = false;
    m_target = nullptr;
    m_recording.clear();
    if (m_journal)
        m_journal->discard();
}

void RealTimeRecorder::samplesCleared()
{
    if (m_state.RealTimeRunning)
        return;
    m_recording.clear();
    if (m_journal)
        m_journal->discard();
}

void RealTimeRecorder::saved()
{
    if (!m_state.RealTimeRunning && m_journal)
        m_journal->discard();
}

void RealTimeRecorder::prepare(int n, float rate, TDateTime t)
{
    if (m_target) {
        m_target->setPoints(n);
        m_target->resetData();
        m_target->setRecordingRate(double(rate));
    }
    m_recording.start(n, double(rate));
    if (m_target) {
        m_target->clearStatistics();
        m_target->setStartTime(dateTimeText(t));
        m_target->setManualMinX(t);
        // The x axis opens 100 s wide; take widens it in 30 s steps as samples pass its end.
        m_target->setManualMaxX(t + Span100s);
        m_target->setClearEnabled(false);
    }
}

void RealTimeRecorder::restore(const std::vector<TDateTime> &x, const std::vector<float> &y, float rate)
{
    if (!m_target || x.empty() || x.size() != y.size() || m_state.RealTimeRunning)
        return;
    m_state.SamplingInterval = rate;
    prepare(int(x.size()), rate, x.front());
    // The chart is drawn once, at the end, not per sample.
    m_state.RealTimeRunning = true;
    for (size_t i = 0; i < x.size(); ++i)
        take(y[i], x[i]);
    m_state.RealTimeRunning = false;
    // No recording ran: Run and Stop stay as the link has set them.
    auto changed = std::exchange(runningChanged, nullptr);
    stop(x.back());
    runningChanged = std::move(changed);
    m_state.RealTimeUnsaved = true;
}

void RealTimeRecorder::begin(int n, float rate, TDateTime t)
{
    m_state.SamplingInterval = rate;
    prepare(n, rate, t);
    m_start = t;
    m_shown = m_target != nullptr;
    // The grid runs in milliseconds from the recording's start: a rate of 0.5 s gives slots every
    // 500 ms.
    m_grid.restart(0, std::llround(double(rate) * 1000.0));
    if (m_journal)
        m_journal->begin(rate, n);
    m_state.RealTimeRunning = true;
    if (runningChanged)
        runningChanged(true);
}

void RealTimeRecorder::sample(float v, TDateTime t)
{
    // A recording begun on a window takes no sample once the window is gone.
    if (!m_state.RealTimeRunning || (m_shown && !m_target))
        return;
    // Day fractions become milliseconds since the start: 0.000005 days is 432 ms, before the 500
    // ms slot, so that frame is skipped.
    if (!m_grid.take(std::llround((t - m_start) * MsPerDay)))
        return;
    if (m_journal)
        m_journal->add(t, v);
    take(v, t);
    // At the fastest rate the chart is redrawn only after even-numbered counts, halving the
    // redraws.
    if (m_target && (!m_target->fastestRateShown() || m_recording.count() % 2 == 0))
        m_target->redraw();
    if (m_recording.full())
        stop(now ? now() : t);
}

void RealTimeRecorder::take(float v, TDateTime t)
{
    m_state.RealTimeUnsaved = true;
    // The index and running figures are read before append, so the new level is compared with the
    // earlier samples; an unchanged count means append refused it (full).
    const int k = m_recording.count();
    const float max = m_recording.maximum();
    const float min = m_recording.minimum();
    m_recording.append(t, v);
    if (!m_target || m_recording.count() == k)
        return;
    if (v > max)
        m_target->setMaximum(levelText(v), dateTimeText(t));
    if (v < min)
        m_target->setMinimum(levelText(v), dateTimeText(t));
    m_target->setPoint(k, t, v);
    m_target->setDataNo(m_recording.count());
    if (m_target->manualMaxX() < t)
        m_target->setManualMaxX(t + Span30s);
}

void RealTimeRecorder::stop(TDateTime t)
{
    m_state.RealTimeRunning = false;
    m_recording.finish();
    if (runningChanged)
        runningChanged(false);
    RealTimeTarget *w = m_target;
    if (!w)
        return;
    w->restoreNormal();
    w->setClearEnabled(true);

    const int c = m_recording.count();
    // prepare sized the chart for n points; a stop before n shrinks it to the samples taken.
    if (w->points() > c) {
        // The chart keeps exactly the samples taken.
        w->setPoints(c);
        if (c > 0)
            w->setPoint(c - 1, m_recording.times().back(), m_recording.levels().back());
        w->redraw();
    }
    // The axis ends exactly at the stop time, whatever the 30 s widening had reached.
    w->setManualMaxX(t);
    w->setAverage(levelText(m_recording.average()));
    w->setSlider(sliderSpan(c));
    w->redraw();
}
