/*
 * Reads and writes the journal files that may be gzip-compressed. openForReading gives a QIODevice
 * for a plain or compressed path; compress replaces a file by its gzip copy and decompress does
 * the reverse. compress writes a temporary file, reads it back, syncs it and renames it before the
 * original is removed, so a failure before the rename leaves the original in place. GzipDevice
 * wraps zlib's gzFile as a read-only sequential QIODevice with its own block buffer.
 */
#include "monitor/GzipFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int kChunk = 1 << 16;

// A gzip file read through zlib (which also reads a file that is not compressed as it is). Lines
// are cut from a block of its own, so that reading a journal line by line costs no more than the
// decompression itself.
class GzipDevice : public QIODevice {
public:
    explicit GzipDevice(const QString &path) : m_path(path) {}
    ~GzipDevice() override { close(); }

    bool open(OpenMode mode) override
    {
        // Only read-only opening is accepted; the Unbuffered flag is allowed alongside it.
        if ((mode & ~Unbuffered) != ReadOnly)
            return false;
        m_file = gzopen(QFile::encodeName(m_path).constData(), "rb");
        if (!m_file)
            return false;
        gzbuffer(m_file, kChunk);
        m_block.resize(kChunk);
        // Opened Unbuffered, because otherwise QIODevice would keep a second buffer over the
        // block.
        return QIODevice::open(ReadOnly | Unbuffered);
    }
    void close() override
    {
        if (m_file)
            gzclose(m_file);
        m_file = nullptr;
        QIODevice::close();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        qint64 done = 0;
        while (done < max && fill()) {
            const qint64 n = std::min<qint64>(max - done, m_end - m_at);
            std::memcpy(data + done, m_block.constData() + m_at, size_t(n));
            m_at += n;
            done += n;
        }
        // Bytes already copied are returned even after a failure; -1 comes only when nothing was
        // copied and the read failed.
        return done == 0 && m_failed ? -1 : done;
    }
    qint64 readLineData(char *data, qint64 max) override
    {
        qint64 done = 0;
        while (done < max && fill()) {
            const char *from = m_block.constData() + m_at;
            const qint64 room = std::min<qint64>(max - done, m_end - m_at);
            const void *lf = std::memchr(from, '\n', size_t(room));
            // Copies up to and including a newline and stops there. When the block has no newline,
            // it copies what fits and carries on with the next block.
            const qint64 n = lf ? static_cast<const char *>(lf) - from + 1 : room;
            std::memcpy(data + done, from, size_t(n));
            m_at += n;
            done += n;
            if (lf)
                break;
        }
        return done == 0 && m_failed ? -1 : done;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Bytes waiting in the block, decompressing the next ones when it is used up.
    bool fill()
    {
        if (m_at < m_end)
            return true;
        const int n = gzread(m_file, m_block.data(), unsigned(m_block.size()));
        int code = Z_OK;
        // gzerror is asked only when nothing came, to tell the end of the file from a failure.
        const char *why = n <= 0 ? gzerror(m_file, &code) : nullptr;
        // zlib gives what a file cut short holds and then its end, saying Z_BUF_ERROR: a
        // failure, not the end of the file.
        if (n < 0 || code == Z_BUF_ERROR) {
            QString text = QString::fromUtf8(why);
            if (text.startsWith(m_path + QStringLiteral(": "))) // zlib names the file; the caller does too
                text.remove(0, m_path.size() + 2);
            setErrorString(text);
            m_failed = true;
        }
        m_at = 0;
        // A failed read leaves the block empty, so fill returns false and the read loops end.
        m_end = std::max(n, 0);
        return m_end > 0;
    }

    QString m_path;
    gzFile m_file = nullptr;
    QByteArray m_block;
    qint64 m_at = 0, m_end = 0;
    bool m_failed = false;
};

MonitorError failed(const QString &path, const QString &detail)
{
    return {MonitorError::Kind::WriteFailed, path, detail};
}

bool syncFolder(const QString &path)
{
    // fsync on the directory makes a rename or removal in it reach the disk.
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Streams every byte of from into to; the bytes copied, or -1.
qint64 copyAll(QIODevice &from, const std::function<bool(const char *, int)> &to)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = from.read(chunk.data(), chunk.size());
        if (n < 0)
            return -1;
        if (n == 0)
            return total;
        if (!to(chunk.constData(), int(n)))
            return -1;
        total += n;
    }
}

} // namespace

namespace GzipFile {

std::unique_ptr<QIODevice> openForReading(const QString &path)
{
    std::unique_ptr<QIODevice> d;
    if (path.endsWith(Suffix))
        d = std::make_unique<GzipDevice>(path);
    else
        d = std::make_unique<QFile>(path);
    if (!d->open(QIODevice::ReadOnly))
        return nullptr;
    return d;
}

MonitorError compress(const QString &path)
{
    const QString target = path + Suffix;
    const QString temporary = path + QStringLiteral(".part") + Suffix;
    QFile plain(path);
    if (!plain.open(QIODevice::ReadOnly))
        return failed(path, plain.errorString());
    // "wb6" opens for writing at compression level 6.
    gzFile out = gzopen(QFile::encodeName(temporary).constData(), "wb6");
    if (!out)
        return failed(temporary, QStringLiteral("cannot be created"));
    const qint64 written = copyAll(plain, [&](const char *data, int n) { return gzwrite(out, data, unsigned(n)) == n; });
    // gzclose writes out the remaining compressed data, so its result counts as much as gzwrite's.
    const bool closed = gzclose(out) == Z_OK;
    auto discard = [&](const QString &why) {
        QFile::remove(temporary);
        return failed(temporary, why);
    };
    if (written < 0 || !closed)
        return discard(QStringLiteral("cannot be written"));
    // Read back before the original goes: every byte must come out again.
    const std::unique_ptr<QIODevice> check = openForReading(temporary);
    const qint64 back = check ? copyAll(*check, [](const char *, int) { return true; }) : -1;
    // The bytes read from the original, the bytes read back from the temporary and the original's
    // size must all agree.
    if (back != written || written != plain.size())
        return discard(QStringLiteral("does not read back as written"));
    QFile synced(temporary);
    // fdatasync through a new handle puts the temporary's data on disk before the rename makes it
    // the compressed file.
    if (!synced.open(QIODevice::ReadWrite) || ::fdatasync(synced.handle()) != 0)
        return discard(QStringLiteral("cannot be synced to the disk"));
    synced.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return discard(QStringLiteral("cannot be renamed"));
    // After the rename the compressed file is final, so a failure here keeps both files and is
    // reported on the original's path.
    if (!syncFolder(target) || !QFile::remove(path))
        return failed(path, QStringLiteral("compressed, but cannot be removed"));
    return {};
}

MonitorError decompress(const QString &gzPath)
{
    // The target is the compressed path without the suffix.
    const QString target = gzPath.chopped(Suffix.size());
    const std::unique_ptr<QIODevice> in = openForReading(gzPath);
    if (!in)
        return failed(gzPath, QStringLiteral("cannot be read"));
    // QSaveFile replaces the target only on commit, so a failed copy leaves no partial file
    // behind.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return failed(target, out.errorString());
    if (copyAll(*in, [&](const char *data, int n) { return out.write(data, n) == n; }) < 0 || !out.commit())
        return failed(target, out.errorString());
    if (!syncFolder(target) || !QFile::remove(gzPath))
        return failed(gzPath, QStringLiteral("decompressed, but cannot be removed"));
    return {};
}

} // namespace GzipFile
