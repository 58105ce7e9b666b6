/*
 * Parses summarize's folder, period and day-band options, then checks that the folder exists and
 * can be written. It then runs summarizeFolder and reports each journal, each file left alone and
 * the day rows kept, on standard error. The exit code is FileError when the report carries an
 * error or a journal was unreadable, else Success.
 */
#include "cli/SummarizeCommand.h"

#include "cli/CliArgs.h"
#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"
#include "monitor/Summarize.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

int commandSummarize(const QStringList &args)
{
    QString dir;
    // Seconds per summary period when --period is not given.
    int period = 900;
    std::optional<Bands> bands;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--period")) {
            if (i + 1 >= args.size() || !parseCliInt(args[i + 1], period))
                return cliFail(CliExit::Usage, "summarize", QStringLiteral("--period needs a whole number of seconds"));
            ++i;
        } else if (a == QLatin1String("--bands")) {
            // Bands::parse returns an empty optional for a bad value, so the same test rejects the
            // value and leaves bands unset.
            if (i + 1 >= args.size() || !(bands = Bands::parse(args[i + 1].toLatin1())))
                return cliFail(CliExit::Usage, "summarize",
                               QStringLiteral("--bands needs the hours D,E,N where day, evening and night begin "
                                              "(0 <= D < E < N <= 23), e.g. 7,19,23"));
            ++i;
        } else if (a.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
            return cliFail(CliExit::Usage, "summarize", QStringLiteral("unknown option or extra argument: %1").arg(a));
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return cliFail(CliExit::Usage, "summarize", QStringLiteral("needs the folder: summarize DIR [--period S] [--bands D,E,N]"));
    // The period must split a day evenly: 900 gives 96 periods, while 7 is refused because 86400 %
    // 7 is 6.
    if (period < 1 || period > 86400 || 86400 % period != 0)
        return cliFail(CliExit::Usage, "summarize", QStringLiteral("the period must be a divisor of 86400 seconds"));
    if (!QFileInfo(dir).isDir())
        return cliFail(CliExit::FileError, "summarize", QStringLiteral("%1: no such folder").arg(dir));
    {
        // A temporary file, created and removed within this block, shows that the folder is
        // writable before any file in it is changed.
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".summarize-XXXXXX")));
        if (!probe.open())
            return cliFail(CliExit::FileError, "summarize", QStringLiteral("%1: the folder cannot be written").arg(dir));
    }
    const SummarizeReport r = summarizeFolder(dir, period, bands);
    for (const JournalReport &j : r.journals)
        cliMessage("summarize", j.unreadable() ? j.text() + QStringLiteral("; the files of its day are left as they were") : j.text());
    for (const QString &f : r.leftAlone)
        cliMessage("summarize", QStringLiteral("%1: left as it was: the journal of its day is gone").arg(f));
    if (!r.keptDays.isEmpty())
        cliMessage("summarize", QStringLiteral("days.csv: the rows of %1 are left as they were: the journals of those days are gone")
                                    .arg(r.keptDays.join(QStringLiteral(", "))));
    // The messages about journals and kept rows are printed even when the run then fails.
    if (r.error)
        return cliFail(CliExit::FileError, "summarize", r.error.message());
    cliMessage("summarize", QStringLiteral("%1 samples, %2 days").arg(r.samples).arg(r.days));
    // The counts are printed even when a journal was unreadable, and that case still exits with
    // FileError.
    return r.unreadable() ? CliExit::FileError : CliExit::Success;
}
