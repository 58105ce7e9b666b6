// The clipboard text of a graph window's statistics export: labels, line feeds, tabs, times with
// three digits of milliseconds, the decimal separator, where the readings stop and the points
// without a level left out. Also the rate choice of the real-time graph window.
#include "app/TDateTime.h"
#include "graph/SamplingRateChoice.h"
#include "graph/StatisticsExport.h"

#include <QtTest>

namespace {
// TDateTime counts whole days from this date and stores the time of day as the fraction of
// 86,400,000 ms.
const QDate kEpoch(1899, 12, 30);

TDateTime at(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // For example, 14:03:07.250 is (50587 s × 1000 + 250) / 86400000, added to the day count.
    return double(kEpoch.daysTo(QDate(y, mo, d))) + ((h * 3600.0 + mi * 60.0 + s) * 1000.0 + ms) / 86400000.0;
}

// Field texts already formatted as the window shows them; the export copies each one after its
// label unchanged.
StatisticsFieldTexts sampleFields()
{
    StatisticsFieldTexts f;
    f.startTime = QStringLiteral("08.12.2025 14:03:07");
    f.samplingRate = QStringLiteral("0,2");
    f.dataNo = QStringLiteral("3");
    f.avgAll = QStringLiteral("65,4 dB");
    f.max = QStringLiteral("65,5");
    f.maxTime = QStringLiteral("14:03:07");
    f.min = QStringLiteral("65,3");
    f.minTime = QStringLiteral("14:03:07");
    f.cursorA = QStringLiteral("65,3");
    f.cursorATime = QStringLiteral("14:03:07");
    f.cursorB = QStringLiteral("65,4");
    f.cursorBTime = QStringLiteral("14:03:07");
    f.maxAB = QStringLiteral("65,4");
    f.maxABTime = QStringLiteral("14:03:07");
    f.minAB = QStringLiteral("65,3");
    f.minABTime = QStringLiteral("14:03:08");
    f.avgAB = QStringLiteral("65,35");
    return f;
}

// Sets aside `points` slots and fills only the first `written`. The filled points are 200 ms apart
// from 14:03:07.250, with levels 65.3, 65.4 and so on.
ChartData readings(int points, int written)
{
    ChartData d;
    d.setPoints(points);
    for (int i = 0; i < written; ++i) {
        d.setXDataII(0, i, at(2025, 12, 8, 14, 3, 7, 250 + 200 * i));
        d.setYData(0, i, 65.3f + 0.1f * float(i));
    }
    return d;
}

// One reading line: a date, a time with exactly three millisecond digits and either separator, and
// a level with one decimal, possibly negative.
const QRegularExpression kReadingLine(QStringLiteral("^[^\t]+\t\\d\\d:\\d\\d:\\d\\d[.,]\\d{3}\t-?\\d+[.,]\\d$"));
} // namespace

class TestStatisticsExport : public QObject {
    Q_OBJECT
private slots:
    void wholeTextInAGermanLocale()
    {
        const RegionalFormat de = RegionalFormat::of(QLocale(QLocale::German, QLocale::Germany));
        const QString text = statisticsExportText(sampleFields(), readings(3, 3), de);
        const QString expected = QStringLiteral(
            "Start Zeit:08.12.2025 14:03:07\n"
            "Messrate:0,2\n"
            "Datensatz:3\n"
            "Mittel.:65,4 dB\n"
            "Maximum:65,5@14:03:07\n"
            "Minimum:65,3@14:03:07\n"
            "Punkt A:65,3@14:03:07\n"
            "Punkt B:65,4@14:03:07\n"
            "Max. zwischen A und B:65,4@14:03:07\n"
            "Min. zwischen A und B:65,3@14:03:08\n"
            "Mittel zwischen A und B:65,35\n"
            "08.12.2025\t14:03:07,250\t65,3\n"
            "08.12.2025\t14:03:07,450\t65,4\n"
            "08.12.2025\t14:03:07,650\t65,5\n");
        QCOMPARE(text, expected);
        // Line ends are LF alone, with no CR.
        QVERIFY(!text.contains(QLatin1Char('\r')));
    }

    void englishLocaleUsesItsDateAndAPoint()
    {
        const RegionalFormat en = RegionalFormat::of(QLocale(QLocale::English, QLocale::UnitedStates));
        const QStringList lines = statisticsExportText(StatisticsFieldTexts{}, readings(1, 1), en).split('\n');
        // Eleven statistics lines, one reading, and the empty element after the final line feed
        // make 13.
        QCOMPARE(lines.size(), 13); // eleven, one reading, and the empty rest after the last line feed
        QCOMPARE(lines[11], QStringLiteral("12/8/2025\t14:03:07.250\t65.3"));
        QVERIFY(lines[12].isEmpty());
    }

    void recordingInProgressExportsTheTakenSamplesOnly()
    {
        const RegionalFormat de = RegionalFormat::of(QLocale(QLocale::German, QLocale::Germany));
        // 2000 slots but only 7 written: the export stops where the written readings end.
        const QString text = statisticsExportText(sampleFields(), readings(2000, 7), de);
        QStringList lines = text.split('\n');
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.size(), 11 + 7);
        for (int i = 11; i < lines.size(); ++i)
            QVERIFY2(kReadingLine.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    }

    void noReadingsGiveTheStatisticsLinesAlone()
    {
        const RegionalFormat de = RegionalFormat::of(QLocale(QLocale::German, QLocale::Germany));
        StatisticsFieldTexts never;
        never.avgAll = QStringLiteral("***.* dB ");
        never.dataNo = QStringLiteral("0");
        const QString empty = statisticsExportText(never, readings(0, 0), de);
        // With no readings, only the eleven statistics lines remain. Empty fields leave the label,
        // and ":@" where a time belongs.
        QCOMPARE(empty.count('\n'), 11);
        QVERIFY(empty.contains(QStringLiteral("\nMittel.:***.* dB \n")));
        QVERIFY(empty.contains(QStringLiteral("\nMittel zwischen A und B:\n")));
        QVERIFY(empty.contains(QStringLiteral("\nPunkt A:@\n")));

        // A first point at time 0 stops the export before it, even with readings after it.
        ChartData d = readings(5, 5);
        // Setting the first point's time to 0 makes the export stop before it, so the output
        // equals the no-readings text.
        d.setXDataII(0, 0, 0.0);
        QCOMPARE(statisticsExportText(never, d, de), empty);
        ChartData noSubsets;
        noSubsets.setSubsets(0);
        QCOMPARE(statisticsExportText(never, noSubsets, de), empty);
    }

    void millisecondsWithThreeDigitsAndPointsWithoutLevelLeftOut()
    {
        const RegionalFormat de = RegionalFormat::of(QLocale(QLocale::German, QLocale::Germany));
        ChartData d;
        d.setPoints(5);
        // The milliseconds are padded to three digits: 5 becomes ",005" and 90 becomes ",090". The
        // levels of -2.25 appear with one decimal as -2,3.
        const int ms[5] = {5, 0, 50, 999, 90};
        for (int i = 0; i < 5; ++i) {
            d.setXDataII(0, i, at(2025, 12, 8, 4, 3, 7, ms[i]));
            // Point 3 has no level: a reading out of the meter's range.
            if (i != 3)
                d.setYData(0, i, -2.25f);
        }
        StatisticsFieldTexts f;
        // With leftOut "1", two Ausgelassen lines follow the eleven lines. With "0", both are left
        // out, even though leftOutAB is still set.
        f.leftOut = QStringLiteral("1");
        f.leftOutAB = QStringLiteral("0");
        const QStringList lines = statisticsExportText(f, d, de).split('\n');
        // 11 statistics lines, 2 left-out lines, 4 readings (point 3 has no level) and the
        // trailing empty element make 18.
        QCOMPARE(lines.size(), 11 + 2 + 4 + 1);
        QCOMPARE(lines[11], QStringLiteral("Ausgelassen:1"));
        QCOMPARE(lines[12], QStringLiteral("Ausgelassen zwischen A und B:0"));
        QCOMPARE(lines[13], QStringLiteral("08.12.2025\t04:03:07,005\t-2,3"));
        QCOMPARE(lines[14], QStringLiteral("08.12.2025\t04:03:07,000\t-2,3"));
        QCOMPARE(lines[15], QStringLiteral("08.12.2025\t04:03:07,050\t-2,3"));
        QCOMPARE(lines[16], QStringLiteral("08.12.2025\t04:03:07,090\t-2,3"));
        // Nothing left out: the eleven lines alone, as ever.
        f.leftOut = QStringLiteral("0");
        QVERIFY(!statisticsExportText(f, d, de).contains(QStringLiteral("Ausgelassen")));
    }

    void theDefaultLocaleDecidesTheSeparator()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString comma = statisticsExportText(StatisticsFieldTexts{}, readings(1, 1));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        const QString point = statisticsExportText(StatisticsFieldTexts{}, readings(1, 1));
        // The default locale is restored before the checks, because a failed QVERIFY returns at
        // once and would otherwise leave German set for later tests.
        QLocale::setDefault(saved);
        QVERIFY(comma.endsWith(QStringLiteral("\t65,3\n")));
        // Without a RegionalFormat argument, the default locale decides the output: the UK locale
        // gives dd/MM/yyyy and a decimal point.
        QVERIFY(point.endsWith(QStringLiteral("08/12/2025\t14:03:07.250\t65.3\n")));
    }

    void rateChoiceOnlyBetweenRecordings()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The text is parsed in the default German locale, so "5,0" reads as 5.0. Text that fails
        // to parse keeps the current 0.2 without a message.
        const SamplingRateChoice picked = chooseSamplingRate(QStringLiteral("5,0"), false, 0.2);
        const SamplingRateChoice garbage = chooseSamplingRate(QStringLiteral("5.0.1"), false, 0.2);
        const SamplingRateChoice locked = chooseSamplingRate(QStringLiteral("5,0"), true, 1.0);
        const SamplingRateChoice lockedSlow = chooseSamplingRate(QStringLiteral("0,1"), true, 45.0);
        QLocale::setDefault(saved);
        QCOMPARE(picked.rate, 5.0);
        QVERIFY(picked.message.isEmpty());
        QCOMPARE(picked.entry, -1);
        QCOMPARE(garbage.rate, 0.2);
        QVERIFY(garbage.message.isEmpty());
        QCOMPARE(locked.rate, 1.0);
        // While recording, the rate stays at the current value and the message is set. entry is 3
        // when the current rate is 1.0, and -1 when it is 45.0.
        QCOMPARE(locked.entry, 3);
        QCOMPARE(locked.message, QStringLiteral("Die Messrate kann während der Onlinemessung nicht geändert werden."));
        QCOMPARE(lockedSlow.entry, -1);
        QCOMPARE(lockedSlow.rate, 45.0);
    }
};

QTEST_GUILESS_MAIN(TestStatisticsExport)
#include "test_statisticsexport.moc"
