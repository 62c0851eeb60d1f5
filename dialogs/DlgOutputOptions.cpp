/*
 * Shows a set of output and naming options and, on OK, checks them before the caller may take them
 * back. The members are the shared state: DoDataExchange moves nearly all of them to and from the
 * controls, while the name case and the renaming rules are handled separately. Which controls are
 * enabled is worked out from the check boxes on screen, not from the members, so UpdateControls
 * has to follow any write to the controls. OnOK works through its checks in turn and stops at the
 * first that fails.
 */
#include "DlgOutputOptions.h"

#include "ComboHelpers.h"
#include "DlgSpecifyRenamingRules.h"
#include "HelpFile.h"
#include "HostFileSystem.h"
#include "HostUi.h"
#include "LanguageTable.h"

#include "mfc/DataExchange.h"
#include "mfc/FileDialog.h"

namespace {

// Both limits are allowed values. The message in OnOK spells out the same numbers, so the two must
// be changed together.
const int kMinNameLength = 1;
const int kMaxNameLength = 128;

struct CaseEntry {
    const char* key;
    int value;
};

// The array order is the order in which entries are added to the combo box. The value travels as
// item data and is what m_nFileNameCase holds, so selection does not depend on an entry's
// position.
const CaseEntry kCaseEntries[] = {
    {"IDS_TEXT_CASE_ORIGINAL", 0},
    {"IDS_TEXT_CASE_LOWERCASE", 1},
    {"IDS_TEXT_CASE_UPPERCASE", 2},
};

const char kFoldersWithParentTitlesOnClick[] =
    "Please unselect either \"Create sub-folder\" or \"Use bookmark parent titles..\" option. These two options "
    "cannot be used together.";
const char kFoldersWithParentTitlesOnOk[] =
    "Please unselect either \"Create sub-folders...\" or \"Use bookmarks parent titles..\" option. These two "
    "options cannot be used together.";

}  // namespace

// Boxes that switch other controls on or off lead to OnRefresh. The sub-folder box has its own
// handler because it may also have to show a warning.
BEGIN_MESSAGE_MAP(CDlgOutputOptions, CDialog)
    ON_BN_CLICKED(IDC_LIMIT_PAGES, &CDlgOutputOptions::OnRefresh)
    ON_BN_CLICKED(IDC_INSERT, &CDlgOutputOptions::OnRefresh)
    ON_BN_CLICKED(IDC_APPEND, &CDlgOutputOptions::OnRefresh)
    ON_BN_CLICKED(IDC_PARENT_TITLES, &CDlgOutputOptions::OnRefresh)
    ON_BN_CLICKED(IDC_REMOVE_NON_ALPHANUMERIC, &CDlgOutputOptions::OnRefresh)
    ON_BN_CLICKED(IDC_USE_RULES, &CDlgOutputOptions::OnRefresh)
    ON_BN_CLICKED(IDC_CREATE_FOLDERS, &CDlgOutputOptions::OnCreateFolders)
    ON_BN_CLICKED(IDC_INSERT_BROWSE, &CDlgOutputOptions::OnInsertBrowse)
    ON_BN_CLICKED(IDC_APPEND_BROWSE, &CDlgOutputOptions::OnAppendBrowse)
    ON_BN_CLICKED(IDC_SPECIFY_RULES, &CDlgOutputOptions::OnSpecifyRules)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgOutputOptions::OnHelpButton)
END_MESSAGE_MAP()

CDlgOutputOptions::CDlgOutputOptions(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgOutputOptions::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The combo box is not part of DoDataExchange. It is filled and set here and read back in
    // OnOK.
    m_comboCase.SubclassDlgItem(IDC_NAME_CASE, this);
    for (const CaseEntry& entry : kCaseEntries)
        AddComboStringWithData(m_comboCase, GetLanguageText(entry.key, ""), static_cast<DWORD_PTR>(entry.value));
    SelectComboItemByData(m_comboCase, static_cast<DWORD_PTR>(m_nFileNameCase));
    m_frameFont.Apply(this, -11, FW_BOLD, {IDC_FRAME_OUTPUT, IDC_FRAME_INSERT});
    // Must come before UpdateControls, which reads the check boxes from the screen.
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

void CDlgOutputOptions::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CREATE_FOLDERS, m_bCreateFolders);
    DDX_Check(pDX, IDC_BOOKMARK_NAMES, m_bNameFilesByBookmarkTitles);
    DDX_Check(pDX, IDC_PARENT_TITLES, m_bUseParentBookmarkTitles);
    DDX_Check(pDX, IDC_OVERWRITE, m_bOverwriteExistingFiles);
    DDX_Check(pDX, IDC_PRESERVE_VERSION, m_bPreserveFileVersion);
    DDX_Check(pDX, IDC_PAD, m_bPadWithBlankPage);
    DDX_Check(pDX, IDC_DELETE_FIRST, m_bDeleteFirstPage);
    DDX_Check(pDX, IDC_DELETE_LAST, m_bDeleteLastPage);
    DDX_Check(pDX, IDC_DELETE_NON_LOCAL, m_bDeleteNonLocalBookmarks);
    DDX_Check(pDX, IDC_LIMIT_PAGES, m_bLimitPages);
    // In MFC a number that cannot be read ends the exchange at that field. Members above it have
    // then already changed, and those below keep their old values.
    DDX_Text(pDX, IDC_PAGES_LIMIT, m_nPagesLimit);
    DDX_Text(pDX, IDC_MAX_LENGTH, m_nMaxNameLength);
    DDX_Check(pDX, IDC_REMOVE_NON_ALPHANUMERIC, m_bRemoveNonAlphanumeric);
    DDX_Check(pDX, IDC_USE_RULES, m_bUseRenamingRules);
    DDX_Check(pDX, IDC_INSERT, m_bInsertCoverDocument);
    DDX_Text(pDX, IDC_INSERT_PATH, m_strCoverDocumentPath);
    DDX_Check(pDX, IDC_APPEND, m_bAppendDocument);
    DDX_Text(pDX, IDC_APPEND_PATH, m_strAppendDocumentPath);
}

void CDlgOutputOptions::UpdateControls()
{
    EnableItem(this, IDC_PAGES_LIMIT, CheckValue(this, IDC_LIMIT_PAGES) != 0);
    EnableItem(this, IDC_INSERT_BROWSE, CheckValue(this, IDC_INSERT) != 0);
    EnableItem(this, IDC_APPEND_BROWSE, CheckValue(this, IDC_APPEND) != 0);
    // Disabling the sub-folder box does not clear its tick. Both options can therefore still be
    // set together, which is why OnOK tests for the pair.
    EnableItem(this, IDC_CREATE_FOLDERS, CheckValue(this, IDC_PARENT_TITLES) == 0);
    EnableItem(this, IDC_SPECIFY_RULES, CheckValue(this, IDC_USE_RULES) != 0);
}

void CDlgOutputOptions::OnRefresh()
{
    UpdateControls();
}

// Only warns and leaves the tick as it is. The conflict is refused in OnOK.
void CDlgOutputOptions::OnCreateFolders()
{
    if (CheckValue(this, IDC_PARENT_TITLES) != 0)
        AlertHostNote(kFoldersWithParentTitlesOnClick);
    UpdateControls();
}

// The path passed in is one of this dialog's own members. The first UpdateData therefore also
// refreshes it from its field, which gives the picker its starting file, and it saves other edits
// from being overwritten by the UpdateData(FALSE) after a choice.
bool CDlgOutputOptions::BrowseForDocument(CString& path)
{
    if (!UpdateData(TRUE))
        return false;
    CFileDialog picker(TRUE, "*.pdf", path, OFN_FILEMUSTEXIST, "Adobe Acrobat Files (*.pdf)|*.pdf||", this);
    if (picker.DoModal() != IDOK)
        return false;
    path = picker.GetPathName();
    UpdateData(FALSE);
    UpdateControls();
    return true;
}

void CDlgOutputOptions::OnInsertBrowse()
{
    BrowseForDocument(m_strCoverDocumentPath);
}

void CDlgOutputOptions::OnAppendBrowse()
{
    BrowseForDocument(m_strAppendDocumentPath);
}

void CDlgOutputOptions::OnSpecifyRules()
{
    // The sub-dialog edits a copy of the rules, so cancelling it leaves the current rules as they
    // were.
    CDlgSpecifyRenamingRules rules(this);
    rules.m_arrRules.Copy(m_arrRenameRules);
    if (rules.DoModal() == IDOK)
        m_arrRenameRules.Copy(rules.m_arrRules);
}

void CDlgOutputOptions::OnHelpButton()
{
    ShowHelpTopic("OutputOptions.htm");
}

// Every refused check returns without ending the dialog, so the user can correct the value. The
// members may already hold the new input by then, so a caller should use them only after IDOK.
void CDlgOutputOptions::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_nFileNameCase = static_cast<int>(GetComboSelectedData(m_comboCase, 0));
    if (m_bCreateFolders != 0 && m_bUseParentBookmarkTitles != 0) {
        AlertHostNote(kFoldersWithParentTitlesOnOk);
        return;
    }
    CString message;
    if (m_bInsertCoverDocument != 0) {
        if (m_strCoverDocumentPath.IsEmpty()) {
            AlertHostNote("Please select a document to insert.");
            return;
        }
        if (!FileExists(m_strCoverDocumentPath)) {
            message.Format("File path is invalid: %s.\nPlease select a different file.",
                           m_strCoverDocumentPath.GetString());
            AlertHostNote(message);
            return;
        }
    } else {
        // With the box off, a leftover path is dropped instead of being handed to the caller, and
        // it is not checked for existence.
        m_strCoverDocumentPath.Empty();
    }
    // Lengths 1 and 128 pass, 0 and 129 are refused. The member starts at 0, so OK fails here
    // unless the caller or the user sets a length.
    if (m_nMaxNameLength < kMinNameLength || m_nMaxNameLength > kMaxNameLength) {
        AlertHostNote("Maximum file name length should be between 1 and 128.");
        return;
    }
    if (m_bAppendDocument != 0) {
        if (m_strAppendDocumentPath.IsEmpty()) {
            AlertHostNote("Please select a document to append.");
            return;
        }
        // A path can point to a file that has since been moved or deleted, so it is tested here
        // even if it came from the picker.
        if (!FileExists(m_strAppendDocumentPath)) {
            message.Format("File path is invalid: %s.\nPlease select a different file.",
                           m_strAppendDocumentPath.GetString());
            AlertHostNote(message);
            return;
        }
    } else {
        m_strAppendDocumentPath.Empty();
    }
    // The base OnOK is not used, because its UpdateData(TRUE) would read the path fields again and
    // bring back the paths emptied above.
    EndDialog(IDOK);
}
