/*
 * Runs the publish command. It parses a folder and the MQTT options, then takes from MqttOutbox
 * the periods and events that this broker and topic prefix have not acknowledged. It hands them to
 * a one-shot MqttPublisher that does not announce and does not keep trying. The exit code is
 * Success only when nothing was pending or all of it was acknowledged; otherwise it reports usage,
 * folder or broker failures.
 */
#include "cli/PublishCommand.h"

#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"
#include "mqtt/MonitorMqtt.h"
#include "mqtt/MqttPublisher.h"

#include <QFileInfo>
#include <cstdio>

const char *const kPublishHelp =
    "  publish DIR --mqtt HOST[:PORT] [--mqtt-topic PREFIX] [--mqtt-id NODE] [--mqtt-tls CAFILE]\n"
    "                                     send the periods and events of a monitoring folder\n"
    "                                     that this broker and topic prefix have not acknowledged\n"
    "                                     yet (the record is kept per broker and prefix), as\n"
    "                                     monitor --mqtt would have, NODE default again the host\n"
    "                                     name and the folder's name (exit 7 when the broker\n"
    "                                     cannot be reached; what was sent stays noted)\n";

namespace {
void report(const QString &text)
{
    cliMessage("publish", text);
}
} // namespace

int commandPublish(const QStringList &args)
{
    QString dir;
    MqttSettings settings;
    // Each argument that is not an MQTT option and does not start with -- is the folder. A second
    // such argument is refused as extra.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (MqttSettings::isOption(a)) {
            if (i + 1 >= args.size())
                return cliFail(CliExit::Usage, "publish", QStringLiteral("%1 needs a value").arg(a));
            if (const QString why = settings.apply(a, args[++i]); !why.isEmpty())
                return cliFail(CliExit::Usage, "publish", why);
        } else if (a.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
            return cliFail(CliExit::Usage, "publish", QStringLiteral("unknown option or extra argument: %1").arg(a));
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return cliFail(CliExit::Usage, "publish", QStringLiteral("needs the folder: publish DIR --mqtt HOST[:PORT]"));
    // finish runs before the enabled check, so its own reason is reported first.
    if (const QString why = settings.finish(); !why.isEmpty())
        return cliFail(CliExit::Usage, "publish", why);
    if (!settings.enabled())
        return cliFail(CliExit::Usage, "publish", QStringLiteral("needs --mqtt HOST[:PORT]"));
    // A missing folder exits with FileError rather than Usage.
    if (!QFileInfo(dir).isDir())
        return cliFail(CliExit::FileError, "publish", QStringLiteral("%1: no such folder").arg(dir));

    QStringList problems;
    // The settings are resolved for the folder before the outbox is read, because the record of
    // what was acknowledged is kept per broker and prefix.
    settings = settings.forFolder(dir);
    // Problems met while reading the outbox are reported but do not stop the publish.
    QList<MqttMessage> pending = MqttOutbox::pending(dir, settings, problems);
    for (const QString &p : problems)
        report(p);
    const qsizetype total = pending.size();
    if (total == 0) {
        cliMessage("publish", QStringLiteral("nothing to send; the broker at %1 has acknowledged every period and event "
                                             "under %2")
                                  .arg(settings.brokerText(), QString::fromUtf8(settings.topicPrefix())));
        return CliExit::Success;
    }
    MqttPublisher::Options options;
    // The "-publish" suffix keeps this client's id distinct from the monitor's id for the same
    // settings.
    options.clientId = monitorClientId(settings) + "-publish";
    options.announce = false;
    options.keepTrying = false;
    MqttPublisher publisher(settings, dir, options, report);
    for (MqttMessage &m : pending)
        publisher.add(std::move(m));
    publisher.start();
    const bool delivered = publisher.waitDelivered();
    // finish gets 1000 after full delivery and 0 otherwise. Its result is the number of messages
    // still unacknowledged.
    const int left = publisher.finish(delivered ? 1000 : 0);
    if (left > 0)
        return cliFail(CliExit::BrokerFailed, "publish", QStringLiteral("%1 of %2 periods and events not acknowledged; they stay in %3 "
                                                          "for the next try")
                                               .arg(left)
                                               .arg(total)
                                               .arg(dir));
    cliMessage("publish", QStringLiteral("%1 periods and events sent and acknowledged").arg(total));
    return CliExit::Success;
}
