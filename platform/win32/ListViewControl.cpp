// The "SysListView32" class in report view: columns, rows with sub-item
// texts, images and item data, single or multiple selection, sorting by a
// caller's comparison.
#include "internal/ControlUi.h"
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"
#include "win32/JsonValue.h"

#include <algorithm>
#include <cctype>

namespace win32 {

namespace {

struct Column {
    std::string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
};

// Everything that belongs to one row moves with it when rows are inserted or sorted, including its
// selection and focus bits. There is always at least one text, which the sorted insertion relies
// on; further texts may be missing.
struct Row {
    std::vector<std::string> texts;  // one per column, sub-item 0 first
    int image = 0;
    LPARAM data = 0;
    UINT state = 0;
    int indent = 0;
};

// Per-window state. A pointer to it must be fetched again after any notification, because the
// parent's handler may delete rows or destroy the window.
struct ListViewState : ControlState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Indexed directly by the LVSIL_ value of the message; the list stores the handles and frees
    // none of them.
    HIMAGELIST images[3] = {};
    DWORD exStyle = 0;
    // Index of the last row selected by itself, or -1 for none; insertions and deletions shift it
    // along with its row.
    int selectionMark = -1;
    // First row drawn below the header.
    int topIndex = 0;
};

const int kRowHeight = 16;
const int kHeaderHeight = 20;

ListViewState* State(HWND hWnd)
{
    return StateOf<ListViewState>(hWnd);
}

// Takes a long long so that a pointer-sized index is checked in full before anyone narrows it to
// int.
bool ValidRow(const ListViewState* s, long long index)
{
    return index >= 0 && index < static_cast<long long>(s->rows.size());
}

// For writing: grows the row until the sub-item exists. The reference dies with the next resize of
// the row's texts, and sub must not be negative.
std::string& TextOf(Row& row, int sub)
{
    if (row.texts.size() <= static_cast<size_t>(sub))
        row.texts.resize(static_cast<size_t>(sub) + 1);
    return row.texts[static_cast<size_t>(sub)];
}

// For reading: a text the row does not have yet reads as empty, and the row is not grown.
std::string TextAt(const Row& row, int sub)
{
    return static_cast<size_t>(sub) < row.texts.size() ? row.texts[static_cast<size_t>(sub)] : std::string();
}

bool LessNoCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Equal means that neither text sorts before the other; the length test settles most mismatches
// cheaply.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && !LessNoCase(a, b) && !LessNoCase(b, a);
}

// Sends LVN_ITEMCHANGED for a state change of one row.
void NotifyStateChange(HWND hWnd, int index, UINT oldState, UINT newState, LPARAM data)
{
    // A change that ends where it began sends nothing, so the parent sees real changes only.
    if (oldState == newState)
        return;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = index;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    nm.lParam = data;
    NotifyParentRecord(hWnd, &nm);
}

// Changes the state bits of one row (index -1: every row), keeping a single
// selection single, and tells the parent of every change.
void SetState(HWND hWnd, int index, UINT state, UINT mask)
{
    ListViewState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    if (s == nullptr || r == nullptr)
        return;
    bool single = (r->style & LVS_SINGLESEL) != 0;
    struct Change {
        int index;
        UINT before;
        UINT after;
        LPARAM data;
    };
    // Changes are collected first and reported after the loop. A parent's handler may insert or
    // delete rows, which would invalidate the row reference and the loop's bounds.
    std::vector<Change> changes;
    for (int i = 0; i < static_cast<int>(s->rows.size()); ++i) {
        Row& row = s->rows[static_cast<size_t>(i)];
        UINT before = row.state;
        if (i == index || index == -1) {
            // Only bits in mask change. A focused row (1) given state 2 with mask 2 becomes 3,
            // focused and selected; state 0 with the same mask takes the selection away and keeps
            // the focus.
            row.state = (row.state & ~mask) | (state & mask);
        } else {
            // One row holds the focus; a single-selection list one selection.
            if ((mask & state & LVIS_FOCUSED) != 0)
                row.state &= ~static_cast<UINT>(LVIS_FOCUSED);
            if (single && (mask & state & LVIS_SELECTED) != 0)
                row.state &= ~static_cast<UINT>(LVIS_SELECTED);
        }
        if (row.state != before)
            changes.push_back({i, before, row.state, row.data});
    }
    // Set before the notifications go out, so a handler asking for the mark gets the new one.
    // Changing all rows at once does not move it.
    if (index >= 0 && (mask & state & LVIS_SELECTED) != 0)
        s->selectionMark = index;
    // Each change carries copies of the states and item data, so reporting does not depend on the
    // rows still being there.
    for (const Change& c : changes)
        NotifyStateChange(hWnd, c.index, c.before, c.after, c.data);
    InvalidateRect(hWnd, nullptr, TRUE);
}

int InsertRow(HWND hWnd, const LVITEMA* item)
{
    ListViewState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    // A row is created through sub-item 0 only; the other texts follow with later messages.
    if (s == nullptr || item == nullptr || item->iSubItem != 0 || item->iItem < 0)
        return -1;
    Row row;
    // LPSTR_TEXTCALLBACKA is a marker value and not a string, so it must be recognised before the
    // pointer is read.
    if ((item->mask & LVIF_TEXT) != 0 && item->pszText != nullptr && item->pszText != LPSTR_TEXTCALLBACKA)
        TextOf(row, 0) = item->pszText;
    if ((item->mask & LVIF_IMAGE) != 0)
        row.image = item->iImage;
    if ((item->mask & LVIF_PARAM) != 0)
        row.data = item->lParam;
    if ((item->mask & LVIF_INDENT) != 0)
        row.indent = item->iIndent;
    // Gives the row one text per column and at least one even without columns, since the ordering
    // below reads texts[0].
    row.texts.resize(std::max<size_t>(1, s->columns.size()));
    // A position past the end appends: item 50 in a list of 3 rows lands at 3.
    int at = std::min(item->iItem, static_cast<int>(s->rows.size()));
    // With a sort style the requested position is ignored and the first column's text decides.
    if ((r->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) != 0) {
        bool descending = (r->style & LVS_SORTDESCENDING) != 0;
        at = 0;
        while (at < static_cast<int>(s->rows.size())) {
            const std::string& other = s->rows[static_cast<size_t>(at)].texts[0];
            // Both directions compare strictly, so a new row goes after the rows it equals.
            // Descending, "B" put into "b", "a" passes "b", stops at "a" and lands at 1.
            if (descending ? LessNoCase(other, row.texts[0]) : LessNoCase(row.texts[0], other))
                break;
            ++at;
        }
    }
    s->rows.insert(s->rows.begin() + at, std::move(row));
    // The mark follows its row when something is inserted at or before it.
    if (s->selectionMark >= at)
        ++s->selectionMark;
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_INSERTITEM;
    nm.iItem = at;
    NotifyParentRecord(hWnd, &nm);
    // The state is applied only once the row is in the list, through SetState, so that focus and a
    // single selection are taken from the other rows and the parent is told.
    if ((item->mask & LVIF_STATE) != 0 && (item->state & item->stateMask) != 0)
        SetState(hWnd, at, item->state, item->stateMask);
    InvalidateRect(hWnd, nullptr, TRUE);
    return at;
}

BOOL SetRowItem(HWND hWnd, const LVITEMA* item)
{
    ListViewState* s = State(hWnd);
    // Sub-item 0 is accepted even in a list without columns, because a row always has a first
    // text; higher sub-items need an existing column.
    if (s == nullptr || item == nullptr || !ValidRow(s, item->iItem) || item->iSubItem < 0 ||
        (item->iSubItem > 0 && item->iSubItem >= static_cast<int>(s->columns.size())))
        return FALSE;
    Row& row = s->rows[static_cast<size_t>(item->iItem)];
    // A null or callback text empties the cell, whereas an item without LVIF_TEXT leaves it as it
    // is.
    if ((item->mask & LVIF_TEXT) != 0)
        TextOf(row, item->iSubItem) =
            item->pszText != nullptr && item->pszText != LPSTR_TEXTCALLBACKA ? item->pszText : "";
    // Image, item data, indent and state belong to the whole row, so a message for a later
    // sub-item can change only text.
    if (item->iSubItem == 0) {
        if ((item->mask & LVIF_IMAGE) != 0)
            row.image = item->iImage;
        if ((item->mask & LVIF_PARAM) != 0)
            row.data = item->lParam;
        if ((item->mask & LVIF_INDENT) != 0)
            row.indent = item->iIndent;
        // Kept last because SetState notifies the parent, whose handler may move or delete rows;
        // the row reference must not be used after it.
        if ((item->mask & LVIF_STATE) != 0)
            SetState(hWnd, item->iItem, item->state, item->stateMask);
    }
    InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}

BOOL GetRowItem(HWND hWnd, LVITEMA* item)
{
    ListViewState* s = State(hWnd);
    if (s == nullptr || item == nullptr || !ValidRow(s, item->iItem) || item->iSubItem < 0)
        return FALSE;
    const Row& row = s->rows[static_cast<size_t>(item->iItem)];
    // A sub-item beyond the stored texts is no error and reads as empty text.
    if ((item->mask & LVIF_TEXT) != 0)
        CopyTextOut(TextAt(row, item->iSubItem), item->pszText, item->cchTextMax);
    if ((item->mask & LVIF_IMAGE) != 0)
        item->iImage = row.image;
    if ((item->mask & LVIF_PARAM) != 0)
        item->lParam = row.data;
    if ((item->mask & LVIF_INDENT) != 0)
        item->iIndent = row.indent;
    // Reports only the bits the caller asked for in stateMask.
    if ((item->mask & LVIF_STATE) != 0)
        item->state = row.state & item->stateMask;
    return TRUE;
}

// The caller must pass a valid index, as the row's data is read before any check.
void DeleteRow(HWND hWnd, int index)
{
    ListViewState* s = State(hWnd);
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_DELETEITEM;
    nm.iItem = index;
    nm.lParam = s->rows[static_cast<size_t>(index)].data;
    // The parent is told while the row still exists, so it can read the row and release what the
    // item data refers to.
    NotifyParentRecord(hWnd, &nm);
    // The handler may have destroyed the list or removed rows itself, so state and index are
    // checked afresh before erasing.
    s = State(hWnd);
    if (s == nullptr || !ValidRow(s, index))
        return;
    s->rows.erase(s->rows.begin() + index);
    // Deleting the marked row clears the mark; deleting an earlier row moves it up by one.
    if (s->selectionMark == index)
        s->selectionMark = -1;
    else if (s->selectionMark > index)
        --s->selectionMark;
    // Keeps the top row inside the list: with 5 rows and topIndex 4, deleting one gives 3, and an
    // emptied list gives 0.
    s->topIndex = std::min(s->topIndex, std::max(0, static_cast<int>(s->rows.size()) - 1));
}

// Looks strictly after start, so -1 begins at row 0, and does not wrap. If both flags are given,
// the same row must be selected and focused; with neither, the next row is the answer.
int NextRow(const ListViewState* s, int start, UINT flags)
{
    for (int i = start + 1; i < static_cast<int>(s->rows.size()); ++i) {
        UINT state = s->rows[static_cast<size_t>(i)].state;
        if (((flags & LVNI_SELECTED) == 0 || (state & LVIS_SELECTED) != 0) &&
            ((flags & LVNI_FOCUSED) == 0 || (state & LVIS_FOCUSED) != 0))
            return i;
    }
    return -1;
}

int FindRow(const ListViewState* s, int start, const LVFINDINFOA* info)
{
    if (info == nullptr)
        return -1;
    for (int i = start + 1; i < static_cast<int>(s->rows.size()); ++i) {
        const Row& row = s->rows[static_cast<size_t>(i)];
        // A search by item data takes precedence, and any text in the same request is then
        // ignored.
        if ((info->flags & LVFI_PARAM) != 0) {
            if (row.data == info->lParam)
                return i;
        } else if ((info->flags & (LVFI_STRING | LVFI_PARTIAL)) != 0 && info->psz != nullptr) {
            std::string want = info->psz;
            std::string have = TextAt(row, 0);
            // Cutting the row's text to the wanted length turns the comparison into a prefix test:
            // "Abacus" becomes "Ab" and matches "ab". A shorter row text stays short and fails on
            // length.
            if ((info->flags & LVFI_PARTIAL) != 0)
                have = have.substr(0, want.size());
            if (EqualNoCase(have, want))
                return i;
        }
    }
    return -1;
}

int VisibleRows(HWND hWnd)
{
    RECT client;
    GetClientRect(hWnd, &client);
    // Counts whole rows only: a client height of 120 gives (120 - 20) / 16 = 6. The minimum of 1
    // keeps the scrolling arithmetic meaningful in a very small window.
    return std::max(1, static_cast<int>(client.bottom - kHeaderHeight) / kRowHeight);
}

// Declared early because the window procedure calls it for WM_PAINT; the definition further down
// belongs to the same unnamed namespace.
void DrawList(HWND hWnd);

}  // namespace

LRESULT ListViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* r = FindWindowRecord(hWnd);
    ListViewState* s = State(hWnd);
    if (r == nullptr || s == nullptr)
        return 0;
    int count = static_cast<int>(s->rows.size());
    // lParam is viewed both as an item and as a column here; only the message decides which view
    // may be dereferenced.
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    auto* column = reinterpret_cast<LVCOLUMNA*>(lParam);
    // Sign-extended so that a wParam of -1, meaning "all rows" or "from the start", stays -1.
    long long index = static_cast<long long>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case LVM_GETITEMCOUNT:
        return count;
    case LVM_INSERTITEMA:
        return InsertRow(hWnd, item);
    case LVM_SETITEMA:
        return SetRowItem(hWnd, item);
    case LVM_GETITEMA:
        return GetRowItem(hWnd, item);
    case LVM_SETITEMTEXTA:
        if (item == nullptr)
            return FALSE;
        // This message names its row in wParam, so the caller's structure is completed in place
        // and then handled like LVM_SETITEMA. The mask is overwritten to keep its other fields
        // from being applied.
        item->iItem = static_cast<int>(index);
        item->mask = LVIF_TEXT;
        return SetRowItem(hWnd, item);
    case LVM_GETITEMTEXTA:
        if (item == nullptr || !ValidRow(s, index))
            return 0;
        return CopyTextOut(TextAt(s->rows[static_cast<size_t>(index)], item->iSubItem), item->pszText,
                           item->cchTextMax);
    case LVM_SETITEMSTATE:
        // -1 is let through because SetState takes it as every row.
        if (item == nullptr || (index != -1 && !ValidRow(s, index)))
            return FALSE;
        SetState(hWnd, static_cast<int>(index), item->state, item->stateMask);
        return TRUE;
    case LVM_GETITEMSTATE:
        return ValidRow(s, index) ? s->rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam) : 0;
    case LVM_DELETEITEM:
        if (!ValidRow(s, index))
            return FALSE;
        DeleteRow(hWnd, static_cast<int>(index));
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEALLITEMS;
        nm.iItem = -1;
        // A parent that answers TRUE wants no LVN_DELETEITEM per row.
        bool quiet = NotifyParentRecord(hWnd, &nm) != 0;
        // The state is fetched on every pass since each DeleteRow runs the parent's handler, which
        // may destroy the list. Row 0 goes each time, so for 3 rows the parent hears index 0 three
        // times and tells them apart by their item data.
        while ((s = State(hWnd)) != nullptr && !s->rows.empty()) {
            if (quiet)
                s->rows.clear();
            else
                DeleteRow(hWnd, 0);
        }
        // The quiet path bypasses DeleteRow, so mark and top row have to be reset here.
        if (s != nullptr) {
            s->selectionMark = -1;
            s->topIndex = 0;
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETNEXTITEM:
        return NextRow(s, static_cast<int>(index), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (const Row& row : s->rows)
            n += (row.state & LVIS_SELECTED) != 0 ? 1 : 0;
        return n;
    }
    case LVM_FINDITEMA:
        return FindRow(s, static_cast<int>(index), reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (compare == nullptr)
            return FALSE;
        LPARAM sortData = static_cast<LPARAM>(wParam);
        // A stable sort: rows the comparison calls equal keep their order.
        std::stable_sort(s->rows.begin(), s->rows.end(), [&](const Row& a, const Row& b) {
            return compare(a.data, b.data, sortData) < 0;
        });
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_ENSUREVISIBLE:
        if (!ValidRow(s, index))
            return FALSE;
        // Scrolls as little as needed. With 6 visible rows and topIndex 0, row 9 gives 9 - 6 + 1 =
        // 4, so rows 4 to 9 show; a row already in view changes nothing.
        if (index < s->topIndex)
            s->topIndex = static_cast<int>(index);
        else if (index >= s->topIndex + VisibleRows(hWnd))
            s->topIndex = static_cast<int>(index) - VisibleRows(hWnd) + 1;
        return TRUE;
    case LVM_GETTOPINDEX:
        return s->topIndex;
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr || !ValidRow(s, index))
            return FALSE;
        RECT client;
        GetClientRect(hWnd, &client);
        int header = (r->style & LVS_NOCOLUMNHEADER) != 0 ? 0 : kHeaderHeight;
        // The position follows the scrolling: with a header and topIndex 2, row 5 starts at 20 + 3
        // * 16 = 68 and ends at 84. Rows above the top one get smaller values, so the rectangle
        // can lie outside the visible rows.
        int top = header + (static_cast<int>(index) - s->topIndex) * kRowHeight;
        *rect = RECT{0, top, client.right, top + kRowHeight};
        return TRUE;
    }
    case LVM_INSERTCOLUMNA: {
        if (column == nullptr || index < 0)
            return -1;
        // Clamped while still a long long, so a huge index appends instead of wrapping when
        // narrowed to int.
        int at = static_cast<int>(std::min<long long>(index, static_cast<long long>(s->columns.size())));
        Column c;
        if ((column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr)
            c.text = column->pszText;
        if ((column->mask & LVCF_WIDTH) != 0)
            c.width = column->cx;
        if ((column->mask & LVCF_FMT) != 0)
            c.fmt = column->fmt;
        // Must be read before the insertion below. Rows added before any column already hold one
        // text, and the first column takes that text over instead of pushing it aside.
        bool first = s->columns.empty();
        s->columns.insert(s->columns.begin() + at, c);
        // For later columns each row gets an empty text at the same place, so the others stay
        // under their headings: "a", "b" with a column added at 1 becomes "a", "", "b".
        for (Row& row : s->rows) {
            if (first)
                row.texts.resize(1);
            else
                row.texts.insert(row.texts.begin() + std::min<size_t>(static_cast<size_t>(at), row.texts.size()),
                                 std::string());
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return at;
    }
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<long long>(s->columns.size()))
            return FALSE;
        s->columns.erase(s->columns.begin() + index);
        for (Row& row : s->rows) {
            // A row's last text survives even when the last column goes, which keeps texts[0]
            // valid. The size test covers rows with fewer texts than columns.
            if (static_cast<size_t>(index) < row.texts.size() && row.texts.size() > 1)
                row.texts.erase(row.texts.begin() + index);
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        if (column == nullptr || index < 0 || index >= static_cast<long long>(s->columns.size()))
            return FALSE;
        Column& c = s->columns[static_cast<size_t>(index)];
        // Reading and writing share one path: the mask picks the fields and this flag picks the
        // direction of the copy.
        bool set = message == LVM_SETCOLUMNA;
        if ((column->mask & LVCF_TEXT) != 0) {
            if (set)
                c.text = column->pszText != nullptr ? column->pszText : "";
            else
                CopyTextOut(c.text, column->pszText, column->cchTextMax);
        }
        if ((column->mask & LVCF_WIDTH) != 0)
            set ? void(c.width = column->cx) : void(column->cx = c.width);
        if ((column->mask & LVCF_FMT) != 0)
            set ? void(c.fmt = column->fmt) : void(column->fmt = c.fmt);
        if ((column->mask & LVCF_SUBITEM) != 0 && !set)
            column->iSubItem = static_cast<int>(index);
        return TRUE;
    }
    case LVM_GETCOLUMNCOUNT:
        return static_cast<LRESULT>(s->columns.size());
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < static_cast<long long>(s->columns.size())
                   ? s->columns[static_cast<size_t>(index)].width
                   : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (index < 0 || index >= static_cast<long long>(s->columns.size()))
            return FALSE;
        // The width is the signed low word of lParam, so 0xFFFF is read as -1 and not as 65535.
        int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        if (width < 0) {
            // -1 fits the widest text, -2 also the header's (6 pixels a character).
            size_t widest = width == -2 ? s->columns[static_cast<size_t>(index)].text.size() : 0;
            for (const Row& row : s->rows)
                widest = std::max(widest, TextAt(row, static_cast<int>(index)).size());
            // Twelve pixels are added to the text width: a longest text of 10 characters gives 72,
            // and an empty column 12.
            width = static_cast<int>(widest) * 6 + 12;
        }
        s->columns[static_cast<size_t>(index)].width = width;
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SETIMAGELIST: {
        // wParam is unsigned, so this one test also turns away negative values before the array is
        // indexed.
        if (wParam > LVSIL_STATE)
            return 0;
        // The replaced handle goes back to the caller, as the list does not free it.
        HIMAGELIST previous = s->images[wParam];
        s->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETIMAGELIST:
        return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s->images[wParam]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD previous = s->exStyle;
        // A mask of 0 stands for all bits and replaces the whole style. Otherwise bits outside the
        // mask survive: 0x21 with mask 0x20 and value 0 becomes 0x01.
        DWORD mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        InvalidateRect(hWnd, nullptr, TRUE);
        return previous;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s->exStyle;
    case LVM_GETSELECTIONMARK:
        return s->selectionMark;
    case LVM_SETSELECTIONMARK: {
        int previous = s->selectionMark;
        // Any index that is not a row clears the mark.
        s->selectionMark = ValidRow(s, lParam) ? static_cast<int>(lParam) : -1;
        return previous;
    }
    case WM_DESTROY:
        // The parent hears of every row going, so it can free their data.
        return ListViewProc(hWnd, LVM_DELETEALLITEMS, 0, 0);
    case WM_PAINT:
        DrawList(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

namespace {

// The row a person names: the text of its first column, an index, or
// (Texts) several rows; false with the reason.
bool RowsOf(const ListViewState* s, const std::string& name, const UiValue& item, std::vector<int>& rows,
            std::string& error)
{
    // Exact comparison with letter case, unlike the search by message; among rows with the same
    // text the first one wins.
    auto find = [&](const std::string& text) {
        for (size_t i = 0; i < s->rows.size(); ++i) {
            if (TextAt(s->rows[i], 0) == text)
                return static_cast<int>(i);
        }
        return -1;
    };
    switch (item.kind) {
    case UiValue::Kind::Index:
        // The message states how many rows there are, so the person can correct the number.
        if (!ValidRow(s, item.index)) {
            error = name + " has no row " + std::to_string(item.index) + " (" + std::to_string(s->rows.size()) +
                    " rows)";
            return false;
        }
        rows.push_back(item.index);
        return true;
    case UiValue::Kind::Text: {
        int at = find(item.text);
        if (at < 0) {
            error = name + " has no row " + JsonQuote(item.text);
            return false;
        }
        rows.push_back(at);
        return true;
    }
    // Rows are added in the order named, duplicates included. An empty set of names succeeds
    // without rows, which ListViewSelect turns into clearing the selection. After a failure the
    // vector may be partly filled, so callers drop it.
    case UiValue::Kind::Texts:
        for (const auto& text : item.texts) {
            int at = find(text);
            if (at < 0) {
                error = name + " has no row " + JsonQuote(text);
                return false;
            }
            rows.push_back(at);
        }
        return true;
    }
    return false;
}

// Click, double click and activation share this record and differ only in code; row -1 says that
// no row was hit.
void SendActivate(HWND list, int row, UINT code)
{
    NMITEMACTIVATE nm{};
    nm.hdr.code = code;
    nm.iItem = row;
    NotifyParentRecord(list, &nm);
}

// What a click on the rows does: the clicked rows become the selection,
// the last one takes the focus.
void ClickRows(HWND list, const std::vector<int>& rows)
{
    // Focus moves first, as a real click would do it. Its handlers may run code of the program, so
    // the state is fetched afterwards.
    SetFocus(list);
    ListViewState* s = State(list);
    if (s == nullptr)
        return;
    // The wanted selection is laid out for all rows before anything changes. The indexes in rows
    // must be valid, since they are used here unchecked.
    std::vector<UINT> want(s->rows.size(), 0);
    for (int row : rows)
        want[static_cast<size_t>(row)] = LVIS_SELECTED;
    for (int i = 0; i < static_cast<int>(want.size()); ++i) {
        // Each SetState can reach the parent, so list and row are checked again on every pass.
        s = State(list);
        if (s == nullptr || !ValidRow(s, i))
            return;
        // Rows already in the wanted state are skipped. In a single-selection list with row 3
        // selected, choosing row 1 makes SetState clear row 3 as well, so nothing is left to do
        // when the loop reaches 3.
        if ((s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED) != want[static_cast<size_t>(i)])
            SetState(list, i, want[static_cast<size_t>(i)], LVIS_SELECTED);
    }
    if (!rows.empty()) {
        // The row is selected by now, so this mainly moves the focus to it and takes the focus
        // from the others; it also makes it the selection mark.
        SetState(list, rows.back(), LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(rows.back()), FALSE);
    }
    // Sent last, so a handler that reads the selection finds the finished result. A click that
    // cleared everything reports row -1.
    SendActivate(list, rows.empty() ? -1 : rows.back(), NM_CLICK);
}

}  // namespace

bool ListViewSelect(HWND list, const std::string& name, const UiValue& item, std::string& error)
{
    ListViewState* s = State(list);
    WindowRecord* r = FindWindowRecord(list);
    std::vector<int> rows;
    if (!RowsOf(s, name, item, rows, error))
        return false;
    // Checked before ClickRows, so a refused request leaves selection and focus untouched.
    if ((r->style & LVS_SINGLESEL) != 0 && rows.size() > 1) {
        error = name + " takes one row";
        return false;
    }
    ClickRows(list, rows);
    return true;
}

// A named row is clicked before it is activated; a null item activates what is already selected.
bool ListViewActivate(HWND list, const std::string& name, const UiValue* item, std::string& error)
{
    ListViewState* s = State(list);
    int row = -1;
    if (item != nullptr) {
        std::vector<int> rows;
        if (!RowsOf(s, name, *item, rows, error))
            return false;
        if (rows.size() != 1) {
            error = name + " activates one row";
            return false;
        }
        ClickRows(list, rows);
        row = rows.front();
    } else {
        // The row with both focus and selection comes first, then the first selected row. With
        // rows 2 and 5 selected, focus on 5 activates 5, while focus on 3 activates 2.
        row = NextRow(s, -1, LVNI_FOCUSED | LVNI_SELECTED);
        if (row < 0)
            row = NextRow(s, -1, LVNI_SELECTED);
        if (row < 0) {
            error = name + " has no selected row to activate";
            return false;
        }
    }
    // The parent hears of the double click before the activation. Its handler may close the
    // window, so the second message is sent only if the list still exists.
    SendActivate(list, row, NM_DBLCLK);
    if (IsWindow(list))
        SendActivate(list, row, LVN_ITEMACTIVATE);
    return true;
}

bool ListViewHeader(HWND list, const std::string& name, int column, std::string& error)
{
    ListViewState* s = State(list);
    WindowRecord* r = FindWindowRecord(list);
    // Headings can be clicked only in report view with its header showing; each refusal below
    // gives its own reason.
    if ((r->style & LVS_NOCOLUMNHEADER) != 0 || (r->style & LVS_TYPEMASK) != LVS_REPORT) {
        error = name + " shows no column headers";
        return false;
    }
    if ((r->style & LVS_NOSORTHEADER) != 0) {
        error = name + " has headers that cannot be clicked";
        return false;
    }
    if (column < 0 || column >= static_cast<int>(s->columns.size())) {
        error = name + " has no column " + std::to_string(column) + " (" + std::to_string(s->columns.size()) +
                " columns)";
        return false;
    }
    // The column travels in iSubItem and no row is named. The list reorders nothing itself:
    // sorting is up to the parent, which can answer with LVM_SORTITEMS.
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = column;
    NotifyParentRecord(list, &nm);
    return true;
}

bool ListViewRightClick(HWND list, const std::string& name, const UiValue* item, std::string& error)
{
    ListViewState* s = State(list);
    int row = -1;
    // Client coordinates for a click that names no row, just inside the top left corner.
    POINT at{2, 2};
    if (item != nullptr) {
        std::vector<int> rows;
        if (!RowsOf(s, name, *item, rows, error))
            return false;
        row = rows.front();
        // A right click on an unselected row selects it alone.
        if ((s->rows[static_cast<size_t>(row)].state & LVIS_SELECTED) == 0)
            ClickRows(list, {row});
        // Asked for only after the click, because that may scroll the list and move the row.
        RECT rect{};
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
        // Two pixels inside the row: row 1 of an unscrolled list with a header starts at 36, which
        // gives the point 2, 38.
        at = POINT{rect.left + 2, rect.top + 2};
    }
    // Both the cursor and WM_CONTEXTMENU work in screen coordinates. The cursor is really moved so
    // that a handler asking for its position, for instance to place a menu, gets the clicked
    // point.
    ClientToScreen(list, &at);
    SetCursorPos(at.x, at.y);
    NMITEMACTIVATE nm{};
    nm.hdr.code = NM_RCLICK;
    nm.iItem = row;
    // The context menu message follows only if the parent answered 0 to the right click and the
    // list survived that handler.
    if (NotifyParentRecord(list, &nm) == 0 && IsWindow(list))
        SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(at.x, at.y));
    return true;
}

bool ListViewKey(HWND list, const std::string& name, int virtualKey, std::string& error)
{
    (void)name;
    (void)error;
    SetFocus(list);
    NMLVKEYDOWN nm{};
    nm.hdr.code = LVN_KEYDOWN;
    nm.wVKey = static_cast<WORD>(virtualKey);
    // The parent sees the key before the list acts on it. Its handler may empty or destroy the
    // list, hence the state is fetched only afterwards.
    NotifyParentRecord(list, &nm);
    ListViewState* s = State(list);
    if (s == nullptr || s->rows.empty())
        return true;
    // Without a focused row this is -1, and the arithmetic below still works: up gives max(0, -2)
    // = 0 and down gives min(count - 1, 0) = 0.
    int focus = NextRow(s, -1, LVNI_FOCUSED);
    int count = static_cast<int>(s->rows.size());
    switch (virtualKey) {
    case VK_RETURN:
        // The focused row is activated even if it is not selected; without focus the first
        // selected row is taken, and with neither the key does nothing more.
        if (focus >= 0 || NextRow(s, -1, LVNI_SELECTED) >= 0)
            SendActivate(list, focus >= 0 ? focus : NextRow(s, -1, LVNI_SELECTED), LVN_ITEMACTIVATE);
        break;
    case VK_UP: ClickRows(list, {std::max(0, focus - 1)}); break;
    // Moving stops at the ends: in a list of 3 rows, down from row 2 stays at 2. Clicking the row
    // gives arrow keys the same selection, focus and notifications as the mouse.
    case VK_DOWN: ClickRows(list, {std::min(count - 1, focus + 1)}); break;
    case VK_HOME: ClickRows(list, {0}); break;
    case VK_END: ClickRows(list, {count - 1}); break;
    default: break;
    }
    return true;
}

// Gives the count of all rows, then the first-column texts of the selected ones, such as: 3 rows
// ["a", "c"].
std::string ListViewValue(HWND list)
{
    ListViewState* s = State(list);
    if (s == nullptr)
        return "0 rows []";
    std::string out = std::to_string(s->rows.size()) + " rows [";
    bool first = true;
    for (const Row& row : s->rows) {
        if ((row.state & LVIS_SELECTED) == 0)
            continue;
        out += (first ? "" : ", ") + JsonQuote(TextAt(row, 0));
        first = false;
    }
    return out + "]";
}

std::vector<std::string> ListViewLines(HWND list)
{
    std::vector<std::string> lines;
    ListViewState* s = State(list);
    if (s == nullptr)
        return lines;
    auto texts = [](const std::vector<std::string>& cells) {
        std::string out = "[";
        for (size_t i = 0; i < cells.size(); ++i)
            out += (i == 0 ? "" : ", ") + JsonQuote(cells[i]);
        return out + "]";
    };
    // The heading line is left out if there are no columns, so the first line may already be row
    // 0.
    if (!s->columns.empty()) {
        std::vector<std::string> headings;
        for (const Column& c : s->columns)
            headings.push_back(c.text);
        lines.push_back("columns " + texts(headings));
    }
    for (size_t i = 0; i < s->rows.size(); ++i) {
        const Row& row = s->rows[i];
        // Takes the larger of columns and stored texts, so missing cells show as "" and texts
        // without a column still appear. A row with text "a" in a list of two columns reads: 0:
        // ["a", ""].
        const size_t count = std::max<size_t>({s->columns.size(), row.texts.size(), 1});
        std::vector<std::string> cells;
        for (size_t c = 0; c < count; ++c)
            cells.push_back(TextAt(row, static_cast<int>(c)));
        lines.push_back(std::to_string(i) + ": " + texts(cells));
    }
    return lines;
}

namespace {

// Header, rows and selection, in the window's surface.
void DrawList(HWND hWnd)
{
    ListViewState* s = State(hWnd);
    WindowRecord* r = FindWindowRecord(hWnd);
    HDC dc = WindowSurface(hWnd);
    if (s == nullptr || r == nullptr || dc == nullptr)
        return;
    // Paired with RestoreDC at the end, which puts back font, colours and background mode; no
    // return may come between them.
    SaveDC(dc);
    SelectObject(dc, ControlFont());
    RECT client;
    GetClientRect(hWnd, &client);
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &client, white);
    SetBkMode(dc, TRANSPARENT);
    int y = 0;
    if ((r->style & LVS_NOCOLUMNHEADER) == 0) {
        HBRUSH face = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        RECT header{0, 0, client.right, kHeaderHeight};
        FillRect(dc, &header, face);
        int x = 0;
        SetTextColor(dc, RGB(0, 0, 0));
        for (const Column& c : s->columns) {
            // The text is inset from the column's bounds. For a width of 100 at x = 0 it spans 4
            // to 98, and the dividing line takes the last pixel, 99 to 100.
            RECT cell{x + 4, 0, x + c.width - 2, kHeaderHeight};
            DrawTextA(dc, c.text.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += c.width;
            RECT edge{x - 1, 2, x, kHeaderHeight - 2};
            FillRect(dc, &edge, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        }
        y = kHeaderHeight;
    }
    HIMAGELIST images = s->images[LVSIL_SMALL];
    int imageWidth = 0;
    int imageHeight = 0;
    if (images != nullptr)
        ImageList_GetIconSize(images, &imageWidth, &imageHeight);
    // The one brush created here, so it is deleted after the loop; the stock brushes belong to the
    // system.
    HBRUSH highlight = CreateSolidBrush(RGB(0, 120, 215));
    // Starts at the scrolled top row and ends once a row would begin below the client area, so the
    // last row may be drawn partly.
    for (size_t i = static_cast<size_t>(s->topIndex); i < s->rows.size() && y < client.bottom; ++i) {
        const Row& row = s->rows[i];
        bool selected = (row.state & LVIS_SELECTED) != 0;
        RECT line{0, y, client.right, y + kRowHeight};
        if (selected)
            FillRect(dc, &line, highlight);
        SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        int x = 0;
        for (size_t c = 0; c < std::max<size_t>(1, s->columns.size()); ++c) {
            // Without columns the loop still runs once, giving the row's first text the full
            // client width.
            int width = c < s->columns.size() ? s->columns[c].width : client.right;
            int left = x + 4;
            if (c == 0 && images != nullptr) {
                // Only the first column has an image, centred in the row: a height of 12 starts
                // (16 - 12) / 2 = 2 pixels down. The text then moves right by the image's width.
                ImageList_Draw(images, row.image, dc, left, y + (kRowHeight - imageHeight) / 2, ILD_NORMAL);
                left += imageWidth + 2;
            }
            RECT cell{left, y, x + width - 2, y + kRowHeight};
            // The column test must come first, because in a list without columns there is no
            // format to read.
            UINT align = c < s->columns.size() && (s->columns[c].fmt & LVCFMT_RIGHT) != 0 ? DT_RIGHT : DT_LEFT;
            DrawTextA(dc, TextAt(row, static_cast<int>(c)).c_str(), -1, &cell,
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
            x += width;
        }
        y += kRowHeight;
    }
    DeleteObject(highlight);
    // -1 restores the most recently saved state, the one from the start of this function.
    RestoreDC(dc, -1);
}

}  // namespace

}  // namespace win32
