#pragma once
// The files of rows: a day's periods file (the rows of each period, in time order) and days.csv
// (one row per day). A new row at the end is appended; any other change makes the file be
// rewritten beside itself and renamed over it, so a crash leaves either the old or the new file,
// never a mix. Files of the older form (fewer columns) are read as they are.
#include "monitor/MonitorError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <vector>

struct PeriodRows;

namespace MonitorFiles {
QString periodsFileName(const QString &dir, qint64 day);
QString daysFileName(const QString &dir);
QString eventsFileName(const QString &dir, qint64 day);
// The header of the older form of a file with this header; empty when there is none.
QByteArray olderHeader(const QByteArray &header);
// Writes header and rows to path through a temporary file and a rename; a file of that name that
// the program did not write (neither header) is left alone (ForeignFile).
MonitorError writeAtomically(const QString &path, const QByteArray &header, const QList<QByteArray> &rows);
// Reads the rows of a file of the program (after its header, in either form; older says which);
// ForeignFile when its first line is neither. A missing file has no rows. A torn last line is
// dropped.
MonitorError readRows(const QString &path, const QByteArray &header, QList<QByteArray> &rows, bool *older = nullptr);
} // namespace MonitorFiles

// The periods files, one day at a time.
class PeriodsFile {
public:
    explicit PeriodsFile(QString dir) : m_dir(std::move(dir)) {}
    // The day's file holds exactly these periods.
    MonitorError write(qint64 day, const QList<PeriodRows> &periods);
    // The period's rows take the place of the rows with its start, or go in where its start
    // belongs.
    MonitorError put(const PeriodRows &p);

private:
    MonitorError load(qint64 day);

    QString m_dir;
    qint64 m_day = -1;
    bool m_loaded = false;
    bool m_older = false;
    QList<QByteArray> m_rows;
};

// days.csv, held in memory (one short row per day) and rewritten whole.
class DaysFile {
public:
    explicit DaysFile(QString dir) : m_dir(std::move(dir)) {}
    // Reads the rows already there; older tells whether the file is of the older form.
    MonitorError load(bool *older = nullptr);
    void put(qint64 day, const QByteArray &row) { m_rows[day] = row; }
    bool has(qint64 day) const { return m_rows.count(day) > 0; }
    std::vector<qint64> days() const
    {
        std::vector<qint64> out;
        for (const auto &[day, row] : m_rows)
            out.push_back(day);
        return out;
    }
    MonitorError commit() const;

private:
    QString m_dir;
    std::map<qint64, QByteArray> m_rows;
};
