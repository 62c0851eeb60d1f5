/*
 * Runs a two-page property sheet whose pages edit one output description together, with no working
 * copy in between. Text fields move through DoDataExchange, while check boxes and radio buttons
 * are read and set by hand. Each click re-reads the buttons, stores their state in the description
 * and enables the fields that depend on them. OnOK then tidies what was typed, after the base
 * class has done its part. A page whose description pointer is null still opens but transfers
 * nothing.
 */
#include "OutputDocumentProperties.h"

#include "mfc/DataExchange.h"
#include "mfc/FileDialog.h"
#include "mfc/PropertySheet.h"

#include "internal/DialogControls.h"

BEGIN_MESSAGE_MAP(CPropPageFilename, CPropertyPage)
    ON_BN_CLICKED(IDC_AUTOMATIC_NAME, &CPropPageFilename::OnRefresh)
    ON_BN_CLICKED(IDC_CUSTOM_NAME, &CPropPageFilename::OnRefresh)
    ON_BN_CLICKED(IDC_OVERWRITE, &CPropPageFilename::OnRefresh)
    ON_BN_CLICKED(IDC_BROWSE, &CPropPageFilename::OnBrowse)
END_MESSAGE_MAP()

CPropPageFilename::CPropPageFilename() : CPropertyPage(kTemplateId) {}

BOOL CPropPageFilename::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pInfo != nullptr) {
        // Custom needs both a name and the flag. A name without the flag, or the flag with an
        // empty name, opens as automatic, and the flag is corrected to match.
        const bool custom = !m_pInfo->m_strFileName.IsEmpty() && m_pInfo->m_bFileNameGiven;
        CheckRadioButton(IDC_AUTOMATIC_NAME, IDC_CUSTOM_NAME, custom ? IDC_CUSTOM_NAME : IDC_AUTOMATIC_NAME);
        m_pInfo->m_bFileNameGiven = custom;
        m_bOverwrite = m_pInfo->m_DocProperties.m_bOverwrite ? 1 : 0;
        SetCheck(this, IDC_OVERWRITE, m_bOverwrite);
    }
    // Must come after the buttons are set: it reads them back and stores their state in the
    // description, so running it earlier would overwrite the stored flags with those of unset
    // buttons.
    ApplyEnableStates();
    return TRUE;
}

void CPropPageFilename::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (m_pInfo == nullptr)
        return;
    DDX_Text(pDX, IDC_FILE_NAME, m_pInfo->m_strFileName);
    DDX_Text(pDX, IDC_TITLE, m_pInfo->m_DocProperties.m_strTitle);
    DDX_Text(pDX, IDC_AUTHOR, m_pInfo->m_DocProperties.m_strAuthor);
    DDX_Text(pDX, IDC_SUBJECT, m_pInfo->m_DocProperties.m_strSubject);
    DDX_Text(pDX, IDC_KEYWORDS, m_pInfo->m_DocProperties.m_strKeywords);
}

void CPropPageFilename::ApplyEnableStates()
{
    const bool custom = CheckValue(this, IDC_CUSTOM_NAME) != 0;
    m_bOverwrite = CheckValue(this, IDC_OVERWRITE);
    if (m_pInfo != nullptr) {
        m_pInfo->m_bFileNameGiven = custom;
        m_pInfo->m_DocProperties.m_bOverwrite = m_bOverwrite != 0;
    }
    EnableItem(this, IDC_FILE_NAME, custom);
    // The four description fields can be edited only while overwriting is on; their text stays in
    // place when they are disabled.
    for (int id : {IDC_TITLE, IDC_AUTHOR, IDC_SUBJECT, IDC_KEYWORDS})
        EnableItem(this, id, m_bOverwrite != 0);
}

void CPropPageFilename::OnRefresh()
{
    ApplyEnableStates();
}

void CPropPageFilename::OnBrowse()
{
    // Takes in what has been typed on the page first. The picker then starts from the current
    // name, and the UpdateData(FALSE) below does not put old text back over the other fields.
    if (m_pInfo == nullptr || !UpdateData(TRUE))
        return;
    CFileDialog picker(FALSE, "pdf", m_pInfo->m_strFileName,
                       OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, "Acrobat File (*.pdf)|*.pdf; *.pdf||",
                       this);
    if (picker.DoModal() != IDOK)
        return;
    m_pInfo->m_strFileName = picker.GetPathName();
    UpdateData(FALSE);
}

void CPropPageFilename::OnOK()
{
    CPropertyPage::OnOK();
    // A custom name left blank names nothing: the output is named
    // automatically, as the other choice says.
    if (m_pInfo != nullptr) {
        // Trimming first makes a name of nothing but spaces count as blank.
        m_pInfo->m_strFileName.Trim();
        if (m_pInfo->m_strFileName.IsEmpty())
            m_pInfo->m_bFileNameGiven = false;
    }
}

BEGIN_MESSAGE_MAP(CPropPageEmail, CPropertyPage)
    ON_BN_CLICKED(IDC_SEND, &CPropPageEmail::OnRefresh)
    ON_BN_CLICKED(IDC_CONFIRM, &CPropPageEmail::OnRefresh)
END_MESSAGE_MAP()

CPropPageEmail::CPropPageEmail() : CPropertyPage(kTemplateId) {}

BOOL CPropPageEmail::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pInfo != nullptr) {
        SetCheck(this, IDC_SEND, m_pInfo->m_Email.m_bEnable ? 1 : 0);
        SetCheck(this, IDC_CONFIRM, m_pInfo->m_Email.m_bShowMailDialog ? 1 : 0);
    }
    // Reads the send box back into the description, so the box has to be set before this call.
    ApplyEnableState();
    return TRUE;
}

void CPropPageEmail::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    if (m_pInfo == nullptr)
        return;
    DDX_Text(pDX, IDC_TO, m_pInfo->m_Email.m_strTo);
    DDX_Text(pDX, IDC_CC, m_pInfo->m_Email.m_strCc);
    DDX_Text(pDX, IDC_BCC, m_pInfo->m_Email.m_strBcc);
    DDX_Text(pDX, IDC_SUBJECT, m_pInfo->m_Email.m_strSubject);
    DDX_Text(pDX, IDC_MESSAGE, m_pInfo->m_Email.m_strBody);
}

void CPropPageEmail::ApplyEnableState()
{
    // Sending is the master switch: without it the address, text and confirmation controls are all
    // disabled.
    const bool send = CheckValue(this, IDC_SEND) != 0;
    if (m_pInfo != nullptr)
        m_pInfo->m_Email.m_bEnable = send;
    for (int id : {IDC_TO, IDC_CC, IDC_BCC, IDC_SUBJECT, IDC_MESSAGE, IDC_CONFIRM})
        EnableItem(this, id, send);
}

void CPropPageEmail::OnRefresh()
{
    ApplyEnableState();
}

void CPropPageEmail::OnOK()
{
    CPropertyPage::OnOK();
    if (m_pInfo == nullptr)
        return;
    COutputEmailOptions& email = m_pInfo->m_Email;
    email.m_bEnable = CheckValue(this, IDC_SEND) != 0;
    // Clicking this box stores nothing by itself; its state reaches the description here.
    email.m_bShowMailDialog = CheckValue(this, IDC_CONFIRM) != 0;
    // With sending off, the addresses and subject are left as typed, neither trimmed nor checked.
    if (!email.m_bEnable)
        return;
    email.m_strTo.Trim();
    email.m_strSubject.Trim();
    // A warning only: the sheet closes and the record keeps what was typed.
    if (email.m_strTo.IsEmpty())
        ShowMessageBox("Please specify outgoing email address.");
    else if (email.m_strSubject.IsEmpty())
        ShowMessageBox("Please specify email subject line.");
}

bool EditOutputDocumentProperties(COutputDocumentInfo& info, CWnd* pParent)
{
    CPropPageFilename namePage;
    CPropPageEmail emailPage;
    // Both pointers must be set before DoModal, because the pages read the description as they are
    // created.
    namePage.m_pInfo = &info;
    emailPage.m_pInfo = &info;
    CPropertySheet sheet("Document Properties", pParent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&namePage);
    sheet.AddPage(&emailPage);
    return sheet.DoModal() == IDOK;
}
