/*
 * Runs the main settings dialog of the split: it fills the controls from the stored settings,
 * keeps them consistent while the user works, and stores them when the dialog ends. The members
 * are the settings; WriteControls copies them to the controls and ReadControls copies them back,
 * while m_nSplitMode follows the radio buttons separately. The handlers for modes, name parts and
 * the folder end in UpdateControls, which reads the controls and enables what the mode and the
 * selections allow. OnOK validates, then stores the profile and the output groups; OnCancel stores
 * the profile alone.
 */
#include "DlgSplitSettings.h"

#include "AcrobatDoc.h"
#include "ComboHelpers.h"
#include "FilePickers.h"
#include "HostUi.h"
#include "DialogIcons.h"
#include "FileNamePart.h"
#include "FileRenameRule.h"
#include "FixedGeometry.h"
#include "GroupOfPageRanges.h"
#include "HelpFile.h"
#include "LanguageTable.h"
#include "PathText.h"
#include "ShellHelpers.h"
#include "SplitCommand.h"
#include "SplitDialogState.h"

#include "internal/DialogControls.h"

#include "mfc/MessageBox.h"
#include "mfc/WinApp.h"

namespace {

const int kVersionMajor = 4;
const int kVersionMinor = 7;
const int kMaxOutputFolderLength = 512;
const int kMaxBaseFilenameLength = 128;

// A combo box entry: the text comes from the language table by key, and value becomes the item
// data, so the code finds an entry by its value and does not depend on its position or on the
// language.
struct ComboEntry {
    const char* key;
    int value;
};

const ComboEntry kPrefixEntries[] = {
    {"IDS_PREFIX_NONE", kPrefixNone},
    {"IDS_PREFIX_AUTOINCREMENT_NUMBER", kPrefixCounter},
    {"IDS_PREFIX_FILENAME", kPrefixFileName},
    {"IDS_PREFIX_TODAYSDATE", kPrefixMonthDayYear},
    {"IDS_PREFIX_DATE_DMY", kPrefixDayMonthYear},
    {"IDS_PREFIX_DATE_MY", kPrefixMonthYear},
    {"IDS_PREFIX_DATE_YEAR", kPrefixYear},
    {"IDS_PREFIX_DATE_YEAR_HMS", kPrefixDateTime},
    {"IDS_PREFIX_WINDOWS_USER_NAME", kPrefixUserName},
    {"IDS_PREFIX_COMPUTER_NAME", kPrefixComputerName},
    {"IDS_PREFIX_DOCUMENT_TITLE", kPrefixTitle},
    {"IDS_PREFIX_DOCUMENT_AUTHOR", kPrefixAuthor},
    {"IDS_PREFIX_DOCUMENT_CREATE", kPrefixCreationDate},
    {"IDS_PREFIX_NUM_PAGES_4", kPrefixPageCount},
};

// kSeparatorBlankPage has to stay in this table: SetSplitModeRadio, UpdateControls and
// ValidateSettings fall back to it when no usable kind is selected.
const ComboEntry kSeparatorEntries[] = {
    {"IDS_PAGE_MATCHING_TEXT", kSeparatorMatchingText},
    {"IDS_PAGE_CHANGING_TEXT", kSeparatorTextChange},
    {"IDS_PAGE_CHANGING_PATTERN", kSeparatorPatternChange},
    {"IDS_PAGE_WITH_RUBBER_STAMP", kSeparatorStamps},
    {"IDS_BLANK_PAGE", kSeparatorBlankPage},
    {"IDS_BLANK_IMAGE_PAGE", kSeparatorBlankImage},
    {"IDS_PAGE_SIZE_CHANGE", kSeparatorPageSizeChange},
};

// The icon buttons above the tree, in template order.
const int kToolButtonIds[] = {
    CDlgSplitSettings::IDC_TOOL_REMOVE,       CDlgSplitSettings::IDC_TOOL_REMOVE_ALL,
    CDlgSplitSettings::IDC_TOOL_EDIT,         CDlgSplitSettings::IDC_TOOL_ADD_DOCUMENT,
    CDlgSplitSettings::IDC_TOOL_ADD_RANGE,    CDlgSplitSettings::IDC_TOOL_IMPORT,
    CDlgSplitSettings::IDC_TOOL_HELP,
};
// Runs parallel to kToolButtonIds: the icon at an index belongs to the button at the same index.
// OnInitDialog takes the count from kToolButtonIds alone, so an entry added or removed in one
// table needs the same change in the other, and m_toolButtons has to have room for it.
const WORD kToolButtonIcons[] = {
    kIconRemove, kIconRemoveAll, kIconEdit, kIconAddDocument, kIconAddRange, kIconImport, kIconHelp,
};

// A tooltip for one control. OnToolTipText prefers key and reads literal only when key is null, so
// an entry without a key must have a literal.
struct ToolTipEntry {
    int id;
    const char* key;      // language key, or null
    const char* literal;  // used without a key
};

const ToolTipEntry kToolTips[] = {
    {CDlgSplitSettings::IDC_TREE, "IDS_TOOLTIP_DOCUMENT_TREE_VIEW", nullptr},
    {CDlgSplitSettings::IDC_ADD_DOCUMENT, "IDS_TOOLTIP_BUTTON_NEW_DOCUMENT", nullptr},
    {CDlgSplitSettings::IDC_TOOL_ADD_DOCUMENT, "IDS_TOOLTIP_BUTTON_NEW_DOCUMENT", nullptr},
    {CDlgSplitSettings::IDC_ADD_RANGE, "IDS_TOOLTIP_BUTTON_NEW_PAGE_RANGE", nullptr},
    {CDlgSplitSettings::IDC_TOOL_ADD_RANGE, "IDS_TOOLTIP_BUTTON_NEW_PAGE_RANGE", nullptr},
    {CDlgSplitSettings::IDC_EDIT_RANGE, "IDS_TOOLTIP_BUTTON_EDIT_PAGE_RANGE", nullptr},
    {CDlgSplitSettings::IDC_RANGE_FROM_BOOKMARK, "IDS_TOOLTIP_BUTTON_PAGE_RANGE_FROM_BOOKMARK", nullptr},
    {CDlgSplitSettings::IDC_PAGES_BY_TEXT, "IDS_TOOLTIP_BUTTON_PAGES_FROM_TEXT_SEARCH", nullptr},
    {CDlgSplitSettings::IDC_PAGES_BY_CONTENT, "IDS_TOOLTIP_BUTTON_PAGES_BY_ELEMENT_CONTENT", nullptr},
    {CDlgSplitSettings::IDC_TOOL_REMOVE, "IDS_TOOLTIP_DELETE_PAGE_RANGE_OR_DOCUMENT_DESC", nullptr},
    {CDlgSplitSettings::IDC_TOOL_REMOVE_ALL, "IDS_TOOLTIP_DELETE_ALL_OUTPUT_DOCUMENT_DESC", nullptr},
    {CDlgSplitSettings::IDC_TOOL_EDIT, "IDS_TOOLTIP_EDIT_SELECTED_RANGE_OR_DOCUMENT", nullptr},
    {CDlgSplitSettings::IDC_IMPORT, "IDS_TOOLTIP_IMPORT_FROM_TEXT", nullptr},
    {CDlgSplitSettings::IDC_TOOL_IMPORT, "IDS_TOOLTIP_IMPORT_FROM_TEXT", nullptr},
    {CDlgSplitSettings::IDC_TOOL_HELP, "IDS_TOOLTIP_TOOLBAR_HELP", nullptr},
    {CDlgSplitSettings::IDC_PREFIX, "IDS_TOOLTIP_PREFIX_COMBOBOX", nullptr},
    {CDlgSplitSettings::IDC_BASE_FILENAME, "IDS_TOOLTIP_BASE_FILENAME", nullptr},
    {CDlgSplitSettings::IDC_SEPARATOR_KIND, "IDS_TOOLTIP_SELECT_SEPARATOR_TYPE", nullptr},
    {CDlgSplitSettings::IDC_SEPARATOR_OPTIONS, "IDS_TOOLTIP_SET_SEPARATOR_OPTIONS", nullptr},
    {CDlgSplitSettings::IDC_LOAD_PROFILE, "IDS_TOOLTIP_LOAD_PROFILE", nullptr},
    {CDlgSplitSettings::IDC_SAVE_PROFILE, "IDS_TOOLTIP_SAVE_PROFILE", nullptr},
    {CDlgSplitSettings::IDC_PART_UP, nullptr, "Move a name component one level up"},
    {CDlgSplitSettings::IDC_PART_DOWN, nullptr, "Move a name component one level down"},
    {CDlgSplitSettings::IDC_PART_ADD, nullptr, "Add a new name component"},
    {CDlgSplitSettings::IDC_PART_DELETE, nullptr, "Delete a selected name component"},
    {CDlgSplitSettings::IDC_PART_CLEAR, nullptr, "Delete all name components"},
    {CDlgSplitSettings::IDC_NAME_PARTS, nullptr, "List of name components to add to output filename"},
};

}  // namespace

// Several controls and commands share a handler, so a change to it reaches every route:
// OnEditSelected serves two buttons and two commands. Edit controls send EN_CHANGE also when the
// program sets their text, so OnRefresh runs during WriteControls as well, where
// m_bWritingControls stops it. IDC_BOOKMARKS has a handler of its own because it may have to warn.
BEGIN_MESSAGE_MAP(CDlgSplitSettings, CAcrobatDialog)
    ON_BN_CLICKED(IDC_EQUAL_PAGES, &CDlgSplitSettings::OnModeRadio)
    ON_BN_CLICKED(IDC_BOOKMARKS, &CDlgSplitSettings::OnBookmarksRadio)
    ON_BN_CLICKED(IDC_PAGE_RANGES, &CDlgSplitSettings::OnModeRadio)
    ON_BN_CLICKED(IDC_SEPARATOR, &CDlgSplitSettings::OnModeRadio)
    ON_BN_CLICKED(IDC_SECURE, &CDlgSplitSettings::OnRefresh)
    ON_BN_CLICKED(IDC_USE_INPUT_FOLDER, &CDlgSplitSettings::OnRefresh)
    ON_CBN_SELCHANGE(IDC_SEPARATOR_KIND, &CDlgSplitSettings::OnRefresh)
    ON_EN_CHANGE(IDC_PAGES_EACH, &CDlgSplitSettings::OnRefresh)
    ON_EN_CHANGE(IDC_FIRST_LEVEL, &CDlgSplitSettings::OnRefresh)
    ON_EN_CHANGE(IDC_LAST_LEVEL, &CDlgSplitSettings::OnRefresh)
    ON_LBN_SELCHANGE(IDC_NAME_PARTS, &CDlgSplitSettings::OnRefresh)
    ON_LBN_DBLCLK(IDC_NAME_PARTS, &CDlgSplitSettings::OnPartEdit)
    ON_CBN_SELCHANGE(IDC_PREFIX, &CDlgSplitSettings::OnPrefixChanged)
    ON_EN_CHANGE(IDC_BASE_FILENAME, &CDlgSplitSettings::OnBaseFilenameChanged)
    ON_BN_CLICKED(IDC_BROWSE, &CDlgSplitSettings::OnBrowse)
    ON_BN_CLICKED(IDC_SEPARATOR_OPTIONS, &CDlgSplitSettings::OnSeparatorOptions)
    ON_BN_CLICKED(IDC_ADD_DOCUMENT, &CDlgSplitSettings::OnAddDocument)
    ON_BN_CLICKED(IDC_TOOL_ADD_DOCUMENT, &CDlgSplitSettings::OnAddDocument)
    ON_COMMAND(ID_DOCUMENT_ADD_RANGES, &CDlgSplitSettings::OnAddPageRanges)
    ON_BN_CLICKED(IDC_ADD_RANGE, &CDlgSplitSettings::OnAddRange)
    ON_BN_CLICKED(IDC_TOOL_ADD_RANGE, &CDlgSplitSettings::OnAddRange)
    ON_BN_CLICKED(IDC_RANGE_FROM_BOOKMARK, &CDlgSplitSettings::OnRangeFromBookmark)
    ON_BN_CLICKED(IDC_PAGES_BY_TEXT, &CDlgSplitSettings::OnPagesByText)
    ON_BN_CLICKED(IDC_PAGES_BY_CONTENT, &CDlgSplitSettings::OnPagesByContent)
    ON_BN_CLICKED(IDC_PART_ADD, &CDlgSplitSettings::OnPartAdd)
    ON_BN_CLICKED(IDC_SECURITY_SETTINGS, &CDlgSplitSettings::OnSecuritySettings)
    ON_BN_CLICKED(IDC_OUTPUT_OPTIONS, &CDlgSplitSettings::OnOutputOptions)
    ON_BN_CLICKED(IDC_POST_PROCESSING, &CDlgSplitSettings::OnPostProcessing)
    ON_BN_CLICKED(IDC_TOOL_HELP, &CDlgSplitSettings::OnToolHelp)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgSplitSettings::OnHelpButton)
    ON_BN_CLICKED(IDC_IMPORT, &CDlgSplitSettings::OnImport)
    ON_BN_CLICKED(IDC_TOOL_IMPORT, &CDlgSplitSettings::OnImport)
    ON_BN_CLICKED(IDC_TOOL_REMOVE, &CDlgSplitSettings::OnRemoveSelected)
    ON_BN_CLICKED(IDC_TOOL_REMOVE_ALL, &CDlgSplitSettings::OnRemoveAll)
    ON_BN_CLICKED(IDC_TOOL_EDIT, &CDlgSplitSettings::OnEditSelected)
    ON_BN_CLICKED(IDC_EDIT_RANGE, &CDlgSplitSettings::OnEditSelected)
    ON_BN_CLICKED(IDC_PART_DELETE, &CDlgSplitSettings::OnPartDelete)
    ON_BN_CLICKED(IDC_PART_CLEAR, &CDlgSplitSettings::OnPartClear)
    ON_BN_CLICKED(IDC_PART_UP, &CDlgSplitSettings::OnPartUp)
    ON_BN_CLICKED(IDC_PART_DOWN, &CDlgSplitSettings::OnPartDown)
    ON_BN_CLICKED(IDC_LOAD_PROFILE, &CDlgSplitSettings::OnLoadProfile)
    ON_BN_CLICKED(IDC_SAVE_PROFILE, &CDlgSplitSettings::OnSaveProfile)
    ON_BN_CLICKED(IDC_CLEAR_SETTINGS, &CDlgSplitSettings::OnClearSettings)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CDlgSplitSettings::OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE, &CDlgSplitSettings::OnTreeDoubleClick)
    ON_NOTIFY(NM_RCLICK, IDC_TREE, &CDlgSplitSettings::OnTreeRightClick)
    ON_NOTIFY(TVN_KEYDOWN, IDC_TREE, &CDlgSplitSettings::OnTreeKeyDown)
    ON_COMMAND(ID_RANGE_EDIT, &CDlgSplitSettings::OnEditSelected)
    ON_COMMAND(ID_DOCUMENT_PROPERTIES, &CDlgSplitSettings::OnEditSelected)
    ON_COMMAND(ID_RANGE_DELETE, &CDlgSplitSettings::OnRangeDelete)
    ON_COMMAND(ID_DOCUMENT_REMOVE, &CDlgSplitSettings::OnDocumentRemove)
    ON_COMMAND(ID_DOCUMENT_REMOVE_ALL, &CDlgSplitSettings::OnRemoveAll)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXT, 0, 0xFFFF, &CDlgSplitSettings::OnToolTipText)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgSplitSettings::CDlgSplitSettings(CWnd* pParent)
    : CAcrobatDialog(kTemplateId, pParent),
      m_nPageCount(0),
      m_pDocument(nullptr),
      m_bLinearize(0),
      m_bRemovePageLabels(0),
      m_bUpdateLinks(0),
      m_nPagesEach(1),
      m_strOutputFolder(GetRootFolder()),
      m_bSecureOutputs(0),
      m_strBaseFilename("Split"),
      m_bTransferBookmarks(0),
      m_nPrefixKind(kPrefixFileName),
      m_nSeparatorKind(-1),
      m_nFirstBookmarkLevel(1),
      m_nLastBookmarkLevel(1),
      m_bLimitPages(false),
      m_bPadWithBlankPage(false),
      m_bDeleteFirstPage(false),
      m_bDeleteLastPage(false),
      m_bInsertCoverDocument(false),
      m_bAppendDocument(false),
      m_nMaxNameLength(100),
      m_bDeleteNonLocalBookmarks(true),
      m_nNextDocumentNumber(1),
      m_nSplitMode(kSplitEqualPages),
      m_nBlankImageThreshold(10),
      m_bDocumentHasBookmarks(false),
      m_bLoadedFromCab(false),
      m_bCreateFolders(0),
      m_bUseParentBookmarkTitles(false),
      m_bNameFilesByBookmarkTitles(true),
      m_bCreateHTMLIndex(0),
      m_bOpenInViewer(0),
      m_bUseInputFolder(0),
      m_bOverwriteExistingFiles(1),
      m_bPreserveFileVersion(0),
      m_hBoldFont(nullptr),
      m_bWritingControls(false)
{
    m_Security.AllowAll();
    // The values neither the dialog nor the registry profile give a start:
    // those of the split records.
    COutputSettings output;
    CFilenameSettings naming;
    m_nPagesLimit = output.m_nMaxPagesPerDocument;
    m_bRunJavaScript = output.m_bExecuteCode;
    m_bRunScript = output.m_bExecuteWHS;
    m_bRemoveNonAlphanumeric = naming.m_bRemoveNonAlphaNumericChars;
    m_bUseRenamingRules = naming.m_bUseRenamingRules;
    m_nFileNameCase = naming.m_nTextCase;
}

// The group frames only borrow the font through WM_SETFONT, so it is freed here; it is null when
// OnInitDialog never ran.
CDlgSplitSettings::~CDlgSplitSettings()
{
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
}

// Takes the user's documents folder; if the lookup fails or gives an empty path, the root "/" is
// used, so the result is never empty.
CString CDlgSplitSettings::GetDefaultOutputFolder()
{
    CString folder;
    if (GetMyDocumentsFolder(folder) && !folder.IsEmpty())
        return folder;
    return GetRootFolder();
}

CString CDlgSplitSettings::GetRootFolder()
{
    return "/";
}

BOOL CDlgSplitSettings::OnInitDialog()
{
    CAcrobatDialog::OnInitDialog();
    CString title;
    GetWindowText(title);
    CString version;
    // With 4 and 7 this adds " Ver. 4.7" to the title the template supplies.
    version.Format(" Ver. %d.%d", kVersionMajor, kVersionMinor);
    SetWindowText(title + version);

    RegisterDialogIcons();
    for (size_t i = 0; i < sizeof kToolButtonIds / sizeof kToolButtonIds[0]; ++i)
        SubclassIconButton(m_toolButtons[i], this, kToolButtonIds[i], kToolButtonIcons[i]);
    SubclassIconButton(m_arrowUp, this, IDC_PART_UP, kIconArrowUp);
    SubclassIconButton(m_arrowDown, this, IDC_PART_DOWN, kIconArrowDown);

    ReplaceFont(m_hBoldFont, CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    for (int id : {IDC_GROUP_METHOD, IDC_GROUP_PROCESSING, IDC_GROUP_DOCUMENTS, IDC_GROUP_NAMING}) {
        if (CWnd* frame = GetDlgItem(id))
            frame->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);
    }

    m_tree.SubclassDlgItem(IDC_TREE, this);
    CreateIconImageList(m_images, ILC_COLOR24, {kIconDocument, kIconRange, kIconRangeOutOfBounds});
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);

    m_comboPrefix.SubclassDlgItem(IDC_PREFIX, this);
    m_comboSeparator.SubclassDlgItem(IDC_SEPARATOR_KIND, this);
    m_listNameParts.SubclassDlgItem(IDC_NAME_PARTS, this);
    // EM_LIMITTEXT restricts what the user can type or paste; text that WriteControls sets can
    // still be longer.
    SendDlgItemMessage(IDC_OUTPUT_FOLDER, EM_LIMITTEXT, kMaxOutputFolderLength);
    SendDlgItemMessage(IDC_BASE_FILENAME, EM_LIMITTEXT, kMaxBaseFilenameLength);

    FillPrefixCombo();
    SelectComboItemByData(m_comboPrefix, static_cast<DWORD_PTR>(m_nPrefixKind));
    FillSeparatorCombo();
    m_comboSeparator.SetCurSel(0);

    // Runs after the subclassing and the combo filling, because it selects combo entries by their
    // data, which an empty list would not have.
    InitFromSettings();
    EnableToolTips(TRUE);
    return TRUE;
}

void CDlgSplitSettings::FillPrefixCombo()
{
    m_comboPrefix.ResetContent();
    for (const ComboEntry& entry : kPrefixEntries)
        AddComboStringWithData(m_comboPrefix, GetLanguageText(entry.key, ""), static_cast<DWORD_PTR>(entry.value));
}

void CDlgSplitSettings::FillSeparatorCombo()
{
    m_comboSeparator.ResetContent();
    for (const ComboEntry& entry : kSeparatorEntries)
        AddComboStringWithData(m_comboSeparator, GetLanguageText(entry.key, ""),
                               static_cast<DWORD_PTR>(entry.value));
}

// Rebuilds the list in array order, so that an entry's index is its index in m_arrFileNameParts;
// the part handlers rely on this, and a sorted list box would break it. An nSelect outside the
// list, such as -1, or 0 for an empty list, leaves nothing selected.
void CDlgSplitSettings::FillNamePartList(int nSelect)
{
    m_listNameParts.ResetContent();
    for (INT_PTR i = 0; i < m_arrFileNameParts.GetSize(); ++i)
        m_listNameParts.AddString(m_arrFileNameParts[i].GetShortDescription());
    if (nSelect >= 0 && nSelect < m_listNameParts.GetCount())
        m_listNameParts.SetCurSel(nSelect);
}

// Brings the dialog to the state of the current settings, at the start and again after
// OnClearSettings. With m_bLoadedFromCab set the members already hold the settings, and
// ReadProfile is skipped because it would replace them. The controls are written twice: once so
// that they hold the loaded values before the tree is filled, and again after the output folder
// and the security box got their final values.
void CDlgSplitSettings::InitFromSettings()
{
    // Without an open document the flag stays true, so splitting by bookmarks can still be set up.
    m_bDocumentHasBookmarks = true;
    m_nNextDocumentNumber = 1;
    if (m_bLoadedFromCab) {
        SetSplitModeRadio();
        WriteControls();
        FillTreeFromOutputGroups();
    } else {
        ReadProfile();
        SetSplitModeRadio();
        WriteControls();
        // Output groups hold page ranges of a particular document, so they are shown only if they
        // were stored for the one that is open now.
        if (m_pDocument != nullptr && m_pDocument->GetFilePath() == GetSplitOutputGroupsDocumentPath())
            FillTreeFromOutputGroups();
    }
    if (m_pDocument != nullptr)
        m_bDocumentHasBookmarks = m_pDocument->HasBookmarks();
    if (m_strOutputFolder.IsEmpty())
        m_strOutputFolder = GetDefaultOutputFolder();
    SelectComboItemByData(m_comboPrefix, static_cast<DWORD_PTR>(m_nPrefixKind));
    // The check box is derived from the security record, whatever m_bSecureOutputs held before;
    // OnOK copies it back the other way.
    m_bSecureOutputs = m_Security.m_bPasswordProtect ? 1 : 0;
    FillNamePartList(-1);
    WriteControls();
    // Has to follow WriteControls: it starts by reading the controls back, and values not yet
    // written to them would be lost.
    UpdateControls();
}

// Checks the radio button that belongs to m_nSplitMode; a mode without a button checks the first
// one. Only the buttons change, not m_nSplitMode.
void CDlgSplitSettings::SetSplitModeRadio()
{
    int radio = IDC_EQUAL_PAGES;
    switch (m_nSplitMode) {
    case kSplitBookmarks:
        radio = IDC_BOOKMARKS;
        break;
    case kSplitPageRanges:
        radio = IDC_PAGE_RANGES;
        break;
    case kSplitSeparators:
        radio = IDC_SEPARATOR;
        // A kind the combo does not list, such as the initial -1, becomes the blank-page kind, so
        // that the combo and m_nSeparatorKind agree.
        if (!SelectComboItemByData(m_comboSeparator, static_cast<DWORD_PTR>(m_nSeparatorKind))) {
            m_nSeparatorKind = kSeparatorBlankPage;
            SelectComboItemByData(m_comboSeparator, kSeparatorBlankPage);
        }
        break;
    default:
        break;
    }
    for (int id : {IDC_EQUAL_PAGES, IDC_BOOKMARKS, IDC_PAGE_RANGES, IDC_SEPARATOR})
        SetCheck(this, id, id == radio ? 1 : 0);
}

// With no button checked the answer is equal pages. The result can only be one of the four offered
// modes, so storing it at any other time than after a click would lose a mode that has no button.
int CDlgSplitSettings::GetSplitModeFromRadios() const
{
    if (IsDlgButtonChecked(IDC_PAGE_RANGES) == BST_CHECKED)
        return kSplitPageRanges;
    if (IsDlgButtonChecked(IDC_BOOKMARKS) == BST_CHECKED)
        return kSplitBookmarks;
    if (IsDlgButtonChecked(IDC_SEPARATOR) == BST_CHECKED)
        return kSplitSeparators;
    return kSplitEqualPages;
}

// Copies the controls into the members; without a window it leaves them alone. The split mode and
// the separator kind are not read here: the mode comes from OnModeRadio, the kind from
// UpdateControls and ValidateSettings.
void CDlgSplitSettings::ReadControls()
{
    if (GetSafeHwnd() == nullptr)
        return;
    m_bLinearize = CheckValue(this, IDC_LINEARIZE);
    m_bRemovePageLabels = CheckValue(this, IDC_REMOVE_LABELS);
    m_bTransferBookmarks = CheckValue(this, IDC_TRANSFER_BOOKMARKS);
    m_bUpdateLinks = CheckValue(this, IDC_UPDATE_LINKS);
    m_bCreateHTMLIndex = CheckValue(this, IDC_HTML_INDEX);
    m_bOpenInViewer = CheckValue(this, IDC_OPEN_IN_VIEWER);
    m_bUseInputFolder = CheckValue(this, IDC_USE_INPUT_FOLDER);
    m_bSecureOutputs = CheckValue(this, IDC_SECURE);
    // Empty or unreadable text gives 0, which in equal-pages mode makes UpdateControls disable OK
    // and ValidateSettings show a message.
    m_nPagesEach = GetDlgItemInt(IDC_PAGES_EACH, nullptr, FALSE);
    // Levels are read as signed, so a typed -1 arrives as -1 and fails the tests for at least 1.
    m_nFirstBookmarkLevel = static_cast<int>(GetDlgItemInt(IDC_FIRST_LEVEL, nullptr, TRUE));
    m_nLastBookmarkLevel = static_cast<int>(GetDlgItemInt(IDC_LAST_LEVEL, nullptr, TRUE));
    GetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
    GetDlgItemText(IDC_BASE_FILENAME, m_strBaseFilename);
    m_nPrefixKind = static_cast<int>(GetComboSelectedData(m_comboPrefix, kPrefixFileName));
}

void CDlgSplitSettings::WriteControls()
{
    if (GetSafeHwnd() == nullptr)
        return;
    // The controls' change notifications must not read the others back
    // before they are written.
    m_bWritingControls = true;
    SetCheck(this, IDC_LINEARIZE, m_bLinearize);
    SetCheck(this, IDC_REMOVE_LABELS, m_bRemovePageLabels);
    SetCheck(this, IDC_TRANSFER_BOOKMARKS, m_bTransferBookmarks);
    SetCheck(this, IDC_UPDATE_LINKS, m_bUpdateLinks);
    SetCheck(this, IDC_HTML_INDEX, m_bCreateHTMLIndex);
    SetCheck(this, IDC_OPEN_IN_VIEWER, m_bOpenInViewer);
    SetCheck(this, IDC_USE_INPUT_FOLDER, m_bUseInputFolder);
    SetCheck(this, IDC_SECURE, m_bSecureOutputs);
    SetDlgItemInt(IDC_PAGES_EACH, m_nPagesEach, FALSE);
    // The cast only changes the parameter's type: with TRUE the value is shown as signed, so -1
    // appears as -1 and not as 4294967295.
    SetDlgItemInt(IDC_FIRST_LEVEL, static_cast<UINT>(m_nFirstBookmarkLevel), TRUE);
    SetDlgItemInt(IDC_LAST_LEVEL, static_cast<UINT>(m_nLastBookmarkLevel), TRUE);
    SetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
    SetDlgItemText(IDC_BASE_FILENAME, m_strBaseFilename);
    SelectComboItemByData(m_comboPrefix, static_cast<DWORD_PTR>(m_nPrefixKind));
    // An early return between the two assignments would leave the flag set, and UpdateControls
    // would do nothing from then on.
    m_bWritingControls = false;
}

// Reads the controls, then enables each one according to the split mode, the tree selection and
// the name-part selection. The m_bWritingControls test matters because setting the first level,
// for example, sends EN_CHANGE while the last level still shows its old text, which would land in
// m_nLastBookmarkLevel.
void CDlgSplitSettings::UpdateControls()
{
    if (GetSafeHwnd() == nullptr || m_bWritingControls)
        return;
    ReadControls();
    // A stored mode the radio buttons do not offer (split by file size) shows
    // as the first one until a radio button is clicked.
    const int mode = m_nSplitMode >= kSplitEqualPages && m_nSplitMode <= kSplitSeparators
                         ? m_nSplitMode
                         : kSplitEqualPages;
    const bool ranges = mode == kSplitPageRanges;
    HTREEITEM selected = m_tree.GetSelectedItem();
    const bool hasSelection = selected != nullptr;
    const bool rangeSelected = hasSelection && !IsDocumentNode(selected);

    for (int id : {IDC_ADD_DOCUMENT, IDC_TOOL_ADD_DOCUMENT, IDC_TOOL_REMOVE_ALL, IDC_TOOL_IMPORT, IDC_IMPORT})
        EnableDialogItem(this, id, ranges);
    EnableDialogItem(this, IDC_EDIT_RANGE, ranges && rangeSelected);
    for (int id : {IDC_ADD_RANGE, IDC_TOOL_ADD_RANGE, IDC_TOOL_EDIT, IDC_PAGES_BY_TEXT, IDC_PAGES_BY_CONTENT,
                   IDC_TOOL_REMOVE})
        EnableDialogItem(this, id, ranges && hasSelection);
    EnableDialogItem(this, IDC_RANGE_FROM_BOOKMARK, ranges && hasSelection && m_pDocument != nullptr);

    EnableDialogItem(this, IDC_BASE_FILENAME, true);
    EnableDialogItem(this, IDC_PREFIX, true);
    EnableDialogItem(this, IDC_SECURITY_SETTINGS, m_bSecureOutputs != 0);
    EnableDialogItem(this, IDC_BROWSE, m_bUseInputFolder == 0);
    const bool levels = mode == kSplitBookmarks && m_bDocumentHasBookmarks;
    EnableDialogItem(this, IDC_FIRST_LEVEL, levels);
    EnableDialogItem(this, IDC_LAST_LEVEL, levels);
    EnableDialogItem(this, IDC_SEPARATOR_KIND, mode == kSplitSeparators);
    // Disabled first, so that only separator mode with a kind other than blank page turns it on
    // again.
    EnableDialogItem(this, IDC_SEPARATOR_OPTIONS, false);
    if (mode == kSplitSeparators) {
        m_nSeparatorKind = static_cast<int>(GetComboSelectedData(m_comboSeparator, kSeparatorBlankPage));
        EnableDialogItem(this, IDC_SEPARATOR_OPTIONS, m_nSeparatorKind != kSeparatorBlankPage);
    }

    // This test covers counts, levels and the presence of bookmarks; patterns, search area, folder
    // and passwords are left to ValidateSettings, which can say what is missing.
    bool canFinish = false;
    switch (mode) {
    case kSplitEqualPages:
    case kSplitSeparators:
        canFinish = m_nPagesEach != 0;
        break;
    case kSplitBookmarks:
        canFinish = m_nFirstBookmarkLevel > 0 && m_nLastBookmarkLevel > 0 && m_bDocumentHasBookmarks;
        break;
    case kSplitPageRanges:
        canFinish = m_tree.GetCount() > 1;
        break;
    default:
        break;
    }
    EnableDialogItem(this, IDOK, canFinish);
    EnableDialogItem(this, IDC_TREE, ranges);
    EnableDialogItem(this, IDC_PAGES_EACH, mode == kSplitEqualPages);

    const int parts = m_listNameParts.GetCount();
    const int part = m_listNameParts.GetCurSel();
    EnableDialogItem(this, IDC_PART_CLEAR, parts > 0);
    EnableDialogItem(this, IDC_PART_DELETE, part >= 0);
    // With 3 parts the first can only go down, the last only up and the middle one both ways;
    // without a selection part is -1 and neither button is enabled.
    EnableDialogItem(this, IDC_PART_UP, parts >= 2 && part > 0);
    EnableDialogItem(this, IDC_PART_DOWN, parts >= 2 && part >= 0 && part < parts - 1);
}

// Expects the members to be current, so OnOK calls ReadControls first. It does not stop at the
// first failure: the mode, the folder and the passwords are checked in turn, and the user can get
// up to three messages in a row.
bool CDlgSplitSettings::ValidateSettings()
{
    bool valid = true;
    switch (m_nSplitMode) {
    case kSplitEqualPages:
        if (m_nPagesEach == 0) {
            AlertLanguageText("IDS_NUM_PAGES_NEED_TO_BE_GREATER_THAN_ZERO", "");
            valid = false;
        }
        break;
    case kSplitBookmarks:
        if (m_nFirstBookmarkLevel < 1 || m_nLastBookmarkLevel < 1) {
            AlertLanguageText("IDS_BOOKMARK_LEVELS_ARE_INVALID", "");
            valid = false;
        }
        break;
    case kSplitPageRanges:
        if (m_tree.GetCount() <= 1) {
            AlertLanguageText("IDS_NO_OUTPUT_DOCUMENTS", "");
            valid = false;
        } else if (m_pDocument != nullptr) {
            // A range beyond the document only warns, and valid stays true. The check needs a page
            // count, so 0 skips it.
            if (m_nPageCount != 0 && AnyRangeOutOfBounds())
                AlertLanguageText("IDS_WARNING_ONE_OR_MORE_PAGE_RANGE_IS_OUT_OF_BOUNDS", "");
        }
        break;
    case kSplitSeparators:
        // ReadControls leaves the separator kind out, so it is fetched here before the tests
        // depend on it.
        m_nSeparatorKind = static_cast<int>(GetComboSelectedData(m_comboSeparator, kSeparatorBlankPage));
        // Two queries are in play: matching text uses m_SeparatorQuery, while text change and
        // pattern change share m_TextChangeQuery, the first needing its area and the second its
        // pattern. The remaining kinds pass without input.
        if ((m_nSeparatorKind == kSeparatorMatchingText && m_SeparatorQuery.m_strPattern.IsEmpty()) ||
            (m_nSeparatorKind == kSeparatorPatternChange && m_TextChangeQuery.m_strPattern.IsEmpty())) {
            AlertLanguageText("IDS_NO_TEXT_PATTERN_SPECIFIED", "");
            valid = false;
        } else if (m_nSeparatorKind == kSeparatorTextChange && IsRectEmpty(m_TextChangeQuery.m_rectArea)) {
            AlertLanguageText("IDS_SEARCH_AREA_IS_EMPTY", "");
            valid = false;
        }
        break;
    default:
        break;
    }
    if (m_strOutputFolder.IsEmpty()) {
        AlertLanguageText("IDS_NO_OUTPUT_FOLDER_SPECIFIED", "");
        valid = false;
    }
    // One of the two passwords is enough; only both empty is refused.
    if (m_bSecureOutputs != 0 && m_Security.m_strPassword.IsEmpty() && m_Security.m_strPermPassword.IsEmpty()) {
        AlertLanguageText("IDS_NO_PASSWORDS_PROVIDED", "");
        valid = false;
    }
    return valid;
}

// The order matters: the controls are read before validation, and the security record is settled
// before WriteProfile, so that the profile is written from final values. A failed check leaves the
// dialog open and nothing stored.
void CDlgSplitSettings::OnOK()
{
    ReadControls();
    if (!ValidateSettings())
        return;
    m_Security.m_bPasswordProtect = m_bSecureOutputs != 0;
    if (m_bSecureOutputs == 0)
        m_Security.AllowAll();
    WriteProfile();
    StoreOutputGroups();
    EndDialog(IDOK);
}

// Cancel still stores the settings in the profile; only StoreOutputGroups is left out.
void CDlgSplitSettings::OnCancel()
{
    ReadControls();
    WriteProfile();
    EndDialog(IDCANCEL);
}

void CDlgSplitSettings::OnClose()
{
    WriteProfile();
    EndDialog(IDCANCEL);
}

void CDlgSplitSettings::OnModeRadio()
{
    m_nSplitMode = GetSplitModeFromRadios();
    UpdateControls();
}

// The mode is switched before the message, so the bookmark mode stays chosen, and UpdateControls
// has already disabled OK when the document has no bookmarks.
void CDlgSplitSettings::OnBookmarksRadio()
{
    OnModeRadio();
    if (!m_bDocumentHasBookmarks)
        AlertLanguageText("IDS_CANT_SPLIT_BY_BOOKMARKS", "");
}

void CDlgSplitSettings::OnRefresh()
{
    UpdateControls();
}

void CDlgSplitSettings::OnPrefixChanged()
{
    m_nPrefixKind = static_cast<int>(GetComboSelectedData(m_comboPrefix, kPrefixFileName));
}

// Replaces characters a file name cannot hold while the user types. SetDlgItemText sends EN_CHANGE
// again and so re-enters this handler; writing only a changed name ends that: "a/b" is rewritten
// as "a_b", and the second pass finds nothing to change. m_strBaseFilename is not set here;
// ReadControls fetches it.
void CDlgSplitSettings::OnBaseFilenameChanged()
{
    CString name;
    GetDlgItemText(IDC_BASE_FILENAME, name);
    // The base name names files, not folders: a slash becomes '_' as it is
    // typed, like every other character a name cannot hold.
    const bool slashes = name.Replace('/', '_') > 0;
    // MakeValidPathText stands first so that it runs even when a slash was found; behind the || it
    // would be skipped.
    if (!MakeValidPathText(name) || slashes)
        SetDlgItemText(IDC_BASE_FILENAME, name);
}

void CDlgSplitSettings::OnBrowse()
{
    CString folder;
    if (ChooseFolderWithHostDialog(GetLanguageText("IDS_SELECT_OUTPUT_FOLDER_C", ""), folder)) {
        m_strOutputFolder = folder + "/";
        // The control is set before UpdateControls, which reads the folder back from it and would
        // otherwise restore the old one.
        SetDlgItemText(IDC_OUTPUT_FOLDER, m_strOutputFolder);
        UpdateControls();
    }
}

void CDlgSplitSettings::OnToolHelp()
{
    ShowHelpTopic("ToolbarDescription.htm");
}

void CDlgSplitSettings::OnHelpButton()
{
    ShowHelpContents();
}

void CDlgSplitSettings::OnImport()
{
    ImportPageRanges();
}

// Edits a copy, so that the array stays untouched when EditFileNamePart returns false; the
// refilled list selects the same part again.
void CDlgSplitSettings::OnPartEdit()
{
    const int index = m_listNameParts.GetCurSel();
    if (index < 0 || index >= m_arrFileNameParts.GetSize())
        return;
    CFileNamePart part = m_arrFileNameParts[index];
    if (!EditFileNamePart(part))
        return;
    m_arrFileNameParts.SetAt(index, part);
    FillNamePartList(index);
    UpdateControls();
}

void CDlgSplitSettings::OnPartDelete()
{
    const int index = m_listNameParts.GetCurSel();
    if (index < 0 || index >= m_arrFileNameParts.GetSize()) {
        AfxMessageBox("Please select a filename item you want to delete.", MB_OK);
        return;
    }
    m_arrFileNameParts.RemoveAt(index);
    // Selects the part before the deleted one: deleting index 2 selects 1. Deleting 0 selects the
    // new first part, or nothing if the list is now empty.
    FillNamePartList(index > 0 ? index - 1 : 0);
    UpdateControls();
}

void CDlgSplitSettings::OnPartClear()
{
    m_arrFileNameParts.RemoveAll();
    FillNamePartList(-1);
    UpdateControls();
}

void CDlgSplitSettings::OnPartUp()
{
    OnPartMove(-1);
}

void CDlgSplitSettings::OnPartDown()
{
    OnPartMove(1);
}

// Swaps the selected part with its neighbour, -1 being up and 1 down, and lets the selection
// follow, so that repeated clicks keep moving the same part. At either end other falls outside the
// array and nothing happens: index 0 moved up gives -1.
void CDlgSplitSettings::OnPartMove(int nOffset)
{
    const int index = m_listNameParts.GetCurSel();
    const int other = index + nOffset;
    // A missing selection must be caught on index itself: -1 moved down gives 0, which can be a
    // valid place.
    if (index < 0 || other < 0 || other >= m_arrFileNameParts.GetSize())
        return;
    CFileNamePart moved = m_arrFileNameParts[index];
    m_arrFileNameParts.SetAt(index, m_arrFileNameParts[other]);
    m_arrFileNameParts.SetAt(other, moved);
    FillNamePartList(other);
    UpdateControls();
}

// Resets the dialog to a default CSplitSettings by way of the loaded-settings path:
// m_bLoadedFromCab must be true before InitFromSettings, or ReadProfile would bring the stored
// settings back. The output groups are emptied as well, because that path fills the tree from
// them.
void CDlgSplitSettings::OnClearSettings()
{
    if (!AskHostYesNo("Do you want to clear all current application settings?\nThis operation will clear all "
                         "splitting options, filenaming settings and etc."))
        return;
    ClearTree();
    LoadSettings(CSplitSettings(), kSplitEqualPages);
    GetSplitOutputGroups().RemoveAll();
    m_bLoadedFromCab = true;
    InitFromSettings();
}

BOOL CDlgSplitSettings::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    const int id = ToolTipControlId(pNMHDR);
    // The folder's tip is its own text, which helps with a path too long for the field.
    if (id == IDC_OUTPUT_FOLDER) {
        GetDlgItemText(IDC_OUTPUT_FOLDER, m_strToolTip);
    } else {
        const ToolTipEntry* found = nullptr;
        for (const ToolTipEntry& entry : kToolTips) {
            if (entry.id == id)
                found = &entry;
        }
        if (found == nullptr)
            return FALSE;
        m_strToolTip = found->key != nullptr ? CString(GetLanguageText(found->key, "")) : CString(found->literal);
    }
    // The tooltip reads the text through this pointer after the handler has returned, so it has to
    // point into a member and not into a local string.
    info->lpszText = const_cast<LPSTR>(m_strToolTip.GetString());
    *pResult = 0;
    return TRUE;
}
