#include "cli/SummarizeCommand.h"

#include "cli/CliArgs.h"
#include "cli/ExitCodes.h"
#include "monitor/Summarize.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace {
void say(const QString &text) { std::fprintf(stderr, "k352-cli: summarize: %s\n", qPrintable(text)); }

int fail(int code, const QString &text)
{
    say(text);
    return code;
}
} // namespace

int commandSummarize(const QStringList &args)
{
    QString dir;
    int period = 900;
    std::optional<Bands> bands;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--period")) {
            if (i + 1 >= args.size() || !parseCliInt(args[i + 1], period))
                return fail(CliExit::Usage, QStringLiteral("--period needs a whole number of seconds"));
            ++i;
        } else if (a == QLatin1String("--bands")) {
            if (i + 1 >= args.size() || !(bands = Bands::parse(args[i + 1].toLatin1())))
                return fail(CliExit::Usage, QStringLiteral("--bands needs the hours D,E,N where day, evening and night begin "
                                                           "(0 <= D < E < N <= 23), e.g. 7,19,23"));
            ++i;
        } else if (a.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
            return fail(CliExit::Usage, QStringLiteral("unknown option or extra argument: %1").arg(a));
        } else {
            dir = a;
        }
    }
    if (dir.isEmpty())
        return fail(CliExit::Usage, QStringLiteral("needs the folder: summarize DIR [--period S] [--bands D,E,N]"));
    if (period < 1 || period > 86400 || 86400 % period != 0)
        return fail(CliExit::Usage, QStringLiteral("the period must be a divisor of 86400 seconds"));
    if (!QFileInfo(dir).isDir())
        return fail(CliExit::FileError, QStringLiteral("%1: no such folder").arg(dir));
    {
        QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".summarize-XXXXXX")));
        if (!probe.open())
            return fail(CliExit::FileError, QStringLiteral("%1: the folder cannot be written").arg(dir));
    }
    const SummarizeReport r = summarizeFolder(dir, period, bands);
    for (const JournalReport &j : r.journals)
        say(j.unreadable() ? j.text() + QStringLiteral("; the files of its day are left as they were") : j.text());
    for (const QString &f : r.leftAlone)
        say(QStringLiteral("%1: left as it was: the journal of its day is gone").arg(f));
    if (!r.keptDays.isEmpty())
        say(QStringLiteral("days.csv: the rows of %1 are left as they were: the journals of those days are gone")
                .arg(r.keptDays.join(QStringLiteral(", "))));
    if (r.error)
        return fail(CliExit::FileError, r.error.message());
    std::fprintf(stderr, "%lld samples, %d days\n", static_cast<long long>(r.samples), r.days);
    return r.unreadable() ? CliExit::FileError : CliExit::Success;
}
