// Small hands for the dialogs' controls: enabling, check boxes, help
// topics, the class library's message box and a bold frame font.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "mfc/Wnd.h"

// Enables or disables the dialog's control, when it exists.
void EnableItem(CWnd* dialog, int id, bool enable);
// 1 when the check box or radio button is checked, else 0.
int CheckValue(const CWnd* dialog, int id);
void SetCheck(CWnd* dialog, int id, int value);
// Shows the control only when `show` is set.
void ShowItem(CWnd* dialog, int id, bool show);
// The class library's message box: OK button, exclamation icon, the
// application's name as caption.
void ShowMessageBox(LPCSTR text);

// A search pattern a dialog is about to accept: not empty (unless that is
// allowed) and, when it is a regular expression, one that compiles. A
// plain text is searched for as it stands, so it always passes. Otherwise
// the host's alert "IDS_SEARCH_PATTERN_IS_EMPTY_OR_INVALID", with the
// compiler's reason for a regular expression, and false.
bool CheckSearchPattern(LPCSTR pattern, bool regularExpression, bool emptyAllowed);

// One control's tool-tip text, for a dialog's table of them.
struct ToolTipText {
    int id;
    const char* text;
};
// The id of the control a TTN_NEEDTEXT notification asks about.
int ToolTipControlId(const NMHDR* pNMHDR);
// Answers a TTN_NEEDTEXT notification with the table's text for its
// control; false when the table has none (the notification goes on).
bool AnswerToolTip(NMHDR* pNMHDR, LRESULT* pResult, const ToolTipText* table, size_t count);
template <size_t N>
bool AnswerToolTip(NMHDR* pNMHDR, LRESULT* pResult, const ToolTipText (&table)[N])
{
    return AnswerToolTip(pNMHDR, pResult, table, N);
}

// A "Tahoma" font of the height and weight, put on the dialog's frames;
// deleted with the object.
class CFrameFont {
public:
    CFrameFont() = default;
    ~CFrameFont();
    CFrameFont(const CFrameFont&) = delete;
    CFrameFont& operator=(const CFrameFont&) = delete;

    // Creates the font (once) and sets it on each control of the list.
    void Apply(CWnd* dialog, int height, int weight, std::initializer_list<int> ids);

private:
    HFONT m_hFont = nullptr;
};
