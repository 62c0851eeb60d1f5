/*
 * Two dialogs that translate a CPageAttributeQuery into control states and back, one by text
 * patterns and one by page element kinds. In each, SetQuery fills the members before DoModal,
 * DoDataExchange carries them to the controls and back, and GetQuery writes the rule after OK. The
 * text dialog's radio group lies outside the data exchange, so OnInitDialog sets it and
 * UpdateControls reads it into m_nKind. The element dialog ties its check boxes to kind codes by
 * array position.
 */
#include "DlgPagesFromContent.h"

#include "HelpFile.h"
#include "PageElementKinds.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

namespace {

// Touches only these four members, so whatever else the query holds survives a trip through the
// dialog.
void CopyPattern(CTextSearchQuery& query, const CString& pattern, int regex, int wholeWords, int matchCase)
{
    query.m_strPattern = pattern;
    query.m_bUseRegExp = regex != 0;
    query.m_bWholeWords = wholeWords != 0;
    query.m_bMatchCase = matchCase != 0;
}

// Index k belongs to check box kFirstCheckId + k: kElementKindImage at index 7 is box 1808. Moving
// an entry without changing the template would make a box stand for another kind.
const int kElementKindCodes[CDlgExtractByElements::kKindCount] = {
    kElementKindTextAnnotation, kElementKindExternalLink, kElementKindLinkToPage, kElementKindPageTransition,
    kElementKindTransparency,   kElementKindRotatedPage,  kElementKindForm,       kElementKindImage,
    kElementKindPostScript,     kElementKindShading,      kElementKindJavaScript, kElementKindLaunchAction,
    kElementKindPopupComment,   kElementKindResetForm,    kElementKindSubmitForm, kElementKindWebLink,
    kElementKindHighlight,      kElementKindRubberStamp,
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPagesFromContent, CDialog)
    ON_BN_CLICKED(IDC_SINGLE_PAGE, &CDlgPagesFromContent::OnKindClicked)
    ON_BN_CLICKED(IDC_SET_OF_PAGES, &CDlgPagesFromContent::OnKindClicked)
    ON_BN_CLICKED(IDC_PAGE_RANGES, &CDlgPagesFromContent::OnKindClicked)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgPagesFromContent::OnHelpButton)
END_MESSAGE_MAP()

CDlgPagesFromContent::CDlgPagesFromContent(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

void CDlgPagesFromContent::SetQuery(const CPageAttributeQuery& rule)
{
    switch (rule.m_nTarget) {
    case kQuerySetOfPages:
        m_nKind = IDC_SET_OF_PAGES;
        break;
    case kQueryPageRange:
        m_nKind = IDC_PAGE_RANGES;
        break;
    // A rule with target kQueryPagesWithElements, which has no button here, also lands in this
    // case.
    default:
        m_nKind = IDC_SINGLE_PAGE;
        break;
    }
    const CTextSearchQuery& first = rule.m_FirstPageQuery;
    m_strFirstPattern = first.m_strPattern;
    m_bFirstRegex = first.m_bUseRegExp ? 1 : 0;
    m_bFirstWholeWords = first.m_bWholeWords ? 1 : 0;
    m_bFirstMatchCase = first.m_bMatchCase ? 1 : 0;
    const CTextSearchQuery& last = rule.m_LastPageQuery;
    m_strLastPattern = last.m_strPattern;
    m_bLastRegex = last.m_bUseRegExp ? 1 : 0;
    m_bLastWholeWords = last.m_bWholeWords ? 1 : 0;
    m_bLastMatchCase = last.m_bMatchCase ? 1 : 0;
    m_bExcludeLastPage = rule.m_bExcludeLastPage ? 1 : 0;
}

void CDlgPagesFromContent::GetQuery(CPageAttributeQuery& rule) const
{
    if (m_nKind == IDC_PAGE_RANGES) {
        rule.m_nTarget = kQueryPageRange;
        rule.m_bEnable = !m_strFirstPattern.IsEmpty() && !m_strLastPattern.IsEmpty();
    } else {
        rule.m_nTarget = m_nKind == IDC_SET_OF_PAGES ? kQuerySetOfPages : kQuerySinglePage;
        rule.m_bEnable = !m_strFirstPattern.IsEmpty();
    }
    CopyPattern(rule.m_FirstPageQuery, m_strFirstPattern, m_bFirstRegex, m_bFirstWholeWords, m_bFirstMatchCase);
    // The last pattern is stored whatever the kind, so it comes back if the user later switches to
    // page ranges.
    CopyPattern(rule.m_LastPageQuery, m_strLastPattern, m_bLastRegex, m_bLastWholeWords, m_bLastMatchCase);
    rule.m_bExcludeLastPage = m_bExcludeLastPage != 0;
}

BOOL CDlgPagesFromContent::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The radio button must be set before UpdateControls reads it back: with none checked, m_nKind
    // would fall to IDC_SINGLE_PAGE.
    CheckRadioButton(IDC_SINGLE_PAGE, IDC_PAGE_RANGES, m_nKind);
    UpdateControls();
    return TRUE;
}

void CDlgPagesFromContent::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FIRST_PATTERN, m_strFirstPattern);
    DDX_Check(pDX, IDC_FIRST_REGEX, m_bFirstRegex);
    DDX_Check(pDX, IDC_FIRST_WHOLE_WORDS, m_bFirstWholeWords);
    DDX_Check(pDX, IDC_FIRST_MATCH_CASE, m_bFirstMatchCase);
    DDX_Text(pDX, IDC_LAST_PATTERN, m_strLastPattern);
    DDX_Check(pDX, IDC_LAST_REGEX, m_bLastRegex);
    DDX_Check(pDX, IDC_LAST_WHOLE_WORDS, m_bLastWholeWords);
    DDX_Check(pDX, IDC_LAST_MATCH_CASE, m_bLastMatchCase);
    DDX_Check(pDX, IDC_EXCLUDE_LAST, m_bExcludeLastPage);
    DDX_Check(pDX, IDC_PAD, m_bPad);
}

void CDlgPagesFromContent::UpdateControls()
{
    const int checked = GetCheckedRadioButton(IDC_SINGLE_PAGE, IDC_PAGE_RANGES);
    m_nKind = checked != 0 ? checked : IDC_SINGLE_PAGE;
    const bool ranges = m_nKind == IDC_PAGE_RANGES;
    // Only a page range has a second pattern, so its controls are disabled for the other kinds;
    // their contents stay and are still exchanged.
    for (int id : {IDC_LAST_PATTERN, IDC_LAST_REGEX, IDC_LAST_WHOLE_WORDS, IDC_LAST_MATCH_CASE, IDC_EXCLUDE_LAST})
        EnableItem(this, id, ranges);
    SetDlgItemText(IDC_FIRST_FRAME, ranges ? "Search for First Page of the Range" : "Search for Matching Page(s)");
}

void CDlgPagesFromContent::OnKindClicked()
{
    UpdateControls();
}

void CDlgPagesFromContent::OnHelpButton()
{
    ShowHelpTopic("ExtractPagesByTextSearch.htm");
}

void CDlgPagesFromContent::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // UpdateData does not cover the radio buttons, so m_nKind is refreshed before it decides
    // whether the last pattern is checked.
    UpdateControls();
    if (!CheckSearchPattern(m_strFirstPattern, m_bFirstRegex != 0, false))
        return;
    // A bad expression left in the disabled last field does not block OK for the other kinds.
    if (m_nKind == IDC_PAGE_RANGES && !CheckSearchPattern(m_strLastPattern, m_bLastRegex != 0, false))
        return;
    EndDialog(IDOK);
}

// The array has kKindCount entries and no end marker, so a caller must loop by that count.
const int* CDlgExtractByElements::ElementKindCodes()
{
    return kElementKindCodes;
}

CDlgExtractByElements::CDlgExtractByElements(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

void CDlgExtractByElements::SetQuery(const CPageAttributeQuery& rule)
{
    // Cleared first so that a second call does not keep boxes from the earlier rule.
    for (int& check : m_checks)
        check = 0;
    for (INT_PTR i = 0; i < rule.m_arrAttributes.GetSize(); ++i) {
        for (int k = 0; k < kKindCount; ++k) {
            if (static_cast<DWORD>(kElementKindCodes[k]) == rule.m_arrAttributes[i])
                m_checks[k] = 1;
        }
    }
}

void CDlgExtractByElements::GetQuery(CPageAttributeQuery& rule) const
{
    // The list is rebuilt rather than added to; otherwise codes already in the rule would appear
    // twice.
    rule.m_arrAttributes.RemoveAll();
    for (int k = 0; k < kKindCount; ++k) {
        if (m_checks[k] != 0)
            rule.m_arrAttributes.Add(static_cast<DWORD>(kElementKindCodes[k]));
    }
    rule.m_nTarget = kQueryPagesWithElements;
    rule.m_bEnable = rule.m_arrAttributes.GetSize() > 0;
}

BOOL CDlgExtractByElements::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The template's boxes carry no tool-tip texts; the dialog still asks
    // for them as its frame does.
    EnableToolTips(TRUE);
    return TRUE;
}

void CDlgExtractByElements::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Relies on consecutive control ids: k from 0 to 17 covers boxes 1801 to 1818.
    for (int k = 0; k < kKindCount; ++k)
        DDX_Check(pDX, kFirstCheckId + k, m_checks[k]);
}
