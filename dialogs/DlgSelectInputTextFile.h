// CDlgSelectInputTextFile: "Import Output Page Ranges From Text File"
// (template 186): the page-range list file to import, chosen with
// "Browse..." (or typed), and a preview of its lines. "View Format" opens the
// help topic that describes the list format.
//
// On OK the caller reads m_strInputFile (never empty then).
#pragma once

#include "AcrobatDialog.h"

#include "mfc/String.h"

#define TEXT_FILE_FILTER "ASCII text file (*.txt)|*.txt; *.txt|All Files (*.*)|*.*||"

class CDlgSelectInputTextFile : public CDialog {
public:
    static const UINT kTemplateId = 186;
    enum : int {
        IDC_INPUT_FILE = 1401,
        IDC_PREVIEW = 1402,
        IDC_BROWSE_FILE = 1403,
        IDC_VIEW_FORMAT = 1404,
    };

    explicit CDlgSelectInputTextFile(CWnd* pParent = nullptr);

    // Rebuilds the preview from the file: every line trimmed and ended with
    // CR LF. False (with the message "Error opening input file.") when the
    // file cannot be opened; the preview is unchanged then.
    bool LoadPreview(LPCSTR path);

    CString m_strInputFile;
    CString m_strPreview;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnBrowse();
    void OnViewFormat();

    DECLARE_MESSAGE_MAP()
};
