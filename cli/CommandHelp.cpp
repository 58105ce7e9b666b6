/*
 * Holds the help as text blocks: the general commands, each command's own help and the closing
 * notes, in one fixed order. Full help prints every block. Per-command help scans the same blocks
 * for the command's entry and turns its first line into a usage line, so both outputs come from
 * one text. printHelpPointer prints the one-line hint that follows a usage error.
 */
#include "cli/CommandHelp.h"

#include "cli/AssessCommand.h"
#include "cli/MonitorCommand.h"
#include "cli/PublishCommand.h"
#include "cli/ReportCommand.h"
#include "cli/ServeCommand.h"
#include "cli/ServiceCli.h"

#include <QStringList>

namespace {

const char *const kHelpCommands =
    "Usage: k352-cli [--port PATH] [--log-wire FILE] COMMAND [OPTIONS]\n"
    "       k352-cli --help | --version\n"
    "\n"
    "Commands:\n"
    "  ports                              list the serial ports\n"
    "  live --count N --interval S [--out FILE]\n"
    "                                     sample the live level N times, at least S seconds apart,\n"
    "                                     one line per sample: date and time (ISO 8601), a tab and\n"
    "                                     the level in dB; Ctrl-C stops early, nothing is lost;\n"
    "                                     --out writes the graph text format instead (tab-separated\n"
    "                                     for .txt, comma-separated for .csv)\n"
    "  download --out FILE.rec [--retry N] [--repair]\n"
    "                                     download the data logger's memory into a collection file\n"
    "                                     and list its data sets; refused while the meter records;\n"
    "                                     --retry N repeats a failed download up to N times,\n"
    "                                     --repair repairs the meter's memory header after a\n"
    "                                     damaged data set (the sets before it stay)\n"
    "  sets FILE.rec                      list the data sets of a collection file: number, start\n"
    "                                     (ISO 8601), interval mm:ss, count, weighting, min, max,\n"
    "                                     mean and Leq in dB\n"
    "  export FILE.rec --set K --out FILE write data set K (from 1) as a graph text file, tab-\n"
    "                                     separated for .txt, comma-separated for .csv\n"
    "  summarize DIR [--period S] [--bands D,E,N]\n"
    "                                     rebuild the periods files and days.csv of a monitoring\n"
    "                                     folder from its journals (period default 900 s, a\n"
    "                                     divisor of 86400; bands: the hours day, evening and\n"
    "                                     night begin, default the folder's or 7,19,23, recorded\n"
    "                                     in the folder); events stay as written; journal lines\n"
    "                                     that are not samples are skipped and reported\n";

const char *const kHelpNotes =
    "\n"
    "Without --port every port of the system is searched for the meter.\n"
    "--log-wire FILE appends every byte read from and written to the serial port to FILE, as\n"
    "hexadecimal, one line per read or write, each led by the date and time (ISO 8601).\n"
    "\n"
    "Exit codes:\n"
    "  0  success\n"
    "  1  usage error\n"
    "  2  no meter found\n"
    "  3  the meter is recording\n"
    "  4  a file could not be written or read\n"
    "  5  an exchange with the meter failed\n"
    "  6  monitor: a monitoring file could not be written mid-run (lines before it are intact)\n"
    "  7  publish: the MQTT broker could not be reached or did not acknowledge everything\n"
    "  8  --http: the address cannot be listened on\n"
    "  11 a damaged data set was found\n"
    "  12 memory error: more than 4000 data sets\n"
    "  13 the transfer ended with fewer bytes than requested\n"
    "  14 the memory's end pointer could not be read\n"
    "  15 the meter did not answer the start of the transfer\n"
    "  16 there is no recorded data in the memory\n"
    "  20 the serial port failed during the transfer\n";

// Every help block, in the order of the whole text.
QStringList helpBlocks()
{
    // This order is both the order of the --help output and the order entryOf searches, so the
    // first block holding a command wins.
    return {QString::fromUtf8(kHelpCommands), QString::fromUtf8(kMonitorHelp), QString::fromUtf8(kPublishHelp),
            QString::fromUtf8(kServeHelp), QString::fromUtf8(kAssessHelp), QString::fromUtf8(kReportHelp),
            QString::fromUtf8(kServiceHelp),
            QString::fromUtf8(kHelpNotes)};
}

// A command's entry: its line "  COMMAND ..." and the more deeply indented lines after it.
QStringList entryOf(const QString &command)
{
    QStringList entry;
    for (const QString &block : helpBlocks()) {
        for (const QString &line : block.split(QLatin1Char('\n'))) {
            // An entry starts with exactly two spaces and then a letter. "  sets FILE.rec" starts
            // one, but exit-code lines such as "  0  success" do not, because a digit follows.
            // Continuation lines have at least three spaces.
            const bool starts = line.startsWith(QLatin1String("  ")) && line.size() > 2 && line[2].isLetter();
            // The next entry after the matched one ends it, so only the first match is ever
            // returned.
            if (starts && !entry.isEmpty())
                return entry;
            // A match needs the whole word: "sets" matches "  sets FILE.rec", but "sum" does not
            // match "  summarize DIR". The command must either end the text or be followed by a
            // space.
            if (starts && (line.mid(2) == command || line.mid(2).startsWith(command + QLatin1Char(' '))))
                entry << line;
            else if (!entry.isEmpty() && line.startsWith(QLatin1String("   ")))
                entry << line;
            else if (!entry.isEmpty())
                return entry;
        }
    }
    // Empty when no block holds the command; an entry that runs to the end of the last block is
    // returned here.
    return entry;
}

} // namespace

void printFullHelp(std::FILE *out)
{
    for (const QString &block : helpBlocks())
        std::fputs(block.toUtf8().constData(), out);
}

bool printCommandHelp(const QString &command, std::FILE *out)
{
    QStringList entry = entryOf(command);
    if (entry.isEmpty())
        return false;
    // Replaces the two leading spaces with the usage prefix, so the entry's first line names the
    // global options as well.
    entry[0] = QStringLiteral("Usage: k352-cli [--port PATH] [--log-wire FILE] ") + entry[0].mid(2);
    entry << QString() << QStringLiteral("See k352-cli --help for the global options and the exit codes, and "
                                         "man k352-cli for the files.")
          << QString();
    // The trailing empty string makes the joined text end in exactly one newline after the closing
    // sentence.
    std::fputs(entry.join(QLatin1Char('\n')).toUtf8().constData(), out);
    return true;
}

void printHelpPointer(const QString &command)
{
    // With an empty command the hint reads 'k352-cli --help'; otherwise the command and a space
    // come before --help.
    std::fprintf(stderr, "Try 'k352-cli %s--help' for more information.\n",
                 command.isEmpty() ? "" : qPrintable(command + QLatin1Char(' ')));
}
