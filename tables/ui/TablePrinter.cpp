/*
 * Prints a table window's grid on a printer. printTableWindow takes the grid and print kind from
 * the active window and shows the print dialog. printTable gets the row order and column layout
 * from tablePrintLayout and measures the fonts against the printer to fit rows to the page height.
 * Each page then gets the title, the header row and its rule, its slice of rows, and the foot.
 */
#include "tables/ui/TablePrinter.h"

#include "app/ui/PrintPage.h"
#include "tables/ui/TfrmDataCapture.h"
#include "tables/ui/TfrmList.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

QFont tablePrintFont()
{
    // The system's fixed font, hinted and forced to fixed pitch, so that lines padded with
    // characters by tablePrintLine keep their columns aligned.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    return font;
}

TablePrintMetrics printTable(QPrinter &printer, const TextGrid &grid, TablePrintKind kind, const QString &title)
{
    TablePrintMetrics m;
    const TablePrintLayout layout = tablePrintLayout(grid, kind);
    m.rows = qint64(layout.rows.size());
    QPainter painter;
    // When the printer cannot be begun, rows is already set, but lineHeight, rowsPerPage and pages
    // stay 0.
    if (!painter.begin(&printer))
        return m;
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    QFont titleFont = tablePrintFont();
    // Only the title leaves the fixed-pitch family for the default one.
    titleFont.setFamily(QFont().family());
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    QFont headerFont = tablePrintFont();
    headerFont.setBold(true);
    const QFont rowFont = tablePrintFont();
    painter.setFont(rowFont);
    const QFontMetrics rows(rowFont, &printer);
    const QFontMetrics titles(titleFont, &printer);
    m.lineHeight = rows.lineSpacing();
    // Title, a blank line, the header and its rule above the rows; the foot below them.
    const int top = titles.lineSpacing() + m.lineHeight + m.lineHeight + m.lineHeight / 2;
    const double foot = pageFootHeight(painter);
    // For example, a 3000-pixel page with top 250, foot 100 and lineHeight 50 gives (3000 - 250 -
    // 100) / 50 = 53 rows. The minimum of 1 keeps a page that is too short from giving zero rows
    // per page.
    m.rowsPerPage = std::max(1, int((page.height() - top - foot) / m.lineHeight));
    m.pages = tablePrintPages(m.rows, m.rowsPerPage);

    // Grid row 0 is the header; it is built once and repeated on every page.
    const QString header = tablePrintLine(grid, layout, 0);
    for (qint64 p = 0; p < m.pages; ++p) {
        if (p > 0)
            printer.newPage();
        painter.setPen(Qt::black);
        painter.setFont(titleFont);
        painter.drawText(QRectF(0, 0, page.width(), titles.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         titles.elidedText(title, Qt::ElideMiddle, int(page.width())));
        // y is the top of the current line, so text is drawn at y plus the ascent.
        int y = titles.lineSpacing() + m.lineHeight;
        painter.setFont(headerFont);
        painter.drawText(QPointF(0, y + rows.ascent()), header);
        y += m.lineHeight;
        // The rule sits a quarter line below the header, and the rows start half a line lower.
        painter.drawLine(QPointF(0, y + m.lineHeight / 4.0), QPointF(page.width(), y + m.lineHeight / 4.0));
        y += m.lineHeight / 2;
        painter.setFont(rowFont);
        // Page p holds rows p * rowsPerPage up to the smaller of the next page's start and the row
        // count.
        const qint64 first = p * m.rowsPerPage;
        const qint64 last = std::min(m.rows, first + m.rowsPerPage);
        for (qint64 i = first; i < last; ++i, y += m.lineHeight)
            painter.drawText(QPointF(0, y + rows.ascent()), tablePrintLine(grid, layout, layout.rows[size_t(i)]));
        // Page numbers passed to the foot count from 1.
        drawPageFoot(painter, page, p + 1, m.pages);
    }
    painter.end();
    return m;
}

bool printTableWindow(QWidget *activeChild, QPrinter &printer, QWidget *dialogParent)
{
    std::shared_ptr<const TextGrid> grid;
    TablePrintKind kind = TablePrintKind::List;
    if (auto *list = qobject_cast<TfrmList *>(activeChild)) {
        grid = list->grid();
    } else if (auto *capture = qobject_cast<TfrmDataCapture *>(activeChild)) {
        grid = capture->grid();
        kind = TablePrintKind::DataCapture;
    } else {
        return false;
    }
    // A table reads down the page.
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, dialogParent);
    // A cancelled dialog still returns true, because the window was a table window and the caller
    // must not treat it as a graph window.
    if (dialog.exec() != QDialog::Accepted)
        return true;
    printTable(printer, *grid, kind, activeChild->windowTitle());
    return true;
}
