/*
 * Parses and prints the three band hours, and keeps them in bands.csv as one row under a header
 * through the shared row-file helpers.
 */
#include "monitor/Bands.h"

#include "monitor/RowFiles.h"

std::optional<Bands> Bands::parse(const QByteArray &text)
{
    const QList<QByteArray> f = text.split(',');
    if (f.size() != 3)
        return std::nullopt;
    int h[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        h[i] = f[i].toInt(&ok);
        // The extra checks reject surrounding spaces and a leading plus, which the number
        // conversion alone may let through. Only the form text() writes parses, so " 7" or "+7"
        // fails.
        if (!ok || f[i].trimmed() != f[i] || f[i].startsWith('+'))
            return std::nullopt;
    }
    if (h[0] < 0 || h[0] >= h[1] || h[1] >= h[2] || h[2] > 23)
        return std::nullopt;
    return Bands{h[0], h[1], h[2]};
}

QByteArray Bands::text() const
{
    return QByteArray::number(day) + ',' + QByteArray::number(evening) + ',' + QByteArray::number(night);
}

namespace BandsFile {

QString fileName(const QString &dir) { return dir + QStringLiteral("/bands.csv"); }

MonitorError read(const QString &dir, std::optional<Bands> &bands)
{
    bands.reset();
    QList<QByteArray> rows;
    if (MonitorError e = MonitorFiles::readRows(fileName(dir), Header, rows))
        return e;
    // A file with a header and no rows records no bands: the bands stay unset and there is no
    // error.
    if (rows.isEmpty())
        return {};
    // Only the last row counts; earlier rows are ignored.
    bands = Bands::parse(rows.last());
    if (!bands)
        return {MonitorError::Kind::ForeignFile, fileName(dir), QStringLiteral("does not name three hours of the day")};
    return {};
}

MonitorError write(const QString &dir, const Bands &bands)
{
    return MonitorFiles::writeAtomically(fileName(dir), Header, {bands.text()});
}

} // namespace BandsFile
