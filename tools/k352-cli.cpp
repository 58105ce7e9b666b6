// k352-cli: the meter from the command line, linking only the core. Standard output uses ISO 8601
// dates and times and a point as decimal separator whatever the locale; files use the program's
// own formats.
#include "app/Catalogue.h"
#include "cli/AssessCommand.h"
#include "cli/CliArgs.h"
#include "cli/CliLink.h"
#include "cli/CliMessages.h"
#include "cli/CollectionCommands.h"
#include "cli/CommandHelp.h"
#include "cli/DownloadCommand.h"
#include "cli/ExitCodes.h"
#include "cli/LiveCommand.h"
#include "cli/MonitorCommand.h"
#include "cli/PublishCommand.h"
#include "cli/ReportCommand.h"
#include "cli/ServeCommand.h"
#include "data/GraphTextFile.h"
#include "cli/ServiceCli.h"
#include "cli/StopSignals.h"
#include "cli/SummarizeCommand.h"
#include "link/PortList.h"
#include "link/WireLog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFile>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace CliExit;

// Reads the whole text as a decimal int with std::from_chars, which ignores the locale. It fails
// when nothing parses, when the value overflows int, or when any character is left over, so "12x",
// " 12", "+12" and "" are all rejected.
bool parseInt(const QString &text, int &value)
{
    const QByteArray b = text.toLatin1();
    const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), value);
    return ec == std::errc() && p == b.data() + b.size();
}

// Same whole-text rule for a double, so "0.5" parses with a point in any locale, while "0,5" fails
// because the comma is left over.
bool parseDouble(const QString &text, double &value)
{
    const QByteArray b = text.toLatin1();
    const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), value);
    return ec == std::errc() && p == b.data() + b.size();
}

// Passes the --port value to listPorts as an extra entry only when one was given, and returns
// Success even when no port is printed.
int commandPorts(const QString &extra)
{
    for (const QString &p : listPorts(extra.isEmpty() ? QStringList() : QStringList{extra}))
        std::printf("%s\n", qPrintable(p));
    return Success;
}

// Checks the options, connects to the meter, then samples until runLiveSampling ends. Each level
// goes either to the --out file through graphTextSink or as a line on standard output.
int commandLive(const QString &port, const QStringList &args)
{
    LiveOptions o;
    bool haveCount = false, haveInterval = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option takes the next argument only when there is one. A flag at the end, a value
        // that does not parse, a count below 1 or a negative interval all fall through to the
        // usage error naming that flag. A repeated option keeps its last value, and an interval of
        // 0 is allowed.
        if (a == "--count" && hasValue && parseInt(args[++i], o.count) && o.count > 0)
            haveCount = true;
        else if (a == "--interval" && hasValue && parseDouble(args[++i], o.interval) && o.interval >= 0)
            haveInterval = true;
        else if (a == "--out" && hasValue)
            o.outPath = args[++i];
        else
            return cliFail(Usage, "live", QStringLiteral("bad or unknown option: %1").arg(a));
    }
    // --count and --interval are both required; --out is optional.
    if (!haveCount || !haveInterval)
        return cliFail(Usage, "live", QStringLiteral("needs --count N (at least 1) and --interval S"));
    // A bad output path fails as a usage error before the meter is touched.
    if (const QString why = o.outPath.isEmpty() ? QString() : textOutputProblem(o.outPath); !why.isEmpty())
        return cliFail(Usage, "live", why);

    CliLink cli;
    if (!cli.connectAndReport(port))
        return NoMeter;

    // Opened only once the meter answers, so a failed connection leaves an existing file as it was.
    QFile file;
    if (!o.outPath.isEmpty()) {
        file.setFileName(o.outPath);
        // Truncate replaces an existing file rather than adding to it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return cliFail(FileError, QStringLiteral("%1: %2").arg(o.outPath, file.errorString()));
        }
    }
    // The file's separator comes from its name. The standard output sink writes and flushes each
    // line at once, so a reader on a pipe sees every sample as it comes. It returns false when
    // either the write or the flush falls short.
    const LiveSink sink = file.isOpen() ? graphTextSink(file, separatorForFileName(o.outPath))
                                        : LiveSink([](TDateTime t, float level) {
                                              const QByteArray bytes = (liveStdoutLine(t, level) + '\n').toUtf8();
                                              return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout)
                                                         == size_t(bytes.size())
                                                     && std::fflush(stdout) == 0;
                                          });
    // Sampling also stops early once a stop signal has been seen.
    const int taken = runLiveSampling(cli, o, sink, StopSignals::stopRequested);
    // Disconnects before the result is checked, so the meter is released on the failure path too.
    cli.disconnect();
    // A negative count means the output could not be written; the message names standard output or
    // the file.
    if (taken < 0)
        return cliFail(FileError, "live", o.outPath.isEmpty() ? QStringLiteral("standard output is closed or cannot be written")
                                                             : QStringLiteral("%1: writing failed").arg(o.outPath));
    return Success;
}

// The command named on the command line, after the options that go before it.
QString commandOf(int argc, char **argv)
{
    // Runs on the raw argv because it must decide before any application object exists. It skips
    // --port and --log-wire together with the value after each. The first other argument is
    // returned even when it is an option such as --help, and the result is empty when there is
    // none.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--port" || a == "--log-wire")
            ++i;
        else
            return QString::fromLocal8Bit(a);
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    // A command that paints (the report's charts) gets a QApplication, off screen unless a
    // platform is asked for, so that it runs without a display; the others stay on QtCore.
    qSetMessagePattern(QStringLiteral("k352-cli: %{message}"));
    std::unique_ptr<QCoreApplication> application;
    // Where no session gives a runtime folder (a service, a cron job), the painting gets a private
    // one for this run instead of a warning on standard error.
    std::unique_ptr<QTemporaryDir> runtimeDir;
    // commandNeedsGui decides between QApplication and QCoreApplication, so it sees the same
    // command name that main picks later.
    if (commandNeedsGui(commandOf(argc, argv))) {
        // Set only when unset, so a platform given by the caller wins.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            // The QTemporaryDir removes the folder when it is destroyed at the end of main; if it
            // cannot be made, XDG_RUNTIME_DIR stays unset.
            runtimeDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/k352-cli-runtime-XXXXXX"));
            if (runtimeDir->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
        }
        // Constructed after the environment changes above, because QApplication reads them when it
        // is built.
        application = std::make_unique<QApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    // Messages in English, also those of the system (file and port errors), whatever the locale.
    setActiveLanguage(Language::English);
    // The "C" locale for LC_MESSAGES gives English system error strings.
    std::setlocale(LC_MESSAGES, "C");
    QStringList args = app.arguments().mid(1);
    QString port;
    // --help, -h and --version count only as the very first argument, before any --port.
    if (args.value(0) == "--help" || args.value(0) == "-h") {
        printFullHelp(stdout);
        return Success;
    }
    if (args.value(0) == "--version") {
        std::printf("k352-cli %s\n", K352_VERSION);
        return Success;
    }
    // Prints the reason and a pointer to the help (of the command, when one is given), then yields
    // the Usage exit code.
    auto usage = [](const QString &why, const QString &command = {}) {
        cliMessage(why);
        printHelpPointer(command);
        return Usage;
    };
    // Takes leading --port and --log-wire options in any order and any number; a later --port
    // replaces an earlier one, and each --log-wire starts its file at once.
    for (;;) {
        if (args.value(0) == "--port") {
            if (args.size() < 2)
                return usage(QStringLiteral("--port needs a path"));
            port = args.value(1);
            args = args.mid(2);
        } else if (args.value(0) == "--log-wire") {
            if (args.size() < 2)
                return usage(QStringLiteral("--log-wire needs a file"));
            if (!startWireLogFile(args.value(1)))
                return cliFail(FileError, QStringLiteral("%1: cannot be written").arg(args.value(1)));
            args = args.mid(2);
        } else {
            break;
        }
    }
    if (args.isEmpty())
        return usage(QStringLiteral("a command is needed"));
    const QString command = args.value(0);
    args = args.mid(1);
    // --help or -h anywhere after the command shows that command's help instead of running it.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        if (printCommandHelp(command, stdout))
            return Success;
        return usage(QStringLiteral("unknown command: %1").arg(command));
    }

    // Installed only when a command is about to run, so help and usage exits never install it.
    StopSignals::install();

    int code = Usage;
    if (command == "ports")
        code = commandPorts(port);
    else if (command == "live")
        code = commandLive(port, args);
    else if (command == "download")
        code = commandDownload(port, args);
    else if (command == "sets")
        code = commandSets(args);
    else if (command == "export")
        code = commandExport(args);
    else if (command == "monitor")
        code = commandMonitor(port, args, StopSignals::stopRequested);
    else if (command == "summarize")
        code = commandSummarize(args);
    else if (command == "publish")
        code = commandPublish(args);
    else if (command == "assess")
        code = commandAssess(args);
    else if (command == "report")
        code = commandReport(args);
    else if (command == "note")
        code = commandNote(args);
    else if (command == "notes")
        code = commandNotes(args);
    else if (command == "serve")
        code = commandServe(args, StopSignals::stopRequested);
    else if (isServiceCommand(command))
        code = runServiceCommand(command, port, args);
    else
        return usage(QStringLiteral("unknown command: %1").arg(command));
    // A command that returns Usage itself gets the help pointer here; the unknown-command branch
    // has already printed its own.
    if (code == Usage)
        printHelpPointer(command);
    return code;
}
