#include "monitor/GzipFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr int kChunk = 1 << 16;

// A gzip file read through zlib (which also reads a file that is not compressed as it is).
class GzipDevice : public QIODevice {
public:
    explicit GzipDevice(const QString &path) : m_path(path) {}
    ~GzipDevice() override { close(); }

    bool open(OpenMode mode) override
    {
        if (mode != ReadOnly)
            return false;
        m_file = gzopen(QFile::encodeName(m_path).constData(), "rb");
        if (!m_file)
            return false;
        gzbuffer(m_file, kChunk);
        return QIODevice::open(mode);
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
        const int n = gzread(m_file, data, unsigned(std::min<qint64>(max, kChunk)));
        if (n < 0) {
            int code = 0;
            setErrorString(QString::fromUtf8(gzerror(m_file, &code)));
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QString m_path;
    gzFile m_file = nullptr;
};

MonitorError failed(const QString &path, const QString &detail)
{
    return {MonitorError::Kind::WriteFailed, path, detail};
}

bool syncFolder(const QString &path)
{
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
    gzFile out = gzopen(QFile::encodeName(temporary).constData(), "wb6");
    if (!out)
        return failed(temporary, QStringLiteral("cannot be created"));
    const qint64 written = copyAll(plain, [&](const char *data, int n) { return gzwrite(out, data, unsigned(n)) == n; });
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
    if (back != written || written != plain.size())
        return discard(QStringLiteral("does not read back as written"));
    QFile synced(temporary);
    if (!synced.open(QIODevice::ReadWrite) || ::fdatasync(synced.handle()) != 0)
        return discard(QStringLiteral("cannot be synced to the disk"));
    synced.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
        return discard(QStringLiteral("cannot be renamed"));
    if (!syncFolder(target) || !QFile::remove(path))
        return failed(path, QStringLiteral("compressed, but cannot be removed"));
    return {};
}

MonitorError decompress(const QString &gzPath)
{
    const QString target = gzPath.chopped(Suffix.size());
    const std::unique_ptr<QIODevice> in = openForReading(gzPath);
    if (!in)
        return failed(gzPath, QStringLiteral("cannot be read"));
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
