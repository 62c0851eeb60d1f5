/*
 * Lets the user pick or type the path of a text file and shows its lines before it is imported.
 * OnBrowse puts the picked path into m_strInputFile, has LoadPreview rebuild m_strPreview and then
 * writes both to the controls; OnOK only checks that a path is there, so a typed path is neither
 * opened nor previewed.
 */
#include "DlgSelectInputTextFile.h"

#include "HelpFile.h"
#include "mfc/DataExchange.h"
#include "mfc/Exception.h"
#include "mfc/FileDialog.h"
#include "mfc/MessageBox.h"
#include "mfc/StdioFile.h"
#include "mfc/WinApp.h"

BEGIN_MESSAGE_MAP(CDlgSelectInputTextFile, CDialog)
    ON_BN_CLICKED(IDC_BROWSE_FILE, &CDlgSelectInputTextFile::OnBrowse)
    ON_BN_CLICKED(IDC_VIEW_FORMAT, &CDlgSelectInputTextFile::OnViewFormat)
END_MESSAGE_MAP()

CDlgSelectInputTextFile::CDlgSelectInputTextFile(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

void CDlgSelectInputTextFile::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INPUT_FILE, m_strInputFile);
    DDX_Text(pDX, IDC_PREVIEW, m_strPreview);
}

bool CDlgSelectInputTextFile::LoadPreview(LPCSTR path)
{
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        AfxMessageBox("Error opening input file.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CString preview;
    try {
        CString line;
        while (file.ReadString(line)) {
            line.Trim();
            preview += line;
            // The edit control needs CR LF to break a line: " 1-3 " and "7" become "1-3", CR LF,
            // "7", CR LF.
            preview += "\r\n";
        }
    } catch (CException* failure) {
        // MFC throws its exceptions by pointer, so the handler frees it; the lines read so far
        // stay in the preview.
        failure->Delete();
    }
    file.Abort();
    m_strPreview = preview;
    return true;
}

void CDlgSelectInputTextFile::OnBrowse()
{
    UpdateData(TRUE);
    CFileDialog picker(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TEXT_FILE_FILTER, this);
    if (picker.DoModal() != IDOK)
        return;
    m_strInputFile = picker.GetPathName();
    LoadPreview(m_strInputFile);
    UpdateData(FALSE);
}

void CDlgSelectInputTextFile::OnViewFormat()
{
    ShowHelpTopic("ImportFromTextFormat.htm");
}

void CDlgSelectInputTextFile::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_strInputFile.Trim();
    if (m_strInputFile.IsEmpty()) {
        AfxMessageBox("Please select an input text file for import.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
