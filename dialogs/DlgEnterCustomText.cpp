/*
 * Builds a text in which keywords stand as placeholders. The keyword table fills the combo box
 * when the dialog opens, and the number stored with each item leads back from the selection to its
 * placeholder, which is then added to the text.
 */
#include "DlgEnterCustomText.h"

#include "ComboHelpers.h"

#include "mfc/DataExchange.h"

namespace {

struct Keyword {
    const char* text;
    int data;
    const char* placeholder;
};

// The numbers are unique and start at 1, so a 0 matches no row and adds nothing.
const Keyword kKeywords[] = {
    {"Document Title", 1, "<title>"},        {"Document Author", 2, "<author>"},
    {"Document Subject", 3, "<subject>"},    {"Document Page Count", 4, "<pagecount>"},
    {"Current Year", 5, "<year>"},           {"Current Month", 6, "<month>"},
    {"Current Day", 7, "<day>"},             {"Current Hour", 8, "<hour>"},
    {"Current Minute", 9, "<minute>"},       {"Current Second", 10, "<second>"},
    {"User Name", 11, "<user>"},             {"Computer Name", 12, "<computer>"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEnterCustomText, CDialog)
    ON_BN_CLICKED(IDC_ADD_KEYWORD, &CDlgEnterCustomText::OnAddKeyword)
END_MESSAGE_MAP()

CDlgEnterCustomText::CDlgEnterCustomText(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgEnterCustomText::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboKeyword.SubclassDlgItem(IDC_KEYWORD, this);
    for (const Keyword& keyword : kKeywords)
        AddComboStringWithData(m_comboKeyword, keyword.text, static_cast<DWORD_PTR>(keyword.data));
    m_comboKeyword.SetCurSel(0);
    return TRUE;
}

void CDlgEnterCustomText::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CUSTOM_TEXT, m_strCustomText);
}

void CDlgEnterCustomText::OnAddKeyword()
{
    // Takes over what the user has typed first; otherwise the write-back below would replace it
    // with the older member text.
    if (!UpdateData(TRUE))
        return;
    const int data = static_cast<int>(GetComboSelectedData(m_comboKeyword, 0));
    for (const Keyword& keyword : kKeywords) {
        // The placeholder goes at the end, wherever the caret is: "Report " with Current Year (5)
        // becomes "Report <year>".
        if (keyword.data == data)
            m_strCustomText += keyword.placeholder;
    }
    UpdateData(FALSE);
}
