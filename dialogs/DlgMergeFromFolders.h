// The dialogs of the two merges that make many outputs from name matching:
// "Merge Files From Multiple Folders" (CDlgMergeFromFolders, template 193)
// and "Merge Documents With Similar Filenames" (CDlgMergeSimilar, template
// 199). They share one layout and CDlgMergeByName's code: the list of input
// folders and files, the output folder, the name-matching number, the output
// options (CDlgOutputOptionsMergeFolders, template 195) and security, and
// settings files ("*.mfmf").
//
// The caller copies its settings into m_Settings (CopyFrom), runs the dialog
// and takes them back after IDOK. The dialog works on that copy only, so
// Cancel drops every change, list edits included. Validation messages use
// the host's alert and keep the dialog open; OK refuses an output folder
// that holds inputs while existing files are overwritten.
#pragma once

#include "MergeByNameSettings.h"

#include "mfc/Dialog.h"
#include "mfc/ImageList.h"
#include "mfc/ListCtrl.h"
#include "mfc/String.h"

#include "internal/DialogControls.h"

#define MERGE_BY_NAME_SETTINGS_FILTER \
    "Merge From Multiple Folders Settings (*.mfmf)|*.mfmf; *.mfmf|All Files (*.*)|*.*||"

class CDlgMergeByName : public CDialog {
public:
    enum : int {
        IDC_LEARN_MORE = 1313,
        IDC_OUTPUT_FOLDER = 1033,
        IDC_BROWSE = 1009,
        IDC_OUTPUT_OPTIONS = 1278,
        IDC_SECURITY = 1314,
        IDC_NUMBER = 1323,
        IDC_NUMBER_HELP = 1250,
        IDC_INPUTS = 1141,
        IDC_ADD_FOLDER = 1142,
        IDC_ADD_FILE = 1315,
        IDC_EDIT = 1311,
        IDC_MOVE_UP = 1049,
        IDC_MOVE_DOWN = 1050,
        IDC_REMOVE = 1048,
        IDC_REMOVE_ALL = 1308,
        IDC_SAVE_SETTINGS = 1316,
        IDC_LOAD_SETTINGS = 1149,
        IDC_FRAME_INFORMATION = 1370,
        IDC_FRAME_OUTPUT = 1371,
        IDC_FRAME_INPUTS = 1372,
        IDC_INFO_ICON = 1373,
    };

    ~CDlgMergeByName() override;
    CDlgMergeByName(const CDlgMergeByName&) = delete;
    CDlgMergeByName& operator=(const CDlgMergeByName&) = delete;

    CMergeByNameSettings m_Settings;

    // Runs the dialog over a copy of the settings and copies the result
    // back after IDOK; the dialog's result.
    INT_PTR EditSettings(CMergeByNameSettings& settings);

    // The second column of an input's row: "%d file(s)" with the number of
    // PDF files directly in a folder, "1 file" for anything else.
    static CString InputCountText(LPCSTR input);

protected:
    CDlgMergeByName(UINT templateId, CWnd* pParent);

    // What tells the two dialogs apart.
    virtual CString& RememberedInputFolder() const = 0;
    virtual int MinimumInputsForOK() const = 0;
    virtual bool AddFileNeedsFolder() const = 0;
    virtual LPCSTR LearnMoreTopic() const = 0;
    virtual LPCSTR NumberHelpTopic() const = 0;
    // The number shown for a stored MinMaxLength.
    virtual int NumberToShow(int minMaxLength) const { return minMaxLength; }
    // The range check of OK; false after its message.
    virtual bool CheckNumber(int number) const = 0;
    // The message of OK when there are too few inputs.
    virtual LPCSTR TooFewInputsText() const = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    void RefreshFolderList();
    void SelectFolderRow(int row);
    void UpdateFolderButtons();
    void LoadFolderFields();
    void StoreFolderFields();
    int SelectedIndex() const;
    // Outputs are named after inputs: with overwriting on, an output folder
    // that holds inputs (an input folder, or the folder of an input file)
    // would replace them.
    bool OutputsWouldReplaceInputs() const;

    void OnAddFolder();
    void OnAddFile();
    void OnEdit();
    void OnMoveUp();
    void OnMoveDown();
    void OnRemove();
    void OnRemoveAll();
    void OnBrowse();
    void OnOutputOptions();
    void OnSecurity();
    void OnSaveSettings();
    void OnLoadSettings();
    void OnLearnMore();
    void OnNumberHelp();
    void OnInputsClicked(NMHDR* pNMHDR, LRESULT* pResult);
    void OnInputActivated(NMHDR* pNMHDR, LRESULT* pResult);

    CListCtrl m_inputs;
    CImageList m_images;
    CFrameFont m_boldFont;
    HICON m_hIcon;
    CString m_strOutputFolder;
    int m_nNumber;

    DECLARE_MESSAGE_MAP()
};

// Each file of the first input folder is merged with the closest-named file
// of every further folder; at least two inputs, a difference of 0 to 64.
class CDlgMergeFromFolders : public CDlgMergeByName {
public:
    static const UINT kTemplateId = 193;
    explicit CDlgMergeFromFolders(CWnd* pParent = nullptr);
    // The folder or file last chosen with "Add Folder..." or "Edit...", for
    // the process.
    static CString& TheRememberedInputFolder();

protected:
    CString& RememberedInputFolder() const override { return TheRememberedInputFolder(); }
    int MinimumInputsForOK() const override { return 2; }
    bool AddFileNeedsFolder() const override { return true; }
    LPCSTR LearnMoreTopic() const override { return "MergeFolders.htm"; }
    LPCSTR NumberHelpTopic() const override { return "MergeFoldersMinLength.htm"; }
    bool CheckNumber(int number) const override;
    LPCSTR TooFewInputsText() const override { return "Please select at least two input folders."; }
};

// Files whose names begin with the same characters are merged; at least one
// input, 1 to 128 characters.
class CDlgMergeSimilar : public CDlgMergeByName {
public:
    static const UINT kTemplateId = 199;
    explicit CDlgMergeSimilar(CWnd* pParent = nullptr);
    static CString& TheRememberedInputFolder();

protected:
    CString& RememberedInputFolder() const override { return TheRememberedInputFolder(); }
    int MinimumInputsForOK() const override { return 1; }
    bool AddFileNeedsFolder() const override { return false; }
    LPCSTR LearnMoreTopic() const override { return "MergeSimilarFiles.htm"; }
    LPCSTR NumberHelpTopic() const override { return "MergeSimilarFiles.htm"; }
    int NumberToShow(int minMaxLength) const override { return minMaxLength <= 0 ? 1 : minMaxLength; }
    bool CheckNumber(int number) const override;
    LPCSTR TooFewInputsText() const override { return "Please select at least one input file or folder."; }
};

// "Output Options" (template 195): overwriting existing files and bookmarks
// for the merged files; the caller moves the two values in and out.
class CDlgOutputOptionsMergeFolders : public CDialog {
public:
    static const UINT kTemplateId = 195;
    enum : int {
        IDC_OVERWRITE = 1312,
        IDC_ADD_BOOKMARKS = 1321,
    };
    explicit CDlgOutputOptionsMergeFolders(CWnd* pParent = nullptr);

    int m_bOverwrite;
    int m_bAddBookmarks;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
