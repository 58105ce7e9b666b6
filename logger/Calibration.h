#pragma once
// The calibration dialog's sending: the two settings typed as whole numbers, put into the
// calibration frame and written once on Comm1 without an echo check.
#include "link/Clock.h"
#include "link/LinkState.h"
#include "link/SerialPort.h"
#include "link/Timer.h"

#include <QString>
#include <functional>
#include <optional>

// A whole number as the user typed it (blanks around it, an optional sign); nullopt otherwise.
std::optional<int> parseWholeNumber(const QString &text);
// The conversion error for a text that is not a whole number.
QString notAnIntegerMessage(const QString &text);

// Converts Lo and then Hi; on the first failure returns its message and sends nothing. Otherwise
// writes the frame and returns an empty text. Port errors are the port's own.
QString sendCalibration(SerialPort &comm1, const QString &hiText, const QString &loText);

// The calibration's hold on Comm1 for its lifetime: the calibration writes on Comm1 while the live
// stream goes on, so the watchdog is stopped (after a running tick, and once a running receive
// call has ended) and the live link counts as paused; the receive handler stays attached. At the
// end the pause ends and the watchdog runs again.
class CalibrationHold {
public:
    CalibrationHold(LinkState &state, Timer &mainTimer, Clock &clock, const std::function<void()> &processEvents);
    ~CalibrationHold();
    CalibrationHold(const CalibrationHold &) = delete;
    CalibrationHold &operator=(const CalibrationHold &) = delete;

private:
    LinkState &m_state;
    Timer &m_timer;
};
