#pragma once
// The journal: every sample, one line per sample, in one file per local calendar day
// (YYYY-MM-DD.samples.csv), compressed once the day is over (YYYY-MM-DD.samples.csv.gz). Every
// other monitoring file can be rebuilt from it.
#include "monitor/AppendFile.h"
#include "monitor/JournalCompressor.h"
#include "monitor/Sample.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>

namespace Journal {
inline const QByteArray Header = QByteArrayLiteral("time,level,weighting,response");
inline const QByteArray Suffix = QByteArrayLiteral(".samples.csv");
QString fileName(const QString &dir, qint64 day);
// Journal file names of a folder (YYYY-MM-DD.samples.csv or .samples.csv.gz; the former when a day
// has both), oldest first. Whether each was written by the program is the reader's to check.
QStringList files(const QString &dir);
// The journal of a day as it is there: the file, the compressed file, or (neither there) the file.
QString existingFile(const QString &dir, qint64 day);
} // namespace Journal

class JournalWriter {
public:
    // compress: the journals of days that are over are compressed when a new day is opened.
    JournalWriter(Clock &clock, QString dir, bool compress = true)
        : m_file(clock, Journal::Header), m_dir(std::move(dir)), m_compressor(compress ? new JournalCompressor(m_dir) : nullptr)
    {
    }
    // Appends the sample to the file of its local day, opening (and repairing) that file first; a
    // day already compressed (the clock was set back) is decompressed to take it.
    MonitorError append(const Sample &s);
    MonitorError syncIfDue() { return m_file.isOpen() ? m_file.syncIfDue() : MonitorError{}; }
    // Closes the file and waits for a compression that runs.
    void close();
    int syncCount() const { return m_file.syncCount(); }

private:
    AppendFile m_file;
    QString m_dir;
    std::unique_ptr<JournalCompressor> m_compressor;
    qint64 m_day = std::numeric_limits<qint64>::min();
    QByteArray m_line;
};

// Reads a journal file (compressed or not) sample by sample with a fixed buffer. A file whose first
// line is not the journal header is not read at all; lines that do not parse (a torn last line) are
// skipped.
class JournalReader {
public:
    explicit JournalReader(const QString &path);
    bool isJournal() const { return m_ok; }
    bool next(Sample &s);
    qint64 skippedLines() const { return m_skipped; }

private:
    std::unique_ptr<QIODevice> m_file;
    bool m_ok = false;
    qint64 m_skipped = 0;
    char m_buf[256];
};
