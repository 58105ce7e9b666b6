#pragma once
// The state of a monitor as its events file tells it: recording, the meter lost or the sampling
// paused by a command (and why), stopped; warning and alarm while they last. Read from the files
// only, so a page shows the same whether the monitor runs in this process or in another one.
#include "monitor/FolderView.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

struct MeterState {
    enum class Link { None, Recording, Lost, Paused, Stopped };
    Link link = Link::None;
    QByteArray since;        // time of the event that set link
    QByteArray detail;       // Paused: the command that holds the port
    QByteArray warningSince; // empty while no warning
    QByteArray alarmSince;   // empty while no alarm
    std::optional<std::pair<int, qint64>> settings; // period s and interval ms of the last start

    // One row of an events file: time, event, detail.
    void apply(const QList<QByteArray> &row);
    static const char *linkName(Link link);
};

// Follows the events files of a folder: the latest events the folder holds when it starts, then
// each new row of the day's file (across midnight, the rest of the day before first).
class EventFollower {
public:
    explicit EventFollower(QString dir) : m_dir(std::move(dir)) {}
    // Reads what was written since the last call, up to the file of day. Whether anything came.
    bool update(qint64 day);
    const MeterState &state() const { return m_state; }
    // lost events read since the first update.
    qint64 lostEvents() const { return m_lost; }

private:
    bool readNew(bool count);

    QString m_dir;
    qint64 m_day = 0;
    bool m_started = false;
    qsizetype m_seen = 0;
    qint64 m_size = -1;
    MeterState m_state;
    qint64 m_lost = 0;
};
