// CPropertySheet: a modal dialog of tabbed pages.
#pragma once

#include "mfc/PropertyPage.h"
#include "mfc/TabCtrl.h"

#include <vector>

// The ids of the sheet's own controls.
#define AFX_IDC_TAB_CONTROL 0x3020
#define PSH_NOAPPLYNOW 0x00000080

// DoModal builds the sheet from its pages' templates: a tab control
// (AFX_IDC_TAB_CONTROL, one tab per page, the UI driver selects pages
// there), the page area and OK and Cancel. There is no Apply button (the
// PSH_NOAPPLYNOW flag is accepted and always in effect). The sheet has no
// template of its own: the driver sees it as dialog 0 with its caption.
// Pages are shown, validated and closed as CPropertyPage says; OK ends the
// sheet only when the page in front accepts its values. The pages are the
// caller's: the sheet never deletes them.
class CPropertySheet : public CWnd {
public:
    CPropertySheet() = default;
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    struct {
        DWORD dwFlags = 0;
        UINT nStartPage = 0;
    } m_psh;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // While the sheet runs: leaves the current page (which may refuse) and
    // shows that one; before it runs: the page to start with.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    void SetTitle(LPCSTR lpszText);
    CTabCtrl* GetTabControl() const;

    // IDOK or IDCANCEL; -1 when a page template is missing (an ERROR line
    // says which) or there is no page.
    virtual INT_PTR DoModal();
    void EndDialog(int nEndID);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual BOOL OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    bool ShowPage(int nPage);

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    int m_active = -1;
    RECT m_pagePlace{};
};
