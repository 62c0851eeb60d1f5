#include "mfc/UGCtrl.h"

#include "internal/GridModel.h"
#include "mfc/DC.h"

#include <algorithm>

namespace {

const char kClassName[] = "UGCtrl";

}  // namespace

void CUGCell::SetFont(CFont* font)
{
    LOGFONT log{};
    if (font != nullptr && font->GetLogFont(&log) != 0)
        m_cell.SetFont(&log);
    else
        m_cell.SetFont(nullptr);
}

void CUGCell::SetReadOnly(BOOL readOnly)
{
    DWORD state = m_cell.GetState() & ~static_cast<DWORD>(GVIS_READONLY);
    m_cell.SetState(readOnly ? state | GVIS_READONLY : state);
}

CUGCtrl::CUGCtrl() : CGridBase(-1, -1)
{
    win32::RegisterWindowClass(kClassName, &DefWindowProcA);
    CGridModel& m = Model();
    m.SetColumns(1);
    m.SetRows(1);
    m.SetFixedRows(1);
    m.SetFixedColumns(1);
    m.SetColumnWidth(0, 30);
}

BOOL CUGCtrl::CreateGrid(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CreateEx(0, kClassName, "", dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    OnSetup();
    return TRUE;
}

BOOL CUGCtrl::AttachGrid(CWnd* pParentWnd, UINT nID)
{
    if (pParentWnd == nullptr)
        return FALSE;
    HWND placeholder = ::GetDlgItem(pParentWnd->m_hWnd, static_cast<int>(nID));
    if (placeholder == nullptr)
        return FALSE;
    RECT rect{};
    ::GetWindowRect(placeholder, &rect);
    DWORD style = WS_CHILD | WS_TABSTOP | WS_BORDER | (::GetWindowLongA(placeholder, GWL_STYLE) & WS_VISIBLE);
    if (!CreateEx(0, kClassName, "", style, rect, pParentWnd, nID))
        return FALSE;
    ::SetWindowPos(m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(placeholder);
    OnSetup();
    return TRUE;
}

int CUGCtrl::SetNumberCols(int nCols)
{
    if (nCols < 0)
        return UG_ERROR;
    Model().SetColumns(nCols + 1);
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetNumberCols() const
{
    return Model().Columns() - 1;
}

int CUGCtrl::SetNumberRows(long nRows)
{
    if (nRows < 0)
        return UG_ERROR;
    Model().SetRows(static_cast<int>(nRows) + 1);
    Invalidate();
    return UG_SUCCESS;
}

long CUGCtrl::GetNumberRows() const
{
    return Model().Rows() - 1;
}

int CUGCtrl::AppendRow()
{
    return InsertRow(GetNumberRows());
}

int CUGCtrl::InsertRow(long row)
{
    if (row < 0 || row > GetNumberRows())
        return UG_ERROR;
    Model().InsertRow(ModelRow(static_cast<int>(row)));
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::DeleteRow(long row)
{
    if (row < 0 || row >= GetNumberRows())
        return UG_ERROR;
    if (m_editing && GetCurrentRow() == row)
        m_editing = false;
    Model().DeleteRow(ModelRow(static_cast<int>(row)));
    Invalidate();
    return UG_SUCCESS;
}

bool CUGCtrl::IsCell(int col, long row) const
{
    return Model().IsValid(ModelRow(static_cast<int>(row)), ModelColumn(col));
}

int CUGCtrl::StoreCell(int col, long row, const CGridCellBase& cell)
{
    if (!IsCell(col, row))
        return UG_ERROR;
    CGridCellBase& stored = Model().Cell(ModelRow(static_cast<int>(row)), ModelColumn(col));
    // The selection is the grid's, not the caller's copy.
    DWORD selected = stored.GetState() & GVIS_SELECTED;
    stored = cell;
    stored.SetState((cell.GetState() & ~static_cast<DWORD>(GVIS_SELECTED)) | selected);
    Invalidate();
    CUGCell copy;
    copy.m_cell = stored;
    OnCellSet(col, row, &copy);
    return UG_SUCCESS;
}

int CUGCtrl::GetCell(int col, long row, CUGCell* cell) const
{
    if (cell == nullptr || !IsCell(col, row))
        return UG_ERROR;
    cell->m_cell = Model().Cell(ModelRow(static_cast<int>(row)), ModelColumn(col));
    return UG_SUCCESS;
}

int CUGCtrl::SetCell(int col, long row, CUGCell* cell)
{
    return cell != nullptr ? StoreCell(col, row, cell->m_cell) : UG_ERROR;
}

int CUGCtrl::QuickSetText(int col, long row, LPCSTR string)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetText(string);
    return SetCell(col, row, &cell);
}

CString CUGCtrl::QuickGetText(int col, long row) const
{
    CUGCell cell;
    return GetCell(col, row, &cell) == UG_SUCCESS ? CString(cell.GetText()) : CString();
}

int CUGCtrl::QuickSetBackColor(int col, long row, COLORREF color)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetBackColor(color);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetTextColor(int col, long row, COLORREF color)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetTextColor(color);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetFont(int col, long row, CFont* font)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetFont(font);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetCellType(int col, long row, int type)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetCellType(type);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetLabelText(int col, long row, LPCSTR string)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetLabelText(string);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetMask(int col, long row, LPCSTR mask)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetMask(mask);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetReadOnly(int col, long row, BOOL readOnly)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    cell.SetReadOnly(readOnly);
    return SetCell(col, row, &cell);
}

int CUGCtrl::GetGridDefault(CUGCell* cell) const
{
    if (cell == nullptr)
        return UG_ERROR;
    const GridLook& look = Model().Look();
    cell->m_cell = CGridCellBase();
    cell->m_cell.SetBackClr(look.cellBack);
    cell->m_cell.SetTextClr(look.cellText);
    cell->m_cell.SetFont(&look.cellFont);
    return UG_SUCCESS;
}

int CUGCtrl::SetGridDefault(CUGCell* cell)
{
    if (cell == nullptr)
        return UG_ERROR;
    GridLook& look = Model().Look();
    if (cell->GetBackColor() != CLR_DEFAULT)
        look.cellBack = cell->GetBackColor();
    if (cell->GetTextColor() != CLR_DEFAULT)
        look.cellText = cell->GetTextColor();
    if (const LOGFONT* font = cell->m_cell.GetFont())
        look.cellFont = *font;
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetHeadingDefault(CUGCell* cell) const
{
    if (cell == nullptr)
        return UG_ERROR;
    const GridLook& look = Model().Look();
    cell->m_cell = CGridCellBase();
    cell->m_cell.SetBackClr(look.fixedBack);
    cell->m_cell.SetTextClr(look.fixedText);
    cell->m_cell.SetFont(&look.fixedFont);
    return UG_SUCCESS;
}

int CUGCtrl::SetHeadingDefault(CUGCell* cell)
{
    if (cell == nullptr)
        return UG_ERROR;
    GridLook& look = Model().Look();
    if (cell->GetBackColor() != CLR_DEFAULT)
        look.fixedBack = cell->GetBackColor();
    if (cell->GetTextColor() != CLR_DEFAULT)
        look.fixedText = cell->GetTextColor();
    if (const LOGFONT* font = cell->m_cell.GetFont())
        look.fixedFont = *font;
    Invalidate();
    return UG_SUCCESS;
}

void CUGCtrl::SetOutsideColor(COLORREF color)
{
    Model().Look().outside = color;
    Invalidate();
}

int CUGCtrl::SetColWidth(int col, int width)
{
    if (col < 0 || col >= GetNumberCols() || width < 0)
        return UG_ERROR;
    Model().SetColumnWidth(ModelColumn(col), width);
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetColWidth(int col) const
{
    return col >= -1 && col < GetNumberCols() ? Model().ColumnWidth(ModelColumn(col)) : 0;
}

int CUGCtrl::SetSH_Width(int width)
{
    if (width < 0)
        return UG_ERROR;
    Model().SetColumnWidth(0, width);
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetSH_Width() const
{
    return Model().ColumnWidth(0);
}

int CUGCtrl::SetTH_Height(int height)
{
    if (height < 0)
        return UG_ERROR;
    Model().SetRowHeight(0, height);
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetTH_Height() const
{
    return Model().RowHeight(0);
}

int CUGCtrl::SetDefRowHeight(int height)
{
    if (height <= 0)
        return UG_ERROR;
    CGridModel& m = Model();
    m.SetDefaultRowHeight(height);
    for (int r = 1; r < m.Rows(); ++r)
        m.SetRowHeight(r, height);
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::FitToWindow(int startCol, int endCol)
{
    if (startCol < 0 || endCol >= GetNumberCols() || startCol > endCol || m_hWnd == nullptr)
        return UG_ERROR;
    CRect client;
    GetClientRect(&client);
    int fitted = 0;
    int others = GetSH_Width();
    for (int c = 0; c < GetNumberCols(); ++c)
        (c >= startCol && c <= endCol ? fitted : others) += GetColWidth(c);
    int room = client.Width() - others;
    if (fitted <= 0 || room <= 0)
        return UG_ERROR;
    int given = 0;
    for (int c = startCol; c <= endCol; ++c) {
        int width = c == endCol ? room - given
                                : static_cast<int>(static_cast<long long>(GetColWidth(c)) * room / fitted);
        given += width;
        Model().SetColumnWidth(ModelColumn(c), width);
    }
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::SetMultiSelectMode(BOOL mode)
{
    m_multiSelect = mode != FALSE;
    return UG_SUCCESS;
}

int CUGCtrl::ClearSelections()
{
    Model().ClearSelection();
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow)
{
    if (!IsCell(startCol, startRow) || !IsCell(endCol, endRow))
        return UG_ERROR;
    for (long r = std::min(startRow, endRow); r <= std::max(startRow, endRow); ++r) {
        for (int c = std::min(startCol, endCol); c <= std::max(startCol, endCol); ++c)
            Model().Select(ModelRow(static_cast<int>(r)), ModelColumn(c), true);
    }
    Invalidate();
    return UG_SUCCESS;
}

BOOL CUGCtrl::IsSelected(int col, long row) const
{
    return IsCell(col, row) && Model().IsSelected(ModelRow(static_cast<int>(row)), ModelColumn(col));
}

int CUGCtrl::EnumFirstSelected(int* col, long* row) const
{
    m_enumAt = 0;
    return EnumNextSelected(col, row);
}

int CUGCtrl::EnumNextSelected(int* col, long* row) const
{
    auto cells = Model().SelectedCells();
    if (m_enumAt >= cells.size())
        return UG_ERROR;
    const auto& rc = cells[m_enumAt++];
    if (col != nullptr)
        *col = KitColumn(rc.second);
    if (row != nullptr)
        *row = KitRow(rc.first);
    return UG_SUCCESS;
}

int CUGCtrl::GotoCell(int col, long row)
{
    if (col < 0 || row < 0 || !IsCell(col, row))
        return UG_ERROR;
    m_editing = false;
    Model().SetFocus(ModelRow(static_cast<int>(row)), ModelColumn(col));
    ShowRow(ModelRow(static_cast<int>(row)));
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetCurrentCol() const
{
    return Model().FocusColumn() < 0 ? -1 : KitColumn(Model().FocusColumn());
}

long CUGCtrl::GetCurrentRow() const
{
    return Model().FocusRow() < 0 ? -1 : KitRow(Model().FocusRow());
}

int CUGCtrl::StartEdit()
{
    int col = GetCurrentCol();
    long row = GetCurrentRow();
    if (col < 0 || row < 0)
        return UG_ERROR;
    const CGridCellBase& cell = Model().Cell(ModelRow(static_cast<int>(row)), ModelColumn(col));
    if (cell.IsReadOnly() || cell.GetCellType() == UGCT_DROPLIST || !OnEditStart(col, row))
        return UG_ERROR;
    m_editing = true;
    return UG_SUCCESS;
}

void CUGCtrl::RedrawAll()
{
    Invalidate();
}

void CUGCtrl::OnSetup()
{
}

void CUGCtrl::OnCellClick(int, long, BOOL)
{
}

void CUGCtrl::OnRowHeadingClick(long, BOOL)
{
}

void CUGCtrl::OnColumnHeadingClick(int, BOOL)
{
}

void CUGCtrl::OnCellDoubleClick(int, long)
{
}

void CUGCtrl::OnCellSet(int, long, CUGCell*)
{
}

BOOL CUGCtrl::OnEditStart(int, long)
{
    return TRUE;
}

BOOL CUGCtrl::OnEditFinish(int, long, LPCSTR)
{
    return TRUE;
}

void CUGCtrl::OnDrawFocusRect(CDC* pDC, RECT* rect)
{
    CGridBase::DrawFocusFrame(pDC, rect);
}

void CUGCtrl::DrawFocusFrame(CDC* pDC, RECT* rect)
{
    OnDrawFocusRect(pDC, rect);
}

void CUGCtrl::Click(int col, long row, bool ctrl)
{
    HWND hWnd = m_hWnd;
    SetFocus();
    if (row < 0 && col < 0)
        return;
    if (row < 0) {
        OnColumnHeadingClick(col, FALSE);
        if (::IsWindow(hWnd))
            OnColumnHeadingClick(col, TRUE);
        return;
    }
    if (col < 0) {
        OnRowHeadingClick(row, FALSE);
        if (::IsWindow(hWnd))
            OnRowHeadingClick(row, TRUE);
        return;
    }
    int modelRow = ModelRow(static_cast<int>(row));
    int modelCol = ModelColumn(col);
    if (ctrl && m_multiSelect) {
        Model().Select(modelRow, modelCol, !Model().IsSelected(modelRow, modelCol));
    } else {
        Model().ClearSelection();
        Model().Select(modelRow, modelCol, true);
    }
    GotoCell(col, row);
    OnCellClick(col, row, FALSE);
    if (::IsWindow(hWnd))
        OnCellClick(col, row, TRUE);
}

bool CUGCtrl::TypeInto(int col, long row, const std::string& text, std::string& error)
{
    int modelRow = ModelRow(static_cast<int>(row));
    int modelCol = ModelColumn(col);
    if (Model().IsFixed(modelRow, modelCol)) {
        error = CellName(modelRow, modelCol) + " is a heading";
        return false;
    }
    HWND hWnd = m_hWnd;
    Click(col, row, false);
    if (!::IsWindow(hWnd) || !IsCell(col, row))
        return true;
    // A key typed on the current cell starts editing unless the click did.
    bool editingHere = m_editing && GetCurrentCol() == col && GetCurrentRow() == row;
    if (!CanType(modelRow, modelCol, text, error)) {
        m_editing = false;
        return false;
    }
    if (!editingHere && StartEdit() != UG_SUCCESS) {
        error = CellName(modelRow, modelCol) + " does not open for editing";
        return false;
    }
    m_editing = false;
    if (!OnEditFinish(col, row, text.c_str()) || !::IsWindow(hWnd) || !IsCell(col, row))
        return true;
    CGridCellBase cell = Model().Cell(modelRow, modelCol);
    if (text != cell.GetText()) {
        cell.SetText(text.c_str());
        cell.SetState(cell.GetState() | GVIS_MODIFIED);
        StoreCell(col, row, cell);
    }
    return true;
}

bool CUGCtrl::UiAct(const std::string& name, const win32::UiStep& step, std::string&, std::string& error)
{
    using Kind = win32::UiStep::Kind;
    HWND hWnd = m_hWnd;
    int modelRow = 0;
    int modelCol = 0;
    auto oneCell = [&](const char* what) {
        if (step.cells.size() != 1) {
            error = name + " " + what + " one cell";
            return false;
        }
        return ModelCellOf(name, step.cells.front(), modelRow, modelCol, error);
    };
    switch (step.kind) {
    case Kind::Set:
        error = name + " is a grid: edit its cells";
        return false;
    case Kind::Click:
    case Kind::DoubleClick:
        if (!oneCell("is a grid: click"))
            return false;
        Click(KitColumn(modelCol), KitRow(modelRow), false);
        if (step.kind == Kind::DoubleClick && ::IsWindow(hWnd) && modelRow > 0 && modelCol > 0)
            OnCellDoubleClick(KitColumn(modelCol), KitRow(modelRow));
        return true;
    case Kind::Header:
        if (step.column < 0 || step.column >= GetNumberCols()) {
            error = name + " has no column " + std::to_string(step.column) + " (" + std::to_string(GetNumberCols()) +
                    " columns)";
            return false;
        }
        Click(step.column, -1, false);
        return true;
    case Kind::Select: {
        if (step.hasItem || (step.rows.empty() && step.cells.empty())) {
            error = name + " selects rows or cells by number";
            return false;
        }
        for (int row : step.rows) {
            if (row < 0 || row >= GetNumberRows()) {
                error = name + " has no row " + std::to_string(row) + " (" + std::to_string(GetNumberRows()) + " rows)";
                return false;
            }
        }
        for (const win32::UiCell& cell : step.cells) {
            if (!ModelCellOf(name, cell, modelRow, modelCol, error))
                return false;
            if (Model().IsFixed(modelRow, modelCol)) {
                error = CellName(modelRow, modelCol) + " is a heading";
                return false;
            }
        }
        if (step.cells.size() > 1 && !m_multiSelect) {
            error = name + " selects one cell at a time";
            return false;
        }
        for (int row : step.rows) {
            if (::IsWindow(hWnd))
                Click(-1, row, false);
        }
        for (size_t i = 0; i < step.cells.size() && ::IsWindow(hWnd); ++i)
            Click(step.cells[i].column, step.cells[i].row, i > 0);
        return true;
    }
    case Kind::Edit:
        if (!oneCell("edits"))
            return false;
        return TypeInto(KitColumn(modelCol), KitRow(modelRow), step.value.text, error);
    case Kind::Choose: {
        if (!oneCell("chooses in"))
            return false;
        std::string choice;
        if (!ChoiceOf(modelRow, modelCol, step.value, choice, error))
            return false;
        int col = KitColumn(modelCol);
        long row = KitRow(modelRow);
        Click(col, row, false);
        if (!::IsWindow(hWnd) || !IsCell(col, row))
            return true;
        // The click's handlers may have changed the cell.
        if (!ChoiceOf(modelRow, modelCol, step.value, choice, error))
            return false;
        CGridCellBase cell = Model().Cell(modelRow, modelCol);
        cell.SetText(choice.c_str());
        cell.SetState(cell.GetState() | GVIS_MODIFIED);
        StoreCell(col, row, cell);
        return true;
    }
    default:
        error = name + " cannot take a " + std::string(win32::UiStepName(step.kind)) + " step";
        return false;
    }
}
