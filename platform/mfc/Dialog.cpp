/*
 * Turns dialog templates into windows bound to CDialog objects, modal or modeless. DoModal and
 * Create both go through CreateFromTemplate, which finds the template, settles the owner and
 * creates the window while the creation hook points at this object. Messages then reach
 * WindowProc, where WM_INITDIALOG fills the controls, and the message map sends IDOK and IDCANCEL
 * to the handlers that end the dialog.
 */
#include "mfc/Dialog.h"

#include "win32/JsonValue.h"
#include "win32/Transcript.h"

namespace {

// The dialog procedure under every dialog of the class library: the CWnd
// has seen each message first, so nothing is left to do here.
INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

HWND CDialog::CreateFromTemplate(UINT nIDTemplate, CWnd* pParentWnd, bool modal, bool child)
{
    // An object stands for one window at a time, so creation is refused while a window is still
    // attached.
    if (m_hWnd != nullptr)
        return nullptr;
    win32::DialogTemplate t;
    std::string error;
    if (!win32::DialogTemplateStore::Find(static_cast<int>(nIDTemplate), t, error)) {
        win32::Transcript::Instance().Write("ERROR dialog " + std::to_string(nIDTemplate) + ": " + error);
        return nullptr;
    }
    m_nIDTemplate = nIDTemplate;
    CWnd* owner = child ? pParentWnd : GetSafeOwner(pParentWnd);
    if (child) {
        if (owner == nullptr)
            return nullptr;
        // A child dialog sits inside its parent, so the popup and frame styles go; WS_VISIBLE goes
        // with them, so the template cannot ask for it to be shown at once.
        t.style = (t.style & ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME |
                                                  WS_VISIBLE)) |
                  WS_CHILD | DS_CONTROL;
    }
    // The hook must be in place before creation, so that messages sent during it already find this
    // object, and must go right after, so that no later window is attached to it.
    AfxHookWindowCreate(this);
    HWND hWnd = win32::CreateDialogWindow(t, owner != nullptr ? owner->m_hWnd : nullptr, &AfxDlgProc,
                                          reinterpret_cast<LPARAM>(this), modal);
    AfxUnhookWindowCreate();
    return hWnd;
}

INT_PTR CDialog::DoModal()
{
    HWND hWnd = CreateFromTemplate(m_nIDTemplate, m_pParentWnd, true);
    if (hWnd == nullptr)
        return -1;
    INT_PTR result = win32::RunModalDialog(hWnd);
    // If the object has let go of the window during the modal loop, the handle is destroyed
    // directly, provided it still exists.
    if (m_hWnd == hWnd)
        DestroyWindow();
    else if (IsWindow(hWnd))
        ::DestroyWindow(hWnd);
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(nIDTemplate, pParentWnd, false) != nullptr;
}

void CDialog::EndDialog(int nResult)
{
    ::EndDialog(m_hWnd, nResult);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl != nullptr)
        ::SetFocus(pWndCtrl->m_hWnd);
}

CDialog* CDialog::FromUi(win32::UiDialog& dialog)
{
    auto* ui = dynamic_cast<win32::DialogUi*>(&dialog);
    if (ui == nullptr)
        return nullptr;
    return dynamic_cast<CDialog*>(FromHandlePermanent(ui->Window()));
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return OnInitDialog();
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed transfer or validation leaves the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
