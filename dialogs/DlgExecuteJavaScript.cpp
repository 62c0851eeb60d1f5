/*
 * Edits two optional pieces of code, each with a check box that enables its field. The dialog data
 * exchange moves the values between members and controls, while the enabling follows the check
 * boxes themselves.
 */
#include "DlgExecuteJavaScript.h"

#include "HelpFile.h"
#include "mfc/DataExchange.h"

BEGIN_MESSAGE_MAP(CDlgExecuteJavaScript, CDialog)
    ON_BN_CLICKED(IDC_RUN_JAVASCRIPT, &CDlgExecuteJavaScript::OnRefresh)
    ON_BN_CLICKED(IDC_RUN_SCRIPT, &CDlgExecuteJavaScript::OnRefresh)
    ON_BN_CLICKED(IDC_JAVASCRIPT_HELP, &CDlgExecuteJavaScript::OnJavaScriptHelp)
    ON_BN_CLICKED(IDC_SCRIPT_HELP, &CDlgExecuteJavaScript::OnScriptHelp)
END_MESSAGE_MAP()

CDlgExecuteJavaScript::CDlgExecuteJavaScript(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

// The base class call comes first because it puts the members into the controls, and
// UpdateControls reads the check boxes.
BOOL CDlgExecuteJavaScript::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_frameFont.Apply(this, -11, FW_EXTRABOLD, {IDC_FRAME_JAVASCRIPT, IDC_FRAME_SCRIPT});
    UpdateControls();
    return TRUE;
}

// Both code texts are transferred whatever their check boxes say, so switching an option off does
// not lose its code.
void CDlgExecuteJavaScript::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RUN_JAVASCRIPT, m_bRunJavaScript);
    DDX_Text(pDX, IDC_JAVASCRIPT_CODE, m_strJavaScriptCode);
    DDX_Check(pDX, IDC_RUN_SCRIPT, m_bRunScript);
    DDX_Text(pDX, IDC_SCRIPT_CODE, m_strScriptCode);
}

// Asks the controls rather than the members, which still hold the old state after a click until
// the next UpdateData.
void CDlgExecuteJavaScript::UpdateControls()
{
    EnableItem(this, IDC_JAVASCRIPT_CODE, CheckValue(this, IDC_RUN_JAVASCRIPT) != 0);
    EnableItem(this, IDC_SCRIPT_CODE, CheckValue(this, IDC_RUN_SCRIPT) != 0);
}

void CDlgExecuteJavaScript::OnRefresh()
{
    UpdateControls();
}

void CDlgExecuteJavaScript::OnJavaScriptHelp()
{
    ShowHelpTopic("PostProcessing.htm");
}

void CDlgExecuteJavaScript::OnScriptHelp()
{
    ShowHelpTopic("PostProcessingBatch.htm");
}
