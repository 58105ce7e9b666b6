/*
 * Adapts the meter's Qt signals to handler callbacks. Each setter drops its earlier connection
 * first, so at most one of each exists; an empty handler leaves it dropped, and the destructor
 * clears both.
 */
#include "monitor/MeterFeed.h"

MeterFeed::~MeterFeed()
{
    setReadingHandler({});
    setPauseHandlers({}, {});
}

void MeterFeed::setReadingHandler(std::function<void(const LiveReading &)> handler)
{
    QObject::disconnect(m_readings);
    if (handler)
        m_readings = QObject::connect(&m_meter, &Meter::reading, std::move(handler));
}

void MeterFeed::setPauseHandlers(std::function<void(const QString &)> paused, std::function<void()> resumed)
{
    QObject::disconnect(m_status);
    if (!paused && !resumed)
        return;
    // wasPaused starts from the meter's status at connect time, so only changes call back: two
    // Paused statuses in a row call paused once.
    m_status = QObject::connect(&m_meter, &Meter::linkStatusChanged,
                                [paused = std::move(paused), resumed = std::move(resumed),
                                 wasPaused = m_meter.status().state == LinkStatus::State::Paused](
                                    const LinkStatus &s) mutable {
                                    const bool isPaused = s.state == LinkStatus::State::Paused;
                                    if (isPaused && !wasPaused && paused)
                                        paused(s.reason);
                                    else if (!isPaused && wasPaused && resumed)
                                        resumed();
                                    wasPaused = isPaused;
                                });
}
