/*
 * Drives a modeless progress window whose controls can be set only once CreateModeless has made
 * it. A total set earlier is kept and becomes the bar's range then, but earlier heading and status
 * texts are dropped, as CreateModeless writes m_strCaption and an empty status.
 */
#include "DlgProgressMonitor.h"

CDlgProgressMonitor::CDlgProgressMonitor()
    : CDialog(kTemplateId, nullptr), m_strCaption("Processing..."), m_nTemplateId(kTemplateId), m_nTotal(100)
{
}

BOOL CDlgProgressMonitor::CreateModeless(CWnd* pParent)
{
    if (!Create(m_nTemplateId, pParent))
        return FALSE;
    m_progressBar.SubclassDlgItem(kProgressBarId, this);
    SetHeadingText(m_strCaption);
    SetStatusText("");
    m_progressBar.SetRange32(0, m_nTotal);
    m_progressBar.SetStep(1);
    SetProgress(0);
    return TRUE;
}

void CDlgProgressMonitor::SetHeadingText(LPCSTR text)
{
    if (GetSafeHwnd() != nullptr)
        SetDlgItemText(kHeadingId, text);
}

void CDlgProgressMonitor::SetStatusText(LPCSTR text)
{
    if (GetSafeHwnd() != nullptr)
        SetDlgItemText(kStatusId, text);
}

void CDlgProgressMonitor::SetTotal(int total)
{
    m_nTotal = total;
    if (GetSafeHwnd() != nullptr)
        m_progressBar.SetRange32(0, total);
}

void CDlgProgressMonitor::SetProgress(int done)
{
    if (GetSafeHwnd() == nullptr)
        return;
    CString count;
    count.Format("Number of documents processed: %d out of %d.", done, m_nTotal);
    SetDlgItemText(kCountId, count);
    // The bar runs one ahead of the count: with a total of 100, SetProgress(0) shows position 1,
    // and SetProgress(100) asks for 101, which the control holds at 100.
    m_progressBar.SetPos(done + 1);
    m_progressBar.UpdateWindow();
}
