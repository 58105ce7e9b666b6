/*
 * Dispatches the meter service commands. It checks each command's options before any connection is
 * made, then connects while decoding every live frame for the meter's recording flag. Erase and
 * recall are refused while the meter records. Otherwise it runs the matching routine with standard
 * output and error as its sinks, then detaches the frame handler and disconnects. toStdout reports
 * a failed write or flush as false, so the routines can turn it into an exit code.
 */
#include "cli/ServiceCli.h"

#include "app/Catalogue.h"
#include "cli/CliLink.h"
#include "cli/CliMessages.h"
#include "cli/RecallCommand.h"
#include "cli/SetupCommand.h"
#include "logger/SetupFrames.h"
#include "panel/ReadingDecoder.h"

#include <cstdio>

const char *const kServiceHelp =
    "\n"
    "Service commands:\n"
    "  recall [--out FILE.cap]            the single values stored with the MEM key, one line each:\n"
    "                                     number, date and time (ISO 8601), level (---- above\n"
    "                                     150.0 dB), weighting, time weighting; --out writes the\n"
    "                                     capture file instead\n"
    "  info [--memtest]                   firmware version, meter clock, recording interval, data\n"
    "                                     sets, memory available; --memtest adds the memory test,\n"
    "                                     which puts back every byte it tested\n"
    "  set-clock                          set the meter clock to the computer's clock\n"
    "  set-interval MM:SS                 set the recording interval (00:01 to 01:60)\n"
    "  erase --yes                        erase the logger memory (refused while recording)\n"
    "The set-up commands (info, set-clock, set-interval) close the live link for about 5 s\n"
    "while they take the device over.\n";

namespace {
// The command names that isServiceCommand accepts, compared exactly.
const QStringList kCommands{"recall", "info", "set-clock", "set-interval", "erase"};

void toStderr(const QString &text)
{
    cliMessage(text);
}

bool toStdout(const QString &line)
{
    const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
    // True only when every byte was written and the flush succeeded, so a closed output shows up
    // as false and is not silently ignored.
    return std::fwrite(b.constData(), 1, size_t(b.size()), stdout) == size_t(b.size()) && std::fflush(stdout) == 0;
}

int usage(const QString &why)
{
    return cliFail(CliExit::Usage, why);
}
} // namespace

bool isServiceCommand(const QString &command)
{
    return kCommands.contains(command);
}

void trackMeterRecording(CliLink &cli)
{
    LinkState &state = cli.state();
    // The handler captures the link's state by reference and overwrites MeterRecording with each
    // decoded frame, so the flag follows the latest reading; runServiceCommand clears the handler
    // before disconnecting.
    cli.link().onFrame = [&state](const QByteArray &frame) { state.MeterRecording = decodeReading(frame).recording; };
}

bool connectTrackingRecording(CliLink &cli, const QString &port)
{
    trackMeterRecording(cli);
    // The handler is installed before connecting, so frames that arrive while the connection is
    // made already update the flag.
    return cli.connectAndReport(port);
}

int runServiceCommand(const QString &command, const QString &port, const QStringList &args)
{
    QString out;
    SetupCliOptions o;
    bool yes = false;
    // Each option is accepted only with its own command, and anything else is a usage error,
    // including --out without a file. set-interval takes one bare argument, so a second one also
    // fails.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (command == "recall" && a == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (command == "info" && a == "--memtest")
            o.memoryTest = true;
        else if (command == "erase" && a == "--yes")
            yes = true;
        else if (command == "set-interval" && o.interval.isEmpty() && !a.startsWith("--"))
            o.interval = a;
        else
            return usage(command + ": bad or unknown option " + a);
    }
    if (command == "set-interval" && o.interval.isEmpty())
        return usage("set-interval needs MM:SS");
    // The interval is checked before connecting, so a bad value never opens the link; a value such
    // as 1:30:00 splits into three parts and is refused.
    if (command == "set-interval") {
        const QStringList parts = o.interval.split(QLatin1Char(':'));
        if (parts.size() != 2 || !parseInterval(parts[0], parts[1])) {
            toStderr(QStringLiteral("set-interval: invalid interval %1; MM:SS from 00:01 to 01:60 expected").arg(o.interval));
            return CliExit::Usage;
        }
    }
    // The --yes guard is also checked before connecting.
    if (command == "erase" && !yes)
        return usage("erase removes every data set in the meter; give --yes to go ahead");

    CliLink cli;
    if (!connectTrackingRecording(cli, port))
        return CliExit::NoMeter;
    // The flag reflects the frames seen during connectAndReport. Only erase and recall are
    // refused; the other commands go ahead while the meter records.
    if (cli.state().MeterRecording && (command == "erase" || command == "recall")) {
        toStderr(QStringLiteral("the meter is recording; stop the recording first"));
        return CliExit::MeterRecording;
    }
    // Usage stays the result for a name that is none of the five commands.
    int code = CliExit::Usage;
    if (command == "recall")
        code = runRecall(cli, out, toStdout, toStderr);
    else if (command == "info")
        code = runInfo(cli, o, toStdout, toStderr);
    else if (command == "set-clock")
        code = runSetClock(cli, toStdout);
    else if (command == "set-interval")
        code = runSetInterval(cli, o, toStdout);
    else if (command == "erase")
        code = runErase(cli, yes, toStderr);
    // The frame handler is detached before disconnecting, so no frame reaches it once the command
    // has finished.
    cli.link().onFrame = {};
    cli.disconnect();
    return code;
}
