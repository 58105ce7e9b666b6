/*
 * Turns a logger memory image into the lists of a DataSetStore. It reads the set count, then walks
 * the set headers from address 1024. Each set's end comes from its stored value count, or from a
 * scan for the end marker when that count is unusable. After the markers are checked, it decodes
 * the levels and per-set statistics into a fresh store. The fresh store is moved into the caller's
 * store only when every set passed, so a failure leaves the old lists untouched. ImageView turns
 * reads outside the image into -1.
 */
#include "data/MemoryImageParser.h"

#include <QDate>
#include <algorithm>
#include <QTime>

namespace {

constexpr int FirstSetAddress = 1024;
constexpr quint8 MarkA5 = 0xA5;
constexpr quint8 Mark5A = 0x5A;

// Bounds-checked view of the image: a byte outside it reads as -1, which matches no marker.
class ImageView {
public:
    explicit ImageView(const MemoryImage &image) : m_image(image) {}
    int at(qint64 i) const
    {
        return i >= 0 && i < m_image.size() ? int(quint8(m_image.at(qsizetype(i)))) : -1;
    }
    quint8 byte(qint64 i) const { return quint8(m_image.at(qsizetype(i))); } // caller checked i
    qint64 size() const { return m_image.size(); }

private:
    const MemoryImage &m_image;
};

// Two BCD digits; -1 when a nibble is above 9.
int bcd(quint8 b)
{
    // For example, 0x25 gives 25 and 0x3A gives -1.
    const int hi = b >> 4, lo = b & 0x0F;
    return hi > 9 || lo > 9 ? -1 : hi * 10 + lo;
}

bool decodeStart(const ImageView &img, qint64 q, TDateTime &out)
{
    int f[6];
    for (int i = 0; i < 6; ++i) {
        // Bytes q+3 to q+8 hold year, month, day, hour, minute and second. The year is counted
        // from 2000.
        f[i] = bcd(img.byte(q + 3 + i));
        if (f[i] < 0)
            return false;
    }
    const QDate date(2000 + f[0], f[1], f[2]);
    if (!date.isValid() || !QTime::isValid(f[3], f[4], f[5]))
        return false;
    // Days since 1899-12-30 plus the fraction of the day; 12:00:00 adds 0.5.
    out = double(QDate(1899, 12, 30).daysTo(date)) + double(f[3] * 3600 + f[4] * 60 + f[5]) / 86400.0;
    return true;
}

struct SetHeader {
    qint32 count, headerOffset, endOffset, interval;
    quint8 flags;
    TDateTime start;
};

} // namespace

qint32 lastAddressOf(const MemoryImage &image)
{
    if (image.size() < 14)
        return -1;
    // Big-endian: bytes 0x01 0x00 give 256.
    return qint32(quint8(image.at(12))) * 256 + quint8(image.at(13));
}

std::optional<float> decodeLevel(quint8 high, quint8 low)
{
    // The low nibble of high and all of low make 12 bits of tenths: 0x03 0x84 gives 900, which is
    // 90.0 dB.
    const int tenths = ((high & 0x0F) << 8) | low;
    if (tenths < 200 || tenths > 1400)
        return std::nullopt;
    return float(double(tenths) * 0.1);
}

int decodeInterval(quint8 minutes, quint8 seconds)
{
    // Minutes from the low nibble, seconds as BCD: 0x01 0x30 gives 90, which is above 60 and so
    // becomes 2.
    const int s = (minutes & 0x0F) * 60 + (seconds >> 4) * 10 + (seconds & 0x0F);
    return s > 60 ? 2 : s;
}

ParseResult ParseMemoryImage(const MemoryImage &image, DataSetStore &store, TDateTime undecodableStart)
{
    const ImageView img(image);
    const qint64 L = store.LastAddress;
    // Both are -1 when the image is shorter than 11 bytes, which gives NoDataSet.
    const int hi = img.at(9), lo = img.at(10);
    if (hi < 0 || lo < 0)
        return ParseResult::NoDataSet;
    const int n = hi * 256 + lo;
    if (n == 0)
        return ParseResult::NoDataSet;
    if (n > DataSetStore::MaxSets)
        return ParseResult::TooManySets;

    QList<SetHeader> sets;
    sets.reserve(n);
    qint64 q = FirstSetAddress;
    for (int i = 0; i < n; ++i) {
        const int c0 = img.at(q + 11), c1 = img.at(q + 12), c2 = img.at(q + 13);
        // A 24-bit big-endian value count, or -1 when any of its bytes lies outside the image.
        const qint64 stored = c0 < 0 || c1 < 0 || c2 < 0 ? -1 : (qint64(c0) << 16) | (c1 << 8) | c2;

        qint64 end;
        bool search;
        if ((q + 11) % 256 == 255 || stored < 0) {
            // The meter does not keep a count field that starts on a page's last byte.
            end = q + 14;
            search = true;
        } else {
            // 14 header bytes, two bytes per value, then the marker at end-1 and end. For q 1024
            // and a count of 3, end is 1045 and the marker sits at 1044 and 1045.
            end = q + 15 + 2 * stored;
            search = end > L || img.at(end - 1) != Mark5A || img.at(end) != MarkA5;
        }
        if (search) {
            // A match needs k + 1 inside the image as well; stopping there finds the same end.
            const qint64 limit = std::min<qint64>(L, img.size() - 2);
            // Stepping by 2 from q+14 matches only value-aligned pairs. With no match, end stays
            // q+14, and the count clamps to 0.
            for (qint64 k = q + 14; k <= limit; k += 2) {
                if (img.at(k) == Mark5A && img.at(k + 1) == MarkA5) {
                    end = k + 1;
                    break;
                }
            }
        }
        // The count comes from end, not from the stored field: (1045 - 1024 - 15) / 2 gives 3.
        const qint64 count = end - q - 15 < 0 ? 0 : (end - q - 15) / 2;

        // Markers that fall on the first byte of a 256-byte page are not required.
        bool damaged;
        if (img.at(q) != MarkA5)
            damaged = q % 256 != 0;
        else if (img.at(q + 1) != Mark5A)
            damaged = q % 256 != 0;
        else if (img.at(end - 1) != Mark5A)
            damaged = (end - 1) % 256 != 0;
        else if (img.at(end) != MarkA5)
            damaged = (end - 1) % 256 != 0;
        else
            damaged = false;
        // Whatever the markers say, a set must end within the used memory and within the image.
        if (end > L || end >= img.size())
            damaged = true;
        if (damaged) {
            store.FaultSet = i;
            // FaultOffset is one less than the set's header address.
            store.FaultOffset = qint32(q - 1);
            return ParseResult::DamagedSet;
        }

        SetHeader h;
        h.count = qint32(count);
        h.headerOffset = qint32(q);
        h.endOffset = qint32(end);
        h.flags = img.byte(q + 2);
        if (!decodeStart(img, q, h.start))
            h.start = undecodableStart;
        h.interval = decodeInterval(img.byte(q + 9), img.byte(q + 10));
        sets.append(h);
        // The next set starts on the byte right after this set's end marker.
        q = end + 1;
    }

    // Build the whole new content first, then replace the store in one step.
    DataSetStore fresh;
    fresh.Image = image;
    fresh.LastAddress = store.LastAddress;
    // The fault fields are carried over, so a Loaded result does not clear an earlier fault.
    fresh.FaultSet = store.FaultSet;
    fresh.FaultOffset = store.FaultOffset;
    qsizetype total = 0;
    for (const SetHeader &h : sets)
        total += h.count;
    fresh.Levels.reserve(total);
    fresh.LevelTimes.reserve(total);
    for (const SetHeader &h : sets) {
        fresh.SetStart.append(h.start);
        fresh.SetInterval.append(h.interval);
        fresh.SetCount.append(h.count);
        fresh.SetFlags.append(h.flags);
        fresh.SetHeaderOffset.append(h.headerOffset);
        fresh.SetEndOffset.append(h.endOffset);

        const double step = double(h.interval) / 86400.0;
        // Sentinels the first in-range value always replaces. A set with no in-range values keeps
        // index 0 for both.
        float max = -99999.0f, min = 99999.0f;
        double sum = 0.0;
        qint32 maxIndex = 0, minIndex = 0, outOfRange = 0;
        qint32 k = 0;
        // k is the value's index within the set. Its time is start plus k intervals.
        for (qint64 a = qint64(h.headerOffset) + 14; a < qint64(h.endOffset) - 1; a += 2, ++k) {
            const std::optional<float> level = decodeLevel(img.byte(a), img.byte(a + 1));
            // An out-of-range value is still stored, as OutOfRangeLevel, so Levels and LevelTimes
            // stay aligned with the set's count.
            fresh.Levels.append(level.value_or(OutOfRangeLevel));
            fresh.LevelTimes.append(h.start + double(k) * step);
            if (!level) {
                ++outOfRange;
                continue;
            }
            const float v = *level;
            sum += v;
            if (v > max) {
                max = v;
                maxIndex = k;
            }
            if (v < min) {
                min = v;
                minIndex = k;
            }
        }
        fresh.SetMaxIndex.append(maxIndex);
        fresh.SetMinIndex.append(minIndex);
        const qint32 inRange = h.count - outOfRange;
        // The mean covers in-range values only, and is 0 when there are none.
        fresh.SetMean.append(inRange != 0 ? sum / inRange : 0.0);
        fresh.SetOutOfRange.append(outOfRange);
    }
    store = std::move(fresh);
    return ParseResult::Loaded;
}

QString intervalText(int seconds)
{
    // 90 gives "01:30". Seconds above 5999 widen the minutes field.
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}

QList<QStringList> dataSetListRows(const DataSetStore &store, const QLocale &locale)
{
    QList<QStringList> rows;
    for (int k = 0; k < store.setCount(); ++k) {
        const QDateTime start = fromTDateTime(store.SetStart.at(k));
        rows.append({QString::number(k + 1), locale.toString(start.date(), QLocale::ShortFormat),
                     start.time().toString(QStringLiteral("hh:mm:ss")), intervalText(store.SetInterval.at(k)),
                     QString::number(store.SetCount.at(k)), store.isWeightingA(k) ? "A" : "C"});
    }
    return rows;
}
