/*
 * Turns the rows of events files into a MeterState and follows those files as they grow.
 * MeterState::apply takes one row at a time, so the state is what the rows leave when read in
 * order. On its first call, EventFollower::update seeks back to the latest events file that has
 * rows. On later calls it reads only the rows past m_seen of the current file and counts lost
 * events, and it moves to a new day's file after finishing the old one.
 */
#include "web/MeterState.h"

#include "monitor/RowFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QByteArray kEventsHeader = QByteArrayLiteral("time,event,detail");
}

void MeterState::apply(const QList<QByteArray> &row)
{
    // Rows without time, event and detail are ignored, so row[2] below is always in range.
    if (row.size() < 3)
        return;
    const QByteArray &time = row[0], &event = row[1], &text = row[2];
    auto setLink = [&](Link l) {
        link = l;
        since = time;
        detail = l == Link::Paused ? text : QByteArray();
    };
    if (event == "start") {
        setLink(Link::Recording);
        warningSince.clear();
        alarmSince.clear();
        if (const auto s = MonitorFolder::startSettings({row}))
            settings = s;
    } else if (event == "stop" || event == "lost") {
        // A lost event with a detail is a pause whose detail names the command; one without a
        // detail is the meter lost.
        setLink(event == "stop" ? Link::Stopped : text.isEmpty() ? Link::Lost : Link::Paused);
        warningSince.clear();
        alarmSince.clear();
    } else if (event == "resumed") {
        setLink(Link::Recording);
    } else if (event == "warning") {
        warningSince = time;
    } else if (event == "warning-end") {
        warningSince.clear();
    } else if (event == "alarm") {
        alarmSince = time;
    } else if (event == "alarm-end") {
        alarmSince.clear();
    }
}

const char *MeterState::linkName(Link link)
{
    switch (link) {
    case Link::Recording: return "recording";
    case Link::Lost: return "lost";
    case Link::Paused: return "paused";
    case Link::Stopped: return "stopped";
    case Link::None: break;
    }
    return "none";
}

bool EventFollower::readNew(bool count)
{
    const QString path = MonitorFiles::eventsFileName(m_dir, m_day);
    const QFileInfo info(path);
    const qint64 size = info.exists() ? info.size() : -1;
    // An unchanged size, including a file still missing at -1, counts as nothing new, and the file
    // is then not parsed.
    if (size == m_size)
        return false;
    m_size = size;
    const CsvRows rows = MonitorFolder::readRows(path, kEventsHeader);
    if (rows.size() < m_seen)
        m_seen = 0; // replaced by another file
    bool any = false;
    for (; m_seen < rows.size(); ++m_seen) {
        m_state.apply(rows[m_seen]);
        if (count && rows[m_seen].value(1) == "lost")
            ++m_lost;
        any = true;
    }
    return any;
}

bool EventFollower::update(qint64 day)
{
    if (!m_started) {
        m_started = true;
        // The state the latest events left: the last events file up to day that has any.
        QStringList files = QDir(m_dir).entryList({QStringLiteral("*.events.csv")}, QDir::Files, QDir::Name);
        for (auto it = files.crbegin(); it != files.crend(); ++it) {
            const QDate d = QDate::fromString(it->left(10), Qt::ISODate);
            if (!d.isValid() || MonitorText::dayOfDate(d) > day)
                continue;
            m_day = MonitorText::dayOfDate(d);
            m_seen = 0;
            m_size = -1;
            readNew(false);
            if (m_seen > 0)
                break;
        }
        // When the latest file with rows is of an earlier day, or none was found, the follower
        // moves on to day's own file and keeps the state the earlier file left.
        if (m_day != day) {
            m_day = day;
            m_seen = 0;
            m_size = -1;
            readNew(false);
        }
        return true;
    }
    // The current file is read to its end before switching, so rows written before midnight are
    // applied before the new day's.
    bool any = readNew(true);
    if (day > m_day) {
        m_day = day;
        m_seen = 0;
        m_size = -1;
        any = readNew(true) || any;
    }
    return any;
}
