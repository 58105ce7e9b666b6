#pragma once
// Levels as counts per tenth of a dB, over the range the levels span: the exact extremes and
// percentile levels of the samples, since the meter resolves levels to tenths of a dB, in memory
// that follows the spread of the levels, not their number.
#include <QtGlobal>
#include <vector>

class LevelHistogram {
public:
    void add(int tenths);
    qint64 count() const { return m_count; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    // The level exceeded by n % of the samples: the samples sorted ascending, linear interpolation
    // at (count - 1) * (1 - n/100).
    double exceeded(double n) const;

private:
    int valueAt(qint64 rank) const; // rank-th smallest sample, from 0
    std::vector<quint32> m_bins;    // m_bins[i] counts the level m_low + i
    int m_low = 0;
    qint64 m_count = 0;
    int m_min = 0, m_max = 0;
};

// The energy mean of levels, each weighted by a time: 10*log10(sum of w*10^(L/10) / sum of w).
// The sum is kept in integers, so it is the same whatever order the levels come in (a rebuild and
// the live run add the same lines in different orders).
class EnergyMean {
public:
    // tenths within 0 to 2000 (0 to 200 dB); ms >= 0.
    void add(int tenths, qint64 ms);
    // Both means' levels and times together.
    void add(const EnergyMean &other)
    {
        m_sum += other.m_sum;
        m_weight += other.m_weight;
    }
    qint64 weightMs() const { return m_weight; }
    bool empty() const { return m_weight == 0; }
    double level() const;

private:
    __int128 m_sum = 0;
    qint64 m_weight = 0;
};
