#pragma once
// The meter, without a window: the serial port, the clock, the link state and its watchdog, the
// data set store, and every exchange with the meter as a job with a domain name. Each valid live
// frame is decoded here once and goes out as a LiveReading; the link's state goes out as a
// LinkStatus. The main window, the command-line tool and a monitor each hold one meter, subscribe
// to what they need and run its jobs; the port, the watchdog and the busy flags stay inside.
#include "app/TDateTime.h"
#include "data/DataSetStore.h"
#include "link/Clock.h"
#include "link/LinkListener.h"
#include "link/LinkState.h"
#include "link/LiveReading.h"
#include "link/MeterLink.h"
#include "link/Timer.h"
#include "logger/LoggerSetup.h"
#include "logger/MemoryDownload.h"
#include "logger/RecallUi.h"
#include "logger/SingleValuesRecall.h"
#include "meter/LinkStatus.h"
#include "meter/MeterResult.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class CalibrationHold;
class TComPort;

class Meter : public QObject {
    Q_OBJECT
public:
    // The meter on the system's serial ports. exceptionSink: where an unexpected port error is
    // reported (the window's error box, the tool's standard error).
    explicit Meter(std::unique_ptr<Clock> clock, std::function<void(const QString &)> exceptionSink,
                   QObject *parent = nullptr);
    // The meter over pieces that outlive it: a simulated meter's ports, a virtual clock and a
    // watchdog timer the caller drives.
    struct Pieces {
        Clock &clock;
        SerialPort &port;
        SerialPort &setupPort;
        Timer &watchdog;
    };
    explicit Meter(const Pieces &pieces, QObject *parent = nullptr);
    ~Meter() override;

    // Read-only outside the meter: the live link's state, the diagnostics, the port list.
    LinkState &state() { return m_state; }
    MeterLink &link() { return m_link; }
    SerialPort &port() { return m_port; }
    Clock &clock() { return m_clock; }
    Timer &mainTimer() { return m_timer; }
    PortList &ports() { return m_link.ports(); }
    DataSetStore &store() { return m_store; }
    MemoryImage &image() { return m_image; }
    // Runs the event loop once: what every wait of the link and the commands calls.
    static void processEvents();

    // The start-up: searches the ports of the list, opens the link and starts the watchdog.
    void start();
    // Searches the given port (or every port of the system when empty) for the meter, sets up the
    // live link and waits up to waitMs for the first valid frame. False when no meter answers.
    bool connectMeter(const QString &portPath, int waitMs = 5000);
    // The port list: the given entries, the first one chosen.
    void usePorts(const QStringList &entries);
    // The user chose entry index of the port list.
    void choosePort(int index);
    // The port list read afresh: the ports present now.
    void refreshPorts(const QStringList &present);
    // Stops the watchdog, detaches the receive handler and closes the port.
    void close();

    // --- Jobs. Each takes the port from the live link for its time and gives it back, however it
    // ends; the window's side of a job (progress, questions, rows) is the interface it is given.
    // A job runs on a thread of its own, so its waits on the wire never hold up the event loop:
    // windows are painted and timers run meanwhile, while the user's input waits for the job's end
    // (the job's own questions aside). Only one job runs at a time; another one asked for
    // meanwhile is refused (Busy).
    bool jobRunning() const { return m_jobRunning; }

    // A key of the meter: the command character sent with the echo-checked exchange; Failed when
    // the meter did not echo it.
    MeterResult<> pressKey(char command);
    // A command character written once, without waiting for an echo (the MAX/MIN key's release).
    void sendKey(char command);
    // The logger memory into the data set store, with the working copy in the given folder.
    MeterResult<MemoryDownload::Outcome> download(LoggerUi &ui, const QString &workingCopyFolder,
                                                  MemoryDownload::Waits waits = MemoryDownload::Waits::Replies);
    // The single values stored with the meter's MEM key.
    MeterResult<SingleValuesRecall::Outcome> readStoredValues(RecallUi &ui);
    // Erases the logger memory on the live link, once confirm has agreed; refused while the meter
    // records (the message says so).
    MeterResult<> eraseMemory(const std::function<bool(const QString &question)> &confirm);

    // The set-up jobs, each on the set-up's own port, which takes the device over for its time.
    MeterResult<> setClock(SetupUi &ui);
    MeterResult<> setRecordingInterval(SetupUi &ui);
    MeterResult<> eraseLogger(SetupUi &ui);
    // The logger's information, with the memory test unless memoryTest is off.
    MeterResult<LoggerSetup::Info> readLoggerInformation(SetupUi &ui, bool memoryTest = true);
    // The whole initialisation: clock, interval, erase, information and memory test, restart.
    MeterResult<> initialiseLogger(SetupUi &ui);

    // Calibration: from begin to end the live link is paused and the watchdog stopped, while
    // calibrate writes the calibration frame on the live port (Failed with the conversion's
    // message when a setting is no whole number).
    void beginCalibration();
    MeterResult<> calibrate(const QString &hiText, const QString &loText);
    void endCalibration();

    // A valid live frame as the link cut it: decoded, noted (whether the meter records) and
    // passed on as reading.
    void acceptFrame(const QByteArray &frame);
    LinkStatus status() const { return m_status; }

signals:
    // Connected or lost: LinkState's Connected and MeterLost changed.
    void linkChanged();
    void loggerCommandsShown();
    void statusChanged(const QString &port, const QString &state);
    void diagnosticsChanged(const QString &text);
    void portListChanged();
    void notice(const QString &text);
    // Progress of the start-up search, then its end.
    void searchProgress(const QString &text);
    void searchFinished();
    void panelNoConnection(bool shown);
    void panelConnectedLook();
    // Each valid live frame while connected, decoded.
    void reading(const LiveReading &reading);
    // The link's state changed: searching, connected, lost, or paused while a command holds the
    // port (no readings come meanwhile).
    void linkStatusChanged(const LinkStatus &status);

private:
    class Relay;
    void watchdogTick();
    void watchLoans();
    // The status the link's state gives, a pause aside.
    LinkStatus::State linkState() const;
    void setStatus(const LinkStatus &status);
    // Runs job on the job thread while the event loop goes on; its result.
    template <typename Job>
    auto runJob(Job &&job);
    void runOnJobThread(const std::function<void()> &job);
    LoggerSetup &loggerSetup(SetupUi &ui);
    template <typename Operation>
    MeterResult<> setupJob(SetupUi &ui, Operation operation);

    // Owned only by the meter on the system's ports.
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<TComPort> m_ownPort;
    std::unique_ptr<SerialPort> m_ownSetupPort;
    std::unique_ptr<Timer> m_ownTimer;

    Clock &m_clock;
    SerialPort &m_port;
    SerialPort *m_setupPort = nullptr;
    Timer &m_timer;
    LinkState m_state;
    std::unique_ptr<Relay> m_relay;
    MeterLink m_link;
    DataSetStore m_store;
    MemoryImage m_image;
    std::unique_ptr<LoggerSetup> m_setup;
    std::unique_ptr<CalibrationHold> m_calibration;
    LinkStatus m_status;
    bool m_paused = false;
    bool m_jobRunning = false;

signals:
    // A job has ended (whatever its result).
    void jobFinished();
};

template <typename Job>
auto Meter::runJob(Job &&job)
{
    using Result = std::invoke_result_t<Job>;
    if (m_jobRunning)
        return Result{JobStatus::Busy, {}, {}};
    std::optional<Result> result;
    runOnJobThread([&] { result.emplace(job()); });
    return std::move(*result);
}
