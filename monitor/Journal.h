#pragma once
// The journal: every sample, one line per sample, in one file per local calendar day
// (YYYY-MM-DD.samples.csv), compressed once the day is over (YYYY-MM-DD.samples.csv.gz). Every
// other monitoring file can be rebuilt from it. Every reading of a day's journal goes through
// JournalReader.
#include "monitor/AppendFile.h"
#include "monitor/JournalCompressor.h"
#include "monitor/Sample.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>

namespace Journal {
inline const QByteArray Header = QByteArrayLiteral("time,level,weighting,response,leq,max,min,frames,flags");
// Journals written before the lines carried the frame figures.
inline const QByteArray OlderHeader = QByteArrayLiteral("time,level,weighting,response");
inline const QByteArray Suffix = QByteArrayLiteral(".samples.csv");
QString fileName(const QString &dir, qint64 day);
// Journal file names of a folder (YYYY-MM-DD.samples.csv or .samples.csv.gz, of an existing date;
// the former when a day has both), oldest first, whatever they are (a link whose target is gone is
// listed too). Whether each can be read and was written by the program is the reader's to find out.
QStringList files(const QString &dir);
// The journal of a day as it is there: the file, the compressed file, or (neither there) the file.
QString existingFile(const QString &dir, qint64 day);
// The day a journal's file name gives.
qint64 dayOfFile(const QString &path);
// Rewrites a journal of the older form with the current header, the lines as they are, so that
// lines of the current form can follow them. Other files are not touched.
MonitorError upgrade(const QString &path);
// Cuts a torn last line off a journal of either form (cutTornLine); a compressed one has none.
MonitorError cutTornLine(const QString &path);
} // namespace Journal

class JournalWriter {
public:
    // compress: the journals of days that are over are compressed when a new day is opened.
    JournalWriter(Clock &clock, QString dir, bool compress = true)
        : m_file(clock, Journal::Header), m_dir(std::move(dir)), m_compressor(compress ? new JournalCompressor(m_dir) : nullptr)
    {
    }
    // Appends the sample to the file of its local day, opening (and repairing) that file first; a
    // day already compressed (the clock was set back) is decompressed to take it, a journal of the
    // older form gets the current header.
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

// What reading a journal met.
struct JournalReport {
    QString path;
    qint64 samples = 0;
    qint64 skipped = 0;      // whole lines that are not a sample (unparsable, impossible levels)
    qint64 firstSkipped = 0; // the line number of the first of them; the header is line 1
    bool foreign = false;    // not a journal of the program: not read
    QString error;           // why the file could not be read; empty when it could

    bool unreadable() const { return !error.isEmpty(); }
    // "PATH: 2 lines skipped (not a sample ...), the first at line 17"; empty when there is nothing
    // to say.
    QString text() const;
};

// Reads a day's journal (compressed or not) sample by sample, in blocks, in either form. A file
// whose first line is not a journal header is not read. A last line without its line end (being
// written, or torn by a crash) is left for later; other lines that do not parse are skipped and
// counted.
class JournalReader {
public:
    enum class State { Reading, Foreign, Unreadable, HeaderIncomplete };

    // fromOffset, lineNumber: go on after what an earlier reader took (offset(), lineNumber()).
    explicit JournalReader(const QString &path, qint64 fromOffset = 0, qint64 lineNumber = 0);
    State state() const { return m_state; }
    bool isJournal() const { return m_state == State::Reading; }
    bool next(Sample &s);
    const JournalReport &report() const { return m_report; }
    // The bytes up to the end of the last whole line taken, and that line's number.
    qint64 offset() const { return m_offset; }
    qint64 lineNumber() const { return m_line; }

private:
    bool fill();
    void fail(const QString &why);

    std::unique_ptr<QIODevice> m_file;
    State m_state = State::Reading;
    JournalReport m_report;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    bool m_eof = false;
    qint64 m_offset = 0;
    qint64 m_line = 0;
};
