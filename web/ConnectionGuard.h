#pragma once
// The listening socket of the web server, with the bounds that keep clients cheap: at most so
// many connections at once (the next one gets 503 and is closed), at most so many request bytes
// before an answer, no pile of answers that a client asks for and does not read, and no
// connection that stays idle (or does not read its answer) longer than the idle time. Live streams, once taken over from HTTP, are exempt from the last two: the
// server watches them itself.
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

class ConnectionGuard : public QTcpServer {
    Q_OBJECT
public:
    struct Limits {
        int maxConnections = 32;
        qint64 maxRequestBytes = 16 * 1024;
        qint64 idleMs = 30000;
        qint64 maxBacklogBytes = 1 << 20; // answers not yet taken by a client that goes on asking
    };
    explicit ConnectionGuard(const Limits &limits, QObject *parent = nullptr);
    ~ConnectionGuard() override;

    int connections();
    // Connections refused or dropped so far (too many, too large a request, idle).
    int dropped() const { return m_dropped; }
    // The connection to this peer is a live stream now.
    void markLongLived(const QHostAddress &peer, quint16 port);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection {
        // The socket may go without a word: a live stream's owner cuts every connection of its
        // socket, the one that would have told of its end included.
        QPointer<QTcpSocket> socket;
        qint64 lastActivityMs = 0;
        qint64 requestBytes = 0;
        bool longLived = false;
    };
    void received(QTcpSocket *socket);
    void sweep();
    void drop(QTcpSocket *socket);
    void forgetGone();

    Limits m_limits;
    QHash<QTcpSocket *, Connection> m_connections;
    QElapsedTimer m_clock;
    QTimer m_sweep;
    int m_dropped = 0;
};
