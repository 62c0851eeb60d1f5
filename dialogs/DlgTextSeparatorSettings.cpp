/*
 * Edits a separator-page query on working copies, written back only when the pattern passes its
 * check, which here refuses an empty one.
 */
#include "DlgTextSeparatorSettings.h"

#include "HelpFile.h"
#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

BEGIN_MESSAGE_MAP(CDlgTextSeparatorSettings, CTextQueryDialog)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgTextSeparatorSettings::OnHelpButton)
END_MESSAGE_MAP()

CDlgTextSeparatorSettings::CDlgTextSeparatorSettings(CWnd* pParent) : CTextQueryDialog(kTemplateId, pParent) {}

BOOL CDlgTextSeparatorSettings::OnInitDialog()
{
    LoadWorkingCopies();
    // Set before the base class's OnInitDialog, so that the check box starts with the query's
    // value.
    m_bExclude = m_Query.m_bExcludeSeparatorPages ? 1 : 0;
    CTextQueryDialog::OnInitDialog();
    // The radio pair takes no part in DoDataExchange: it is set here and read directly in OnOK.
    CheckRadioButton(IDC_FIRST_PAGE, IDC_LAST_PAGE, m_Query.m_bPrevBreakPage ? IDC_LAST_PAGE : IDC_FIRST_PAGE);
    ShowAreaControls();
    return TRUE;
}

void CDlgTextSeparatorSettings::DoDataExchange(CDataExchange* pDX)
{
    CTextQueryDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_EXCLUDE, m_bExclude);
}

void CDlgTextSeparatorSettings::OnHelpButton()
{
    ShowHelpTopic("SplitBySeparator.htm");
}

void CDlgTextSeparatorSettings::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckSearchPattern(m_strPattern, m_bRegex != 0, false))
        return;
    StoreWorkingCopies();
    m_Query.m_bExcludeSeparatorPages = m_bExclude != 0;
    m_Query.m_bPrevBreakPage = CheckValue(this, IDC_LAST_PAGE) != 0;
    EndDialog(IDOK);
}
