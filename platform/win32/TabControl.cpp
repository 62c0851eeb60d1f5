// The "SysTabControl32" class: tabs with texts and item data, one selected.
#include "internal/ControlUi.h"
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"
#include "win32/JsonValue.h"

#include <algorithm>

namespace win32 {

namespace {

struct Tab {
    std::string text;
    int image = -1;
    LPARAM data = 0;
};

struct TabState : ControlState {
    std::vector<Tab> tabs;
    int current = -1;
    HIMAGELIST images = nullptr;
};

TabState* State(HWND hWnd)
{
    return StateOf<TabState>(hWnd);
}

bool Valid(const TabState* s, long long index)
{
    return index >= 0 && index < static_cast<long long>(s->tabs.size());
}

void DrawTabs(HWND hWnd)
{
    TabState* s = State(hWnd);
    HDC dc = WindowSurface(hWnd);
    if (s == nullptr || dc == nullptr)
        return;
    SaveDC(dc);
    SelectObject(dc, ControlFont());
    RECT client;
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT page{0, 20, client.right, client.bottom};
    DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
    int x = 2;
    for (size_t i = 0; i < s->tabs.size(); ++i) {
        int width = static_cast<int>(s->tabs[i].text.size()) * 6 + 12;
        bool current = static_cast<int>(i) == s->current;
        RECT tab{x, current ? 0 : 2, x + width, 21};
        FillRect(dc, &tab, GetSysColorBrush(current ? COLOR_WINDOW : COLOR_BTNFACE));
        DrawEdge(dc, &tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        DrawTextA(dc, s->tabs[i].text.c_str(), -1, &tab, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        x += width;
    }
    RestoreDC(dc, -1);
}

}  // namespace

LRESULT TabControlProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TabState* s = State(hWnd);
    if (s == nullptr)
        return 0;
    auto* item = reinterpret_cast<TCITEMA*>(lParam);
    long long index = static_cast<long long>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(s->tabs.size());
    case TCM_INSERTITEMA: {
        if (item == nullptr || index < 0)
            return -1;
        Tab tab;
        if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr)
            tab.text = item->pszText;
        if ((item->mask & TCIF_IMAGE) != 0)
            tab.image = item->iImage;
        if ((item->mask & TCIF_PARAM) != 0)
            tab.data = item->lParam;
        int at = static_cast<int>(std::min<long long>(index, static_cast<long long>(s->tabs.size())));
        s->tabs.insert(s->tabs.begin() + at, tab);
        if (s->current < 0)
            s->current = 0;  // the first tab is selected
        else if (s->current >= at)
            ++s->current;
        InvalidateRect(hWnd, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
        if (item == nullptr || !Valid(s, index))
            return FALSE;
        Tab& tab = s->tabs[static_cast<size_t>(index)];
        bool set = message == TCM_SETITEMA;
        if ((item->mask & TCIF_TEXT) != 0) {
            if (set)
                tab.text = item->pszText != nullptr ? item->pszText : "";
            else
                CopyTextOut(tab.text, item->pszText, item->cchTextMax);
        }
        if ((item->mask & TCIF_IMAGE) != 0)
            set ? void(tab.image = item->iImage) : void(item->iImage = tab.image);
        if ((item->mask & TCIF_PARAM) != 0)
            set ? void(tab.data = item->lParam) : void(item->lParam = tab.data);
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEITEM:
        if (!Valid(s, index))
            return FALSE;
        s->tabs.erase(s->tabs.begin() + index);
        if (s->current == index)
            s->current = s->tabs.empty() ? -1 : 0;
        else if (s->current > index)
            --s->current;
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        s->tabs.clear();
        s->current = -1;
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETCURSEL:
        return s->current;
    case TCM_SETCURSEL: {
        // The program's choice: no notification.
        if (!Valid(s, index))
            return -1;
        int previous = s->current;
        s->current = static_cast<int>(index);
        InvalidateRect(hWnd, nullptr, TRUE);
        return previous;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case WM_PAINT:
        DrawTabs(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

bool TabSelect(HWND tab, const std::string& name, const UiValue& item, std::string& error)
{
    TabState* s = State(tab);
    int at = -1;
    if (item.kind == UiValue::Kind::Index) {
        at = item.index;
    } else if (item.kind == UiValue::Kind::Text) {
        for (size_t i = 0; i < s->tabs.size(); ++i) {
            if (s->tabs[i].text == item.text) {
                at = static_cast<int>(i);
                break;
            }
        }
        if (at < 0) {
            error = name + " has no tab " + JsonQuote(item.text);
            return false;
        }
    }
    if (!Valid(s, at)) {
        error = name + " has no tab " + std::to_string(at) + " (" + std::to_string(s->tabs.size()) + " tabs)";
        return false;
    }
    SetFocus(tab);
    if ((s = State(tab)) == nullptr || s->current == at)
        return true;
    // The parent may keep the current tab (TCN_SELCHANGING answered TRUE):
    // the click then changes nothing, which is no failure of the step.
    NMHDR nm{};
    nm.code = TCN_SELCHANGING;
    if (NotifyParentRecord(tab, &nm) != 0)
        return true;
    if ((s = State(tab)) == nullptr || !Valid(s, at))
        return true;
    s->current = at;
    InvalidateRect(tab, nullptr, TRUE);
    nm.code = TCN_SELCHANGE;
    NotifyParentRecord(tab, &nm);
    return true;
}

std::string TabValue(HWND tab)
{
    TabState* s = State(tab);
    if (s == nullptr || !Valid(s, s->current))
        return "null";
    return JsonQuote(s->tabs[static_cast<size_t>(s->current)].text);
}

}  // namespace win32
