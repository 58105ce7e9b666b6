#pragma once
// The sampling interval in force at any instant of a monitoring folder: each run's own, named by
// its `start` event ("interval 1.0 s period 900 s"). Before the first start event, the first
// run's; a folder without start events has the interval its journal shows.
#include <QString>
#include <vector>

class RunIntervals {
public:
    RunIntervals() : m_runs{{0, 1000}} {}
    explicit RunIntervals(const QString &dir);
    // A constant interval (tests, a folder without events).
    static RunIntervals constant(qint64 intervalMs);

    qint64 at(qint64 utcMs) const;
    qint64 longest() const;

private:
    struct Run {
        qint64 fromUtc;
        qint64 intervalMs;
    };
    std::vector<Run> m_runs; // by start time
};
