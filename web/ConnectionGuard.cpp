#include "web/ConnectionGuard.h"

#include <QTcpSocket>

namespace {
// Written as is to a connection beyond the limit, which is then closed.
const QByteArray kBusy = QByteArrayLiteral("HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n"
                                           "Content-Type: text/plain\r\nContent-Length: 23\r\n\r\n"
                                           "too many connections\r\n\r\n");
} // namespace

ConnectionGuard::ConnectionGuard(const Limits &limits, QObject *parent) : QTcpServer(parent), m_limits(limits)
{
    m_clock.start();
    m_sweep.setInterval(int(std::clamp<qint64>(m_limits.idleMs / 4, 50, 5000)));
    connect(&m_sweep, &QTimer::timeout, this, &ConnectionGuard::sweep);
    m_sweep.start();
}

ConnectionGuard::~ConnectionGuard()
{
    for (const Connection &c : std::as_const(m_connections)) {
        if (c.socket)
            QObject::disconnect(c.socket, nullptr, this, nullptr);
    }
}

void ConnectionGuard::forgetGone()
{
    m_connections.removeIf([](QHash<QTcpSocket *, Connection>::iterator it) { return it->socket.isNull(); });
}

int ConnectionGuard::connections()
{
    forgetGone();
    return int(m_connections.size());
}

void ConnectionGuard::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (connections() >= m_limits.maxConnections) {
        ++m_dropped;
        socket->write(kBusy);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(2000, socket, &QObject::deleteLater);
        return;
    }
    m_connections.insert(socket, {socket, m_clock.elapsed(), 0, false});
    // Connected before the HTTP server connects its own handler, so this one sees each new
    // chunk first, before the request parser has taken it.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { received(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        auto it = m_connections.find(socket);
        if (it != m_connections.end()) {
            it->lastActivityMs = m_clock.elapsed();
            it->requestBytes = 0; // answered: the next request has its own budget
        }
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
    addPendingConnection(socket);
}

void ConnectionGuard::received(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end() || !it->socket || it->longLived)
        return;
    it->lastActivityMs = m_clock.elapsed();
    it->requestBytes += socket->bytesAvailable();
    if (it->requestBytes > m_limits.maxRequestBytes || socket->bytesToWrite() > m_limits.maxBacklogBytes)
        drop(socket);
}

void ConnectionGuard::drop(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    ++m_dropped;
    m_connections.erase(it);
    // The request parser's handler, connected after this guard's, is not to see the rest.
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    socket->abort();
}

void ConnectionGuard::sweep()
{
    forgetGone();
    const qint64 now = m_clock.elapsed();
    QList<QTcpSocket *> idle;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (!it->longLived && now - it->lastActivityMs > m_limits.idleMs)
            idle << it.key();
    }
    for (QTcpSocket *s : idle)
        drop(s);
}

void ConnectionGuard::markLongLived(const QHostAddress &peer, quint16 port)
{
    forgetGone();
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it.key()->peerPort() == port && it.key()->peerAddress().isEqual(peer)) {
            it->longLived = true;
            // A stream that is not read piles up in the server's buffer, where it is seen and
            // dropped, rather than in a large kernel buffer.
            it.key()->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
            return;
        }
    }
}
