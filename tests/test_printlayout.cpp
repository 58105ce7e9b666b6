// Layout of a printed table: aligned columns as wide as their texts, numbers at the right, columns
// and rows with nothing to print left out, pages for the rows.
#include "tables/PrintLayout.h"
#include "tables/TextGridModel.h"

#include <QtTest>

class TestPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void tableColumnsAlign();
    void singleValuesLeaveEmptyPlacesOut();
};

void TestPrintLayout::tableColumnsAlign()
{
    // List grid with five rows; rows 1 to 3 get number, date, time and level, plus text in column
    // 6 that the layout does not print.
    auto g = newListGrid();
    g->setRowCount(5);
    const char *levels[] = {"56,7", "102,5", "7,0"};
    for (int r = 1; r <= 3; ++r) {
        g->setCell(0, r, QString::number(r * 5));
        g->setCell(1, r, QStringLiteral("31.12.2010"));
        g->setCell(2, r, QStringLiteral("14:05:3%1.500").arg(r));
        g->setCell(3, r, QString::fromLatin1(levels[r - 1]));
        g->setCell(6, r, QStringLiteral("never printed"));
    }
    // Row 4 is empty, row 5 holds a date only.
    g->setCell(1, 5, QStringLiteral("01.01.2011"));
    const TablePrintLayout l = tablePrintLayout(*g, TablePrintKind::List);
    // Each width is the longest text in its column, header included: "Nr" and "10" give 2, the
    // date 10, "14:05:31.500" 12, "102,5" 5.
    QCOMPARE(l.columns, (std::vector<int>{0, 1, 2, 3}));
    QCOMPARE(l.widths, (std::vector<int>{2, 10, 12, 5}));
    QCOMPARE(l.rightAligned, (std::vector<bool>{true, false, false, true}));
    QCOMPARE(l.rows, (std::vector<qint64>{1, 2, 3, 5}));
    // Columns are joined by three spaces; numbers and levels are padded on the left, so " 5" lines
    // up under "Nr" and "56,7" ends under "Wert".
    QCOMPARE(tablePrintLine(*g, l, 0), QStringLiteral("Nr   Datum        Zeit            Wert"));
    QCOMPARE(tablePrintLine(*g, l, 1), QStringLiteral(" 5   31.12.2010   14:05:31.500    56,7"));
    QCOMPARE(tablePrintLine(*g, l, 2), QStringLiteral("10   31.12.2010   14:05:32.500   102,5"));
    // Row 5's empty number column is padded to its width, and the line ends after the date with no
    // trailing blanks.
    QCOMPARE(tablePrintLine(*g, l, 5), QStringLiteral("     01.01.2011"));
    // Every line has the columns at the same places.
    for (qint64 r : {0, 1, 2, 3})
        QCOMPARE(tablePrintLine(*g, l, r).size(), qsizetype(2 + 3 + 10 + 3 + 12 + 3 + 5));

    // Pages are rows over rows per page rounded up, at least one; with 0 rows per page, 5 rows
    // give 5 pages.
    QCOMPARE(tablePrintPages(0, 40), qint64(1));
    QCOMPARE(tablePrintPages(40, 40), qint64(1));
    QCOMPARE(tablePrintPages(41, 40), qint64(2));
    QCOMPARE(tablePrintPages(5, 0), qint64(5));
}

void TestPrintLayout::singleValuesLeaveEmptyPlacesOut()
{
    // Rows are filled out of order; row 50 holds only a date and is left out, and the rest come
    // back sorted.
    auto g = newDataCaptureGrid();
    g->setRow(1, {"01", "56,7", "31.12.2010", "14:05:30", "dBA", "FAST"});
    g->setRow(100, {"100", "102,0", "01.01.2011", "08:00:00", "dBC", "SLOW"});
    g->setRow(7, {"07", "----", "02.01.2011", "09:00:00", "dBA", "FAST"}); // out of range
    g->setCell(2, 50, QStringLiteral("a date without a value"));
    const TablePrintLayout l = tablePrintLayout(*g, TablePrintKind::DataCapture);
    QCOMPARE(l.rows, (std::vector<qint64>{1, 7, 100}));
    QCOMPARE(l.columns.size(), size_t(6));
    // Values are right-aligned: "56,7" starts where the last four characters of "102,0" start, and
    // "----" in the same place.
    QCOMPARE(tablePrintLine(*g, l, 1).indexOf(QStringLiteral("56,7")), tablePrintLine(*g, l, 100).indexOf(QStringLiteral("02,0")));
    QCOMPARE(tablePrintLine(*g, l, 7).indexOf(QStringLiteral("----")), tablePrintLine(*g, l, 100).indexOf(QStringLiteral("02,0")));
    // "No" is right-aligned to the width of "100", then three spaces, then "Wert" right-aligned to
    // the five characters of "102,0".
    QVERIFY(tablePrintLine(*g, l, 0).startsWith(QStringLiteral(" No    Wert")));
    QCOMPARE(tablePrintPages(qint64(l.rows.size()), 40), qint64(1));
}

QTEST_GUILESS_MAIN(TestPrintLayout)
#include "test_printlayout.moc"
