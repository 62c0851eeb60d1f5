/*
 * Lets the user pick a text file and shows its contents before it is accepted. The path and the
 * preview are a pair of members shown through the data exchange; opening the dialog and choosing a
 * file both rebuild the preview from the path and then push the two to the controls. OK looks at
 * the path alone, so a path typed by hand is returned without its preview being refreshed.
 */
#include "DlgMergeFromControlFile.h"

#include "HelpFile.h"
#include <cstdio>

#include "DialogIcons.h"
#include "FilePickers.h"
#include "HostFileSystem.h"
#include "HostUi.h"

#include "internal/DialogControls.h"

#include "mfc/DataExchange.h"
#include "mfc/WaitCursor.h"

namespace {

// The most characters taken by one read; the buffer has one more for the terminator.
const size_t kPieceSize = 1022;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMergeFromControlFile, CDialog)
    ON_BN_CLICKED(IDC_SELECT_FILE, &CDlgMergeFromControlFile::OnSelectFile)
END_MESSAGE_MAP()

CDlgMergeFromControlFile::CDlgMergeFromControlFile(CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_hIcon(nullptr)
{
}

CDlgMergeFromControlFile::~CDlgMergeFromControlFile()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

// Gathers the whole file in memory, then makes the line endings uniform for a Windows edit
// control, which breaks lines at CR LF.
CString CDlgMergeFromControlFile::ReadPreviewText(LPCSTR path)
{
    CString text;
    if (path == nullptr || *path == '\0' || !FileExists(path))
        return text;
    FILE* file = std::fopen(path, "r");
    if (file == nullptr)
        return text;
    char piece[kPieceSize + 1];
    size_t count = 0;
    // A short read does not end the loop, a read of nothing does: 2500 characters arrive as 1022,
    // 1022 and 456. After a read error the text gathered so far is kept.
    while ((count = std::fread(piece, 1, kPieceSize, file)) > 0) {
        piece[count] = '\0';
        text.Append(piece, static_cast<int>(count));
    }
    std::fclose(file);
    // Files written on Windows already end their lines with CR LF.
    text.Replace("\r\n", "\n");
    // Works only because the step before left bare LF: "a\r\nb\nc" is now "a\nb\nc" and becomes
    // "a\r\nb\r\nc". Without that step the first ending would turn into CR CR LF.
    text.Replace("\n", "\r\n");
    return text;
}

void CDlgMergeFromControlFile::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILE_PATH, m_strControlFilePath);
    DDX_Text(pDX, IDC_PREVIEW, m_strPreview);
}

BOOL CDlgMergeFromControlFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_link.SubclassDlgItem(IDC_LEARN_FORMAT, this);
    m_link.SetClickHandler([] { ShowHelpTopic("ControlFileFormat.htm"); });
    m_link.SetToolTipText("Click to open a help topic that explains how to create a merge control file");
    m_link.SetUnderline(true);
    m_link.SetLinkCursor(LoadCursorA(nullptr, IDC_HAND));
    m_link.SetColours(RGB(0, 0, 200), RGB(0, 0, 200), RGB(0, 0, 255));

    m_boldFont.Apply(this, -11, 800, {IDC_FRAME_INFORMATION, IDC_FRAME_SETTINGS, IDC_PREVIEW});
    ReloadIconImage(m_hIcon, kIconResults);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));

    CWaitCursor wait;
    // The preview is built after the base class has done its first transfer, so a second one is
    // needed to show it.
    m_strPreview = ReadPreviewText(m_strControlFilePath);
    UpdateData(FALSE);
    return TRUE;
}

void CDlgMergeFromControlFile::OnSelectFile()
{
    CStringArray chosen;
    // Cancelling keeps the present path and preview.
    if (!ChooseFilesDialog(chosen, ".txt", MERGE_CONTROL_FILE_FILTER) || chosen.GetSize() == 0)
        return;
    CWaitCursor wait;
    m_strControlFilePath = chosen[0];
    m_strPreview = ReadPreviewText(m_strControlFilePath);
    UpdateData(FALSE);
}

void CDlgMergeFromControlFile::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Trimming comes before the test so that a path of blanks counts as empty, and the caller gets
    // the path without outer blanks.
    m_strControlFilePath.Trim();
    if (m_strControlFilePath.IsEmpty()) {
        AlertHostNote("Please select control file to run.");
        return;
    }
    EndDialog(IDOK);
}
