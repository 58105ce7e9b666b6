/*
 * Returns a page-frame function for printing a chart. It draws the heading at the top of the page:
 * the title, subject and span lines, then label/value figures in columns. It also draws the page
 * foot and gives back the rectangle between the heading and the foot, where the chart goes. All
 * fonts are derived from the painter's current font, and that font is restored before the foot is
 * drawn.
 */
#include "graph/ui/ChartPrintout.h"

#include "app/ui/PrintPage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

QFont sized(const QFont &base, double points, bool bold)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

PESGraph::PageFrame chartPageFrame(const ChartPrintHeading &heading)
{
    return [heading](QPainter &painter, const QRectF &page) {
        const QFont base = painter.font();
        const QFont titleFont = sized(base, 14, true), lineFont = sized(base, 10, false);
        const QFont labelFont = sized(base, 9, false), valueFont = sized(base, 9, true);
        painter.setPen(Qt::black);
        double y = page.top();
        // An empty text takes no space at all; a text too wide for the page is shortened in the
        // middle to fit its width.
        const auto line = [&](const QString &text, const QFont &font) {
            if (text.isEmpty())
                return;
            painter.setFont(font);
            const QFontMetricsF fm(font, painter.device());
            painter.drawText(QRectF(page.left(), y, page.width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                             fm.elidedText(text, Qt::ElideMiddle, page.width()));
            y += fm.lineSpacing();
        };
        line(heading.title, titleFont);
        line(heading.subject, lineFont);
        line(heading.span, lineFont);

        // The figures in columns, each "label  value", filled row by row.
        if (!heading.figures.isEmpty()) {
            y += QFontMetricsF(lineFont, painter.device()).lineSpacing() / 2;
            const QFontMetricsF labels(labelFont, painter.device()), values(valueFont, painter.device());
            double labelWidth = 0, valueWidth = 0;
            for (const auto &[label, value] : heading.figures) {
                labelWidth = std::max(labelWidth, labels.horizontalAdvance(label));
                valueWidth = std::max(valueWidth, values.horizontalAdvance(value));
            }
            // The gap is the width of an "M" in the label font. With labels 60 wide, values 40
            // wide and a gap of 8, a cell is 60+8+40+16 = 124, so a page 500 wide holds 4 columns;
            // at least one column is always used.
            const double gap = labels.horizontalAdvance(QStringLiteral("M"));
            const double cell = labelWidth + gap + valueWidth + 2 * gap;
            const int columns = std::max(1, int(page.width() / cell));
            const double rowHeight = std::max(labels.lineSpacing(), values.lineSpacing());
            // Figures fill left to right: figure i goes in column i % columns and row i / columns.
            for (qsizetype i = 0; i < heading.figures.size(); ++i) {
                const double x = page.left() + double(i % columns) * cell;
                const double top = y + double(i / columns) * rowHeight;
                painter.setFont(labelFont);
                painter.drawText(QRectF(x, top, labelWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 heading.figures[i].first);
                painter.setFont(valueFont);
                painter.drawText(QRectF(x + labelWidth + gap, top, valueWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 heading.figures[i].second);
            }
            // The row count is rounded up: 5 figures in 4 columns take 2 rows.
            y += double((heading.figures.size() + columns - 1) / columns) * rowHeight;
        }
        y += QFontMetricsF(lineFont, painter.device()).lineSpacing();
        painter.setFont(base);
        const double foot = drawPageFoot(painter, page, 1, 1);
        // The chart gets the space from below the heading down to the top of the foot; its height
        // is clamped to 0 when the heading and foot fill the page.
        return QRectF(page.left(), y, page.width(), std::max(0.0, page.bottom() - foot - y));
    };
}
