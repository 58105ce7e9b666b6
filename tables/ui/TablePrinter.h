#pragma once
// Printing of the table windows: a title, the header row and the rows in aligned columns of a
// readable fixed-pitch font, the header again on every page, and "page n of m" with the time of
// printing at the foot of each page; on the given printer (a real printer or a PDF file).
#include "tables/PrintLayout.h"

class QFont;
class QPrinter;
class QWidget;

struct TablePrintMetrics {
    int lineHeight = 0;   // printer pixels
    int rowsPerPage = 0;  // data rows below the header on a page
    qint64 rows = 0;      // data rows printed
    qint64 pages = 0;
};

// The fixed-pitch font of the rows, 10 points.
QFont tablePrintFont();

// Prints the grid under the title; returns the layout used (rows per page 0: the document could
// not be begun).
TablePrintMetrics printTable(QPrinter &printer, const TextGrid &grid, TablePrintKind kind, const QString &title);

// The Print command for a table window or the single-values window: shows the print dialog and,
// unless it is cancelled, prints the window's grid under its caption. Returns false when
// activeChild is neither kind of window (the caller handles graph windows itself).
bool printTableWindow(QWidget *activeChild, QPrinter &printer, QWidget *dialogParent = nullptr);
