/*
 * Runs a modal dialog that shows one of several pages at a time under a tab control, with OK and
 * Cancel below. DoModal sizes the dialog and builds it from a template in memory, OnInitDialog
 * adds the tabs, and ShowPage creates page windows when they are first needed. The index in
 * m_active names the page in front, or is -1 for none, and tabs and m_pages must keep the same
 * order. Switching tabs, SetActivePage and OK first ask the front page through OnKillActive, which
 * can refuse.
 */
#include "mfc/PropertySheet.h"

#include "win32/Transcript.h"

#include <algorithm>

namespace {

// The dialog procedure under the sheet: the CWnd has seen each message.
INT_PTR SheetDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

win32::DialogItemTemplate Item(const char* className, const char* text, int id, DWORD style, int x, int y, int cx,
                               int cy)
{
    win32::DialogItemTemplate item;
    item.kind = "custom";
    item.className = className;
    item.text = text;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

}  // namespace

// A tab click arrives as two notifications: the first lets the old page refuse, the second shows
// the new page.
BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_COMMAND(IDOK, &CPropertySheet::OnOK)
    ON_COMMAND(IDCANCEL, &CPropertySheet::OnCancel)
    ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, &CPropertySheet::OnTabChanging)
    ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, &CPropertySheet::OnTabChanged)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption != nullptr ? pszCaption : ""), m_pParentWnd(pParentWnd)
{
    // The index is not checked here; OnInitDialog falls back to the first page if it is out of
    // range.
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (pPage != nullptr)
        m_pages.push_back(pPage);
}

// Destroys the page's window and drops the pointer, but does not delete the page object.
void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[static_cast<size_t>(nPage)];
    if (page->m_hWnd != nullptr)
        page->DestroyWindow();
    m_pages.erase(m_pages.begin() + nPage);
    if (m_hWnd != nullptr) {
        GetTabControl()->DeleteItem(nPage);
        if (m_active == nPage) {
            // With no pages left the index stays at -1. Otherwise the page that moved into the gap
            // is shown, or the new last one: removing index 2 of three pages shows index 1.
            m_active = -1;
            if (!m_pages.empty())
                ShowPage(std::min(nPage, GetPageCount() - 1));
        } else if (m_active > nPage) {
            // Later pages slide down by one, so with page 3 in front, removing page 1 makes it
            // page 2.
            --m_active;
        }
    }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    // Until the window exists, the start page counts as the active one.
    return GetPage(m_hWnd != nullptr ? m_active : static_cast<int>(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const
{
    return m_hWnd != nullptr ? m_active : static_cast<int>(m_psh.nStartPage);
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // Before the sheet is open this only records where it will start.
    if (m_hWnd == nullptr) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    CPropertyPage* current = GetPage(m_active);
    // Choosing the page already in front skips the check, since nothing is being left.
    if (current != nullptr && nPage != m_active && !current->OnKillActive())
        return FALSE;
    return ShowPage(nPage) ? TRUE : FALSE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    // An unknown page has index -1, which the other overload answers with FALSE.
    return SetActivePage(GetPageIndex(pPage));
}

void CPropertySheet::SetTitle(LPCSTR lpszText)
{
    m_strCaption = lpszText != nullptr ? lpszText : "";
    if (m_hWnd != nullptr)
        SetWindowText(m_strCaption);
}

CTabCtrl* CPropertySheet::GetTabControl() const
{
    return static_cast<CTabCtrl*>(GetDlgItem(AFX_IDC_TAB_CONTROL));
}

INT_PTR CPropertySheet::DoModal()
{
    // A sheet that is already open or has no pages cannot run; -1 also reports a missing template
    // or a window that could not be created.
    if (m_hWnd != nullptr || m_pages.empty())
        return -1;
    // The page area fits the largest page.
    int width = 0;
    int height = 0;
    for (CPropertyPage* page : m_pages) {
        win32::DialogTemplate t;
        std::string error;
        if (!win32::DialogTemplateStore::Find(static_cast<int>(page->GetTemplateID()), t, error)) {
            win32::Transcript::Instance().Write("ERROR dialog 0 " + std::string(m_strCaption) + ": " + error);
            return -1;
        }
        width = std::max(width, t.cx);
        height = std::max(height, t.cy);
    }
    const int margin = 7;
    const int tabHeight = 14;
    const int buttonWidth = 50;
    const int buttonHeight = 14;
    win32::DialogTemplate sheet;
    sheet.caption = m_strCaption;
    sheet.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The tab control leaves 4 units around the page. For a largest page of 200 by 100, tabWidth
    // is 208, tabBottom is 129 and the sheet is 222 by 157.
    int tabWidth = width + 8;
    int tabBottom = margin + tabHeight + height + 8;
    sheet.cx = tabWidth + 2 * margin;
    sheet.cy = tabBottom + margin + buttonHeight + margin;
    sheet.items.push_back(Item(WC_TABCONTROL, "", AFX_IDC_TAB_CONTROL, WS_TABSTOP, margin, margin, tabWidth,
                               tabBottom - margin));
    int buttonsY = tabBottom + margin;
    // The buttons are placed from the right edge with a gap of 4: in a sheet 222 wide, OK spans
    // 111 to 161 and Cancel 165 to 215.
    sheet.items.push_back(Item(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP,
                               sheet.cx - margin - 2 * buttonWidth - 4, buttonsY, buttonWidth, buttonHeight));
    sheet.items.push_back(Item(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP,
                               sheet.cx - margin - buttonWidth, buttonsY, buttonWidth, buttonHeight));
    // ShowPage hands this rectangle to new pages; in the same example it runs from 11, 25 to 211,
    // 125.
    m_pagePlace = RECT{margin + 4, margin + tabHeight + 4, margin + 4 + width, margin + tabHeight + 4 + height};

    CWnd* owner = GetSafeOwner(m_pParentWnd);
    AfxHookWindowCreate(this);
    HWND hWnd = win32::CreateDialogWindow(sheet, owner != nullptr ? owner->m_hWnd : nullptr, &SheetDlgProc,
                                          reinterpret_cast<LPARAM>(this), true);
    AfxUnhookWindowCreate();
    if (hWnd == nullptr)
        return -1;
    INT_PTR result = win32::RunModalDialog(hWnd);
    // The object destroys the window while it still holds the handle; otherwise the raw handle is
    // used if the window still exists.
    if (m_hWnd == hWnd)
        DestroyWindow();
    else if (IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    m_active = -1;
    return result;
}

void CPropertySheet::EndDialog(int nEndID)
{
    ::EndDialog(m_hWnd, nEndID);
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CPropertySheet::OnInitDialog()
{
    CTabCtrl* tab = GetTabControl();
    for (size_t i = 0; i < m_pages.size(); ++i)
        tab->InsertItem(static_cast<int>(i), m_pages[i]->GetTitle());
    int start = static_cast<int>(m_psh.nStartPage) < GetPageCount() ? static_cast<int>(m_psh.nStartPage) : 0;
    m_active = -1;
    // If the start page cannot be shown, the sheet is ended as if cancelled.
    if (!ShowPage(start))
        EndDialog(IDCANCEL);
    return TRUE;
}

// Brings a page to the front without asking the old one, so callers that need its consent must
// call OnKillActive first. The new window is created before anything else changes, so a failure
// leaves the old page and m_active as they were.
bool CPropertySheet::ShowPage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    if (page == nullptr)
        return false;
    if (page->m_hWnd == nullptr && !page->CreatePage(this, m_pagePlace))
        return false;
    if (CPropertyPage* previous = GetPage(m_active); previous != nullptr && previous != page &&
                                                     previous->m_hWnd != nullptr)
        previous->ShowWindow(SW_HIDE);
    m_active = nPage;
    GetTabControl()->SetCurSel(nPage);
    // Runs before the page is made visible, so its controls are refilled out of sight.
    page->OnSetActive();
    page->ShowWindow(SW_SHOW);
    return true;
}

// Only the front page is asked here, as the others were asked when the user left them. Pages that
// were never opened have no window and are passed over.
void CPropertySheet::OnOK()
{
    CPropertyPage* current = GetPage(m_active);
    if (current != nullptr && !current->OnKillActive())
        return;
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd != nullptr)
            page->OnOK();
    }
    EndDialog(IDOK);
}

// No page is asked through OnKillActive, so cancelling works even with values that would be
// refused.
void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd != nullptr)
            page->OnCancel();
    }
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* pResult)
{
    // The page in front keeps the sheet when its values are refused.
    CPropertyPage* current = GetPage(m_active);
    *pResult = current != nullptr && !current->OnKillActive() ? TRUE : FALSE;
}

void CPropertySheet::OnTabChanged(NMHDR*, LRESULT*)
{
    int chosen = GetTabControl()->GetCurSel();
    // When the new page cannot be created, the tab selection returns to the page still in front.
    if (chosen != m_active && !ShowPage(chosen))
        GetTabControl()->SetCurSel(m_active);
}
