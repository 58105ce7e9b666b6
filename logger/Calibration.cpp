/*
 * Reads the two calibration settings as whole numbers and writes one calibration frame on Comm1.
 * CalibrationHold's constructor waits out a running tick, stops the watchdog timer, waits out a
 * running receive and begins a loan; its destructor ends the loan and restarts the timer.
 */
#include "logger/Calibration.h"

#include "link/PortLease.h"
#include "logger/SetupFrames.h"

#include <charconv>

std::optional<int> parseWholeNumber(const QString &text)
{
    QByteArray b = text.trimmed().toLatin1();
    // from_chars takes no '+', so one is stripped and a second sign after it is refused: "+7"
    // gives 7, while "+-7" and "++7" give nullopt.
    if (b.startsWith('+'))
        b.remove(0, 1);
    if (b.isEmpty() || (text.trimmed().startsWith('+') && (b.startsWith('+') || b.startsWith('-'))))
        return std::nullopt;
    int value = 0;
    const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), value);
    // Trailing text such as "12a", or a value beyond int, fails here.
    if (ec != std::errc() || p != b.data() + b.size())
        return std::nullopt;
    return value;
}

QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString sendCalibration(SerialPort &comm1, const QString &hiText, const QString &loText)
{
    const auto lo = parseWholeNumber(loText);
    if (!lo)
        return notAnIntegerMessage(loText);
    const auto hi = parseWholeNumber(hiText);
    if (!hi)
        return notAnIntegerMessage(hiText);
    comm1.write(calibrationFrame(*hi, *lo));
    return {};
}

CalibrationHold::CalibrationHold(LinkState &state, Timer &mainTimer, Clock &clock,
                                 const std::function<void()> &processEvents)
    : m_state(state), m_timer(mainTimer)
{
    waitWhileBusy(state.TimerBusy, clock, PortLease::BusyLimitMs, processEvents);
    mainTimer.setEnabled(false);
    waitWhileBusy(state.RxBusy, clock, PortLease::BusyLimitMs, processEvents);
    state.Loans.begin(QStringLiteral("calibration"));
}

CalibrationHold::~CalibrationHold()
{
    m_state.Loans.end();
    m_timer.setEnabled(true);
}
