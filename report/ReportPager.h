#pragma once
// Lays text, tables and charts out on A4 pages in points (the device at 72 dpi), with a header
// (title and site) and a footer ("Seite n von m") on every page. The same layout runs twice:
// once without painting to count the pages, then painting. A page that should be landscape on a
// device that cannot turn pages while printing (a print preview) is drawn turned on a portrait page.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <vector>

class QCPPainter;
class QPagedPaintDevice;

namespace Report {

struct Table {
    QStringList headers;
    std::vector<double> widths; // shares of the width
    std::vector<int> alignments; // Qt::Alignment per column
    std::vector<QStringList> rows;
    double fontPoints = 7.5;
    QString fontFamily; // empty: the report's
    std::function<QColor(int row, int column)> color; // text colour of a cell; black when none
    std::function<bool(int row)> shaded;               // a light background for a row
};

class Pager {
public:
    // painter: none to count the pages only.
    Pager(QPagedPaintDevice &device, QCPPainter *painter, QString header, QString headerRight, QString footerLeft,
          QString pageWord, QString ofWord, int totalPages);

    void newPage(bool landscape = false);
    int pages() const { return m_page; }
    bool painting() const { return m_painter != nullptr; }
    QCPPainter *painter() const { return m_painter; }

    double left() const { return kMargin; }
    double width() const { return m_width - 2 * kMargin; }
    double y() const { return m_y; }
    double room() const { return m_height - kBottom - m_y; }
    // A new page of the same orientation when less than height is left.
    void need(double height);
    void space(double points) { m_y += points; }

    static QFont font(double points, bool bold = false);
    double textHeight(const QString &text, const QFont &font, double width) const;
    void heading(const QString &text, double points = 13);
    void paragraph(const QString &text, const QFont &f = Pager::font(9), const QColor &color = QColor(Qt::black));
    // Label and value lines, the labels in a column of labelWidth.
    void fields(const std::vector<std::pair<QString, QString>> &rows, double labelWidth = 130);
    // Rows split across pages, the header repeated on each.
    void table(const Table &t);
    // A block of fixed height painted by draw(rect), on a new page when it does not fit.
    void block(double height, const std::function<void(const QRectF &)> &draw);

private:
    static constexpr double kMargin = 45, kTop = 62, kBottom = 48;
    void decorate();
    std::vector<double> columnWidths(const Table &t) const;
    double rowHeight(const Table &t, const QStringList &cells, const std::vector<double> &widths, const QFont &f) const;
    void drawRow(const Table &t, const QStringList &cells, const std::vector<double> &widths, const QFont &f, double h,
                 int row);

    QPagedPaintDevice &m_device;
    QCPPainter *m_painter;
    QString m_header, m_headerRight, m_footerLeft, m_pageWord, m_ofWord;
    int m_total;
    int m_page = 0;
    bool m_landscape = false;
    double m_width = 0, m_height = 0, m_y = 0;
};

} // namespace Report
