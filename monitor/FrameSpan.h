#pragma once
// The live frames a journal line stands for: every valid frame since the previous line, its own
// included, as far back as a line's coverage reaches (the interval plus the coverage tolerance),
// so that after a gap the figures cover no more time than the line is said to cover. Their energy
// mean, maximum, minimum, count and range flags go into the line's sample.
//
// A line holds one frequency and time weighting: when the meter's weighting changes, the frames
// of the former setting are left out of the next line.
#include "monitor/Sample.h"

#include <deque>

class FrameSpan {
public:
    explicit FrameSpan(qint64 reachMs) : m_reachMs(reachMs) {}

    // A frame at monotonic time ms with its level, range flags (SampleFlag) and setting.
    void add(qint64 ms, int tenths, quint8 flags, Weighting w, Response r);
    // Writes the figures of the frames held into s (leqTenths, maxTenths, minTenths, frames,
    // flags) and starts afresh. Without frames s is left as it is.
    void takeInto(Sample &s);
    int size() const { return int(m_frames.size()); }

private:
    struct Frame {
        qint64 ms;
        int tenths;
        quint8 flags;
    };
    qint64 m_reachMs;
    std::deque<Frame> m_frames;
    Weighting m_weighting = Weighting::A;
    Response m_response = Response::Fast;
};
