// CGridCtrl: the first grid kit's grid window (window class "MFCGridCtrl").
#pragma once

#include "mfc/GridBase.h"
#include "win32/CommonControls.h"

class CDataExchange;

// Grid lines (SetGridLines).
#define GVL_NONE 0
#define GVL_HORZ 1
#define GVL_VERT 2
#define GVL_BOTH 3

// Column sort types (SetColumnSortType); any other value sorts as text.
#define GVST_TEXT 0
#define GVST_NUMERIC 1
#define GVST_DATE 2

// Notifications the grid sends its parent as WM_NOTIFY. NM_CLICK, NM_DBLCLK,
// NM_RCLICK and the selection pair carry an NM_GRIDVIEW; the two label-edit
// notifications a GV_DISPINFO.
#define GVN_SELCHANGING (LVN_FIRST - 0)
#define GVN_SELCHANGED (LVN_FIRST - 1)
#define GVN_BEGINLABELEDIT (LVN_FIRST - 5)
#define GVN_ENDLABELEDIT (LVN_FIRST - 6)

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

// The cell an edit notification is about and, for GVN_ENDLABELEDIT, the
// text the person typed (the cell still holds the old one).
struct GV_ITEM {
    int row = -1;
    int col = -1;
    UINT nState = 0;
    CString strText;
    LPARAM lParam = 0;
};

struct GV_DISPINFO {
    NMHDR hdr;
    GV_ITEM item;
};

// A cell's place; -1 for none.
class CCellID {
public:
    CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}
    BOOL IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
    bool operator!=(const CCellID& other) const { return !(*this == other); }

    int row;
    int col;
};

// A block of cells from (min row, min column) to (max row, max column),
// both included; -1 everywhere for none.
class CCellRange {
public:
    CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1)
        : m_nMinRow(nMinRow), m_nMinCol(nMinCol), m_nMaxRow(nMaxRow), m_nMaxCol(nMaxCol)
    {
    }
    BOOL IsValid() const { return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= m_nMinRow && m_nMaxCol >= m_nMinCol; }
    int GetMinRow() const { return m_nMinRow; }
    int GetMinCol() const { return m_nMinCol; }
    int GetMaxRow() const { return m_nMaxRow; }
    int GetMaxCol() const { return m_nMaxCol; }
    int Count() const { return IsValid() ? (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1) : 0; }
    BOOL InRange(int row, int col) const
    {
        return IsValid() && row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
    }

private:
    int m_nMinRow;
    int m_nMinCol;
    int m_nMaxRow;
    int m_nMaxCol;
};

class CGridCtrl;
// Called whenever the grid marks a cell modified (SetItemText, a person's
// edit, SetModified): the grid, the cell, and the data given with it.
typedef void (*PFNGRIDCELLMODIFIED)(CGridCtrl* pGrid, int nRow, int nCol, LPARAM lParam);

// A grid of cells with fixed (heading) rows and columns first, counted from
// 0 (row 0 is the first heading row). Cells hold text, colours, a font,
// state bits (read-only, selected, modified) and item data.
//
// Sorting: a click on a heading cell sorts the non-fixed rows by that
// column when header sorting is on (the same column again flips the order;
// the selection is cleared). The comparison is the caller's function when
// one is set (SetCompareFunction), else the column's own
// (SetColumnCompareFunction), else by the column's sort type:
// pfnCellNumericCompare for GVST_NUMERIC, pfnCellTextCompare otherwise. A
// comparison function receives two CGridCellBase pointers of the column as
// its LPARAMs and the sort's data; the sort is stable.
//
// A person (the UI driver) clicks cells (in list mode a click selects the
// whole row; with Ctrl it adds to the selection unless single-row selection
// is on), clicks headings, and edits editable cells: GVN_BEGINLABELEDIT
// (a parent that answers < 0 keeps the editor closed: the step fails), then
// GVN_ENDLABELEDIT with the new text (a parent that answers < 0 keeps the
// old text); a changed text is set and marked modified.
//
// Driving it in tests (its control id, cells as [row, column]):
//   C++:  UiAnswer::Dialog(211).EditCell(1332, 2, 1, "new.pdf")
//             .Header(1332, 0).SelectRows(1332, {1, 3}).ClickCell(1332, 2, 0)
//   JSON: {"edit": 1332, "cell": [2, 1], "value": "new.pdf"},
//         {"header": 1332, "column": 0}, {"select": 1332, "rows": [1, 3]},
//         {"select": 1332, "cells": [[1, 1], [2, 1]]},
//         {"click": 1332, "cell": [2, 0]}, {"dblclick": 1332, "cell": [2, 0]},
//         {"rclick": 1332, "cell": [2, 0]}
// Refused (an ERROR line; the dialog is cancelled): editing a heading, a
// read-only cell, a grid that is not editable or a cell whose parent keeps
// the editor closed; a cell, row or column that does not exist; several
// rows with single-row selection; a drop-list choice (this kit has none).
class CGridCtrl : public CGridBase {
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);

    // Makes the window class "MFCGridCtrl" known (the constructor does), so
    // dialog templates can hold the grid as a custom control.
    static BOOL RegisterWindowClass();
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

    // Size. Counts include the fixed rows and columns.
    BOOL SetRowCount(int nRows = 10);
    BOOL SetColumnCount(int nCols = 10);
    BOOL SetFixedRowCount(int nFixedRows = 1);
    BOOL SetFixedColumnCount(int nFixedCols = 1);
    int GetRowCount() const;
    int GetColumnCount() const;
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    // Inserts a row before nRow (-1: at the end) whose first cell shows the
    // heading; returns its index, -1 when nRow is beyond the rows.
    int InsertRow(LPCSTR strHeading, int nRow = -1);
    BOOL DeleteRow(int nRow);
    BOOL DeleteNonFixedRows();
    BOOL DeleteAllItems();

    BOOL SetColumnWidth(int nCol, int nWidth);
    int GetColumnWidth(int nCol) const;
    BOOL SetRowHeight(int nRow, int nHeight);
    int GetRowHeight(int nRow) const;

    // Cells. A cell outside the grid reads as empty and takes nothing.
    CGridCellBase* GetCell(int nRow, int nCol);
    BOOL IsValid(int nRow, int nCol) const;
    // Setting a text marks the cell modified.
    BOOL SetItemText(int nRow, int nCol, LPCSTR str);
    CString GetItemText(int nRow, int nCol) const;
    // CLR_DEFAULT: the grid's colour for the cell's kind.
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    COLORREF GetItemFgColour(int nRow, int nCol) const;
    // Null: the grid's font.
    BOOL SetItemFont(int nRow, int nCol, const LOGFONT* plf);
    const LOGFONT* GetItemFont(int nRow, int nCol) const;
    // GVIS_ bits; the fixed and focus bits are reported, never taken.
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellFixed(int nRow, int nCol) const;
    BOOL IsCellSelected(int nRow, int nCol) const;

    // Modified marks; -1 for every row or column.
    void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
    BOOL GetModified(int nRow = -1, int nCol = -1) const;
    void SetCellModifiedCallback(PFNGRIDCELLMODIFIED pfnCallback, LPARAM lParam = 0);

    // Look.
    void SetGridLines(int nWhichLines = GVL_BOTH);
    int GetGridLines() const;
    void SetFixedBkColor(COLORREF clr);
    void SetFixedTextColor(COLORREF clr);
    void SetTextBkColor(COLORREF clr);
    void SetTextColor(COLORREF clr);
    // The area right of and below the cells.
    void SetBkColor(COLORREF clr);
    void SetGridLineColor(COLORREF clr);
    COLORREF GetFixedBkColor() const;
    COLORREF GetFixedTextColor() const;
    COLORREF GetTextBkColor() const;
    COLORREF GetTextColor() const;
    void SetDefaultFont(const LOGFONT* plf);

    // Behaviour.
    void SetEditable(BOOL bEditable = TRUE) { m_editable = bEditable != FALSE; }
    BOOL IsEditable() const { return m_editable; }
    void SetListMode(BOOL bEnableListMode = TRUE) { m_listMode = bEnableListMode != FALSE; }
    BOOL GetListMode() const { return m_listMode; }
    void SetSingleRowSelection(BOOL bSing = TRUE) { m_singleRow = bSing != FALSE; }
    BOOL GetSingleRowSelection() const { return m_singleRow; }
    void EnableSelection(BOOL bEnable = TRUE) { m_selectable = bEnable != FALSE; }
    BOOL IsSelectable() const { return m_selectable; }
    void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_headerSort = bSortOnClick != FALSE; }
    BOOL GetHeaderSort() const { return m_headerSort; }

    // Selection and focus.
    CCellID GetFocusCell() const;
    CCellID SetFocusCell(int nRow, int nCol);
    // The smallest block that holds every selected cell.
    CCellRange GetSelectedCellRange() const;
    int GetSelectedCount() const;
    // Selects the block alone (-1: clears the selection).
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
    void ResetSelectedRange();
    BOOL EnsureVisible(int nRow, int nCol);

    // Sorting.
    void SetCompareFunction(PFNLVCOMPARE pfnCompare) { m_compare = pfnCompare; }
    void SetColumnCompareFunction(int nCol, PFNLVCOMPARE pfnCompare);
    void SetColumnSortType(int nCol, int nType);
    int GetColumnSortType(int nCol) const;
    // The comparison a sort of the column uses (see above).
    PFNLVCOMPARE GetSortFunction(int nCol) const;
    BOOL SortItems(int nCol, BOOL bAscending, LPARAM data = 0);
    BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data = 0);
    int GetSortColumn() const { return m_sortColumn; }
    BOOL GetSortAscending() const { return m_sortAscending; }
    void SetSortColumn(int nCol) { m_sortColumn = nCol; }
    void SetSortAscending(BOOL bAscending) { m_sortAscending = bAscending != FALSE; }
    // Natural order of the texts (StrCmpLogicalW).
    static int CALLBACK pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    // The texts as numbers: commas dropped, the leading number read as
    // strtod reads it (0 when none).
    static int CALLBACK pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    void RedrawCell(int nRow, int nCol);
    void RedrawRow(int nRow);

protected:
    // A click on a cell of a heading row: sorts by the column when header
    // sorting is on (see above).
    virtual void OnFixedRowClick(CCellID& cell);
    // Sends a notification to the parent; returns its answer.
    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;

    bool UiClickCell(win32::UiStep::Kind kind, int nRow, int nCol, std::string& error) override;
    bool UiClickHeading(const std::string& name, int column, std::string& error) override;
    bool UiSelect(const std::string& name, const std::vector<int>& rows, const std::vector<std::pair<int, int>>& cells,
                  std::string& error) override;
    bool UiEditCell(const std::string& name, int nRow, int nCol, const std::string& text, std::string& error) override;
    bool UiChooseInCell(int nRow, int nCol, const win32::UiValue& item, std::string& error) override;

private:
    void MarkModified(int nRow, int nCol);
    // A person's click on a cell (ctrl: with Ctrl held).
    void ClickCell(int nRow, int nCol, bool ctrl);
    LRESULT SendEditNotification(int nRow, int nCol, int nMessage, const CString& text) const;

    bool m_editable = true;
    bool m_listMode = false;
    bool m_singleRow = false;
    bool m_selectable = true;
    bool m_headerSort = false;
    PFNLVCOMPARE m_compare = nullptr;
    std::vector<PFNLVCOMPARE> m_columnCompare;
    std::vector<int> m_columnSortType;
    int m_sortColumn = -1;
    bool m_sortAscending = true;
    PFNGRIDCELLMODIFIED m_modifiedCallback = nullptr;
    LPARAM m_modifiedData = 0;
};

// Subclasses the dialog's grid control (a custom control of the class
// "MFCGridCtrl") to the CGridCtrl, as DDX_Control does.
void DDX_GridControl(CDataExchange* pDX, int nIDC, CGridCtrl& rControl);
