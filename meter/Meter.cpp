/*
 * Builds the meter from its port, set-up port, clock and watchdog, which it either owns or
 * borrows, and turns the link's reports into signals through Relay. The start-up and the
 * watchdog's ticks drive the live link, and each valid frame comes back through acceptFrame as a
 * reading. Port loans switch the status to Paused with their reason, and back again when the port
 * is returned. Each job goes through runJob onto a worker thread while this thread runs an event
 * loop, with the link held. The set-up jobs share one LoggerSetup that is created on first use.
 */
#include "meter/Meter.h"

#include "link/PortList.h"
#include "link/TComPort.h"
#include "link/OwnerThread.h"
#include "logger/Calibration.h"
#include "meter/JobScreens.h"

#include <QEventLoop>
#include <QThread>

#include <QCoreApplication>
#include <QElapsedTimer>

// The link's reports, passed on as the session's signals.
class Meter::Relay : public LinkListener {
public:
    explicit Relay(Meter &s) : m_s(s) {}
    void linkChanged() override
    {
        // While a loan pauses the link, the Paused status stands; the returned handler works out
        // the status again, so only the plain change signal goes out here.
        if (!m_s.m_paused)
            m_s.setStatus({m_s.linkState(), {}});
        emit m_s.linkChanged();
    }
    void loggerCommandsShown() override { emit m_s.loggerCommandsShown(); }
    void setStatus(const QString &port, const QString &state) override { emit m_s.statusChanged(port, state); }
    void setDiagnostics(const QString &text) override { emit m_s.diagnosticsChanged(text); }
    void portListChanged() override { emit m_s.portListChanged(); }
    void notice(const QString &text) override { emit m_s.notice(text); }
    void setSplashStatus(const QString &text) override
    {
        // The search sets Searching only before a connection and outside a pause; a splash message
        // while connected leaves the status alone.
        if (!m_s.m_paused && !m_s.m_state.Connected)
            m_s.setStatus({LinkStatus::State::Searching, {}});
        emit m_s.searchProgress(text);
    }
    void closeSplash() override { emit m_s.searchFinished(); }
    void setPanelNoConnection(bool shown) override { emit m_s.panelNoConnection(shown); }
    void setPanelConnectedLook() override { emit m_s.panelConnectedLook(); }

private:
    Meter &m_s;
};

namespace {
// The set-up's port: no modem lines; an error ends the exchange in progress silently and the
// operation counts as failed. Each operation points it at the live port's device before opening it.
std::unique_ptr<SerialPort> makeSetupPort()
{
    auto port = std::make_unique<TComPort>();
    port->setModemLines(false);
    port->setDeviceName(QStringLiteral("COM1"));
    port->setErrorHandler([](const PortError &) { return SerialPort::ErrorAction::Abort; });
    return port;
}
} // namespace

// Members are built in declaration order: the owned pieces come before the references bound to
// them, and m_state and m_relay come before m_link, which keeps both, so that order in the header
// must stay.
Meter::Meter(std::unique_ptr<Clock> clock, std::function<void(const QString &)> exceptionSink, QObject *parent)
    : QObject(parent), m_ownClock(std::move(clock)), m_ownPort(std::make_unique<TComPort>()),
      m_ownSetupPort(makeSetupPort()), m_ownTimer(std::make_unique<QtTimer>(100, [this] { watchdogTick(); })),
      m_clock(*m_ownClock), m_port(*m_ownPort), m_setupPort(m_ownSetupPort.get()), m_timer(*m_ownTimer),
      m_relay(std::make_unique<Relay>(*this)),
      m_link(m_state, m_port, m_clock, m_timer, *m_relay, &Meter::processEvents,
             [this](const QByteArray &frame) { acceptFrame(frame); })
{
    m_ownPort->setModemLines(true);
    m_ownPort->setExceptionSink(std::move(exceptionSink));
    // Port errors answer Abort, which ends the exchange in progress.
    m_port.setErrorHandler([](const PortError &) { return SerialPort::ErrorAction::Abort; });
    watchLoans();
}

Meter::Meter(const Pieces &pieces, QObject *parent)
    : QObject(parent), m_clock(pieces.clock), m_port(pieces.port), m_setupPort(&pieces.setupPort),
      m_timer(pieces.watchdog), m_relay(std::make_unique<Relay>(*this)),
      m_link(m_state, m_port, m_clock, m_timer, *m_relay, &Meter::processEvents,
             [this](const QByteArray &frame) { acceptFrame(frame); })
{
    watchLoans();
}

void Meter::watchLoans()
{
    connect(&m_state.Loans, &PortLoans::lent, this, [this](const QString &reason) {
        // A loan pauses the status with the borrower's reason; m_paused keeps the link's own
        // reports from overwriting it until the port is returned.
        m_paused = true;
        setStatus({LinkStatus::State::Paused, reason});
    });
    connect(&m_state.Loans, &PortLoans::returned, this, [this] {
        m_paused = false;
        setStatus({linkState(), {}});
    });
}

void Meter::watchdogTick()
{
    try {
        // A SilentAbort ends only this tick's exchange and is not let out of the timer callback.
        m_link.MainTimerTimer();
    } catch (const SilentAbort &) {
    }
}

Meter::~Meter()
{
    // The calibration hold goes first; then the watchdog and the receive handler are cut, so no
    // tick or incoming byte reaches a meter that is being destroyed.
    m_calibration.reset();
    m_timer.setEnabled(false);
    m_port.setRxHandler({});
    m_state.Loans.disconnect(this);
}

void Meter::processEvents()
{
    QCoreApplication::processEvents();
}

void Meter::start()
{
    try {
        m_link.StartupConnection();
    } catch (const SilentAbort &) {
    }
}

bool Meter::connectMeter(const QString &portPath, int waitMs)
{
    // An empty path puts every listed system port on the list; the first entry is selected before
    // the search.
    usePorts(portPath.isEmpty() ? listPorts() : QStringList{portPath});
    start();
    if (!m_state.Connected)
        return false;
    // Connected alone is not enough: the event loop runs in slices of up to 20 ms until a first
    // frame is decoded, so with waitMs 5000 and a silent meter the call returns false after about
    // five seconds.
    QElapsedTimer t;
    t.start();
    while (m_link.decodedFrames() == 0 && t.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_state.Connected && m_link.decodedFrames() > 0;
}

void Meter::usePorts(const QStringList &entries)
{
    PortList &list = ports();
    list.entries = entries;
    list.select(0);
    m_link.selectDevice();
}

void Meter::choosePort(int index)
{
    try {
        m_link.ComboBoxDeviceNameChange(index);
    } catch (const SilentAbort &) {
    }
}

void Meter::refreshPorts(const QStringList &present)
{
    m_link.refreshPorts(present);
}

void Meter::close()
{
    m_timer.setEnabled(false);
    m_port.setRxHandler({});
    // The timer and the handler are stopped before the port closes, so nothing reads the port once
    // it is shut.
    quietly([&] { m_port.close(); });
}

void Meter::acceptFrame(const QByteArray &frame)
{
    const LiveReading r = LiveReading::decode(frame, m_clock.now());
    // The recording flag is stored before the signal, so receivers of reading already find it in
    // the state.
    m_state.MeterRecording = r.recording;
    emit reading(r);
}

LinkStatus::State Meter::linkState() const
{
    if (m_state.Connected)
        return LinkStatus::State::Connected;
    return m_state.MeterLost ? LinkStatus::State::Lost : LinkStatus::State::Searching;
}

void Meter::setStatus(const LinkStatus &status)
{
    // Equal statuses are dropped, so linkStatusChanged fires only on a real change.
    if (status == m_status)
        return;
    m_status = status;
    emit linkStatusChanged(m_status);
}

// ---------------------------------------------------------------------------------------------
// Jobs.

void Meter::runOnJobThread(const std::function<void()> &job)
{
    std::exception_ptr error;
    // An exception from the job is caught on the worker and kept, then rethrown here after the
    // flags are reset, so a failing job never leaves the link held.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // The connection is made before start, so even a job that ends at once quits the loop.
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    m_jobRunning = true;
    m_link.setHeld(true);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // wait makes sure the thread has fully ended before the unique_ptr destroys the QThread.
    worker->wait();
    m_jobRunning = false;
    m_link.setHeld(false);
    // What arrived since the job gave the port back goes to the live link now, as it would have
    // with the job on this thread.
    quietly([&] {
        const SerialPort::RxHandler handler = m_port.rxHandler();
        if (handler && m_port.isOpen() && m_port.bytesWaiting() > 0)
            handler();
    });
    // jobFinished goes out before the job's exception is rethrown, so listeners hear of every end.
    emit jobFinished();
    if (error)
        std::rethrow_exception(error);
}

MeterResult<> Meter::pressKey(char command)
{
    return runJob([&] {
        MeterResult<> r;
        // quietly gives no value when the exchange was abandoned, which counts as Aborted; a
        // missing echo counts as Failed; otherwise the result keeps its default status.
        const auto echoed = quietly([&] { return m_link.SendCommand(command); });
        if (!echoed)
            r.status = JobStatus::Aborted;
        else if (!*echoed)
            r.status = JobStatus::Failed;
        return r;
    });
}

void Meter::sendKey(char command)
{
    // Ignored while a job holds the port.
    if (!m_jobRunning)
        quietly([&] { m_link.SendPlain(command); });
}

MeterResult<MemoryDownload::Outcome> Meter::download(LoggerUi &windowUi, const QString &workingCopyFolder,
                                                     MemoryDownload::Waits waits)
{
    return runJob([&] {
        // The wrapper sends the job's screen calls back to this thread, and the job receives with
        // the live link's handler.
        LoggerUiOnThread ui(windowUi, this);
        MemoryDownload job(m_state, m_port, m_clock, m_timer, m_store, m_image, ui, &Meter::processEvents);
        job.setReceiveHandler(m_link.receiveHandler());
        job.setWaits(waits);
        job.setWorkingCopyFolder(workingCopyFolder);
        MeterResult<MemoryDownload::Outcome> r;
        r.value = job.LoadData1Click();
        r.message = job.lastMessage();
        using Kind = MemoryDownload::Outcome::Kind;
        switch (r.value.kind) {
        case Kind::NotConnected: r.status = JobStatus::NotConnected; break;
        case Kind::Recording: r.status = JobStatus::Recording; break;
        case Kind::Aborted: r.status = JobStatus::Aborted; break;
        case Kind::FolderError: r.status = JobStatus::Failed; break;
        case Kind::Finished:
            // A finished download is Done only when its last code is Loaded; any other code makes
            // it Failed.
            r.status = r.value.lastCode == LoadResult::Loaded ? JobStatus::Done : JobStatus::Failed;
            break;
        }
        return r;
    });
}

MeterResult<SingleValuesRecall::Outcome> Meter::readStoredValues(RecallUi &windowUi)
{
    return runJob([&] {
        RecallUiOnThread ui(windowUi, this);
        SingleValuesRecall job(m_state, m_port, m_clock, m_timer, ui, &Meter::processEvents);
        job.setReceiveHandler(m_link.receiveHandler());
        MeterResult<SingleValuesRecall::Outcome> r;
        r.value = job.RECALL1Click();
        r.message = job.lastMessage();
        using Kind = SingleValuesRecall::Outcome::Kind;
        switch (r.value.kind) {
        case Kind::NotConnected: r.status = JobStatus::NotConnected; break;
        case Kind::Recording: r.status = JobStatus::Recording; break;
        case Kind::Aborted: r.status = JobStatus::Aborted; break;
        case Kind::Finished:
            // Fewer stored values than the meter's memory holds count as Failed.
            r.status = r.value.memory.size() < StoredValues::MemorySize ? JobStatus::Failed : JobStatus::Done;
            break;
        }
        return r;
    });
}

MeterResult<> Meter::eraseMemory(const std::function<bool(const QString &)> &confirm)
{
    return runJob([&] {
        MeterResult<> r;
        // keep writes the erase's message into the result; ask runs confirm on this thread and
        // waits for its answer.
        const auto keep = [&](const QString &text) { r.message = text; };
        const auto ask = [&](const QString &question) { return onThreadOf(this, [&] { return confirm(question); }); };
        switch (eraseMemoryFromMenu(m_state, m_link, keep, ask)) {
        case MenuErase::Refused: r.status = JobStatus::Recording; break;
        case MenuErase::Declined: r.status = JobStatus::Declined; break;
        case MenuErase::Echoed: r.status = JobStatus::Done; break;
        case MenuErase::NotEchoed: r.status = JobStatus::Failed; break;
        }
        return r;
    });
}

LoggerSetup &Meter::loggerSetup(SetupUi &ui)
{
    // The set-up is created on first use and reused by every later set-up job; each call points it
    // at the screens of the job at hand.
    if (!m_setup)
        m_setup = std::make_unique<LoggerSetup>(m_state, m_port, *m_setupPort, m_clock, m_timer, ui,
                                                &Meter::processEvents);
    m_setup->setUi(ui);
    return *m_setup;
}

template <typename Operation>
MeterResult<> Meter::setupJob(SetupUi &windowUi, Operation operation)
{
    return runJob([&] {
        SetupUiOnThread ui(windowUi, this);
        LoggerSetup &setup = loggerSetup(ui);
        const bool ok = operation(setup);
        // The result carries the set-up's last message; its value stays empty.
        return MeterResult<>{ok ? JobStatus::Done : JobStatus::Failed, setup.lastMessage(), {}};
    });
}

MeterResult<> Meter::setClock(SetupUi &ui)
{
    return setupJob(ui, [](LoggerSetup &s) { return s.Button1Click(); });
}

MeterResult<> Meter::setRecordingInterval(SetupUi &ui)
{
    return setupJob(ui, [](LoggerSetup &s) { return s.Button2Click(); });
}

MeterResult<> Meter::eraseLogger(SetupUi &ui)
{
    return setupJob(ui, [](LoggerSetup &s) { return s.Button3Click(); });
}

MeterResult<LoggerSetup::Info> Meter::readLoggerInformation(SetupUi &ui, bool memoryTest)
{
    const MeterResult<> r = setupJob(ui, [memoryTest](LoggerSetup &s) {
        s.setMemoryTestEnabled(memoryTest);
        return s.Button4Click();
    });
    // The information is read after the job ends; when the job was refused before any set-up
    // existed, it is an empty Info.
    return {r.status, r.message, m_setup ? m_setup->info() : LoggerSetup::Info{}};
}

MeterResult<> Meter::initialiseLogger(SetupUi &ui)
{
    return setupJob(ui, [](LoggerSetup &s) { return s.Button5Click(); });
}

void Meter::beginCalibration()
{
    // A second call while a hold exists keeps the existing hold.
    if (!m_calibration)
        m_calibration = std::make_unique<CalibrationHold>(m_state, m_timer, m_clock, &Meter::processEvents);
}

MeterResult<> Meter::calibrate(const QString &hiText, const QString &loText)
{
    MeterResult<> r;
    // Runs on the calling thread, not as a job: no value means the exchange was abandoned
    // (Aborted), an empty message means success, and any other text gives Failed with that text.
    const auto error = quietly([&] { return sendCalibration(m_port, hiText, loText); });
    if (!error)
        r.status = JobStatus::Aborted;
    else if (!error->isEmpty())
        r = {JobStatus::Failed, *error, {}};
    return r;
}

void Meter::endCalibration()
{
    m_calibration.reset();
}
