// The "ComboBox" class: a list of entries with item data, a selection and,
// unless it is a drop-down list, an edit part of its own.
#include "internal/ListItems.h"
#include "internal/WindowRecord.h"

namespace win32 {

namespace {

bool IsDropDownList(const WindowRecord* r)
{
    // The two low style bits hold one number: 1 simple, 2 drop-down, 3 drop-down list. Testing a
    // single bit would also match another kind.
    return (r->style & 0x3) == CBS_DROPDOWNLIST;
}

bool IsValidIndex(const WindowRecord* r, WPARAM index)
{
    return IsListIndex(r->items, index);
}

// Selects the entry (or nothing for -1); the edit part shows its text.
LRESULT Select(WindowRecord* r, int index)
{
    // Any index out of range clears the selection and returns CB_ERR, so CB_SETCURSEL with -1
    // answers CB_ERR although it did its work. Only a drop-down list loses its text; an edit part
    // keeps what it shows.
    if (index < 0 || index >= static_cast<int>(r->items.size())) {
        r->curSel = -1;
        if (IsDropDownList(r))
            r->text.clear();
        return CB_ERR;
    }
    r->curSel = index;
    r->text = r->items[static_cast<size_t>(index)].text;
    return index;
}

}  // namespace

LRESULT ComboBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    if (r == nullptr)
        return 0;
    // Only messages that pass a string in lParam may read through this pointer; for the others it
    // is just a number in disguise.
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    switch (message) {
    case WM_CREATE:
        r->text.clear();  // a template's text is not an entry
        return 0;
    case CB_ADDSTRING: {
        int at = AddListItem(r->items, text != nullptr ? text : "", (r->style & CBS_SORT) != 0);
        // An entry placed at or before the selected one pushes it down: with entry 2 selected, a
        // new entry at 1 makes it 3. With no selection (-1) nothing moves.
        if (r->curSel >= at)
            ++r->curSel;
        return at;
    }
    case CB_INSERTSTRING: {
        int at = InsertListItem(r->items, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                                text != nullptr ? text : "");
        // The test for success comes first: with no selection, a failed insert returning -1 would
        // otherwise pass the second test and select entry 0.
        if (at >= 0 && r->curSel >= at)
            ++r->curSel;
        return at >= 0 ? at : CB_ERR;
    }
    case CB_DELETESTRING: {
        if (!IsValidIndex(r, wParam))
            return CB_ERR;
        int at = static_cast<int>(wParam);
        r->items.erase(r->items.begin() + at);
        // Deleting the selected entry clears the selection; deleting one above it moves the index
        // up, so 3 becomes 2 and still names the same entry.
        if (r->curSel == at)
            Select(r, -1);
        else if (r->curSel > at)
            --r->curSel;
        return static_cast<LRESULT>(r->items.size());
    }
    case CB_RESETCONTENT:
        r->items.clear();
        r->curSel = -1;
        // Unlike deleting the selected entry, this empties the text in every style, the edit part
        // included.
        r->text.clear();
        return CB_OKAY;
    case CB_GETCOUNT:
        return static_cast<LRESULT>(r->items.size());
    case CB_GETCURSEL:
        return r->curSel;
    case CB_SETCURSEL:
        return Select(r, static_cast<int>(static_cast<LONG_PTR>(wParam)));
    case CB_GETLBTEXT:
        // The caller's buffer holds at least CB_GETLBTEXTLEN + 1 bytes.
        return ListItemMessage(r->items, ListItemRequest::GetText, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ListItemMessage(r->items, ListItemRequest::GetTextLength, wParam, lParam);
    case CB_SETITEMDATA:
        return ListItemMessage(r->items, ListItemRequest::SetData, wParam, lParam);
    case CB_GETITEMDATA:
        return ListItemMessage(r->items, ListItemRequest::GetData, wParam, lParam);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return FindListItem(r->items, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                            text != nullptr ? text : "", message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        int at = FindListItem(r->items, static_cast<int>(static_cast<LONG_PTR>(wParam)),
                              text != nullptr ? text : "", false);
        // A miss returns before Select is called, so the current selection and text stay as they
        // were.
        return at >= 0 ? Select(r, at) : CB_ERR;
    }
    case CB_LIMITTEXT:
        r->limit = static_cast<int>(wParam);
        return TRUE;
    case CB_SHOWDROPDOWN:
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return FALSE;
    case WM_SETTEXT: {
        std::string value = text != nullptr ? text : "";
        if (IsDropDownList(r)) {
            int at = FindListItem(r->items, -1, value, true);
            // Select returns the index, which is 0 for the first entry, so the comma operator
            // replaces it with TRUE. Text that matches no entry is refused and changes nothing.
            return at >= 0 ? (Select(r, at), TRUE) : CB_ERR;
        }
        // An edit part takes any text, whether or not an entry matches; the selection is then
        // looked up from the text, the reverse of what Select does.
        r->text = value;
        r->curSel = FindListItemExactCase(r->items, value);
        return TRUE;
    }
    case WM_SETFOCUS:
        NotifyParent(hWnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hWnd, CBN_KILLFOCUS);
        return 0;
    case WM_PAINT:
        PaintStandardControl(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

}  // namespace win32
