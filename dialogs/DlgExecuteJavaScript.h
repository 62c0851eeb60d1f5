// CDlgExecuteJavaScript: "Document Post Processing" (template 303), the
// split's post-processing: a JavaScript run on each output document and a
// command-line script written at the end of the processing. Each code field
// is enabled while its check box is checked.
#pragma once

#include "mfc/Dialog.h"
#include "mfc/String.h"

#include "internal/DialogControls.h"

class CDlgExecuteJavaScript : public CDialog {
public:
    static const UINT kTemplateId = 303;
    enum : int {
        IDC_FRAME_JAVASCRIPT = 1561,
        IDC_RUN_JAVASCRIPT = 1562,
        IDC_JAVASCRIPT_CODE = 1563,
        IDC_JAVASCRIPT_HELP = 1564,
        IDC_FRAME_SCRIPT = 1565,
        IDC_RUN_SCRIPT = 1566,
        IDC_SCRIPT_CODE = 1567,
        IDC_SCRIPT_HELP = 1568,
    };

    explicit CDlgExecuteJavaScript(CWnd* pParent = nullptr);

    int m_bRunJavaScript = 0;
    CString m_strJavaScriptCode;
    int m_bRunScript = 0;
    CString m_strScriptCode;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls();
    void OnRefresh();
    void OnJavaScriptHelp();
    void OnScriptHelp();

    CFrameFont m_frameFont;

    DECLARE_MESSAGE_MAP()
};
