/*
 * Gives the dialogs shared helpers for changing controls by id, answering tool-tip requests,
 * checking search patterns and setting a frame font. The helpers that look a control up with
 * GetDlgItem skip an id the dialog lacks, so one list of ids can serve differing templates.
 */
#include "internal/DialogControls.h"

#include "HostUi.h"
#include "LanguageTable.h"
#include "RegularExpression.h"

#include "mfc/MessageBox.h"
#include "mfc/WinApp.h"

void EnableItem(CWnd* dialog, int id, bool enable)
{
    if (CWnd* item = dialog->GetDlgItem(id))
        item->EnableWindow(enable ? TRUE : FALSE);
}

int CheckValue(const CWnd* dialog, int id)
{
    // The third state of a three-state box also gives 0.
    return dialog->IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0;
}

void SetCheck(CWnd* dialog, int id, int value)
{
    dialog->CheckDlgButton(id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void ShowItem(CWnd* dialog, int id, bool show)
{
    if (CWnd* item = dialog->GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void ShowMessageBox(LPCSTR text)
{
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int ToolTipControlId(const NMHDR* pNMHDR)
{
    const auto* info = reinterpret_cast<const NMTTDISPINFOA*>(pNMHDR);
    // With TTF_IDISHWND set, idFrom holds the control's window handle instead of its id, so the id
    // has to be asked from the window.
    if ((info->uFlags & TTF_IDISHWND) != 0)
        return ::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom));
    return static_cast<int>(pNMHDR->idFrom);
}

bool AnswerToolTip(NMHDR* pNMHDR, LRESULT* pResult, const ToolTipText* table, size_t count)
{
    const int id = ToolTipControlId(pNMHDR);
    for (size_t i = 0; i < count; ++i) {
        if (table[i].id == id) {
            // Only the pointer is handed over, so the table's text must stay valid while the tip
            // uses it.
            reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->lpszText = const_cast<LPSTR>(table[i].text);
            *pResult = 0;
            return true;
        }
    }
    return false;
}

bool CheckSearchPattern(LPCSTR pattern, bool regularExpression, bool emptyAllowed)
{
    const bool empty = pattern == nullptr || *pattern == 0;
    CString message(GetLanguageText("IDS_SEARCH_PATTERN_IS_EMPTY_OR_INVALID", ""));
    // Handled before the regular expression test, so IsValidRegex never gets a null or empty
    // pattern, and an allowed empty one passes in either mode.
    if (empty) {
        if (emptyAllowed)
            return true;
        AlertHostNote(message);
        return false;
    }
    CString reason;
    if (regularExpression && !IsValidRegex(pattern, reason)) {
        message += "\n";
        message += reason;
        AlertHostNote(message);
        return false;
    }
    return true;
}

CFrameFont::~CFrameFont()
{
    // WM_SETFONT does not pass ownership to the control, so this object must outlive the frames'
    // use of the font.
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
}

void CFrameFont::Apply(CWnd* dialog, int height, int weight, std::initializer_list<int> ids)
{
    // Later calls reuse the first font: Apply with height 16 and then 20 still sets 16.
    if (m_hFont == nullptr)
        m_hFont = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    for (int id : ids) {
        if (CWnd* frame = dialog->GetDlgItem(id))
            frame->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), TRUE);
    }
}
