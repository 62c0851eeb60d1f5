/*
 * Shows a list of problems, each with a warning or error image before it. The rows are copied into
 * the list once, while the dialog opens, so the problems and the information text must be set
 * before it runs.
 */
#include "DlgErrorReport.h"

#include <algorithm>

#include "DialogIcons.h"

#include "mfc/DataExchange.h"

CDlgErrorReport::CDlgErrorReport(CWnd* pParent)
    : CDialog(kTemplateId, pParent),
      m_strInformation("The following errors and warnings have been encountered during the processing."),
      m_hIcon(nullptr)
{
}

CDlgErrorReport::~CDlgErrorReport()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

void CDlgErrorReport::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INFORMATION, m_strInformation);
}

BOOL CDlgErrorReport::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReloadIconImage(m_hIcon, kIconWarning);
    SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));

    m_list.SubclassDlgItem(IDC_PROBLEMS, this);
    // The order must match kImageWarning (0) and kImageError (1), which pick the image of a row
    // below.
    CreateIconImageList(m_images, ILC_COLOR32, {kIconWarning, kIconRemove});
    m_list.SetImageList(&m_images, LVSIL_SMALL);
    CRect area;
    m_list.GetClientRect(&area);
    // The description gets what the other columns (200 + 80), 4 spare pixels and a scroll bar
    // leave: a 600 pixel list with a 17 pixel scroll bar gives 600 - 17 - 284 = 299. It is never
    // narrower than 40.
    m_list.InsertColumn(0, " Description", LVCFMT_LEFT,
                        std::max(40, area.Width() - GetSystemMetrics(SM_CXVSCROLL) - 284));
    m_list.InsertColumn(1, " File Name", LVCFMT_LEFT, 200);
    m_list.InsertColumn(2, "Line Number", LVCFMT_LEFT, 80);
    for (INT_PTR i = 0; i < m_arrProblems.GetSize(); ++i) {
        const CProblemDescription& problem = m_arrProblems[i];
        const int row = static_cast<int>(i);
        m_list.InsertItem(row, problem.m_strDescription, problem.m_bError ? kImageError : kImageWarning);
        m_list.SetItemText(row, 1, problem.m_strFileName);
        CString line;
        line.Format("%d", problem.m_nLineNumber);
        m_list.SetItemText(row, 2, line);
    }
    return TRUE;
}
