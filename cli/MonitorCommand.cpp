/*
 * Runs the monitor command. Options come from the command line and an optional configuration file
 * and fill a MonitorConfig, plus the event command, a duration, MQTT settings and web settings.
 * The folder is checked and the HTTP service is started before the meter is connected. The meter's
 * session then feeds a MonitorRun until a write error, a stop request or the end of the duration.
 * Finished periods go to standard output, and events go to standard error and to the event
 * command, while MQTT publishing runs alongside. Each failure ends with one prefixed message and
 * an exit code from CliExit.
 */
#include "cli/MonitorCommand.h"

#include "app/Catalogue.h"
#include "cli/CliLink.h"
#include "cli/ExitCodes.h"
#include "cli/OptionsFile.h"
#include "cli/ServeCommand.h"
#include "monitor/EventCommand.h"
#include "monitor/MonitorRun.h"
#include "monitor/SessionFeed.h"
#include "mqtt/MonitorMqtt.h"
#include "web/WebService.h"

#include <QCoreApplication>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

const char *const kMonitorHelp =
    "  monitor --out DIR [--config FILE] [--interval S] [--period S] [--bands D,E,N] [--warn DB]\n"
    "          [--alarm DB] [--hold S] [--on-event CMD] [--duration S] [--no-compress]\n"
    "          [--mqtt HOST[:PORT] [--mqtt-topic PREFIX] [--mqtt-id NODE] [--mqtt-tls CAFILE]]\n"
    "          [--http [ADDR:]PORT [--http-token FILE]]\n"
    "                                     monitor the live level into DIR until Ctrl-C, SIGTERM,\n"
    "                                     SIGHUP or --duration S: the journal of samples, period\n"
    "                                     rows, days.csv and events; a day's journal is gzipped\n"
    "                                     once the day is over unless --no-compress; interval\n"
    "                                     default 1 s (0.1 at least), period default 900 s (a\n"
    "                                     divisor of 86400); bands: the hours day, evening and\n"
    "                                     night begin for days.csv (default the folder's, else\n"
    "                                     7,19,23);\n"
    "                                     warning/alarm when the level stays at or above DB for\n"
    "                                     --hold S (default 0); CMD runs through /bin/sh -c for\n"
    "                                     every event with K352_EVENT, K352_TIME, K352_LEVEL and\n"
    "                                     K352_DETAIL set; one line per finished period on\n"
    "                                     standard output (a closed standard output does not end\n"
    "                                     the run); --config FILE reads options from FILE, one a\n"
    "                                     line as here (--port PATH too), the only place besides\n"
    "                                     the environment for --mqtt-user and --mqtt-password;\n"
    "                                     --mqtt publishes levels, periods, events, the meter's\n"
    "                                     state, the last day and Home Assistant discovery to the\n"
    "                                     broker (topics PREFIX/level|period|event|day|meter|\n"
    "                                     status, PREFIX default k352/NODE, NODE default the host\n"
    "                                     name and the folder's name, as HOST-FOLDER; login from\n"
    "                                     K352_MQTT_USER and K352_MQTT_PASSWORD); periods and\n"
    "                                     events the broker has not acknowledged stay in DIR and\n"
    "                                     go out first on reconnection; --http serves DIR while\n"
    "                                     it runs, as serve does (below)\n";

namespace {

// Holds what parseOptions gathers. durationMs stays empty without --duration, so the run then ends
// only on a stop request or an error.
struct MonitorOptions {
    MonitorConfig config;
    QString onEvent;
    std::optional<qint64> durationMs;
    MqttSettings mqtt;
    WebSettings web;
};

// Returns the code, so that callers can write return fail(code, text) in one step.
int fail(int code, const QString &text)
{
    std::fprintf(stderr, "k352-cli: monitor: %s\n", qPrintable(text));
    return code;
}

// The whole text must read as one finite number. "1.5s", an empty value, "inf" and a leading space
// are refused.
bool parseNumber(const QString &text, double &value)
{
    const QByteArray b = text.toLatin1();
    const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), value);
    return !b.isEmpty() && ec == std::errc() && p == b.data() + b.size() && std::isfinite(value);
}

// Tenths of the number, or a value far outside every range when it does not fit.
int tenthsOf(double x) { return std::abs(x) < 1e6 ? int(std::lround(x * 10)) : -1; }
// For example, 1.5 s gives 1500 ms and 0.1 s gives 100. Values of 1e12 or more give -1, and the
// duration check after the loop refuses a -1 duration.
qint64 msOf(double x) { return std::abs(x) < 1e12 ? std::llround(x * 1000) : -1; }

// Gives the reason printed with the Usage exit for the problem that validate found.
QString problemText(MonitorConfigProblem p)
{
    switch (p) {
    case MonitorConfigProblem::None: break;
    case MonitorConfigProblem::NoFolder: return QStringLiteral("needs --out DIR");
    case MonitorConfigProblem::Period: return QStringLiteral("--period must be a whole divisor of 86400 seconds");
    case MonitorConfigProblem::Interval: return QStringLiteral("--interval must be between 0.1 s and the period");
    case MonitorConfigProblem::WarnLevel: return QStringLiteral("--warn must be between 0 and 200 dB");
    case MonitorConfigProblem::AlarmLevel: return QStringLiteral("--alarm must be between 0 and 200 dB");
    case MonitorConfigProblem::WarnAboveAlarm: return QStringLiteral("--warn must not be above --alarm");
    case MonitorConfigProblem::Hold: return QStringLiteral("--hold must be between 0 and 86400 seconds");
    }
    return {};
}

// Reads the options into o; an empty result, or the one-line reason they are refused.
QString parseOptions(const QStringList &args, MonitorOptions &o)
{
    // Options are applied in order, so a later one overrides an earlier one. This is how the
    // command line overrides the configuration file's options, which expandOptionsFile puts first.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--no-compress")) {
            o.config.compress = false;
            continue;
        }
        // Every option except --no-compress takes the next argument as its value. An unknown
        // option in last place is therefore reported as needing a value.
        if (i + 1 >= args.size())
            return QStringLiteral("%1 needs a value (or is unknown)").arg(a);
        const QString &v = args[++i];
        double x = 0;
        // The value is parsed as a number for every option, but only the numeric options below use
        // the result.
        const bool number = parseNumber(v, x);
        if (a == QLatin1String("--out")) {
            o.config.dir = v;
        } else if (MqttSettings::isOption(a)) {
            if (const QString why = o.mqtt.apply(a, v); !why.isEmpty())
                return why;
        } else if (WebSettings::isOption(a)) {
            if (const QString why = o.web.apply(a, v); !why.isEmpty())
                return why;
        } else if (a == QLatin1String("--on-event")) {
            o.onEvent = v;
        } else if (a == QLatin1String("--bands")) {
            // An empty result means the hours did not parse.
            o.config.bands = Bands::parse(v.toLatin1());
            if (!o.config.bands)
                return QStringLiteral("--bands needs the hours D,E,N where day, evening and night begin "
                                      "(0 <= D < E < N <= 23), e.g. 7,19,23");
        } else if (a == QLatin1String("--interval") || a == QLatin1String("--period") || a == QLatin1String("--warn")
                   || a == QLatin1String("--alarm") || a == QLatin1String("--hold") || a == QLatin1String("--duration")) {
            if (!number)
                return QStringLiteral("%1: not a number: %2").arg(a, v);
            // For example, --warn 85.25 gives lround(852.5) = 853 tenths. --period 900 gives 900,
            // while 900.5 or 0 set periodS to 0, outside the 1 to 86400 range accepted here.
            if (a == QLatin1String("--interval"))
                o.config.intervalMs = msOf(x);
            else if (a == QLatin1String("--period"))
                o.config.periodS = x == std::trunc(x) && x >= 1 && x <= 86400 ? int(x) : 0;
            else if (a == QLatin1String("--warn"))
                o.config.warnTenths = tenthsOf(x);
            else if (a == QLatin1String("--alarm"))
                o.config.alarmTenths = tenthsOf(x);
            else if (a == QLatin1String("--hold"))
                o.config.holdMs = msOf(x);
            else
                o.durationMs = msOf(x);
        } else {
            return QStringLiteral("unknown option: %1").arg(a);
        }
    }
    // The whole configuration is range-checked only after every option is read. A --warn given
    // before --alarm is therefore compared with the final alarm level.
    if (const MonitorConfigProblem p = validate(o.config); p != MonitorConfigProblem::None)
        return problemText(p);
    if (o.durationMs && *o.durationMs <= 0)
        return QStringLiteral("--duration must be above 0 seconds");
    // The MQTT settings' own completion check gives the final result: empty, or its reason.
    return o.mqtt.finish();
}

// One write per line, so that lines from the publishing thread never land inside one.
void writeLine(FILE *f, const QByteArray &line)
{
    // The newline is joined to the line before the single fwrite. Flushing at once lets a reader
    // of a pipe see each line as soon as it is written.
    const QByteArray whole = line + '\n';
    std::fwrite(whole.constData(), 1, size_t(whole.size()), f);
    std::fflush(f);
}

void reportFromAnyThread(const QString &text)
{
    // This is the message callback handed to EventCommand and MonitorMqtt.
    writeLine(stderr, "k352-cli: " + text.toUtf8());
}

// The run's lines: each finished period on standard output, each event on standard error (and to
// the --on-event command).
void printRun(MonitorRun &run, EventCommand *hook)
{
    // The period row is written as it stands, and the write result is not checked. This is how a
    // closed standard output leaves the run going.
    QObject::connect(&run, &MonitorRun::periodFinished, [](const FinishedPeriod &p) { writeLine(stdout, p.row); });
    QObject::connect(&run, &MonitorRun::eventOccurred, [hook](const MonitorEvent &e) {
        // The event line reads: time stamp, then name, then the detail when there is one,
        // separated by spaces.
        QByteArray line;
        MonitorText::appendStamp(line, e.time);
        line += ' ' + e.name;
        if (!e.detail.isEmpty())
            line += ' ' + e.detail;
        writeLine(stderr, line);
        if (hook)
            hook->run(e);
    });
}

// Samples feed into the monitor until a stop; returns the exit code.
int runMonitor(LiveFeed &feed, const MonitorOptions &o, const std::function<bool()> &stopRequested)
{
    // The same clock also ends the run: its steadyMs is compared with durationMs in the wait loop.
    SystemMonitorTime time;
    MonitorRun run(o.config, time);
    std::unique_ptr<EventCommand> hook;
    if (!o.onEvent.isEmpty())
        hook = std::make_unique<EventCommand>(o.onEvent, reportFromAnyThread);
    // Both printers are connected before start, so output from the start of the run on is printed.
    printRun(run, hook.get());
    // A refused start exits with Usage, and any other failure with FileError.
    if (const MonitorError e = run.start(&feed))
        return fail(e.kind == MonitorError::Kind::Refused ? CliExit::Usage : CliExit::FileError, e.message());
    // The journal reports from starting the run are printed only once start succeeded.
    for (const JournalReport &j : run.core().journalReports())
        writeLine(stderr, "k352-cli: monitor: " + j.text().toUtf8());
    std::optional<MonitorMqtt> mqtt;
    // MQTT exists only when --mqtt was given. It is finished only after run.stop, so it follows
    // the run to its last output.
    if (o.mqtt.enabled())
        mqtt.emplace(o.mqtt, o.config.dir, run, reportFromAnyThread);

    // The loop ends on whichever comes first: a write error in the run, a stop request, or the
    // duration reached.
    while (!run.error() && !stopRequested() && !(o.durationMs && time.steadyMs() >= *o.durationMs))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // A non-empty error from stop means the monitoring files could no longer be written, which
    // gives MonitorWriteFailed.
    const MonitorError error = run.stop();
    if (mqtt)
        mqtt->finish();
    if (error)
        return fail(CliExit::MonitorWriteFailed,
                    QStringLiteral("writing stopped: %1; every line written before is intact").arg(error.message()));
    std::fprintf(stderr, "k352-cli: monitor: stopped after %lld samples\n", static_cast<long long>(run.samples()));
    return CliExit::Success;
}

} // namespace

int commandMonitor(const QString &port, const QStringList &args, const std::function<bool()> &stopRequested)
{
    QStringList all = args;
    OptionsFile file;
    MonitorOptions o;
    // The checks run in this order: the file is expanded, then the options are parsed, then the
    // file's login is applied. applyLogin needs the parsed --mqtt to tell whether MQTT is enabled.
    // The first non-empty reason ends the command with Usage.
    if (QString why = expandOptionsFile(all, file); !why.isEmpty() || !(why = parseOptions(all, o)).isEmpty()
        || !(why = file.applyLogin(o.mqtt)).isEmpty())
        return fail(CliExit::Usage, why);
    // The folder and its latest files are checked before any port is touched.
    if (const MonitorError e = MonitorCore::check(o.config))
        return fail(e.kind == MonitorError::Kind::Refused ? CliExit::Usage : CliExit::FileError, e.message());
    // Listening before the meter is looked for, so that a port in use ends the command at once.
    std::unique_ptr<WebService> web;
    // The node is the one MQTT would use for this folder, so both services name the same node. It
    // is set even when MQTT is off.
    o.web.node = o.mqtt.forFolder(o.config.dir).effectiveNode();
    o.web.warnTenths = o.config.warnTenths;
    o.web.alarmTenths = o.config.alarmTenths;
    // A non-zero code from startServing ends the command before any port is opened. On success,
    // web keeps the service alive until this function returns.
    if (const int code = startServing(o.web, QDir(o.config.dir).absolutePath(), web))
        return code;

    CliLink cli;
    // A port given on the command line wins over the configuration file's --port.
    if (!cli.connectAndReport(port.isEmpty() ? file.port : port))
        return CliExit::NoMeter;
    SessionFeed feed(cli.session());
    const int code = runMonitor(feed, o, stopRequested);
    // The link is disconnected whatever code the run returned.
    cli.disconnect();
    return code;
}
