#pragma once
// A test's own HTTP/1.1 client over a plain socket: one request, "Connection: close", the whole
// answer. The server under test is the subject; this only writes requests and splits answers.
#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QCoreApplication>

struct HttpAnswer {
    int status = 0; // 0: no answer (refused, closed)
    QByteArray head;
    QByteArray body;
};

inline HttpAnswer httpRaw(quint16 port, const QByteArray &request, int timeoutMs = 5000)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    HttpAnswer a;
    if (!s.waitForConnected(timeoutMs))
        return a;
    s.write(request);
    QByteArray all;
    QElapsedTimer t;
    t.start();
    // Until the server closes, or the answer is complete by its Content-Length.
    auto complete = [&all] {
        const qsizetype end = all.indexOf("\r\n\r\n");
        const qsizetype at = all.toLower().indexOf("content-length:");
        return end > 0 && at > 0 && at < end
            && all.size() >= end + 4 + all.mid(at + 15, all.indexOf('\r', at) - at - 15).trimmed().toLongLong();
    };
    while (t.elapsed() < timeoutMs && s.state() == QAbstractSocket::ConnectedState && !complete()) {
        s.waitForReadyRead(50);
        all += s.readAll();
    }
    all += s.readAll();
    const qsizetype end = all.indexOf("\r\n\r\n");
    if (!all.startsWith("HTTP/1.") || end < 0)
        return a;
    a.status = all.mid(9, 3).toInt();
    a.head = all.left(end);
    a.body = all.mid(end + 4);
    return a;
}

inline HttpAnswer httpGet(quint16 port, const QByteArray &target, const QByteArray &extraHeaders = {},
                          const QByteArray &method = "GET")
{
    return httpRaw(port, method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                             + "\r\nConnection: close\r\n" + extraHeaders + "\r\n");
}
