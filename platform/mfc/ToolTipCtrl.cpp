/*
 * Wraps a tool-tip window whose tools are named by a window and an id. FillInfo builds that name
 * for adding, deleting, updating and reading alike, so a tool is found again only with the same
 * pWnd and nIDTool it was added with.
 */
#include "mfc/ToolTipCtrl.h"

#include <string>

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    RECT none{0, 0, 0, 0};
    return CreateEx(0, TOOLTIPS_CLASS, "", WS_POPUP | dwStyle, none, pParentWnd, 0);
}

void CToolTipCtrl::FillInfo(TOOLINFO& info, CWnd* pWnd, UINT_PTR nIDTool) const
{
    // Callers pass an uninitialised structure; clearing it here leaves the text and rectangle
    // empty unless they fill them in afterwards.
    info = TOOLINFO{};
    info.cbSize = sizeof info;
    HWND tool = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    if (nIDTool == 0) {
        // The control itself is the tool; the window that holds it hears
        // the text requests.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        // A tool window without a parent stands in as its own holder.
        info.hwnd = ::GetParent(tool) != nullptr ? ::GetParent(tool) : tool;
        info.uId = reinterpret_cast<UINT_PTR>(tool);
    } else {
        // A nonzero id names an area inside pWnd, so the window itself is the holder and the id is
        // passed as it is.
        info.uFlags = TTF_SUBCLASS;
        info.hwnd = tool;
        info.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == nullptr)
        return FALSE;
    TOOLINFO info;
    FillInfo(info, pWnd, nIDTool);
    if (lpRectTool != nullptr)
        info.rect = *lpRectTool;
    info.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info;
    FillInfo(info, pWnd, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO info;
    FillInfo(info, pWnd, nIDTool);
    info.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    TOOLINFO info;
    FillInfo(info, pWnd, nIDTool);
    std::string text(1024, '\0');
    // The control writes into this buffer, and wParam tells it the capacity. As the buffer starts
    // out all zero, no answer reads as empty text, and c_str() drops the unused tail.
    info.lpszText = &text[0];
    SendMessage(TTM_GETTEXTA, text.size(), reinterpret_cast<LPARAM>(&info));
    str = text.c_str();
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT));
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate));
}

void CToolTipCtrl::RelayEvent(LPMSG)
{
    // Tool-tips show through the UI driver's hover step; there is nothing
    // to follow.
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}
