/*
 * Builds the PDF measurement report. The options are split between AssessmentArgs, which takes the
 * assessment options and the folder, and a callback for --out, --title, --site, --operator and
 * --lang. After the checks, Report::gather collects the data, each assessment note is passed to
 * cliMessage, and Report::writePdf writes the file. Every refusal maps to Usage or FileError.
 */
#include "cli/ReportCommand.h"

#include "cli/AssessmentArgs.h"
#include "cli/CliMessages.h"
#include "cli/ExitCodes.h"
#include "report/ReportPdf.h"

#include <QFileInfo>
#include <QLocale>

const char *const kReportHelp =
    "  report DIR --out FILE.pdf [--lang de|en] [--title TEXT] [--site TEXT] [--operator TEXT]\n"
    "             [--standard ta-laerm|lden] [--from DATE] [--to DATE] [--area A] [--state S]\n"
    "             [--holiday DATE]... [--bands D,E,N]\n"
    "                                     the measurement report of a monitoring folder as a PDF:\n"
    "                                     summary, method, each day's chart and hours, events,\n"
    "                                     noise diary, files with their SHA-256 sums; the figures\n"
    "                                     are those of assess with the same options (language:\n"
    "                                     default the system's, German or else English)\n";

bool commandNeedsGui(const QString &command) { return command == QLatin1String("report"); }

int commandReport(const QStringList &args)
{
    const char *const me = "report";
    Report::Request request;
    // German is chosen only for a German system locale; every other language gives English.
    request.language = QLocale::system().language() == QLocale::German ? Report::Language::German : Report::Language::English;
    QString out, why;
    AssessmentArgs chosen;
    // The callback returns NotMine for options it does not know, leaving them to AssessmentArgs.
    // It returns Bad with a reason for a faulty value, and Taken once it has used the option.
    auto other = [&](const QStringList &all, int &i, QString &bad) {
        const QString &a = all[i];
        // The pointer picks the string the value goes into; only --lang is left with nullptr.
        QString *field = a == QLatin1String("--out")        ? &out
                         : a == QLatin1String("--title")    ? &request.title
                         : a == QLatin1String("--site")     ? &request.site
                         : a == QLatin1String("--operator") ? &request.operatorName
                                                            : nullptr;
        if (!field && a != QLatin1String("--lang"))
            return AssessmentArgs::Take::NotMine;
        const std::optional<QString> v = optionValue(all, i);
        if (!v) {
            bad = QStringLiteral("%1 needs a value").arg(a);
            return AssessmentArgs::Take::Bad;
        }
        if (field) {
            *field = *v;
        } else if (*v == QLatin1String("de") || *v == QLatin1String("en")) {
            request.language = *v == QLatin1String("de") ? Report::Language::German : Report::Language::English;
        } else {
            bad = QStringLiteral("--lang is de or en");
            return AssessmentArgs::Take::Bad;
        }
        return AssessmentArgs::Take::Taken;
    };
    // parse calls the callback for each option. A non-zero code from it ends the command.
    if (const int code = chosen.parse(me, args, request.dir, other))
        return code;
    if (request.dir.isEmpty())
        return cliFail(CliExit::Usage, me, QStringLiteral("needs the folder: report DIR --out FILE.pdf [OPTIONS]"));
    if (out.isEmpty())
        return cliFail(CliExit::Usage, me, QStringLiteral("needs --out FILE.pdf"));
    // The check ignores case, so "Report.PDF" passes.
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return cliFail(CliExit::Usage, me, QStringLiteral("--out names a .pdf file, not %1").arg(out));
    if (const int code = chosen.resolve(me, request.dir, request.options))
        return code;
    // Only the folder that will hold the PDF must exist; the file itself is first created by
    // writePdf.
    if (!QFileInfo(QFileInfo(out).absolutePath()).isDir())
        return cliFail(CliExit::FileError, me, QStringLiteral("%1: the folder to write it in does not exist").arg(out));

    Report::Data data;
    // Usage problems exit with Usage, and folder problems and a cancelled gather exit with
    // FileError.
    switch (Report::gather(request, data, why)) {
    case Report::Problem::None: break;
    case Report::Problem::Usage: return cliFail(CliExit::Usage, me, why);
    case Report::Problem::Folder:
    case Report::Problem::Cancelled: return cliFail(CliExit::FileError, me, why);
    }
    // Notes are only passed on and do not stop the report.
    for (const Assessment::Note &note : data.result.notes)
        cliMessage(me, Assessment::noteText(note, false));
    if (!Report::writePdf(data, out, why))
        return cliFail(CliExit::FileError, me, why);
    return CliExit::Success;
}
