#include "mfc/GridCtrl.h"

#include "internal/GridModel.h"
#include "mfc/DataExchange.h"
#include "mfc/WaitCursor.h"
#include "win32/ShellStrings.h"

#include <algorithm>
#include <cstdlib>

namespace {

const char kClassName[] = "MFCGridCtrl";

// A single-line editor takes the text up to its first line break.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

double CellNumber(const CGridCellBase* cell)
{
    std::string text;
    for (const char* p = cell->GetText(); *p != '\0'; ++p) {
        if (*p != ',')
            text += *p;
    }
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) : CGridBase(0, 0)
{
    RegisterWindowClass();
    SetColumnCount(nCols);
    SetRowCount(nRows);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

BOOL CGridCtrl::RegisterWindowClass()
{
    // A name already taken is this class, registered before.
    win32::RegisterWindowClass(kClassName, &DefWindowProcA);
    return TRUE;
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return CreateEx(0, kClassName, "", dwStyle, rect, pParentWnd, nID);
}

BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    Model().SetRows(nRows);
    Model().SetFixedRows(std::min(Model().FixedRows(), nRows));
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    Model().SetColumns(nCols);
    Model().SetFixedColumns(std::min(Model().FixedColumns(), nCols));
    m_columnCompare.resize(static_cast<size_t>(nCols), nullptr);
    m_columnSortType.resize(static_cast<size_t>(nCols), GVST_TEXT);
    if (m_sortColumn >= nCols)
        m_sortColumn = -1;
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    if (nFixedRows > GetRowCount())
        Model().SetRows(nFixedRows);
    Model().SetFixedRows(nFixedRows);
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (nFixedCols > GetColumnCount())
        SetColumnCount(nFixedCols);
    Model().SetFixedColumns(nFixedCols);
    Invalidate();
    return TRUE;
}

int CGridCtrl::GetRowCount() const
{
    return Model().Rows();
}

int CGridCtrl::GetColumnCount() const
{
    return Model().Columns();
}

int CGridCtrl::GetFixedRowCount() const
{
    return Model().FixedRows();
}

int CGridCtrl::GetFixedColumnCount() const
{
    return Model().FixedColumns();
}

int CGridCtrl::InsertRow(LPCSTR strHeading, int nRow)
{
    if (nRow < -1 || nRow > GetRowCount() || GetColumnCount() == 0)
        return -1;
    int at = nRow == -1 ? GetRowCount() : nRow;
    Model().InsertRow(at);
    SetItemText(at, 0, strHeading);
    return at;
}

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return FALSE;
    Model().DeleteRow(nRow);
    if (nRow < Model().FixedRows())
        Model().SetFixedRows(Model().FixedRows() - 1);
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows()
{
    Model().SetRows(Model().FixedRows());
    Invalidate();
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems()
{
    Model().SetRows(0);
    Model().SetFixedRows(0);
    SetColumnCount(0);
    Model().SetFixedColumns(0);
    m_sortColumn = -1;
    SetSortArrow(-1, true);
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= GetColumnCount() || nWidth < 0)
        return FALSE;
    Model().SetColumnWidth(nCol, nWidth);
    Invalidate();
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    return nCol >= 0 && nCol < GetColumnCount() ? Model().ColumnWidth(nCol) : 0;
}

BOOL CGridCtrl::SetRowHeight(int nRow, int nHeight)
{
    if (nRow < 0 || nRow >= GetRowCount() || nHeight < 0)
        return FALSE;
    Model().SetRowHeight(nRow, nHeight);
    Invalidate();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int nRow) const
{
    return nRow >= 0 && nRow < GetRowCount() ? Model().RowHeight(nRow) : 0;
}

CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol)
{
    return IsValid(nRow, nCol) ? &Model().Cell(nRow, nCol) : nullptr;
}

BOOL CGridCtrl::IsValid(int nRow, int nCol) const
{
    return Model().IsValid(nRow, nCol);
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCSTR str)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    Model().Cell(nRow, nCol).SetText(str);
    MarkModified(nRow, nCol);
    RedrawCell(nRow, nCol);
    return TRUE;
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? CString(Model().Cell(nRow, nCol).GetText()) : CString();
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    Model().Cell(nRow, nCol).SetBackClr(cr);
    RedrawCell(nRow, nCol);
    return TRUE;
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    Model().Cell(nRow, nCol).SetTextClr(cr);
    RedrawCell(nRow, nCol);
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? Model().Cell(nRow, nCol).GetBackClr() : CLR_DEFAULT;
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? Model().Cell(nRow, nCol).GetTextClr() : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* plf)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    Model().Cell(nRow, nCol).SetFont(plf);
    RedrawCell(nRow, nCol);
    return TRUE;
}

const LOGFONT* CGridCtrl::GetItemFont(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? Model().Cell(nRow, nCol).GetFont() : nullptr;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    Model().Cell(nRow, nCol).SetState(state & ~static_cast<UINT>(GVIS_FOCUSED));
    RedrawCell(nRow, nCol);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? Model().StateOf(nRow, nCol) : 0;
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    Model().Cell(nRow, nCol).SetData(lParam);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) ? Model().Cell(nRow, nCol).GetData() : 0;
}

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) && m_editable && !Model().IsFixed(nRow, nCol) && !Model().Cell(nRow, nCol).IsReadOnly();
}

BOOL CGridCtrl::IsCellFixed(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) && Model().IsFixed(nRow, nCol);
}

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const
{
    return IsValid(nRow, nCol) && Model().IsSelected(nRow, nCol);
}

void CGridCtrl::MarkModified(int nRow, int nCol)
{
    CGridCellBase& cell = Model().Cell(nRow, nCol);
    cell.SetState(cell.GetState() | GVIS_MODIFIED);
    if (m_modifiedCallback != nullptr)
        m_modifiedCallback(this, nRow, nCol, m_modifiedData);
}

void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol)
{
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            if ((nRow != -1 && r != nRow) || (nCol != -1 && c != nCol))
                continue;
            if (bModified) {
                MarkModified(r, c);
            } else {
                CGridCellBase& cell = Model().Cell(r, c);
                cell.SetState(cell.GetState() & ~static_cast<DWORD>(GVIS_MODIFIED));
            }
        }
    }
}

BOOL CGridCtrl::GetModified(int nRow, int nCol) const
{
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            if ((nRow == -1 || r == nRow) && (nCol == -1 || c == nCol) && Model().Cell(r, c).IsModified())
                return TRUE;
        }
    }
    return FALSE;
}

void CGridCtrl::SetCellModifiedCallback(PFNGRIDCELLMODIFIED pfnCallback, LPARAM lParam)
{
    m_modifiedCallback = pfnCallback;
    m_modifiedData = lParam;
}

void CGridCtrl::SetGridLines(int nWhichLines)
{
    Model().Look().gridLines = nWhichLines & GVL_BOTH;
    Invalidate();
}

int CGridCtrl::GetGridLines() const
{
    return Model().Look().gridLines;
}

void CGridCtrl::SetFixedBkColor(COLORREF clr)
{
    Model().Look().fixedBack = clr;
    Invalidate();
}

void CGridCtrl::SetFixedTextColor(COLORREF clr)
{
    Model().Look().fixedText = clr;
    Invalidate();
}

void CGridCtrl::SetTextBkColor(COLORREF clr)
{
    Model().Look().cellBack = clr;
    Invalidate();
}

void CGridCtrl::SetTextColor(COLORREF clr)
{
    Model().Look().cellText = clr;
    Invalidate();
}

void CGridCtrl::SetBkColor(COLORREF clr)
{
    Model().Look().outside = clr;
    Invalidate();
}

void CGridCtrl::SetGridLineColor(COLORREF clr)
{
    Model().Look().lines = clr;
    Invalidate();
}

COLORREF CGridCtrl::GetFixedBkColor() const
{
    return Model().Look().fixedBack;
}

COLORREF CGridCtrl::GetFixedTextColor() const
{
    return Model().Look().fixedText;
}

COLORREF CGridCtrl::GetTextBkColor() const
{
    return Model().Look().cellBack;
}

COLORREF CGridCtrl::GetTextColor() const
{
    return Model().Look().cellText;
}

void CGridCtrl::SetDefaultFont(const LOGFONT* plf)
{
    if (plf == nullptr)
        return;
    Model().Look().cellFont = *plf;
    Model().Look().fixedFont = *plf;
    Invalidate();
}

CCellID CGridCtrl::GetFocusCell() const
{
    return CCellID(Model().FocusRow(), Model().FocusColumn());
}

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol)
{
    CCellID previous = GetFocusCell();
    Model().SetFocus(nRow, nCol);
    Invalidate();
    return previous;
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    auto cells = Model().SelectedCells();
    if (cells.empty())
        return CCellRange();
    int minRow = cells.front().first;
    int maxRow = cells.back().first;
    int minCol = cells.front().second;
    int maxCol = minCol;
    for (const auto& rc : cells) {
        minCol = std::min(minCol, rc.second);
        maxCol = std::max(maxCol, rc.second);
    }
    return CCellRange(minRow, minCol, maxRow, maxCol);
}

int CGridCtrl::GetSelectedCount() const
{
    return static_cast<int>(Model().SelectedCells().size());
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL)
{
    Model().ClearSelection();
    if (nMinRow >= 0 && nMinCol >= 0) {
        for (int r = nMinRow; r <= nMaxRow && r < GetRowCount(); ++r) {
            for (int c = nMinCol; c <= nMaxCol && c < GetColumnCount(); ++c)
                Model().Select(r, c, true);
        }
    }
    Invalidate();
}

void CGridCtrl::ResetSelectedRange()
{
    SetSelectedRange(-1, -1, -1, -1);
}

BOOL CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    if (!IsValid(nRow, nCol))
        return FALSE;
    ShowRow(nRow);
    Invalidate();
    return TRUE;
}

void CGridCtrl::SetColumnCompareFunction(int nCol, PFNLVCOMPARE pfnCompare)
{
    if (nCol >= 0 && nCol < GetColumnCount())
        m_columnCompare[static_cast<size_t>(nCol)] = pfnCompare;
}

void CGridCtrl::SetColumnSortType(int nCol, int nType)
{
    if (nCol >= 0 && nCol < GetColumnCount())
        m_columnSortType[static_cast<size_t>(nCol)] = nType;
}

int CGridCtrl::GetColumnSortType(int nCol) const
{
    return nCol >= 0 && nCol < GetColumnCount() ? m_columnSortType[static_cast<size_t>(nCol)] : GVST_TEXT;
}

PFNLVCOMPARE CGridCtrl::GetSortFunction(int nCol) const
{
    if (m_compare != nullptr)
        return m_compare;
    if (nCol >= 0 && nCol < GetColumnCount() && m_columnCompare[static_cast<size_t>(nCol)] != nullptr)
        return m_columnCompare[static_cast<size_t>(nCol)];
    return GetColumnSortType(nCol) == GVST_NUMERIC ? &pfnCellNumericCompare : &pfnCellTextCompare;
}

BOOL CGridCtrl::SortItems(int nCol, BOOL bAscending, LPARAM data)
{
    return SortItems(GetSortFunction(nCol), nCol, bAscending, data);
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data)
{
    if (pfnCompare == nullptr || nCol < 0 || nCol >= GetColumnCount())
        return FALSE;
    CGridModel& m = Model();
    m.SortRows([&](int a, int b) {
        int order = pfnCompare(reinterpret_cast<LPARAM>(&m.Cell(a, nCol)), reinterpret_cast<LPARAM>(&m.Cell(b, nCol)),
                               data);
        return bAscending ? order < 0 : order > 0;
    });
    m_sortColumn = nCol;
    m_sortAscending = bAscending != FALSE;
    SetSortArrow(nCol, m_sortAscending);
    Invalidate();
    return TRUE;
}

int CALLBACK CGridCtrl::pfnCellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    auto* a = reinterpret_cast<const CGridCellBase*>(lParam1);
    auto* b = reinterpret_cast<const CGridCellBase*>(lParam2);
    if (a == nullptr || b == nullptr)
        return 0;
    return win32::CompareLogical(a->GetText(), b->GetText());
}

int CALLBACK CGridCtrl::pfnCellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    auto* a = reinterpret_cast<const CGridCellBase*>(lParam1);
    auto* b = reinterpret_cast<const CGridCellBase*>(lParam2);
    if (a == nullptr || b == nullptr)
        return 0;
    double x = CellNumber(a);
    double y = CellNumber(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}

void CGridCtrl::RedrawCell(int, int)
{
    Invalidate();
}

void CGridCtrl::RedrawRow(int)
{
    Invalidate();
}

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!m_headerSort || cell.col < GetFixedColumnCount() || cell.col >= GetColumnCount())
        return;
    CWaitCursor wait;
    BOOL ascending = cell.col == m_sortColumn ? !m_sortAscending : TRUE;
    ResetSelectedRange();
    SortItems(cell.col, ascending);
}

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const
{
    CWnd* parent = GetParent();
    if (m_hWnd == nullptr || parent == nullptr)
        return 0;
    NM_GRIDVIEW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nMessage);
    nm.iRow = nRow;
    nm.iColumn = nCol;
    return ::SendMessageA(parent->m_hWnd, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

LRESULT CGridCtrl::SendEditNotification(int nRow, int nCol, int nMessage, const CString& text) const
{
    CWnd* parent = GetParent();
    if (m_hWnd == nullptr || parent == nullptr)
        return 0;
    GV_DISPINFO info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = static_cast<UINT>(nMessage);
    info.item.row = nRow;
    info.item.col = nCol;
    info.item.nState = GetItemState(nRow, nCol);
    info.item.strText = text;
    info.item.lParam = GetItemData(nRow, nCol);
    return ::SendMessageA(parent->m_hWnd, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void CGridCtrl::ClickCell(int nRow, int nCol, bool ctrl)
{
    HWND hWnd = m_hWnd;
    SetFocus();
    CGridModel& m = Model();
    if (nRow < m.FixedRows()) {
        if (nCol >= m.FixedColumns()) {
            CCellID cell(nRow, nCol);
            OnFixedRowClick(cell);
        }
        if (::IsWindow(hWnd))
            SendMessageToParent(nRow, nCol, NM_CLICK);
        return;
    }
    if (m_selectable) {
        SendMessageToParent(nRow, nCol, GVN_SELCHANGING);
        if (!::IsWindow(hWnd) || !IsValid(nRow, nCol))
            return;
        // In list mode, or on a row's heading, a click takes the whole row.
        bool wholeRow = m_listMode || nCol < m.FixedColumns();
        bool add = ctrl && !(m_singleRow && wholeRow);
        bool wasSelected = wholeRow ? m.IsRowSelected(nRow) : m.IsSelected(nRow, nCol);
        if (!add)
            m.ClearSelection();
        int first = wholeRow ? m.FixedColumns() : nCol;
        int last = wholeRow ? m.Columns() - 1 : nCol;
        for (int c = first; c <= last; ++c)
            m.Select(nRow, c, !(add && wasSelected));
        m.SetFocus(nRow, std::max(nCol, m.FixedColumns()));
        ShowRow(nRow);
        Invalidate();
        SendMessageToParent(nRow, nCol, GVN_SELCHANGED);
    } else {
        m.SetFocus(nRow, std::max(nCol, m.FixedColumns()));
        Invalidate();
    }
    if (::IsWindow(hWnd))
        SendMessageToParent(nRow, nCol, NM_CLICK);
}

bool CGridCtrl::UiEditCell(const std::string& name, int nRow, int nCol, const std::string& text, std::string& error)
{
    if (!m_editable) {
        error = name + " is read-only";
        return false;
    }
    std::string typed = FirstLine(text);
    if (!CanType(nRow, nCol, typed, error))
        return false;
    HWND hWnd = m_hWnd;
    ClickCell(nRow, nCol, false);
    // The click's handlers may have changed the grid.
    if (!::IsWindow(hWnd) || !IsValid(nRow, nCol))
        return true;
    if (!CanType(nRow, nCol, typed, error))
        return false;
    if (SendEditNotification(nRow, nCol, GVN_BEGINLABELEDIT, GetItemText(nRow, nCol)) < 0) {
        error = CellName(nRow, nCol) + " does not open for editing";
        return false;
    }
    if (!::IsWindow(hWnd) || !IsValid(nRow, nCol))
        return true;
    CString old = GetItemText(nRow, nCol);
    if (SendEditNotification(nRow, nCol, GVN_ENDLABELEDIT, CString(typed.c_str())) < 0)
        return true;
    if (::IsWindow(hWnd) && IsValid(nRow, nCol) && old.GetStdString() != typed)
        SetItemText(nRow, nCol, typed.c_str());
    return true;
}

bool CGridCtrl::UiClickCell(win32::UiStep::Kind kind, int nRow, int nCol, std::string&)
{
    using Kind = win32::UiStep::Kind;
    HWND hWnd = m_hWnd;
    // A right click on a selected cell keeps the selection.
    if (kind != Kind::RightClick || !Model().IsSelected(nRow, nCol))
        ClickCell(nRow, nCol, false);
    if (!::IsWindow(hWnd))
        return true;
    if (kind == Kind::DoubleClick) {
        SendMessageToParent(nRow, nCol, NM_DBLCLK);
    } else if (kind == Kind::RightClick && SendMessageToParent(nRow, nCol, NM_RCLICK) == 0 && ::IsWindow(hWnd)) {
        CRect cell = CellRect(nRow, nCol);
        POINT at{cell.left + 2, cell.top + 2};
        ClientToScreen(&at);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(at.x, at.y));
    }
    return true;
}

bool CGridCtrl::UiClickHeading(const std::string& name, int column, std::string& error)
{
    if (GetFixedRowCount() == 0) {
        error = name + " shows no column headings";
        return false;
    }
    if (column < 0 || column >= GetColumnCount()) {
        error = name + " has no column " + std::to_string(column) + " (" + std::to_string(GetColumnCount()) +
                " columns)";
        return false;
    }
    ClickCell(GetFixedRowCount() - 1, column, false);
    return true;
}

bool CGridCtrl::UiSelect(const std::string& name, const std::vector<int>& rows,
                         const std::vector<std::pair<int, int>>& cells, std::string& error)
{
    if (!m_selectable) {
        error = name + " does not select";
        return false;
    }
    std::vector<std::pair<int, int>> clicks;
    for (int r : rows) {
        if (r < GetFixedRowCount() || r >= GetRowCount()) {
            error = name + " has no row " + std::to_string(r) + " to select (rows " +
                    std::to_string(GetFixedRowCount()) + " to " + std::to_string(GetRowCount() - 1) + ")";
            return false;
        }
        // Outside list mode a row is taken by a click on its heading cell.
        if (!m_listMode && GetFixedColumnCount() == 0) {
            error = name + " selects cells, not rows";
            return false;
        }
        clicks.emplace_back(r, m_listMode ? GetFixedColumnCount() : 0);
    }
    clicks.insert(clicks.end(), cells.begin(), cells.end());
    if (m_singleRow && m_listMode &&
        std::any_of(clicks.begin(), clicks.end(), [&](const auto& c) { return c.first != clicks.front().first; })) {
        error = name + " takes one row";
        return false;
    }
    HWND hWnd = m_hWnd;
    for (size_t i = 0; i < clicks.size() && ::IsWindow(hWnd); ++i)
        ClickCell(clicks[i].first, clicks[i].second, i > 0);
    return true;
}

bool CGridCtrl::UiChooseInCell(int nRow, int nCol, const win32::UiValue&, std::string& error)
{
    error = CellName(nRow, nCol) + " has no drop list";
    return false;
}

void DDX_GridControl(CDataExchange* pDX, int nIDC, CGridCtrl& rControl)
{
    DDX_Control(pDX, nIDC, rControl);
}
