// The "tooltips_class32" class: the texts shown when the mouse rests on a
// tool, and the tool-tip a person sees on a control.
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"

#include <algorithm>
#include <cstring>

namespace win32 {

namespace {

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    bool callback = false;
    std::string text;
    LPARAM data = 0;
};

struct ToolTipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
};

ToolTipState* State(HWND hWnd)
{
    return StateOf<ToolTipState>(hWnd);
}

Tool* FindTool(ToolTipState* s, HWND hwnd, UINT_PTR id)
{
    for (Tool& t : s->tools) {
        if (t.hwnd == hwnd && t.id == id)
            return &t;
    }
    return nullptr;
}

void StoreText(Tool& tool, LPCSTR text)
{
    tool.callback = text == LPSTR_TEXTCALLBACKA;
    tool.text = tool.callback || text == nullptr || IS_INTRESOURCE(text) ? std::string() : std::string(text);
}

// Asks the window for a tool's text with TTN_NEEDTEXT; empty when it gives
// none.
std::string AskText(HWND from, HWND ask, UINT_PTR id, UINT flags, LPARAM data)
{
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = from;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_NEEDTEXTA;
    info.uFlags = flags;
    info.lParam = data;
    int ctrlId = (flags & TTF_IDISHWND) != 0 ? GetDlgCtrlID(reinterpret_cast<HWND>(id)) : static_cast<int>(id);
    SendMessageA(ask, WM_NOTIFY, static_cast<WPARAM>(ctrlId), reinterpret_cast<LPARAM>(&info));
    if (info.lpszText == nullptr || info.lpszText == LPSTR_TEXTCALLBACKA || IS_INTRESOURCE(info.lpszText))
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    return info.lpszText;
}

std::string TextOf(HWND tip, const Tool& tool)
{
    if (!tool.callback)
        return tool.text;
    WindowRecord* r = FindWindowRecord(tip);
    HWND ask = r != nullptr && r->owner != nullptr ? r->owner : tool.hwnd;
    return AskText(tip, ask, tool.id, tool.flags, tool.data);
}

}  // namespace

LRESULT ToolTipProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ToolTipState* s = State(hWnd);
    if (s == nullptr)
        return 0;
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (message) {
    case TTM_ADDTOOLA: {
        if (info == nullptr)
            return FALSE;
        Tool* existing = FindTool(s, info->hwnd, info->uId);
        Tool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.data = info->lParam;
        StoreText(tool, info->lpszText);
        if (existing != nullptr)
            *existing = tool;
        else
            s->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA:
        if (info != nullptr) {
            s->tools.erase(std::remove_if(s->tools.begin(), s->tools.end(),
                                          [&](const Tool& t) { return t.hwnd == info->hwnd && t.id == info->uId; }),
                           s->tools.end());
        }
        return 0;
    case TTM_UPDATETIPTEXTA:
        if (info != nullptr) {
            if (Tool* t = FindTool(s, info->hwnd, info->uId))
                StoreText(*t, info->lpszText);
        }
        return 0;
    case TTM_GETTEXTA:
        if (info != nullptr && info->lpszText != nullptr) {
            Tool* t = FindTool(s, info->hwnd, info->uId);
            std::string text = t != nullptr ? TextOf(hWnd, *t) : std::string();
            // The caller's buffer holds 80 characters unless wParam says more.
            int size = wParam != 0 ? static_cast<int>(wParam) : 80;
            CopyTextOut(text, info->lpszText, size);
        }
        return 0;
    case TTM_GETTOOLINFOA: {
        Tool* t = info != nullptr ? FindTool(s, info->hwnd, info->uId) : nullptr;
        if (t == nullptr)
            return FALSE;
        info->uFlags = t->flags;
        info->rect = t->rect;
        info->lParam = t->data;
        return TRUE;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s->tools.size());
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int previous = s->maxWidth;
        s->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_RELAYEVENT:
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

void EnableToolTipsFor(HWND hWnd, bool enable)
{
    if (WindowRecord* r = FindWindowRecord(hWnd))
        r->toolTips = enable;
}

bool ToolTipTextOf(HWND control, std::string& text)
{
    WindowRecord* c = FindWindowRecord(control);
    if (c == nullptr)
        return false;
    // A tool-tip window (any of the process) that holds a tool for the
    // control and is active.
    for (HWND tip : AllWindowsOfClass(TOOLTIPS_CLASS)) {
        ToolTipState* s = State(tip);
        if (s == nullptr || !s->active)
            continue;
        for (const Tool& tool : s->tools) {
            bool matches = (tool.flags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(tool.id) == control
                                                             : tool.hwnd == control;
            if (matches) {
                text = TextOf(tip, tool);
                return !text.empty();
            }
        }
    }
    // The parents that enabled tool-tips ask their own handlers.
    for (HWND p = c->parent; p != nullptr; p = GetParent(p)) {
        WindowRecord* pr = FindWindowRecord(p);
        if (pr == nullptr)
            break;
        if (pr->toolTips) {
            text = AskText(p, p, reinterpret_cast<UINT_PTR>(control), TTF_IDISHWND, 0);
            return !text.empty();
        }
        if (pr->parent == nullptr)
            break;
    }
    return false;
}

}  // namespace win32
