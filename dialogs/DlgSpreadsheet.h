// CDlgSpreadsheet: "Review Results" (template 211): a table a command shows
// for review. The caller describes the columns, the number of rows and two
// callbacks: one fills each row when the dialog opens (under a progress
// display that a person may cancel: the rows not filled stay empty; the
// host's cancel, an interrupt, stops the filling and cancels the dialog),
// the other takes each row back when the person applies. A person edits the
// editable cells (an edited cell turns red) and sorts by a click on a
// heading (numbers, dates or the natural order of texts, by the column).
//
// Apply hands over the rows in the order shown (after a sort the row index
// is the displayed position, not the fill order), only the edited ones
// unless asked otherwise; Cancel calls nothing.
//
// Answers files drive the grid 1332 as its kit's header says (rows counted
// from 1 below the heading row 0):
//   {"kind": "dialog", "template": 211,
//    "steps": [{"header": 1332, "column": 1},
//              {"edit": 1332, "cell": [2, 1], "value": "Invoice 4711.pdf"}],
//    "button": "OK"}
#pragma once

#include "AcrobatDialog.h"
#include "SpreadsheetColumn.h"
#include "SpreadsheetGrid.h"

class CDlgSpreadsheet : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 211;
    enum : int {
        IDC_GRID = 1332,
        IDC_LEGEND_EDITABLE_ICON = 1334,
        IDC_LEGEND_EDITABLE_TEXT = 1335,
        IDC_LEGEND_LOCKED_ICON = 1336,
        IDC_LEGEND_LOCKED_TEXT = 1337,
    };

    explicit CDlgSpreadsheet(CWnd* pParent = nullptr);
    ~CDlgSpreadsheet() override;

    // The heading row, one definition per column.
    CSpreadsheetRow m_arrColumns;
    int m_nRowCount = 0;
    SpreadsheetFillRowProc m_pfnFillRow = nullptr;
    void* m_pFillRowData = nullptr;
    SpreadsheetApplyRowProc m_pfnApplyRow = nullptr;
    void* m_pApplyRowData = nullptr;
    // The window title is "<title> - <rows> record(s)".
    CString m_strTitle;
    // Replace "Apply" and "Cancel" when not empty.
    CString m_strOKText;
    CString m_strCancelText;
    bool m_bHideOK = false;
    bool m_bShowLegend = false;
    // A menu resource shown as the menu bar (0: none).
    int m_nMenuId = 0;
    bool m_bMaximize = true;
    // Apply hands over only the rows with an edited cell.
    bool m_bModifiedRowsOnly = true;

    CSpreadsheetGrid& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Apply.
    void OnOK() override;
    void OnSize(UINT nType, int cx, int cy);

    void SetupColumns();
    // Fills the rows through the callback under a progress display.
    void FillRows();
    void LayoutControls(int cx, int cy);
    static void MarkEditedCell(CGridCtrl* pGrid, int nRow, int nCol, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CSpreadsheetGrid m_grid;
    HICON m_hEditableIcon = nullptr;
    HICON m_hLockedIcon = nullptr;
};
