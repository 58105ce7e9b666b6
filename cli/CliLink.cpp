/*
 * Wraps a MeterSession for the command line. Session messages and notices go to standard error,
 * and each status change records the port name so that connectAndReport can name the port.
 */
#include "cli/CliLink.h"

#include "cli/CliMessages.h"

CliLink::CliLink() : m_session(std::make_unique<SystemClock>(), [](const QString &text) { cliMessage(text); })
{
    // The second status argument is ignored; only the port is kept.
    QObject::connect(&m_session, &MeterSession::statusChanged, [this](const QString &port, const QString &) {
        m_portName = port;
    });
    QObject::connect(&m_session, &MeterSession::notice, [](const QString &text) { cliMessage(text); });
}

CliLink::~CliLink()
{
    disconnect();
}

bool CliLink::connectAndReport(const QString &portPath)
{
    if (connectMeter(portPath)) {
        cliMessage(QStringLiteral("connected to the meter on %1").arg(portName()));
        return true;
    }
    // On failure, the wording depends on whether a port was given and whether the session's port
    // list came back empty.
    const QStringList searched = m_session.ports().entries;
    if (!portPath.isEmpty())
        cliMessage(QStringLiteral("no meter answers on %1").arg(portPath));
    else if (searched.isEmpty())
        cliMessage(QStringLiteral("no serial port found; is the meter's USB cable plugged in?"));
    else
        cliMessage(QStringLiteral("no meter answers on any serial port (searched %1)").arg(searched.join(QStringLiteral(", "))));
    return false;
}
