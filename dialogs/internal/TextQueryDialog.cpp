/*
 * Moves a text rule between m_Query and the dialog's controls by way of working copies. Loading
 * fills the copies, the data exchange carries them to the controls and back, and storing writes
 * them into m_Query. The area rectangle has no working copy: the picker edits it in m_Query
 * directly.
 */
#include "internal/TextQueryDialog.h"

#include "HelpFile.h"
#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"
#include "internal/SearchArea.h"

BEGIN_MESSAGE_MAP(CTextQueryDialog, CDialog)
    ON_BN_CLICKED(IDC_USE_AREA, &CTextQueryDialog::OnUseArea)
    ON_BN_CLICKED(IDC_EDIT_AREA, &CTextQueryDialog::OnEditArea)
    ON_BN_CLICKED(IDC_PATTERN_HELP, &CTextQueryDialog::OnPatternHelp)
END_MESSAGE_MAP()

CTextQueryDialog::CTextQueryDialog(UINT nTemplateId, CWnd* pParent) : CDialog(nTemplateId, pParent) {}

void CTextQueryDialog::LoadWorkingCopies()
{
    m_strPattern = m_Query.m_strPattern;
    m_bRegex = m_Query.m_bUseRegExp ? 1 : 0;
    m_bWholeWords = m_Query.m_bWholeWords ? 1 : 0;
    m_bMatchCase = m_Query.m_bMatchCase ? 1 : 0;
    m_bUseArea = m_Query.m_bUseAreaFilter ? 1 : 0;
    m_bCombine = m_Query.m_bCombineIntoOneDocumentBasedOnText ? 1 : 0;
}

// Reads the members, not the controls, so a saving data exchange has to run first or old values
// are stored.
void CTextQueryDialog::StoreWorkingCopies()
{
    m_Query.m_strPattern = m_strPattern;
    m_Query.m_bUseRegExp = m_bRegex != 0;
    m_Query.m_bWholeWords = m_bWholeWords != 0;
    m_Query.m_bMatchCase = m_bMatchCase != 0;
    m_Query.m_bUseAreaFilter = m_bUseArea != 0;
    m_Query.m_bCombineIntoOneDocumentBasedOnText = m_bCombine != 0;
}

void CTextQueryDialog::ShowAreaControls()
{
    // Reads the check box itself, so the controls must already be filled; before that, the button
    // would follow the template's state instead of the rule's.
    OnUseArea();
    ShowSearchArea(this, IDC_AREA_LEFT, m_Query.m_rectArea);
}

void CTextQueryDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PATTERN, m_strPattern);
    DDX_Check(pDX, IDC_REGEX, m_bRegex);
    DDX_Check(pDX, IDC_WHOLE_WORDS, m_bWholeWords);
    DDX_Check(pDX, IDC_MATCH_CASE, m_bMatchCase);
    DDX_Check(pDX, IDC_USE_AREA, m_bUseArea);
    DDX_Check(pDX, IDC_COMBINE, m_bCombine);
}

void CTextQueryDialog::OnUseArea()
{
    EnableItem(this, IDC_EDIT_AREA, CheckValue(this, IDC_USE_AREA) != 0);
}

void CTextQueryDialog::OnEditArea()
{
    // The four texts are rewritten only when the picker took a new area.
    if (EditSearchArea(this, m_Query))
        ShowSearchArea(this, IDC_AREA_LEFT, m_Query.m_rectArea);
}

void CTextQueryDialog::OnPatternHelp()
{
    ShowHelpTopic("UsingPatterns.htm");
}
