/*
 * Edits four texts and a bookmark zoom. The texts travel through the data exchange, while the zoom
 * is selected after the combo box is filled and read back by hand on OK.
 */
#include "DlgMergeDocumentProperties.h"

#include "ComboHelpers.h"

#include "mfc/DataExchange.h"

CDlgMergeDocumentProperties::CDlgMergeDocumentProperties(CWnd* pParent)
    : CDialog(kTemplateId, pParent), m_nBookmarksFitType(0)
{
}

void CDlgMergeDocumentProperties::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_AUTHOR, m_strAuthor);
    DDX_Text(pDX, IDC_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_KEYWORDS, m_strKeywords);
}

BOOL CDlgMergeDocumentProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_zoom.SubclassDlgItem(IDC_BOOKMARK_ZOOM, this);
    static const char* const kZooms[] = {"Inherit Zoom", "Fit Page", "Fit Width", "Fit Visible", "Actual Size"};
    // Each item's data is its position, from 0 for "Inherit Zoom" to 4 for "Actual Size", so the
    // order of the names defines the stored fit type.
    for (DWORD_PTR i = 0; i < sizeof kZooms / sizeof kZooms[0]; ++i)
        AddComboStringWithData(m_zoom, kZooms[i], i);
    // A fit type the list does not hold shows the list's first entry.
    (void)SelectComboItemByData(m_zoom, static_cast<DWORD_PTR>(m_nBookmarksFitType));
    return TRUE;
}

void CDlgMergeDocumentProperties::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // An unknown fit type is therefore replaced on OK by that of the item shown: 7 would come back
    // as 0.
    m_nBookmarksFitType = static_cast<int>(GetComboSelectedData(m_zoom, 0));
    EndDialog(IDOK);
}
