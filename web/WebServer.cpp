/*
 * Serves the monitoring page, its JSON API, the metrics text and a live WebSocket stream for one
 * LiveFolder. handleRequest checks the method, the token, the host and the path in that order and
 * writes every reply with the same headers, while route and dayReply build the bodies. WebSocket
 * upgrades are answered by the base class and handed to takeLiveClients, which checks them again
 * and adds them to m_clients. From then on, LiveFolder's signals and a two-second status timer
 * push JSON messages to every client, and clients that fall behind or stop answering pings are
 * aborted.
 */
#include "web/WebServer.h"

#include "web/ConnectionGuard.h"
#include "web/LiveFolder.h"
#include "web/Metrics.h"
#include "web/PageTexts.h"

#include "monitor/Journal.h"
#include "monitor/RowFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

// The page's files are compiled into the library; a static library registers them on request.
static void initPageResources() { Q_INIT_RESOURCE(webpage); }

namespace {

constexpr int kStatusEveryMs = 2000;

QByteArray resource(const char *name)
{
    QFile f(QStringLiteral(":/web/") + QLatin1String(name));
    // A resource that cannot be opened gives an empty body; construction goes on.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares without stopping at the first difference, so the time taken tells nothing of the token.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // An empty expected token never matches.
    if (b.isEmpty())
        return false;
    // The size difference is folded into diff, and the loop runs over all of a, indexing b modulo
    // its size so it stays in range; e.g. a = "ab" and b = "abc" give diff = 1 from the sizes
    // alone.
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= unsigned(quint8(a[i]) ^ quint8(b[i % b.size()]));
    return diff == 0;
}

// The host of a Host header value: "127.0.0.1:8080", "[::1]:8080", "localhost".
QString hostOfHeader(const QByteArray &value)
{
    const QString v = QString::fromLatin1(value).trimmed();
    // A bracketed IPv6 host is cut at its bracket ("[::1]:8080" gives "::1"); otherwise everything
    // from the last colon on is dropped.
    if (v.startsWith('['))
        return v.mid(1, v.indexOf(']') - 1);
    const qsizetype colon = v.lastIndexOf(':');
    return colon < 0 ? v : v.left(colon);
}

const QByteArray kJson = QByteArrayLiteral("application/json");
const QByteArray kText = QByteArrayLiteral("text/plain; charset=utf-8");

} // namespace

WebServer::WebServer(const WebSettings &settings, LiveFolder &live, QObject *parent)
    : QAbstractHttpServer(parent), m_settings(settings), m_live(live)
{
    initPageResources();
    // The page, script and style are read once here and then served from memory.
    m_pageTemplate = resource("index.html");
    m_script = resource("app.js");
    m_style = resource("app.css");
    m_clock.start();
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &WebServer::takeLiveClients);
    connect(&m_live, &LiveFolder::samplesAdded, this, &WebServer::onSamples);
    connect(&m_live, &LiveFolder::filesChanged, this, &WebServer::onFiles);
    auto sendStatus = [this] {
        if (!m_clients.empty())
            broadcast("{\"type\": \"status\", \"status\": " + FolderJson::status(m_live, m_settings) + '}');
    };
    connect(&m_live, &LiveFolder::stateChanged, this, sendStatus);
    connect(&m_statusTimer, &QTimer::timeout, this, sendStatus);
    // The status is also sent on a timer, so clients see the age of the last sample grow while no
    // file changes.
    m_statusTimer.start(kStatusEveryMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &WebServer::ping);
    // pingMs also sets ping()'s limit: three intervals without a pong.
    m_pingTimer.start(int(m_settings.pingMs));
}

WebServer::~WebServer()
{
    for (Client &c : m_clients) {
        // Disconnected first, so the client's disconnected handlers cannot erase from m_clients
        // while this loop walks it.
        QObject::disconnect(c.socket, nullptr, this, nullptr);
        c.socket->abort();
    }
}

quint16 WebServer::listen(QString &error)
{
    // The guard is the listening server the HTTP server gets bound to, built with the connection,
    // request size, idle and backlog limits from the settings.
    m_guard = new ConnectionGuard(
        {m_settings.maxConnections, m_settings.maxRequestBytes, m_settings.idleMs, m_settings.maxBacklogBytes}, this);
    if (!m_guard->listen(m_settings.address, quint16(m_settings.port))) {
        error = m_guard->errorString();
        delete m_guard;
        m_guard = nullptr;
        return 0;
    }
    // The guard is bound only after a successful listen; on failure it is deleted, and 0 is
    // returned with the error text.
    bind(m_guard);
    return m_guard->serverPort();
}

int WebServer::connections() const { return m_guard ? m_guard->connections() : 0; }

bool WebServer::authorized(const QUrlQuery &query, const QByteArray &authorization) const
{
    // With no token configured, every request is authorized, and hostAllowed then limits requests
    // to local host names.
    if (m_settings.token.isEmpty())
        return true;
    // The Bearer header is tried first, and a wrong header still lets a correct ?token= through.
    if (authorization.startsWith("Bearer ") && sameSecret(authorization.mid(7).trimmed(), m_settings.token))
        return true;
    return query.hasQueryItem(QStringLiteral("token"))
        && sameSecret(query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded).toUtf8(), m_settings.token);
}

bool WebServer::hostAllowed(const QString &host) const
{
    // With a token set, any host is accepted; without one, only localhost and loopback addresses
    // are.
    if (!m_settings.token.isEmpty())
        return true;
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

void WebServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

bool WebServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    using Method = QHttpServerRequest::Method;
    // The live stream's request is answered by the WebSocket server once this returns, and its
    // token checked there (takeLiveClients).
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0 && request.method() == Method::Get)
        return true;
    // HEAD gets the same status and headers, Content-Length included, but an empty body.
    const bool head = request.method() == Method::Head;
    QList<std::pair<QByteArray, QByteArray>> headers;
    Reply r;
    const QUrl url = request.url();
    const QString path = url.path(QUrl::FullyDecoded);
    // Encoded slashes and backslashes are refused on the encoded form, because in the decoded path
    // they look like real separators.
    const QString encoded = url.path(QUrl::FullyEncoded).toLower();
    // The checks run in this order, so e.g. a POST without a token gets 405, not 401.
    if (request.method() != Method::Get && !head) {
        r = {405, kText, "Only GET and HEAD are served.\n"};
        headers.push_back({"Allow", "GET, HEAD"});
    } else if (!authorized(request.query(), request.value("Authorization"))) {
        r = {401, kText, "A token is needed: ?token=... or the header Authorization: Bearer ...\n"};
        headers.push_back({"WWW-Authenticate", "Bearer"});
    } else if (!hostAllowed(url.host().isEmpty() ? hostOfHeader(request.value("Host")) : url.host())) {
        r = {403, kText, "Served to local host names only.\n"};
    } else if (!path.startsWith('/') || path.contains(QLatin1String("..")) || path.contains('\\')
               || path.contains(QLatin1String("//")) || path.contains(QChar(0)) || encoded.contains(QLatin1String("%2f"))
               || encoded.contains(QLatin1String("%5c"))) {
        r = {400, kText, "Not a path of this server.\n"};
    } else {
        r = route(request, path);
    }
    auto responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(r.status));
    responder.writeHeader("Content-Type", r.type);
    responder.writeHeader("Content-Length", QByteArray::number(r.body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    if (r.type.startsWith("text/html"))
        responder.writeHeader("Content-Security-Policy",
                              "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                              "frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
    for (const auto &[name, value] : headers)
        responder.writeHeader(name, value);
    // Without Connection: close, the connection stays open for further requests.
    const bool close = request.value("Connection").compare("close", Qt::CaseInsensitive) == 0;
    if (close)
        responder.writeHeader("Connection", "close");
    responder.writeBody(head ? QByteArray() : r.body);
    if (close)
        socket->disconnectFromHost(); // after what is written has gone
    return true;
}

WebServer::Reply WebServer::route(const QHttpServerRequest &request, const QString &path)
{
    if (path == QLatin1String("/")) {
        const QString lang = request.query().queryItemValue(QStringLiteral("lang"));
        // ?lang=de or ?lang=en overrides the header; any other value leaves the choice to
        // Accept-Language.
        const bool german = lang == QLatin1String("de")
            || (lang != QLatin1String("en") && PageTexts::preferGerman(request.value("Accept-Language")));
        QByteArray page = m_pageTemplate;
        page.replace("{{LANG}}", german ? "de" : "en");
        // "</" in the texts is written as "<\/", so no text puts "</" into the page.
        page.replace("{{TEXTS}}", PageTexts::json(german).replace("</", "<\\/"));
        return {200, "text/html; charset=utf-8", page};
    }
    if (path == QLatin1String("/app.js"))
        return {200, "text/javascript; charset=utf-8", m_script};
    if (path == QLatin1String("/app.css"))
        return {200, "text/css; charset=utf-8", m_style};
    if (path == QLatin1String("/metrics"))
        return {200, Metrics::ContentType, Metrics::text(m_live, m_settings)};
    if (path == QLatin1String("/api/status"))
        return {200, kJson, FolderJson::status(m_live, m_settings)};
    if (path == QLatin1String("/api/days") || path == QLatin1String("/days.csv")) {
        const QString file = MonitorFiles::daysFileName(m_live.dir());
        // Both paths read the file through readTable first, so a file without the days header
        // gives [] from the API and 404 for the CSV, even though it exists.
        const auto table = FolderJson::readTable(file, FolderJson::DaysBase);
        if (path == QLatin1String("/api/days"))
            return {200, kJson, table ? FolderJson::rows(*table) : QByteArray("[]")};
        QFile f(file);
        if (!table || !f.open(QIODevice::ReadOnly))
            return {404, kText, "No days.csv in this folder yet.\n"};
        return {200, "text/csv; charset=utf-8", f.readAll()};
    }
    // A date or "latest", optionally followed by one part; a well-formed but impossible date, such
    // as one with month 13, fails isValid below and falls through to 404.
    static const QRegularExpression dayPath(
        QStringLiteral("^/api/day/(\\d{4}-\\d{2}-\\d{2}|latest)(?:/(periods|events|envelope|notes))?$"));
    if (const auto m = dayPath.match(path); m.hasMatch()) {
        if (m.captured(1) == QLatin1String("latest"))
            return dayReply(m_live.view().shownDay(), m.captured(2));
        const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
        if (date.isValid())
            return dayReply(MonitorText::dayOfDate(date), m.captured(2));
    }
    return {404, kText, "Not found.\n"};
}

WebServer::Reply WebServer::dayReply(qint64 day, const QString &part)
{
    const QString dir = m_live.dir();
    const QString periodsFile = MonitorFiles::periodsFileName(dir, day);
    const QString eventsFile = MonitorFiles::eventsFileName(dir, day);
    const QString journal = Journal::existingFile(dir, day);
    // A day counts as present if any of its three files exists; its missing parts then read as [].
    if (!QFileInfo::exists(journal) && !QFileInfo::exists(periodsFile) && !QFileInfo::exists(eventsFile))
        return {404, kJson, "{\"error\": \"no such day in this folder\"}"};
    auto table = [](const QString &file, const char *base) {
        const auto t = FolderJson::readTable(file, base);
        return t ? FolderJson::rows(*t) : QByteArray("[]");
    };
    auto envelope = [&] {
        const FolderView &view = m_live.view();
        // The shown day's envelope comes from the live view; other days come through the cache
        // from their journals, with the interval currently in effect.
        return FolderJson::envelope(day == view.shownDay() ? view.envelope()
                                                           : m_envelopes.get(dir, day, m_live.intervalMs()));
    };
    if (part == QLatin1String("periods"))
        return {200, kJson, table(periodsFile, FolderJson::PeriodsBase)};
    if (part == QLatin1String("events"))
        return {200, kJson, table(eventsFile, FolderJson::EventsBase)};
    if (part == QLatin1String("envelope"))
        return {200, kJson, envelope()};
    if (part == QLatin1String("notes"))
        return {200, kJson, FolderJson::notes(dir, day)};
    // With no part, all four go into one object.
    return {200, kJson,
            "{\"date\": \"" + MonitorText::dayText(day) + "\", \"periods\": " + table(periodsFile, FolderJson::PeriodsBase)
                + ", \"events\": " + table(eventsFile, FolderJson::EventsBase) + ", \"envelope\": " + envelope()
                + ", \"notes\": " + FolderJson::notes(dir, day) + '}'};
}

void WebServer::takeLiveClients()
{
    while (hasPendingWebSocketConnections()) {
        // release() takes the socket out of the unique_ptr; from here it is parented to the server
        // and deletes itself once disconnected.
        QWebSocket *s = nextPendingWebSocketConnection().release();
        if (!s)
            break;
        s->setParent(this);
        connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
        const QUrl url = s->requestUrl();
        bool ok = url.path() == QLatin1String("/live") && authorized(QUrlQuery(url), s->request().rawHeader("Authorization"))
            && hostAllowed(url.host());
        // A page of another site may not listen in (browsers always name the page's origin).
        if (const QUrl origin(s->origin()); ok && !s->origin().isEmpty())
            ok = origin.host() == url.host() && origin.port(80) == url.port(80);
        if (!ok) {
            // Once the socket has settled from its handshake (closing it within that warns).
            QTimer::singleShot(0, s, [s] { s->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("not allowed")); });
            // A socket whose close handshake has not finished within 2 s is aborted.
            QTimer::singleShot(2000, s, &QWebSocket::abort);
            continue;
        }
        if (m_guard)
            m_guard->markLongLived(s->peerAddress(), s->peerPort());
        // Incoming frames and messages are capped at 4096 bytes.
        s->setMaxAllowedIncomingFrameSize(4096);
        s->setMaxAllowedIncomingMessageSize(4096);
        connect(s, &QWebSocket::disconnected, this, [this, s] {
            std::erase_if(m_clients, [s](const Client &c) { return c.socket == s; });
        });
        connect(s, &QWebSocket::pong, this, [this, s] {
            for (Client &c : m_clients) {
                if (c.socket == s)
                    c.lastPongMs = m_clock.elapsed();
            }
        });
        // lastPongMs starts at the connect time, so a new client has three ping intervals to
        // answer before ping() drops it.
        m_clients.push_back({s, m_clock.elapsed()});
        // A new client gets the current status at once, without waiting for the timer.
        s->sendTextMessage(QString::fromUtf8("{\"type\": \"status\", \"status\": " + FolderJson::status(m_live, m_settings) + '}'));
    }
}

void WebServer::broadcast(const QByteArray &message)
{
    const QString text = QString::fromUtf8(message);
    // Slow sockets are collected and aborted after the loop, so m_clients, which the disconnected
    // handler erases from, is not changed while it is walked.
    QList<QWebSocket *> slow;
    for (const Client &c : m_clients) {
        // A page that does not read (or whose network is gone) is dropped rather than buffered.
        if (c.socket->bytesToWrite() > m_settings.maxBacklogBytes)
            slow << c.socket;
        else
            c.socket->sendTextMessage(text);
    }
    for (QWebSocket *s : slow)
        s->abort();
}

void WebServer::ping()
{
    QList<QWebSocket *> silent;
    for (const Client &c : m_clients) {
        // E.g. with pingMs at 10000, a client whose last pong is more than 30000 ms old is aborted
        // instead of pinged.
        if (m_clock.elapsed() - c.lastPongMs > 3 * m_settings.pingMs)
            silent << c.socket;
        else
            c.socket->ping();
    }
    for (QWebSocket *s : silent)
        s->abort();
}

void WebServer::onSamples(qsizetype first, qsizetype last)
{
    // With no clients, neither the status nor the bins are built.
    if (m_clients.empty())
        return;
    broadcast("{\"type\": \"sample\", \"status\": " + FolderJson::status(m_live, m_settings)
              + ", \"bins\": " + FolderJson::envelopeBins(m_live.view().envelope(), first, last) + '}');
}

void WebServer::onFiles(int mask)
{
    if (m_clients.empty())
        return;
    // Each FolderView change bit becomes a JSON true or false, and the current status goes along.
    auto flag = [mask](int bit) { return (mask & bit) ? "true" : "false"; };
    broadcast(QByteArray("{\"type\": \"changed\", \"periods\": ") + flag(FolderView::Periods) + ", \"events\": "
              + flag(FolderView::Events) + ", \"days\": " + flag(FolderView::Days) + ", \"daylist\": "
              + flag(FolderView::DayList) + ", \"status\": " + FolderJson::status(m_live, m_settings) + '}');
}
