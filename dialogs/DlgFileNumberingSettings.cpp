/*
 * Edits how a running number is written. The member m_nDigits carries both the padding switch and
 * its width: opening the dialog splits it into a check box and a number, and OK checks the values
 * and joins them again.
 */
#include "DlgFileNumberingSettings.h"

#include "FileNamePart.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

namespace {

const int kMinPadding = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFileNumberingSettings, CDialog)
    ON_BN_CLICKED(IDC_PAD, &CDlgFileNumberingSettings::OnPad)
END_MESSAGE_MAP()

CDlgFileNumberingSettings::CDlgFileNumberingSettings(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgFileNumberingSettings::OnInitDialog()
{
    // Must precede the base class call, which shows the members: 0 digits leaves the box clear, 5
    // checks it, and a value above the maximum is cut to it. A 1 passes here and is refused by
    // OnOK.
    m_bPad = m_nDigits > 0 ? 1 : 0;
    if (m_nDigits > kMaxNumberPadding)
        m_nDigits = kMaxNumberPadding;
    CDialog::OnInitDialog();
    OnPad();
    return TRUE;
}

void CDlgFileNumberingSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_START, m_nStartingNumber);
    DDX_Text(pDX, IDC_INCREMENT, m_nIncrement);
    DDX_Check(pDX, IDC_PAD, m_bPad);
    DDX_Text(pDX, IDC_DIGITS, m_nDigits);
    DDX_Check(pDX, IDC_LEADING_SPACE, m_bLeadingSpace);
}

void CDlgFileNumberingSettings::OnPad()
{
    EnableItem(this, IDC_DIGITS, CheckValue(this, IDC_PAD) != 0);
}

void CDlgFileNumberingSettings::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_nStartingNumber < 0) {
        m_nStartingNumber = 0;
        UpdateData(FALSE);
        ShowMessageBox("Starting number should be equal or greater then zero.");
        return;
    }
    if (m_bPad != 0) {
        if (m_nDigits < kMinPadding || m_nDigits > kMaxNumberPadding) {
            // Too small and too large values both fall back to the minimum, so 1 and 50 each
            // become 2.
            m_nDigits = kMinPadding;
            UpdateData(FALSE);
            ShowMessageBox("Number of digits should be between 2 and 40.");
            return;
        }
    } else {
        // Drops any width still standing in the disabled field, since 0 means no padding to the
        // caller.
        m_nDigits = 0;
    }
    EndDialog(IDOK);
}
