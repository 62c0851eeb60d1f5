#include "DlgTextSeparatorSettings.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"
#include "internal/SearchArea.h"

BEGIN_MESSAGE_MAP(CDlgTextSeparatorSettings, CDialog)
    ON_BN_CLICKED(IDC_USE_AREA, &CDlgTextSeparatorSettings::OnUseArea)
    ON_BN_CLICKED(IDC_EDIT_AREA, &CDlgTextSeparatorSettings::OnEditArea)
    ON_BN_CLICKED(IDC_PATTERN_HELP, &CDlgTextSeparatorSettings::OnPatternHelp)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgTextSeparatorSettings::OnHelpButton)
END_MESSAGE_MAP()

CDlgTextSeparatorSettings::CDlgTextSeparatorSettings(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgTextSeparatorSettings::OnInitDialog()
{
    m_strPattern = m_Query.m_strPattern;
    m_bRegex = m_Query.m_bUseRegExp ? 1 : 0;
    m_bWholeWords = m_Query.m_bWholeWords ? 1 : 0;
    m_bMatchCase = m_Query.m_bMatchCase ? 1 : 0;
    m_bUseArea = m_Query.m_bUseAreaFilter ? 1 : 0;
    m_bExclude = m_Query.m_bExcludeSeparatorPages ? 1 : 0;
    m_bCombine = m_Query.m_bCombineIntoOneDocumentBasedOnText ? 1 : 0;
    CDialog::OnInitDialog();
    CheckRadioButton(IDC_FIRST_PAGE, IDC_LAST_PAGE, m_Query.m_bPrevBreakPage ? IDC_LAST_PAGE : IDC_FIRST_PAGE);
    OnUseArea();
    ShowSearchArea(this, IDC_AREA_LEFT, m_Query.m_rectArea);
    return TRUE;
}

void CDlgTextSeparatorSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATTERN, m_strPattern);
    DDX_Check(pDX, IDC_REGEX, m_bRegex);
    DDX_Check(pDX, IDC_WHOLE_WORDS, m_bWholeWords);
    DDX_Check(pDX, IDC_MATCH_CASE, m_bMatchCase);
    DDX_Check(pDX, IDC_USE_AREA, m_bUseArea);
    DDX_Check(pDX, IDC_EXCLUDE, m_bExclude);
    DDX_Check(pDX, IDC_COMBINE, m_bCombine);
}

void CDlgTextSeparatorSettings::OnUseArea()
{
    EnableItem(this, IDC_EDIT_AREA, CheckValue(this, IDC_USE_AREA) != 0);
}

void CDlgTextSeparatorSettings::OnEditArea()
{
    if (EditSearchArea(this, m_Query))
        ShowSearchArea(this, IDC_AREA_LEFT, m_Query.m_rectArea);
}

void CDlgTextSeparatorSettings::OnPatternHelp()
{
    OpenHelpTopic("UsingPatterns.htm");
}

void CDlgTextSeparatorSettings::OnHelpButton()
{
    OpenHelpTopic("SplitBySeparator.htm");
}

void CDlgTextSeparatorSettings::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckSearchPattern(m_strPattern, m_bRegex != 0, false))
        return;
    m_Query.m_strPattern = m_strPattern;
    m_Query.m_bUseRegExp = m_bRegex != 0;
    m_Query.m_bWholeWords = m_bWholeWords != 0;
    m_Query.m_bMatchCase = m_bMatchCase != 0;
    m_Query.m_bUseAreaFilter = m_bUseArea != 0;
    m_Query.m_bExcludeSeparatorPages = m_bExclude != 0;
    m_Query.m_bCombineIntoOneDocumentBasedOnText = m_bCombine != 0;
    m_Query.m_bPrevBreakPage = CheckValue(this, IDC_LAST_PAGE) != 0;
    EndDialog(IDOK);
}
