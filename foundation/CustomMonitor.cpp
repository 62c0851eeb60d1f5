/*
 * Drives a modeless progress dialog for work that reports to it. Texts and counts go to the
 * dialog, then waiting messages are pumped so that it can repaint and take clicks. IsCancelled
 * looks at the dialog's visibility first and then asks the host.
 */
#include "CustomMonitor.h"

#include "CancelStatus.h"
#include "DlgProgressMonitor.h"
#include "MessagePumps.h"

CCustomMonitor::CCustomMonitor() : m_pDialog(nullptr) {}

CCustomMonitor::~CCustomMonitor()
{
    DestroyDialog();
}

void CCustomMonitor::DestroyDialog()
{
    if (m_pDialog == nullptr)
        return;
    // The window goes before the object that handles its messages.
    if (m_pDialog->GetSafeHwnd() != nullptr)
        m_pDialog->DestroyWindow();
    delete m_pDialog;
    m_pDialog = nullptr;
}

bool CCustomMonitor::Create(CWnd* pParent)
{
    DestroyDialog();
    m_pDialog = new CDlgProgressMonitor();
    if (!m_pDialog->CreateModeless(pParent)) {
        DestroyDialog();
        return false;
    }
    return true;
}

bool CCustomMonitor::HasWindow() const
{
    return m_pDialog != nullptr && m_pDialog->GetSafeHwnd() != nullptr;
}

void CCustomMonitor::Show()
{
    if (HasWindow())
        m_pDialog->ShowWindow(SW_SHOW);
}

void CCustomMonitor::Hide()
{
    if (HasWindow())
        m_pDialog->ShowWindow(SW_HIDE);
}

void CCustomMonitor::SetStatusText(LPCSTR text)
{
    if (!HasWindow())
        return;
    m_pDialog->SetStatusText(text);
    PumpPendingMessages();
}

void CCustomMonitor::SetCaptionText(LPCSTR text)
{
    if (!HasWindow())
        return;
    m_pDialog->SetHeadingText(text);
    PumpPendingMessages();
}

void CCustomMonitor::SetTotal(int total)
{
    if (m_pDialog != nullptr)
        m_pDialog->SetTotal(total);
}

void CCustomMonitor::SetProgress(int done)
{
    if (!HasWindow())
        return;
    m_pDialog->SetProgress(done);
    PumpPendingMessages();
}

bool CCustomMonitor::IsCancelled()
{
    if (HasWindow()) {
        // A click on Cancel may still wait in the queue; pumping lets it hide the dialog before
        // the next line looks. A dialog created but not yet shown reads as cancelled too, so Show
        // has to come before the first poll.
        PumpPendingMessages();
        if (!m_pDialog->IsWindowVisible())
            return true;
    }
    return CHostCancelCheck::FromHost().IsCancelled();
}
