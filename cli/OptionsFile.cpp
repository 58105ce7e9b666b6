/*
 * Reads a monitoring options file into an OptionsFile and puts its options before those of the
 * command line. --port and the MQTT login are kept out of the argument list. applyLogin hands the
 * login to the MQTT settings once --mqtt has been parsed.
 */
#include "cli/OptionsFile.h"

#include <QFile>
#include <QRegularExpression>

QString OptionsFile::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("%1: %2").arg(path, f.errorString());
    int number = 0;
    while (!f.atEnd()) {
        // Every line is counted, including skipped ones, so messages cite the file's own line
        // number.
        ++number;
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The name ends at the first whitespace, and the value is the trimmed rest. For example,
        // "--on-event  notify me" gives the value "notify me", with the inner space kept.
        const qsizetype space = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        const QString name = space < 0 ? line : line.left(space);
        const QString value = space < 0 ? QString() : line.mid(space + 1).trimmed();
        if (!name.startsWith(QLatin1String("--")))
            return QStringLiteral("%1:%2: an option starting with -- expected, not \"%3\"").arg(path).arg(number).arg(name);
        if (name == QLatin1String("--config"))
            return QStringLiteral("%1:%2: --config cannot be used inside a configuration file").arg(path).arg(number);
        // Options without a value, such as --no-compress, go into args as the bare name. --port
        // and every --mqtt- option need one.
        if ((name == QLatin1String("--port") || name.startsWith(QLatin1String("--mqtt-"))) && value.isEmpty())
            return QStringLiteral("%1:%2: %3 needs a value").arg(path).arg(number).arg(name);
        if (name == QLatin1String("--port"))
            port = value;
        else if (name == QLatin1String("--mqtt-user"))
            mqttUser = value.toUtf8();
        else if (name == QLatin1String("--mqtt-password"))
            mqttPassword = value.toUtf8();
        else if (value.isEmpty())
            args << name;
        else
            args << name << value;
    }
    // The permission check runs after the whole file is read and only when a password was given. A
    // file that any user may read is refused.
    if (!mqttPassword.isEmpty() && (f.permissions() & QFileDevice::ReadOther))
        return QStringLiteral("%1 holds the MQTT password and every user may read it; make it readable by root and "
                              "the service alone: chown root:k352 %1 && chmod 640 %1")
            .arg(path);
    return {};
}

QString expandOptionsFile(QStringList &args, OptionsFile &file)
{
    const qsizetype at = args.indexOf(QStringLiteral("--config"));
    if (at < 0)
        return {};
    // A --config in last place has no file.
    if (at + 1 >= args.size())
        return QStringLiteral("--config needs a file");
    const QString path = args[at + 1];
    args.remove(at, 2);
    // The first --config and its file are already removed, so any further --config here is a
    // second one.
    if (args.contains(QStringLiteral("--config")))
        return QStringLiteral("--config may be given once");
    if (const QString why = file.read(path); !why.isEmpty())
        return why;
    // The file's options go first, so that the command line's later ones override them.
    args = file.args + args;
    return {};
}

QString OptionsFile::applyLogin(MqttSettings &settings) const
{
    // With neither user nor password there is nothing to apply. A user without a password is
    // accepted.
    if (mqttUser.isEmpty() && mqttPassword.isEmpty())
        return {};
    if (mqttUser.isEmpty())
        return QStringLiteral("the configuration file gives --mqtt-password without --mqtt-user");
    if (!settings.enabled())
        return QStringLiteral("the configuration file gives an MQTT login without --mqtt HOST[:PORT]");
    settings.user = mqttUser;
    settings.password = mqttPassword;
    return {};
}
