/*
 * Tests the text export of graph points and the readers that load such files back. Each slot sets
 * a default locale through LocaleGuard, builds points with at, and calls exportGraphText with a
 * ScriptedTextUi. That object answers the range dialog, can cancel after some steps, and records
 * progress calls and messages, so each slot can check the status, line count and exact file bytes.
 * One round trip reads the files back through readTextTable and convertTableToGraph. Other slots
 * cover a zero time ending the export, rejected ranges, cancelling, open failure, separator choice
 * by file name and the line-by-line formatter.
 */
#include "app/Catalogue.h"
#include "data/DateTimeText.h"
#include "data/GraphTextFile.h"
#include "tables/TableToGraph.h"
#include "tables/TextTableReader.h"
#include "support/ScriptedTextUi.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

namespace {

// Day zero of TDateTime: whole days count from this date, and the time of day is the fraction of a
// day.
const QDate kEpoch(1899, 12, 30);

TDateTime at(int y, int mo, int d, int h, int mi, int s, int ms)
{
    // For example, at(2010, 12, 31, 23, 59, 55, 5) gives 40543 days plus (86395 * 1000 + 5) /
    // 86400000 of a day.
    return double(kEpoch.daysTo(QDate(y, mo, d))) + ((h * 3600.0 + mi * 60.0 + s) * 1000.0 + ms) / 86400000.0;
}

// The member saved is default-constructed before the body runs, so it holds the previous default
// locale. The destructor restores it when the test's scope ends.
struct LocaleGuard {
    QLocale saved;
    explicit LocaleGuard(const QLocale &l) { QLocale::setDefault(l); }
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

// A file that cannot be opened yields a marker rather than an empty array, so a missing file never
// matches an expected empty one.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    // A failed QVERIFY here returns only from this helper; the calling test keeps running and is
    // reported as failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Ten points, one second apart from 31.12.2010 23:59:55.5, so the day changes after the 5th.
struct Points {
    std::vector<TDateTime> x;
    std::vector<float> y;
    Points()
    {
        for (int i = 0; i < 10; ++i) {
            // Adding i / 86400.0 adds i seconds. Points 0 to 4 fall on 31.12.2010 and points 5 to
            // 9 on 01.01.2011. The y values run from 50.0 to 54.5 in steps of 0.5.
            x.push_back(at(2010, 12, 31, 23, 59, 55, 5) + i / 86400.0);
            y.push_back(50.0f + i * 0.5f);
        }
    }
};

RangeEntry selection(const char *from, const char *to)
{
    return RangeEntry{false, QString::fromLatin1(from), QString::fromLatin1(to)};
}

} // namespace

class TestGraphTextFile : public QObject {
    Q_OBJECT
private slots:
    void germanTabFile();
    void writtenAndReadBackUnderGermanAndEnglishSettings();
    void timeZeroEndsExport();
    void nothingWrittenWithoutRange();
    void cancelLeavesOldFile();
    void openFailureIsSilent();
    void separatorByName();
    void lineByLine();
};

void TestGraphTextFile::germanTabFile()
{
    LocaleGuard guard{QLocale(QStringLiteral("de_DE"))};
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.txt"));
    writeFile(name, "an older, longer file that must be replaced completely\r\n");
    Points p;
    ScriptedTextUi ui;
    // The range is one-based and inclusive: "4" to "7" selects indices 3 to 6, which gives four
    // lines across the day change, with values 51.5 to 53.0.
    ui.rangeAnswer = selection("4", "7");
    const TextExportResult r = exportGraphText(ui, name, p.x.data(), p.y.data(), qint64(p.x.size()), '\t');
    QCOMPARE(r.status, TextExportResult::Written);
    QCOMPARE(r.lines, qint64(4));
    // The file holds exactly these bytes, so the older, longer content is replaced rather than
    // overwritten in part.
    QCOMPARE(readAll(name), QByteArray("31.12.2010\t23:59:58,005\t51,5\r\n"
                                       "31.12.2010\t23:59:59,005\t52,0\r\n"
                                       "01.01.2011\t00:00:00,005\t52,5\r\n"
                                       "01.01.2011\t00:00:01,005\t53,0\r\n"));
    QCOMPARE(ui.rangeCaption, LoadStr(40));
    QCOMPARE(ui.rangeCount, qint64(10));
    QCOMPARE(ui.opened.size(), size_t(1));
    QCOMPARE(ui.opened[0].caption, LoadStr(42));
    QCOMPARE(ui.opened[0].text, LoadStr(43));
    QCOMPARE(ui.opened[0].total, qint64(4));
    QVERIFY(!ui.opened[0].processEvents);
    // Progress advances once per written line, up to the total of 4 given when the progress was
    // opened.
    QCOMPARE(ui.positions, (std::vector<qint64>{1, 2, 3, 4}));
    QCOMPARE(ui.closed, 1);
    QVERIFY(ui.messages.isEmpty());
    // No temporary or backup file is left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.txt")});
}

void TestGraphTextFile::writtenAndReadBackUnderGermanAndEnglishSettings()
{
    // Milliseconds that a count without leading zeros wrote ambiguously, and a reading out of the
    // meter's range (no level), which has no line.
    const int ms[] = {5, 50, 90, 123, 250, 999, 0};
    std::vector<TDateTime> x;
    std::vector<float> y;
    for (int i = 0; i < 7; ++i) {
        x.push_back(at(2010, 12, 31, 14, 5, 30 + i, ms[i]));
        y.push_back(i == 3 ? std::numeric_limits<float>::quiet_NaN() : 56.7f + float(i));
    }
    // Input index 3 holds NaN and gets no line, so written maps each output line to its source
    // point.
    const size_t written[] = {0, 1, 2, 4, 5, 6};
    QTemporaryDir dir;
    struct Case {
        const char *locale;
        char sep;
        QByteArray firstLine;
    };
    // Under German settings the comma separator clashes with the decimal comma in the time and
    // value, so those fields are quoted. The English cases need no quotes.
    const Case cases[] = {{"de_DE", '\t', "31.12.2010\t14:05:30,005\t56,7\r\n"},
                          {"de_DE", ',', "31.12.2010,\"14:05:30,005\",\"56,7\"\r\n"},
                          {"en_US", '\t', "12/31/2010\t14:05:30.005\t56.7\r\n"},
                          {"en_US", ',', "12/31/2010,14:05:30.005,56.7\r\n"}};
    for (const Case &c : cases) {
        LocaleGuard guard{QLocale(QString::fromLatin1(c.locale))};
        const QString name = dir.filePath(QStringLiteral("%1%2").arg(c.locale, c.sep == ',' ? ".csv" : ".txt"));
        ScriptedTextUi ui;
        const TextExportResult r = exportGraphText(ui, name, x.data(), y.data(), qint64(x.size()), c.sep);
        QCOMPARE(r.status, TextExportResult::Written);
        QCOMPARE(r.lines, qint64(6));
        const QByteArray bytes = readAll(name);
        QVERIFY2(bytes.startsWith(c.firstLine), bytes.constData());
        QCOMPARE(bytes.count("\r\n"), qsizetype(6));
        // Back through the table window and its graph: every millisecond and level as written.
        const TextReadResult back = readTextTable(name, c.sep, ui);
        QCOMPARE(back.rows, qint64(6));
        const TableGraph g = convertTableToGraph(*back.grid, ui);
        QCOMPARE(g.status, TableGraph::Converted);
        for (int i = 0; i < 6; ++i) {
            // The difference in days times 86400000 is milliseconds, and it must stay under 0.01
            // ms. The time cell is printed when the check fails.
            QVERIFY2(std::fabs(g.xs[size_t(i)] - x[written[i]]) * 86400000.0 < 0.01, qPrintable(back.grid->cell(2, i + 1)));
            QCOMPARE(g.ys[size_t(i)], y[written[i]]);
        }
    }

    // An older file wrote the milliseconds without leading zeros: the digits are a count of
    // milliseconds, under either settings, and the table shows them as written now.
    for (const char *locale : {"de_DE", "en_US"}) {
        LocaleGuard guard{QLocale(QString::fromLatin1(locale))};
        const bool de = QLatin1String(locale) == QLatin1String("de_DE");
        const QString name = dir.filePath(QStringLiteral("old-%1.txt").arg(locale));
        const QByteArray date = de ? "31.12.2010" : "12/31/2010";
        // These lines use a dot before the milliseconds under both settings: ".5" means 5 ms and
        // ".90" means 90 ms, not 500 or 900.
        writeFile(name, date + "\t14:05:30.5\t56,7\r\n" + date + "\t14:05:31.90\t56,7\r\n" + date
                            + "\t14:05:32.250\t56,7\r\n" + date + "\t14:05:33.0\t56,7\r\n");
        ScriptedTextUi ui;
        const TextReadResult back = readTextTable(name, '\t', ui);
        QCOMPARE(back.rows, qint64(4));
        const QString d = de ? QStringLiteral(",") : QStringLiteral(".");
        // The reader shows the time again with three millisecond digits and the current locale's
        // decimal separator.
        QCOMPARE(back.grid->cell(2, 1), "14:05:30" + d + "005");
        QCOMPARE(back.grid->cell(2, 2), "14:05:31" + d + "090");
        QCOMPARE(back.grid->cell(2, 3), "14:05:32" + d + "250");
        QCOMPARE(back.grid->cell(2, 4), "14:05:33" + d + "000");
        const TableGraph g = convertTableToGraph(*back.grid, ui);
        const int want[] = {5, 90, 250, 0};
        for (int i = 0; i < 4; ++i)
            QVERIFY(std::fabs(g.xs[size_t(i)] - at(2010, 12, 31, 14, 5, 30 + i, want[i])) * 86400000.0 < 0.01);
        const RegionalFormat f = RegionalFormat::current();
        // The short ".90" form and the padded ",090" form must parse to the same instant.
        QCOMPARE(textToDateTime((date + " 14:05:31.90").toStdString(), f), textToDateTime((date + " 14:05:31,090").toStdString(), f));
    }
}

void TestGraphTextFile::timeZeroEndsExport()
{
    LocaleGuard guard{QLocale(QStringLiteral("de_DE"))};
    QTemporaryDir dir;
    Points p;
    // A time of exactly zero at the fifth point stops the export there.
    p.x[4] = 0.0;
    const RangeEntry ranges[] = {RangeEntry{}, selection("1", "10"), selection("1", "5"), selection("2", "1000")};
    // The whole range, 1 to 10 and 1 to 5 each write indices 0 to 3. A range of 2 to 1000 writes
    // indices 1 to 3, so an end past the ten points is accepted.
    const qint64 expected[] = {4, 4, 4, 3};
    for (int k = 0; k < 4; ++k) {
        const QString name = dir.filePath(QStringLiteral("z%1.txt").arg(k));
        ScriptedTextUi ui;
        ui.rangeAnswer = ranges[k];
        const TextExportResult r = exportGraphText(ui, name, p.x.data(), p.y.data(), qint64(p.x.size()), '\t');
        QCOMPARE(r.status, TextExportResult::Written);
        QCOMPARE(r.lines, expected[k]);
        QCOMPARE(readAll(name).count("\r\n"), qsizetype(expected[k]));
        QCOMPARE(ui.closed, 1);
    }
    // A range that starts after the zero point writes it from there on.
    ScriptedTextUi ui;
    // Starting at "6" skips the zero at index 4 and writes indices 5 to 9, five lines.
    ui.rangeAnswer = selection("6", "10");
    const QString name = dir.filePath(QStringLiteral("after.txt"));
    QCOMPARE(exportGraphText(ui, name, p.x.data(), p.y.data(), 10, '\t').lines, qint64(5));
    // A zero point first: an empty file.
    p.x[0] = 0.0;
    ui.rangeAnswer = RangeEntry{};
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    QCOMPARE(exportGraphText(ui, empty, p.x.data(), p.y.data(), 10, '\t').status, TextExportResult::Written);
    QCOMPARE(readAll(empty), QByteArray());
}

void TestGraphTextFile::nothingWrittenWithoutRange()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("keep.txt"));
    writeFile(name, "old");
    Points p;
    struct Case {
        std::optional<RangeEntry> entry;
        qint64 count;
        bool message;
    };
    // Every case keeps "old" and opens no progress. Only the cancelled dialog shows no message.
    const Case cases[] = {{std::nullopt, 10, false},      // dialog cancelled
                          {selection("x", "3"), 10, true}, // not an integer
                          {selection("11", "20"), 10, true},  // start beyond the end
                          {RangeEntry{}, 0, true}};        // no points
    for (const Case &c : cases) {
        ScriptedTextUi ui;
        ui.rangeAnswer = c.entry;
        const TextExportResult r = exportGraphText(ui, name, p.x.data(), p.y.data(), c.count, '\t');
        QCOMPARE(r.status, TextExportResult::NotChosen);
        QCOMPARE(ui.messages.size(), c.message ? 1 : 0);
        QVERIFY(ui.opened.empty());
        QCOMPARE(readAll(name), QByteArray("old"));
    }
    ScriptedTextUi ui;
    // An empty end text is rejected with exactly one message, string 41.
    ui.rangeAnswer = selection("1", "");
    exportGraphText(ui, name, p.x.data(), p.y.data(), 10, '\t');
    QCOMPARE(ui.messages, QStringList{LoadStr(41)});
}

void TestGraphTextFile::cancelLeavesOldFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("keep.txt"));
    writeFile(name, "old");
    Points p;
    ScriptedTextUi ui;
    // Three lines are counted when the cancel comes. The checks below show that nothing reaches
    // the target: it keeps "old" and no other file appears.
    ui.cancelAfterSteps = 3;
    const TextExportResult r = exportGraphText(ui, name, p.x.data(), p.y.data(), 10, '\t');
    QCOMPARE(r.status, TextExportResult::Cancelled);
    QCOMPARE(r.lines, qint64(3));
    QCOMPARE(ui.closed, 1);
    QCOMPARE(readAll(name), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
    // Cancelled without an old file: no file at all.
    const QString fresh = dir.filePath(QStringLiteral("new.txt"));
    ScriptedTextUi ui2;
    ui2.cancelAfterSteps = 1;
    // Cancelling after one step leaves no new file at the target path.
    QCOMPARE(exportGraphText(ui2, fresh, p.x.data(), p.y.data(), 10, '\t').status, TextExportResult::Cancelled);
    QVERIFY(!QFile::exists(fresh));
}

void TestGraphTextFile::openFailureIsSilent()
{
    QTemporaryDir dir;
    Points p;
    ScriptedTextUi ui;
    const QString name = dir.filePath(QStringLiteral("no/such/folder/a.txt"));
    // The parent folders do not exist. Progress is still opened and closed once, but no position
    // is set and no message is shown.
    const TextExportResult r = exportGraphText(ui, name, p.x.data(), p.y.data(), 10, '\t');
    QCOMPARE(r.status, TextExportResult::OpenFailed);
    QCOMPARE(ui.opened.size(), size_t(1));
    QCOMPARE(ui.closed, 1);
    QVERIFY(ui.positions.empty());
    QVERIFY(ui.messages.isEmpty());
}

void TestGraphTextFile::separatorByName()
{
    // A comma is chosen when the name ends in "csv" in any letter case, even without a dot
    // ("acsv"). Otherwise a tab is chosen, as for ".csv.txt" or "sv".
    QCOMPARE(separatorForFileName(QStringLiteral("/x/a.CSV")), ',');
    QCOMPARE(separatorForFileName(QStringLiteral("a.csv")), ',');
    QCOMPARE(separatorForFileName(QStringLiteral("a.cSv")), ',');
    QCOMPARE(separatorForFileName(QStringLiteral("a.csv.txt")), '\t');
    QCOMPARE(separatorForFileName(QStringLiteral("a.txt")), '\t');
    QCOMPARE(separatorForFileName(QStringLiteral("acsv")), ',');
    QCOMPARE(separatorForFileName(QStringLiteral("sv")), '\t');
}

void TestGraphTextFile::lineByLine()
{
    // A live recording appends one line per sample to an open file; the lines equal the export's.
    LocaleGuard guard{QLocale(QStringLiteral("de_DE"))};
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("live.txt"));
    Points p;
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Given only a separator, the formatter formats under the current default locale, de_DE
        // here.
        GraphLineFormatter lines('\t');
        for (int i = 0; i < 10; ++i) {
            QVERIFY(lines.write(f, p.x[size_t(i)], p.y[size_t(i)]));
            QVERIFY(f.flush());
            // Each line is 30 bytes, for example "31.12.2010\t23:59:55,005\t50,0\r\n", so after
            // each flush the size is 30 times the lines written.
            QCOMPARE(QFileInfo(name).size(), qint64(30 * (i + 1)));
        }
    }
    ScriptedTextUi ui;
    const QString exported = dir.filePath(QStringLiteral("export.txt"));
    QCOMPARE(exportGraphText(ui, exported, p.x.data(), p.y.data(), 10, '\t').lines, qint64(10));
    // Writing line by line must give the same bytes as exporting all ten points at once.
    QCOMPARE(readAll(name), readAll(exported));

    // The formatter follows the locale it was given, not a later default.
    GraphLineFormatter english(',', RegionalFormat::of(QLocale(QStringLiteral("en_US"))));
    QByteArray out;
    english.append(out, at(2010, 12, 31, 14, 5, 30, 250), 56.7f);
    QCOMPARE(out, QByteArray("12/31/2010,14:05:30.250,56.7\r\n"));
    // A device that takes nothing.
    QBuffer closed;
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): device not open");
    QVERIFY(!english.write(closed, 1.0, 1.0f));
}

// Runs the slots without creating a GUI application.
QTEST_GUILESS_MAIN(TestGraphTextFile)
#include "test_graphtextfile.moc"
