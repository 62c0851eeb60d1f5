// CDlgSplitSettings: the modal "Split Document Settings" dialog (template
// 104) in which a user sets up a split: the split method, the processing
// options, the planned output documents with their page ranges (a tree of
// document and range nodes), and the naming and destination of the outputs.
//
// It edits the split records (CSplitSettings, the split mode and the
// process-wide output-group list, SplitDialogState.h) and hands them back as
// a split command cabinet (SaveToCab) or into a split command
// (FillSplitCommand, StoreSettings). Its options also live in the registry
// profile section "SplitSettings", the fallback when no cabinet is loaded;
// "Load Profile..." and "Save Profile..." read and write split profiles
// ("*.wvk": one split command cabinet each).
//
// Use (the interactive split):
//
//     CDlgSplitSettings dialog(nullptr);
//     dialog.m_pDocument = &document;         // borrowed
//     dialog.m_nPageCount = document.GetNumPages();
//     dialog.LoadFromCab(lastSettings);       // optional
//     if (dialog.DoModal() == IDOK) {
//         dialog.SaveToCab(newSettings);
//         dialog.FillSplitCommand(command);
//     }
//
// The batch parameter dialog leaves the document null and the page count 0.
// Messages of the dialog's own checks go to the host's alert; the file-name
// part list's go to the class library's message box.
#pragma once

#include <deque>
#include <unordered_map>

#include "AcrobatDialog.h"
#include "OutputDocumentInfo.h"
#include "RangeOfPages.h"
#include "SecuritySettings.h"
#include "SplitSettings.h"
#include "TextSearchQuery.h"

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/ComboBox.h"
#include "mfc/ImageList.h"
#include "mfc/ListBox.h"
#include "mfc/String.h"
#include "mfc/TreeCtrl.h"

#include "IconButton.h"

class CAcrobatDoc;
class CFileNamePart;
class CFileRenameRule;
class CGroupOfPageRanges;
class CSplitCommand;

// The dialog's registry profile section.
#define SPLIT_SETTINGS_SECTION "SplitSettings"
// The file-dialog filter of split profiles.
#define SPLIT_PROFILE_FILTER "Morvantis Profiles (*.wvk)|*.wvk; *.wvk|All Files (*.*)|*.*||"

class CDlgSplitSettings : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 104;

    // Control ids of the template (answers files use them).
    enum : int {
        IDC_EQUAL_PAGES = 1001,     // radio "Equal size documents of"
        IDC_PAGES_EACH = 1002,      // edit: pages per document
        IDC_BOOKMARKS = 1003,       // radio "Use bookmark tree from level"
        IDC_FIRST_LEVEL = 1004,     // edit
        IDC_LAST_LEVEL = 1005,      // edit
        IDC_PAGE_RANGES = 1006,     // radio "Use manually defined page ranges"
        IDC_SEPARATOR = 1007,       // radio "Use separator:"
        IDC_SEPARATOR_KIND = 1008,  // combo
        IDC_SEPARATOR_OPTIONS = 1009,
        IDC_LINEARIZE = 1010,
        IDC_REMOVE_LABELS = 1011,
        IDC_TRANSFER_BOOKMARKS = 1012,
        IDC_UPDATE_LINKS = 1013,
        IDC_HTML_INDEX = 1014,
        IDC_OPEN_IN_VIEWER = 1015,
        IDC_TREE = 1020,
        IDC_TOOL_REMOVE = 1021,
        IDC_TOOL_REMOVE_ALL = 1022,
        IDC_TOOL_EDIT = 1023,
        IDC_TOOL_ADD_DOCUMENT = 1024,
        IDC_TOOL_ADD_RANGE = 1025,
        IDC_TOOL_IMPORT = 1026,
        IDC_TOOL_HELP = 1027,
        IDC_ADD_DOCUMENT = 1030,
        IDC_ADD_RANGE = 1031,
        IDC_EDIT_RANGE = 1032,
        IDC_RANGE_FROM_BOOKMARK = 1033,
        IDC_PAGES_BY_TEXT = 1034,
        IDC_PAGES_BY_CONTENT = 1035,
        IDC_IMPORT = 1036,
        IDC_USE_INPUT_FOLDER = 1040,
        IDC_OUTPUT_FOLDER = 1041,
        IDC_BROWSE = 1042,
        IDC_PREFIX = 1043,
        IDC_BASE_FILENAME = 1044,
        IDC_NAME_PARTS = 1045,
        IDC_PART_ADD = 1046,
        IDC_PART_DELETE = 1047,
        IDC_PART_CLEAR = 1048,
        IDC_PART_UP = 1049,
        IDC_PART_DOWN = 1050,
        IDC_SECURE = 1051,
        IDC_SECURITY_SETTINGS = 1052,
        IDC_OUTPUT_OPTIONS = 1053,
        IDC_POST_PROCESSING = 1054,
        IDC_LOAD_PROFILE = 1060,
        IDC_SAVE_PROFILE = 1061,
        IDC_CLEAR_SETTINGS = 1062,
        IDC_HELP_BUTTON = 1063,
        IDC_GROUP_METHOD = 1070,
        IDC_GROUP_PROCESSING = 1071,
        IDC_GROUP_DOCUMENTS = 1072,
        IDC_GROUP_NAMING = 1073,
    };

    // Commands of the tree's context menus.
    enum : UINT {
        ID_RANGE_EDIT = 32801,
        ID_RANGE_DELETE = 32802,
        ID_DOCUMENT_PROPERTIES = 32803,
        ID_DOCUMENT_ADD_RANGES = 32804,
        ID_DOCUMENT_REMOVE = 32805,
        ID_DOCUMENT_REMOVE_ALL = 32806,
    };

    // Images of the tree's nodes.
    static const int kImageDocument = 0;
    static const int kImageRange = 1;
    static const int kImageRangeOutOfBounds = 2;

    explicit CDlgSplitSettings(CWnd* pParent = nullptr);
    ~CDlgSplitSettings() override;
    CDlgSplitSettings(const CDlgSplitSettings&) = delete;
    CDlgSplitSettings& operator=(const CDlgSplitSettings&) = delete;

    // Reads a split command cabinet: on success its settings and split mode
    // go into the members, its groups replace the output-group list and the
    // dialog counts as loaded from a cabinet. A cabinet whose group count
    // runs past the groups it holds loads with the groups present. False for
    // a null cabinet, a split mode outside 0..4 or a cabinet without
    // settings (nothing changes then).
    bool LoadFromCab(host::ASCab cab);
    // Writes the members, split mode and output-group list as a split command
    // cabinet (FillSplitCommand, then CSplitCommand::SaveToCab).
    bool SaveToCab(host::ASCab cab) const;
    // Copies every member into its record field: file-name parts and
    // renaming rules replace the record's lists, the security record is
    // copied whole and then takes the secure-outputs check as its
    // "PasswordProtect". Fields the dialog does not edit keep the record's
    // values. True.
    bool StoreSettings(CSplitSettings& settings, int& nSplitMode) const;
    // The reverse of StoreSettings; secure outputs come from the record's
    // "PasswordProtect". The record is kept as the base of FillSplitCommand.
    void LoadSettings(const CSplitSettings& settings, int nSplitMode);
    // The split command of the dialog: the settings last loaded (or the
    // defaults) with the members stored over them, the split mode, and a
    // copy of the output-group list.
    void FillSplitCommand(CSplitCommand& command) const;

    // The registry profile section "SplitSettings" read into the members, and
    // written from them.
    void ReadProfile();
    void WriteProfile() const;

    // The page-range list import ("Import From Text File..."): the input
    // file dialog, then ImportPageRangesFromFile.
    void ImportPageRanges();
    // Adds the output documents and ranges that the list file describes to
    // the tree. False (with the alert "Error opening input file.") when the
    // file cannot be opened.
    bool ImportPageRangesFromFile(LPCSTR path);

    // Appends a document node for the description (selected and shown): with
    // bForceAutomaticName, or without a name, named "IDS_DOCUMENT_D" with the
    // next document number and marked as not given.
    HTREEITEM AddDocumentNode(bool bForceAutomaticName, const COutputDocumentInfo& info);
    // Appends a copy of the range under the document node (expanded, the new
    // node selected), with the out-of-bounds image when it lies partly or
    // wholly outside the document's pages.
    HTREEITEM AddRangeNode(HTREEITEM hDocument, const CRangeOfPages& range);
    // Appends copies of the group's ranges under the document node as
    // AddRangeNode does, the controls brought up to date once, after the
    // last: a list of millions of ranges takes time in proportion. The last
    // new node, or null when none was added.
    HTREEITEM AddRangeNodes(HTREEITEM hDocument, const CGroupOfPageRanges& ranges);

    // The user's documents folder, else the root folder.
    static CString GetDefaultOutputFolder();
    static CString GetRootFolder();

    // Set by the caller before the modal run.
    int m_nPageCount;
    CAcrobatDoc* m_pDocument;  // borrowed; null for the batch parameters

    // Settings members (see StoreSettings for the fields they fill).
    int m_bLinearize;
    int m_bRemovePageLabels;
    int m_bUpdateLinks;
    UINT m_nPagesEach;
    CString m_strOutputFolder;
    int m_bSecureOutputs;
    CString m_strBaseFilename;
    CSecuritySettings m_Security;
    int m_bTransferBookmarks;
    int m_nPrefixKind;
    int m_nSeparatorKind;
    CArray<CFileNamePart> m_arrFileNameParts;
    int m_nFirstBookmarkLevel;
    int m_nLastBookmarkLevel;
    bool m_bLimitPages;
    int m_nPagesLimit;
    bool m_bPadWithBlankPage;
    bool m_bDeleteFirstPage;
    bool m_bDeleteLastPage;
    bool m_bRunJavaScript;
    CString m_strJavaScriptCode;
    bool m_bRunScript;
    CString m_strScriptCode;
    CString m_strScriptLanguage;
    bool m_bInsertCoverDocument;
    bool m_bAppendDocument;
    CString m_strAppendDocumentPath;
    CString m_strCoverDocumentPath;
    int m_nMaxNameLength;
    bool m_bRemoveNonAlphanumeric;
    bool m_bDeleteNonLocalBookmarks;
    int m_nFileNameCase;
    int m_nNextDocumentNumber;
    int m_nSplitMode;
    CTextSearchQuery m_SeparatorQuery;
    CTextSearchQuery m_TextChangeQuery;
    int m_nBlankImageThreshold;
    bool m_bDocumentHasBookmarks;
    bool m_bLoadedFromCab;
    CArray<CFileRenameRule> m_arrRenameRules;
    bool m_bUseRenamingRules;
    int m_bCreateFolders;
    bool m_bUseParentBookmarkTitles;
    bool m_bNameFilesByBookmarkTitles;
    int m_bCreateHTMLIndex;
    int m_bOpenInViewer;
    int m_bUseInputFolder;
    int m_bOverwriteExistingFiles;
    int m_bPreserveFileVersion;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Members <-> controls.
    void ReadControls();
    void WriteControls();
    // Re-reads the controls and enables what the mode, the selection and the
    // values allow.
    void UpdateControls();
    void InitFromSettings();
    void SetSplitModeRadio();
    int GetSplitModeFromRadios() const;
    bool ValidateSettings();
    void FillPrefixCombo();
    void FillSeparatorCombo();
    void FillNamePartList(int nSelect);
    // Asks what the part's kind needs; false when nothing was confirmed.
    bool EditFileNamePart(CFileNamePart& part);
    // The page-area picker's sample: the document being split, or none (the
    // picker then shows the active view's).
    host::PDDoc SamplePDDoc() const;

    // Tree of output documents.
    HTREEITEM AddGroupNode(const CGroupOfPageRanges& group);
    void FillTreeFromOutputGroups();
    void StoreOutputGroups();
    void GetGroupFromTreeItem(HTREEITEM hDocument, CGroupOfPageRanges& group);
    bool IsRangeInBounds(const CRangeOfPages& range) const;
    // The document node of the item (itself or its parent); null for none.
    HTREEITEM GetDocumentOf(HTREEITEM hItem) const;
    bool IsDocumentNode(HTREEITEM hItem) const;
    void ClearTree();
    void EditSelectedItem();
    void RemoveSelectedItem();
    void RemoveAllDocuments();
    // The Yes/No message box with the language texts of the key and of
    // "IDS_WARNING" as caption; true for Yes.
    bool AskWarning(LPCSTR key);

    // Handlers.
    void OnModeRadio();
    void OnBookmarksRadio();
    void OnRefresh();
    void OnSeparatorOptions();
    void OnPrefixChanged();
    void OnBaseFilenameChanged();
    void OnBrowse();
    // The option dialogs.
    void OnSecuritySettings();
    void OnOutputOptions();
    void OnPostProcessing();
    void OnPartAdd();
    // The page ranges and page-selection rules of the tree.
    void OnAddDocument();
    void OnAddPageRanges();
    void OnAddRange();
    void OnRangeFromBookmark();
    void OnPagesByText();
    void OnPagesByContent();
    // Adds the range under the document of the selected item; false when
    // nothing is selected.
    bool AddRangeToSelectedDocument(const CRangeOfPages& range);
    void EditPageRange(HTREEITEM hItem);
    void EditDocumentProperties(HTREEITEM hItem);
    void OnToolHelp();
    void OnHelpButton();
    void OnImport();
    void OnRemoveSelected();
    void OnRemoveAll();
    void OnEditSelected();
    void OnPartEdit();
    void OnPartDelete();
    void OnPartClear();
    void OnPartUp();
    void OnPartDown();
    void OnPartMove(int nOffset);
    void OnLoadProfile();
    void OnSaveProfile();
    void OnClearSettings();
    void OnClose();
    void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeKeyDown(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRangeDelete();
    void OnDocumentRemove();
    BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

    CTreeCtrl m_tree;
    CImageList m_images;
    CComboBox m_comboPrefix;
    CComboBox m_comboSeparator;
    CListBox m_listNameParts;
    CIconButton m_toolButtons[7];
    CIconButton m_arrowUp;
    CIconButton m_arrowDown;
    HFONT m_hBoldFont;
    bool m_bWritingControls;
    CString m_strToolTip;

    // By tree item. A range node's item data is its place in m_ranges plus
    // one (0 on document nodes): a list of millions of ranges takes no index
    // of its own. A removed range's place stays empty.
    std::unordered_map<HTREEITEM, COutputDocumentInfo> m_mapDocuments;
    std::deque<CRangeOfPages> m_ranges;

    DECLARE_MESSAGE_MAP()

private:
    // A copy of the range under the document node, nothing else changed;
    // null when it cannot be added.
    HTREEITEM InsertRangeNode(HTREEITEM hDocument, const CRangeOfPages& range);
    // The range the node stands for; null for any other item.
    CRangeOfPages* RangeOf(HTREEITEM hItem);
    // Whether a range of the tree lies outside the document's pages.
    bool AnyRangeOutOfBounds() const;
    // Shows a range node just added: its document expanded, the node
    // selected and scrolled to, the controls brought up to date.
    void ShowNewRangeNode(HTREEITEM hDocument, HTREEITEM hItem);

    // The settings last loaded (LoadSettings); the fields the dialog does not
    // edit keep their values from it.
    CSplitSettings m_BaseSettings;
};
