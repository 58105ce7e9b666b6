#pragma once
// One real-time recording: the samples taken so far (time and level), the number it is to hold, the
// rate they are taken at and their running figures. Widget-free; whoever shows or writes the samples
// follows its signals, and whoever needs them back reads them here.
#include "app/TDateTime.h"

#include <QObject>
#include <vector>

class Recording : public QObject {
    Q_OBJECT
public:
    explicit Recording(QObject *parent = nullptr) : QObject(parent) {}

    // A new recording of up to capacity samples at rate seconds: what was held before goes.
    void start(int capacity, double rate);
    // One sample; ignored once the recording holds capacity samples.
    void append(TDateTime t, float level);
    // No more samples will come: the capacity shrinks to the samples taken.
    void finish();
    // The samples are gone (the rate and capacity too).
    void clear();

    int count() const { return int(m_t.size()); }
    int capacity() const { return m_capacity; }
    bool full() const { return count() >= m_capacity; }
    double rate() const { return m_rate; }
    const std::vector<TDateTime> &times() const { return m_t; }
    const std::vector<float> &levels() const { return m_level; }

    // Highest and lowest level and when each was first reached; meaningless without samples.
    float maximum() const { return m_max; }
    float minimum() const { return m_min; }
    TDateTime maximumTime() const { return m_maxTime; }
    TDateTime minimumTime() const { return m_minTime; }
    // The arithmetic mean of the levels; 0 without samples.
    double average() const;

signals:
    // Sample index was appended; newMaximum / newMinimum when it set the running figure.
    void appended(int index, bool newMaximum, bool newMinimum);
    void cleared();
    void finished();

private:
    std::vector<TDateTime> m_t;
    std::vector<float> m_level;
    int m_capacity = 0;
    double m_rate = 0;
    float m_max = -9999;
    float m_min = 9999;
    TDateTime m_maxTime = 0;
    TDateTime m_minTime = 0;
};
