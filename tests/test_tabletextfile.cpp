/*
 * Checks how table windows and capture windows are saved as text files and read back. Each slot
 * builds a grid, saves it with exportTableText or exportCaptureText into a temporary directory,
 * and then checks either the bytes on disk or the grid that readTextTable or readCaptureFile
 * rebuilds from them. A ScriptedTextUi stands in for the user throughout. It supplies the range
 * dialog answer and a step count after which Cancel is pressed. It also records the messages
 * shown, the progress windows opened, every progress position and how often a window was closed.
 * Files that must survive a refused or failed save are first filled with "old" through putFile.
 */
#include "app/Catalogue.h"
#include "data/GraphTextFile.h"
#include "tables/TableTextFile.h"
#include "tables/TextTableReader.h"
#include "support/ScriptedTextUi.h"
#include "support/TextFiles.h"
#include "tables/TextGridModel.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

namespace {

// The first field false means "not all rows", so the two texts are read as the typed bounds,
// exactly as chooseRange receives them.
RangeEntry selection(const char *from, const char *to)
{
    return RangeEntry{false, QString::fromLatin1(from), QString::fromLatin1(to)};
}

// A table window grid with rows "r<i>" in column 1 and "<i>" in column 3 for i = 1..rows.
std::shared_ptr<TextGrid> numberedTable(int rows)
{
    // Column 0 also gets the row number, as the text reader fills it. Column 0 is not written to
    // the file: lines start with "r<i>". Columns 2, 4, 5 and 6 stay empty, so row 1 is saved as
    // "r1\t\t1\t\t\t\t\r\n".
    auto g = newListGrid();
    for (int i = 1; i <= rows; ++i) {
        g->setCell(0, i, QString::number(i));
        g->setCell(1, i, QStringLiteral("r%1").arg(i));
        g->setCell(3, i, QString::number(i));
    }
    return g;
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    // Splitting on '\n' alone leaves each line with its '\r'. The piece after the final newline is
    // empty and is dropped, so "a\r\nb\r\n" gives ["a\r", "b\r"].
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Each private slot is one test case. writtenAndReadBack runs once for each row that
// writtenAndReadBack_data adds.
class TestTableTextFile : public QObject {
    Q_OBJECT
private slots:
    void writtenAndReadBack_data();
    void writtenAndReadBack();
    void separatorFollowsName();
    void rangeOfRows();
    void startBeyondEndWritesNothing();
    void cancelAndOpenFailure();
    void captureAlways99Lines();
    void captureReadBack();
};

// Two locales cover a comma and a point as the decimal separator in the saved times and levels.
void TestTableTextFile::writtenAndReadBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("German") << QStringLiteral("de_DE");
    QTest::newRow("English") << QStringLiteral("en_US");
}

void TestTableTextFile::writtenAndReadBack()
{
    QFETCH(QString, locale);
    LocaleScope scope{QLocale(locale)};
    QTemporaryDir dir;
    // A graph export read into a table window, saved as a table and read back again.
    const std::vector<TDateTime> x = {dateTimeOf(2010, 12, 31, 23, 59, 59, 250), dateTimeOf(2011, 1, 1, 0, 0, 0, 5),
                                      dateTimeOf(2011, 1, 1, 0, 0, 1)};
    const std::vector<float> y = {56.7f, 100.0f, 30.1f};
    const QString graphName = dir.filePath(QStringLiteral("graph.txt"));
    ScriptedTextUi ui;
    // The graph export is only the source of realistic cells: three points with date, time and
    // level, tab-separated, which readTextTable turns into three data rows.
    QCOMPARE(exportGraphText(ui, graphName, x.data(), y.data(), 3, '\t').status, TextExportResult::Written);
    const TextReadResult first = readTextTable(graphName, '\t', ui);
    QVERIFY(first.grid);
    QCOMPARE(first.rows, qint64(3));

    const QString tableName = dir.filePath(QStringLiteral("table.txt"));
    // The old content is longer than the new file. The later check that exactly three lines remain
    // therefore shows the file is replaced whole, not overwritten in place.
    putFile(tableName, "an older file, longer than the new one, to be replaced whole\r\n\r\n\r\n\r\n\r\n");
    ScriptedTextUi saveUi;
    const TextExportResult saved = exportTableText(saveUi, tableName, *first.grid);
    QCOMPARE(saved.status, TextExportResult::Written);
    QCOMPARE(saved.lines, qint64(3));
    // Every field of columns 1 to 6 followed by a tab: the three empty cells give trailing tabs.
    const QList<QByteArray> graphLines = linesOf(fileBytes(graphName));
    const QList<QByteArray> tableLines = linesOf(fileBytes(tableName));
    QCOMPARE(tableLines.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(tableLines[i], graphLines[i].chopped(1) + "\t\t\t\t\r");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left

    const TextReadResult second = readTextTable(tableName, '\t', ui);
    QVERIFY(second.grid);
    QCOMPARE(second.rows, qint64(3));
    for (qint64 r = 1; r <= 3; ++r) {
        // On reading back, column 0 is renumbered 1..3 by the reader; it does not come from the
        // file.
        QCOMPARE(second.grid->cell(0, r), QString::number(r));
        for (int c = 1; c < 7; ++c)
            QCOMPARE(second.grid->cell(c, r), first.grid->cell(c, r));
    }
    // The time keeps the decimal separator it was written with under the current locale, so the
    // expected text depends on the data row.
    QCOMPARE(second.grid->cell(2, 1), locale == QLatin1String("de_DE") ? QString("23:59:59,250") : QString("23:59:59.250"));
    // Trailing empty fields still come back as empty cells, up to column 6 of the last row.
    QVERIFY(second.grid->cellEmpty(6, 3));

    // Comma-separated, cells that hold a comma or a quote come back whole.
    first.grid->setCell(4, 1, QStringLiteral("say \"a,b\""));
    // The ".csv" name alone makes the export use commas; the read then uses ',' to match.
    const QString csvName = dir.filePath(QStringLiteral("table.csv"));
    QCOMPARE(exportTableText(saveUi, csvName, *first.grid).status, TextExportResult::Written);
    const TextReadResult third = readTextTable(csvName, ',', ui);
    QCOMPARE(third.rows, qint64(3));
    for (qint64 r = 1; r <= 3; ++r)
        for (int c = 1; c < 7; ++c)
            QCOMPARE(third.grid->cell(c, r), first.grid->cell(c, r));
}

// The separator depends only on the final suffix: ".csv" in any letter case gives commas, and
// anything else gives tabs, including "c.csv.txt" and a name without any suffix. Only the first
// line's bytes are compared.
void TestTableTextFile::separatorFollowsName()
{
    QTemporaryDir dir;
    auto g = numberedTable(2);
    struct Case {
        const char *name;
        QByteArray first;
    };
    const Case cases[] = {{"A.CSV", "r1,,1,,,,\r\n"},
                          {"b.cSv", "r1,,1,,,,\r\n"},
                          {"c.csv.txt", "r1\t\t1\t\t\t\t\r\n"},
                          {"d.cap", "r1\t\t1\t\t\t\t\r\n"},
                          {"e", "r1\t\t1\t\t\t\t\r\n"}};
    for (const Case &c : cases) {
        const QString name = dir.filePath(QString::fromLatin1(c.name));
        ScriptedTextUi ui;
        QCOMPARE(exportTableText(ui, name, *g).status, TextExportResult::Written);
        QCOMPARE(fileBytes(name).left(c.first.size()), c.first);
    }
}

void TestTableTextFile::rangeOfRows()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.txt"));
    auto g = numberedTable(40);
    struct Case {
        RangeEntry entry;
        int first, last;
    };
    // The expected bounds show the rules: the default entry gives all 40 rows, reversed bounds are
    // swapped, "-3" becomes 3, "0" becomes 1, and "1000" is cut to the 40 rows.
    const Case cases[] = {{RangeEntry{}, 1, 40},
                          {selection("20", "5"), 5, 20},
                          {selection("-3", "7"), 3, 7},
                          {selection("0", "7"), 1, 7},
                          {selection("1", "1000"), 1, 40},
                          {selection("40", "40"), 40, 40}};
    for (const Case &c : cases) {
        ScriptedTextUi ui;
        ui.rangeAnswer = c.entry;
        const TextExportResult r = exportTableText(ui, name, *g);
        QCOMPARE(r.status, TextExportResult::Written);
        // The range dialog always gets the catalogue caption and the full row count, whatever
        // range is then chosen.
        QCOMPARE(ui.rangeCaption, LoadStr(40));
        QCOMPARE(ui.rangeCount, qint64(40));
        const QList<QByteArray> lines = linesOf(fileBytes(name));
        QCOMPARE(lines.size(), c.last - c.first + 1);
        QCOMPARE(lines.first(), QByteArray("r") + QByteArray::number(c.first) + "\t\t" + QByteArray::number(c.first)
                                    + "\t\t\t\t\r");
        QVERIFY(lines.last().startsWith(QByteArray("r") + QByteArray::number(c.last) + "\t"));
        // The progress window of the table export: its own caption in both languages.
        QCOMPARE(ui.opened.size(), size_t(1));
        QCOMPARE(ui.opened[0].caption, QStringLiteral("Saving Progress"));
        QCOMPARE(ui.opened[0].text, LoadStr(43));
        QCOMPARE(ui.opened[0].total, qint64(c.last - c.first + 1));
        QCOMPARE(qint64(ui.positions.size()), qint64(c.last - c.first + 1));
        QCOMPARE(ui.positions.back(), qint64(c.last - c.first + 1));
        QCOMPARE(ui.closed, 1);
    }
}

// Every refused range returns NotChosen without opening a progress window and leaves "old"
// untouched. A bad or out-of-range entry shows one message, while a cancelled dialog shows none.
void TestTableTextFile::startBeyondEndWritesNothing()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("keep.txt"));
    putFile(name, "old");
    auto g = numberedTable(40);
    struct Case {
        std::optional<RangeEntry> entry;
        int messages;
    };
    const Case cases[] = {{selection("41", "41"), 1},  // one past the end
                          {selection("50", "60"), 1},  // far beyond it
                          {selection("x", "3"), 1},    // not an integer
                          {std::nullopt, 0}};          // dialog cancelled
    for (const Case &c : cases) {
        ScriptedTextUi ui;
        ui.rangeAnswer = c.entry;
        QCOMPARE(exportTableText(ui, name, *g).status, TextExportResult::NotChosen);
        QCOMPARE(ui.messages.size(), c.messages);
        QVERIFY(ui.opened.empty());
        QCOMPARE(fileBytes(name), QByteArray("old"));
    }
    ScriptedTextUi ui;
    ui.rangeAnswer = selection("50", "60");
    exportTableText(ui, name, *g);
    // The message names both the start asked for (50) and the rows there are (40).
    QVERIFY(ui.messages.value(0).contains(QStringLiteral("50")));
    QVERIFY(ui.messages.value(0).contains(QStringLiteral("40")));
    // A grid without data rows has nothing to write: a message, and the old file stays.
    ScriptedTextUi empty;
    QCOMPARE(exportTableText(empty, name, TextGrid(7, 1)).status, TextExportResult::NotChosen);
    QCOMPARE(empty.messages.size(), 1);
    QCOMPARE(fileBytes(name), QByteArray("old"));
    // A new table window has its one empty data row, written as a line of separators.
    QCOMPARE(exportTableText(empty, name, *newListGrid()).status, TextExportResult::Written);
    // Six tabs: each of columns 1 to 6 is followed by one, even when empty, and then CRLF ends the
    // line.
    QCOMPARE(fileBytes(name), QByteArray("\t\t\t\t\t\t\r\n"));
}

// Cancel after four steps reports four lines and closes the window. The target still holds "old"
// and the directory holds only keep.txt, so the partly written output is not left behind under any
// name.
void TestTableTextFile::cancelAndOpenFailure()
{
    QTemporaryDir dir;
    auto g = numberedTable(10);
    const QString name = dir.filePath(QStringLiteral("keep.txt"));
    putFile(name, "old");
    ScriptedTextUi ui;
    ui.cancelAfterSteps = 4;
    const TextExportResult r = exportTableText(ui, name, *g);
    QCOMPARE(r.status, TextExportResult::Cancelled);
    QCOMPARE(r.lines, qint64(4));
    QCOMPARE(ui.closed, 1);
    QCOMPARE(fileBytes(name), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});

    // A file that cannot be created: the progress window closes, no message, nothing written.
    const QString bad = dir.filePath(QStringLiteral("no/such/folder/t.txt"));
    ScriptedTextUi ui2;
    QCOMPARE(exportTableText(ui2, bad, *g).status, TextExportResult::OpenFailed);
    QCOMPARE(ui2.opened.size(), size_t(1));
    QCOMPARE(ui2.closed, 1);
    QVERIFY(ui2.messages.isEmpty());
    ScriptedTextUi ui3;
    QCOMPARE(exportCaptureText(ui3, bad, *newDataCaptureGrid()).status, TextExportResult::OpenFailed);
    QVERIFY(ui3.messages.isEmpty());
    QVERIFY(ui3.opened.empty());
}

// A capture save always writes rows 1 to 99 of columns 1 to 5, each field followed by a tab. It
// asks no range and shows no progress window. Cells beyond row 99 are ignored.
void TestTableTextFile::captureAlways99Lines()
{
    QTemporaryDir dir;
    auto g = newDataCaptureGrid();
    // No locale is set here: cell texts such as "56,7" are written as they stand, not reformatted.
    const char *row1[] = {"56,7", "31.12.2010", "14:05:30", "A", "F"};
    for (int c = 1; c <= 5; ++c)
        g->setCell(c, 1, QString::fromLatin1(row1[c - 1]));
    g->setCell(1, 3, QStringLiteral("70,0"));
    g->setCell(1, 100, QStringLiteral("not written"));

    const QString name = dir.filePath(QStringLiteral("values.cap"));
    ScriptedTextUi ui;
    const TextExportResult r = exportCaptureText(ui, name, *g);
    QCOMPARE(r.status, TextExportResult::Written);
    QCOMPARE(r.lines, qint64(99));
    QVERIFY(ui.opened.empty());  // no range dialog, no progress window
    // The range count stays at -1, which together with the empty opened list shows the range
    // dialog was never reached.
    QCOMPARE(ui.rangeCount, qint64(-1));
    const QByteArray bytes = fileBytes(name);
    const QList<QByteArray> lines = linesOf(bytes);
    QCOMPARE(lines.size(), 99);
    QCOMPARE(lines[0], QByteArray("56,7\t31.12.2010\t14:05:30\tA\tF\t\r"));
    QCOMPARE(lines[1], QByteArray("\t\t\t\t\t\r"));
    QCOMPARE(lines[2], QByteArray("70,0\t\t\t\t\t\r"));
    QCOMPARE(lines[98], QByteArray("\t\t\t\t\t\r"));
    QVERIFY(!bytes.contains("not written"));

    // Commas by name, 99 lines also for an empty window.
    const QString csv = dir.filePath(QStringLiteral("values.CSV"));
    QCOMPARE(exportCaptureText(ui, csv, *newDataCaptureGrid()).status, TextExportResult::Written);
    // An empty capture window still gives 99 lines, each five commas and CRLF.
    QCOMPARE(fileBytes(csv), QByteArray(",,,,,\r\n").repeated(99));
}

// The German locale matches the texts written into the cells, such as "51,0" and "01.01.2011".
void TestTableTextFile::captureReadBack()
{
    LocaleScope scope{QLocale(QStringLiteral("de_DE"))};
    QTemporaryDir dir;
    auto g = newDataCaptureGrid();
    for (int r = 1; r <= 5; ++r) {
        g->setCell(1, r, QStringLiteral("%1,0").arg(50 + r));
        g->setCell(2, r, QStringLiteral("0%1.01.2011").arg(r));
        g->setCell(3, r, QStringLiteral("10:00:0%1").arg(r));
        g->setCell(4, r, QStringLiteral("C"));
        g->setCell(5, r, QStringLiteral("S"));
    }
    const QString name = dir.filePath(QStringLiteral("v.cap"));
    ScriptedTextUi ui;
    QCOMPARE(exportCaptureText(ui, name, *g).status, TextExportResult::Written);
    // A line of separators only still holds a separator: all 99 lines are read, the empty ones
    // as empty rows.
    const TextReadResult back = readCaptureFile(name, ui);
    QVERIFY(back.grid);
    // The file's 99 lines count as 99 rows, while the grid reports 101 rows.
    QCOMPARE(back.rows, qint64(99));
    QCOMPARE(back.grid->rowCount(), qint64(101));
    for (qint64 r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            QCOMPARE(back.grid->cell(c, r), g->cell(c, r));
    QVERIFY(back.grid->cellEmpty(1, 6));
    // The reader gives column 0 the header "No".
    QCOMPARE(back.grid->cell(0, 0), QStringLiteral("No"));
}

// QTEST_GUILESS_MAIN builds a main() with a QCoreApplication. Including the .moc file is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTableTextFile)
#include "test_tabletextfile.moc"
