/*
 * Builds an ordered list of renaming rules in m_arrRules and collects the search and replace texts
 * for the two rules that need them. The array is the data and the selected list box only its
 * picture: a change edits the array, then FillSelected rebuilds the list and UpdateButtons follows
 * the new selection. CDlgFindAndReplaceText checks a regular expression before it closes, so OnAdd
 * takes its texts without a check of its own.
 */
#include "DlgSpecifyRenamingRules.h"

#include "HostUi.h"
#include "RegularExpression.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

BEGIN_MESSAGE_MAP(CDlgSpecifyRenamingRules, CDialog)
    ON_BN_CLICKED(IDC_ADD, &CDlgSpecifyRenamingRules::OnAdd)
    ON_BN_CLICKED(IDC_DELETE, &CDlgSpecifyRenamingRules::OnDelete)
    ON_BN_CLICKED(IDC_DELETE_ALL, &CDlgSpecifyRenamingRules::OnDeleteAll)
    ON_LBN_SELCHANGE(IDC_SELECTED, &CDlgSpecifyRenamingRules::OnSelectionChanged)
END_MESSAGE_MAP()

CDlgSpecifyRenamingRules::CDlgSpecifyRenamingRules(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgSpecifyRenamingRules::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_listAvailable.SubclassDlgItem(IDC_AVAILABLE, this);
    m_listSelected.SubclassDlgItem(IDC_SELECTED, this);
    // The loop needs the predefined rule numbers to run without a gap from kRuleRemoveSpaces to
    // kRuleRemoveLeadingNonAlphanumerics. Each entry keeps its rule number as item data, so OnAdd
    // does not depend on the place in the list.
    for (int index = kRuleRemoveSpaces; index <= kRuleRemoveLeadingNonAlphanumerics; ++index) {
        CFileRenameRule rule;
        rule.SetPredefinedRule(index);
        const int entry = m_listAvailable.AddString(rule.GetDescription());
        m_listAvailable.SetItemData(entry, static_cast<DWORD_PTR>(index));
    }
    m_listAvailable.SetItemData(m_listAvailable.AddString("Search and replace characters"), kRulePlainReplace);
    m_listAvailable.SetItemData(m_listAvailable.AddString("Search and replace using regular expression"),
                                kRuleRegexReplace);
    m_listAvailable.SetCurSel(0);
    FillSelected();
    UpdateButtons();
    return TRUE;
}

// Item data is the rule's index in m_arrRules at this moment; removing a rule shifts the later
// ones, so the list must be refilled after each change. The last rule ends up selected.
void CDlgSpecifyRenamingRules::FillSelected()
{
    m_listSelected.ResetContent();
    for (INT_PTR i = 0; i < m_arrRules.GetSize(); ++i) {
        const int entry = m_listSelected.AddString(m_arrRules[i].GetDescription());
        m_listSelected.SetItemData(entry, static_cast<DWORD_PTR>(i));
    }
    if (m_listSelected.GetCount() > 0)
        m_listSelected.SetCurSel(m_listSelected.GetCount() - 1);
}

void CDlgSpecifyRenamingRules::UpdateButtons()
{
    const bool any = m_arrRules.GetSize() > 0;
    EnableItem(this, IDOK, any);
    EnableItem(this, IDC_DELETE_ALL, any);
    // Delete needs a selection, which FillSelected has to make first; hence the order in which the
    // handlers call the two.
    EnableItem(this, IDC_DELETE, m_listSelected.GetCurSel() >= 0);
}

void CDlgSpecifyRenamingRules::OnSelectionChanged()
{
    UpdateButtons();
}

void CDlgSpecifyRenamingRules::OnAdd()
{
    const int entry = m_listAvailable.GetCurSel();
    if (entry < 0) {
        ShowMessageBox("Please select a rule to add.");
        return;
    }
    const int index = static_cast<int>(m_listAvailable.GetItemData(entry));
    CFileRenameRule rule;
    rule.SetPredefinedRule(index);
    // These two rules need texts from the user; Cancel in the second dialog leaves m_arrRules as
    // it was.
    if (index == kRulePlainReplace || index == kRuleRegexReplace) {
        CDlgFindAndReplaceText texts(this);
        texts.m_bUseRegex = index == kRuleRegexReplace ? 1 : 0;
        if (texts.DoModal() != IDOK)
            return;
        rule.m_strSearch = texts.m_strFind;
        rule.m_strReplace = texts.m_strReplace;
        rule.m_bUseRegex = texts.m_bUseRegex != 0;
    }
    m_arrRules.Add(rule);
    FillSelected();
    UpdateButtons();
}

void CDlgSpecifyRenamingRules::OnDelete()
{
    const int entry = m_listSelected.GetCurSel();
    if (entry < 0)
        return;
    const INT_PTR position = static_cast<INT_PTR>(m_listSelected.GetItemData(entry));
    if (position >= 0 && position < m_arrRules.GetSize())
        m_arrRules.RemoveAt(position);
    FillSelected();
    UpdateButtons();
}

void CDlgSpecifyRenamingRules::OnDeleteAll()
{
    // The question is asked only when there is something to remove.
    if (m_arrRules.GetSize() > 0 && AskHostYesNo("Do you want to remove all currently selected rules?"))
        m_arrRules.RemoveAll();
    FillSelected();
    UpdateButtons();
}

CDlgFindAndReplaceText::CDlgFindAndReplaceText(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

void CDlgFindAndReplaceText::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIND, m_strFind);
    DDX_Text(pDX, IDC_REPLACE, m_strReplace);
    DDX_Check(pDX, IDC_USE_REGEX, m_bUseRegex);
}

void CDlgFindAndReplaceText::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_bUseRegex != 0) {
        CString reason;
        // On a refusal the dialog stays open with the expression still in place to be corrected.
        if (!IsValidRegex(m_strFind, reason)) {
            CString message("The regular expression entered is invalid. Please verify expression syntax.");
            message += "\n" + reason;
            ShowMessageBox(message);
            return;
        }
    }
    EndDialog(IDOK);
}
