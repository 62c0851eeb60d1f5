// CDlgOutputOptions: "Output Options" (template 301), the split's output and
// naming options: sub-folders and bookmark-title names, overwriting, the PDF
// version, padding, first and last page deletion, bookmarks that point
// outside, a page limit, the file-name case and length, character removal,
// renaming rules, and a document inserted before and one appended after each
// output.
//
// The caller copies its values into the members, runs the dialog and on OK
// copies them back; the checks of OK (sub-folders with parent titles, the
// cover and appended documents, the name length) show their message in the
// host's alert and keep the dialog open.
#pragma once

#include "FileRenameRule.h"

#include "mfc/Array.h"
#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

#include "internal/DialogControls.h"

class CDlgOutputOptions : public CDialog {
public:
    static const UINT kTemplateId = 301;
    enum : int {
        IDC_FRAME_OUTPUT = 1501,
        IDC_CREATE_FOLDERS = 1502,
        IDC_BOOKMARK_NAMES = 1503,
        IDC_PARENT_TITLES = 1504,
        IDC_OVERWRITE = 1505,
        IDC_PRESERVE_VERSION = 1506,
        IDC_PAD = 1507,
        IDC_DELETE_FIRST = 1508,
        IDC_DELETE_LAST = 1509,
        IDC_DELETE_NON_LOCAL = 1510,
        IDC_LIMIT_PAGES = 1511,
        IDC_PAGES_LIMIT = 1512,
        IDC_NAME_CASE = 1513,
        IDC_MAX_LENGTH = 1514,
        IDC_REMOVE_NON_ALPHANUMERIC = 1515,
        IDC_USE_RULES = 1516,
        IDC_SPECIFY_RULES = 1517,
        IDC_FRAME_INSERT = 1518,
        IDC_INSERT = 1519,
        IDC_INSERT_BROWSE = 1520,
        IDC_INSERT_PATH = 1521,
        IDC_APPEND = 1522,
        IDC_APPEND_BROWSE = 1523,
        IDC_APPEND_PATH = 1524,
        IDC_HELP_BUTTON = 1525,
    };

    explicit CDlgOutputOptions(CWnd* pParent = nullptr);

    int m_bCreateFolders = 0;
    int m_bNameFilesByBookmarkTitles = 0;
    int m_bUseParentBookmarkTitles = 0;
    int m_bOverwriteExistingFiles = 0;
    int m_bPreserveFileVersion = 0;
    int m_bPadWithBlankPage = 0;
    int m_bDeleteFirstPage = 0;
    int m_bDeleteLastPage = 0;
    int m_bDeleteNonLocalBookmarks = 0;
    int m_bLimitPages = 0;
    int m_nPagesLimit = 0;
    int m_nFileNameCase = 0;
    int m_nMaxNameLength = 0;
    int m_bRemoveNonAlphanumeric = 0;
    int m_bUseRenamingRules = 0;
    CArray<CFileRenameRule> m_arrRenameRules;
    int m_bInsertCoverDocument = 0;
    CString m_strCoverDocumentPath;
    int m_bAppendDocument = 0;
    CString m_strAppendDocumentPath;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControls();
    void OnRefresh();
    void OnCreateFolders();
    void OnInsertBrowse();
    void OnAppendBrowse();
    // The open-file picker for a PDF document, starting at the path; true
    // (the path replaced) on OK.
    bool BrowseForDocument(CString& path);
    void OnSpecifyRules();
    void OnHelpButton();

    CComboBox m_comboCase;
    CFrameFont m_frameFont;

    DECLARE_MESSAGE_MAP()
};
