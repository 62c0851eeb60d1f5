/*
 * Fills the about box from the language table, the version constants and the build date.
 */
#include "DlgAbout.h"

#include "BuildDate.h"
#include "LanguageTable.h"
#include "mfc/DataExchange.h"

namespace {

const int kVersionMajor = 4;
const int kVersionMinor = 7;

}  // namespace

CDlgAbout::CDlgAbout(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

CString CDlgAbout::VersionText()
{
    CString text;
    text.Format("Version %d.%d, Build date: %s", kVersionMajor, kVersionMinor, BuildDate());
    return text;
}

BOOL CDlgAbout::OnInitDialog()
{
    SetDlgItemText(kGroupId, GetLanguageText("IDS_MORVANTIS_PLUGIN", ""));
    // Set before the base call, whose data exchange copies the member into the static; set later,
    // the text would not show.
    m_strVersion = VersionText();
    return CDialog::OnInitDialog();
}

void CDlgAbout::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kVersionId, m_strVersion);
    DDX_Text(pDX, kSecondLineId, m_strSecondLine);
}
