// The "ListBox" class: entries with item data and a single or multiple
// selection.
#include "internal/ListItems.h"
#include "internal/WindowRecord.h"

namespace win32 {

namespace {

// Either style bit puts the selection in the per-item selected flags plus the caret; with neither,
// curSel alone holds it and -1 means none.
bool IsMulti(const WindowRecord* r)
{
    return (r->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool IsValidIndex(const WindowRecord* r, WPARAM index)
{
    return IsListIndex(r->items, index);
}

// Keeps curSel on the same entry after an insertion. With curSel 2, an insert at 1 moves it to 3
// and an insert at 3 leaves it at 2. A failed insert (-1) changes nothing, and a curSel of -1
// stays -1.
void AfterInsert(WindowRecord* r, int at)
{
    if (at >= 0 && r->curSel >= at)
        ++r->curSel;
}

}  // namespace

LRESULT ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    // Taken before the message is handled, so only cases that leave the list's length alone may
    // rely on it.
    int count = static_cast<int>(r->items.size());
    switch (message) {
    case LB_ADDSTRING: {
        int at = AddListItem(r->items, text != nullptr ? text : "", (r->style & LBS_SORT) != 0);
        AfterInsert(r, at);
        return at;
    }
    case LB_INSERTSTRING: {
        // The cast through LONG_PTR keeps the sign, so a wParam of -1 arrives as -1 and means
        // "append".
        int at = InsertListItem(r->items, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                                text != nullptr ? text : "");
        AfterInsert(r, at);
        return at >= 0 ? at : LB_ERR;
    }
    case LB_DELETESTRING: {
        if (!IsValidIndex(r, wParam))
            return LB_ERR;
        int at = static_cast<int>(wParam);
        r->items.erase(r->items.begin() + at);
        // Deleting the selected entry leaves nothing selected; deleting an earlier one shifts the
        // selection down with its entry, so curSel 4 becomes 3 after entry 1 goes.
        if (r->curSel == at)
            r->curSel = -1;
        else if (r->curSel > at)
            --r->curSel;
        // The answer is the number of entries left, so it is read again after the erase.
        return static_cast<LRESULT>(r->items.size());
    }
    case LB_RESETCONTENT:
        r->items.clear();
        r->curSel = -1;
        r->topIndex = 0;
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_SETCURSEL:
        if (IsMulti(r))
            return LB_ERR;
        if (!IsValidIndex(r, wParam)) {
            // -1 clears the selection and, as on the platform, answers LB_ERR too.
            r->curSel = -1;
            return LB_ERR;
        }
        r->curSel = static_cast<int>(wParam);
        return r->curSel;
    case LB_GETCURSEL:
        // A multiple-selection box answers with the item that has the caret.
        if (IsMulti(r))
            return count > 0 ? r->caret : LB_ERR;
        return r->curSel;
    case LB_SETSEL: {
        if (!IsMulti(r))
            return LB_ERR;
        // Here the index travels in lParam and wParam is the on/off flag, the reverse of the
        // messages that take their index in wParam.
        int at = static_cast<int>(lParam);
        if (at == -1) {
            // Index -1 sets or clears every entry at once and leaves the caret where it was.
            for (auto& item : r->items)
                item.selected = wParam != 0;
            return 0;
        }
        // Widening back to WPARAM lets IsListIndex see the sign again, so other negative values
        // such as -2 are refused.
        if (!IsValidIndex(r, static_cast<WPARAM>(at)))
            return LB_ERR;
        r->items[static_cast<size_t>(at)].selected = wParam != 0;
        r->caret = at;
        return 0;
    }
    case LB_GETSEL:
        if (!IsValidIndex(r, wParam))
            return LB_ERR;
        // Each mode reads its own store: the item's flag for multiple selection, curSel otherwise.
        return IsMulti(r) ? (r->items[wParam].selected ? 1 : 0)
                          : (r->curSel == static_cast<int>(wParam) ? 1 : 0);
    case LB_GETSELCOUNT: {
        if (!IsMulti(r))
            return LB_ERR;
        int n = 0;
        for (const auto& item : r->items)
            n += item.selected ? 1 : 0;
        return n;
    }
    case LB_GETSELITEMS: {
        if (!IsMulti(r))
            return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int max = static_cast<int>(wParam);
        int n = 0;
        // wParam is the capacity of the caller's array and is never exceeded. With entries 1, 4
        // and 6 selected and room for 2, it writes 1 and 4 and answers 2. A null array yields 0.
        for (int i = 0; i < count && n < max && out != nullptr; ++i) {
            if (r->items[static_cast<size_t>(i)].selected)
                out[n++] = i;
        }
        return n;
    }
    case LB_GETTEXT:
        // The caller's buffer holds at least LB_GETTEXTLEN + 1 bytes.
        return ListItemMessage(r->items, ListItemRequest::GetText, wParam, lParam);
    case LB_GETTEXTLEN:
        return ListItemMessage(r->items, ListItemRequest::GetTextLength, wParam, lParam);
    case LB_SETITEMDATA:
        return ListItemMessage(r->items, ListItemRequest::SetData, wParam, lParam);
    case LB_GETITEMDATA:
        return ListItemMessage(r->items, ListItemRequest::GetData, wParam, lParam);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // The search starts after entry wParam and wraps round; both messages ignore letter case
        // and differ only in whether the whole text or just its beginning must match.
        return FindListItem(r->items, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                            text != nullptr ? text : "", message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        if (IsMulti(r))
            return LB_ERR;
        int at = FindListItem(r->items, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                              text != nullptr ? text : "", false);
        // A search without a match leaves the present selection untouched.
        if (at >= 0)
            r->curSel = at;
        return at >= 0 ? at : LB_ERR;
    }
    case LB_GETTOPINDEX:
        return r->topIndex;
    case LB_SETTOPINDEX:
        if (!IsValidIndex(r, wParam))
            return LB_ERR;
        r->topIndex = static_cast<int>(wParam);
        return 0;
    case LB_SETCARETINDEX:
        if (!IsValidIndex(r, wParam))
            return LB_ERR;
        r->caret = static_cast<int>(wParam);
        return 0;
    case LB_GETCARETINDEX:
        return r->caret;
    case LB_SETHORIZONTALEXTENT:
        r->horizontalExtent = static_cast<int>(wParam);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return r->horizontalExtent;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The parent hears of focus changes only if the list was created with LBS_NOTIFY.
        if ((r->style & LBS_NOTIFY) != 0)
            NotifyParent(hWnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        PaintStandardControl(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

}  // namespace win32
