/*
 * Edits the page range, order and bookmark options of one PDF input. OnInitDialog opens the
 * document to count its pages and turns the entry's zero-based range into the one-based numbers
 * shown; with no pages it ends the dialog as cancelled. OnOK reads the controls, checks the
 * numbers against that count and only then writes m_Entry, so a refused or cancelled edit leaves
 * the entry unchanged.
 */
#include "DlgCombineDocumentSettings.h"

#include <algorithm>

#include "AcrobatDoc.h"
#include "ComboHelpers.h"
#include "HostFileSystem.h"
#include "PageSubset.h"

#include "mfc/DataExchange.h"

// Both check boxes go straight to UpdateControlStates, as they do no more than switch other
// controls on and off.
BEGIN_MESSAGE_MAP(CDlgCombineDocumentSettings, CDialog)
    ON_BN_CLICKED(IDC_ALL_PAGES, &CDlgCombineDocumentSettings::UpdateControlStates)
    ON_BN_CLICKED(IDC_BOOKMARK_WITH_TITLE, &CDlgCombineDocumentSettings::UpdateControlStates)
END_MESSAGE_MAP()

CDlgCombineDocumentSettings::CDlgCombineDocumentSettings(CWnd* pParent)
    : CDialog(kTemplateId, pParent),
      m_bInterleaveMode(false),
      m_nPageCount(0),
      m_nFirstPage(1),
      m_nLastPage(1),
      m_bAllPages(1),
      m_bReverse(0),
      m_bBookmarkWithTitle(0),
      m_bTransferBookmarks(0),
      m_nPagesToInterleave(1),
      m_nIndent(0)
{
}

void CDlgCombineDocumentSettings::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILE, m_strFile);
    DDX_Text(pDX, IDC_FIRST_PAGE, m_nFirstPage);
    DDX_Text(pDX, IDC_LAST_PAGE, m_nLastPage);
    DDX_Text(pDX, IDC_TOTAL_PAGES, m_strTotalPages);
    DDX_Check(pDX, IDC_ALL_PAGES, m_bAllPages);
    DDX_Check(pDX, IDC_REVERSE, m_bReverse);
    DDX_Text(pDX, IDC_PAGES_TO_INTERLEAVE, m_nPagesToInterleave);
    DDX_Check(pDX, IDC_BOOKMARK_WITH_TITLE, m_bBookmarkWithTitle);
    DDX_Text(pDX, IDC_BOOKMARK_TITLE, m_strBookmarkTitle);
    DDX_Check(pDX, IDC_TRANSFER_BOOKMARKS, m_bTransferBookmarks);
    DDX_Text(pDX, IDC_INDENT, m_nIndent);
}

BOOL CDlgCombineDocumentSettings::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CString& path = m_Entry.m_strInputDocument;
    m_nPageCount = 0;
    bool accessible = true;
    if (FolderExists(path)) {
        // A folder has its own editor.
    } else if (IsPdfFile(path)) {
        CAcrobatDoc document;
        accessible = document.Open(path);
        if (accessible)
            m_nPageCount = document.GetNumPages();
    } else {
        // A file gone since it was listed is said to be gone; another type
        // (converted when merged) has no pages to choose from.
        accessible = FileExists(path);
    }
    if (!accessible) {
        CString message;
        message.Format("Document %s does not exists or can't be accessed.", static_cast<LPCSTR>(path));
        ShowMessageBox(message);
    }
    // Folders, other file types and documents that did not open all arrive here with a count of 0.
    // Ending the dialog during its initialisation means it is not shown.
    if (m_nPageCount <= 0) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_frameFont.Apply(this, -12, 800, {1160, 1161, 1162});

    // Entries count pages from 0, the fields from 1: a stored 2 to 6 is shown as 3 to 7.
    m_nFirstPage = m_Entry.m_nStartPage + 1;
    m_nLastPage = m_Entry.m_nLastPage + 1;
    // A negative last page means up to the end. In a document of 10 pages, both 0 to -1 and 0 to 9
    // are shown as all pages.
    m_bAllPages = m_Entry.m_nStartPage == 0 && (m_Entry.m_nLastPage < 0 || m_Entry.m_nLastPage + 1 == m_nPageCount);
    if (m_bAllPages)
        m_nLastPage = m_nPageCount;
    m_strFile = path;
    m_strBookmarkTitle = m_Entry.m_strBookmarkTitle;
    m_bTransferBookmarks = m_Entry.m_bTransferBookmarks ? 1 : 0;
    m_bReverse = m_Entry.m_bReversePageOrder ? 1 : 0;
    m_nIndent = m_Entry.m_nIndent;
    // The entry has no flag for this option; a title that is not empty stands for it.
    m_bBookmarkWithTitle = m_Entry.m_strBookmarkTitle.IsEmpty() ? 0 : 1;

    m_subset.SubclassDlgItem(IDC_PAGE_SUBSET, this);
    // The items must be in the combo before one can be selected by its data.
    FillPageSubsetCombo(m_subset);
    SelectComboItemByData(m_subset, static_cast<DWORD_PTR>(m_Entry.m_nPageSubset));
    m_strTotalPages.Format("(Total number of pages: %d)", m_nPageCount);
    m_nPagesToInterleave = m_Entry.m_nNumPagesPerInsert;
    SetDlgItemText(IDC_INTERLEAVE_NOTE, "This option is applicable only in \"Interleave Pages\" merging mode.");

    UpdateData(FALSE);
    UpdateControlStates();
    return TRUE;
}

void CDlgCombineDocumentSettings::UpdateControlStates()
{
    // Reads the boxes themselves, because the members follow a click only at the next
    // UpdateData(TRUE).
    const bool allPages = CheckValue(this, IDC_ALL_PAGES) != 0;
    const bool withTitle = CheckValue(this, IDC_BOOKMARK_WITH_TITLE) != 0;
    EnableItem(this, IDC_FIRST_PAGE, !allPages);
    EnableItem(this, IDC_LAST_PAGE, !allPages);
    EnableItem(this, IDC_BOOKMARK_TITLE, withTitle);
    EnableItem(this, IDC_INDENT, withTitle);
    EnableItem(this, IDC_PAGES_TO_INTERLEAVE, m_bInterleaveMode);
}

void CDlgCombineDocumentSettings::OnOK()
{
    // Fails when a number field does not hold a number; the data exchange has then told the user
    // already.
    if (!UpdateData(TRUE))
        return;
    const int pages = m_nPageCount;
    if (pages > 0 && m_nLastPage > pages) {
        ShowMessageBox("Last page number is greater than total number of pages.");
        return;
    }
    if (m_nFirstPage < 1) {
        ShowMessageBox("Starting page number should equal or greater than 1.");
        return;
    }
    // The order of the two numbers does not matter when all pages are taken, since they are not
    // stored then.
    if (m_nFirstPage > m_nLastPage && !m_bAllPages) {
        ShowMessageBox("Starting page number is greater than last page number.");
        return;
    }
    if (m_nIndent < 0 || m_nIndent > kMaxIndent) {
        ShowMessageBox("Bookmark indent is outside of the valid range (0...20).");
        return;
    }
    if (m_bAllPages) {
        // Stored as an open range and not as the present count, so the entry still means the whole
        // document if its page count changes later.
        m_Entry.m_nStartPage = 0;
        m_Entry.m_nLastPage = -1;
    } else {
        // Back to counting from 0: 3 to 7 is stored as 2 to 6.
        m_Entry.m_nStartPage = std::max(m_nFirstPage - 1, 0);
        m_Entry.m_nLastPage = std::min(m_nLastPage - 1, pages - 1);
    }
    m_Entry.m_bReversePageOrder = m_bReverse != 0;
    if (m_bBookmarkWithTitle) {
        m_Entry.m_strBookmarkTitle = m_strBookmarkTitle;
        m_Entry.m_nIndent = m_nIndent;
    } else {
        // Clearing the title is what records the unticked box, as OnInitDialog derives the tick
        // from it.
        m_Entry.m_strBookmarkTitle.Empty();
        m_Entry.m_nIndent = 0;
    }
    m_Entry.m_bTransferBookmarks = m_bTransferBookmarks != 0;
    m_Entry.m_nPageSubset = static_cast<int>(GetComboSelectedData(m_subset, kPageSubsetAll));
    // Outside interleave mode the field is disabled and the entry keeps the number it had.
    if (m_bInterleaveMode)
        m_Entry.m_nNumPagesPerInsert = m_nPagesToInterleave;
    EndDialog(IDOK);
}
