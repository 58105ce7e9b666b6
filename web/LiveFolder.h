#pragma once
// A monitoring folder followed as it grows, for the web server: the latest day's envelope and open
// period (through FolderView), the monitor's state from the events, and the counters of the
// metrics. Whoever writes the folder (a monitor in this process or another one) is not asked for
// anything: the files are watched (inotify through QFileSystemWatcher) and, as a fallback for
// file systems without it, looked at every second.
#include "monitor/FolderView.h"
#include "web/FolderJson.h"
#include "web/MeterState.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

class LiveFolder : public QObject {
    Q_OBJECT
public:
    explicit LiveFolder(const QString &dir, QObject *parent = nullptr);
    ~LiveFolder() override;

    // Loads the latest day and starts following.
    void start();
    // Reads what changed since the last look; also called by the watcher and the timer.
    void refresh();

    const QString &dir() const { return m_view.dir(); }
    const FolderView &view() const { return m_view; }
    const MeterState &state() const { return m_events.state(); }
    qint64 intervalMs() const;
    // Samples and lost events that came since start().
    qint64 samplesTotal() const { return m_view.samplesRead() - m_samplesAtStart; }
    qint64 lostTotal() const { return m_events.lostEvents(); }
    // The monitor says it records, but no sample came for longer than an interval and the
    // silence limit allow (its process ended without a stop).
    bool stale(const Stamp &now) const;
    // The last finished period, with its file's column names.
    const std::optional<NamedRow> &lastPeriod() const { return m_lastPeriod; }

signals:
    // New samples of the shown (latest) day: envelope bins first..last changed.
    void samplesAdded(qsizetype firstBin, qsizetype lastBin);
    // FolderView::Change bits of the files that changed (Samples excepted).
    void filesChanged(int mask);
    void stateChanged();

private:
    void scheduleRefresh();
    void watchFiles();

    qint64 m_folderIntervalMs; // when no start event names it: from the first samples
    FolderView m_view;
    EventFollower m_events;
    QFileSystemWatcher m_watcher;
    QSet<QString> m_watched;
    QTimer m_poll, m_soon;
    qint64 m_samplesAtStart = 0;
    std::optional<NamedRow> m_lastPeriod;
    bool m_periodsDue = false;
};
