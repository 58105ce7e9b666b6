#include "monitor/MonitorRun.h"

MonitorConfigProblem validate(const MonitorConfig &c)
{
    using P = MonitorConfigProblem;
    if (c.dir.trimmed().isEmpty())
        return P::NoFolder;
    if (c.periodS < 1 || c.periodS > 86400 || 86400 % c.periodS != 0)
        return P::Period;
    if (c.intervalMs < 100 || c.intervalMs > qint64(c.periodS) * 1000)
        return P::Interval;
    auto level = [](const std::optional<int> &tenths) { return !tenths || (*tenths >= 0 && *tenths <= 2000); };
    if (!level(c.warnTenths))
        return P::WarnLevel;
    if (!level(c.alarmTenths))
        return P::AlarmLevel;
    if (c.warnTenths && c.alarmTenths && *c.warnTenths > *c.alarmTenths)
        return P::WarnAboveAlarm;
    if (c.holdMs < 0 || c.holdMs > 86400000)
        return P::Hold;
    return P::None;
}

MonitorRun::MonitorRun(const MonitorConfig &config, MonitorTime &time, QObject *parent)
    : QObject(parent), m_config(config), m_time(time), m_core(config, time.clock())
{
    m_core.sampleTaken = [this](const Sample &s) { emit sampleTaken(s); };
    m_core.periodFinished = [this](const FinishedPeriod &p) { emit periodFinished(p); };
    m_core.dayFinished = [this](const FinishedDay &d) { emit dayFinished(d); };
    m_core.eventOccurred = [this](const MonitorEvent &e) {
        emit eventOccurred(e);
        if (e.name == "lost" || e.name == "resumed") {
            m_linkLive = e.name == "resumed";
            emit linkChanged(m_linkLive);
        }
    };
    m_ticker.setInterval(TickMs);
    connect(&m_ticker, &QTimer::timeout, this, &MonitorRun::tick);
}

MonitorRun::~MonitorRun()
{
    stop();
}

MonitorError MonitorRun::start(LiveFeed *feed)
{
    if (m_running)
        return {};
    if (const MonitorError e = m_core.start(m_time.now()))
        return e;
    m_running = true;
    m_linkLive = true;
    m_sampler = std::make_unique<LiveSampler>(m_core, m_config.intervalMs, m_time.steadyMs());
    m_feed = feed;
    if (m_feed) {
        // A download or a set-up command holds the port for a while: the run notes why the
        // readings stop and when they come back, instead of calling it a lost meter.
        connectSampler(
            *m_feed, *m_sampler, [this] { return m_time.now(); }, [this] { return m_time.steadyMs(); },
            [this](const MonitorError &e) { check(e); });
    }
    m_ticker.start();
    return {};
}

MonitorError MonitorRun::stop()
{
    if (!m_running)
        return m_error;
    m_running = false;
    m_ticker.stop();
    if (m_feed)
        disconnectSampler(*m_feed);
    m_feed = nullptr;
    const MonitorError e = m_core.stop(m_time.now());
    if (!m_error)
        m_error = e;
    return m_error;
}

void MonitorRun::check(const MonitorError &e)
{
    if (!e || m_error)
        return;
    m_error = e;
    // The core writes nothing more after an error; the feed stays connected until the owner
    // stops the run (this may run inside the feed's own handler).
    m_ticker.stop();
    emit failed(e);
}

void MonitorRun::tick()
{
    if (m_running && !m_error)
        check(m_sampler->tick(m_time.now(), m_time.steadyMs()));
}

void MonitorRun::reading(const LiveReading &r)
{
    if (m_running && !m_error)
        check(m_sampler->reading(r));
}
