/*
 * Tests the table windows, the range and progress dialog, and table printing through their
 * widgets, with a German default locale set once for all tests. Modal dialogs are answered by
 * whenScopeShown, which polls the event loop until the range dialog is the active modal widget and
 * then runs the given answer, so askRange and saveAs can be called as ordinary blocking calls.
 * MessageLog captures message texts for as long as it lives instead of letting them be shown.
 * writeTable produces small tab-separated input files. The custom main creates a K352Application
 * rather than a plain application object before running the tests.
 */
#include "app/Catalogue.h"
#include "app/ui/K352Application.h"
#include "data/ui/ScopeTextUi.h"
#include "data/ui/TfrmScope.h"
#include "support/TextFiles.h"
#include "tables/ui/GridView.h"
#include "tables/ui/TablePrinter.h"
#include "tables/ui/TfrmDataCapture.h"
#include "tables/ui/TfrmList.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs answer on the range dialog once it is up (modal), from the event loop.
void whenScopeShown(std::function<void(TfrmScope *)> answer)
{
    // Re-arms itself with another zero-delay timer until the dialog is up. The call that shows the
    // dialog may not have reached its modal loop yet when the timer first fires. Once the dialog
    // is found, the answer runs exactly once.
    QTimer::singleShot(0, [answer] {
        auto *scope = qobject_cast<TfrmScope *>(QApplication::activeModalWidget());
        if (!scope) {
            whenScopeShown(answer);
            return;
        }
        answer(scope);
    });
}

// While the object lives, every message is appended to texts and answered with Ok. The destructor
// clears the responder again.
struct MessageLog {
    QStringList texts;
    MessageLog()
    {
        setMessageResponder([this](const QString &text, QMessageBox::StandardButtons) {
            texts << text;
            return QMessageBox::Ok;
        });
    }
    ~MessageLog() { setMessageResponder(nullptr); }
};

// Writes rows lines of date, time and level, separated by tabs, with CRLF line ends. Row i gets
// second 10 + i % 50 and level 5 followed by i % 10 and ",0". For example, row 0 gives 14:00:10
// and 50,0, and row 4 gives 14:00:14 and 54,0.
QString writeTable(QTemporaryDir &dir, const QString &name, int rows)
{
    QByteArray text;
    for (int i = 0; i < rows; ++i)
        text += "31.12.2010\t14:00:" + QByteArray::number(10 + i % 50) + "\t5" + QByteArray::number(i % 10) + ",0\r\n";
    const QString path = dir.filePath(name);
    putFile(path, text);
    return path;
}

} // namespace

class GuiTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void scopeStartsHidden();
    void rangeDialog();
    void progressWindowCancel();
    void tableWindowFromFile();
    void tableWindowSave();
    void outputToGraph();
    void activation();
    void singleValuesWindow();
    void printToPdf();
};

void GuiTables::initTestCase()
{
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
}

void GuiTables::scopeStartsHidden()
{
    TfrmScope scope;
    QCOMPARE(scope.windowTitle(), QStringLiteral("Druckbereich"));
    QCOMPARE(scope.size(), QSize(329, 100));
    QVERIFY(scope.windowFlags() & Qt::WindowStaysOnTopHint);
    scope.show();
    // show() must not reveal any of these parts. Each one is checked by object name, so a failure
    // names the widget that is visible.
    for (QWidget *w : {static_cast<QWidget *>(scope.GroupBox1), static_cast<QWidget *>(scope.BitBtn1),
                       static_cast<QWidget *>(scope.BitBtn2), static_cast<QWidget *>(scope.Progress1),
                       static_cast<QWidget *>(scope.SText1), static_cast<QWidget *>(scope.SText2),
                       static_cast<QWidget *>(scope.lblBytesReceived), static_cast<QWidget *>(scope.lblTotalBytes)})
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(scope.radAll->isChecked());
    QCOMPARE(scope.radAll->text(), QStringLiteral("Alle"));
    QCOMPARE(scope.radNo->text(), QStringLiteral(" Auswahl "));
    QCOMPARE(scope.Label1->text(), QStringLiteral("von"));
    QCOMPARE(scope.Label2->text(), QStringLiteral("zu"));
    QCOMPARE(scope.BitBtn2->text(), QStringLiteral(" Abbrechen "));
    QCOMPARE(scope.SText1->text(), QStringLiteral("Daten erhalten"));
    QCOMPARE(scope.SText2->text(), QStringLiteral("Gesamtdaten"));
}

void GuiTables::rangeDialog()
{
    ScopeTextUi ui;
    // OK with a selection.
    QString caption, from, to;
    bool groupShown = false;
    whenScopeShown([&](TfrmScope *scope) {
        caption = scope->windowTitle();
        from = scope->edtSelFrom->text();
        to = scope->edtSelTo->text();
        // Checked inside the answer, because once OK closes the dialog, the visibility of its
        // parts no longer tells anything.
        groupShown = scope->GroupBox1->isVisible() && scope->BitBtn1->isVisible() && !scope->Progress1->isVisible();
        scope->radNo->setChecked(true);
        scope->edtSelFrom->setText(QStringLiteral("20"));
        // From lies above To, yet askRange hands both texts back exactly as entered, with no
        // ordering or range check.
        scope->edtSelTo->setText(QStringLiteral("5"));
        scope->BitBtn1->click();
    });
    std::optional<RangeEntry> entry = ui.askRange(QStringLiteral("Daten speichern"), 40);
    QVERIFY(entry);
    QCOMPARE(caption, QStringLiteral("Daten speichern"));
    // The selection is prefilled to span from 1 to the count passed to askRange, here 40.
    QCOMPARE(from, QStringLiteral("1"));
    QCOMPARE(to, QStringLiteral("40"));
    QVERIFY(groupShown);
    QVERIFY(!entry->all);
    QCOMPARE(entry->from, QStringLiteral("20"));
    QCOMPARE(entry->to, QStringLiteral("5"));

    // OK with "Alle".
    whenScopeShown([](TfrmScope *scope) { scope->BitBtn1->click(); });
    entry = ui.askRange(QStringLiteral("x"), 3);
    QVERIFY(entry && entry->all);

    // Cancel and the close box both give no range.
    whenScopeShown([](TfrmScope *scope) { scope->BitBtn2->click(); });
    QVERIFY(!ui.askRange(QStringLiteral("x"), 3));
    whenScopeShown([](TfrmScope *scope) { scope->close(); });
    QVERIFY(!ui.askRange(QStringLiteral("x"), 3));
}

void GuiTables::progressWindowCancel()
{
    ScopeTextUi ui;
    // With a refresh interval of 0, every step updates the text at once, so SText1 shows 2 after
    // the second step.
    ui.setRefreshInterval(0);
    ProgressSetup setup;
    setup.caption = QStringLiteral("Open Progress");
    setup.text = QStringLiteral("0");
    setup.total = 100;
    setup.showBar = false;
    setup.countInText = true;
    setup.processEvents = true;
    ui.progressOpen(setup);
    TfrmScope *scope = ui.progressWindow();
    QVERIFY(scope);
    QVERIFY(scope->isVisible());
    QCOMPARE(scope->windowTitle(), QStringLiteral("Open Progress"));
    QVERIFY(!scope->Progress1->isVisible());
    QVERIFY(scope->SText1->isVisible());
    QVERIFY(scope->BitBtn2->isVisible());
    QVERIFY(!scope->GroupBox1->isVisible());
    QCOMPARE(scope->result(), -1);
    QVERIFY(ui.progressStep(1));
    QVERIFY(ui.progressStep(2));
    QCOMPARE(scope->SText1->text(), QStringLiteral("2"));
    // Cancel only sets the result: the window stays until the caller closes it.
    QTimer::singleShot(0, scope->BitBtn2, &QPushButton::click);
    QVERIFY(!ui.progressStep(3));
    QVERIFY(scope->isVisible());
    QCOMPARE(scope->result(), int(TfrmScope::ResultCancel));
    ui.progressClose();
    QVERIFY(!ui.progressWindow());

    // An export's progress window: bar from 0 to the total; its close box counts as Cancel.
    setup = ProgressSetup{};
    setup.caption = LoadStr(42);
    setup.text = LoadStr(43);
    setup.total = 10;
    ui.progressOpen(setup);
    scope = ui.progressWindow();
    QVERIFY(scope->Progress1->isVisible());
    QCOMPARE(scope->Progress1->maximum(), 10);
    QCOMPARE(scope->result(), 0);
    QVERIFY(ui.progressStep(4));
    QCOMPARE(scope->Progress1->value(), 4);
    // On the export window, the close box leaves the window visible but makes the next step report
    // a cancel.
    scope->close();
    QVERIFY(scope->isVisible());
    QVERIFY(!ui.progressStep(5));
    ui.progressClose();

    // A count without a total is shown at the refresh pace only, not on every line.
    ScopeTextUi slow;
    // With 60000 ms between refreshes and no total, all thousand steps return true, yet the text
    // still shows the initial "0".
    slow.setRefreshInterval(60000);
    setup = ProgressSetup{};
    setup.text = QStringLiteral("0");
    setup.showBar = false;
    setup.countInText = true;
    slow.progressOpen(setup);
    for (qint64 i = 1; i <= 1000; ++i)
        QVERIFY(slow.progressStep(i));
    QCOMPARE(slow.progressWindow()->SText1->text(), QStringLiteral("0"));
}

void GuiTables::tableWindowFromFile()
{
    QTemporaryDir dir;
    const QString name = writeTable(dir, QStringLiteral("t.txt"), 5);
    // readTextFile returns a new window or null, as the missing-file case below shows, and the
    // unique_ptr deletes the window at the end.
    std::unique_ptr<TfrmList> list(TfrmList::readTextFile(name, '\t'));
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), name);
    list->show();
    TextGridModel *m = list->model();
    QCOMPARE(m->rowCount(), 5);
    // Column 0 holds the row number. The file's three fields fill columns 1 to 3, and the
    // remaining columns are empty. Row 4's time is 14:00:14 because writeTable gives it second 10
    // + 4.
    QCOMPARE(m->columnCount(), 7);
    QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Nr"));
    QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Wert"));
    QCOMPARE(m->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    QCOMPARE(m->data(m->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("1"));
    QCOMPARE(m->data(m->index(4, 2), Qt::DisplayRole).toString(), QStringLiteral("14:00:14"));
    QCOMPARE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable, Qt::ItemFlags());
    QCOMPARE(list->Grid1->verticalHeader()->defaultSectionSize(), 18);
    QCOMPARE(list->Grid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A missing file: no window.
    QVERIFY(!TfrmList::readTextFile(dir.filePath(QStringLiteral("missing.txt")), '\t'));
    QVERIFY(!TfrmDataCapture::readCaptureFile(dir.filePath(QStringLiteral("missing.cap"))));
}

void GuiTables::tableWindowSave()
{
    QTemporaryDir dir;
    std::unique_ptr<TfrmList> list(TfrmList::readTextFile(writeTable(dir, QStringLiteral("t.txt"), 5), '\t'));
    QVERIFY(list);
    const QString out = dir.filePath(QStringLiteral("out.CSV"));
    // The range answer selects rows 2 to 3, so only seconds 11 and 12, with levels 51,0 and 52,0,
    // are written. The row number is not written, the level is quoted because it contains the
    // separator, and the empty columns still get their commas.
    whenScopeShown([](TfrmScope *scope) {
        scope->radNo->setChecked(true);
        scope->edtSelFrom->setText(QStringLiteral("2"));
        scope->edtSelTo->setText(QStringLiteral("3"));
        scope->BitBtn1->click();
    });
    QCOMPARE(list->saveAs(out).status, TextExportResult::Written);
    QCOMPARE(fileBytes(out), QByteArray("31.12.2010,14:00:11,\"51,0\",,,,\r\n31.12.2010,14:00:12,\"52,0\",,,,\r\n"));
}

void GuiTables::outputToGraph()
{
    MessageLog log;
    QTemporaryDir dir;
    std::unique_ptr<TfrmList> list(TfrmList::readTextFile(writeTable(dir, QStringLiteral("t.txt"), 4), '\t'));
    QVERIFY(list);
    int calls = 0;
    TableGraph got;
    QString title;
    // The callback receives the converted graph and the window title. Counting its calls shows
    // whether anything was handed on.
    list->outputToGraph = [&](const TableGraph &graph, const QString &t) {
        ++calls;
        got = graph;
        title = t;
    };
    list->btnOutputToGraphClick();
    QCOMPARE(calls, 1);
    QCOMPARE(got.status, TableGraph::Converted);
    QCOMPARE(got.xs.size(), size_t(4));
    // Row 3 has level 53,0 from writeTable, and it is read with the German decimal comma as 53.0.
    QCOMPARE(got.ys[3], 53.0f);
    QCOMPARE(title, list->windowTitle());
    QVERIFY(log.texts.isEmpty());

    // No data: the message, nothing handed on.
    TfrmList empty;
    // The empty window reuses the same callback. It shows the message for LoadStr(83) and does not
    // call the callback, so calls stays at 1.
    empty.outputToGraph = list->outputToGraph;
    empty.btnOutputToGraphClick();
    QCOMPARE(calls, 1);
    QCOMPARE(log.texts, QStringList{LoadStr(83)});

    // A first row that does not convert: the message, and an empty result for the empty window.
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    // The time field "14:00:00;5" does not parse, so the first row fails to convert. The callback
    // is still called, with status BadEnds and no points, and the message quotes the date and time
    // joined by a space.
    putFile(bad, "31.12.2010\t14:00:00;5\t50,0\r\n");
    std::unique_ptr<TfrmList> badList(TfrmList::readTextFile(bad, '\t'));
    badList->outputToGraph = list->outputToGraph;
    badList->btnOutputToGraphClick();
    QCOMPARE(calls, 2);
    QCOMPARE(got.status, TableGraph::BadEnds);
    QVERIFY(got.xs.empty());
    QCOMPARE(log.texts.last(), QStringLiteral("'31.12.2010 14:00:00;5' is not a valid date and time"));
}

void GuiTables::activation()
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    bool enabled = false;
    auto *list = new TfrmList;
    list->onActivated = [&] { enabled = true; };
    bool closed = false;
    list->onClosed = [&] { closed = true; };
    QMdiSubWindow *sub = list->addToWorkspace(&area);
    auto *other = new QWidget;
    QMdiSubWindow *otherSub = area.addSubWindow(other);
    otherSub->show();
    area.setActiveSubWindow(otherSub);
    // Reset after the other sub-window became active, so only the switch back to the list window
    // can set the flag.
    enabled = false;
    area.setActiveSubWindow(sub);
    QVERIFY(enabled);
    QCOMPARE(sub->size().width() >= 387, true);
    QPointer<TfrmList> alive(list);
    // onClosed runs during close(), but the window is deleted later. That is why QTRY_VERIFY waits
    // for the QPointer to clear.
    sub->close();
    QVERIFY(closed);
    QTRY_VERIFY(!alive);
}

void GuiTables::singleValuesWindow()
{
    TfrmDataCapture window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Datenaufzeichnung"));
    window.show();
    TextGridModel *m = window.model();
    QCOMPARE(m->rowCount(), 100);
    QCOMPARE(m->columnCount(), 6);
    const QStringList header = {"No", "Wert", "Datum", "Zeit", "Wei.", "F/S"};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), header[c]);
    // Row numbers have at least two digits: row 0 shows 01, row 9 shows 10 and row 99 shows 100.
    QCOMPARE(m->data(m->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("01"));
    QCOMPARE(m->data(m->index(9, 0), Qt::DisplayRole).toString(), QStringLiteral("10"));
    QCOMPARE(m->data(m->index(99, 0), Qt::DisplayRole).toString(), QStringLiteral("100"));
    const int widths[] = {64, 81, 94, 90, 64, 64};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(window.Grid1->horizontalHeader()->sectionSize(c), widths[c]);

    // Saved and read back as a capture file.
    m->setCell(1, 2, QStringLiteral("61,5"));
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("v.cap"));
    QCOMPARE(window.saveAs(name).status, TextExportResult::Written);
    std::unique_ptr<TfrmDataCapture> back(TfrmDataCapture::readCaptureFile(name));
    QVERIFY(back);
    back->show();
    QCOMPARE(back->windowTitle(), name);
    QCOMPARE(back->model()->data(back->model()->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("61,5"));
    QCOMPARE(back->model()->data(back->model()->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("02"));
}

void GuiTables::printToPdf()
{
    // Skips the test instead of failing it when pdftotext is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printed pages");
    QTemporaryDir dir;
    // The text of each page, as a reader of the PDF file finds it.
    auto printTo = [&](const QString &file, const TextGrid &grid, TablePrintKind kind, QStringList &pages) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Of the path given as the title, only the file name part is checked for on each page
        // below.
        const TablePrintMetrics m = printTable(printer, grid, kind, QStringLiteral("/home/u/Messung Tür.txt"));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished();
        // pdftotext separates pages with form feeds. Dropping the empty pieces leaves one entry
        // per page.
        pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        return m;
    };
    auto g = newListGrid();
    QStringList pages;
    const TablePrintMetrics one = printTo(dir.filePath("empty.pdf"), *g, TablePrintKind::List, pages);
    QCOMPARE(one.pages, qint64(1));
    QVERIFY(one.rowsPerPage >= 30 && one.rowsPerPage < 80); // a readable size on A4 or Letter
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("Messung Tür.txt") && pages[0].contains("Nr") && pages[0].contains("Seite 1 von 1"));

    // Enough rows for three pages, every page with the title, the header and its number, the
    // columns in the same places on every line.
    const qint64 rows = 2 * one.rowsPerPage + 5;
    for (qint64 r = 1; r <= rows; ++r)
        g->setRow(r, {QByteArray::number(r).constData(), "31.12.2010", "14:00:00.500", r % 2 ? "50,0" : "101,5"});
    const TablePrintMetrics three = printTo(dir.filePath("big.pdf"), *g, TablePrintKind::List, pages);
    QCOMPARE(three.pages, qint64(3));
    QCOMPARE(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        QVERIFY(pages[p].contains("Messung Tür.txt"));
        QVERIFY(pages[p].contains(QStringLiteral("Seite %1 von 3").arg(p + 1)));
        QVERIFY(pages[p].contains(QRegularExpression("Nr +Datum +Zeit +Wert")));
    }
    QVERIFY(pages[2].contains(QRegularExpression(QStringLiteral("\\b%1 +31.12.2010").arg(rows))));
    const QStringList lines = pages[1].split(QLatin1Char('\n'));
    qsizetype levelEnd = -1;
    for (const QString &line : lines) {
        if (!line.contains("31.12.2010"))
            continue;
        // end is the index just past the level's decimal digit (the match of ",0" or ",5" plus 2).
        // Every data line on page 2 must put it at the same column, so the level column must be
        // right-aligned.
        const qsizetype end = line.indexOf(QRegularExpression(",[05]\\b")) + 2;
        QVERIFY2(levelEnd < 0 || end == levelEnd, qPrintable(line));
        levelEnd = end;
    }
    // Makes sure page 2 held at least one data line, so the alignment loop above really checked
    // something.
    QVERIFY(levelEnd > 0);

    // The single values print their stored values only: one page for two of them.
    auto values = newDataCaptureGrid();
    values->setRow(3, {"03", "56,7", "31.12.2010", "14:05:30", "dBA", "FAST"});
    values->setRow(99, {"99", "102,0", "01.01.2011", "08:00:00", "dBC", "SLOW"});
    const TablePrintMetrics few = printTo(dir.filePath("values.pdf"), *values, TablePrintKind::DataCapture, pages);
    // Only the two stored rows count, out of the grid's hundred rows.
    QCOMPARE(few.rows, qint64(2));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains("102,0") && pages[0].contains("56,7"));

    // A window that is no table is left to the caller.
    QWidget plain;
    QPrinter printer;
    // printTableWindow returns false for a widget that is not a table window, so the caller must
    // handle it.
    QVERIFY(!printTableWindow(&plain, printer));
}

int main(int argc, char **argv)
{
    // Builds a K352Application instead of using QTEST_MAIN, then runs the test object with the
    // command-line arguments.
    K352Application app(argc, argv);
    GuiTables test;
    return QTest::qExec(&test, argc, argv);
}

#include "gui_tables.moc"
