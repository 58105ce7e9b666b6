#pragma once
// What a job of the meter ended with: how it ended, the text the user is told about it (empty when
// there is nothing to say beyond what the job's window already showed) and what it produced.
#include <QString>
#include <variant>

enum class JobStatus {
    Done,         // the job ran through
    NotConnected, // refused: no meter on the line
    Recording,    // refused: the meter is recording
    Declined,     // the user said no to the job's question
    Failed,       // the meter did not answer as it should
    Aborted,      // the port failed while the job ran
    Busy,         // refused: another job holds the meter
};

template <typename Value = std::monostate>
struct MeterResult {
    JobStatus status = JobStatus::Done;
    QString message;
    Value value{};

    bool ok() const { return status == JobStatus::Done; }
};
