/*
 * Shows one radio button per kind of file-name part and turns the checked one into m_nKind. Both
 * dialogs run the same code; they differ in the template and in the table of button and kind pairs
 * their constructor hands over. OnInitDialog maps m_nKind to a button and OnOK maps the checked
 * button back, both by walking that table.
 */
#include "DlgSelectWhatToAddToFilename.h"

#include "FileNamePart.h"

namespace {

using Split = CDlgSelectWhatToAddToFilename;
using Rename = CDlgSelectWhatToAddToFilenameRename;

const Split::KindButton kSplitButtons[] = {
    {Split::IDC_KIND_NUMBER, kPartNumber},         {Split::IDC_KIND_PAGE_RANGE, kPartPageRange},
    {Split::IDC_KIND_AREA_TEXT, kPartAreaText},    {Split::IDC_KIND_SEARCH_TEXT, kPartSearchText},
    {Split::IDC_KIND_LETTERS, kPartLetters},       {Split::IDC_KIND_PAGE_LABEL, kPartPageLabel},
    {Split::IDC_KIND_CUSTOM_TEXT, kPartCustomText}, {Split::IDC_KIND_INPUT_NAME, kPartInputName},
};

const Split::KindButton kRenameButtons[] = {
    {Rename::IDC_KIND_NUMBER, kPartNumber},         {Rename::IDC_KIND_INPUT_NAME, kPartInputName},
    {Rename::IDC_KIND_AREA_TEXT, kPartAreaText},    {Rename::IDC_KIND_SEARCH_TEXT, kPartSearchText},
    {Rename::IDC_KIND_LETTERS, kPartLetters},       {Rename::IDC_KIND_PAGE_LABEL, kPartPageLabel},
    {Rename::IDC_KIND_CUSTOM_TEXT, kPartCustomText},
};

// The array is taken by reference so that its length stays part of the type: kRenameButtons gives
// 7.
template <size_t N>
int CountOf(const Split::KindButton (&)[N])
{
    return static_cast<int>(N);
}

}  // namespace

CDlgSelectWhatToAddToFilename::CDlgSelectWhatToAddToFilename(CWnd* pParent)
    : CDlgSelectWhatToAddToFilename(kTemplateId, kSplitButtons, CountOf(kSplitButtons), pParent)
{
}

// Keeps the pointer, not a copy, so the table has to outlive the dialog; it must not be empty,
// since OnInitDialog reads its first entry.
CDlgSelectWhatToAddToFilename::CDlgSelectWhatToAddToFilename(UINT nTemplateId, const KindButton* buttons, int count,
                                                             CWnd* pParent)
    : CDialog(nTemplateId, pParent), m_pButtons(buttons), m_nButtons(count)
{
}

CDlgSelectWhatToAddToFilenameRename::CDlgSelectWhatToAddToFilenameRename(CWnd* pParent)
    : CDlgSelectWhatToAddToFilename(kTemplateId, kRenameButtons, CountOf(kRenameButtons), pParent)
{
}

BOOL CDlgSelectWhatToAddToFilename::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A kind without a button of its own checks the first (the number).
    int checked = m_pButtons[0].id;
    for (int i = 0; i < m_nButtons; ++i) {
        m_font.Apply(this, -14, FW_EXTRABOLD, {m_pButtons[i].id});
        if (m_pButtons[i].kind == m_nKind)
            checked = m_pButtons[i].id;
    }
    // Every button is set, not just the chosen one, so that exactly one is checked.
    for (int i = 0; i < m_nButtons; ++i)
        SetCheck(this, m_pButtons[i].id, m_pButtons[i].id == checked ? 1 : 0);
    return TRUE;
}

void CDlgSelectWhatToAddToFilename::OnOK()
{
    for (int i = 0; i < m_nButtons; ++i) {
        if (CheckValue(this, m_pButtons[i].id) != 0) {
            m_nKind = m_pButtons[i].kind;
            break;
        }
    }
    EndDialog(IDOK);
}
