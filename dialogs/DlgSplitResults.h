// CDlgSplitResults: "Morvantis Results" (template 179): the message of a
// finished split or merge in bold, the file names of the documents it
// created (sorted) followed by extra lines, in a list that scrolls sideways
// over its widest entry, and buttons that open the output folder (shown only
// with a folder; it also closes the dialog) and the error log (shown only
// with a log; the dialog stays open). Opening goes through the shell's
// "open" verb; its failure is not reported.
#pragma once

#include "AcrobatDialog.h"

#include "mfc/Array.h"
#include "mfc/ListBox.h"
#include "mfc/String.h"

class CDlgSplitResults : public CDialog {
public:
    static const UINT kTemplateId = 179;
    enum : int {
        IDC_RESULTS_MESSAGE = 1501,
        IDC_RESULTS_LIST = 1502,
        IDC_OPEN_FOLDER = 1503,
        IDC_VIEW_ERRORS = 1504,
        IDC_RESULTS_ICON = 1505,
    };

    explicit CDlgSplitResults(CWnd* pParent = nullptr);
    ~CDlgSplitResults() override;
    CDlgSplitResults(const CDlgSplitResults&) = delete;
    CDlgSplitResults& operator=(const CDlgSplitResults&) = delete;

    CStringArray m_arrOutputPaths;  // the list shows each file name
    CStringArray m_arrExtraLines;   // shown as they are, after the files
    CString m_strMessage;
    CString m_strOutputFolder;
    CString m_strErrorLogPath;

protected:
    BOOL OnInitDialog() override;
    void OnOpenFolder();
    void OnViewErrors();
    // The list scrolls over its widest entry plus one average character.
    void SetListExtent();

    CListBox m_list;
    HFONT m_hBoldFont;
    HICON m_hIcon;

    DECLARE_MESSAGE_MAP()
};
