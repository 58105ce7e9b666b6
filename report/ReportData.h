#pragma once
// Everything a measurement report shows, gathered from a monitoring folder: the assessment as
// `k352-cli assess` computes it (the same call, the same figures), the level of each assessment
// day as a min/max envelope of one-minute bins of its local clock (so that a chart of 30 days
// stays small whatever the sampling rate), the events of those days paired with their ends, the
// holidays that counted, and the files the figures rest on with their sizes and SHA-256 sums.
#include "assess/Assessment.h"
#include "report/ReportRequest.h"

#include <QDateTime>
#include <atomic>
#include <optional>
#include <vector>

namespace Report {

// A day's level: the lowest and highest level of the A-weighted lines per bin, NaN without lines.
struct DayTrace {
    qint64 day = 0;
    qint64 startLocalMs = 0; // local clock of the assessment day's start, ms since 1970 as if UTC
    int binS = 60;
    std::vector<float> min, max;
    qint64 lines = 0;
};

struct EventEntry {
    enum class Kind : quint8 { Start, Stop, Warning, Alarm, Lost, Weighting };
    Kind kind = Kind::Start;
    Stamp time;
    std::optional<double> level;    // the level that began a warning or alarm
    std::optional<double> maximum;  // the highest level of its spell
    std::optional<double> seconds;  // how long the spell lasted, or the gap until resumed
    QString detail;                 // as the events file has it
    bool open = false;              // no end (or no resumed) in the report's span
};

struct FileEntry {
    QString name; // relative to the folder
    qint64 size = 0;
    QByteArray sha256; // hex
};

struct Holiday {
    qint64 day = 0;
    QString name; // empty for an extra local holiday
};

struct Data {
    Request request;
    Assessment::Result result;
    std::vector<DayTrace> traces; // one per assessment date of the result, in order
    std::vector<EventEntry> events;
    std::vector<FileEntry> files;
    std::vector<Holiday> holidays;
    std::optional<Stamp> firstLine, lastLine; // of the lines in the report's span
    qint64 lines = 0;
    std::vector<qint64> intervalsMs; // the sampling intervals of the runs, as their start events say
    Stamp made;
    QString version;

    bool taLaerm() const { return result.standard == Assessment::Standard::TaLaerm; }
    qint64 firstDay() const;
    qint64 lastDay() const;
    int dayStartHour() const;
};

enum class Problem : quint8 { None, Usage, Folder, Cancelled };

// Gathers the report; on a problem, why (in English) and which kind: Usage for dates outside the
// folder's data, Folder for a folder without journals or one that cannot be read.
Problem gather(const Request &request, Data &out, QString &why, const std::atomic<bool> *cancel = nullptr);

} // namespace Report
