/*
 * Keeps a FolderView and an EventFollower in step with a folder that another writer grows, and
 * turns each look into signals for the server. start() loads the latest day, keeps the sample
 * count as the base for samplesTotal, reads the last finished period and the events, then arms the
 * watcher and the one-second poll. After that, watcher signals go through the short single-shot
 * timer into refresh(), and the poll calls refresh() directly with m_periodsDue set. refresh()
 * reads the view and the events, re-adds watched paths, and emits stateChanged, filesChanged and
 * samplesAdded with the envelope bins the new samples touched.
 */
#include "web/LiveFolder.h"

#include "monitor/Journal.h"
#include "monitor/LiveSampler.h"
#include "monitor/RowFiles.h"
#include "monitor/Summarize.h"

#include <QFileInfo>

namespace {
// Changes come in bursts (a journal line, then an events line and a rewritten periods file): one
// look a little after the first of them sees them all.
constexpr int kSettleMs = 15;
constexpr int kPollMs = 1000;
} // namespace

LiveFolder::LiveFolder(const QString &dir, QObject *parent)
    : QObject(parent), m_folderIntervalMs(folderIntervalMs(dir)), m_view(dir, 900, m_folderIntervalMs), m_events(dir)
{
    m_view.setFollowing(true);
    // Single-shot, and scheduleRefresh starts it only while it is idle, so a burst of watcher
    // signals within kSettleMs ends in one refresh.
    m_soon.setSingleShot(true);
    m_soon.setInterval(kSettleMs);
    connect(&m_soon, &QTimer::timeout, this, &LiveFolder::refresh);
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] {
        // The day before's last period is finished a moment after midnight, into a file that
        // is not the shown day's any more.
        m_periodsDue = true;
        refresh();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LiveFolder::scheduleRefresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LiveFolder::scheduleRefresh);
}

LiveFolder::~LiveFolder() = default;

void LiveFolder::start()
{
    m_view.showDay();
    m_samplesAtStart = m_view.samplesRead();
    m_lastPeriod = FolderJson::lastPeriod(m_view);
    // Events are followed up to the later of today and the shown day.
    m_events.update(std::max(Stamp::now().localDay(), m_view.shownDay()));
    watchFiles();
    m_poll.start();
}

qint64 LiveFolder::intervalMs() const
{
    const auto &s = m_events.state().settings;
    return s ? s->second : m_folderIntervalMs;
}

bool LiveFolder::stale(const Stamp &now) const
{
    const auto last = m_view.lastSample();
    return m_events.state().link == MeterState::Link::Recording && last
        && now.utcMs - last->time.utcMs > intervalMs() + LiveSampler::SilenceLimitMs + 5000;
}

void LiveFolder::scheduleRefresh()
{
    if (!m_soon.isActive())
        m_soon.start();
}

void LiveFolder::watchFiles()
{
    QStringList paths{m_view.dir(), Journal::fileName(m_view.dir(), m_view.shownDay()),
                      MonitorFiles::eventsFileName(m_view.dir(), std::max(Stamp::now().localDay(), m_view.shownDay()))};
    for (const QString &p : paths) {
        // Each path is added once, and only once it exists, so the journal or events file of a new
        // day is picked up by a later call after it is written.
        if (!m_watched.contains(p) && QFileInfo::exists(p) && m_watcher.addPath(p))
            m_watched.insert(p);
    }
}

void LiveFolder::refresh()
{
    const Stamp now = Stamp::now();
    const qint64 dayBefore = m_view.shownDay();
    const auto lastBefore = m_view.lastSample();
    const qint64 readBefore = m_view.samplesRead();
    const int mask = m_view.refresh(true);
    m_view.tick(now);
    if (m_events.update(std::max(now.localDay(), m_view.shownDay())))
        emit stateChanged();
    watchFiles();
    // std::exchange reads and clears the poll's flag in one step, so the last period is re-read on
    // every poll even when no change bit came.
    if (std::exchange(m_periodsDue, false) || (mask & (FolderView::Periods | FolderView::DayList)))
        m_lastPeriod = FolderJson::lastPeriod(m_view);
    if (const int files = mask & ~FolderView::Samples)
        emit filesChanged(files);
    // Neither new samples nor a change of day: there are no bins to announce.
    if (m_view.samplesRead() == readBefore && m_view.shownDay() == dayBefore)
        return;
    const qint64 binMs = qint64(m_view.envelope().binSeconds()) * 1000;
    const auto last = m_view.lastSample();
    if (!last || last->time.localDay() != m_view.shownDay())
        return;
    // On the same day, the bins from the last old sample's bin onward are sent, otherwise the
    // whole day from bin 0; e.g. with 60 s bins and the last old sample at 00:10:30, first =
    // 630000 / 60000 = 10.
    const qint64 first = m_view.shownDay() == dayBefore && lastBefore && lastBefore->time.localDay() == dayBefore
                             ? lastBefore->time.localMsOfDay() / binMs
                             : 0;
    emit samplesAdded(first, last->time.localMsOfDay() / binMs);
}
