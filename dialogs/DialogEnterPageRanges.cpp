#include "DialogEnterPageRanges.h"

#include <algorithm>

#include "StringHelpers.h"

#include "mfc/DataExchange.h"

#include "internal/DialogControls.h"

CDialogEnterPageRanges::CDialogEnterPageRanges(CWnd* pParent) : CDialog(kTemplateId, pParent) {}

BOOL CDialogEnterPageRanges::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableItem(this, IDC_SEPARATE, m_bSeparateDocumentsEnabled);
    return TRUE;
}

void CDialogEnterPageRanges::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PAGES, m_strPages);
    DDX_Check(pDX, IDC_SEPARATE, m_bSeparateDocuments);
}

bool CDialogEnterPageRanges::ParseRangeItem(const CString& itemText)
{
    CString item = itemText;
    item.Trim();
    if (item.IsEmpty())
        return false;
    if (item[0] == '"' || item[0] == '\'') {
        CString text = item.Mid(1);
        const int end = text.FindOneOf("\"'");
        if (end >= 0)
            text = text.Left(end);
        if (text.IsEmpty())
            return false;
        AddTextItemRange(m_Group, text, false, true, false);
        return true;
    }
    CPageItem page;
    if (ParsePageItem(item, page) != PageItemStatus::Parsed)
        return false;
    const int low = std::min(page.nFirst, page.nLast);
    const int high = std::max(page.nFirst, page.nLast);
    if (m_nTotalPages > 0 && high > m_nTotalPages) {
        ShowMessageBox("Page number exceeds a total page count for the current document.\nPlease enter a smaller "
                       "number.");
        return false;
    }
    m_Group.AddRange(low - 1, high - low + 1, page.nOptions);
    return true;
}

void CDialogEnterPageRanges::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_strPages.Trim();
    m_arrItems.RemoveAll();
    m_Group.Reset();
    if (m_strPages.IsEmpty() || !SplitText(m_strPages, ",", m_arrItems) || m_arrItems.GetSize() == 0) {
        ShowMessageBox("Please enter at least one valid page number or page range.");
        return;
    }
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) {
        if (!ParseRangeItem(m_arrItems[i])) {
            CString message;
            message.Format("One of the pages (or page ranges) is not correctly specified.\nPlease check item number "
                           "%d (%s).",
                           static_cast<int>(i + 1), m_arrItems[i].GetString());
            ShowMessageBox(message);
            return;
        }
    }
    EndDialog(IDOK);
}
