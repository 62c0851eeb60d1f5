// CDlgInputFolderInformation: "Input Folder Settings" (template 146), the
// editor of one folder input of a merge job: subfolders and their
// bookmarks, PDF files only, where folder bookmarks point, bookmark
// transfer and titles, and the order of the folder's files. The caller
// copies the entry in and, on OK, back; the folder path is shown only.
#pragma once

#include "CombineEntry.h"

#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgInputFolderInformation : public CDialog {
public:
    static const UINT kTemplateId = 146;
    enum : int {
        IDC_INFO_ICON = 1161,
        IDC_FOLDER_PATH = 1177,
        IDC_INCLUDE_SUBFOLDERS = 1179,
        IDC_SUBFOLDER_BOOKMARKS = 1233,
        IDC_PDF_ONLY = 1270,
        IDC_POINT_TO_FIRST_FILE = 1304,
        IDC_TRANSFER_BOOKMARKS = 1191,
        IDC_FILE_EXTENSIONS = 1306,
        IDC_SORT = 1178,
        IDC_SORT_ORDER = 1172,
    };

    explicit CDlgInputFolderInformation(CWnd* pParent = nullptr);
    ~CDlgInputFolderInformation() override;
    CDlgInputFolderInformation(const CDlgInputFolderInformation&) = delete;
    CDlgInputFolderInformation& operator=(const CDlgInputFolderInformation&) = delete;

    // The folder input being edited; written only on OK.
    CCombineEntry m_Entry;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControlStates();

    CString m_strFolderPath;
    int m_bIncludeSubfolders;
    int m_bSubfolderBookmarks;
    int m_bPdfOnly;
    int m_bPointToFirstFile;
    int m_bTransferBookmarks;
    int m_bFileExtensions;
    int m_bSort;
    CComboBox m_sortOrder;
    HICON m_hIcon;

    DECLARE_MESSAGE_MAP()
};
