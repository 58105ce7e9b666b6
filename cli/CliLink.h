#pragma once
// The meter session of the command-line tool: the same search, identification, 'a' and watchdog as
// the program's main window; notices go to standard error.
#include "meter/Meter.h"

class CliLink {
public:
    CliLink();
    ~CliLink();

    // Searches the given port (or every port of the system when empty) for the meter, sets up the
    // live link and waits up to waitMs for the first valid frame. False when no meter answers.
    bool connectMeter(const QString &portPath, int waitMs = 5000) { return m_meter.connectMeter(portPath, waitMs); }
    // connectMeter, and says on standard error which port the meter answers on, or which ports
    // were searched in vain.
    bool connectAndReport(const QString &portPath);
    void disconnect() { m_meter.close(); }

    Meter &meter() { return m_meter; }
    LinkState &state() { return m_meter.state(); }
    MeterLink &link() { return m_meter.link(); }
    Clock &clock() { return m_meter.clock(); }
    // The port and the watchdog timer, for exchanges that take the port from the live link.
    SerialPort &port() { return m_meter.port(); }
    Timer &mainTimer() { return m_meter.mainTimer(); }
    QString portName() const { return m_portName; }

private:
    Meter m_meter;
    QString m_portName;
};
