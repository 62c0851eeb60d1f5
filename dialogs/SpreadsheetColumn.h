// CSpreadsheetColumn: one column of the review grid (CDlgSpreadsheet) and,
// in a row handed to or from the grid, one cell of it.
#pragma once

#include "mfc/Array.h"
#include "mfc/String.h"
#include "win32/Gdi.h"

class CSpreadsheetColumn {
public:
    // The heading in a column definition; the cell's text in a row.
    CString m_strText;
    int m_nWidth = 100;  // pixels
    // The column sorts by the numbers of its texts.
    bool m_bNumeric = false;
    // The cell cannot be edited.
    bool m_bReadOnly = false;
    COLORREF m_crBackground = 0xFFFFFF;
    COLORREF m_crText = 0;
    // Carried along unchanged.
    CString m_strFormat;
};

using CSpreadsheetRow = CArray<CSpreadsheetColumn>;

// Fills the row (empty on entry) with one cell per column for the data row
// (0-based); false when there is no such row (the row is left empty).
typedef bool (*SpreadsheetFillRowProc)(int nRow, CSpreadsheetRow& row, void* pUserData);
// Takes one confirmed row (0-based as the grid shows it); false when the row
// was not handled.
typedef bool (*SpreadsheetApplyRowProc)(int nRow, const CSpreadsheetRow& row, void* pUserData);
