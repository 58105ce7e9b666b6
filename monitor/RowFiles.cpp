/*
 * Reads and writes the program's CSV files of rows: the names of the daily periods and events
 * files and of days.csv, a header check that refuses any file whose first line is neither the
 * current nor the older header, whole-file rewrites through QSaveFile, and reads that drop a line
 * without its newline. PeriodsFile keeps one day's rows in memory after a load or write, and put
 * compares a period against them before it appends to the file or rewrites it. DaysFile holds one
 * row per day in a map, and commit writes them all in day order.
 */
#include "monitor/RowFiles.h"

#include "monitor/AppendFile.h"
#include "monitor/Sample.h"
#include "monitor/StatisticsStream.h"

#include <QFile>
#include <QSaveFile>

namespace {

// UTC ms of a periods row's start; rows that do not say go last.
qint64 rowStart(const QByteArray &row)
{
    // Without a comma the whole row is read as the stamp, without milliseconds. A row whose start
    // does not parse gets the largest value, so put's search places new periods before it.
    const qsizetype comma = row.indexOf(',');
    const auto s = MonitorText::parseStamp(std::string_view(row.constData(), size_t(comma < 0 ? row.size() : comma)), false);
    return s ? s->utcMs : std::numeric_limits<qint64>::max();
}

MonitorError notOurs(const QString &path)
{
    return {MonitorError::Kind::ForeignFile, path, QStringLiteral("not a file of this program; left alone")};
}

} // namespace

namespace MonitorFiles {

QString periodsFileName(const QString &dir, qint64 day)
{
    return dir + '/' + QString::fromLatin1(MonitorText::dayText(day)) + QStringLiteral(".periods.csv");
}

QString daysFileName(const QString &dir) { return dir + QStringLiteral("/days.csv"); }

QString eventsFileName(const QString &dir, qint64 day)
{
    return dir + '/' + QString::fromLatin1(MonitorText::dayText(day)) + QStringLiteral(".events.csv");
}

QByteArray olderHeader(const QByteArray &header)
{
    if (header == PeriodsHeader)
        return OlderPeriodsHeader;
    if (header == DaysHeader)
        return OlderDaysHeader;
    return {};
}

MonitorError writeAtomically(const QString &path, const QByteArray &header, const QList<QByteArray> &rows)
{
    QFile old(path);
    // An empty or unreadable file is not checked. The first line passes when it is a prefix of the
    // header plus newline, so a file cut inside its header still counts as the program's, or when
    // it is exactly the older header. Anything else is left untouched.
    if (old.exists() && old.size() > 0 && old.open(QIODevice::ReadOnly)) {
        const QByteArray first = old.readLine(header.size() + 2);
        const QByteArray older = olderHeader(header);
        if (!(header + '\n').startsWith(first) && (older.isEmpty() || first != older + '\n'))
            return notOurs(path);
    }
    old.close();
    // QSaveFile writes to a temporary file and commit renames it over path, so a failed write
    // leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {MonitorError::Kind::WriteFailed, path, f.errorString()};
    QByteArray text = header + '\n';
    for (const QByteArray &r : rows)
        text += r + '\n';
    if (f.write(text) != text.size() || !f.commit())
        return {MonitorError::Kind::WriteFailed, path, f.errorString()};
    return {};
}

MonitorError readRows(const QString &path, const QByteArray &header, QList<QByteArray> &rows, bool *older)
{
    rows.clear();
    if (older)
        *older = false;
    QFile f(path);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        return {MonitorError::Kind::WriteFailed, path, f.errorString()};
    const QByteArray all = f.readAll();
    const QByteArray previous = olderHeader(header);
    qsizetype at = 0;
    // The header must be followed by a newline, so a file that holds only a header without one is
    // refused too.
    if (all.startsWith(header + '\n'))
        at = header.size() + 1;
    else if (!previous.isEmpty() && all.startsWith(previous + '\n'))
        at = previous.size() + 1;
    else
        return notOurs(path);
    if (older)
        *older = at != header.size() + 1;
    // Only text ended by a newline becomes a row, so a last line cut off by a crash is dropped:
    // "h\nr1\nr2" gives the single row r1.
    for (qsizetype lf; (lf = all.indexOf('\n', at)) >= 0; at = lf + 1)
        rows << all.mid(at, lf - at);
    return {};
}

} // namespace MonitorFiles

MonitorError PeriodsFile::load(qint64 day)
{
    if (day == m_day && m_loaded)
        return {};
    // Cleared first so that a failed read caches nothing and the next call reads the file again.
    // m_day changes only on success.
    m_loaded = false;
    if (MonitorError e = MonitorFiles::readRows(MonitorFiles::periodsFileName(m_dir, day), MonitorFiles::PeriodsHeader,
                                                m_rows, &m_older))
        return e;
    m_day = day;
    m_loaded = true;
    return {};
}

MonitorError PeriodsFile::write(qint64 day, const QList<PeriodRows> &periods)
{
    QList<QByteArray> rows;
    for (const PeriodRows &p : periods)
        rows << p.rows;
    // The cache counts as stale until the write succeeds. After that it equals the file, which is
    // now of the current form.
    m_loaded = false;
    if (MonitorError e = MonitorFiles::writeAtomically(MonitorFiles::periodsFileName(m_dir, day), MonitorFiles::PeriodsHeader, rows))
        return e;
    m_day = day;
    m_rows = rows;
    m_older = false;
    m_loaded = true;
    return {};
}

MonitorError PeriodsFile::put(const PeriodRows &p)
{
    using namespace MonitorFiles;
    const QString path = periodsFileName(m_dir, p.day);
    if (MonitorError e = load(p.day))
        return e;
    // Each row of a period begins with its start text and a comma, as render writes them, so this
    // key picks out that period's rows.
    const QByteArray key = p.start + ',';
    qsizetype first = -1, count = 0, at = m_rows.size();
    // Mostly the period after the last row.
    const bool afterLast = !m_rows.isEmpty() && rowStart(m_rows.last()) < p.startUtc;
    // When the new period starts after the last row, the scan is skipped and at stays at the end.
    // Otherwise the scan finds the matching rows and, while none has matched, the first row that
    // starts later. Rows at 10:00 and 10:30 put a new 10:15 period at index 1.
    for (qsizetype i = 0; i < m_rows.size() && !afterLast; ++i) {
        if (m_rows[i].startsWith(key)) {
            if (first < 0)
                first = i;
            ++count;
        } else if (first < 0 && at == m_rows.size() && rowStart(m_rows[i]) > p.startUtc) {
            at = i;
        }
    }
    if (first >= 0) {
        // Identical rows mean the file already holds the period, so nothing is written.
        if (m_rows.mid(first, count) == p.rows)
            return {};
        m_rows.remove(first, count);
        at = first;
    }
    // Appending is only for a new period at the end of a file of the current form. A replacement,
    // an insertion inside the file, or a file of the older form leads to a whole rewrite under the
    // current header.
    const bool atEnd = at == m_rows.size() && first < 0 && !m_older;
    for (qsizetype i = 0; i < p.rows.size(); ++i)
        m_rows.insert(at + i, p.rows[i]);
    if (!atEnd) {
        m_older = false;
        return writeAtomically(path, PeriodsHeader, m_rows);
    }
    QFile f(path);
    // A missing or empty file gets the header before the rows.
    const bool fresh = !f.exists() || f.size() == 0;
    if (!fresh) {
        // A torn last row goes before the new ones are appended.
        bool ours = true;
        if (MonitorError e = cutTornLine(path, PeriodsHeader, ours))
            return e;
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return {MonitorError::Kind::WriteFailed, path, f.errorString()};
    QByteArray text = fresh ? PeriodsHeader + '\n' : QByteArray();
    for (const QByteArray &r : p.rows)
        text += r + '\n';
    if (f.write(text) != text.size() || !f.flush())
        return {MonitorError::Kind::WriteFailed, path, f.errorString()};
    return {};
}

MonitorError DaysFile::load(bool *older)
{
    QList<QByteArray> rows;
    if (MonitorError e = MonitorFiles::readRows(MonitorFiles::daysFileName(m_dir), MonitorFiles::DaysHeader, rows, older))
        return e;
    // Rows are keyed by the ISO date in their first ten characters, which must be followed by a
    // comma; other rows are dropped. A later row of the same day replaces an earlier one, and rows
    // already put stay unless the file has their day.
    for (const QByteArray &r : rows) {
        const QDate d = QDate::fromString(QString::fromLatin1(r.left(10)), Qt::ISODate);
        if (d.isValid() && r.size() > 10 && r[10] == ',')
            m_rows[MonitorText::dayOfDate(d)] = r;
    }
    return {};
}

MonitorError DaysFile::commit() const
{
    QList<QByteArray> rows;
    // The map is ordered by day, so the file is written in date order.
    for (const auto &[day, row] : m_rows)
        rows << row;
    return MonitorFiles::writeAtomically(MonitorFiles::daysFileName(m_dir), MonitorFiles::DaysHeader, rows);
}
