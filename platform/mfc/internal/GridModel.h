// The cells of a grid and how they are laid out and drawn, shared by both
// grid kits. Never included outside platform/mfc.
#pragma once

#include "mfc/GridCell.h"

#include <functional>
#include <utility>
#include <vector>

// The grid-wide look: the defaults a cell's CLR_DEFAULT colours and missing
// font stand for, and the frame around the cells.
struct GridLook {
    COLORREF cellBack = RGB(255, 255, 255);
    COLORREF cellText = RGB(0, 0, 0);
    COLORREF fixedBack = RGB(192, 192, 192);
    COLORREF fixedText = RGB(0, 0, 0);
    COLORREF outside = RGB(255, 255, 255);  // the area right of and below the cells
    COLORREF lines = RGB(192, 192, 192);
    COLORREF selectionBack = RGB(0, 120, 215);
    COLORREF selectionText = RGB(255, 255, 255);
    int gridLines = 3;                       // 1 horizontal, 2 vertical, 3 both
    LOGFONT cellFont{};                      // lfHeight 0: the dialogs' font
    LOGFONT fixedFont{};
};

// Rows and columns of cells, 0-based, the fixed (heading) rows and columns
// first. Each kit maps its own numbering onto this one.
class CGridModel {
public:
    CGridModel();

    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Columns() const { return static_cast<int>(m_widths.size()); }
    // Keeps the cells that remain; new cells are empty.
    void SetRows(int rows);
    void SetColumns(int columns);
    // Inserts an empty row before `at` (Rows(): at the end).
    void InsertRow(int at);
    void DeleteRow(int at);

    int FixedRows() const { return m_fixedRows; }
    int FixedColumns() const { return m_fixedColumns; }
    void SetFixedRows(int rows) { m_fixedRows = rows; }
    void SetFixedColumns(int columns) { m_fixedColumns = columns; }
    bool IsValid(int row, int column) const;
    bool IsFixed(int row, int column) const { return row < m_fixedRows || column < m_fixedColumns; }

    CGridCellBase& Cell(int row, int column) { return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)]; }
    const CGridCellBase& Cell(int row, int column) const
    {
        return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
    }
    // The cell's state with the fixed bits of its place.
    DWORD StateOf(int row, int column) const;

    int ColumnWidth(int column) const { return m_widths[static_cast<size_t>(column)]; }
    void SetColumnWidth(int column, int width) { m_widths[static_cast<size_t>(column)] = width; }
    int RowHeight(int row) const { return m_rows[static_cast<size_t>(row)].height; }
    void SetRowHeight(int row, int height) { m_rows[static_cast<size_t>(row)].height = height; }
    // The height of rows made from now on.
    void SetDefaultRowHeight(int height) { m_defaultHeight = height; }

    // Selection: a selected bit per cell, and one focus cell (-1: none).
    void ClearSelection();
    void Select(int row, int column, bool selected);
    bool IsSelected(int row, int column) const { return Cell(row, column).IsSelected() != FALSE; }
    // Selected cells, row by row.
    std::vector<std::pair<int, int>> SelectedCells() const;
    // True when every non-fixed cell of the row is selected.
    bool IsRowSelected(int row) const;
    int FocusRow() const { return m_focusRow; }
    int FocusColumn() const { return m_focusColumn; }
    void SetFocus(int row, int column);

    // How many non-fixed rows are scrolled away above the first one shown.
    int ScrolledRows() const { return m_scrolled; }
    // Scrolls the least that shows the row in a client area `height` high.
    void EnsureRowVisible(int row, int height);

    // Puts the non-fixed rows in order (stable): less(a, b) compares rows by
    // their indexes before the sort. The focus and selection move along.
    void SortRows(const std::function<bool(int a, int b)>& less);

    GridLook& Look() { return m_look; }
    const GridLook& Look() const { return m_look; }

private:
    struct Row {
        std::vector<CGridCellBase> cells;
        int height = 20;
    };
    Row NewRow() const;

    std::vector<Row> m_rows;
    std::vector<int> m_widths;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    int m_defaultHeight = 20;
    int m_defaultWidth = 64;
    int m_focusRow = -1;
    int m_focusColumn = -1;
    int m_scrolled = 0;
    GridLook m_look;
};
