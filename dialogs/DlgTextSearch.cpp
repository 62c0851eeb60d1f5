/*
 * Runs the search-expression dialog and the picker that supplies ready-made pieces for it. One
 * static table serves the picker twice: OnInitDialog turns it into tree rows, and OnOK finds the
 * chosen row's pattern again by its text. The pattern goes back through m_strPattern to OnAddItem,
 * which appends it to what the person has typed. The search dialog edits working copies loaded
 * from m_Query and stores them only after the pattern passes its check, so a refused OK leaves the
 * query untouched.
 */
#include "DlgTextSearch.h"

#include "HelpFile.h"
#include "internal/DialogControls.h"

namespace {

// A group row (group true) and the rows under it, in tree order.
struct RegExpItem {
    bool group;
    // Shown in the tree and also the key FindRegExpItem looks up, so no two rows may share a text.
    const char* text;
    // Empty for a group that is only a heading; the picker refuses such a row.
    const char* pattern;
};

// Order matters: a row goes under the nearest group above it, so the table has to begin with a
// group.
const RegExpItem kRegExpItems[] = {
    {true, "Numbers", "\\d+"},
    {false, "Single Digit", "\\d"},
    {false, "Two Digits", "\\d{2}"},
    {false, "Three Digits", "\\d{3}"},
    {false, "Ten Digits", "\\d{10}"},
    {false, "One to Three Digits", "\\d{1,3}"},
    {false, "One or More Digits", "\\d+"},
    {false, "Zero or One Digit", "\\d?"},
    {false, "Dollar Amount With Cents: XXXX.XX", "\\d+.\\d{2}"},
    {false, "US Phone Number With Area Code: (XXX)-XXX-XXXX", "\\(\\d{3}\\)-\\d{3}-\\d{4}"},
    {false, "US SSN Number: XXX-XX-XXXX", "\\d{3}-\\d{2}-\\d{4}"},
    {false, "US ZIP+4 Code: XXXXX-XXXX", "\\d{5}-\\d{4}"},
    {true, "Letters", "\\w+"},
    {false, "Single Letter", "[a-zA-Z]"},
    {false, "One or More Letters", "[a-zA-Z]+"},
    {false, "Single Letter, Digit or Underscore", "\\w"},
    {false, "One or More Letters, Digits or Underscores", "\\w+"},
    {false, "Single Word (No Digits Allowed)", "\\b[a-zA-Z]+\\b"},
    {false, "Single Word (Digits and Underscores Allowed)", "\\b\\w+\\b"},
    {true, "Whitespace", "\\s+"},
    {false, "Single Whitespace", "\\s"},
    {false, "One or More Whitespaces", "\\s+"},
    {false, "Zero or One Whitespace", "\\s?"},
    {true, "Punctuation", ""},
    {false, "Period Character - .", "\\."},
    {false, "Question Mark - ?", "\\?"},
    {false, "Exclamation Mark - !", "\\!"},
    {false, "* Character", "\\*"},
    {false, "Left Round Parenthesis - (", "\\("},
    {false, "Right Round Parenthesis - )", "\\)"},
    {false, "Left Square Bracket - [", "\\["},
    {false, "Right Square Bracket - ]", "\\]"},
    {false, "Left Curly Bracket - {", "\\{"},
    {false, "Right Curly Bracket - }", "\\}"},
    {true, "Special Categories", ""},
    {false, "Single Non-Digit Character", "\\D"},
    {false, "One or More Non-Digit Character", "\\D+"},
    {false, "Single Non-Letter/Digit Character", "\\W"},
    {false, "One or More Non-Letter/Digit Character", "\\W+"},
    {false, "Single Non-Space Character", "\\S"},
    {false, "One or More Non-Space Character", "\\S+"},
};

// The pattern recorded under an item's text, as the tree's rows map them.
const RegExpItem* FindRegExpItem(const CString& text)
{
    for (const RegExpItem& item : kRegExpItems) {
        if (text == item.text)
            return &item;
    }
    return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTextSearch, CTextQueryDialog)
    ON_BN_CLICKED(IDC_ADD_ITEM, &CDlgTextSearch::OnAddItem)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgTextSearch::OnHelpButton)
END_MESSAGE_MAP()

CDlgTextSearch::CDlgTextSearch(CWnd* pParent) : CTextQueryDialog(kTemplateId, pParent) {}

// The working copies, and the forced regular-expression flag, are set before the base class's
// OnInitDialog so that the controls first show these values.
BOOL CDlgTextSearch::OnInitDialog()
{
    LoadWorkingCopies();
    if (m_bRegExpRequired)
        m_bRegex = 1;
    CTextQueryDialog::OnInitDialog();
    EnableItem(this, IDC_REGEX, !m_bRegExpRequired);
    if (!m_strCaption.IsEmpty())
        SetWindowText(m_strCaption);
    SetDlgItemText(IDC_INFO, m_strInfo);
    EnableItem(this, IDC_COMBINE, m_bCombineEnabled);
    ShowAreaControls();
    return TRUE;
}

void CDlgTextSearch::OnAddItem()
{
    CDlgAddRegExpElement items(this);
    // Fetches the typed text before appending; without it the UpdateData(FALSE) below would
    // overwrite that text with the older member. With "No. " typed, choosing "Two Digits" gives
    // "No. \d{2}".
    if (items.DoModal() != IDOK || !UpdateData(TRUE))
        return;
    m_strPattern += items.m_strPattern;
    UpdateData(FALSE);
}

void CDlgTextSearch::OnHelpButton()
{
    ShowHelpTopic("SplitPatternChanges.htm");
}

void CDlgTextSearch::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!CheckSearchPattern(m_strPattern, m_bRegex != 0, true))
        return;
    StoreWorkingCopies();
    // No control here edits this flag, so a query that arrives with it set goes back with it
    // cleared.
    m_Query.m_bExcludeSeparatorPages = false;
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDlgAddRegExpElement, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_ITEMS, &CDlgAddRegExpElement::OnDoubleClick)
END_MESSAGE_MAP()

CDlgAddRegExpElement::CDlgAddRegExpElement(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgAddRegExpElement::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_tree.SubclassDlgItem(IDC_ITEMS, this);
    HTREEITEM group = TVI_ROOT;
    for (const RegExpItem& item : kRegExpItems) {
        if (item.group)
            group = m_tree.InsertItem(item.text, TVI_ROOT, TVI_LAST);
        else
            m_tree.InsertItem(item.text, group, TVI_LAST);
    }
    return TRUE;
}

// Takes the row as the OK button does. The nonzero result tells the tree to skip its own
// double-click handling.
void CDlgAddRegExpElement::OnDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 1;
    OnOK();
}

void CDlgAddRegExpElement::OnOK()
{
    HTREEITEM selected = m_tree.GetSelectedItem();
    const RegExpItem* item = selected != nullptr ? FindRegExpItem(m_tree.GetItemText(selected)) : nullptr;
    // No selection and a group without a pattern end in the same message: "Punctuation" is
    // refused, while the group "Numbers" yields \d+.
    if (item == nullptr || *item->pattern == 0) {
        ShowMessageBox("Please select an item from the list.");
        return;
    }
    m_strPattern = item->pattern;
    EndDialog(IDOK);
}
