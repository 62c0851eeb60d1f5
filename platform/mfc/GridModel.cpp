/*
 * Holds the data behind a grid: rows of cells, column widths, one focused cell and a scroll
 * offset. Fixed rows and columns come first and share the same indexes as the rest, while
 * m_scrolled counts the rows hidden just after the fixed ones. Focus is a pair of indexes, both -1
 * when there is none, so methods that insert, delete or sort rows must also move it. Selection is
 * stored as a state bit in each cell, whereas the fixed and focused flags are worked out on
 * request in StateOf.
 */
#include "internal/GridModel.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

CGridModel::CGridModel()
{
    m_look.cellFont.lfHeight = -11;
    m_look.cellFont.lfWeight = FW_NORMAL;
    std::snprintf(m_look.cellFont.lfFaceName, sizeof m_look.cellFont.lfFaceName, "%s", "MS Shell Dlg");
    m_look.fixedFont = m_look.cellFont;
}

CGridModel::Row CGridModel::NewRow() const
{
    Row row;
    row.cells.resize(m_widths.size());
    row.height = m_defaultHeight;
    return row;
}

void CGridModel::SetRows(int rows)
{
    // Shrinking goes through DeleteRow, one row at a time from the end, because that also corrects
    // the focus and the scroll offset; a plain resize would leave them pointing past the end.
    rows = std::max(0, rows);
    while (Rows() > rows)
        DeleteRow(Rows() - 1);
    while (Rows() < rows)
        m_rows.push_back(NewRow());
}

void CGridModel::SetColumns(int columns)
{
    columns = std::max(0, columns);
    m_widths.resize(static_cast<size_t>(columns), m_defaultWidth);
    // Every row must hold exactly one cell per column width, since IsValid tests a column against
    // one shared count.
    for (Row& row : m_rows)
        row.cells.resize(static_cast<size_t>(columns));
    if (m_focusColumn >= columns)
        m_focusRow = m_focusColumn = -1;
}

void CGridModel::InsertRow(int at)
{
    at = std::clamp(at, 0, Rows());
    m_rows.insert(m_rows.begin() + at, NewRow());
    // Keeps the focus on the same content: with focus on row 3, an insert at 2 moves it to 4. An
    // unset focus of -1 is never touched, because the clamped position is at least 0.
    if (m_focusRow >= at)
        ++m_focusRow;
}

void CGridModel::DeleteRow(int at)
{
    if (at < 0 || at >= Rows())
        return;
    m_rows.erase(m_rows.begin() + at);
    if (m_focusRow == at)
        m_focusRow = m_focusColumn = -1;
    else if (m_focusRow > at)
        --m_focusRow;
    // Leaves at least the last row on show: 10 rows with 2 fixed allow an offset of at most 7,
    // which puts row 9 first.
    m_scrolled = std::clamp(m_scrolled, 0, std::max(0, Rows() - m_fixedRows - 1));
}

bool CGridModel::IsValid(int row, int column) const
{
    return row >= 0 && row < Rows() && column >= 0 && column < Columns();
}

DWORD CGridModel::StateOf(int row, int column) const
{
    DWORD state = Cell(row, column).GetState();
    if (row < m_fixedRows)
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    if (column < m_fixedColumns)
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (row == m_focusRow && column == m_focusColumn)
        state |= GVIS_FOCUSED;
    return state;
}

void CGridModel::ClearSelection()
{
    for (Row& row : m_rows) {
        for (CGridCellBase& cell : row.cells)
            cell.SetState(cell.GetState() & ~static_cast<DWORD>(GVIS_SELECTED));
    }
}

void CGridModel::Select(int row, int column, bool selected)
{
    if (!IsValid(row, column))
        return;
    CGridCellBase& cell = Cell(row, column);
    DWORD state = cell.GetState() & ~static_cast<DWORD>(GVIS_SELECTED);
    cell.SetState(selected ? state | GVIS_SELECTED : state);
}

std::vector<std::pair<int, int>> CGridModel::SelectedCells() const
{
    std::vector<std::pair<int, int>> cells;
    for (int r = 0; r < Rows(); ++r) {
        for (int c = 0; c < Columns(); ++c) {
            if (IsSelected(r, c))
                cells.emplace_back(r, c);
        }
    }
    return cells;
}

bool CGridModel::IsRowSelected(int row) const
{
    // A grid without scrollable columns counts as not selected; otherwise the loop below would run
    // zero times and report true.
    if (row < 0 || row >= Rows() || Columns() <= m_fixedColumns)
        return false;
    for (int c = m_fixedColumns; c < Columns(); ++c) {
        if (!IsSelected(row, c))
            return false;
    }
    return true;
}

void CGridModel::SetFocus(int row, int column)
{
    if (IsValid(row, column)) {
        m_focusRow = row;
        m_focusColumn = column;
    } else {
        m_focusRow = m_focusColumn = -1;
    }
}

void CGridModel::EnsureRowVisible(int row, int height)
{
    if (row < m_fixedRows || row >= Rows())
        return;
    // Offsets count from the first row that scrolls, so a row above the offset simply becomes the
    // first one shown.
    int index = row - m_fixedRows;
    if (index < m_scrolled) {
        m_scrolled = index;
        return;
    }
    int fixedHeight = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        fixedHeight += RowHeight(r);
    // Scroll down until the rows from the first shown up to this one fit.
    auto shownHeight = [&] {
        int total = fixedHeight;
        for (int r = m_fixedRows + m_scrolled; r <= row; ++r)
            total += RowHeight(r);
        return total;
    };
    // Stopping at the row itself ends the loop even when that row is taller than the view. With
    // one fixed row, all rows 20 high and a height of 100, row 6 needs 140 at offset 0 and fits at
    // offset 2.
    while (m_scrolled < index && shownHeight() > height)
        ++m_scrolled;
}

void CGridModel::SortRows(const std::function<bool(int a, int b)>& less)
{
    // Sorts row numbers rather than rows, so the comparison can look up cells by their old index
    // while nothing has moved yet. Fixed rows are left out and keep their place.
    std::vector<int> order(static_cast<size_t>(std::max(0, Rows() - m_fixedRows)));
    std::iota(order.begin(), order.end(), m_fixedRows);
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (int r = 0; r < m_fixedRows && r < Rows(); ++r)
        sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
    int focus = -1;
    for (int from : order) {
        // Notes where the focused row lands: with one fixed row and the order 3, 1, 2, a focus on
        // row 3 becomes 1.
        if (from == m_focusRow)
            focus = static_cast<int>(sorted.size());
        sorted.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    }
    m_rows = std::move(sorted);
    if (m_focusRow >= m_fixedRows)
        m_focusRow = focus;
}
