/*
 * Carries the sets and export commands over a collection file. loadCollectionForCli reads the file
 * into a DataSetStore and turns each read outcome into a message and an exit code. commandSets
 * prints the set list on standard output. commandExport checks its options, loads the file, then
 * passes one set to exportSetAsText, which writes it through the graph text exporter.
 */
#include "cli/CollectionCommands.h"

#include "app/TDateTime.h"
#include "cli/CliArgs.h"
#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"
#include "cli/SetList.h"
#include "data/CollectionFile.h"
#include "data/GraphTextFile.h"
#include "data/WorkingCopy.h"

#include <QDateTime>
#include <cstdio>

namespace {

// The export's dialogs on a terminal: the whole range, no progress, messages to standard error.
class WholeRangeUi : public UnattendedTextUi {
public:
    // Only messages are rerouted; everything else keeps UnattendedTextUi's behaviour.
    void message(const QString &text) override { cliMessage(text); }
};

} // namespace

int loadCollectionForCli(const QString &path, DataSetStore &store, QString &error)
{
    MemoryImage image;
    const CollectionOpenResult r = readCollectionFile(path, store, image, toTDateTime(QDateTime::currentDateTime()));
    // These commands do not use the memory image, so it is discarded straight after reading.
    image.clear();
    switch (r.outcome) {
    case CollectionOpenResult::Loaded: return CliExit::Success;
    case CollectionOpenResult::CannotOpen: error = path + QStringLiteral(": cannot be read"); return CliExit::FileError;
    case CollectionOpenResult::EmptyFile: error = path + QStringLiteral(": the file is empty"); return CliExit::FileError;
    case CollectionOpenResult::TooLarge:
        error = path + QStringLiteral(": larger than a logger memory (more than %1 bytes)").arg(kMaxCollectionBytes);
        return CliExit::FileError;
    // Any other outcome is a parse result. It is reported with its description and gets the exit
    // code that CliExit assigns to that load result.
    default:
        error = path + QStringLiteral(": ") + loadResultDescription(loadResultOf(r.parseCode));
        return CliExit::forLoadResult(loadResultOf(r.parseCode));
    }
}

int exportSetAsText(const DataSetStore &store, int k, const QString &path, QString &error)
{
    // k counts from 1. A file of three sets accepts 1 to 3, and set 2 is index 1; any other value
    // is a usage error that names the count.
    if (k < 1 || k > store.setCount()) {
        error = QStringLiteral("there is no data set %1 (the file holds %2)").arg(k).arg(store.setCount());
        return CliExit::Usage;
    }
    const int set = k - 1;
    const int count = store.SetCount.at(set);
    const qsizetype offset = store.setOffset(set);
    // An empty set still produces its output file, written empty instead of going through the
    // exporter.
    if (count == 0) {
        if (!writeFileSafely(path, {})) {
            error = path + QStringLiteral(": cannot be written");
            return CliExit::FileError;
        }
        return CliExit::Success;
    }
    WholeRangeUi ui;
    // Each set occupies count consecutive entries, starting at its offset in the store's shared
    // time and level arrays. The separator follows the extension of the file name.
    const TextExportResult r = exportGraphText(ui, path, store.LevelTimes.constData() + offset,
                                               store.Levels.constData() + offset, count, separatorForFileName(path));
    if (r.status != TextExportResult::Written) {
        error = path + QStringLiteral(": cannot be written");
        return CliExit::FileError;
    }
    return CliExit::Success;
}

int commandSets(const QStringList &args)
{
    if (args.size() != 1)
        return cliFail(CliExit::Usage, QStringLiteral("sets needs exactly one collection file"));
    DataSetStore store;
    QString error;
    const int code = loadCollectionForCli(args[0], store, error);
    if (code != CliExit::Success)
        return cliFail(code, error);
    std::printf("%s\n", qPrintable(setListHeading()));
    for (const QString &line : setListLines(store))
        std::printf("%s\n", qPrintable(line));
    // A failed flush of standard output turns success into a file error.
    return std::fflush(stdout) == 0 ? CliExit::Success : CliExit::FileError;
}

int commandExport(const QStringList &args)
{
    QString file, out;
    int k = 0;
    bool haveSet = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        // A --set value that is not a whole number falls through to the usage error. So do an
        // option missing its value and a second file name.
        if (a == "--set" && hasValue && parseCliInt(args[i + 1], k))
            haveSet = true, ++i;
        else if (a == "--out" && hasValue)
            out = args[++i];
        else if (!a.startsWith("--") && file.isEmpty())
            file = a;
        else
            return cliFail(CliExit::Usage, QStringLiteral("export: bad or unknown option ") + a);
    }
    if (file.isEmpty() || !haveSet || out.isEmpty())
        return cliFail(CliExit::Usage, QStringLiteral("export needs FILE.rec --set K --out FILE"));
    // The output name is checked before the collection is loaded, so a bad extension fails without
    // reading anything.
    if (const QString why = textOutputProblem(out); !why.isEmpty())
        return cliFail(CliExit::Usage, QStringLiteral("export: ") + why);
    DataSetStore store;
    QString error;
    int code = loadCollectionForCli(file, store, error);
    if (code == CliExit::Success)
        code = exportSetAsText(store, k, out, error);
    return code == CliExit::Success ? code : cliFail(code, error);
}
