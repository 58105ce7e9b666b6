/*
 * Shows a shared TextGrid as a Qt table whose grid row 0 holds the headings. Model row r is grid
 * row r + 1, horizontal headers come from row 0, and vertical headers come from column 0. A write
 * that adds rows resets the whole model, while a write to an existing cell signals only that cell.
 * The helpers fill in a window's headings and build new list or data capture grids.
 */
#include "tables/TextGridModel.h"

#include "app/WindowTexts.h"

TextGridModel::TextGridModel(std::shared_ptr<TextGrid> grid, QObject *parent)
    : QAbstractTableModel(parent), m_grid(std::move(grid))
{
}

int TextGridModel::rowCount(const QModelIndex &parent) const
{
    // A grid that holds only its heading row, or no rows, shows zero rows.
    return parent.isValid() ? 0 : int(std::max<qint64>(0, m_grid->rowCount() - 1));
}

int TextGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->columnCount();
}

QVariant TextGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_grid->cell(index.column(), index.row() + 1);
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_grid->cell(section, 0);
    return m_grid->cell(0, section + 1);
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TextGridModel::setCell(int col, qint64 row, const QString &text)
{
    const qint64 before = m_grid->rowCount();
    // Writing past the last row grows the grid, so views are reset instead of told about a single
    // cell.
    if (row >= before) {
        beginResetModel();
        m_grid->setCell(col, row, text);
        endResetModel();
        return;
    }
    m_grid->setCell(col, row, text);
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(int(row - 1), col), index(int(row - 1), col));
}

void TextGridModel::replaceGrid(std::shared_ptr<TextGrid> grid)
{
    beginResetModel();
    m_grid = std::move(grid);
    endResetModel();
}

// A reset surrounds any change, since change may alter the grid's size or every cell.
void TextGridModel::rewrite(void (*change)(TextGrid &grid))
{
    beginResetModel();
    change(*m_grid);
    endResetModel();
}

namespace {
// The headings of a window's grid in the program's language, one column after the other.
void writeHeadings(TextGrid &g, const char *windowClass)
{
    // The headings are a comma-separated list; entries beyond the grid's columns are dropped, and
    // columns with no entry keep their text.
    const QStringList h = windowText(QString::fromLatin1(windowClass), "Grid1").split(QLatin1Char(','));
    for (int c = 0; c < h.size() && c < g.columnCount(); ++c)
        g.setCell(c, 0, h[c]);
}
} // namespace

void writeListHeader(TextGrid &g)
{
    writeHeadings(g, "TfrmList");
}

void writeDataCaptureHeader(TextGrid &g)
{
    writeHeadings(g, "TfrmDataCapture");
    // Rows are labelled "01" to "99" and then "100"; the width of 2 only pads, it never cuts.
    for (int r = 1; r <= 100; ++r)
        g.setCell(0, r, QStringLiteral("%1").arg(r, 2, 10, QLatin1Char('0')));
}

std::shared_ptr<TextGrid> newListGrid()
{
    auto g = std::make_shared<TextGrid>(7, 2);
    writeListHeader(*g);
    return g;
}

std::shared_ptr<TextGrid> newDataCaptureGrid()
{
    // 101 rows: the heading row plus the 100 numbered rows.
    auto g = std::make_shared<TextGrid>(6, 101);
    writeDataCaptureHeader(*g);
    return g;
}
