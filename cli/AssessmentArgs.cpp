/*
 * Reads the assessment options of a command line into AssessmentArgs, then merges them with the
 * folder's remembered settings. parse walks the arguments and offers each one first to take, then
 * to the command's own taker. The one argument that is not an option becomes the folder. resolve
 * must run after parse, because it reads the fields that take filled. Each method returns Success,
 * or an exit code after printing one message.
 */
#include "cli/AssessmentArgs.h"

#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"
#include "monitor/Sample.h"

#include <QFileInfo>

namespace {

// Any text that is not exactly ten characters long is refused, so only the plain YYYY-MM-DD form
// passes. A valid date becomes the day number that MonitorText::dayOfDate gives.
std::optional<qint64> parseDate(const QString &text)
{
    const QDate d = QDate::fromString(text, Qt::ISODate);
    return d.isValid() && text.size() == 10 ? std::optional(MonitorText::dayOfDate(d)) : std::nullopt;
}

} // namespace

AssessmentArgs::Take AssessmentArgs::take(const QStringList &args, int &i, QString &why)
{
    const QString &a = args[i];
    // When the option is the last argument, ok starts false. A recognised option with no value
    // therefore comes back Bad with its why, and i is not moved.
    const bool given = i + 1 < args.size();
    const QString v = given ? args[i + 1] : QString();
    bool ok = given;
    if (a == QLatin1String("--standard")) {
        // The assignment stores whatever standardFromText returns, and its truth decides ok. When
        // the value is missing, short-circuiting skips the call and leaves m_standard as it was.
        ok = ok && (m_standard = Assessment::standardFromText(v));
        why = QStringLiteral("--standard is ta-laerm or lden");
    } else if (a == QLatin1String("--from") || a == QLatin1String("--to") || a == QLatin1String("--holiday")) {
        const std::optional<qint64> day = parseDate(v);
        ok = ok && day;
        if (ok && a == QLatin1String("--holiday"))
            m_holidays.push_back(*day);
        else if (ok)
            (a == QLatin1String("--from") ? m_o.from : m_o.to) = day;
        why = QStringLiteral("%1 needs a date YYYY-MM-DD").arg(a);
    } else if (a == QLatin1String("--area")) {
        ok = ok && (m_area = TaLaerm::areaFromCode(v));
        why = QStringLiteral("--area is GI, GE, MU, MI (also MD, MK), WA, WR or KUR");
    } else if (a == QLatin1String("--state")) {
        ok = ok && (m_state = GermanHolidays::stateFromCode(v));
        why = QStringLiteral("--state is one of BW BY BE BB HB HH HE MV NI NW RP SL SN ST SH TH");
    } else if (a == QLatin1String("--bands")) {
        ok = ok && (m_o.bands = Bands::parse(v.toLatin1()));
        why = QStringLiteral("--bands needs three hours D,E,N with D < E < N <= 23, e.g. 7,19,23");
    } else {
        return Take::NotMine;
    }
    if (!ok)
        return Take::Bad;
    why.clear();
    // Steps i onto the value, and the caller's loop then steps past it. For example, with --area
    // GI DIR and i at 0, the next argument looked at is DIR at index 2.
    ++i;
    return Take::Taken;
}

int AssessmentArgs::parse(const char *me, const QStringList &args, QString &dir, const Other &other)
{
    QString why;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        Take took = take(args, i, why);
        // Options not known here go to the command's own taker; a Bad from it also ends the parse.
        if (took == Take::NotMine)
            took = other(args, i, why);
        if (took == Take::Bad)
            return cliFail(CliExit::Usage, me, why);
        if (took == Take::Taken)
            continue;
        // Once a folder is set, any further plain argument is refused, as is any option nobody
        // took. An empty argument list returns Success with dir still empty.
        if (a.startsWith(QLatin1String("--")) || !dir.isEmpty())
            return cliFail(CliExit::Usage, me, QStringLiteral("unknown option or extra argument: %1").arg(a));
        dir = a;
    }
    return CliExit::Success;
}

int AssessmentArgs::resolve(const char *me, const QString &dir, Assessment::Options &o, bool hours) const
{
    if (!QFileInfo(dir).isDir())
        return cliFail(CliExit::FileError, me, QStringLiteral("%1: no such folder").arg(dir));
    o = m_o;
    // The folder's remembered choice, then the options over it.
    QString error;
    if (!AssessmentSettings::load(dir, o, error))
        return cliFail(CliExit::FileError, me, error);
    // Taken before the command line's area and state are laid over. It is true only when the
    // folder supplied an area or state that was not given, and it decides whether the note at the
    // end is printed.
    const bool fromFolder = (!m_area && o.area) || (!m_state && o.state);
    if (m_standard)
        o.standard = *m_standard;
    if (m_area)
        o.area = m_area;
    if (m_state)
        o.state = m_state;
    if (!m_holidays.empty())
        o.extraHolidays = m_holidays;
    const bool ta = o.standard == Assessment::Standard::TaLaerm;
    if (o.from && o.to && *o.from > *o.to)
        return cliFail(CliExit::Usage, me, QStringLiteral("--from is after --to"));
    // Checks m_o.bands, the command line's own value, so bands that only came from the folder do
    // not cause this refusal.
    if (ta && m_o.bands)
        return cliFail(CliExit::Usage, me, QStringLiteral("--bands is for --standard lden"));
    if (!ta && (hours || m_area || m_state || !m_holidays.empty()))
        return cliFail(CliExit::Usage, me, QStringLiteral("--hours, --area, --state and --holiday are for --standard ta-laerm"));
    if (ta && !o.area)
        return cliFail(CliExit::Usage, me, QStringLiteral("ta-laerm needs --area (the folder remembers none)"));
    // The state may come from the folder as well as from --state.
    if (ta && TaLaerm::hasRestPeriods(*o.area) && !o.state)
        return cliFail(CliExit::Usage, me,
                       QStringLiteral("--area %1 has rest periods on public holidays: give --state").arg(TaLaerm::areaCode(*o.area)));
    if (ta && fromFolder)
        cliMessage(me, QStringLiteral("area %1, state %2 (as remembered in the folder where not given)")
                           .arg(QLatin1String(TaLaerm::areaCode(*o.area)),
                                QLatin1String(o.state ? GermanHolidays::stateCode(*o.state) : "none")));
    return CliExit::Success;
}
