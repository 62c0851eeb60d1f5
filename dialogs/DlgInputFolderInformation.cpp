/*
 * Edits a folder entry through a set of integer members that mirror its flags. Opening the dialog
 * copies the entry into these members and on to the controls; OK brings them back the same way, so
 * a cancelled dialog leaves the entry as it was. The sort order goes around the data exchange and
 * is kept as item data of the combo box. Two of the check boxes also enable a control that depends
 * on them.
 */
#include "DlgInputFolderInformation.h"

#include "ComboHelpers.h"
#include "DialogIcons.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

// These three boxes share one handler, though a click on the subfolder bookmarks box changes
// neither condition it tests.
BEGIN_MESSAGE_MAP(CDlgInputFolderInformation, CDialog)
    ON_BN_CLICKED(IDC_SORT, &CDlgInputFolderInformation::UpdateControlStates)
    ON_BN_CLICKED(IDC_INCLUDE_SUBFOLDERS, &CDlgInputFolderInformation::UpdateControlStates)
    ON_BN_CLICKED(IDC_SUBFOLDER_BOOKMARKS, &CDlgInputFolderInformation::UpdateControlStates)
END_MESSAGE_MAP()

CDlgInputFolderInformation::CDlgInputFolderInformation(CWnd* pParent)
    : CDialog(kTemplateId, pParent),
      m_bIncludeSubfolders(0),
      m_bSubfolderBookmarks(0),
      m_bPdfOnly(0),
      m_bPointToFirstFile(0),
      m_bTransferBookmarks(0),
      m_bFileExtensions(0),
      m_bSort(0),
      m_hIcon(nullptr)
{
}

// The icon loaded in OnInitDialog belongs to the dialog; it stays null if the dialog was never
// opened.
CDlgInputFolderInformation::~CDlgInputFolderInformation()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

void CDlgInputFolderInformation::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDER_PATH, m_strFolderPath);
    DDX_Check(pDX, IDC_INCLUDE_SUBFOLDERS, m_bIncludeSubfolders);
    DDX_Check(pDX, IDC_SUBFOLDER_BOOKMARKS, m_bSubfolderBookmarks);
    DDX_Check(pDX, IDC_PDF_ONLY, m_bPdfOnly);
    DDX_Check(pDX, IDC_POINT_TO_FIRST_FILE, m_bPointToFirstFile);
    DDX_Check(pDX, IDC_TRANSFER_BOOKMARKS, m_bTransferBookmarks);
    DDX_Check(pDX, IDC_FILE_EXTENSIONS, m_bFileExtensions);
    DDX_Check(pDX, IDC_SORT, m_bSort);
}

BOOL CDlgInputFolderInformation::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReloadIconImage(m_hIcon, kIconDocument);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    m_sortOrder.SubclassDlgItem(IDC_SORT_ORDER, this);
    AddComboStringWithData(m_sortOrder, "Ascending", 0);
    AddComboStringWithData(m_sortOrder, "Descending", 1);
    // The item data are the stored values, 0 for ascending and 1 for descending, so the entry's
    // number selects the item directly.
    SelectComboItemByData(m_sortOrder, static_cast<DWORD_PTR>(m_Entry.m_nSortOrder));

    m_strFolderPath = m_Entry.m_strInputDocument;
    m_bIncludeSubfolders = m_Entry.m_bIncludeSubfolders ? 1 : 0;
    m_bSubfolderBookmarks = m_Entry.m_bHierarchicalFolderBookmarks ? 1 : 0;
    m_bPdfOnly = m_Entry.m_bUsePDFOnly ? 1 : 0;
    m_bPointToFirstFile = m_Entry.m_bPointFolderBookmarkToFirstFile ? 1 : 0;
    m_bTransferBookmarks = m_Entry.m_bTransferBookmarks ? 1 : 0;
    m_bFileExtensions = m_Entry.m_bUseFileExtensionInBookmarks ? 1 : 0;
    m_bSort = m_Entry.m_bSortFilesInFolder ? 1 : 0;
    // The base class call above has already shown the members, but with their initial zeros; this
    // second transfer shows the entry. It must come before UpdateControlStates, which reads the
    // check boxes.
    UpdateData(FALSE);
    UpdateControlStates();
    return TRUE;
}

// Disabling a control does not clear it. A checked subfolder bookmarks box stays checked when
// subfolders are switched off, and OnOK stores it so.
void CDlgInputFolderInformation::UpdateControlStates()
{
    EnableItem(this, IDC_SORT_ORDER, CheckValue(this, IDC_SORT) != 0);
    EnableItem(this, IDC_SUBFOLDER_BOOKMARKS, CheckValue(this, IDC_INCLUDE_SUBFOLDERS) != 0);
}

void CDlgInputFolderInformation::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_Entry.m_bSortFilesInFolder = m_bSort != 0;
    // Stored even when sorting is off, so the chosen direction is still there when the entry is
    // edited again. The folder path is not copied back.
    m_Entry.m_nSortOrder = static_cast<int>(GetComboSelectedData(m_sortOrder, 0));
    m_Entry.m_bIncludeSubfolders = m_bIncludeSubfolders != 0;
    m_Entry.m_bHierarchicalFolderBookmarks = m_bSubfolderBookmarks != 0;
    m_Entry.m_bUsePDFOnly = m_bPdfOnly != 0;
    m_Entry.m_bPointFolderBookmarkToFirstFile = m_bPointToFirstFile != 0;
    m_Entry.m_bTransferBookmarks = m_bTransferBookmarks != 0;
    m_Entry.m_bUseFileExtensionInBookmarks = m_bFileExtensions != 0;
    EndDialog(IDOK);
}
