#include "monitor/Journal.h"

#include "monitor/GzipFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Journal {

QString fileName(const QString &dir, qint64 day)
{
    return dir + '/' + QString::fromLatin1(MonitorText::dayText(day) + Suffix);
}

QStringList files(const QString &dir)
{
    static const QRegularExpression name(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\.samples\\.csv(\\.gz)?$"));
    QStringList out;
    // By name, a day's file comes just before its compressed form.
    for (const QString &f : QDir(dir).entryList(QDir::Files, QDir::Name)) {
        if (!name.match(f).hasMatch())
            continue;
        if (f.endsWith(GzipFile::Suffix) && !out.isEmpty() && out.last() == dir + '/' + f.chopped(GzipFile::Suffix.size()))
            continue;
        out << dir + '/' + f;
    }
    return out;
}

QString existingFile(const QString &dir, qint64 day)
{
    const QString plain = fileName(dir, day);
    return !QFileInfo::exists(plain) && QFileInfo::exists(plain + GzipFile::Suffix) ? plain + GzipFile::Suffix : plain;
}

} // namespace Journal

MonitorError JournalWriter::append(const Sample &s)
{
    const qint64 day = s.time.localDay();
    if (day != m_day || !m_file.isOpen()) {
        const QString path = Journal::fileName(m_dir, day);
        // An earlier day again (the clock was set back): its compression must not run meanwhile.
        if (m_compressor && day < m_day)
            m_compressor->wait();
        if (!QFileInfo::exists(path) && QFileInfo::exists(path + GzipFile::Suffix)) {
            if (MonitorError e = GzipFile::decompress(path + GzipFile::Suffix))
                return e;
        }
        if (MonitorError e = m_file.open(path))
            return e;
        if (m_compressor && day > m_day)
            m_compressor->compressBefore(day);
        m_day = day;
    }
    m_line.clear();
    MonitorText::appendSampleLine(m_line, s);
    return m_file.append(m_line);
}

void JournalWriter::close()
{
    m_file.close();
    if (m_compressor)
        m_compressor->wait();
}

JournalReader::JournalReader(const QString &path) : m_file(GzipFile::openForReading(path))
{
    if (!m_file)
        return;
    const qint64 n = m_file->readLine(m_buf, sizeof m_buf);
    m_ok = n == Journal::Header.size() + 1 && std::string_view(m_buf, size_t(n - 1)) == Journal::Header.constData()
           && m_buf[n - 1] == '\n';
}

bool JournalReader::next(Sample &s)
{
    if (!m_ok)
        return false;
    for (;;) {
        const qint64 n = m_file->readLine(m_buf, sizeof m_buf);
        if (n <= 0)
            return false;
        const bool whole = m_buf[n - 1] == '\n';
        if (!whole && n == qint64(sizeof m_buf) - 1) {
            // An overlong line: skip the rest of it.
            char c;
            while (m_file->getChar(&c) && c != '\n') {}
        }
        if (whole) {
            if (const auto parsed = MonitorText::parseSampleLine(std::string_view(m_buf, size_t(n)))) {
                s = *parsed;
                return true;
            }
        }
        ++m_skipped;
    }
}
