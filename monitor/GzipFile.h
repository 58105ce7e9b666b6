#pragma once
// Files of a monitoring folder kept compressed with gzip (NAME.gz, as gzip(1) writes them, so that
// zcat, pandas and spreadsheets read them as they are). Reading takes both forms: a name that
// ends in .gz is decompressed, any other file is read as it is.
#include "monitor/MonitorError.h"

#include <QIODevice>
#include <QString>
#include <memory>

namespace GzipFile {
inline const QString Suffix = QStringLiteral(".gz");

// path opened for reading (decompressed as it is read when its name ends in .gz); nullptr when
// it cannot be opened.
std::unique_ptr<QIODevice> openForReading(const QString &path);
// Writes path + ".gz" beside path (through a temporary file, synced and renamed, and checked by
// reading it back), then removes path. A crash leaves path, path + ".gz" or both complete.
MonitorError compress(const QString &path);
// The reverse: gzPath decompressed into the name without .gz, then gzPath removed.
MonitorError decompress(const QString &gzPath);
} // namespace GzipFile
