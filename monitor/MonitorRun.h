#pragma once
// One long-term monitoring run, put together in this one place for the command line and the
// window: its configuration, checked by validate(); the monitor core, which keeps the folder's
// files; the sampler on a meter's live feed; the time that passes. What happens goes out as Qt
// signals once the files hold it, and whoever shows or passes it on subscribes: the command
// line's printer and event command, the monitoring window, the MQTT publisher, a web page.
#include "monitor/LiveSampler.h"
#include "monitor/MonitorCore.h"
#include "monitor/MonitorTime.h"

#include <QObject>
#include <QTimer>
#include <memory>

// Why a configuration cannot start a run. The command line and the window each name it in their
// own words.
enum class MonitorConfigProblem {
    None,
    NoFolder,
    Period,         // not a whole divisor of 86,400 s
    Interval,       // below 0.1 s or above the period
    WarnLevel,      // outside 0 to 200 dB
    AlarmLevel,     // outside 0 to 200 dB
    WarnAboveAlarm,
    Hold,           // outside 0 to 86,400 s
};

MonitorConfigProblem validate(const MonitorConfig &config);

class MonitorRun : public QObject {
    Q_OBJECT
public:
    static constexpr int TickMs = 200;

    // time gives the run its clocks and outlives it. Nothing happens before start().
    MonitorRun(const MonitorConfig &config, MonitorTime &time, QObject *parent = nullptr);
    // A run still going is stopped.
    ~MonitorRun() override;

    const MonitorConfig &config() const { return m_config; }
    // The monitor core of the run, to read what it found in the folder.
    const MonitorCore &core() const { return m_core; }

    // Opens the folder (made when missing), takes up where an earlier run on it stopped, writes
    // the start event, and from then on samples the frames of feed (none: readings are handed in
    // through reading()) and lets time pass every TickMs. Returns the folder's error; the run has
    // not started then. Signals connected before it see the start event.
    MonitorError start(LiveFeed *feed);
    // Ends the sampling, closes the open period and day and writes the stop event. Returns the
    // first file error of the run, if any. Does nothing when the run is not going.
    MonitorError stop();

    bool running() const { return m_running; }
    // The first file error: the sampling has ended with it (failed was emitted); stop() is still
    // the owner's to call.
    MonitorError error() const { return m_error; }
    qint64 samples() const { return m_sampler ? m_sampler->samples() : 0; }
    // Whether readings come from the meter (false after `lost` until `resumed`).
    bool linkLive() const { return m_linkLive; }

    // Time passes for the sampler and the statistics (the run's own timer calls it; tests on
    // virtual time call it themselves).
    void tick();
    // One reading handed in directly, as the feed would.
    void reading(const LiveReading &r);

signals:
    // Every sample, once the journal holds it.
    void sampleTaken(const Sample &s);
    // Every finished period and every day whose row days.csv now holds.
    void periodFinished(const FinishedPeriod &p);
    void dayFinished(const FinishedDay &d);
    // Every event, once the events file holds it.
    void eventOccurred(const MonitorEvent &e);
    // The meter's readings stopped (false) or came back (true); also written as `lost` and
    // `resumed` events.
    void linkChanged(bool live);
    // Writing failed: the run samples no more; every line written before is intact.
    void failed(const MonitorError &e);

private:
    void check(const MonitorError &e);

    MonitorConfig m_config;
    MonitorTime &m_time;
    MonitorCore m_core;
    std::unique_ptr<LiveSampler> m_sampler;
    LiveFeed *m_feed = nullptr;
    QTimer m_ticker;
    MonitorError m_error;
    bool m_running = false;
    bool m_linkLive = true;
};
