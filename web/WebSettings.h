#pragma once
// Where and how a monitoring folder is served over HTTP: the address (127.0.0.1 unless one is
// given), the token that any other address requires (read from a file, never from the command
// line), the node's name for the metrics, the warning and alarm levels for the chart, and the
// bounds that keep clients from costing the monitor anything.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <optional>

struct WebSettings {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    int port = -1;          // -1: not serving; 0: any free port
    QString tokenFile;      // empty: no token
    QByteArray token;
    QByteArray node = "k352";
    std::optional<int> warnTenths, alarmTenths;

    int maxConnections = 32;            // open connections at once, pages' live streams included
    qint64 maxRequestBytes = 16 * 1024; // of a request, headers included (only GET is served)
    qint64 idleMs = 30000;              // a connection without a byte either way is closed
    qint64 maxBacklogBytes = 1 << 20;   // unsent bytes a live stream may pile up before it is dropped
    qint64 pingMs = 20000;              // live streams are pinged; one silent for three pings is dropped

    bool enabled() const { return port >= 0; }
    bool localOnly() const { return address.isLoopback(); }

    // Whether name is one of the --http options (each takes a value).
    static bool isOption(const QString &name);
    // Takes one option and its value; an empty result, or the one-line reason it is refused.
    QString apply(const QString &name, const QString &value);
    // After the options: reads the token file; the reason when the options do not fit together
    // or the token is unusable. fileProblem is set when the token file cannot be read.
    QString finish(bool &fileProblem);
    // "http://127.0.0.1:8080/" for the port listened on.
    QString urlText(quint16 listening) const;
};
