#pragma once
// Layout of a printed table, in characters of a fixed-pitch font: the grid's header row on every
// page, then its data rows, in columns as wide as their widest text and three blanks apart, numbers
// aligned at the right. Rows with nothing to print are left out (the single values' empty memory
// places), so no page is ever printed blank.
#include "tables/TextGrid.h"

#include <QString>
#include <vector>

enum class TablePrintKind {
    List,         // table window: columns 0 to columnCount - 2 (its last column is never printed)
    DataCapture,  // single-values window: every column; a row without a value (column 1) is left out
};

struct TablePrintLayout {
    std::vector<int> columns;       // grid columns printed, in order (columns empty throughout are left out)
    std::vector<int> widths;        // their widths in characters
    std::vector<bool> rightAligned; // columns that hold numbers only
    std::vector<qint64> rows;       // grid rows printed below the header, in order
};

TablePrintLayout tablePrintLayout(const TextGrid &grid, TablePrintKind kind);
// The printed line of grid row r (0: the header) in the layout's columns.
QString tablePrintLine(const TextGrid &grid, const TablePrintLayout &layout, qint64 row);

// Pages for rows data rows at rowsPerPage a page: at least 1 (a table without rows prints its header).
qint64 tablePrintPages(qint64 rows, int rowsPerPage);
