// CDlgMergeFromControlFile: "Merge Multiple Documents Using Control File"
// (template 200) chooses a merge control file and shows its text.
//
// The caller sets m_strControlFilePath, runs the dialog and takes the path
// back after IDOK; OK needs a path (the file itself is not checked: one
// that cannot be read merely shows no preview).
#pragma once

#include "mfc/Dialog.h"
#include "mfc/HyperLink.h"
#include "mfc/String.h"

#include "internal/DialogControls.h"

#define MERGE_CONTROL_FILE_FILTER "Morvantis Merge Control File (*.txt)|*.txt||"

class CDlgMergeFromControlFile : public CDialog {
public:
    static const UINT kTemplateId = 200;
    enum : int {
        IDC_LEARN_FORMAT = 1355,
        IDC_SELECT_FILE = 1356,
        IDC_FILE_PATH = 1357,
        IDC_PREVIEW = 1358,
        IDC_FRAME_INFORMATION = 1360,
        IDC_FRAME_SETTINGS = 1361,
        IDC_INFO_ICON = 1362,
    };

    explicit CDlgMergeFromControlFile(CWnd* pParent = nullptr);
    ~CDlgMergeFromControlFile() override;
    CDlgMergeFromControlFile(const CDlgMergeFromControlFile&) = delete;
    CDlgMergeFromControlFile& operator=(const CDlgMergeFromControlFile&) = delete;

    CString m_strControlFilePath;

    // The file's text with every line ending as CR LF; empty when the path
    // names no file that reads.
    static CString ReadPreviewText(LPCSTR path);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSelectFile();

    CHyperLink m_link;
    CFrameFont m_boldFont;
    HICON m_hIcon;
    CString m_strPreview;

    DECLARE_MESSAGE_MAP()
};
