/*
 * Lays report content out from top to bottom in points, keeping the current height m_y on the
 * current page. Each content call first measures its height with textHeight against the device's
 * font metrics. It then calls need, which starts a page of the same orientation when the rest of
 * the page is too short, paints only when a painter is present, and advances m_y. newPage resets
 * m_y to kTop and draws the header and footer. Without a painter the same calls only count pages,
 * and pages() then gives the total that the painting pass prints in each footer.
 */
#include "report/ReportPager.h"

#include "report/ReportChart.h"

#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <qcustomplot.h>

namespace Report {

namespace {
// A4 is 210 by 297 mm, and at 72 points to the inch 210 / 25.4 × 72 = 595.276 points; a landscape
// page swaps the two.
constexpr double kA4Width = 595.276, kA4Height = 841.89; // points
// Blank space inside each table cell on both sides, so a cell's text wraps at its column width
// less 5 points.
constexpr double kCellPad = 2.5;
} // namespace

// totalPages is used only in the footers, so the painting pass passes in the count from the
// counting pass.
Pager::Pager(QPagedPaintDevice &device, QCPPainter *painter, QString header, QString headerRight, QString footerLeft,
             QString pageWord, QString ofWord, int totalPages)
    : m_device(device), m_painter(painter), m_header(std::move(header)), m_headerRight(std::move(headerRight)),
      m_footerLeft(std::move(footerLeft)), m_pageWord(std::move(pageWord)), m_ofWord(std::move(ofWord)), m_total(totalPages)
{
}

QFont Pager::font(double points, bool bold)
{
    QFont f(fontFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// m_page counts the pages begun; the device already stands on its first page, so only later calls
// ask it for a new one.
void Pager::newPage(bool landscape)
{
    m_landscape = landscape;
    m_width = landscape ? kA4Height : kA4Width;
    m_height = landscape ? kA4Width : kA4Height;
    if (m_painter) {
        const auto wanted = landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        // PDF engines turn a page when asked before it begins; others (a print preview) are
        // drawn on turned: the first page's layout is set before painting begins.
        const bool turns = m_painter->paintEngine() && m_painter->paintEngine()->type() == QPaintEngine::Pdf;
        if (m_page > 0) {
            if (turns)
                m_device.setPageOrientation(wanted);
            m_device.newPage();
        }
        // The transform is reset on every page so that one page's rotation is not added to the
        // next.
        m_painter->resetTransform();
        const auto actual = turns ? m_device.pageLayout().orientation() : QPageLayout::Portrait;
        if (actual != wanted) {
            // Drawn turned: the page's left edge at the paper's bottom.
            if (landscape) {
                // Rotating by −90 after moving down by 841.89 maps page point (x, y) to paper
                // point (y, 841.89 − x), so the landscape width runs up the portrait paper.
                m_painter->translate(0, kA4Height);
                m_painter->rotate(-90);
            } else {
                // A portrait page on a landscape sheet maps (x, y) to (841.89 − y, x).
                m_painter->translate(kA4Height, 0);
                m_painter->rotate(90);
            }
        }
    }
    // The count goes up before decorate so the footer shows this page's number.
    ++m_page;
    m_y = kTop;
    decorate();
}

// The header text and its rule (y 26 to 42) lie above kTop = 62, and the footer rule and text lie
// within the last 36 points, inside kBottom = 48, so content never overlaps them.
void Pager::decorate()
{
    if (!m_painter)
        return;
    QCPPainter &p = *m_painter;
    p.setPen(QPen(QColor(60, 60, 60), 0.6));
    p.setFont(font(8, true));
    const QRectF head(kMargin, 26, width(), 14);
    p.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, m_header);
    p.setFont(font(8));
    p.drawText(head, Qt::AlignRight | Qt::AlignVCenter, m_headerRight);
    p.drawLine(QPointF(kMargin, 42), QPointF(m_width - kMargin, 42));
    const QRectF foot(kMargin, m_height - 34, width(), 12);
    p.drawLine(QPointF(kMargin, m_height - 36), QPointF(m_width - kMargin, m_height - 36));
    p.setFont(font(7));
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, m_footerLeft);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %2 %3 %4").arg(m_pageWord).arg(m_page).arg(m_ofWord).arg(m_total));
}

void Pager::need(double height)
{
    if (room() < height)
        newPage(m_landscape);
}

double Pager::textHeight(const QString &text, const QFont &f, double w) const
{
    // Measured against the device, so sizes are in its 72 dpi points; the rectangle 1e6 high lets
    // the text wrap at width w with no limit on height.
    const QFontMetricsF fm(f, &m_device);
    return fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, text).height();
}

void Pager::heading(const QString &text, double points)
{
    const QFont f = font(points, true);
    const double h = textHeight(text, f, width()) + 6;
    // Forty points beyond the heading's own height must fit, so that a heading never ends a page
    // alone.
    need(h + 40); // a heading stays with what follows it
    if (m_painter) {
        m_painter->setPen(Qt::black);
        m_painter->setFont(f);
        m_painter->drawText(QRectF(left(), m_y, width(), h), Qt::TextWordWrap, text);
    }
    m_y += h;
}

void Pager::paragraph(const QString &text, const QFont &f, const QColor &color)
{
    const double h = textHeight(text, f, width());
    need(h);
    if (m_painter) {
        m_painter->setPen(color);
        m_painter->setFont(f);
        m_painter->drawText(QRectF(left(), m_y, width(), h + 1), Qt::TextWordWrap, text);
    }
    // Four points of space follow each paragraph.
    m_y += h + 4;
}

void Pager::fields(const std::vector<std::pair<QString, QString>> &rows, double labelWidth)
{
    const QFont label = font(8.5, true), value = font(8.5);
    for (const auto &[l, v] : rows) {
        // A line is as tall as the taller of its wrapped label and value, plus 2; the label wraps
        // 6 points short of labelWidth so it keeps clear of the value.
        const double h = std::max(textHeight(l, label, labelWidth - 6), textHeight(v, value, width() - labelWidth)) + 2;
        need(h);
        if (m_painter) {
            m_painter->setPen(Qt::black);
            m_painter->setFont(label);
            m_painter->drawText(QRectF(left(), m_y, labelWidth - 6, h), Qt::TextWordWrap, l);
            m_painter->setFont(value);
            m_painter->drawText(QRectF(left() + labelWidth, m_y, width() - labelWidth, h), Qt::TextWordWrap, v);
        }
        m_y += h;
    }
    m_y += 4;
}

// Shares need not add up to 1: widths {1, 2, 1} on a portrait page (505.276 points between
// margins) become 126.3, 252.6 and 126.3.
std::vector<double> Pager::columnWidths(const Table &t) const
{
    double sum = 0;
    for (double w : t.widths)
        sum += w;
    std::vector<double> out;
    for (double w : t.widths)
        out.push_back(width() * w / sum);
    return out;
}

double Pager::rowHeight(const Table &, const QStringList &cells, const std::vector<double> &widths, const QFont &f) const
{
    // At least one line high even when every cell is empty; cells with no width entry are ignored.
    double h = QFontMetricsF(f, &m_device).height();
    for (int c = 0; c < cells.size() && size_t(c) < widths.size(); ++c)
        h = std::max(h, textHeight(cells[c], f, widths[size_t(c)] - 2 * kCellPad));
    // 1.2 points above and below match the insets drawRow gives the text.
    return h + 2 * 1.2;
}

void Pager::drawRow(const Table &t, const QStringList &cells, const std::vector<double> &widths, const QFont &f, double h, int row)
{
    if (!m_painter)
        return;
    QCPPainter &p = *m_painter;
    // Row −1 is the header: it gets a blue-grey fill and black text, and the colour and shading
    // callbacks get data row indexes only.
    const bool header = row < 0;
    if (header)
        p.fillRect(QRectF(left(), m_y, width(), h), QColor(225, 230, 238));
    else if (t.shaded && t.shaded(row))
        p.fillRect(QRectF(left(), m_y, width(), h), QColor(245, 245, 245));
    p.setFont(f);
    double x = left();
    for (int c = 0; c < cells.size() && size_t(c) < widths.size(); ++c) {
        const double w = widths[size_t(c)];
        p.setPen(!header && t.color ? t.color(row, c) : QColor(Qt::black));
        // Columns with no alignment entry are aligned left.
        const int align = size_t(c) < t.alignments.size() ? t.alignments[size_t(c)] : int(Qt::AlignLeft);
        p.drawText(QRectF(x + kCellPad, m_y + 1.2, w - 2 * kCellPad, h - 2.4), align | Qt::AlignVCenter | Qt::TextWordWrap, cells[c]);
        x += w;
    }
    p.setPen(QPen(QColor(190, 190, 190), 0.4));
    p.drawLine(QPointF(left(), m_y + h), QPointF(left() + width(), m_y + h));
}

void Pager::table(const Table &t)
{
    // A named family replaces the report's font; the size is set afterwards in both cases.
    QFont f = t.fontFamily.isEmpty() ? font(t.fontPoints) : QFont(t.fontFamily);
    f.setPointSizeF(t.fontPoints);
    QFont hf = f;
    hf.setBold(true);
    std::vector<double> widths = columnWidths(t);
    const double headH = rowHeight(t, t.headers, widths, hf);
    auto head = [&] {
        drawRow(t, t.headers, widths, hf, headH, -1);
        m_y += headH;
    };
    // The header and the first row must fit together, so that a header is never left alone at the
    // foot of a page; with no rows, an empty list gives one line's height.
    need(headH + rowHeight(t, t.rows.empty() ? QStringList() : t.rows.front(), widths, f));
    head();
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const double h = rowHeight(t, t.rows[r], widths, f);
        // A row that does not fit starts a page of the same orientation, and the header is
        // repeated at its top.
        if (room() < h) {
            newPage(m_landscape);
            widths = columnWidths(t);
            head();
        }
        drawRow(t, t.rows[r], widths, f, h, int(r));
        m_y += h;
    }
    m_y += 8;
}

// draw gets the full content width at the current height, and is not called when only counting.
void Pager::block(double height, const std::function<void(const QRectF &)> &draw)
{
    need(height);
    if (m_painter)
        draw(QRectF(left(), m_y, width(), height));
    m_y += height;
}

} // namespace Report
