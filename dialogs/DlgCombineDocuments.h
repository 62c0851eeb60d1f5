// CDlgCombineDocuments: "Merge Documents Settings" (template 143), where a
// person builds a merge job: the ordered inputs, append or interleave, the
// padding and duplication of pages, the output file, and merge settings
// files ("*.qzm") for reuse.
//
// The dialog edits the job it is given in place: list edits (add, remove,
// move, sort, import, load) reach the job at once and stay on Cancel; the
// values of its own controls (operation, pad, duplicate, save flag, output
// path) reach it on OK or "Save...". Outside batch editing the controls'
// values are also kept in the profile section "MergeSettings", read at
// every opening and written on OK and Cancel.
#pragma once

#include "AcrobatDialog.h"
#include "IconButton.h"
#include "MergeCommand.h"

#include "mfc/Array.h"
#include "mfc/ComboBox.h"
#include "mfc/ImageList.h"
#include "mfc/ListCtrl.h"
#include "mfc/String.h"

#define MERGE_SETTINGS_SECTION "MergeSettings"
#define MERGE_SETTINGS_FILTER "Merge Settings (*.qzm)|*.qzm; *.qzm|All Files (*.*)|*.*||"
#define MERGE_LIST_FILTER "Comma-delimited Text File (*.txt)|*.txt||"

class CDlgCombineDocuments : public CDialog {
public:
    static const UINT kTemplateId = 143;
    enum : int {
        IDC_OPERATION = 1145,
        IDC_PAD = 1173,
        IDC_DUPLICATE_PAGES = 1220,
        IDC_INPUTS = 1141,
        IDC_ADD_DOCUMENTS = 1142,
        IDC_ADD_FOLDER = 1146,
        IDC_SET_PAGE_RANGE = 1144,
        IDC_DUPLICATE_ENTRY = 1153,
        IDC_MOVE_UP = 1151,
        IDC_MOVE_DOWN = 1152,
        IDC_REMOVE = 1143,
        IDC_IMPORT = 1154,
        IDC_EXPORT = 1155,
        IDC_REMOVE_ALL = 1025,
        IDC_SORT_ASCENDING = 1026,
        IDC_SORT_DESCENDING = 1027,
        IDC_PROPERTIES = 1028,
        IDC_SAVE_TO_FILE = 1176,
        IDC_OUTPUT_PATH = 1174,
        IDC_BROWSE_OUTPUT = 1150,
        IDC_SAVE_SETTINGS = 1148,
        IDC_LOAD_SETTINGS = 1149,
        IDC_HELP_MERGE = 1045,
        IDC_INFO_ICON = 1161,
    };
    // The "Documents to Merge" frame.
    static const int kInputsFrame = 1163;

    CDlgCombineDocuments(MergeCommand& job, CWnd* pParent = nullptr);
    ~CDlgCombineDocuments() override;
    CDlgCombineDocuments(const CDlgCombineDocuments&) = delete;
    CDlgCombineDocuments& operator=(const CDlgCombineDocuments&) = delete;

    // Set before the modal run when the dialog edits a batch command's
    // parameters: no profile, an output file name is required, and the job
    // saves to it (a batch merge shows nothing).
    bool m_bEditBatchParameters;

    // The folder last chosen with "Add Folder...", for the process.
    static CString& RememberedInputFolder();

    // Sorts the inputs by the file title of their paths (a folder's last
    // name component), byte-wise and case-sensitively: "B10" before "B2",
    // "Zeta" before "alpha". Equal titles keep their order.
    static void SortInputFiles(CArray<CCombineEntry>& inputs, bool ascending);
    // The list rows of the inputs: "n : name" and "All Pages" or
    // "Pages a to b" (a folder reads "n : Folder "name"").
    static CString InputRowText(const CCombineEntry& entry, int index);
    static CString InputPagesText(const CCombineEntry& entry);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    void ReadMergeProfile();
    void WriteMergeProfile() const;
    void LoadFromJob();
    bool StoreToJob();
    void RefreshInputList();
    void UpdateControlStates();
    int SelectedIndex() const;
    void SelectRow(int row);

    void OnAddDocuments();
    void OnAddFolder();
    void OnSetPageRange();
    void OnDuplicateEntry();
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    void OnRemoveAll();
    void OnSortAscending();
    void OnSortDescending();
    void OnProperties();
    void OnImport();
    void OnExport();
    void OnBrowseOutput();
    void OnSaveSettings();
    void OnLoadSettings();
    void OnHelpMerge();
    void OnSaveToFileClicked();
    void OnOperationChanged();
    void OnInputsChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnInputActivated(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    // Edits a folder input in the input-folder dialog; true on OK.
    bool EditFolderEntry(CCombineEntry& entry);

    MergeCommand& m_job;
    CStringArray m_arrConvertibleExtensions;
    CComboBox m_operation;
    CListCtrl m_inputs;
    CImageList m_images;
    CIconButton m_iconButtons[4];
    HFONT m_hBoldFont;
    HICON m_hIcon;
    int m_bPad;
    int m_bOpenInViewer;
    int m_bSaveToFile;
    CString m_strOutputFilePath;
    int m_bDuplicatePages;
    bool m_bRefreshing;

    DECLARE_MESSAGE_MAP()
};
