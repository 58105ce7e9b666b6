#pragma once
// Monitoring folders for the assessment's tests: journals of one line a second built from spells
// of steady levels, an adjustments file, and CSV output read back by column name.
#include "assess/Adjustments.h"
#include "monitor/Journal.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <map>
#include <vector>

inline qint64 utcOf(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch(); }

// A level from `from` to `to`; peak, when given, is the level of every line at :00, :05, ...
struct Spell {
    const char *from, *to;
    int tenths;
    int peak = 0;
    Weighting weighting = Weighting::A;
};

// Journals of one line a second over the spells, each line with the level of the last spell
// that holds it, in the test's time zone.
inline void writeFolder(const QString &dir, const std::vector<Spell> &spells)
{
    std::map<qint64, Sample> lines;
    std::map<qint64, qint32> offsets; // by UTC hour: the clock changes on the hour
    for (const Spell &s : spells) {
        for (qint64 t = utcOf(s.from), end = utcOf(s.to); t < end; t += 1000) {
            auto [offset, fresh] = offsets.try_emplace(t / 3600000);
            if (fresh)
                offset->second = QDateTime::fromMSecsSinceEpoch(t).offsetFromUtc();
            Sample &line = lines[t];
            line.time = {t, offset->second};
            line.tenths = s.peak && line.time.localMs() % 5000 == 0 ? s.peak : s.tenths;
            line.weighting = s.weighting;
        }
    }
    std::map<qint64, QByteArray> files;
    for (const auto &[t, line] : lines) {
        QByteArray &text = files[line.time.localDay()];
        if (text.isEmpty())
            text = Journal::Header + '\n';
        MonitorText::appendSampleLine(text, line);
        text += '\n';
    }
    for (const auto &[day, text] : files) {
        QFile f(Journal::fileName(dir, day));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
}

inline void writeAdjustments(const QString &dir, const QByteArray &rows)
{
    QFile f(Adjustments::fileName(dir));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(Adjustments::Header + '\n' + rows);
}

// The CSV's rows as maps of column name to field.
inline QList<std::map<QByteArray, QByteArray>> table(const QByteArray &csv)
{
    QList<QByteArray> lines = csv.split('\n');
    const QList<QByteArray> names = lines.takeFirst().split(',');
    QList<std::map<QByteArray, QByteArray>> out;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split(',');
        std::map<QByteArray, QByteArray> row;
        for (int i = 0; i < names.size(); ++i)
            row[names[i]] = f.value(i, "<missing>");
        out << row;
    }
    return out;
}

inline std::map<QByteArray, QByteArray> rowWith(const QByteArray &csv, const QByteArray &column, const QByteArray &prefix)
{
    for (const auto &row : table(csv)) {
        if (row.at(column).startsWith(prefix))
            return row;
    }
    return {};
}

