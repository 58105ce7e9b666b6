/*
 * Runs the set-up exchanges on Comm2. SwitchToSetupPort begins the loan, stops the watchdog timer,
 * closes Comm1 and opens Comm2 on its device; beginExchange sends the begin frame and purges;
 * SendSetupCommand writes a frame and checks its echo. RestoreMainPort closes Comm2, reopens
 * Comm1, sends the live frame, restarts the timer and ends the loan. runSetupOperation puts each
 * button operation between the switch and the restore and turns aborts and port errors into a
 * failure.
 */
#include "logger/LoggerSetup.h"

#include "logger/SetupFrames.h"
#include "link/PortLease.h"

#include "app/TDateTime.h"

#include <utility>

namespace {
constexpr quint32 BusyFlagLimitMs = 2500;
constexpr quint32 PortSettleMs = 5000;
constexpr quint32 EchoLimitMs = 2500;
// A few byte times at 9600 baud: long enough for a longer reply's next byte to show up.
constexpr quint32 SettleMs = 3;
constexpr int SwitchAttempts = 3;
constexpr int SendAttempts = 3;
} // namespace

LoggerSetup::LoggerSetup(LinkState &state, SerialPort &comm1, SerialPort &comm2, Clock &clock, Timer &mainTimer,
                         SetupUi &ui, std::function<void()> processEvents)
    : m_state(state), m_comm1(comm1), m_comm2(comm2), m_clock(clock), m_timer(mainTimer), m_ui(&ui),
      m_processEvents(std::move(processEvents))
{
}

LoggerSetup::~LoggerSetup() = default;

void LoggerSetup::say(const QString &text)
{
    m_lastMessage = text;
    m_ui->message(text);
}

void LoggerSetup::checkOverlap()
{
    if (m_comm1.isOpen() && m_comm2.isOpen())
        m_overlap = true;
}

bool LoggerSetup::SwitchToSetupPort()
{
    // The loan begins only on the first switch; m_lent keeps later switches from beginning it
    // again until RestoreMainPort ends it.
    if (!std::exchange(m_lent, true))
        m_state.Loans.begin(QStringLiteral("setup"));
    for (int attempt = 0; attempt < SwitchAttempts; ++attempt) {
        // Up to 3 attempts; an attempt that throws leaves switched empty and counts as failed.
        const auto switched = quietly([&] {
            // The timer flag is waited out before the timer stops, so a running tick finishes; the
            // receive flag is waited out only after that.
            waitWhileBusy(m_state.TimerBusy, m_clock, BusyFlagLimitMs, m_processEvents);
            m_timer.setEnabled(false);
            waitWhileBusy(m_state.RxBusy, m_clock, BusyFlagLimitMs, m_processEvents);
            m_comm1.close();
            BusyWait(m_clock, PortSettleMs);
            m_comm2.setDeviceName(m_comm1.deviceName());
            // Comm2 gets no receive handler, so its bytes stay for the polling reads of waitBytes.
            m_comm2.setRxHandler({});
            // A Comm1 that did not close fails the attempt before Comm2 opens.
            if (m_comm1.isOpen())
                return false; // never both open
            m_comm2.open();
            checkOverlap();
            return m_comm2.isOpen();
        });
        if (switched.value_or(false))
            return true;
    }
    return false;
}

int LoggerSetup::waitBytes(int n, quint32 limitMs, bool exact)
{
    const quint32 start = m_clock.tickMs();
    for (;;) {
        const int waiting = m_comm2.bytesWaiting();
        // In exact mode, a count that is still n after the 3 ms settle is returned; one that grew
        // keeps the loop polling, so 10 bytes where 9 are wanted end at the limit with 10.
        if (exact ? waiting == n : waiting >= n) {
            BusyWait(m_clock, SettleMs);
            const int now = m_comm2.bytesWaiting();
            if (!exact || now == n)
                return now;
        }
        // Unsigned subtraction keeps the limit right across a wrap of the tick counter.
        if (quint32(m_clock.tickMs() - start) > limitMs)
            return m_comm2.bytesWaiting();
    }
}

bool LoggerSetup::SendSetupCommand(const QByteArray &frame)
{
    for (int attempt = 0; attempt < SendAttempts; ++attempt) {
        m_comm2.write(frame);
        // A frame is resent only when its echo falls short of the frame's length; once enough
        // bytes arrive, a single comparison decides, with no resend on a mismatch.
        if (waitBytes(int(frame.size()), EchoLimitMs, false) == frame.size())
            return m_comm2.read(int(frame.size())) == frame;
    }
    return false;
}

void LoggerSetup::RestoreMainPort(bool extraWaits)
{
    if (extraWaits)
        BusyWait(m_clock, 100);
    bool closed = false;
    quietly([&] {
        m_comm2.close();
        closed = !m_comm2.isOpen();
    });
    // Comm1 opens only once Comm2 is seen closed, so the two are never open together.
    if (closed) {
        if (extraWaits)
            BusyWait(m_clock, 300);
        quietly([&] {
            m_comm1.open();
            checkOverlap();
        });
    }
    quietly([&] {
        if (m_comm1.isOpen())
            m_comm1.write(SetupFrames::Live);
    });
    // The timer restarts and the loan ends on every call, also when a port could not be reopened.
    m_timer.setEnabled(true);
    if (std::exchange(m_lent, false))
        m_state.Loans.end();
}

void LoggerSetup::purgeBoth()
{
    m_comm2.purgeInput();
    m_comm2.purgeOutput();
}

void LoggerSetup::beginExchange()
{
    BusyWait(m_clock, 100);
    m_comm2.write(SetupFrames::Begin);
    BusyWait(m_clock, 100);
    purgeBoth();
}

bool LoggerSetup::setClock()
{
    if (!SendSetupCommand(SetupFrames::Rtc))
        return false;
    BusyWait(m_clock, 100);
    // The computer's time goes out only after the Rtc command is echoed; the frame is kept for the
    // success message.
    const QByteArray frame = clockFrame(fromTDateTime(m_clock.now()));
    if (!SendSetupCommand(frame))
        return false;
    m_lastClockFrame = frame;
    return true;
}

// The frame of every set-up operation: the busy pointer, the hand-over to the set-up port, the
// operation, its message and the main port back. A port that fails or an abort counts as a failure
// (an erase frame that may not have gone out is not reported as erased).
bool LoggerSetup::runSetupOperation(const std::function<bool()> &operation,
                                    const std::function<QString(bool ok)> &message)
{
    m_ui->setBusyCursor(true);
    bool ok = false;
    try {
        if (SwitchToSetupPort()) {
            beginExchange();
            ok = operation();
        }
    } catch (const SilentAbort &) {
        ok = false;
    } catch (const PortError &) {
        ok = false;
    }
    m_ui->setBusyCursor(false);
    say(message(ok));
    RestoreMainPort();
    return ok;
}

bool LoggerSetup::Button1Click()
{
    return runSetupOperation(
        [this] {
            BusyWait(m_clock, 100);
            return setClock();
        },
        [this](bool ok) { return ok ? clockSetMessage(m_lastClockFrame) : QStringLiteral("Meter time updated fail"); });
}

bool LoggerSetup::Button2Click()
{
    // The input is checked before the port is taken, so invalid input leaves Comm1 untouched.
    const auto interval = parseInterval(m_ui->intervalMinutes(), m_ui->intervalSeconds());
    if (!interval) {
        say(QStringLiteral("Invalid Input"));
        return false;
    }
    return runSetupOperation(
        [this, &interval] {
            if (!SendSetupCommand(intervalFrame(*interval)))
                return false;
            BusyWait(m_clock, 100);
            m_comm2.write(SetupFrames::Boot);
            return true;
        },
        [](bool ok) {
            return ok ? QStringLiteral("Recording Interval Setup Successfully") : QStringLiteral("Recording Interval Setup Fail");
        });
}

bool LoggerSetup::Button3Click()
{
    return runSetupOperation(
        [this] {
            // The erase is not echo-checked: the operation succeeds once both writes go out
            // without an exception.
            m_comm2.write(SetupFrames::Erase);
            BusyWait(m_clock, 2500);
            m_comm2.write(SetupFrames::Boot);
            return true;
        },
        [](bool ok) { return ok ? QStringLiteral("Memory erased successfully") : QStringLiteral("Memory erased fail"); });
}
