/*
 * Names, lists, repairs, writes and reads the per-day sample journals. JournalWriter::append sends
 * each sample to the file of its local day. When the day changes, it first decompresses a day
 * already compressed, rewrites an older-form header through upgrade, opens the file, and hands
 * earlier days to the compressor. JournalReader opens either form through GzipFile and checks the
 * first line against both headers. It then parses whole lines out of 1 MiB blocks and counts the
 * rest in its JournalReport, and its offset and line number let a later reader of a plain file go
 * on from there.
 */
#include "monitor/Journal.h"

#include "monitor/GzipFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstring>

namespace {

// 1 MiB, the size of every read and copy here; a run of this many bytes without a line end is
// taken to be no sample line.
constexpr qsizetype kBlock = 1 << 20;

// The header of the file at path (without its line end), or what there is of its first line.
QByteArray firstLine(QFile &f)
{
    // readLine takes at most maxSize - 1 bytes, so this is the current header plus its line end; a
    // longer first line comes back cut and matches neither header.
    const QByteArray line = f.readLine(Journal::Header.size() + 2);
    return line.endsWith('\n') ? line.chopped(1) : line;
}

} // namespace

namespace Journal {

QString fileName(const QString &dir, qint64 day)
{
    return dir + '/' + QString::fromLatin1(MonitorText::dayText(day) + Suffix);
}

QStringList files(const QString &dir)
{
    // The pattern takes any digits, so the QDate check below is what drops names such as
    // 2023-13-40.
    static const QRegularExpression name(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.samples\\.csv(\\.gz)?$"));
    QStringList out;
    const auto entries = QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden;
    // By name, a day's file comes just before its compressed form.
    for (const QString &f : QDir(dir).entryList(entries, QDir::Name)) {
        if (!name.match(f).hasMatch() || !QDate::fromString(f.left(10), Qt::ISODate).isValid())
            continue;
        // A .gz whose plain name is the last one taken is dropped, so a day left with both files
        // (a compression cut off before removing the plain file) is listed once, by its plain
        // file.
        if (f.endsWith(GzipFile::Suffix) && !out.isEmpty() && out.last() == dir + '/' + f.chopped(GzipFile::Suffix.size()))
            continue;
        out << dir + '/' + f;
    }
    return out;
}

QString existingFile(const QString &dir, qint64 day)
{
    const QString plain = fileName(dir, day);
    // The plain name is returned when both exist and when neither does.
    return !QFileInfo::exists(plain) && QFileInfo::exists(plain + GzipFile::Suffix) ? plain + GzipFile::Suffix : plain;
}

qint64 dayOfFile(const QString &path)
{
    return MonitorText::dayOfDate(QDate::fromString(QFileInfo(path).fileName().left(10), Qt::ISODate));
}

MonitorError upgrade(const QString &path)
{
    QFile in(path);
    if (!in.exists() || in.size() == 0)
        return {};
    if (!in.open(QIODevice::ReadOnly))
        return {MonitorError::Kind::WriteFailed, path, in.errorString()};
    // Only a file whose first line is exactly the older header is rewritten; current journals,
    // foreign files and torn headers are left untouched.
    if (firstLine(in) != OlderHeader)
        return {};
    // QSaveFile writes a temporary file and replaces path only on commit, so any failure below
    // leaves the older journal as it was.
    QSaveFile out(path);
    // in now stands just past the older header line, so the copy below keeps every sample line
    // byte for byte under the new header.
    if (!out.open(QIODevice::WriteOnly) || out.write(Header + '\n') != Header.size() + 1)
        return {MonitorError::Kind::WriteFailed, path, out.errorString()};
    while (!in.atEnd()) {
        const QByteArray block = in.read(kBlock);
        // An empty block before atEnd means the read failed; both error strings are joined because
        // either side may be the one that failed.
        if (block.isEmpty() || out.write(block) != block.size())
            return {MonitorError::Kind::WriteFailed, path, in.errorString() + out.errorString()};
    }
    if (!out.commit())
        return {MonitorError::Kind::WriteFailed, path, out.errorString()};
    return {};
}

MonitorError cutTornLine(const QString &path)
{
    if (path.endsWith(GzipFile::Suffix))
        return {};
    QFile f(path);
    QByteArray header = Header;
    // The header handed on is the one the file has, so a journal of the older form is not cut as
    // if it were foreign; a file that cannot be opened gets the current header.
    if (f.open(QIODevice::ReadOnly) && firstLine(f) == OlderHeader)
        header = OlderHeader;
    bool ours = true;
    return ::cutTornLine(path, header, ours);
}

} // namespace Journal

MonitorError JournalWriter::append(const Sample &s)
{
    const qint64 day = s.time.localDay();
    // The file is opened again on a new day, and also after an earlier open failed, since m_file
    // is then still closed.
    if (day != m_day || !m_file.isOpen()) {
        const QString path = Journal::fileName(m_dir, day);
        // An earlier day again (the clock was set back): its compression must not run meanwhile.
        if (m_compressor && day < m_day)
            m_compressor->wait();
        // The plain file wins when both exist, as in Journal::files, so such a day is appended to
        // in its plain form.
        if (!QFileInfo::exists(path) && QFileInfo::exists(path + GzipFile::Suffix)) {
            if (MonitorError e = GzipFile::decompress(path + GzipFile::Suffix))
                return e;
        }
        if (MonitorError e = Journal::upgrade(path))
            return e;
        if (MonitorError e = m_file.open(path))
            return e;
        // Only when going forward, and only once the new day's file is open; from the initial
        // minimum m_day, the first append of a run hands every earlier day to the compressor.
        if (m_compressor && day > m_day)
            m_compressor->compressBefore(day);
        // Set only after every step has succeeded, so a failed open is tried again with the next
        // sample.
        m_day = day;
    }
    m_line.clear();
    MonitorText::appendSampleLine(m_line, s);
    return m_file.append(m_line);
}

void JournalWriter::close()
{
    m_file.close();
    // Waiting after the close means no compression thread is still working in the folder on
    // return.
    if (m_compressor)
        m_compressor->wait();
}

QString JournalReport::text() const
{
    if (foreign)
        return path + QStringLiteral(": not a journal of this program; left alone");
    if (unreadable())
        return path + QStringLiteral(": cannot be read: ") + error;
    if (skipped == 0)
        return {};
    return path
        + QStringLiteral(": %1 %2 skipped (not a sample: unreadable, or a level outside 0 to 200 dB), the first at line %3")
              .arg(skipped)
              .arg(skipped == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
              .arg(firstSkipped);
}

void JournalReader::fail(const QString &why)
{
    m_state = State::Unreadable;
    m_report.error = why;
}

JournalReader::JournalReader(const QString &path, qint64 fromOffset, qint64 lineNumber)
{
    m_report.path = path;
    // A folder is reported as such instead of with the error text of a failed open.
    if (QFileInfo(path).isDir()) {
        fail(QStringLiteral("it is a folder"));
        return;
    }
    m_file = GzipFile::openForReading(path);
    if (!m_file) {
        QFile plain(path); // for the reason
        // When the plain open works, it is the gzip reading that failed.
        fail(plain.open(QIODevice::ReadOnly) ? QStringLiteral("not a readable gzip file") : plain.errorString());
        return;
    }
    const QByteArray first = m_file->readLine(Journal::Header.size() + 2);
    const QByteArray header = first.endsWith('\n') ? first.chopped(1) : QByteArray();
    if (header != Journal::Header && header != Journal::OlderHeader) {
        // With no line end and the text a beginning of the current header, the header is still
        // being written. For example, "time,lev" gives HeaderIncomplete, while "date,value\n"
        // gives Foreign. The older header without its line end is also such a beginning.
        const bool prefix = !first.endsWith('\n') && (Journal::Header.startsWith(first) || first.isEmpty());
        // Nothing read of a file with bytes: the reading failed (an I/O error, a damaged gzip file).
        if (first.isEmpty() && QFileInfo(path).size() > 0) {
            fail(m_file->errorString());
            return;
        }
        m_state = prefix ? State::HeaderIncomplete : State::Foreign;
        m_report.foreign = !prefix;
        return;
    }
    m_offset = std::max<qint64>(fromOffset, first.size());
    m_line = std::max<qint64>(lineNumber, 1);
    if (m_offset != first.size()) {
        // Going on where a reader of the same file stopped: not in a compressed file.
        if (m_file->isSequential() || !m_file->seek(m_offset))
            fail(m_file->errorString());
    }
}

bool JournalReader::fill()
{
    if (m_eof)
        return false;
    // Dropping the bytes already taken keeps the buffer at the unfinished line plus one block.
    m_buf.remove(0, m_pos);
    m_pos = 0;
    const qsizetype have = m_buf.size();
    m_buf.resize(have + kBlock);
    const qint64 n = m_file->read(m_buf.data() + have, kBlock);
    if (n < 0) {
        m_buf.resize(have);
        fail(m_file->errorString());
        return false;
    }
    m_buf.resize(have + qsizetype(n));
    // End is set only by a read of zero bytes; after that fill never reads again, so this reader
    // does not see bytes added to the file later.
    m_eof = n == 0;
    return n > 0;
}

bool JournalReader::next(Sample &s)
{
    while (m_state == State::Reading) {
        const char *begin = m_buf.constData() + m_pos;
        const qsizetype left = m_buf.size() - m_pos;
        const char *lf = left > 0 ? static_cast<const char *>(std::memchr(begin, '\n', size_t(left))) : nullptr;
        if (!lf) {
            if (left >= kBlock) {
                // A line longer than any sample line: not one, skipped up to its end.
                m_pos = m_buf.size();
                // The skipped bytes still count toward m_offset, so offset() stays the byte
                // position in the file.
                m_offset += left;
                bool end = false;
                while (!end && fill()) {
                    const char *p = static_cast<const char *>(std::memchr(m_buf.constData(), '\n', size_t(m_buf.size())));
                    // With a line end found, reading goes on after it; without one, the whole
                    // block belongs to the long line and the next block is read.
                    m_pos = p ? qsizetype(p - m_buf.constData()) + 1 : m_buf.size();
                    m_offset += m_pos;
                    end = p != nullptr;
                }
                // A long line spread over many blocks counts as one skipped line.
                ++m_line;
                if (m_report.skipped++ == 0)
                    m_report.firstSkipped = m_line;
                continue;
            }
            // A last line without its end stays in m_buf and is not added to m_offset, so offset()
            // ends at the last whole line and a later reader starting there takes that line again.
            if (!fill())
                return false; // the end, or a last line still without its end
            continue;
        }
        const qsizetype length = qsizetype(lf - begin);
        m_pos += length + 1;
        m_offset += length + 1;
        ++m_line;
        // The parser gets the line without its line end.
        if (MonitorText::readSampleLine(std::string_view(begin, size_t(length)), s)) {
            ++m_report.samples;
            return true;
        }
        if (m_report.skipped++ == 0)
            m_report.firstSkipped = m_line;
    }
    return false;
}
