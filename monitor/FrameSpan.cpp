#include "monitor/FrameSpan.h"

#include <algorithm>
#include <cmath>

void FrameSpan::add(qint64 ms, int tenths, quint8 flags, Weighting w, Response r)
{
    if (w != m_weighting || r != m_response) {
        m_frames.clear();
        m_weighting = w;
        m_response = r;
    }
    // The line this frame belongs to is not earlier than the frame: what lies more than the
    // reach before it cannot be part of that line.
    while (!m_frames.empty() && m_frames.front().ms < ms - m_reachMs)
        m_frames.pop_front();
    m_frames.push_back({ms, tenths, flags});
}

void FrameSpan::takeInto(Sample &s)
{
    if (m_frames.empty())
        return;
    int hi = m_frames.front().tenths, lo = hi;
    quint8 flags = 0;
    for (const Frame &f : m_frames) {
        hi = std::max(hi, f.tenths);
        lo = std::min(lo, f.tenths);
        flags |= f.flags;
    }
    // The energy mean relative to the maximum, so that no power of ten grows out of range.
    double relative = 0;
    for (const Frame &f : m_frames)
        relative += std::pow(10.0, double(f.tenths - hi) / 100.0);
    const double n = double(m_frames.size());
    s.leqTenths = hi + int(std::lround(100.0 * std::log10(relative / n)));
    s.maxTenths = hi;
    s.minTenths = lo;
    s.frames = int(m_frames.size());
    s.flags = flags;
    m_frames.clear();
}
