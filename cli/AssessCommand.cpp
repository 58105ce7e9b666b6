/*
 * Runs the assess, note and notes commands on a monitoring folder. assess parses its options
 * through AssessmentArgs, with one extra handler for --hours, and resolves them into Assessment
 * options. It then writes the folder's assessment as CSV to stdout and passes each assessment note
 * to cliMessage. note either removes one adjustment by its number, or builds an Adjustment from
 * its options and times and adds it. Its times are read by parseTime, in the folder's offsets
 * unless they carry their own. notes prints the adjustments with the numbers that --remove takes.
 */
#include "cli/AssessCommand.h"

#include "assess/AssessmentCsv.h"
#include "cli/AssessmentArgs.h"
#include "cli/CliArgs.h"
#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"

#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

// The usage text for the three commands, with each description aligned in one column after the
// syntax.
const char *const kAssessHelp =
    "  assess DIR [--standard ta-laerm|lden] [--from DATE] [--to DATE] [--hours]\n"
    "             [--area GI|GE|MU|MI|WA|WR|KUR] [--state BW|BY|...|TH] [--holiday DATE]...\n"
    "             [--bands D,E,N]\n"
    "                                     the rating levels of a monitoring folder as CSV, one\n"
    "                                     row per assessment date (--hours: per hour): TA Laerm\n"
    "                                     against the area's limits, with the state's public\n"
    "                                     holidays, or the EU's Lden (--bands, default 7,19,23);\n"
    "                                     area, state and holidays default to the folder's choice\n"
    "  note DIR --from T --to T [--date DATE] [--exclude | --kt 3|6] --text TEXT\n"
    "                                     add an exclusion, a KT or a diary note to the folder's\n"
    "                                     adjustments.csv (T: ISO 8601 with offset, or local\n"
    "                                     time, HH:MM of --date, in the folder's offsets);\n"
    "                                     note DIR --remove N removes adjustment N\n"
    "  notes DIR                          list the folder's adjustments, numbered from 1\n";

namespace {

// An ISO 8601 time with its offset, or a local "YYYY-MM-DDTHH:MM[:SS]" or "HH:MM[:SS]" of date
// in the folder's offsets.
std::optional<Stamp> parseTime(const QString &dir, const QString &text, const QDate &date, QString &why)
{
    // A five-character text is read as HH:mm and any other length as HH:mm:ss. For example,
    // "22:15" uses the first format and "22:15:30" the second.
    const QTime clock = QTime::fromString(text, text.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    if (clock.isValid()) {
        if (!date.isValid()) {
            why = QStringLiteral("\"%1\" needs --date").arg(text);
            return std::nullopt;
        }
        return Adjustments::folderTime(dir, date, clock);
    }
    // A text with no 'T' is refused even when Qt reads it as a valid ISO date-time, so a date on
    // its own is never taken as a time.
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid() || !text.contains(QLatin1Char('T'))) {
        why = QStringLiteral("\"%1\" is not a time (2026-12-11T22:15:00+01:00, 2026-12-11T22:15 or 22:15)").arg(text);
        return std::nullopt;
    }
    // Without an offset in the text, the date and time are read in the folder's offsets, as
    // clock-only times are.
    if (t.timeSpec() == Qt::LocalTime)
        return Adjustments::folderTime(dir, t.date(), t.time());
    // With an offset, the stamp keeps the instant in milliseconds since the epoch together with
    // the text's offset in seconds.
    return Stamp{t.toMSecsSinceEpoch(), t.offsetFromUtc()};
}

} // namespace

int commandAssess(const QStringList &args)
{
    const char *const me = "assess";
    QString dir;
    AssessmentArgs chosen;
    bool hours = false;
    // Claims only --hours for the shared parser and leaves every other argument to it.
    auto other = [&hours](const QStringList &all, int &i, QString &) {
        if (all[i] != QLatin1String("--hours"))
            return AssessmentArgs::Take::NotMine;
        hours = true;
        return AssessmentArgs::Take::Taken;
    };
    // A nonzero result is already the exit code, so it is returned as it is.
    if (const int code = chosen.parse(me, args, dir, other))
        return code;
    if (dir.isEmpty())
        return cliFail(CliExit::Usage, me, QStringLiteral("needs the folder: assess DIR [OPTIONS]"));
    Assessment::Options o;
    if (const int code = chosen.resolve(me, dir, o, hours))
        return code;

    const Assessment::Result r = Assessment::assessFolder(dir, o);
    if (!r.error.isEmpty())
        return cliFail(CliExit::FileError, me, r.error);
    // The whole CSV goes to stdout first; the assessment's notes follow through cliMessage.
    const QByteArray out = AssessmentCsv::text(r, hours);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    for (const Assessment::Note &note : r.notes)
        cliMessage(me, Assessment::noteText(note, false));
    return CliExit::Success;
}

int commandNote(const QStringList &args)
{
    const char *const me = "note";
    QString dir, text, fromText, toText;
    QDate date;
    Adjustment a;
    std::optional<int> remove;
    bool haveText = false;
    // Counts every --exclude and --kt, so giving the same flag twice also counts as two and is
    // refused further down.
    int kinds = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a0 = args[i];
        std::optional<QString> v;
        if (a0 == QLatin1String("--exclude")) {
            a.kind = Adjustment::Kind::Exclude;
            ++kinds;
        } else if (a0 == QLatin1String("--kt")) {
            // Only the values "3" and "6" are accepted; anything else is a usage error.
            if (!(v = optionValue(args, i)) || (*v != QLatin1String("3") && *v != QLatin1String("6")))
                return cliFail(CliExit::Usage, me, QStringLiteral("--kt is 3 or 6 (dB)"));
            a.kind = Adjustment::Kind::Kt;
            a.ktDb = v->toInt();
            ++kinds;
        } else if (a0 == QLatin1String("--text")) {
            if (!(v = optionValue(args, i)))
                return cliFail(CliExit::Usage, me, QStringLiteral("--text needs the text"));
            a.text = *v;
            haveText = true;
        } else if (a0 == QLatin1String("--from") || a0 == QLatin1String("--to")) {
            if (!(v = optionValue(args, i)))
                return cliFail(CliExit::Usage, me, QStringLiteral("%1 needs a time").arg(a0));
            (a0 == QLatin1String("--from") ? fromText : toText) = *v;
        } else if (a0 == QLatin1String("--date")) {
            if (!(v = optionValue(args, i)) || !(date = QDate::fromString(*v, Qt::ISODate)).isValid())
                return cliFail(CliExit::Usage, me, QStringLiteral("--date needs a date YYYY-MM-DD"));
        } else if (a0 == QLatin1String("--remove")) {
            int n = 0;
            if (!(v = optionValue(args, i)) || !parseCliInt(*v, n) || n < 1)
                return cliFail(CliExit::Usage, me, QStringLiteral("--remove needs the number of the adjustment (from 1)"));
            // The user counts from 1, as notes lists them, but the index is kept from 0. For
            // example, --remove 2 removes index 1.
            remove = n - 1;
        } else if (a0.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
            return cliFail(CliExit::Usage, me, QStringLiteral("unknown option or extra argument: %1").arg(a0));
        } else {
            dir = a0;
        }
    }
    if (dir.isEmpty())
        return cliFail(CliExit::Usage, me, QStringLiteral("needs the folder: note DIR --from T --to T ... --text TEXT"));
    if (!QFileInfo(dir).isDir())
        return cliFail(CliExit::FileError, me, QStringLiteral("%1: no such folder").arg(dir));
    QString error;
    // When --remove is given, the other options are not checked and nothing is added.
    if (remove) {
        if (!Adjustments::remove(dir, *remove, error))
            return cliFail(CliExit::FileError, me, error);
        return CliExit::Success;
    }
    if (fromText.isEmpty() || toText.isEmpty() || !haveText)
        return cliFail(CliExit::Usage, me, QStringLiteral("needs --from, --to and --text"));
    // Without --exclude or --kt, the adjustment keeps the kind that Adjustment starts with.
    if (kinds > 1)
        return cliFail(CliExit::Usage, me, QStringLiteral("--exclude and --kt exclude each other"));
    const auto from = parseTime(dir, fromText, date, error);
    // --to is parsed only when --from succeeded, so error holds the reason for the first time that
    // failed.
    const auto to = from ? parseTime(dir, toText, date, error) : std::nullopt;
    if (!to)
        return cliFail(CliExit::Usage, me, error);
    a.from = *from;
    a.to = *to;
    if (!Adjustments::add(dir, a, error))
        return cliFail(CliExit::FileError, me, error);
    // Echoes the added adjustment in the same row format that notes prints.
    std::printf("%s\n", Adjustments::rowText(a).constData());
    return CliExit::Success;
}

int commandNotes(const QStringList &args)
{
    // Exactly one argument is accepted, and it must not look like an option.
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return cliFail(CliExit::Usage, "notes", QStringLiteral("needs the folder: notes DIR"));
    if (!QFileInfo(args[0]).isDir())
        return cliFail(CliExit::FileError, "notes", QStringLiteral("%1: no such folder").arg(args[0]));
    QList<Adjustment> all;
    QString error;
    if (!Adjustments::read(args[0], all, error))
        return cliFail(CliExit::FileError, "notes", error);
    // Adds an n column in front of the header; the rows are numbered from 1, the numbers that note
    // --remove takes.
    std::printf("n,%s\n", Adjustments::Header.constData());
    for (int i = 0; i < all.size(); ++i)
        std::printf("%d,%s\n", i + 1, Adjustments::rowText(all[i]).constData());
    return CliExit::Success;
}
