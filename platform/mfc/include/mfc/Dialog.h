// CDialog: modal and modeless dialogs made from templates.
#pragma once

#include "mfc/Wnd.h"
#include "win32/UiDialog.h"

// A dialog of the template with the id (a file of the dialogs folder or a
// registered template, see win32::DialogTemplateStore).
//
// DoModal creates the dialog and its controls, calls OnInitDialog (which
// fills the controls with UpdateData(FALSE)), then hands the dialog to the
// UI driver until a button ends it; OK runs OnOK (UpdateData(TRUE): a
// refused value keeps the dialog open), Cancel and the close box run
// OnCancel. The window is destroyed before DoModal returns; the members
// keep what OnOK saved. DoModal gives -1 when the template is missing or a
// control cannot be made (an ERROR line says why).
//
// Create makes a modeless dialog under the UI driver's watch; it lives until
// DestroyWindow (or the object's destruction). EndDialog on a modeless
// dialog hides it.
class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    virtual INT_PTR DoModal();
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // The default button (DM_GETDEFID / DM_SETDEFID).
    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    // Gives the focus to the control.
    void GotoDlgCtrl(CWnd* pWndCtrl);

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // The dialog object behind a driver callback's dialog, or null.
    static CDialog* FromUi(win32::UiDialog& dialog);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Called once the controls exist; returns TRUE to let the first control
    // take the focus. The default fills the controls (UpdateData(FALSE)).
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    // Creates the window of the template: modal (for DoModal), modeless,
    // or (child) as a child window of pParentWnd without caption or frame
    // and hidden, as a property page is.
    HWND CreateFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool modal, bool child = false);

    DECLARE_MESSAGE_MAP()
};
