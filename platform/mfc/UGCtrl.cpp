/*
 * Runs a data grid window over a CGridModel whose first row and column are headings. Callers count
 * data cells from 0 and see a heading as -1; ModelRow, ModelColumn, KitRow and KitColumn translate
 * between the two. Cell contents are written through StoreCell, which keeps the selection and
 * tells OnCellSet. The Ui methods replay a user's steps through Click and the same overridable
 * handlers. Since a handler may destroy the window or change the grid, they check both again
 * before going on.
 */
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
    // A null font and one whose description cannot be read are treated alike: the cell is given no
    // font.
    if (font != nullptr && font->GetLogFont(&log) != 0)
        m_cell.SetFont(&log);
    else
        m_cell.SetFont(nullptr);
}

void CUGCell::SetReadOnly(BOOL readOnly)
{
    // Only the read-only bit is cleared and set again, so selection, modified and other state bits
    // stay.
    DWORD state = m_cell.GetState() & ~static_cast<DWORD>(GVIS_READONLY);
    m_cell.SetState(readOnly ? state | GVIS_READONLY : state);
}

CUGCtrl::CUGCtrl() : CGridBase(-1, -1)
{
    // The class name has to be registered before CreateGrid or AttachGrid can create a window with
    // it.
    win32::RegisterWindowClass(kClassName, &DefWindowProcA);
    CGridModel& m = Model();
    // One row and one column, both fixed, leave a grid of headings only: both public counts start
    // at 0.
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
    // OnSetup waits for the window, so an override may use it; if creation fails it is not called.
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
    // Only the visibility comes from the placeholder; its other styles are not carried over.
    DWORD style = WS_CHILD | WS_TABSTOP | WS_BORDER | (::GetWindowLongA(placeholder, GWL_STYLE) & WS_VISIBLE);
    if (!CreateEx(0, kClassName, "", style, rect, pParentWnd, nID))
        return FALSE;
    ::SetWindowPos(m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The new window's place in the tab order and its label both come from the placeholder, so
    // these steps must precede its destruction.
    win32::SetControlLabel(m_hWnd, win32::ControlLabel(placeholder));
    ::DestroyWindow(placeholder);
    OnSetup();
    return TRUE;
}

int CUGCtrl::SetNumberCols(int nCols)
{
    if (nCols < 0)
        return UG_ERROR;
    // The extra column holds the row headings: 5 data columns make 6 in the model, and
    // GetNumberCols takes the one off again.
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
    // The row count is a valid place to insert, just past the last row: with 3 rows this inserts
    // at 3.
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
    // An edit open on this row ends without OnEditFinish. This has to come before the deletion,
    // while the current row still names the row being removed.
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
    // The caller's selected bit is dropped and the stored one put back, so writing back a copy
    // read while the cell was selected does not select it again.
    stored.SetState((cell.GetState() & ~static_cast<DWORD>(GVIS_SELECTED)) | selected);
    Invalidate();
    CUGCell copy;
    // The handler gets a separate copy, so changing it does not change the grid. A handler that
    // sets a cell itself comes back through this method and needs a condition that ends the
    // recursion.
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

// Reads the cell, lets the callback alter the copy and stores it whole. Each QuickSet call is thus
// a full store with its own OnCellSet; to change several properties with one notification, use
// GetCell and SetCell.
int CUGCtrl::ChangeCell(int col, long row, const std::function<void(CUGCell&)>& change)
{
    CUGCell cell;
    if (GetCell(col, row, &cell) != UG_SUCCESS)
        return UG_ERROR;
    change(cell);
    return SetCell(col, row, &cell);
}

int CUGCtrl::QuickSetText(int col, long row, LPCSTR string)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetText(string); });
}

CString CUGCtrl::QuickGetText(int col, long row) const
{
    CUGCell cell;
    return GetCell(col, row, &cell) == UG_SUCCESS ? CString(cell.GetText()) : CString();
}

int CUGCtrl::QuickSetBackColor(int col, long row, COLORREF color)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetBackColor(color); });
}

int CUGCtrl::QuickSetTextColor(int col, long row, COLORREF color)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetTextColor(color); });
}

int CUGCtrl::QuickSetFont(int col, long row, CFont* font)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetFont(font); });
}

int CUGCtrl::QuickSetCellType(int col, long row, int type)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetCellType(type); });
}

int CUGCtrl::QuickSetLabelText(int col, long row, LPCSTR string)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetLabelText(string); });
}

int CUGCtrl::QuickSetMask(int col, long row, LPCSTR mask)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetMask(mask); });
}

int CUGCtrl::QuickSetReadOnly(int col, long row, BOOL readOnly)
{
    return ChangeCell(col, row, [&](CUGCell& cell) { cell.SetReadOnly(readOnly); });
}

int CUGCtrl::GetDefault(CUGCell* cell, bool heading) const
{
    if (cell == nullptr)
        return UG_ERROR;
    const GridLook& look = Model().Look();
    // Starting from a blank cell drops any text and state the caller's cell still had.
    cell->m_cell = CGridCellBase();
    cell->m_cell.SetBackClr(heading ? look.fixedBack : look.cellBack);
    cell->m_cell.SetTextClr(heading ? look.fixedText : look.cellText);
    cell->m_cell.SetFont(heading ? &look.fixedFont : &look.cellFont);
    return UG_SUCCESS;
}

int CUGCtrl::SetDefault(CUGCell* cell, bool heading)
{
    if (cell == nullptr)
        return UG_ERROR;
    GridLook& look = Model().Look();
    // A colour of CLR_DEFAULT or a missing font leaves that part of the look as it is, so a caller
    // can change one part alone. Text and other cell properties are ignored.
    if (cell->GetBackColor() != CLR_DEFAULT)
        (heading ? look.fixedBack : look.cellBack) = cell->GetBackColor();
    if (cell->GetTextColor() != CLR_DEFAULT)
        (heading ? look.fixedText : look.cellText) = cell->GetTextColor();
    if (const LOGFONT* font = cell->m_cell.GetFont())
        (heading ? look.fixedFont : look.cellFont) = *font;
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetGridDefault(CUGCell* cell) const
{
    return GetDefault(cell, false);
}

int CUGCtrl::SetGridDefault(CUGCell* cell)
{
    return SetDefault(cell, false);
}

int CUGCtrl::GetHeadingDefault(CUGCell* cell) const
{
    return GetDefault(cell, true);
}

int CUGCtrl::SetHeadingDefault(CUGCell* cell)
{
    return SetDefault(cell, true);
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
    // Column -1, the row headings, can be read here but not set through SetColWidth; SetSH_Width
    // does that. A column out of range has width 0.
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
    // Counting from 1 leaves out the heading row, whose height belongs to SetTH_Height.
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
    // Splits the current widths into the columns to fit and everything that keeps its width, to
    // which the heading column was already added.
    for (int c = 0; c < GetNumberCols(); ++c)
        (c >= startCol && c <= endCol ? fitted : others) += GetColWidth(c);
    int room = client.Width() - others;
    // A zero sum would be a division by zero below, and without room no width could be given out.
    if (fitted <= 0 || room <= 0)
        return UG_ERROR;
    int given = 0;
    for (int c = startCol; c <= endCol; ++c) {
        // Each column keeps its share of the total, rounded down, and the last takes what is left,
        // so the sum is exact: three columns of 50 in a room of 100 become 33, 33 and 34. The
        // product is taken as long long so that it cannot overflow an int.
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
    // The corners may come in either order. Cells are added to the selection there is; call
    // ClearSelections first to replace it.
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
    // The list is fetched anew on each call and m_enumAt is just an index into it. Changing the
    // selection during the walk shifts the cells under that index, so some may be skipped. The
    // object has one such position, so two walks cannot run side by side.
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
    // Headings have negative numbers and cannot become the current cell.
    if (col < 0 || row < 0 || !IsCell(col, row))
        return UG_ERROR;
    // Moving ends an open edit without OnEditFinish.
    m_editing = false;
    Model().SetFocus(ModelRow(static_cast<int>(row)), ModelColumn(col));
    ShowRow(ModelRow(static_cast<int>(row)));
    Invalidate();
    return UG_SUCCESS;
}

int CUGCtrl::GetCurrentCol() const
{
    // No focus is reported as -1 directly; a negative model index is not translated.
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
    // OnEditStart is asked last, so a handler hears only of cells that could otherwise be edited.
    // Drop lists do not open for typing; UiChooseInCell sets those.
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

// Click calls this twice, first with FALSE and then with TRUE, the second time only if the window
// outlived the first. The heading handlers work the same way.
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
    // An override that returns FALSE makes UiEditCell drop the typed text.
    return TRUE;
}

void CUGCtrl::OnDrawFocusRect(CDC* pDC, RECT* rect)
{
    // The class name is needed: an unqualified call would reach the override below, which calls
    // back here without end.
    CGridBase::DrawFocusFrame(pDC, rect);
}

void CUGCtrl::DrawFocusFrame(CDC* pDC, RECT* rect)
{
    OnDrawFocusRect(pDC, rect);
}

void CUGCtrl::Click(int col, long row, bool ctrl)
{
    // The handle is kept in a local because a handler may destroy the window; it is tested before
    // the second call of each pair.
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
    // With ctrl in multi-select mode the cell is toggled and the rest stay selected; in every
    // other case it becomes the only selected cell.
    if (ctrl && m_multiSelect) {
        Model().Select(modelRow, modelCol, !Model().IsSelected(modelRow, modelCol));
    } else {
        Model().ClearSelection();
        Model().Select(modelRow, modelCol, true);
    }
    // The cell becomes current before the handler runs, so the handler can read it. GotoCell also
    // ends any edit, so an edit found open after the click was started by a handler.
    GotoCell(col, row);
    OnCellClick(col, row, FALSE);
    if (::IsWindow(hWnd))
        OnCellClick(col, row, TRUE);
}

bool CUGCtrl::UiEditCell(const std::string&, int modelRow, int modelColumn, const std::string& text,
                         std::string& error)
{
    if (Model().IsFixed(modelRow, modelColumn)) {
        error = CellName(modelRow, modelColumn) + " is a heading";
        return false;
    }
    int col = KitColumn(modelColumn);
    long row = KitRow(modelRow);
    HWND hWnd = m_hWnd;
    Click(col, row, false);
    // The click itself was carried out; that its handler took away the window or the cell is no
    // failure of the step.
    if (!::IsWindow(hWnd) || !IsCell(col, row))
        return true;
    // A key typed on the current cell starts editing unless the click did.
    bool editingHere = m_editing && GetCurrentCol() == col && GetCurrentRow() == row;
    // Tested after the click, whose handlers may have altered the cell. A refusal also closes an
    // edit that the click opened.
    if (!CanType(modelRow, modelColumn, text, error)) {
        m_editing = false;
        return false;
    }
    if (!editingHere && StartEdit() != UG_SUCCESS) {
        error = CellName(modelRow, modelColumn) + " does not open for editing";
        return false;
    }
    // The edit is over before OnEditFinish runs, so a handler that looks or moves to another cell
    // finds none open.
    m_editing = false;
    if (!OnEditFinish(col, row, text.c_str()) || !::IsWindow(hWnd) || !IsCell(col, row))
        return true;
    // Taken only now, so that changes made by OnEditFinish are kept. Unchanged text is not stored,
    // which avoids the modified mark and another OnCellSet.
    CGridCellBase cell = Model().Cell(modelRow, modelColumn);
    if (text != cell.GetText()) {
        cell.SetText(text.c_str());
        cell.SetState(cell.GetState() | GVIS_MODIFIED);
        StoreCell(col, row, cell);
    }
    return true;
}

bool CUGCtrl::UiClickCell(win32::UiStep::Kind kind, int modelRow, int modelColumn, std::string& error)
{
    if (kind == win32::UiStep::Kind::RightClick) {
        error = CellName(modelRow, modelColumn) + " takes no right click";
        return false;
    }
    HWND hWnd = m_hWnd;
    int col = KitColumn(modelColumn);
    long row = KitRow(modelRow);
    Click(col, row, false);
    // The second click comes after a full single click, and only for data cells; a double click on
    // a heading ends as a single one.
    if (kind == win32::UiStep::Kind::DoubleClick && ::IsWindow(hWnd) && row >= 0 && col >= 0)
        OnCellDoubleClick(col, row);
    return true;
}

bool CUGCtrl::UiClickHeading(const std::string& name, int column, std::string& error)
{
    if (column < 0 || column >= GetNumberCols()) {
        error = name + " has no column " + std::to_string(column) + " (" + std::to_string(GetNumberCols()) +
                " columns)";
        return false;
    }
    // Row -1 sends Click down its column heading path, which leaves selection and current cell to
    // the handlers.
    Click(column, -1, false);
    return true;
}

bool CUGCtrl::UiSelect(const std::string& name, const std::vector<int>& rows,
                       const std::vector<std::pair<int, int>>& cells, std::string& error)
{
    // All rows are checked before the first click, so a wrong number leaves the grid untouched.
    for (int row : rows) {
        if (row < 0 || row >= GetNumberRows()) {
            error = name + " has no row " + std::to_string(row) + " (" + std::to_string(GetNumberRows()) + " rows)";
            return false;
        }
    }
    if (cells.size() > 1 && !m_multiSelect) {
        error = name + " selects one cell at a time";
        return false;
    }
    // Rows are taken by their headings, as the program's handler says.
    HWND hWnd = m_hWnd;
    for (size_t i = 0; i < rows.size() && ::IsWindow(hWnd); ++i)
        Click(-1, rows[i], false);
    // The first cell replaces the selection and later ones are clicked with ctrl, which toggles
    // them: a cell listed twice in a row ends up unselected.
    for (size_t i = 0; i < cells.size() && ::IsWindow(hWnd); ++i)
        Click(KitColumn(cells[i].second), KitRow(cells[i].first), i > 0);
    return true;
}

bool CUGCtrl::UiChooseInCell(int modelRow, int modelColumn, const win32::UiValue& item, std::string& error)
{
    std::string choice;
    // Resolving the item first means that an invalid choice fails before any handler has run.
    if (!ChoiceOf(modelRow, modelColumn, item, choice, error))
        return false;
    int col = KitColumn(modelColumn);
    long row = KitRow(modelRow);
    HWND hWnd = m_hWnd;
    Click(col, row, false);
    if (!::IsWindow(hWnd) || !IsCell(col, row))
        return true;
    // The click's handlers may have changed the cell.
    if (!ChoiceOf(modelRow, modelColumn, item, choice, error))
        return false;
    CGridCellBase cell = Model().Cell(modelRow, modelColumn);
    cell.SetText(choice.c_str());
    // Unlike typed text, a choice is stored and marked as modified even when it equals the old
    // text.
    cell.SetState(cell.GetState() | GVIS_MODIFIED);
    StoreCell(col, row, cell);
    return true;
}
