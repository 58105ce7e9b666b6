#pragma once
// The monitoring folder as JSON for the page and for scripts, with the files' own column names
// and figures: a file is read by the names in its header line, so files with more columns (a
// newer form) read as well as the older ones, and each row keeps every column it has.
#include "monitor/FolderView.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <map>
#include <optional>

class LiveFolder;
struct WebSettings;

// A CSV file of the program by the names of its header line.
struct CsvTable {
    QList<QByteArray> names;
    CsvRows rows;
    QList<QByteArray> row(qsizetype i) const { return rows.value(i); }
    // The field of the named column; empty when the row or the column is missing.
    QByteArray field(const QList<QByteArray> &row, const char *name) const;
};

// A row with the column names of its file.
using NamedRow = std::pair<QList<QByteArray>, QList<QByteArray>>;

namespace FolderJson {
// The header lines the program writes begin with these columns, whatever it appends later.
inline constexpr const char *PeriodsBase = "start,end,samples,coverage,Leq,Lmax,Lmin,L5,L10,L50,L90,L95";
inline constexpr const char *DaysBase = "date,samples,coverage,Leq,Lday,Levening,Lnight,Lden,Lmax,L90";
inline constexpr const char *EventsBase = "time,event,detail";

// Reads path when its header line is base or starts with base and a comma (an empty base takes any);
// nullopt when the file is missing or not the program's. Rows with more fields than names and a
// torn last line are left out.
std::optional<CsvTable> readTable(const QString &path, const QByteArray &base);
// The rows as a JSON array of objects; times and words as strings, figures as numbers.
QByteArray rows(const CsvTable &table);

// The envelope with neighbouring bins merged until it has at most maxPoints: {"date", "bin"
// (seconds), "samples", "min": [...], "max": [...]} with null for a bin without samples.
QByteArray envelope(const DayEnvelope &e, int maxPoints = 2000);
// The bins first..last (of e's own size) of the same merged envelope: {"from": i, "min", "max"}.
QByteArray envelopeBins(const DayEnvelope &e, qsizetype first, qsizetype last, int maxPoints = 2000);
// The envelope bin size for a day sampled every intervalMs, as the window draws it.
int envelopeBinSeconds(qint64 intervalMs);

// Diary notes of the day from the folder's adjustments.csv, with the file's own columns: the rows
// whose time (the first column named from, time, start or date) falls on the day. null when the folder
// has no such file.
QByteArray notes(const QString &dir, qint64 day);

// The running state: node, state of the meter and of warning and alarm, the last sample and its
// age, the open period, the last finished period, the days, the counters.
QByteArray status(const LiveFolder &live, const WebSettings &settings);
// The last finished period (the latest periods file that has one), with its column names.
std::optional<NamedRow> lastPeriod(const FolderView &view);
} // namespace FolderJson

// Envelopes of earlier days, read from their journals once and kept while the files stay as they are.
class EnvelopeCache {
public:
    const DayEnvelope &get(const QString &dir, qint64 day, qint64 intervalMs);

private:
    struct Entry {
        qint64 size = -1;
        qint64 modifiedMs = 0;
        qint64 used = 0;
        DayEnvelope envelope;
    };
    std::map<qint64, Entry> m_entries;
    qint64 m_uses = 0;
};
