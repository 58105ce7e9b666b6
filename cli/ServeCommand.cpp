/*
 * Parses the serve command's arguments, checks the folder and starts a web service on it. It then
 * keeps the Qt event loop turning until the caller's stop predicate turns true, and stops the
 * service. startServing is shared with other callers: it finishes the settings, creates and starts
 * the WebService, and drops the service again if listening fails, so the caller's pointer stays
 * empty. The exit codes tell bad usage, file problems and a port that cannot be bound apart.
 */
#include "cli/ServeCommand.h"

#include "cli/ExitCodes.h"
#include "mqtt/MqttSettings.h"
#include "web/WebService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <charconv>
#include <cmath>
#include <cstdio>

const char *const kServeHelp =
    "  serve DIR --http [ADDR:]PORT [--http-token FILE] [--warn DB] [--alarm DB]\n"
    "                                     serve a monitoring folder until Ctrl-C or SIGTERM, and\n"
    "                                     follow it while a monitor writes into it: the page /\n"
    "                                     (level, state, day chart, periods, events, days), JSON\n"
    "                                     under /api/, Prometheus metrics at /metrics; ADDR is\n"
    "                                     127.0.0.1 unless given, any other address needs\n"
    "                                     --http-token FILE (the token, at least 16 characters,\n"
    "                                     then asked for as ?token= or Authorization: Bearer);\n"
    "                                     --warn/--alarm draw those levels in the chart\n";

namespace {

// Writes the reason under the command's prefix to standard error and hands back the exit code, so
// a parse error is reported and returned in one statement.
int fail(int code, const QString &text)
{
    std::fprintf(stderr, "k352-cli: serve: %s\n", qPrintable(text));
    return code;
}

} // namespace

int startServing(WebSettings &settings, const QString &dir, std::unique_ptr<WebService> &service)
{
    bool fileProblem = false;
    // finish reports both usage mistakes and token-file problems through one text; fileProblem
    // tells which exit code fits.
    if (const QString why = settings.finish(fileProblem); !why.isEmpty()) {
        std::fprintf(stderr, "k352-cli: %s\n", qPrintable(why));
        return fileProblem ? CliExit::FileError : CliExit::Usage;
    }
    // Disabled web settings are not an error here: nothing is served and the pointer stays empty.
    if (!settings.enabled())
        return CliExit::Success;
    service = std::make_unique<WebService>(settings, dir);
    if (const QString why = service->start(); !why.isEmpty()) {
        std::fprintf(stderr, "k352-cli: --http %s:%d: %s\n", qPrintable(settings.address.toString()), settings.port,
                     qPrintable(why));
        // A service that failed to listen is not kept, so the pointer left to the caller is empty
        // after any failure.
        service.reset();
        return CliExit::ListenFailed;
    }
    const QString how = settings.token.isEmpty()
        ? QStringLiteral("local only, no token")
        : QStringLiteral("token from %1 required on every request: ?token=... or Authorization: Bearer ...")
              .arg(settings.tokenFile);
    std::fprintf(stderr, "k352-cli: serving %s at %s (%s)\n", qPrintable(dir), qPrintable(service->url()), qPrintable(how));
    return CliExit::Success;
}

int commandServe(const QStringList &args, const std::function<bool()> &stopRequested)
{
    QString dir;
    WebSettings settings;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Each value-taking option consumes the next argument; a missing value is a usage error,
        // and the option is never taken as the folder.
        if (WebSettings::isOption(a) || a == QLatin1String("--warn") || a == QLatin1String("--alarm")) {
            if (i + 1 >= args.size())
                return fail(CliExit::Usage, QStringLiteral("%1 needs a value").arg(a));
            const QString &v = args[++i];
            if (WebSettings::isOption(a)) {
                if (const QString why = settings.apply(a, v); !why.isEmpty())
                    return fail(CliExit::Usage, why);
                continue;
            }
            const QByteArray b = v.toLatin1();
            double level = 0;
            // The whole value must parse as a number: from_chars stops at the first byte it cannot
            // use, so a value such as "85dB" leaves end short of the last byte and is refused. The
            // level is kept in tenths and rounded: "85.26" gives 852.6, stored as 853.
            const auto [end, ec] = std::from_chars(b.data(), b.data() + b.size(), level);
            if (b.isEmpty() || ec != std::errc() || end != b.data() + b.size() || level < 0 || level > 200)
                return fail(CliExit::Usage, QStringLiteral("%1 must be a level from 0 to 200 dB, not %2").arg(a, v));
            (a == QLatin1String("--warn") ? settings.warnTenths : settings.alarmTenths) = int(std::lround(level * 10));
        } else if (a.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
            return fail(CliExit::Usage, QStringLiteral("unknown option or extra argument: %1").arg(a));
        } else {
            dir = a;
        }
    }
    // Both the folder and enabled web settings are required before the file system is touched.
    if (dir.isEmpty() || !settings.enabled())
        return fail(CliExit::Usage, QStringLiteral("needs the folder and the port: serve DIR --http [ADDR:]PORT"));
    if (!QFileInfo(dir).isDir())
        return fail(CliExit::FileError, QStringLiteral("%1: no such folder").arg(dir));
    // The same node name as the folder's monitor publishes under.
    settings.node = MqttSettings().forFolder(dir).effectiveNode();
    std::unique_ptr<WebService> service;
    // The service gets the absolute path, so it does not depend on the working directory.
    if (const int code = startServing(settings, QFileInfo(dir).absoluteFilePath(), service))
        return code;
    // processEvents with WaitForMoreEvents blocks until some event arrives, so the stop predicate
    // is checked again only after an event. A stop request must also wake the loop for the command
    // to end promptly.
    while (!stopRequested())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    service->stop();
    std::fprintf(stderr, "k352-cli: serve: stopped\n");
    return CliExit::Success;
}
