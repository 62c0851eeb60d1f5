/*
 * Edits a record of passwords and permissions through a working copy. OnInitDialog derives the
 * check boxes, password fields and combo choices from m_Security, and OnOK builds a new record
 * from them, replacing m_Security only after its checks pass. The two combos lie outside the data
 * exchange and are read through their item data. UpdateControls enables the dependent fields from
 * the check boxes, at the start and after clicks on them.
 */
#include "DlgSecuritySettings.h"

#include "ComboHelpers.h"
#include "HelpFile.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

BEGIN_MESSAGE_MAP(CDlgSecuritySettings, CDialog)
    ON_BN_CLICKED(IDC_REQUIRE_OPEN, &CDlgSecuritySettings::OnRefresh)
    ON_BN_CLICKED(IDC_RESTRICT, &CDlgSecuritySettings::OnRefresh)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CDlgSecuritySettings::OnHelpButton)
END_MESSAGE_MAP()

CDlgSecuritySettings::CDlgSecuritySettings(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDlgSecuritySettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_comboPrinting.SubclassDlgItem(IDC_PRINTING, this);
    AddComboStringWithData(m_comboPrinting, "None", kPrintNone);
    AddComboStringWithData(m_comboPrinting, "Low Resolution (150 dpi)", kPrintLowResolution);
    AddComboStringWithData(m_comboPrinting, "High Resolution", kPrintHighResolution);
    m_comboChanges.SubclassDlgItem(IDC_CHANGES, this);
    AddComboStringWithData(m_comboChanges, "All", kChangesAll);
    AddComboStringWithData(m_comboChanges, "None", kChangesNone);
    AddComboStringWithData(m_comboChanges, "Filling Forms and Signing Only", kChangesFormsAndSigning);

    // A box starts ticked when its password is stored. Filling the confirmation as well lets an
    // unchanged password pass the comparison in OnOK.
    m_bRequireOpen = m_Security.m_strPassword.IsEmpty() ? 0 : 1;
    m_bRestrict = m_Security.m_strPermPassword.IsEmpty() ? 0 : 1;
    m_strOpenPassword = m_strOpenConfirm = m_Security.m_strPassword;
    m_strPermPassword = m_strPermConfirm = m_Security.m_strPermPassword;
    m_bCanCopy = m_Security.m_bCanCopy ? 1 : 0;
    // m_bCanPrint is tested first, so a record that forbids printing shows None even if its
    // high-resolution flag is set.
    const int printing = !m_Security.m_bCanPrint        ? kPrintNone
                         : m_Security.m_bHiResPrinting ? kPrintHighResolution
                                                       : kPrintLowResolution;
    // "All" also when every change is granted without the allow-all flag
    // (a record whose printing or copying is restricted).
    const int changes = m_Security.m_bAllowAll || m_Security.m_bCanEdit ? kChangesAll
                        : m_Security.m_bCanFillForms                    ? kChangesFormsAndSigning
                                                                        : kChangesNone;
    SelectComboItemByData(m_comboPrinting, static_cast<DWORD_PTR>(printing));
    SelectComboItemByData(m_comboChanges, static_cast<DWORD_PTR>(changes));
    // The exchange in the base class ran before these members were derived from m_Security, so the
    // controls are filled again here.
    UpdateData(FALSE);
    // Reads the check boxes, so it must follow the exchange.
    UpdateControls();
    return TRUE;
}

void CDlgSecuritySettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_REQUIRE_OPEN, m_bRequireOpen);
    DDX_Text(pDX, IDC_OPEN_PASSWORD, m_strOpenPassword);
    DDX_Text(pDX, IDC_OPEN_CONFIRM, m_strOpenConfirm);
    DDX_Check(pDX, IDC_RESTRICT, m_bRestrict);
    DDX_Text(pDX, IDC_PERM_PASSWORD, m_strPermPassword);
    DDX_Text(pDX, IDC_PERM_CONFIRM, m_strPermConfirm);
    DDX_Check(pDX, IDC_COPY, m_bCanCopy);
}

void CDlgSecuritySettings::UpdateControls()
{
    // Read from the controls, since a click does not change m_bRestrict or m_bRequireOpen until
    // OnOK runs UpdateData.
    const bool restrict = CheckValue(this, IDC_RESTRICT) != 0;
    for (int id : {IDC_PERM_PASSWORD, IDC_PERM_CONFIRM, IDC_PRINTING, IDC_CHANGES})
        EnableItem(this, id, restrict);
    const bool open = CheckValue(this, IDC_REQUIRE_OPEN) != 0;
    EnableItem(this, IDC_OPEN_PASSWORD, open);
    EnableItem(this, IDC_OPEN_CONFIRM, open);
}

void CDlgSecuritySettings::OnRefresh()
{
    UpdateControls();
}

void CDlgSecuritySettings::OnHelpButton()
{
    ShowHelpTopic("SecuritySettings.htm");
}

void CDlgSecuritySettings::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Surrounding spaces are cut before the comparison, so "abc " and "abc" match and "abc" is
    // stored; a password of spaces alone counts as empty.
    for (CString* password : {&m_strOpenPassword, &m_strOpenConfirm, &m_strPermPassword, &m_strPermConfirm})
        password->Trim();

    // Built in a copy so that a refused password leaves m_Security as it was.
    CSecuritySettings security = m_Security;
    // Starts from full permissions; the m_bRestrict branch below then takes rights away, and is
    // skipped when its box is clear.
    security.AllowAll();
    security.m_bPasswordProtect = m_bRequireOpen != 0 || m_bRestrict != 0;
    if (m_bRequireOpen != 0) {
        // Comparing first means that a single blank field reports a mismatch; the request for a
        // password appears only when both are blank.
        if (m_strOpenPassword != m_strOpenConfirm) {
            ShowMessageBox("Document \"open\" passwords do not match. Please verify and try again.");
            return;
        }
        if (m_strOpenPassword.IsEmpty()) {
            ShowMessageBox("Please specify a document \"open\" password.");
            return;
        }
        security.m_strPassword = m_strOpenPassword;
    }
    if (m_bRestrict != 0) {
        if (m_strPermPassword != m_strPermConfirm) {
            ShowMessageBox("Document \"access permissions\" passwords do not match. Please verify and try again.");
            return;
        }
        if (m_strPermPassword.IsEmpty()) {
            ShowMessageBox("Please specify a document \"access permissions\" password.");
            return;
        }
        security.m_strPermPassword = m_strPermPassword;
        security.m_bCanCopy = m_bCanCopy != 0;
        const int printing = static_cast<int>(GetComboSelectedData(m_comboPrinting, kPrintNone));
        security.m_bCanPrint = printing == kPrintLowResolution || printing == kPrintHighResolution;
        // Cleared only for low resolution; with None, m_bCanPrint alone carries the refusal and
        // also keeps m_bAllowAll off.
        if (printing == kPrintLowResolution)
            security.m_bHiResPrinting = false;
        const int changes = static_cast<int>(GetComboSelectedData(m_comboChanges, kChangesNone));
        if (changes != kChangesAll) {
            // OnInitDialog shows All whenever m_bCanEdit is set, so it must be off for the other
            // two choices; m_bCanFillForms then tells those apart.
            security.m_bCanEdit = security.m_bCanEditNotes = security.m_bCanAssemble = false;
            security.m_bCanCreateTemplates = false;
            security.m_bCanFillForms = changes == kChangesFormsAndSigning;
        }
        // "Allow all" grants everything, whatever the other fields say: it
        // stays only while printing and copying are granted too, so the
        // restrictions chosen here reach the outputs.
        security.m_bAllowAll = changes == kChangesAll && security.m_bCanCopy && security.m_bCanPrint &&
                               security.m_bHiResPrinting;
    }
    m_Security = security;
    EndDialog(IDOK);
}
