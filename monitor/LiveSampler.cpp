/*
 * Turns each frame from the live feed into a LiveReading and passes it through LiveSampler.
 * LiveSampler tracks whether the connection counts as lost and feeds every level frame to the
 * frame figures and the core. It makes a Sample only when the grid takes the frame's time. Pauses
 * and resumes from the feed report the connection lost and back, and silence is measured from the
 * last frame.
 */
#include "monitor/LiveSampler.h"

#include "link/Protocol.h"
#include "panel/ReadingDecoder.h"

#include <cmath>
#include <utility>

LiveReading readLiveFrame(const QByteArray &frame, const Stamp &time, qint64 steadyMs)
{
    const LiveStatus s = LiveStatus::parse(frame);
    LiveReading r;
    r.time = time;
    r.steadyMs = steadyMs;
    // Level to tenths of a dB, rounded: for example, 63.47 becomes 634.7 and then 635.
    r.tenths = int(std::lround(double(decodeReading(s).level) * 10.0));
    r.weighting = s.weightingA ? Weighting::A : Weighting::C;
    r.response = s.fast ? Response::Fast : Response::Slow;
    r.flags = quint8((s.under ? UnderRange : 0) | (s.over ? OverRange : 0));
    // In the recall display (MAX/MIN mode off) the level field holds the stored value shown.
    r.isLevel = !s.recallShown || s.maxMin;
    return r;
}

MonitorError LiveSampler::reading(const LiveReading &r)
{
    // A frame decoded while a command holds the port was left over from before it took the port;
    // the command's end resumes the sampling.
    if (m_paused)
        return {};
    // Every frame resets the silence clock, recall frames included, and the first frame after a
    // loss reports the connection back.
    m_lastFrameMs = r.steadyMs;
    if (m_lost) {
        m_lost = false;
        if (const MonitorError e = m_core.connectionResumed(r.time))
            return e;
    }
    if (!r.isLevel)
        return {};
    m_frames.add(r.steadyMs, r.tenths, r.flags, r.weighting, r.response);
    if (const MonitorError e = m_core.addFrame(r.time, r.steadyMs, r.tenths))
        return e;
    // Frames the grid does not take still feed the frame figures and the core above; the taken
    // frame's Sample gets those figures through takeInto.
    if (!m_grid.take(r.steadyMs))
        return {};
    Sample s{r.time, r.tenths, r.weighting, r.response};
    m_frames.takeInto(s);
    ++m_samples;
    return m_core.addSample(s);
}

MonitorError LiveSampler::tick(const Stamp &now, qint64 steadyMs)
{
    if (!m_lost && !m_paused && steadyMs - m_lastFrameMs >= SilenceLimitMs) {
        m_lost = true;
        if (const MonitorError e = m_core.connectionLost(now))
            return e;
    }
    return m_core.tick(now);
}

MonitorError LiveSampler::paused(const Stamp &now, const QString &reason)
{
    m_paused = true;
    // When the connection was already lost to silence, no second loss is reported, and
    // m_lostByPause stays false, so the next frame, not the resume, reports it back.
    if (m_lost)
        return {};
    m_lost = true;
    m_lostByPause = true;
    return m_core.connectionLost(now, reason.toUtf8());
}

MonitorError LiveSampler::resumed(const Stamp &now, qint64 steadyMs)
{
    m_paused = false;
    // Restarting the silence clock keeps the paused time from counting as silence.
    m_lastFrameMs = steadyMs;
    if (!std::exchange(m_lostByPause, false) || !m_lost)
        return {};
    m_lost = false;
    return m_core.connectionResumed(now);
}

void connectSampler(LiveFeed &feed, LiveSampler &sampler, std::function<Stamp()> now,
                    std::function<qint64()> steadyMs, std::function<void(const MonitorError &)> failed)
{
    // The sampler is captured by reference, so it must outlive these handlers; disconnectSampler
    // clears them.
    feed.setFrameHandler([&sampler, now, steadyMs, failed](const QByteArray &frame) {
        if (const MonitorError e = sampler.reading(readLiveFrame(frame, now(), steadyMs())))
            failed(e);
    });
    feed.setPauseHandlers(
        [&sampler, now, failed](const QString &reason) {
            if (const MonitorError e = sampler.paused(now(), reason))
                failed(e);
        },
        [&sampler, now, steadyMs, failed] {
            if (const MonitorError e = sampler.resumed(now(), steadyMs()))
                failed(e);
        });
}

void disconnectSampler(LiveFeed &feed)
{
    feed.setFrameHandler({});
    feed.setPauseHandlers({}, {});
}
