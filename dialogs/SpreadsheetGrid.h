// CSpreadsheetGrid: the review grid's grid window, sorting by a click on a
// heading with a comparison of the column's type, and the three
// comparisons of cells it chooses from.
//
// The comparisons take two CGridCellBase pointers (the grid's comparison
// signature) and order them strictly: texts that are no number or no date
// still sort in one consistent order, so every sort is well defined.
#pragma once

#include "mfc/GridCtrl.h"

// The cells' texts as numbers: every ',' removed, the leading number read as
// strtod reads it (0 when there is none). A text that reads as not-a-number
// ("nan") sorts after every number and equal to the others like it. 0 when
// a cell is missing.
int CALLBACK CompareNumericCells(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
// The cells' texts as dates with a time (ParseDateTimeText): by time when
// both read; a text that does not read sorts after every date, and such
// texts among themselves by their letters ignoring case. 0 when a cell is
// missing.
int CALLBACK CompareDateCells(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
// The natural order of the texts (StrCmpLogicalW: case ignored, runs of
// digits by their value). 0 when a cell is missing.
int CALLBACK CompareTextCells(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

class CSpreadsheetGrid : public CGridCtrl {
public:
    // Overrides the column types for every sort (null: by type).
    void SetCustomCompare(PFNLVCOMPARE pfnCompare) { m_pfnCustomCompare = pfnCompare; }
    // Sorts the data rows by the column (the heading rows stay in place)
    // with the custom comparison, else by the column's sort type:
    // GVST_NUMERIC CompareNumericCells, GVST_DATE CompareDateCells, any
    // other CompareTextCells.
    BOOL SortByColumnType(int nCol, BOOL bAscending, LPARAM data = 0);

protected:
    // With header sorting on: the sort column again flips the order,
    // another column sorts ascending; the selection is cleared.
    void OnFixedRowClick(CCellID& cell) override;

private:
    PFNLVCOMPARE m_pfnCustomCompare = nullptr;
};
