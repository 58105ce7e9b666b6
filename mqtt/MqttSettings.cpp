/*
 * Turns the --mqtt command-line options and the login variables of the environment into
 * MqttSettings, and derives the node name and the topic prefix from them. apply takes one option
 * at a time and refuses a bad value with a one-line reason. finish runs after all options, checks
 * that they fit together and reads the login. When no node is given, it is built from the host
 * name and the monitoring folder's name, both passed through topicSafe so that they can stand in a
 * topic and a client id.
 */
#include "mqtt/MqttSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>
#include <charconv>

namespace MqttNames {
QByteArray topicSafe(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        // toLatin1 gives 0 for a character outside Latin-1, and accented Latin-1 letters fall
        // outside the ranges below, so "Büro 2" becomes "B_ro_2".
        const char l = c.toLatin1();
        const bool keep = (l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z') || (l >= '0' && l <= '9') || l == '_' || l == '-';
        out += keep ? l : '_';
    }
    // Only empty text gives "k352"; text made only of dropped characters keeps its underscores.
    return out.isEmpty() ? QByteArrayLiteral("k352") : out;
}
} // namespace MqttNames

QByteArray MqttSettings::effectiveNode() const
{
    if (!node.isEmpty())
        return node;
    // Two monitors on one computer write two folders: the folder's name keeps their client ids
    // and topics apart.
    const QString name = folder.isEmpty() ? QString() : QFileInfo(QDir(folder).absolutePath()).fileName();
    return MqttNames::topicSafe(name.isEmpty() ? QSysInfo::machineHostName()
                                               : QSysInfo::machineHostName() + QLatin1Char('-') + name);
}

MqttSettings MqttSettings::forFolder(const QString &dir) const
{
    MqttSettings s = *this;
    s.folder = dir;
    return s;
}

QByteArray MqttSettings::topicPrefix() const
{
    // A given prefix is used as it stands; apply has already stripped its trailing slashes.
    return prefix.isEmpty() ? "k352/" + effectiveNode() : prefix;
}

bool MqttSettings::isOption(const QString &name)
{
    return name == QLatin1String("--mqtt") || name == QLatin1String("--mqtt-topic") || name == QLatin1String("--mqtt-id")
        || name == QLatin1String("--mqtt-tls") || name == QLatin1String("--mqtt-user")
        || name == QLatin1String("--mqtt-password");
}

QString MqttSettings::apply(const QString &name, const QString &value)
{
    if (name == QLatin1String("--mqtt")) {
        // HOST, HOST:PORT, [IPv6]:PORT
        QString h = value;
        QString portText;
        // "[::1]:1884" gives host "::1" and port text "1884"; anything after the ] other than a
        // colon and a port is refused.
        if (h.startsWith('[')) {
            const int close = h.indexOf(']');
            if (close < 0)
                return QStringLiteral("--mqtt: no closing ] in %1").arg(value);
            portText = h.mid(close + 1);
            h = h.mid(1, close - 1);
            if (!portText.isEmpty() && !portText.startsWith(':'))
                return QStringLiteral("--mqtt: HOST[:PORT] expected, not %1").arg(value);
            portText = portText.mid(1);
        } else if (h.count(':') == 1) {
            portText = h.section(':', 1);
            h = h.section(':', 0, 0);
        }
        if (h.isEmpty())
            return QStringLiteral("--mqtt needs a host name");
        // Reset so that a later --mqtt without a port falls back to the default instead of keeping
        // an earlier port.
        port = 0;
        if (!portText.isNull()) {
            const QByteArray b = portText.toLatin1();
            const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), port);
            // The whole text must be parsed and in range: "12x" stops before its end, and "65536"
            // is above the limit.
            if (b.isEmpty() || ec != std::errc() || p != b.data() + b.size() || port < 1 || port > 65535)
                return QStringLiteral("--mqtt: the port must be a number from 1 to 65535, not %1").arg(portText);
        }
        host = h;
    } else if (name == QLatin1String("--mqtt-topic")) {
        QString t = value;
        // "home/k352//" becomes "home/k352"; a topic of slashes only ends up empty and is refused
        // below.
        while (t.endsWith('/'))
            t.chop(1);
        if (t.isEmpty() || t.contains('+') || t.contains('#') || t.contains(QChar(0)))
            return QStringLiteral("--mqtt-topic must be a topic without + or #, not \"%1\"").arg(value);
        prefix = t.toUtf8();
    } else if (name == QLatin1String("--mqtt-id")) {
        // The id must already be topic-safe: "hall 2" would become "hall_2", which differs, so it
        // is refused rather than changed.
        if (value.isEmpty() || MqttNames::topicSafe(value) != value.toLatin1())
            return QStringLiteral("--mqtt-id may hold letters, digits, _ and - only, not \"%1\"").arg(value);
        node = value.toLatin1();
    } else if (name == QLatin1String("--mqtt-tls")) {
        if (value.isEmpty())
            return QStringLiteral("--mqtt-tls needs the CA certificate file");
        tlsCaFile = value;
    } else if (name == QLatin1String("--mqtt-user") || name == QLatin1String("--mqtt-password")) {
        return QStringLiteral("%1 is taken from a --config file or the environment (K352_MQTT_USER, "
                              "K352_MQTT_PASSWORD), never from the command line, which every user can read")
            .arg(name);
    } else {
        return QStringLiteral("unknown option: %1").arg(name);
    }
    return {};
}

QString MqttSettings::finish()
{
    // Any of the three options without a broker host is refused.
    if (!enabled() && (!prefix.isEmpty() || !node.isEmpty() || !tlsCaFile.isEmpty()))
        return QStringLiteral("--mqtt-topic, --mqtt-id and --mqtt-tls need --mqtt HOST[:PORT]");
    // Read on every call, so the environment at the time of finish decides; unset variables leave
    // the login empty.
    user = qgetenv("K352_MQTT_USER");
    password = qgetenv("K352_MQTT_PASSWORD");
    // A password without a user is refused; a user without a password is accepted.
    if (user.isEmpty() && !password.isEmpty())
        return QStringLiteral("K352_MQTT_PASSWORD is set without K352_MQTT_USER");
    return {};
}
