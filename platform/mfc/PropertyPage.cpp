/*
 * Implements a page of a property sheet as a dialog built from a template. The sheet calls
 * CreatePage when the page is first shown, OnSetActive when it comes to the front and OnKillActive
 * before it is left.
 */
#include "mfc/PropertyPage.h"

#include "mfc/PropertySheet.h"

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT) : CDialog(nIDTemplate)
{
}

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = false;  // OnInitDialog has filled the controls
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    // FALSE from the data exchange keeps the page in front.
    return UpdateData(TRUE);
}

void CPropertyPage::OnOK()
{
    m_bModified = false;
}

void CPropertyPage::OnCancel()
{
}

CString CPropertyPage::GetTitle() const
{
    if ((m_psp.dwFlags & PSP_USETITLE) != 0 && m_psp.pszTitle != nullptr)
        return CString(m_psp.pszTitle);
    // Without a title of its own the page takes its template's caption, or an empty string if no
    // template is found.
    win32::DialogTemplate t;
    std::string error;
    if (!win32::DialogTemplateStore::Find(static_cast<int>(m_nIDTemplate), t, error))
        return CString();
    return CString(t.caption.c_str());
}

BOOL CPropertyPage::CreatePage(CPropertySheet* pSheet, const RECT& place)
{
    m_pSheet = pSheet;
    m_bFirstSetActive = true;
    HWND hWnd = CreateFromTemplate(m_nIDTemplate, pSheet, false, true);
    if (hWnd == nullptr)
        return FALSE;
    ::MoveWindow(hWnd, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
    return TRUE;
}
