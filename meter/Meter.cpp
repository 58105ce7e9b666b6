#include "meter/Meter.h"

#include "link/PortList.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// The link's reports, passed on as the session's signals.
class Meter::Relay : public LinkListener {
public:
    explicit Relay(Meter &s) : m_s(s) {}
    void linkChanged() override
    {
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

Meter::Meter(std::unique_ptr<Clock> clock, std::function<void(const QString &)> exceptionSink,
                           QObject *parent)
    : QObject(parent), m_relay(std::make_unique<Relay>(*this)), m_clock(std::move(clock)), m_mainTimer(100, [this] {
          try {
              m_link.MainTimerTimer();
          } catch (const SilentAbort &) {
          }
      }),
      m_link(m_state, m_port, *m_clock, m_mainTimer, *m_relay, &Meter::processEvents,
             [this](const QByteArray &frame) { acceptFrame(frame); })
{
    m_port.setModemLines(true);
    m_port.setErrorHandler([](const PortError &) { return SerialPort::ErrorAction::Abort; });
    m_port.setExceptionSink(std::move(exceptionSink));
    connect(&m_state.Loans, &PortLoans::lent, this, [this](const QString &reason) {
        m_paused = true;
        setStatus({LinkStatus::State::Paused, reason});
    });
    connect(&m_state.Loans, &PortLoans::returned, this, [this] {
        m_paused = false;
        setStatus({linkState(), {}});
    });
}

Meter::~Meter()
{
    m_mainTimer.setEnabled(false);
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
    PortList &list = ports();
    list.entries = portPath.isEmpty() ? listPorts() : QStringList{portPath};
    list.select(0);
    m_link.selectDevice();
    start();
    if (!m_state.Connected)
        return false;
    QElapsedTimer t;
    t.start();
    while (m_link.decodedFrames() == 0 && t.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return m_state.Connected && m_link.decodedFrames() > 0;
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
    m_mainTimer.setEnabled(false);
    m_port.setRxHandler({});
    quietly([&] { m_port.close(); });
}

void Meter::acceptFrame(const QByteArray &frame)
{
    const LiveReading r = LiveReading::decode(frame, m_clock->now());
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
    if (status == m_status)
        return;
    m_status = status;
    emit linkStatusChanged(m_status);
}
