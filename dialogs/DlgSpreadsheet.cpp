/*
 * Shows a caller's rows in a grid and hands them back when the person accepts. OnInitDialog has
 * SetupColumns build the heading row from m_arrColumns, has FillRows ask m_pfnFillRow for the
 * contents, and finishes with LayoutControls. OnOK reads the cells back and gives them to
 * m_pfnApplyRow. Grid row 0 is the heading, so both callbacks get the grid row less one. The
 * caller has to set the public members before the dialog opens, because initialisation reads them.
 */
#include "DlgSpreadsheet.h"

#include <algorithm>

#include "CancelStatus.h"
#include "CustomMonitor.h"
#include "DialogIcons.h"
#include "mfc/DataExchange.h"
#include "mfc/Menu.h"
#include "mfc/WaitCursor.h"

namespace {

const int kMargin = 10;
const int kButtonGap = 10;
const COLORREF kEditedText = RGB(255, 0, 0);

// The control's size in its dialog's client coordinates.
CRect ItemRect(CWnd* dialog, int id)
{
    CRect rect;
    if (CWnd* item = dialog->GetDlgItem(id)) {
        item->GetWindowRect(&rect);
        dialog->ScreenToClient(&rect);
    }
    return rect;
}

void MoveItem(CWnd* dialog, int id, int x, int y)
{
    if (CWnd* item = dialog->GetDlgItem(id)) {
        CRect rect = ItemRect(dialog, id);
        item->MoveWindow(x, y, rect.Width(), rect.Height());
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSpreadsheet, CAcrobatDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgSpreadsheet::CDlgSpreadsheet(CWnd* pParent) : CAcrobatDialog(kTemplateId, pParent) {}

CDlgSpreadsheet::~CDlgSpreadsheet()
{
    // The static controls that show these icons do not own them, so the handles loaded in
    // OnInitDialog are released here.
    if (m_hEditableIcon != nullptr)
        DestroyIcon(m_hEditableIcon);
    if (m_hLockedIcon != nullptr)
        DestroyIcon(m_hLockedIcon);
}

void CDlgSpreadsheet::DoDataExchange(CDataExchange* pDX)
{
    CAcrobatDialog::DoDataExchange(pDX);
    DDX_GridControl(pDX, IDC_GRID, m_grid);
}

BOOL CDlgSpreadsheet::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    // Needs the grid's window, which DoDataExchange attaches to m_grid during the base class call
    // above.
    SetupColumns();
    {
        CWaitCursor wait;
        FillRows();
        // The host's cancel while the rows filled cancels the dialog: what
        // it would apply is not all there.
        if (CHostCancelCheck::FromHost().IsCancelled()) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
        // Clears whatever the fill marked as modified, so that OnOK's test of a row finds only
        // edits made afterwards.
        m_grid.SetModified(FALSE);
        if (m_bMaximize)
            ShowWindow(SW_SHOWMAXIMIZED);
        if (!m_strOKText.IsEmpty())
            SetDlgItemText(IDOK, m_strOKText);
        if (!m_strCancelText.IsEmpty())
            SetDlgItemText(IDCANCEL, m_strCancelText);
        if (m_bHideOK) {
            if (CWnd* ok = GetDlgItem(IDOK))
                ok->ShowWindow(SW_HIDE);
        }
        RegisterDialogIcons();
        ReloadIconImage(m_hEditableIcon, kIconEditableFile);
        ReloadIconImage(m_hLockedIcon, kIconLockedFile);
        SendDlgItemMessage(IDC_LEGEND_EDITABLE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hEditableIcon));
        SendDlgItemMessage(IDC_LEGEND_LOCKED_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hLockedIcon));
        if (!m_bShowLegend) {
            for (int id : {IDC_LEGEND_EDITABLE_ICON, IDC_LEGEND_EDITABLE_TEXT, IDC_LEGEND_LOCKED_ICON,
                           IDC_LEGEND_LOCKED_TEXT}) {
                if (CWnd* item = GetDlgItem(id))
                    item->ShowWindow(SW_HIDE);
            }
        }
        CString title;
        title.Format("%s - %d record(s)", m_strTitle.GetString(), std::max(0, m_grid.GetRowCount() - 1));
        SetWindowText(title);
        if (m_nMenuId > 0) {
            CMenu menu;
            if (menu.LoadMenu(static_cast<UINT>(m_nMenuId))) {
                SetMenu(&menu);
                // The window now uses the menu and destroys it with itself; without the Detach the
                // CMenu destructor would destroy it while it is on display.
                menu.Detach();
            }
        }
        // Set after the fill, so that no text the fill writes can turn red.
        m_grid.SetCellModifiedCallback(&CDlgSpreadsheet::MarkEditedCell, 0);
    }
    // Measured last, because maximising and adding a menu bar both change the client area.
    CRect client;
    GetClientRect(&client);
    LayoutControls(client.Width(), client.Height());
    return TRUE;
}

void CDlgSpreadsheet::SetupColumns()
{
    const int columns = static_cast<int>(m_arrColumns.GetSize());
    m_grid.SetFixedRowCount(1);
    m_grid.SetColumnCount(columns);
    m_grid.SetRowCount(1);
    for (int c = 0; c < columns; ++c) {
        const CSpreadsheetColumn& column = m_arrColumns[c];
        m_grid.SetColumnWidth(c, column.m_nWidth);
        if (column.m_bNumeric)
            m_grid.SetColumnSortType(c, GVST_NUMERIC);
        m_grid.SetItemText(0, c, column.m_strText);
        m_grid.SetItemBkColour(0, c, column.m_crBackground);
        m_grid.SetItemFgColour(0, c, column.m_crText);
    }
    m_grid.SetGridLines(GVL_BOTH);
    m_grid.SetListMode(TRUE);
    m_grid.SetHeaderSort(TRUE);

    // The last column that shows takes the width the others leave.
    CRect client;
    m_grid.GetClientRect(&client);
    // A column of width 0 is hidden and must not be the one that grows. With widths 100, 150 and 0
    // in a client width of 400, used is 250 and last is 1, so column 1 becomes 150 + 400 - 250 =
    // 300.
    int last = -1;
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        used += m_grid.GetColumnWidth(c);
        if (m_grid.GetColumnWidth(c) != 0)
            last = c;
    }
    if (last >= 0 && used < client.Width())
        m_grid.SetColumnWidth(last, m_grid.GetColumnWidth(last) + client.Width() - used);
}

void CDlgSpreadsheet::FillRows()
{
    if (m_pfnFillRow == nullptr || m_nRowCount <= 0)
        return;
    m_grid.SetRowCount(m_nRowCount + 1);
    CCustomMonitor monitor;
    monitor.Create(nullptr);
    monitor.SetTotal(m_nRowCount);
    monitor.Show();
    for (int i = 1; i <= m_nRowCount; ++i) {
        CString status;
        status.Format("Processing file %d out of %d...", i, m_nRowCount);
        monitor.SetStatusText(status);
        // The row being filled counts as processed: the last one shows the
        // total, never one past it.
        monitor.SetProgress(i);
        if (monitor.IsCancelled())
            break;
        // A fresh row each time, so no cell carries over from the row before. If the callback
        // returns false, the grid row stays empty but still counts in the title.
        CSpreadsheetRow row;
        if (!m_pfnFillRow(i - 1, row, m_pFillRowData))
            continue;
        // The callback may give fewer or more cells than there are columns: missing ones stay
        // empty, surplus ones are dropped.
        for (int j = 0; j < row.GetSize() && j < m_grid.GetColumnCount(); ++j) {
            const CSpreadsheetColumn& cell = row[j];
            m_grid.SetItemText(i, j, cell.m_strText);
            if (cell.m_bReadOnly)
                m_grid.SetItemState(i, j, m_grid.GetItemState(i, j) | GVIS_READONLY);
            m_grid.SetItemBkColour(i, j, cell.m_crBackground);
            m_grid.SetItemFgColour(i, j, cell.m_crText);
        }
    }
    monitor.Hide();
}

void CDlgSpreadsheet::MarkEditedCell(CGridCtrl* pGrid, int nRow, int nCol, LPARAM)
{
    if (pGrid != nullptr)
        pGrid->SetItemFgColour(nRow, nCol, kEditedText);
}

void CDlgSpreadsheet::OnOK()
{
    if (m_pfnApplyRow != nullptr) {
        const int columns = static_cast<int>(m_arrColumns.GetSize());
        for (int r = 1; r < m_grid.GetRowCount(); ++r) {
            if (m_bModifiedRowsOnly && !m_grid.GetModified(r, -1))
                continue;
            CSpreadsheetRow row;
            for (int c = 0; c < columns; ++c) {
                // Starts from the column's definition, so the cell keeps the heading's width,
                // colours and numeric flag; its text and read-only flag come from the grid.
                CSpreadsheetColumn cell = m_arrColumns[c];
                cell.m_strText = m_grid.GetItemText(r, c);
                cell.m_bReadOnly = !m_grid.IsCellEditable(r, c);
                row.Add(cell);
            }
            m_pfnApplyRow(r - 1, row, m_pApplyRowData);
        }
    }
    EndDialog(IDOK);
}

void CDlgSpreadsheet::OnSize(UINT, int cx, int cy)
{
    LayoutControls(cx, cy);
}

void CDlgSpreadsheet::LayoutControls(int cx, int cy)
{
    // WM_SIZE can arrive while the dialog is being created, before m_grid has a window.
    if (m_grid.m_hWnd == nullptr)
        return;
    const CRect ok = ItemRect(this, IDOK);
    const CRect cancel = ItemRect(this, IDCANCEL);
    // The taller button sets the line. For a 600 by 400 client area and 75 by 23 buttons, the top
    // is 400 - 10 - 23 = 367, Cancel starts at 515 and OK at 430, and the grid ends at 357, one
    // margin above them.
    const int buttonTop = cy - kMargin - std::max(ok.Height(), cancel.Height());
    MoveItem(this, IDCANCEL, cx - kMargin - cancel.Width(), buttonTop);
    MoveItem(this, IDOK, cx - kMargin - cancel.Width() - kButtonGap - ok.Width(), buttonTop);
    m_grid.MoveWindow(kMargin, kMargin, std::max(0, cx - 2 * kMargin), std::max(0, buttonTop - 2 * kMargin));
    const int legendTop = buttonTop + 2;
    // Each legend item starts 4 pixels after the one before: an icon 16 wide at 10 puts its text
    // at 30. Hidden items are moved as well.
    int x = kMargin;
    for (int id : {IDC_LEGEND_EDITABLE_ICON, IDC_LEGEND_EDITABLE_TEXT, IDC_LEGEND_LOCKED_ICON, IDC_LEGEND_LOCKED_TEXT}) {
        const CRect rect = ItemRect(this, id);
        MoveItem(this, id, x, legendTop + (id == IDC_LEGEND_EDITABLE_TEXT || id == IDC_LEGEND_LOCKED_TEXT ? 2 : 0));
        x += rect.Width() + 4;
    }
}
