// The memory image parser: counts, the page-boundary count field, markers at page starts, value
// and interval rules, ties, replacement of the store only on success, images too short.
#include "logger/DataSetDisplay.h"
#include "data/MemoryImageParser.h"
#include "support/ImageBuilder.h"

#include <QtTest>

namespace {
// Fixed time handed to every parse; sets whose start stamp cannot be decoded get it as their start
// (see undecodableStartGetsNow).
constexpr TDateTime kNow = 46000.25;

// Fills LastAddress from the whole image before each parse; shortImagesAreDamagedNotRead instead
// sets it once and parses cut copies against it.
int parse(const QByteArray &img, DataSetStore &store)
{
    store.LastAddress = lastAddressOf(img);
    return int(ParseMemoryImage(img, store, kNow));
}
} // namespace

class TestParser : public QObject {
    Q_OBJECT
private slots:
    void setCountLimits();
    void pageBoundaryCountFieldIsSearched();
    void startMarkerMissingAtPageStart();
    void valueAndIntervalRules();
    void tiesAndStatistics();
    void failedParseKeepsPreviousCollection();
    void shortImagesAreDamagedNotRead();
    void undecodableStartGetsNow();
    void listRowsAndDisplay();
};

void TestParser::setCountLimits()
{
    DataSetStore store;
    ImageBuilder b;
    // 4000 empty sets take 16 bytes each (a 15-byte header plus the end marker, per the invariant
    // checked in tiesAndStatistics), so the last header sits at 1024 + 3999 × 16.
    for (int i = 0; i < 4000; ++i)
        b.add(ImageSet{});
    QCOMPARE(parse(b.finish(), store), 0);
    QCOMPARE(store.setCount(), 4000);
    QCOMPARE(store.SetHeaderOffset.last(), 1024 + 3999 * 16);
    // The same sets finished with 4001 and with 0 as argument fail with codes 2 and 6; the set
    // count still reads 4000 afterwards because a failed parse leaves the store as it was.
    QCOMPARE(parse(b.finish(4001), store), 2);
    QCOMPARE(parse(b.finish(0), store), 6);
    QCOMPARE(store.setCount(), 4000);
}

void TestParser::pageBoundaryCountFieldIsSearched()
{
    ImageBuilder b;
    // 114 values: header at 1024, 15 header bytes and 228 value bytes put the end marker at 1267,
    // so the next header starts at 1268, the offset add returns.
    b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 1, ramp(114)});
    // This set's count field holds a value unrelated to its 10 readings, yet SetCount[1] comes out
    // as 10.
    ImageSet s;
    s.values = ramp(10);
    s.storedCount = 0xFF0003; // whatever the field says
    QCOMPARE(b.add(s), 1268);
    b.add(ImageSet{0x00, QByteArray("\x26\x11\x03\x08\x15\x00", 6), 0, 2, ramp(3)});
    DataSetStore store;
    QCOMPARE(parse(b.finish(), store), 0);
    QCOMPARE(store.SetCount, (QList<qint32>{114, 10, 3}));
    // A set's end offset is its header offset plus 15 plus two bytes per value: 1268 + 15 + 20 =
    // 1303, and the next header follows at the very next byte.
    QCOMPARE(store.SetEndOffset[1], 1268 + 15 + 20);
    QCOMPARE(store.SetHeaderOffset[2], store.SetEndOffset[1] + 1);
}

void TestParser::startMarkerMissingAtPageStart()
{
    // 120 values end the first set at 1024 + 15 + 240 = 1279, putting the second header at 1280;
    // 121 values push it to 1282.
    for (int n : {120, 121}) {
        ImageBuilder b;
        b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 1, ramp(n)});
        ImageSet s;
        s.values = ramp(5);
        s.startMarker = false;
        const int q = b.add(s);
        DataSetStore store;
        // Sentinel showing whether a successful parse touches FaultSet.
        store.FaultSet = -7;
        const int code = parse(b.finish(), store);
        // With the header at 1280 the missing start marker is accepted and FaultSet keeps -7; at
        // 1282 the parse fails with code 1, naming set 1 and offset 1281, the first set's end
        // marker, and the fresh store stays empty.
        if (n == 120) {
            QCOMPARE(q, 1280);
            QCOMPARE(code, 0);
            QCOMPARE(store.SetCount[1], 5);
            QCOMPARE(store.FaultSet, -7);
        } else {
            QCOMPARE(q, 1282);
            QCOMPARE(code, 1);
            QCOMPARE(store.FaultSet, 1);
            QCOMPARE(store.FaultOffset, 1281);
            QVERIFY(store.isEmpty());
        }
    }
}

void TestParser::valueAndIntervalRules()
{
    // Levels are tenths: 0x0C8 = 200 gives 20.0 and 0x578 = 1400 gives 140.0; one step past either
    // end (199, 1401) and 0xFFF give no value, and 0xF0 in the high byte still gives 20.0 with
    // 0xC8.
    QCOMPARE(decodeLevel(0x00, 0xC8), std::optional<float>(20.0f));
    QCOMPARE(decodeLevel(0x05, 0x78), std::optional<float>(140.0f));
    QCOMPARE(decodeLevel(0x00, 0xC7), std::nullopt);
    QCOMPARE(decodeLevel(0x05, 0x79), std::nullopt);
    QCOMPARE(decodeLevel(0x0F, 0xFF), std::nullopt);
    QCOMPARE(decodeLevel(0xF0, 0xC8), std::optional<float>(20.0f));
    QCOMPARE(decodeInterval(0x01, 0x00), 60);
    QCOMPARE(decodeInterval(0x01, 0x01), 2);
    QCOMPARE(decodeInterval(0x00, 0x00), 0);
    QCOMPARE(decodeInterval(0xF0, 0x59), 59);

    // Readings out of the meter's range (19.9 and 140.1 dB, the lowest and the highest) enter no
    // statistic: the figures are those of 76.8 and 60.0 dB alone, and the two are counted.
    ImageBuilder b;
    b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 0, {0x0C7, 0x300, 0x579, 0x258}});
    // A set of nothing but such readings has no figure at all.
    b.add({0x08, QByteArray("\x26\x11\x02\x09\x15\x00", 6), 0, 1, {0xFFF, 0x000}});
    DataSetStore store;
    QCOMPARE(parse(b.finish(), store), 0);
    // 4 + 2 readings: out-of-range values keep their place in Levels, marked so isOutOfRange finds
    // them.
    QCOMPARE(store.Levels.size(), 6);
    QVERIFY(isOutOfRange(store.Levels[0]) && isOutOfRange(store.Levels[2]));
    QCOMPARE(store.Levels[1], 76.8f);
    // The first set's interval field is 0, so every reading, in range or not, sits at the set's
    // start time.
    QCOMPARE(store.LevelTimes[0], store.SetStart[0]);
    QCOMPARE(store.LevelTimes[2], store.SetStart[0]);
    QCOMPARE(store.SetOutOfRange, (QList<qint32>{2, 2}));
    QCOMPARE(store.SetMean[0], (double(76.8f) + double(60.0f)) / 2);
    // Indices count within the set including excluded readings: 76.8 is at 1 and 60.0 at 3.
    QCOMPARE(store.SetMaxIndex[0], 1);
    QCOMPARE(store.SetMinIndex[0], 3);
    QCOMPARE(store.readingsInRange(1), 0);
    QCOMPARE(store.SetMean[1], 0.0);

    // German locale gives decimal commas; the mean (76.8 + 60.0) / 2 = 68.4.
    const DataSetDisplay shown = ShowDataSet(store, 0, QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(shown.txtMax, QString("76,8"));
    QCOMPARE(shown.txtMin, QString("60,0"));
    QCOMPARE(shown.txtAvgAll, QString("68,4"));
    QCOMPARE(shown.txtLeftOut, QString("2"));
    // Default locale; a set with no reading in range shows no figures but still shows the count of
    // left-out readings.
    const DataSetDisplay none = ShowDataSet(store, 1);
    QVERIFY(none.txtMax.isEmpty() && none.txtMin.isEmpty() && none.txtAvgAll.isEmpty());
    QCOMPARE(none.txtLeftOut, QString("2"));
}

void TestParser::tiesAndStatistics()
{
    ImageBuilder b;
    // Ties keep the earlier index: the 800s sit at 1 and 3, the 400s at 2 and 4, so max index 1
    // and min index 2.
    b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 2, {600, 800, 400, 800, 400}});
    // An empty set gets indices 0 and mean 0.0 and takes no place in Levels, so sets 1 and 2 both
    // begin at offset 5.
    b.add({0x00, QByteArray("\x26\x11\x02\x09\x00\x00", 6), 0, 1, {}});
    b.add({0x00, QByteArray("\x26\x11\x02\x10\x00\x00", 6), 0, 1, {700}});
    DataSetStore store;
    QCOMPARE(parse(b.finish(), store), 0);
    QCOMPARE(store.SetMaxIndex, (QList<qint32>{1, 0, 0}));
    QCOMPARE(store.SetMinIndex, (QList<qint32>{2, 0, 0}));
    QCOMPARE(store.SetMean[1], 0.0);
    QCOMPARE(store.setOffset(1), 5);
    QCOMPARE(store.setOffset(2), 5);
    QCOMPARE(store.Levels.size(), 6);
    // With interval 2, reading 4 lies 4 × 2 s after the set start, as a fraction of a day.
    QCOMPARE(store.LevelTimes[4], store.SetStart[0] + 4 * 2.0 / 86400.0);
    // The invariants that tie the lists together.
    for (int k = 0; k < store.setCount(); ++k)
        QCOMPARE(store.SetCount[k], (store.SetEndOffset[k] - store.SetHeaderOffset[k] - 15) / 2);

    // A second parse replaces every statistic.
    ImageBuilder c;
    c.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 2, {900, 300}});
    // Same store reused: the three old sets and their statistics must be replaced, not merged.
    QCOMPARE(parse(c.finish(), store), 0);
    QCOMPARE(store.setCount(), 1);
    QCOMPARE(store.SetMaxIndex, (QList<qint32>{0}));
    QCOMPARE(store.SetMinIndex, (QList<qint32>{1}));
    QCOMPARE(store.SetMean[0], (double(90.0f) + double(30.0f)) / 2);
}

void TestParser::failedParseKeepsPreviousCollection()
{
    DataSetStore store;
    ImageBuilder good;
    good.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 2, ramp(10)});
    good.add({0x08, QByteArray("\x26\x11\x02\x09\x15\x00", 6), 0, 2, ramp(20, 700)});
    QCOMPARE(parse(good.finish(), store), 0);
    // Copy taken before the failing parse, to show that no list changes.
    const DataSetStore before = store;

    ImageBuilder bad;
    // Set 0 ends at 1024 + 15 + 6 = 1045, set 1 runs from 1046 with 15 + 8 bytes to 1069; the
    // broken third set follows, so the parse fails on set 2 with FaultOffset 1069, the last good
    // end marker.
    bad.add({0x08, QByteArray("\x26\x10\x02\x08\x15\x00", 6), 0, 1, ramp(3)});
    bad.add({0x08, QByteArray("\x26\x10\x02\x08\x15\x00", 6), 0, 1, ramp(4)});
    ImageSet broken;
    broken.values = ramp(5);
    broken.endMarker = false;
    broken.startMarker = false;
    bad.add(broken);
    QCOMPARE(parse(bad.finish(), store), 1);
    QCOMPARE(store.FaultSet, 2);
    QCOMPARE(store.FaultOffset, 1024 + 22 + 24 - 1);
    QCOMPARE(store.SetCount, before.SetCount);
    QCOMPARE(store.SetMean, before.SetMean);
    QCOMPARE(store.Levels, before.Levels);
    QCOMPARE(store.SetStart, before.SetStart);
}

void TestParser::shortImagesAreDamagedNotRead()
{
    ImageBuilder b;
    b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 2, ramp(50)});
    // Finished with -1 and 0 as arguments; LastAddress comes from the whole image, so the cut
    // copies below claim more than they hold.
    QByteArray img = b.finish(-1, 0);
    DataSetStore store;
    store.LastAddress = lastAddressOf(img);
    // Cut off inside the set: the header still claims the full length.
    const QByteArray cut = img.left(1024 + 40);
    QCOMPARE(ParseMemoryImage(cut, store, kNow), ParseResult::DamagedSet);
    // 1030 bytes cut inside the first header still count as a damaged set; 10 bytes give no set at
    // all, and 13 bytes are too few for lastAddressOf, which returns -1.
    QCOMPARE(ParseMemoryImage(img.left(1030), store, kNow), ParseResult::DamagedSet);
    QCOMPARE(ParseMemoryImage(img.left(10), store, kNow), ParseResult::NoDataSet);
    QCOMPARE(lastAddressOf(img.left(13)), -1);
    // End pointer beyond the image, the set's end marker the last byte of the image: accepted.
    QCOMPARE(ParseMemoryImage(img, store, kNow), ParseResult::Loaded);
    QCOMPARE(store.SetCount[0], 50);
}

void TestParser::undecodableStartGetsNow()
{
    ImageBuilder b;
    b.add({0x08, QByteArray("\x26\x00\x02\x08\x15\x00", 6), 0, 2, ramp(2)}); // month 0
    b.add({0x08, QByteArray("\x26\x1A\x02\x08\x15\x00", 6), 0, 2, ramp(2)}); // not BCD
    b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x00", 6), 0, 2, ramp(2)});
    DataSetStore store;
    // Both bad stamps fall back to kNow, and the parse still succeeds.
    QCOMPARE(parse(b.finish(), store), 0);
    QCOMPARE(store.SetStart[0], kNow);
    QCOMPARE(store.SetStart[1], kNow);
    QCOMPARE(fromTDateTime(store.SetStart[2]), QDateTime(QDate(2026, 11, 2), QTime(8, 15, 0)));
}

void TestParser::listRowsAndDisplay()
{
    ImageBuilder b;
    // Three values at interval 2: the list row shows the time with seconds, the interval as 00:02
    // and the count 3.
    b.add({0x08, QByteArray("\x26\x11\x02\x08\x15\x07", 6), 0, 2, {600, 800, 400}});
    b.add({0x00, QByteArray("\x26\x11\x02\x09\x00\x00", 6), 1, 0, {}});
    DataSetStore store;
    QCOMPARE(parse(b.finish(), store), 0);
    const QLocale de(QLocale::German, QLocale::Germany);
    const auto rows = dataSetListRows(store, de);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"1", de.toString(QDate(2026, 11, 2), QLocale::ShortFormat), "08:15:07", "00:02",
                                    "3", "A"}));
    // The second set's interval fields 1 and 0 show as 01:00.
    QCOMPARE(rows[1][3], QString("01:00"));
    QCOMPARE(rows[1][5], QString("C"));

    const DataSetDisplay d = ShowDataSet(store, 0, de);
    QCOMPARE(d.count, 3);
    // The display points into the store's own arrays rather than a copy.
    QCOMPARE(d.x, store.LevelTimes.constData());
    QCOMPARE(d.y, store.Levels.constData());
    QCOMPARE(d.chart.minX, store.SetStart[0]);
    // The x range spans count × interval (3 × 2 s), one step past the last reading at 4 s.
    QCOMPARE(d.chart.maxX, store.SetStart[0] + 3 * 2.0 / 86400.0);
    QCOMPARE(d.txtMax, QString("80,0"));
    QCOMPARE(d.txtMin, QString("40,0"));
    // The maximum, 80.0, is reading 1, 2 s after the 08:15:07 start.
    QVERIFY(d.txtMaxTime.endsWith("08:15:09"));
    QCOMPARE(d.txtAvgAll, QString("60,0"));
    // Slider thumbs at count / 3 and 2 × count / 3: 1 and 2 for three readings.
    QCOMPARE(d.sliderThumb1, 1);
    QCOMPARE(d.sliderThumb2, 2);
    // An empty set gives a null x and blank texts; an index past the last set gives set -1.
    const DataSetDisplay e = ShowDataSet(store, 1, de);
    QCOMPARE(e.count, 0);
    QVERIFY(e.x == nullptr && e.txtMax.isEmpty());
    QCOMPARE(ShowDataSet(store, 2, de).set, -1);
}

QTEST_GUILESS_MAIN(TestParser)
#include "test_parser.moc"
