// CDlgSecuritySettings: "Security Settings" (template 302), the passwords and
// permissions of a CSecuritySettings record: an open password, a
// permissions password, printing, document changes and copying. Each
// password is typed twice; the fields hide what is typed (the transcript
// shows them as ***).
//
// The caller copies its record in (CSecuritySettings::CopyFrom) and back on
// OK. A refused password shows the class library's message box and keeps
// the dialog open.
#pragma once

#include "SecuritySettings.h"

#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"
#include "mfc/String.h"

class CDlgSecuritySettings : public CDialog {
public:
    static const UINT kTemplateId = 302;
    enum : int {
        IDC_REQUIRE_OPEN = 1541,
        IDC_OPEN_PASSWORD = 1542,
        IDC_OPEN_CONFIRM = 1543,
        IDC_RESTRICT = 1544,
        IDC_PERM_PASSWORD = 1545,
        IDC_PERM_CONFIRM = 1546,
        IDC_PRINTING = 1547,
        IDC_CHANGES = 1548,
        IDC_COPY = 1549,
        IDC_HELP_BUTTON = 1550,
    };
    // Item data of "Allow printing:" and "Allow document changes:".
    enum : int {
        kPrintNone = 0,
        kPrintLowResolution = 1,
        kPrintHighResolution = 2,
        kChangesAll = 0,
        kChangesNone = 1,
        kChangesFormsAndSigning = 2,
    };

    explicit CDlgSecuritySettings(CWnd* pParent = nullptr);

    CSecuritySettings m_Security;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControls();
    void OnRefresh();
    void OnHelpButton();

    int m_bRequireOpen = 0;
    int m_bRestrict = 0;
    CString m_strOpenPassword;
    CString m_strOpenConfirm;
    CString m_strPermPassword;
    CString m_strPermConfirm;
    int m_bCanCopy = 0;
    CComboBox m_comboPrinting;
    CComboBox m_comboChanges;

    DECLARE_MESSAGE_MAP()
};
