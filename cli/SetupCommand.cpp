/*
 * Runs the meter set-up routines over an open link: the information read, setting the clock,
 * setting the interval and erasing the memory. Most of them build a QuietSetupUi that routes the
 * routine's messages to messageOut. Each maps the meter's answer to an exit code. runInfo writes
 * its results line by line through writeLine and stops at the first line that cannot be written.
 */
#include "cli/SetupCommand.h"

#include "cli/CliLink.h"
#include "cli/RecallCommand.h"
#include "logger/LoggerSetup.h"
#include "logger/QuietUis.h"
#include "logger/SetupFrames.h"

int runInfo(CliLink &cli, const SetupCliOptions &o, const std::function<bool(const QString &)> &writeLine,
            const std::function<void(const QString &)> &messageOut)
{
    QuietSetupUi ui(messageOut);
    const auto read = cli.meter().readLoggerInformation(ui, o.memoryTest);
    if (!read.ok()) {
        messageOut(QStringLiteral("the meter did not answer the information read"));
        return CliExit::ExchangeFailed;
    }
    const LoggerSetup::Info &i = read.value;
    auto h = [&](const QByteArray &b, int k) { return hex2(quint8(b.at(k))); };
    const QByteArray &t = i.meterTime;
    // The version arrives in hundredths: 123 prints as "1.23". The meter time and the interval are
    // the given bytes, each passed through hex2, with "20" written before the year.
    QStringList lines{
        QStringLiteral("Firmware version: ") + QString::number(i.versionHundredths / 100.0, 'f', 2),
        QStringLiteral("Meter time: 20%1-%2-%3T%4:%5:%6")
            .arg(h(t, 0), h(t, 2), h(t, 3), h(t, 4), h(t, 5), h(t, 6)),
        QStringLiteral("Recording interval: ") + h(i.header, 14) + QLatin1Char(':') + h(i.header, 15),
        QStringLiteral("Data sets: ") + QString::number(i.dataSets),
        QStringLiteral("Memory available: %1 values").arg(i.valuesAvailable),
    };
    if (o.memoryTest)
        lines << QStringLiteral("Memory test: ") + (i.memTestOk ? QStringLiteral("OK") : QStringLiteral("False"));
    // A failed write ends the command at once with FileError; the remaining lines are not tried.
    for (const QString &l : lines)
        if (!writeLine(l))
            return CliExit::FileError;
    // A failed memory test still prints every line, then returns ExchangeFailed.
    return o.memoryTest && !i.memTestOk ? CliExit::ExchangeFailed : CliExit::Success;
}

int runSetClock(CliLink &cli, const std::function<void(const QString &)> &messageOut)
{
    QuietSetupUi ui(messageOut);
    return cli.meter().setClock(ui).ok() ? CliExit::Success : CliExit::ExchangeFailed;
}

int runSetInterval(CliLink &cli, const SetupCliOptions &o, const std::function<void(const QString &)> &messageOut)
{
    const QStringList parts = o.interval.split(QLatin1Char(':'));
    // The interval is checked here as well, whatever the caller did. The two parts go to the
    // set-up routine as the minutes and seconds text.
    if (parts.size() != 2 || !parseInterval(parts[0], parts[1])) {
        messageOut(QStringLiteral("Invalid Input"));
        return CliExit::Usage;
    }
    QuietSetupUi ui(messageOut);
    ui.minutes = parts[0];
    ui.seconds = parts[1];
    return cli.meter().setRecordingInterval(ui).ok() ? CliExit::Success : CliExit::ExchangeFailed;
}

int runErase(CliLink &cli, bool yes, const std::function<void(const QString &)> &messageOut)
{
    if (!yes) {
        messageOut(QStringLiteral("erase removes every data set in the meter; give --yes to go ahead"));
        return CliExit::Usage;
    }
    // --yes has already been checked above, so the confirmation callback accepts without asking.
    const MeterResult<> erased = cli.meter().eraseMemory([](const QString &) { return true; });
    switch (erased.status) {
    // A recording meter is reported with the routine's own message. Any status other than Done or
    // Recording counts as a failed exchange.
    case JobStatus::Recording: messageOut(erased.message); return CliExit::MeterRecording;
    case JobStatus::Done: messageOut(QStringLiteral("Memory erased")); return CliExit::Success;
    default: messageOut(QStringLiteral("the meter did not echo the erase command")); return CliExit::ExchangeFailed;
    }
}
