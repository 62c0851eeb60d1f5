// CUGCtrl: the second grid kit's grid, which a program subclasses and
// steers through its notification functions.
#pragma once

#include "mfc/GdiObject.h"
#include "mfc/GridBase.h"

#include <functional>

// Results of the kit's calls.
#define UG_SUCCESS 0
#define UG_ERROR 1

// A copy of one cell's properties (GetCell, SetCell, the grid defaults).
class CUGCell {
public:
    void SetText(LPCSTR text) { m_cell.SetText(text); }
    LPCSTR GetText() const { return m_cell.GetText(); }
    // CLR_DEFAULT: the grid's colour.
    void SetBackColor(COLORREF colour) { m_cell.SetBackClr(colour); }
    COLORREF GetBackColor() const { return m_cell.GetBackClr(); }
    void SetTextColor(COLORREF colour) { m_cell.SetTextClr(colour); }
    COLORREF GetTextColor() const { return m_cell.GetTextClr(); }
    // The font's description is copied; null: the grid's font.
    void SetFont(CFont* font);
    // The description of the cell's own font; null when it takes the grid's.
    const LOGFONT* GetFont() const { return m_cell.GetFont(); }
    void SetReadOnly(BOOL readOnly);
    BOOL GetReadOnly() const { return m_cell.IsReadOnly(); }
    // UGCT_NORMAL or UGCT_DROPLIST.
    void SetCellType(int type) { m_cell.SetCellType(type); }
    int GetCellType() const { return m_cell.GetCellType(); }
    // A drop list's entries, each ended by a line feed ("a\nb\n").
    void SetLabelText(LPCSTR text) { m_cell.SetChoices(text); }
    LPCSTR GetLabelText() const { return m_cell.GetChoices(); }
    // An input mask (see CGridBase::TextFitsMask), "" for none.
    void SetMask(LPCSTR mask) { m_cell.SetMask(mask); }
    LPCSTR GetMask() const { return m_cell.GetMask(); }
    void SetParam(LPARAM param) { m_cell.SetData(param); }
    LPARAM GetParam() const { return m_cell.GetData(); }

private:
    friend class CUGCtrl;
    CGridCellBase m_cell;
};

// A grid numbered as this kit does: columns 0 to GetNumberCols() - 1 and
// rows 0 to GetNumberRows() - 1, with the heading row at row -1 and the
// row-heading column at column -1 (calls take the column first). Every
// change of a cell, by the program or a person, ends in OnCellSet.
//
// A person (the UI driver) clicks cells (the current cell moves there and
// becomes the selection; with Ctrl, in multi-select mode, the cell is added
// to or taken from the selection), clicks headings, types into a cell
// (editing starts as the program's click handler starts it, or as typing
// does: not on a heading, a read-only cell or a drop list, and only when
// OnEditStart agrees; the text must fit the cell's mask; OnEditFinish may
// refuse it, which keeps the old text) and chooses drop-list entries.
//
// Driving it in tests (its control id; cells as [row, column], headings
// at -1):
//   C++:  UiAnswer::Dialog(196).ChooseCell(1333, 0, 0, "Insert Pages")
//             .EditCell(1333, 0, 2, "3").ClickCell(1333, 1, -1)
//             .SelectCells(1333, {{0, 2}, {1, 2}})
//   JSON: {"choose": 1333, "cell": [0, 0], "item": "Insert Pages"},
//         {"choose": 1333, "cell": [0, 1], "item": {"index": 0}},
//         {"edit": 1333, "cell": [0, 2], "value": "3"},
//         {"click": 1333, "cell": [1, -1]}        (a row heading)
//         {"header": 1333, "column": 2}           (a column heading)
//         {"select": 1333, "rows": [1]}           (clicks the row headings)
//         {"select": 1333, "cells": [[0, 2], [1, 2]]}
//         {"dblclick": 1333, "cell": [0, 2]}
// Refused (an ERROR line; the dialog is cancelled): typing into a heading,
// a read-only cell or a drop list, a text the mask does not take, an entry
// the drop list does not hold, a cell that does not exist, several cells
// without multi-select mode.
class CUGCtrl : public CGridBase {
public:
    CUGCtrl();

    // Makes the grid window (class "UGCtrl") and calls OnSetup.
    BOOL CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Puts the grid in the place of the parent's control nID (a placeholder,
    // which is destroyed): same rectangle, id, tab order and name for a
    // person (win32::ControlLabel); calls OnSetup.
    BOOL AttachGrid(CWnd* pParentWnd, UINT nID);

    int SetNumberCols(int nCols);
    int GetNumberCols() const;
    int SetNumberRows(long nRows);
    long GetNumberRows() const;
    int AppendRow();
    // Inserts a row before `row`.
    int InsertRow(long row);
    int DeleteRow(long row);

    // Cells (headings included at -1). A set ends in OnCellSet.
    int QuickSetText(int col, long row, LPCSTR string);
    CString QuickGetText(int col, long row) const;
    int QuickSetBackColor(int col, long row, COLORREF color);
    int QuickSetTextColor(int col, long row, COLORREF color);
    int QuickSetFont(int col, long row, CFont* font);
    int QuickSetCellType(int col, long row, int type);
    int QuickSetLabelText(int col, long row, LPCSTR string);
    int QuickSetMask(int col, long row, LPCSTR mask);
    int QuickSetReadOnly(int col, long row, BOOL readOnly);
    int GetCell(int col, long row, CUGCell* cell) const;
    int SetCell(int col, long row, CUGCell* cell);

    // The look of data cells and of headings: colours and font.
    int GetGridDefault(CUGCell* cell) const;
    int SetGridDefault(CUGCell* cell);
    int GetHeadingDefault(CUGCell* cell) const;
    int SetHeadingDefault(CUGCell* cell);
    // The area outside the cells.
    void SetOutsideColor(COLORREF color);

    int SetColWidth(int col, int width);
    int GetColWidth(int col) const;
    // The row-heading column's width, the heading row's height.
    int SetSH_Width(int width);
    int GetSH_Width() const;
    int SetTH_Height(int height);
    int GetTH_Height() const;
    // The height of every data row.
    int SetDefRowHeight(int height);
    // Scales the widths of columns startCol..endCol so that all columns and
    // the row headings fill the grid's width.
    int FitToWindow(int startCol, int endCol);

    // Selection: cells selected at once (multi-select mode) or the current
    // cell alone.
    int SetMultiSelectMode(BOOL mode);
    BOOL GetMultiSelectMode() const { return m_multiSelect; }
    int ClearSelections();
    // Adds the block of cells to the selection.
    int SelectRange(int startCol, long startRow, int endCol, long endRow);
    BOOL IsSelected(int col, long row) const;
    // Walks the selected cells row by row; UG_ERROR past the last.
    int EnumFirstSelected(int* col, long* row) const;
    int EnumNextSelected(int* col, long* row) const;

    int GotoCell(int col, long row);
    int GetCurrentCol() const;
    long GetCurrentRow() const;
    // Starts editing the current cell; UG_ERROR when it cannot be edited.
    int StartEdit();
    BOOL IsEditing() const { return m_editing; }
    void RedrawAll();

protected:
    // Notifications; the defaults do nothing (OnEditStart and OnEditFinish
    // agree). bUp is FALSE when the button goes down, TRUE when it comes up.
    virtual void OnSetup();
    virtual void OnCellClick(int col, long row, BOOL bUp);
    virtual void OnRowHeadingClick(long row, BOOL bUp);
    virtual void OnColumnHeadingClick(int col, BOOL bUp);
    virtual void OnCellDoubleClick(int col, long row);
    virtual void OnCellSet(int col, long row, CUGCell* cell);
    virtual BOOL OnEditStart(int col, long row);
    virtual BOOL OnEditFinish(int col, long row, LPCSTR text);
    // Draws the frame of the current cell in its rectangle.
    virtual void OnDrawFocusRect(CDC* pDC, RECT* rect);

    void DrawFocusFrame(CDC* pDC, RECT* rect) override;
    bool UiClickCell(win32::UiStep::Kind kind, int modelRow, int modelColumn, std::string& error) override;
    bool UiClickHeading(const std::string& name, int column, std::string& error) override;
    bool UiSelect(const std::string& name, const std::vector<int>& rows, const std::vector<std::pair<int, int>>& cells,
                  std::string& error) override;
    bool UiEditCell(const std::string& name, int modelRow, int modelColumn, const std::string& text,
                    std::string& error) override;
    bool UiChooseInCell(int modelRow, int modelColumn, const win32::UiValue& item, std::string& error) override;

private:
    bool IsCell(int col, long row) const;
    // Stores the cell and tells OnCellSet.
    int StoreCell(int col, long row, const CGridCellBase& cell);
    // The grid default (heading false) or the heading default.
    int GetDefault(CUGCell* cell, bool heading) const;
    int SetDefault(CUGCell* cell, bool heading);
    // Changes a copy of the cell and stores it.
    int ChangeCell(int col, long row, const std::function<void(CUGCell&)>& change);
    // A person's click on a cell or heading (ctrl: with Ctrl held).
    void Click(int col, long row, bool ctrl);

    bool m_multiSelect = false;
    bool m_editing = false;
    mutable size_t m_enumAt = 0;
};
