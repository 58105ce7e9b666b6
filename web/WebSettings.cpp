/*
 * Parses and checks the --http options: apply takes each option as it comes, finish runs once
 * afterwards to check that they fit together and to load the token, and urlText formats the
 * resulting address.
 */
#include "web/WebSettings.h"

#include <QFile>
#include <charconv>

namespace {
constexpr int kMinTokenLength = 16;
}

bool WebSettings::isOption(const QString &name)
{
    return name == QLatin1String("--http") || name == QLatin1String("--http-token");
}

QString WebSettings::apply(const QString &name, const QString &value)
{
    if (name == QLatin1String("--http-token")) {
        if (value.isEmpty())
            return QStringLiteral("--http-token needs the file that holds the token");
        tokenFile = value;
        return {};
    }
    if (name != QLatin1String("--http"))
        return QStringLiteral("unknown option: %1").arg(name);
    // PORT, ADDR:PORT, [IPv6]:PORT
    QString host, portText = value;
    // "[::1]:8080" gives host "::1" and port "8080"; a bracket not followed at once by a colon is
    // refused.
    if (value.startsWith('[')) {
        const qsizetype close = value.indexOf(']');
        if (close < 0 || value.mid(close + 1, 1) != QLatin1String(":"))
            return QStringLiteral("--http: [ADDR]:PORT expected, not %1").arg(value);
        host = value.mid(1, close - 1);
        portText = value.mid(close + 2);
    } else if (const qsizetype colon = value.lastIndexOf(':'); colon >= 0) {
        host = value.left(colon);
        portText = value.mid(colon + 1);
        // "::1:8080" would leave host "::1", which is refused, since only brackets make such a
        // split unambiguous.
        if (host.contains(':'))
            return QStringLiteral("--http: write an IPv6 address in brackets, [%1]:PORT").arg(host);
    }
    const QByteArray b = portText.toLatin1();
    int p = -1;
    const auto [end, ec] = std::from_chars(b.data(), b.data() + b.size(), p);
    // The whole text must parse: "80x" leaves end short of the end and "-1" gives p below 0, so
    // both are refused.
    if (b.isEmpty() || ec != std::errc() || end != b.data() + b.size() || p < 0 || p > 65535)
        return QStringLiteral("--http: the port must be a number from 0 to 65535, not %1").arg(portText);
    // A bare port or "localhost" both mean 127.0.0.1.
    if (host.isEmpty() || host == QLatin1String("localhost")) {
        address = QHostAddress(QHostAddress::LocalHost);
    } else if (!address.setAddress(host)) {
        return QStringLiteral("--http: not an IP address: %1 (0.0.0.0 for every IPv4 interface, [::] for every one)")
            .arg(host);
    }
    port = p;
    return {};
}

QString WebSettings::finish(bool &fileProblem)
{
    fileProblem = false;
    // A token file without --http is an error, and --http without a token is allowed only on a
    // loopback address.
    if (!enabled()) {
        if (!tokenFile.isEmpty())
            return QStringLiteral("--http-token needs --http [ADDR:]PORT");
        return {};
    }
    if (tokenFile.isEmpty()) {
        if (!localOnly())
            return QStringLiteral("--http on %1 needs --http-token FILE: only 127.0.0.1 and [::1] are served without a token")
                .arg(address.toString());
        return {};
    }
    QFile f(tokenFile);
    if (!f.open(QIODevice::ReadOnly)) {
        fileProblem = true;
        return QStringLiteral("--http-token: %1: %2").arg(tokenFile, f.errorString());
    }
    // At most 4096 bytes are read and surrounding whitespace, such as a final newline, is dropped
    // before the character check.
    token = f.read(4096).trimmed();
    for (const char c : std::as_const(token)) {
        if (c <= ' ' || c > '~')
            return QStringLiteral("--http-token: %1: the token must be one line of printable ASCII without spaces")
                .arg(tokenFile);
    }
    if (token.size() < kMinTokenLength)
        return QStringLiteral("--http-token: %1: the token must have at least %2 characters").arg(tokenFile).arg(kMinTokenLength);
    return {};
}

QString WebSettings::urlText(quint16 listening) const
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + address.toString() + ']'
                                                                             : address.toString();
    return QStringLiteral("http://%1:%2/").arg(host).arg(listening);
}
