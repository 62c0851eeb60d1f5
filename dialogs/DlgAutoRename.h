// CDlgAutoRename: "Auto-Rename PDF Files" (template 207): the new file name
// composed from parts (a list reordered with the arrows), whether renamed
// files move to an output folder, and the naming-settings files
// ("*.docren") that store them. Their cabinet form:
//   "NamePart0", "NamePart1", ...  one sub-cabinet per part, in list order
//   "MoveOnSuccess"  boolean
//   "OutputFolder"   text
// which is also the content of the auto-rename's "AutoRenameFiles.cfg".
//
// The caller may load a cabinet (LoadSettings), runs the dialog and on OK
// reads m_NameParts, m_bMoveOnSuccess, m_strOutputFolder and
// m_SettingsCabinet (made on OK, owned by the dialog).
//
// Answers files: the part list 1060 with 1020 (add), 1311 (edit), 1048
// (remove), 1025 (remove all), 1151 and 1152 (move up and down); the check
// box 1035 with 1065 (choose the output folder, shown in 1066); 1149 (load)
// and 1148 (save) with their file pickers.
#pragma once

#include "AcrobatDialog.h"
#include "FileNamePart.h"

#include "IconButton.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/ListBox.h"

#define NAMING_SETTINGS_FILTER "Document Naming Settings (*.docren)|*.docren; *.docren|All Files (*.*)|*.*||"

class CDlgAutoRename : public CAcrobatDialog {
public:
    static const UINT kTemplateId = 207;
    enum : int {
        IDC_ADD = 1020,
        IDC_REMOVE_ALL = 1025,
        IDC_MOVE_ON_SUCCESS = 1035,
        IDC_REMOVE = 1048,
        IDC_PARTS = 1060,
        IDC_SELECT_FOLDER = 1065,
        IDC_OUTPUT_FOLDER = 1066,
        IDC_SAVE_SETTINGS = 1148,
        IDC_LOAD_SETTINGS = 1149,
        IDC_MOVE_UP = 1151,
        IDC_MOVE_DOWN = 1152,
        IDC_HELP_TOPIC = 1250,
        IDC_EDIT = 1311,
        IDC_INFO_PICTURE = 1360,
    };

    explicit CDlgAutoRename(CWnd* pParent = nullptr);
    ~CDlgAutoRename() override;
    CDlgAutoRename(const CDlgAutoRename&) = delete;
    CDlgAutoRename& operator=(const CDlgAutoRename&) = delete;

    // Reads "MoveOnSuccess" (absent: off) and "OutputFolder" (absent: empty),
    // then appends the parts "NamePart0", "NamePart1", ... up to the first
    // that is absent or unreadable. True when a part was read. Host errors go
    // to the caller's frame.
    bool LoadSettings(host::ASCab cab);
    // The controls into the members (when the dialog is open), then the
    // cabinet emptied and written whole. Host errors go to the caller's
    // frame.
    void SaveSettings(host::ASCab cab);
    // Sets up the part through the dialog of its kind; true when accepted.
    // Kinds 1, 3 and 7 need nothing; 4 asks for a sample PDF file and the
    // page area.
    virtual bool EditNamePart(CFileNamePart& part);

    CArray<CFileNamePart> m_NameParts;
    bool m_bMoveOnSuccess = false;
    CString m_strOutputFolder;
    host::ASCab m_SettingsCabinet{};

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRemoveAll();
    void OnMoveUp();
    void OnMoveDown();
    void OnSelectFolder();
    void OnHelpTopic();
    void OnLoadSettings();
    void OnSaveSettings();
    void OnStateChanged();

    void FillList(int nSelect);
    void ReadControls();
    void WriteControls();
    void RefreshButtons();
    void Swap(int first, int second);

    DECLARE_MESSAGE_MAP()

private:
    CListBox m_listParts;
    CIconButton m_buttonUp;
    CIconButton m_buttonDown;
    HICON m_hPicture = nullptr;
};
