#pragma once
// Numbers on the command line: whole text only, no locale.
#include <QFileInfo>
#include <QString>
#include <charconv>

inline bool parseCliInt(const QString &text, int &value)
{
    const QByteArray b = text.toLatin1();
    const auto [p, ec] = std::from_chars(b.data(), b.data() + b.size(), value);
    return !b.isEmpty() && ec == std::errc() && p == b.data() + b.size();
}

// A graph text file's format goes by its extension: .txt tab-separated, .csv comma-separated (in
// any case). Any other name is refused rather than written in a format it does not promise.
inline QString textOutputProblem(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv"))
        return {};
    return QStringLiteral("%1: the file name must end in .txt (tab-separated) or .csv (comma-separated)").arg(path);
}
