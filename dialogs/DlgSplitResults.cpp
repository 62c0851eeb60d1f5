/*
 * Shows what a split or merge produced and opens the output folder or the error log on request.
 * The caller fills the public members before the dialog runs; OnInitDialog turns them into
 * controls once, and SetListExtent then measures the finished list. The dialog owns its font and
 * icon, which the controls merely borrow.
 */
#include "DlgSplitResults.h"

#include "DialogIcons.h"
#include "PathText.h"
#include "ShellHelpers.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDlgSplitResults, CDialog)
    ON_BN_CLICKED(IDC_OPEN_FOLDER, &CDlgSplitResults::OnOpenFolder)
    ON_BN_CLICKED(IDC_VIEW_ERRORS, &CDlgSplitResults::OnViewErrors)
END_MESSAGE_MAP()

CDlgSplitResults::CDlgSplitResults(CWnd* pParent) : CDialog(kTemplateId, pParent), m_hBoldFont(nullptr), m_hIcon(nullptr) {}

// The controls do not free a font or icon they were given, so both are released here; either is
// null if OnInitDialog never ran.
CDlgSplitResults::~CDlgSplitResults()
{
    if (m_hBoldFont != nullptr)
        DeleteObject(m_hBoldFont);
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

BOOL CDlgSplitResults::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReloadIconImage(m_hIcon, kIconResults);
    SendDlgItemMessage(IDC_RESULTS_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    ReplaceFont(m_hBoldFont, CreateFontA(13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
    if (CWnd* message = GetDlgItem(IDC_RESULTS_MESSAGE)) {
        message->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hBoldFont), TRUE);
        message->SetWindowText(m_strMessage);
    }
    m_list.SubclassDlgItem(IDC_RESULTS_LIST, this);
    for (INT_PTR i = 0; i < m_arrOutputPaths.GetSize(); ++i)
        m_list.AddString(GetFileName(m_arrOutputPaths[i]));
    for (INT_PTR i = 0; i < m_arrExtraLines.GetSize(); ++i)
        m_list.AddString(m_arrExtraLines[i]);
    // Needs the complete list, since the widths are measured from its entries.
    SetListExtent();
    if (CWnd* errors = GetDlgItem(IDC_VIEW_ERRORS))
        errors->ShowWindow(m_strErrorLogPath.IsEmpty() ? SW_HIDE : SW_SHOW);
    if (CWnd* folder = GetDlgItem(IDC_OPEN_FOLDER))
        folder->ShowWindow(m_strOutputFolder.IsEmpty() ? SW_HIDE : SW_SHOW);
    return TRUE;
}

void CDlgSplitResults::SetListExtent()
{
    HDC dc = ::GetDC(m_list.m_hWnd);
    if (dc == nullptr)
        return;
    HFONT font = reinterpret_cast<HFONT>(m_list.SendMessage(WM_GETFONT));
    // Text is measured in the list's own font; a null WM_GETFONT answer means the system font,
    // which a fresh DC already has selected.
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    int widest = 0;
    for (int i = 0; i < m_list.GetCount(); ++i) {
        CString text;
        m_list.GetText(i, text);
        SIZE size{};
        GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
        widest = std::max<int>(widest, size.cx);
    }
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (old != nullptr)
        SelectObject(dc, old);
    ::ReleaseDC(m_list.m_hWnd, dc);
    // With entries 120 and 200 pixels wide and an average character of 6, the extent is 206.
    m_list.SetHorizontalExtent(widest + metrics.tmAveCharWidth);
}

void CDlgSplitResults::OnOpenFolder()
{
    ShellExecuteWithVerb(m_strOutputFolder, "open", "");
    EndDialog(IDOK);
}

void CDlgSplitResults::OnViewErrors()
{
    ShellExecuteWithVerb(m_strErrorLogPath, "open", "");
}
