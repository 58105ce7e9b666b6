#include "tables/PrintLayout.h"

#include <algorithm>

namespace {

constexpr int kGap = 3;

// A level, a row number or a count: digits with at most one decimal separator and a sign.
bool isNumber(const QString &text)
{
    int digits = 0, separators = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit())
            ++digits;
        else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && digits > 0)
            ++separators;
        else if (!((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0))
            return false;
    }
    return digits > 0 && separators <= 1;
}

} // namespace

TablePrintLayout tablePrintLayout(const TextGrid &grid, TablePrintKind kind)
{
    TablePrintLayout layout;
    const int columns = kind == TablePrintKind::List ? grid.columnCount() - 1 : grid.columnCount();
    for (qint64 r = 1; r < grid.rowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < columns && !any; ++c)
            any = !grid.cellEmpty(c, r);
        // The row label alone (a memory place without a value) is nothing to print.
        if (kind == TablePrintKind::DataCapture)
            any = !grid.cellEmpty(1, r);
        if (any)
            layout.rows.push_back(r);
    }
    for (int c = 0; c < columns; ++c) {
        qsizetype width = grid.cell(c, 0).size();
        bool used = width > 0, numbers = true, anyData = false;
        for (qint64 r : layout.rows) {
            if (grid.cellEmpty(c, r))
                continue;
            const QString text = grid.cell(c, r);
            width = std::max(width, text.size());
            used = anyData = true;
            // "----" stands for a value out of range in a column of numbers.
            numbers = numbers && (isNumber(text) || text.count(QLatin1Char('-')) == text.size());
        }
        if (!used)
            continue;
        layout.columns.push_back(c);
        layout.widths.push_back(int(width));
        layout.rightAligned.push_back(anyData && numbers);
    }
    return layout;
}

QString tablePrintLine(const TextGrid &grid, const TablePrintLayout &layout, qint64 row)
{
    QString line;
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        if (i > 0)
            line += QString(kGap, QLatin1Char(' '));
        const QString text = grid.cell(layout.columns[i], row);
        const int width = layout.widths[i];
        const bool last = i + 1 == layout.columns.size();
        if (layout.rightAligned[i])
            line += text.rightJustified(width);
        else
            line += last ? text : text.leftJustified(width);
    }
    // No blanks after the last text of a line.
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    line.truncate(end);
    return line;
}

qint64 tablePrintPages(qint64 rows, int rowsPerPage)
{
    rowsPerPage = std::max(1, rowsPerPage);
    return std::max<qint64>(1, (rows + rowsPerPage - 1) / rowsPerPage);
}
