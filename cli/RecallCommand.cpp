/*
 * Recalls the meter's stored single values. RowsUi stands in for the recall window: it keeps the
 * 99 rows of five cells the recall fills, and passes messages on. runRecall maps the job status to
 * an exit code. It then either writes the rows to a capture file or prints one line per reading.
 */
#include "cli/RecallCommand.h"

#include "cli/CliLink.h"
#include "logger/SingleValuesRecall.h"

#include <QFile>

namespace {
// The single-values window as the command line has it: the rows, and messages passed on.
class RowsUi : public RecallUi {
public:
    // Every row starts as five empty cells, so a capture file has full rows even where none was
    // set.
    explicit RowsUi(std::function<void(const QString &)> out) : rows(99, QStringList(5)), m_out(std::move(out)) {}
    QList<QStringList> rows;  // rows 1 to 99 at 0 to 98
    bool messageShown = false;

    void prepareWindow() override {}
    void clearRows() override
    {
        for (QStringList &r : rows)
            r = QStringList(5);
    }
    void setRow(int row, const QStringList &cells) override
    {
        // Rows outside 1 to 99 are ignored.
        if (row >= 1 && row <= 99)
            rows[row - 1] = cells;
    }
    void message(const QString &text) override
    {
        messageShown = true;
        m_out(text);
    }
    void setBusyCursor(bool) override {}

private:
    std::function<void(const QString &)> m_out;
};
} // namespace

QString recallStdoutLine(int number, const StoredReading &r)
{
    // Levels above StoredValues::ShownLimit print as "----". A level of 72.46 prints as "72.5".
    const QString level = r.level > StoredValues::ShownLimit ? QStringLiteral("----")
                                                             : QString::number(double(r.level), 'f', 1);
    // The number is padded to two digits, so 7 gives "07". Then come the time, the level, dBA or
    // dBC, and FAST or SLOW, separated by tabs.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(number, 2, 10, QLatin1Char('0'))
        .arg(fromTDateTime(r.when).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), level,
             r.weightingA ? QStringLiteral("dBA") : QStringLiteral("dBC"),
             r.fast ? QStringLiteral("FAST") : QStringLiteral("SLOW"));
}

bool writeCaptureFile(const QString &path, const QList<QStringList> &rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The separator is a comma when the path ends in "csv" in any case (such as "x.CSV"), else a
    // tab.
    const QChar sep = path.right(3).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0 ? QLatin1Char(',')
                                                                                            : QLatin1Char('\t');
    QByteArray out;
    for (int r = 0; r < 99; ++r) {
        QString line;
        for (int c = 0; c < 5; ++c)
            line += rows.value(r).value(c) + sep;
        // Lines are in the local 8-bit encoding and end with CR LF.
        out += line.toLocal8Bit() + "\r\n";
    }
    // Success needs every byte written and the flush to succeed.
    return f.write(out) == out.size() && f.flush();
}

int runRecall(CliLink &cli, const QString &capturePath, const std::function<bool(const QString &)> &writeLine,
              const std::function<void(const QString &)> &messageOut)
{
    RowsUi ui(messageOut);
    const auto recalled = cli.meter().readStoredValues(ui);
    // A port failure during the transfer is told apart from a meter that did not deliver, though
    // both exit with ExchangeFailed.
    switch (recalled.status) {
    case JobStatus::NotConnected: return CliExit::NoMeter;
    case JobStatus::Recording: return CliExit::MeterRecording;
    case JobStatus::Aborted: messageOut(QStringLiteral("the port failed during the transfer")); return CliExit::ExchangeFailed;
    case JobStatus::Failed:
    case JobStatus::Declined:
    case JobStatus::Busy: messageOut(QStringLiteral("the meter did not send its stored values")); return CliExit::ExchangeFailed;
    case JobStatus::Done: break;
    }
    const SingleValuesRecall::Outcome &out = recalled.value;
    // With a capture path, the rows go to the file and no lines are printed.
    if (!capturePath.isEmpty())
        return writeCaptureFile(capturePath, ui.rows) ? CliExit::Success : CliExit::FileError;
    // A false result from writeLine stops printing at that reading with FileError.
    for (int i = 0; i < out.readings.size(); ++i)
        if (!writeLine(recallStdoutLine(i + 1, out.readings[i])))
            return CliExit::FileError;
    return CliExit::Success;
}
