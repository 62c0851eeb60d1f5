/*
 * Turns a static text control into a clickable link that either runs a handler or opens its URL
 * through the shell. A click arrives as a notification reflected from the parent, runs OnClicked
 * and marks the link visited. The setters store state and invalidate where the look changes, and
 * OnPaint draws everything from that state.
 */
#include "mfc/HyperLink.h"

#include "win32/Shell.h"

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CHyperLink::CHyperLink() : m_cursor(LoadCursorA(nullptr, IDC_HAND))
{
}

void CHyperLink::MakeClickable()
{
    // A static control reports clicks only with SS_NOTIFY. The style can be changed only once the
    // window exists.
    if (m_hWnd != nullptr)
        ModifyStyle(0, SS_NOTIFY);
}

void CHyperLink::SetURL(const CString& url)
{
    m_url = url;
    MakeClickable();
}

void CHyperLink::SetClickHandler(std::function<void()> handler)
{
    m_handler = std::move(handler);
    MakeClickable();
}

void CHyperLink::SetColours(COLORREF link, COLORREF visited, COLORREF hover)
{
    m_linkColour = link;
    m_visitedColour = visited;
    // CLR_INVALID means no separate hover colour, so the link colour is used.
    m_hoverColour = hover == CLR_INVALID ? link : hover;
    Invalidate();
}

void CHyperLink::SetUnderline(bool underline)
{
    m_underline = underline;
    Invalidate();
}

void CHyperLink::SetVisited(bool visited)
{
    m_visited = visited;
    Invalidate();
}

void CHyperLink::SetLinkCursor(HCURSOR cursor)
{
    m_cursor = cursor;
}

void CHyperLink::SetToolTipText(LPCSTR text)
{
    if (m_hWnd == nullptr)
        return;
    // The tip window is created on the first call and registered once; later calls only replace
    // its text.
    if (m_tip.m_hWnd == nullptr) {
        m_tip.Create(GetParent());
        m_tip.AddTool(this, text);
    } else {
        m_tip.UpdateTipText(text, this);
    }
}

void CHyperLink::OnClicked()
{
    // A handler takes precedence over the URL, which is then not opened.
    if (m_handler)
        m_handler();
    else
        ShellExecuteA(GetParent() != nullptr ? GetParent()->m_hWnd : nullptr, "open", m_url, nullptr, nullptr, SW_SHOWNORMAL);
    SetVisited(true);
}

BOOL CHyperLink::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // With neither a handler nor a URL the click is passed on to the base class. Returning TRUE
    // marks it as handled.
    if (message == WM_COMMAND && HIWORD(wParam) == STN_CLICKED && (m_handler || !m_url.IsEmpty())) {
        OnClicked();
        return TRUE;
    }
    return CStatic::OnChildNotify(message, wParam, lParam, pResult);
}

void CHyperLink::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    LOGFONTA log{};
    log.lfHeight = -11;
    log.lfWeight = FW_NORMAL;
    log.lfUnderline = m_underline ? 1 : 0;
    CFont font;
    font.CreateFontIndirect(&log);
    CFont* previous = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // Hover wins over visited, and visited over the normal colour.
    dc.SetTextColor(m_hover ? m_hoverColour : m_visited ? m_visitedColour : m_linkColour);
    CString text;
    GetWindowText(text);
    dc.DrawText(text, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The local font must be deselected before its destructor runs, because a GDI object should
    // not be deleted while selected into a device context.
    dc.SelectObject(previous);
}

void CHyperLink::OnMouseMove(UINT, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    bool inside = client.PtInRect(point) != FALSE;
    if (inside != m_hover) {
        m_hover = inside;
        Invalidate();
    }
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_cursor == nullptr)
        return FALSE;
    ::SetCursor(m_cursor);
    // TRUE stops further cursor handling, which would put the default cursor back.
    return TRUE;
}
