// CPropertyPage: one page of a property sheet, made from a dialog template.
#pragma once

#include "mfc/Dialog.h"

#define PSP_USETITLE 0x00000008

class CPropertySheet;

// A page's window exists from the first time its sheet shows it until the
// sheet closes; a page never shown has no window and exchanges no data.
// Leaving the page (another tab, or OK) runs OnKillActive, which saves and
// validates the controls (a refusal keeps the page); coming back runs
// OnSetActive, which fills them again. When the sheet closes, every page
// that has a window gets OnOK or OnCancel; neither ends anything by itself.
class CPropertyPage : public CDialog {
public:
    CPropertyPage() = default;
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    // The tab's text: the title when PSP_USETITLE is set, else the
    // template's caption.
    struct {
        DWORD dwFlags = 0;
        LPCSTR pszTitle = nullptr;
    } m_psp;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    // The sheet that shows the page (null outside a sheet).
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // Kept for the calling code; there is no Apply button to enable.
    void SetModified(BOOL bChanged = TRUE) { m_bModified = bChanged != FALSE; }
    bool IsModified() const { return m_bModified; }

    // The tab text (see m_psp); empty when the template cannot be found.
    CString GetTitle() const;

private:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* pSheet, const RECT& place);

    CPropertySheet* m_pSheet = nullptr;
    bool m_bFirstSetActive = true;
    bool m_bModified = false;
};
