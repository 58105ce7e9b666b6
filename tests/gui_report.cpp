// The report dialog of the monitoring window: saving as PDF and printing paint the pages of
// `k352-cli report` (the same figures, the same number of pages), in the language chosen there.
#include "monitor/ui/TfrmReport.h"
#include "support/AssessFolder.h"

#include <QLineEdit>
#include <QComboBox>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <ctime>

namespace {

// Runs pdftotext on the given PDF and returns its text with every run of whitespace collapsed to
// one space, so phrases that wrap across lines still match contains(). If the tool fails or does
// not finish within thirty seconds, the result is an empty string, so the later checks fail
// instead of hanging.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()).simplified() : QString();
}

} // namespace

class GuiReport : public QObject {
    Q_OBJECT
private slots:
    void savedAndPrintedReportsAreTheSame()
    {
        // Fixes the process time zone and makes the C library reread it with tzset. Without this,
        // the clock times in the expected report text would depend on the machine's zone.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QTemporaryDir tmp;
        writeFolder(tmp.path(), {{"2026-12-01T00:00:00", "2026-12-02T08:00:00", 480}});
        Assessment::Options o;
        o.area = TaLaerm::Area::MI;
        o.from = o.to = MonitorText::dayOfDate(QDate(2026, 12, 1));
        TfrmReport dialog(tmp.path(), o);
        QStringList errors;
        dialog.showError = [&](const QString &t) { errors << t; };
        dialog.edtSite->setText(QStringLiteral("Am Markt 1"));
        dialog.cboLanguage->setCurrentIndex(0);
        const QString saved = tmp.path() + "/saved.pdf";
        dialog.askFileName = [&] { return saved; };
        dialog.btnSavePdf->click();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        const QString text = pdfText(saved);
        QVERIFY(text.contains(QStringLiteral("Am Markt 1")));
        QVERIFY(text.contains(QStringLiteral("Lr Tag 48,0 dB(A) gegen 60: eingehalten · Lr Nacht 48,0 dB(A) (lauteste Stunde 22:00) gegen 45: überschritten")));

        // Printing (here into a PDF file) paints the same pages.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(tmp.path() + "/printed.pdf");
        // The printer writes a PDF file, so the same pdfText reading can compare the two outputs.
        // Counting the page footer word in each gives the number of pages.
        QVERIFY(dialog.printTo(printer));
        const QString printed = pdfText(tmp.path() + "/printed.pdf");
        QCOMPARE(printed.count(QStringLiteral("Seite ")), text.count(QStringLiteral("Seite ")));
        QVERIFY(printed.contains(QStringLiteral("Lr Tag 48,0 dB(A) gegen 60: eingehalten")));

        // A folder without journals: a message, no file.
        QTemporaryDir empty;
        TfrmReport none(empty.path(), o);
        none.showError = [&](const QString &t) { errors << t; };
        none.askFileName = [&] { return empty.path() + "/none.pdf"; };
        none.btnSavePdf->click();
        // The error list was still empty after the first save. The folder without journals
        // therefore adds exactly one message, and no file is created at the asked-for path.
        QCOMPARE(errors.size(), 1);
        QVERIFY(!QFile::exists(empty.path() + "/none.pdf"));
    }
};

QTEST_MAIN(GuiReport)
#include "gui_report.moc"
