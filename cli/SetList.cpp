/*
 * Formats each data set of a store as a tab-separated row in the heading's column order, computing
 * its levels from the set's slice of the flat Levels list.
 */
#include "cli/SetList.h"

#include "graph/AcousticStatistics.h"
#include "data/MemoryImageParser.h"

namespace {
QString level(double dB)
{
    // One decimal with a point, whatever the locale: 63.27 gives "63.3".
    return QString::number(dB, 'f', 1);
}
} // namespace

QString setListHeading()
{
    return QStringLiteral("set\tstart\tinterval\tcount\tweighting\tmin\tmax\tmean\tLeq\tout_of_range");
}

QStringList setListLines(const DataSetStore &store)
{
    QStringList lines;
    for (int k = 0; k < store.setCount(); ++k) {
        const qsizetype offset = store.setOffset(k);
        const int count = store.SetCount.at(k);
        QStringList f;
        f << QString::number(k + 1)
          << fromTDateTime(store.SetStart.at(k)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
          << intervalText(store.SetInterval.at(k)) << QString::number(count)
          << QString(store.isWeightingA(k) ? QLatin1Char('A') : QLatin1Char('C'));
        // Leq is computed only when the set has readings in range and its slice
        // offset..offset+count lies inside Levels; otherwise all four level columns show "-".
        const std::optional<double> leq = store.readingsInRange(k) > 0 && offset + count <= store.Levels.size()
                                              ? equivalentLevel(store.Levels.constData() + offset, count)
                                              : std::nullopt;
        if (leq) {
            f << level(store.Levels.at(offset + store.SetMinIndex.at(k)))
              << level(store.Levels.at(offset + store.SetMaxIndex.at(k))) << level(store.SetMean.at(k))
              << level(*leq);
        } else {
            f << "-" << "-" << "-" << "-";
        }
        // value(k) gives 0 where the out-of-range list is shorter than the other per-set lists.
        f << QString::number(store.SetOutOfRange.value(k));
        lines << f.join(QLatin1Char('\t'));
    }
    return lines;
}
