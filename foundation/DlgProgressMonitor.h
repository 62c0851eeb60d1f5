// CDlgProgressMonitor: the modeless progress dialog (template 166): a
// heading (1109), a status line (1110), a count line (1111), a progress bar
// (4016) and a Cancel button. Cancel and the close box end it the way a
// modeless dialog ends, which hides its window: its owner (CCustomMonitor)
// reads a hidden dialog as cancelled.
#pragma once

#include "mfc/Dialog.h"
#include "mfc/ProgressCtrl.h"
#include "mfc/String.h"

class CDlgProgressMonitor : public CDialog {
public:
    static const UINT kTemplateId = 166;
    static const int kHeadingId = 1109;
    static const int kStatusId = 1110;
    static const int kCountId = 1111;
    static const int kProgressBarId = 4016;

    CDlgProgressMonitor();

    // Creates the window from the template under the parent (may be null),
    // hidden: heading = m_strCaption, empty status, the count line and the
    // bar as SetProgress(0) leaves them, bar range 0..m_nTotal with step 1.
    // False when the window cannot be made.
    BOOL CreateModeless(CWnd* pParent);

    // Each does nothing while the window does not exist.
    void SetHeadingText(LPCSTR text);
    void SetStatusText(LPCSTR text);
    // Keeps the total; sets the bar's range 0..total when the window exists.
    void SetTotal(int total);
    // "Number of documents processed: <done> out of <total>." and the bar at
    // done + 1, repainted at once.
    void SetProgress(int done);

    CString m_strCaption;
    UINT m_nTemplateId;
    int m_nTotal;

private:
    CProgressCtrl m_progressBar;
};
