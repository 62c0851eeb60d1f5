// CHyperLink: a static text that looks and acts as a link.
#pragma once

#include "mfc/Static.h"
#include "mfc/ToolTipCtrl.h"

#include <functional>

// Attach it to a static of a dialog (SubclassDlgItem or DDX_Control), then
// set its target. It draws its text in the link colour (the visited colour
// once clicked, the hover colour under the mouse), underlined unless told
// otherwise, shows the hand cursor and its tool-tip, and on a click runs
// its handler, or opens its URL with the shell verb "open" when it has no
// handler. A click on a link with neither reaches the parent as STN_CLICKED.
class CHyperLink : public CStatic {
public:
    CHyperLink();

    void SetURL(const CString& url);
    CString GetURL() const { return m_url; }
    // Replaces opening the URL (a help topic, say).
    void SetClickHandler(std::function<void()> handler);
    void SetColours(COLORREF link, COLORREF visited, COLORREF hover = CLR_INVALID);
    void SetUnderline(bool underline);
    void SetVisited(bool visited = true);
    bool GetVisited() const { return m_visited; }
    void SetLinkCursor(HCURSOR cursor);
    void SetToolTipText(LPCSTR text);
    COLORREF GetLinkColour() const { return m_linkColour; }

protected:
    // A click: the handler, else the URL opened; marks the link visited.
    virtual void OnClicked();
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint();
    void OnMouseMove(UINT nFlags, CPoint point);
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()

private:
    void MakeClickable();

    CString m_url;
    std::function<void()> m_handler;
    COLORREF m_linkColour = RGB(0, 0, 238);
    COLORREF m_visitedColour = RGB(85, 26, 139);
    COLORREF m_hoverColour = RGB(0, 0, 238);
    bool m_underline = true;
    bool m_visited = false;
    bool m_hover = false;
    HCURSOR m_cursor = nullptr;
    CToolTipCtrl m_tip;
};
