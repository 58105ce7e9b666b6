#pragma once
// The web server of a monitoring folder, on Qt's HTTP server: the page, its data as JSON, the
// Prometheus metrics, and a WebSocket (/live) that pushes each new sample, period, event and
// state to open pages. Read-only: every answer is made from the folder's files, and only GET
// (and HEAD) is served. A token, when set, is checked on every request and on the live stream;
// without one only requests to a loopback host name are answered (so that a web site cannot
// reach it through a rebound DNS name).
#include "web/FolderJson.h"
#include "web/WebSettings.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <vector>

class ConnectionGuard;
class LiveFolder;
class QWebSocket;

class WebServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    WebServer(const WebSettings &settings, LiveFolder &live, QObject *parent = nullptr);
    ~WebServer() override;

    // Starts listening; the port, or 0 with the reason in error.
    quint16 listen(QString &error);
    int liveClients() const { return int(m_clients.size()); }
    int connections() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Client {
        QWebSocket *socket = nullptr;
        qint64 lastPongMs = 0;
    };
    struct Reply {
        int status = 200;
        QByteArray type;
        QByteArray body;
    };
    Reply route(const QHttpServerRequest &request, const QString &path);
    Reply dayReply(qint64 day, const QString &part);
    bool authorized(const QUrlQuery &query, const QByteArray &authorization) const;
    bool hostAllowed(const QString &host) const;
    void takeLiveClients();
    void broadcast(const QByteArray &message);
    void ping();
    void onSamples(qsizetype first, qsizetype last);
    void onFiles(int mask);

    WebSettings m_settings;
    LiveFolder &m_live;
    ConnectionGuard *m_guard = nullptr;
    std::vector<Client> m_clients;
    EnvelopeCache m_envelopes;
    QElapsedTimer m_clock;
    QTimer m_statusTimer, m_pingTimer;
    QByteArray m_pageTemplate, m_script, m_style;
};
