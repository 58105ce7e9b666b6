/*
 * Publishes messages to an MQTT broker from a thread of its own, keeping durable messages until
 * acknowledged and reconnecting when the connection fails. Callers and the thread share one State
 * through a shared_ptr: add and setRetained put messages and retained values under the mutex and
 * wake the thread through an eventfd. run repeats session with a growing delay, and each session
 * drives one mosquitto client by hand with poll. Durable messages move into a numbered queue, go
 * out at most kWindow at a time, and are noted through MqttAckWriter when acknowledged. finish
 * sets a deadline, lets the session send what it can and say offline, then waits for the thread to
 * end.
 */
#include "mqtt/MqttPublisher.h"

#include "mqtt/MqttPayload.h"
#include "mqtt/TlsProbe.h"

#include <QFileInfo>
#include <QSet>
#include <mosquitto.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// pump sends no further durable message while this many are waiting for an acknowledgement.
constexpr int kWindow = 100;        // durable messages in flight at once
// Counted by add through liveWaiting and reset whenever the thread takes the incoming messages.
constexpr int kLiveBacklog = 100;   // live values waiting for the thread; more are dropped
constexpr int kKeepAliveS = 30;
constexpr int kMaxDelayS = 60;
constexpr auto kConnackWait = std::chrono::seconds(10);
constexpr auto kOfflineWait = milliseconds(1000);

// mosquitto_lib_init runs once per process, however many publishers are made.
std::once_flag g_libInit;
} // namespace

struct MqttPublisher::State {
    MqttSettings settings;
    QString dir;
    Options options;
    Report report;

    // Shared with the callers.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<MqttMessage> incoming;
    // The full set, republished by announce at every connection so the broker holds the latest
    // values even after an outage.
    std::map<QByteArray, QByteArray> retained; // topic -> latest payload
    // Only what changed since the thread last took it, to be sent in the current connection.
    std::map<QByteArray, QByteArray> retainedChanged;
    int liveWaiting = 0;
    bool finishing = false;
    Clock::time_point deadline;
    bool ended = false;
    bool started = false;
    // Counts durable messages from add until acknowledged; changed under the mutex as well, so a
    // waiter on changed cannot miss the step to zero.
    std::atomic<int> unacked{0};
    std::atomic<bool> connected{false};
    int wakeFd = -1;
    std::thread thread;

    // The publishing thread's own.
    struct Entry {
        MqttMessage m;
        bool acked = false;
    };
    // queue[i] holds sequence number frontSeq + i; entry nextSeq - frontSeq is the next one pump
    // considers sending.
    std::deque<Entry> queue; // durable messages not yet acknowledged (and some acknowledged behind one that is not)
    qint64 frontSeq = 0;     // sequence number of queue.front()
    qint64 nextSeq = 0;      // the next one to send
    std::map<int, qint64> inflight; // message id -> sequence number
    std::vector<MqttMessage> live;
    std::map<QByteArray, QByteArray> retainedToSend;
    QSet<QByteArray> ownersReported;
    MqttAckWriter ackWriter;
    QString lastReason;
    int connackRc = -1;
    bool lost = false;
    // -1 until the offline status is published; 0 when the publish gave no id, so only the time
    // limit ends the wait.
    int offlineMid = -1;
    bool offlineAcked = false;

    State(const MqttSettings &s, const QString &d, Options o, Report r)
        : settings(s), dir(d), options(std::move(o)), report(std::move(r)), ackWriter(d, s) {}
    ~State()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }

    // Adds one to the eventfd counter, which makes the session's poll return.
    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
    void say(const QString &text) { report(QStringLiteral("mqtt: ") + text); }
    bool finishRequested()
    {
        std::lock_guard lock(mutex);
        return finishing;
    }

    void run();
    // One connection from start to end; an empty result when it ended because of a stop.
    QString session(bool &wasConnected);
    int pump(mosquitto *m);
    void takeIncoming();
    void announce(mosquitto *m);
    void acknowledged(int mid);
    void received(const mosquitto_message *m);
    QString describe(int rc, int err, bool wasConnected) const;
};

// Runs on the thread: durable messages join the numbered queue and live ones wait for the next
// pump; resetting liveWaiting lets add accept more live values.
void MqttPublisher::State::takeIncoming()
{
    std::lock_guard lock(mutex);
    for (MqttMessage &m : incoming) {
        if (m.isDurable())
            queue.push_back({std::move(m), false});
        else
            live.push_back(std::move(m));
    }
    incoming.clear();
    for (auto &[topic, payload] : retainedChanged)
        retainedToSend[topic] = payload;
    retainedChanged.clear();
    liveWaiting = 0;
}

// Called from mosquitto's publish callback for every acknowledged QoS 1 publish; acknowledgements
// of retained and live messages are not in inflight and end at the lookup.
void MqttPublisher::State::acknowledged(int mid)
{
    if (mid == offlineMid) {
        offlineAcked = true;
        return;
    }
    const auto it = inflight.find(mid);
    if (it == inflight.end())
        return;
    // The sequence number less frontSeq is the entry's index: with frontSeq 10, sequence 12 is
    // queue[2].
    Entry &e = queue[size_t(it->second - frontSeq)];
    inflight.erase(it);
    // An entry already acknowledged is neither noted again nor counted down twice.
    if (e.acked)
        return;
    e.acked = true;
    if (const QString problem = ackWriter.note(e.m.day, e.m.ackLine); !problem.isEmpty())
        say(problem);
    // Only a run of acknowledged entries at the front leaves the queue: with [A unacked, B acked],
    // acknowledging A pops both and adds 2 to frontSeq.
    while (!queue.empty() && queue.front().acked) {
        queue.pop_front();
        ++frontSeq;
    }
    // Keeps nextSeq from pointing before the front after entries are popped.
    nextSeq = std::max(nextSeq, frontSeq);
    {
        std::lock_guard lock(mutex);
        --unacked;
    }
    changed.notify_all();
}

// Each other name is reported once per publisher; the owner topic and payload come from the
// options.
void MqttPublisher::State::received(const mosquitto_message *m)
{
    // Another monitor's name on the owner topic: two of them publish under one prefix, or share
    // a client id and push each other off the broker in turn.
    if (options.ownerTopic.isEmpty() || options.ownerTopic != m->topic || m->payloadlen <= 0)
        return;
    const QByteArray other(static_cast<const char *>(m->payload), m->payloadlen);
    if (other == options.ownerPayload || ownersReported.contains(other))
        return;
    ownersReported.insert(other);
    say(QStringLiteral("another monitor publishes under %1 on the broker at %2 as well: %3; give each monitor its "
                       "own --mqtt-id (or --mqtt-topic)")
            .arg(QString::fromUtf8(settings.topicPrefix()), settings.brokerText(), QString::fromUtf8(other)));
}

// At every connection all retained values go out again. Subscribing to the owner topic makes the
// broker deliver the retained owner message there, which is how received sees another monitor's
// name. The online status replaces the will's offline.
void MqttPublisher::State::announce(mosquitto *m)
{
    {
        std::lock_guard lock(mutex);
        retainedToSend = retained;
        retainedChanged.clear();
    }
    if (!options.ownerTopic.isEmpty()) {
        mosquitto_subscribe(m, nullptr, options.ownerTopic.constData(), 1);
        retainedToSend[options.ownerTopic] = options.ownerPayload;
    }
    if (!options.announce)
        return;
    const QByteArray status = settings.topic("status");
    mosquitto_publish(m, nullptr, status.constData(), 6, "online", 1, true);
}

// Sends in the order retained values, live values, then durable messages within the window. On a
// failure it returns at once; what was not cleared is sent again by the next pump or session.
int MqttPublisher::State::pump(mosquitto *m)
{
    for (const auto &[topic, payload] : retainedToSend) {
        const int rc = mosquitto_publish(m, nullptr, topic.constData(), int(payload.size()), payload.constData(), 1, true);
        if (rc != MOSQ_ERR_SUCCESS)
            return rc;
    }
    retainedToSend.clear();
    for (const MqttMessage &l : live) {
        const int rc = mosquitto_publish(m, nullptr, l.topic.constData(), int(l.payload.size()), l.payload.constData(),
                                         l.qos, l.retain);
        if (rc != MOSQ_ERR_SUCCESS)
            return rc;
    }
    live.clear();
    // Acknowledged entries inside the window are stepped over without sending.
    while (int(inflight.size()) < kWindow && nextSeq - frontSeq < qint64(queue.size())) {
        Entry &e = queue[size_t(nextSeq - frontSeq)];
        if (!e.acked) {
            int mid = 0;
            const int rc = mosquitto_publish(m, &mid, e.m.topic.constData(), int(e.m.payload.size()),
                                             e.m.payload.constData(), e.m.qos, e.m.retain);
            if (rc != MOSQ_ERR_SUCCESS)
                return rc;
            inflight[mid] = nextSeq;
        }
        ++nextSeq;
    }
    return MOSQ_ERR_SUCCESS;
}

// Turns a mosquitto result into a sentence: a name that does not resolve, TLS failing, a lost
// connection or a broker out of reach.
QString MqttPublisher::State::describe(int rc, int err, bool wasConnected) const
{
    const QString broker = settings.brokerText();
    if (rc == MOSQ_ERR_EAI || rc == MOSQ_ERR_LOOKUP)
        return QStringLiteral("%1: the host name does not resolve").arg(settings.host);
    const QString why = rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(err))
                                             : QString::fromUtf8(mosquitto_strerror(rc));
    const bool tlsFailed = rc == MOSQ_ERR_TLS || rc == MOSQ_ERR_TLS_HANDSHAKE;
    // The probe also runs when a CA file is set and no connection was made, since a failed
    // handshake can show up as another error; its finding replaces the library's wording only when
    // it has one.
    if (tlsFailed || (!settings.tlsCaFile.isEmpty() && !wasConnected)) {
        // The library says only that TLS failed (or that the connection ended during the
        // handshake); a handshake of its own finds out what.
        const QString what = TlsProbe::diagnose(settings.host, settings.effectivePort(), settings.tlsCaFile);
        if (!what.isEmpty() || tlsFailed)
            return QStringLiteral("TLS with the broker at %1 failed: %2").arg(broker, what.isEmpty() ? why : what);
    }
    if (wasConnected)
        return QStringLiteral("the connection to the broker at %1 was lost: %2").arg(broker, why);
    return QStringLiteral("the broker at %1 cannot be reached: %2").arg(broker, why);
}

// A new client with a clean session for every attempt; the Destroy guard frees it on every return
// path.
QString MqttPublisher::State::session(bool &wasConnected)
{
    wasConnected = false;
    mosquitto *m = mosquitto_new(options.clientId.constData(), true, this);
    if (!m)
        return QStringLiteral("the MQTT client cannot be made: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct Destroy {
        mosquitto *m;
        ~Destroy() { mosquitto_destroy(m); }
    } destroy{m};
    mosquitto_connect_callback_set(m, [](mosquitto *, void *self, int rc) { static_cast<State *>(self)->connackRc = rc; });
    mosquitto_publish_callback_set(m, [](mosquitto *, void *self, int mid) { static_cast<State *>(self)->acknowledged(mid); });
    mosquitto_disconnect_callback_set(m, [](mosquitto *, void *self, int) { static_cast<State *>(self)->lost = true; });
    mosquitto_message_callback_set(m, [](mosquitto *, void *self, const mosquitto_message *msg) {
        static_cast<State *>(self)->received(msg);
    });
    mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_max_inflight_messages_set(m, kWindow + 2 + 2);
    const QByteArray status = settings.topic("status");
    if (options.announce)
        mosquitto_will_set(m, status.constData(), 7, "offline", 1, true);
    if (!settings.user.isEmpty())
        mosquitto_username_pw_set(m, settings.user.constData(),
                                  settings.password.isEmpty() ? nullptr : settings.password.constData());
    if (!settings.tlsCaFile.isEmpty()) {
        const QByteArray ca = QFile::encodeName(settings.tlsCaFile);
        if (!QFileInfo(settings.tlsCaFile).isReadable()
            || mosquitto_tls_set(m, ca.constData(), nullptr, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS)
            return QStringLiteral("--mqtt-tls %1: the CA certificate file cannot be read: %2")
                .arg(settings.tlsCaFile, TlsProbe::caFileProblem(settings.tlsCaFile));
    }
    connackRc = -1;
    lost = false;
    offlineMid = -1;
    offlineAcked = false;
    inflight.clear();
    // Packet ids of the previous client mean nothing now, so every unacknowledged entry is sent
    // again from the front of the queue.
    nextSeq = frontSeq;
    // Cleared so that describe sees the errno of this connect rather than an older one.
    errno = 0;
    const QByteArray host = settings.host.toUtf8();
    int rc = mosquitto_connect(m, host.constData(), settings.effectivePort(), kKeepAliveS);
    if (rc != MOSQ_ERR_SUCCESS)
        return describe(rc, errno, false);

    const Clock::time_point connectedAt = Clock::now();
    Clock::time_point lastMisc = connectedAt, offlineSent;
    for (;;) {
        takeIncoming();
        const Clock::time_point now = Clock::now();
        // connackRc stays -1 until the broker answers; a positive code is a refusal.
        if (connackRc > 0)
            return QStringLiteral("the broker at %1 refused the connection: %2")
                .arg(settings.brokerText(), QString::fromUtf8(mosquitto_connack_string(connackRc)));
        if (connackRc == 0 && !wasConnected) {
            wasConnected = true;
            connected = true;
            lastReason.clear();
            say(QStringLiteral("connected to %1%2").arg(settings.brokerText(),
                    queue.empty() ? QString() : QStringLiteral("; %1 periods and events to send").arg(queue.size())));
            announce(m);
        }
        // kConnackWait bounds the wait for the broker's answer to 10 seconds.
        if (!wasConnected && now - connectedAt > kConnackWait)
            return QStringLiteral("the broker at %1 does not answer").arg(settings.brokerText());
        bool finishingNow = false;
        Clock::time_point until;
        {
            std::lock_guard lock(mutex);
            finishingNow = finishing;
            until = deadline;
        }
        // Finishing before a connection gives up at once. Once connected, the offline status waits
        // until the queue is empty or the deadline passes, and the disconnect waits until that
        // status is acknowledged or kOfflineWait has passed.
        if (finishingNow) {
            if (!wasConnected)
                return {};
            if (offlineMid < 0 && (queue.empty() || now >= until)) {
                offlineSent = now;
                if (options.announce)
                    mosquitto_publish(m, &offlineMid, status.constData(), 7, "offline", 1, true);
                else
                    offlineAcked = true;
                if (offlineMid < 0)
                    offlineMid = 0;
            }
            if (offlineMid >= 0 && (offlineAcked || now - offlineSent > kOfflineWait)) {
                mosquitto_disconnect(m);
                mosquitto_loop_write(m, 1);
                connected = false;
                return {};
            }
        }
        if (wasConnected && (rc = pump(m)) != MOSQ_ERR_SUCCESS)
            return describe(rc, errno, true);

        // The 250 ms limit brings the loop back regularly to check the connack wait, the deadline
        // and loop_misc even without traffic; the eventfd ends the wait early when messages
        // arrive.
        pollfd fds[2] = {{mosquitto_socket(m), short(POLLIN | (mosquitto_want_write(m) ? POLLOUT : 0)), 0},
                         {wakeFd, POLLIN, 0}};
        ::poll(fds, 2, 250);
        if (fds[1].revents & POLLIN) {
            uint64_t n;
            // Reading resets the eventfd counter so the next poll does not return at once.
            [[maybe_unused]] const ssize_t r = ::read(wakeFd, &n, sizeof n);
        }
        if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            errno = 0;
            if ((rc = mosquitto_loop_read(m, 1)) != MOSQ_ERR_SUCCESS)
                break;
        }
        if (mosquitto_want_write(m)) {
            errno = 0;
            if ((rc = mosquitto_loop_write(m, 1)) != MOSQ_ERR_SUCCESS)
                break;
        }
        // loop_misc at most once a second handles the keep-alive pings.
        if (Clock::now() - lastMisc >= std::chrono::seconds(1)) {
            lastMisc = Clock::now();
            if ((rc = mosquitto_loop_misc(m)) != MOSQ_ERR_SUCCESS)
                break;
        }
        // Set by the disconnect callback, which the read and write calls above may have run.
        if (lost) {
            rc = MOSQ_ERR_CONN_LOST;
            break;
        }
    }
    // errno is kept before the calls below can change it.
    const int err = errno;
    connected = false;
    if (connackRc > 0)
        return QStringLiteral("the broker at %1 refused the connection: %2")
            .arg(settings.brokerText(), QString::fromUtf8(mosquitto_connack_string(connackRc)));
    return describe(rc, err, wasConnected);
}

// Each failed session waits 1, 2, 4 and so on up to 60 seconds before the next, and a session that
// had connected resets the wait to 1 second. A reason repeated from the last report is not said
// again, and without keepTrying one failure ends the thread.
void MqttPublisher::State::run()
{
    int delayS = 1;
    while (!finishRequested()) {
        bool wasConnected = false;
        const QString why = session(wasConnected);
        connected = false;
        if (why.isEmpty())
            break;
        if (wasConnected)
            delayS = 1;
        if (why != lastReason) {
            lastReason = why;
            say(options.keepTrying ? why + QStringLiteral("; trying again") : why);
        }
        if (!options.keepTrying)
            break;
        // The live values of the gap are not sent late; the durable ones wait in the queue.
        {
            std::lock_guard lock(mutex);
            std::erase_if(incoming, [](const MqttMessage &m) { return !m.isDurable(); });
        }
        live.clear();
        const Clock::time_point until = Clock::now() + std::chrono::seconds(delayS);
        while (!finishRequested() && Clock::now() < until) {
            pollfd fd{wakeFd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
            // At least 1 ms, so poll never gets 0; a wake from add only drains the counter, and
            // the wait goes on unless a finish is requested.
            if (::poll(&fd, 1, int(std::max<qint64>(1, left))) > 0) {
                uint64_t n;
                [[maybe_unused]] const ssize_t r = ::read(wakeFd, &n, sizeof n);
            }
        }
        delayS = std::min(delayS * 2, kMaxDelayS);
    }
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so waitDelivered and finish see it with their predicates.
        ended = true;
    }
    changed.notify_all();
}

// The eventfd is non-blocking, so draining it never stalls the thread.
MqttPublisher::MqttPublisher(const MqttSettings &settings, const QString &dir, Options options, Report report)
    : m_state(std::make_shared<State>(settings, dir, std::move(options), std::move(report)))
{
    std::call_once(g_libInit, [] { mosquitto_lib_init(); });
    m_state->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// finish(0) gives the backlog no extra time before the offline status and the disconnect.
MqttPublisher::~MqttPublisher()
{
    finish(0);
}

// Once finishing, nothing more is taken. A live value is dropped while not connected or when
// kLiveBacklog are already waiting; a durable one counts as unacknowledged from here on, so
// waitDelivered includes it before the thread has taken it.
void MqttPublisher::add(MqttMessage m)
{
    State &s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        if (s.finishing)
            return;
        if (!m.isDurable()) {
            if (!s.connected || s.liveWaiting >= kLiveBacklog)
                return;
            ++s.liveWaiting;
        } else {
            ++s.unacked;
        }
        s.incoming.push_back(std::move(m));
    }
    s.wake();
}

// The thread holds its own shared_ptr, so the State outlives the publisher if finish leaves the
// thread behind.
void MqttPublisher::start()
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->started)
        return;
    m_state->started = true;
    std::shared_ptr<State> state = m_state;
    m_state->thread = std::thread([state] { state->run(); });
}

// retained serves every future connection; retainedChanged lets the current one send the value
// soon.
void MqttPublisher::setRetained(const QByteArray &topic, const QByteArray &payload)
{
    State &s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        if (s.finishing)
            return;
        s.retained[topic] = payload;
        s.retainedChanged[topic] = payload;
    }
    s.wake();
}

int MqttPublisher::unacknowledged() const
{
    return m_state->unacked;
}

// Before start nothing can be delivered, so it answers at once. Otherwise it waits until
// everything is acknowledged or the thread has ended, and returns true only in the first case.
bool MqttPublisher::waitDelivered()
{
    std::unique_lock lock(m_state->mutex);
    if (!m_state->started)
        return m_state->unacked == 0;
    m_state->changed.wait(lock, [&] { return m_state->unacked == 0 || m_state->ended; });
    return m_state->unacked == 0;
}

// Only the first call sets the deadline; later calls keep it. The wait for the thread is waitMs
// plus kOfflineWait plus 2 s: waitMs 3000 allows up to 6 s. It returns how many durable messages
// are still unacknowledged.
int MqttPublisher::finish(int waitMs)
{
    State &s = *m_state;
    {
        std::lock_guard lock(s.mutex);
        if (!s.finishing) {
            s.finishing = true;
            s.deadline = Clock::now() + milliseconds(waitMs);
        }
    }
    s.wake();
    if (s.thread.joinable()) {
        std::unique_lock lock(s.mutex);
        // A connection attempt that hangs (a host that does not answer) is left behind with the
        // state it shares, rather than holding up the stop.
        const bool ended = s.changed.wait_for(lock, milliseconds(waitMs) + kOfflineWait + std::chrono::seconds(2),
                                              [&] { return s.ended; });
        lock.unlock();
        if (ended)
            s.thread.join();
        else
            s.thread.detach();
    }
    return s.unacked;
}
