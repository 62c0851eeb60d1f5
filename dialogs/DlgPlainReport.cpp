/*
 * Shows a text supplied by the caller in a dialog, using a font the dialog creates itself.
 */
#include "DlgPlainReport.h"

#include "DialogIcons.h"

CDlgPlainReport::CDlgPlainReport(CWnd* pParent) : CAcrobatDialog(kTemplateId, pParent) {}

CDlgPlainReport::~CDlgPlainReport()
{
    // WM_SETFONT does not hand over the font, so the dialog must delete it.
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

BOOL CDlgPlainReport::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    ReplaceFont(m_hFont, CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    if (CWnd* report = GetDlgItem(IDC_REPORT)) {
        report->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
        report->SetWindowText(m_strReport);
    }
    return TRUE;
}
