/*
 * Two small option dialogs that move their controls to and from members by dialog data exchange.
 * The page-size one checks its tolerance before it closes; the stamp one overrides no OnOK and
 * adds a help button.
 */
#include "DlgSplitByPageSizeOptions.h"

#include "HelpFile.h"
#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

CDlgSplitByPageSizeOptions::CDlgSplitByPageSizeOptions(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

void CDlgSplitByPageSizeOptions::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TOLERANCE, m_nTolerance);
    DDX_Check(pDX, IDC_COMBINE, m_bCombine);
}

void CDlgSplitByPageSizeOptions::OnOK()
{
    // UpdateData fails, for instance, on a tolerance that is not a number; the dialog then stays
    // open.
    if (!UpdateData(TRUE))
        return;
    if (m_nTolerance < 0) {
        ShowMessageBox("Tolerance should be greater or equal than zero. Please enter a valid value.");
        return;
    }
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDlgSplitByStampedPages, CDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgSplitByStampedPages::OnHelpButton)
END_MESSAGE_MAP()

CDlgSplitByStampedPages::CDlgSplitByStampedPages(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

void CDlgSplitByStampedPages::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_COMBINE, m_bCombine);
}

void CDlgSplitByStampedPages::OnHelpButton()
{
    ShowHelpTopic("SplitByStamps.htm");
}
