#pragma once
// The monitor's feed from the meter: its live readings, and its pauses while a command (a
// download, a recall, a set-up exchange) holds the port.
#include "meter/Meter.h"
#include "monitor/LiveSampler.h"

#include <QMetaObject>

class MeterFeed : public LiveFeed {
public:
    explicit MeterFeed(Meter &meter) : m_meter(meter) {}
    ~MeterFeed() override;

    void setReadingHandler(std::function<void(const LiveReading &reading)> handler) override;
    void setPauseHandlers(std::function<void(const QString &reason)> paused, std::function<void()> resumed) override;

private:
    Meter &m_meter;
    QMetaObject::Connection m_readings, m_status;
};
