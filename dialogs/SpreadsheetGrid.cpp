/*
 * Sorts the grid's rows after a click on a heading, choosing the comparison from the column's sort
 * type unless a custom one is set. The click handler settles the column and direction, stores both
 * in the grid, then passes them to the sort, which hands the grid one of three callbacks. Each
 * callback gets two cells as LPARAM pointers and returns a negative, zero or positive order.
 */
#include "SpreadsheetGrid.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "RegularExpression.h"
#include "mfc/Time.h"
#include "mfc/WaitCursor.h"
#include "win32/ShellStrings.h"

namespace {

const CGridCellBase* Cell(LPARAM lParam)
{
    return reinterpret_cast<const CGridCellBase*>(lParam);
}

// Dropping the commas first keeps strtod from stopping at a thousands separator: "1,250.5 kg"
// gives 1250.5, and "abc" gives 0.
double CellNumber(const CGridCellBase& cell)
{
    std::string text;
    for (const char* p = cell.GetText(); *p != '\0'; ++p) {
        if (*p != ',')
            text += *p;
    }
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

int CALLBACK CompareNumericCells(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = Cell(lParam1);
    const CGridCellBase* b = Cell(lParam2);
    if (a == nullptr || b == nullptr)
        return 0;
    const double x = CellNumber(*a);
    const double y = CellNumber(*b);
    // NaN compares false with everything, so without this branch it would count as equal to every
    // number and the order would not be consistent.
    const bool xNan = std::isnan(x);
    const bool yNan = std::isnan(y);
    if (xNan || yNan)
        return xNan == yNan ? 0 : (xNan ? 1 : -1);
    return x < y ? -1 : (y < x ? 1 : 0);
}

int CALLBACK CompareDateCells(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = Cell(lParam1);
    const CGridCellBase* b = Cell(lParam2);
    if (a == nullptr || b == nullptr)
        return 0;
    CTime first, second;
    const bool firstRead = ParseDateTimeText(a->GetText(), first);
    const bool secondRead = ParseDateTimeText(b->GetText(), second);
    if (firstRead && secondRead)
        return first < second ? -1 : (second < first ? 1 : 0);
    // Exactly one text is a date here, and it goes first; two unreadable texts fall through to the
    // comparison by letters.
    if (firstRead != secondRead)
        return firstRead ? -1 : 1;
    const int order = CString(a->GetText()).CompareNoCase(b->GetText());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CALLBACK CompareTextCells(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const CGridCellBase* a = Cell(lParam1);
    const CGridCellBase* b = Cell(lParam2);
    if (a == nullptr || b == nullptr)
        return 0;
    return win32::CompareLogical(a->GetText(), b->GetText());
}

BOOL CSpreadsheetGrid::SortByColumnType(int nCol, BOOL bAscending, LPARAM data)
{
    PFNLVCOMPARE compare = m_pfnCustomCompare;
    if (compare == nullptr) {
        switch (GetColumnSortType(nCol)) {
        case GVST_NUMERIC:
            compare = &CompareNumericCells;
            break;
        case GVST_DATE:
            compare = &CompareDateCells;
            break;
        default:
            compare = &CompareTextCells;
            break;
        }
    }
    return SortItems(compare, nCol, bAscending, data);
}

void CSpreadsheetGrid::OnFixedRowClick(CCellID& cell)
{
    if (!GetHeaderSort() || cell.col < GetFixedColumnCount() || cell.col >= GetColumnCount())
        return;
    CWaitCursor wait;
    // Must be worked out before SetSortColumn below, after which the clicked column would always
    // look like the current one and flip.
    const BOOL ascending = cell.col == GetSortColumn() ? !GetSortAscending() : TRUE;
    const int previous = GetSortColumn();
    if (previous >= 0)
        RedrawCell(0, previous);
    RedrawCell(0, cell.col);
    SetSortColumn(cell.col);
    SetSortAscending(ascending);
    ResetSelectedRange();
    SortByColumnType(cell.col, ascending);
}
