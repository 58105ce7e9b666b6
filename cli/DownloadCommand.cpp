/*
 * Implements the download command. commandDownload parses its options, connects to the meter and
 * hands runDownload the link, a ConsoleLoggerUi set from --retry and --repair, and an empty store.
 * runDownload drives MemoryDownload against a working copy in a temporary folder and saves each
 * completed transfer to the output file. It then maps the outcome to an exit code and an error
 * text. On success, the data sets are listed on standard output.
 */
#include "cli/DownloadCommand.h"

#include "app/Catalogue.h"
#include "cli/CliArgs.h"
#include "cli/CliLink.h"
#include "cli/ConsoleLoggerUi.h"
#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"
#include "cli/ServiceCli.h"
#include "cli/SetList.h"
#include "data/CollectionFile.h"
#include "data/WorkingCopy.h"
#include "logger/MemoryDownload.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>

int runDownload(CliLink &cli, const DownloadOptions &options, ConsoleLoggerUi &ui, DataSetStore &store,
                QString &error)
{
    // The temporary folder is removed together with this object, unless the keeper below keeps it.
    QTemporaryDir temp;
    if (!temp.isValid()) {
        error = QStringLiteral("no temporary folder for the working copy: ") + temp.errorString();
        return CliExit::FileError;
    }

    MemoryImage image;
    MemoryDownload download(cli.state(), cli.port(), cli.clock(), cli.mainTimer(), store, image, ui,
                            [] { QCoreApplication::processEvents(); });
    const QString folder = workingCopyFolder(temp.path() + QLatin1Char('/'), {});
    download.setWorkingCopyFolder(folder);
    // Every completed transfer goes to the file at once, whatever the parse finds and before any
    // repair changes the meter; when the file cannot be written the working copy is kept instead.
    bool transferred = false, fileWritten = false;
    // Called for each completed transfer; its return value tells the download whether the memory
    // was kept. transferred and fileWritten reflect only the latest call.
    download.setMemoryKeeper([&](bool copyWritten) {
        transferred = true;
        fileWritten = copyWritten && saveCollection(workingCopyPath(folder), options.outPath);
        // A working copy that exists but could not be saved outlives the temporary folder, so the
        // path named in the error stays readable.
        if (!fileWritten && copyWritten)
            temp.setAutoRemove(false);
        return fileWritten;
    });
    const MemoryDownload::Outcome out = download.LoadData1Click();
    cli.link().onFrame = {};

    // Only Finished goes on; every other kind returns its own error and exit code here.
    switch (out.kind) {
    case MemoryDownload::Outcome::NotConnected:
        error = LoadStr(96, Language::English);
        return CliExit::NoMeter;
    case MemoryDownload::Outcome::Recording:
        error = LoadStr(97, Language::English);
        return CliExit::MeterRecording;
    case MemoryDownload::Outcome::Aborted:
        error = QStringLiteral("the serial port failed during the transfer");
        return CliExit::LinkFailed;
    case MemoryDownload::Outcome::FolderError:
        error = QStringLiteral("the working copy's folder cannot be created: ") + out.errorText;
        return CliExit::FileError;
    case MemoryDownload::Outcome::Finished: break;
    }
    using Repair = MemoryDownload::Outcome::Repair;
    // A failed header repair is checked before the file and load results, so it is reported even
    // when the output file also failed.
    if (out.repair == Repair::Failed) {
        error = QStringLiteral("a damaged data set was found; fixing the meter's memory header failed (%1 of 5 "
                               "writes echoed), switch the meter off and on before loading again")
                    .arg(out.repairWritesEchoed);
        return CliExit::ExchangeFailed;
    }
    // When transferred is false, no transfer completed, and the load result below gives the reason
    // instead.
    if (transferred && !fileWritten) {
        error = options.outPath + QStringLiteral(": cannot be written");
        if (QFileInfo::exists(workingCopyPath(folder)))
            error += QStringLiteral("; the memory is kept in ") + workingCopyPath(folder);
        if (out.repair == Repair::Withheld)
            error += QStringLiteral("; the meter's memory header was left as it is");
        return CliExit::FileError;
    }
    if (out.lastCode != LoadResult::Loaded) {
        error = loadResultDescription(out.lastCode);
        // A repair that succeeded is appended to the load failure, so the user still learns to
        // switch the meter off and on.
        if (out.repaired)
            error += QStringLiteral("; the meter's memory header was repaired, switch the meter off and on "
                                    "before loading again");
        return CliExit::forLoadResult(out.lastCode);
    }
    return CliExit::Success;
}

int commandDownload(const QString &port, const QStringList &args)
{
    DownloadOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--out" && hasValue)
            o.outPath = args[++i];
        else if (a == "--retry" && hasValue && parseCliInt(args[i + 1], o.retries) && o.retries >= 0)
            ++i;
        else if (a == "--repair")
            o.repair = true;
        else
            return cliFail(CliExit::Usage, QStringLiteral("download: bad or unknown option ") + a);
    }
    if (o.outPath.isEmpty())
        return cliFail(CliExit::Usage, QStringLiteral("download needs --out FILE.rec"));
    // The extension is only noted, not enforced.
    if (!isCollectionFileName(o.outPath))
        cliMessage(QStringLiteral("note: %1 does not end in .rec").arg(o.outPath));

    // Ctrl-C ends a download at once, as the program's own signal handling cannot reach into the
    // transfer; the collection file is written only complete, so nothing half-written is left.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);

    CliLink cli;
    // When connecting fails, the command ends with NoMeter and prints no message of its own here.
    if (!connectTrackingRecording(cli, port))
        return CliExit::NoMeter;

    ConsoleLoggerUi ui(stderr, o.retries, o.repair);
    DataSetStore store;
    QString error;
    const int code = runDownload(cli, o, ui, store, error);
    // The link is closed before any output, whatever the outcome.
    cli.disconnect();
    if (code != CliExit::Success)
        return cliFail(code, error);
    std::printf("%s\n", qPrintable(setListHeading()));
    for (const QString &line : setListLines(store))
        std::printf("%s\n", qPrintable(line));
    // As in the sets command, a failed flush of standard output makes the result a file error.
    return std::fflush(stdout) == 0 ? CliExit::Success : CliExit::FileError;
}
