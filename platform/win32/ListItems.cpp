/*
 * Keeps the item vector behind a list control: placing new entries, searching them and answering
 * the per-item messages. The vector belongs to the caller and is passed in each time, so nothing
 * is remembered between calls. Positions are zero-based ints and -1 reports failure, which callers
 * can pass on as the platform's error answer. Sorted insertion rests on ListTextLess, while the
 * wrapping search shares its case-blind comparison.
 */
#include "internal/ListItems.h"

#include <algorithm>
#include <cctype>

namespace win32 {

namespace {

// Neither string may be shorter than count, as the loop checks no lengths. The unsigned char casts
// matter because tolower is undefined for negative char values.
int CompareNoCase(const std::string& a, const std::string& b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i]));
        int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace

// Orders by letters without case, then shorter first, then by exact bytes, so texts differing only
// in case still have a fixed order: "AB" comes before "ab".
bool ListTextLess(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    int c = CompareNoCase(a, b, n);
    if (c != 0)
        return c < 0;
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

int AddListItem(std::vector<ListItem>& items, const std::string& text, bool sorted)
{
    size_t at = items.size();
    if (sorted) {
        at = 0;
        // Stops at the first entry greater than the text, so a duplicate lands after its equals.
        // This works only while the list is already in order.
        while (at < items.size() && !ListTextLess(text, items[at].text))
            ++at;
    }
    ListItem item;
    item.text = text;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return static_cast<int>(at);
}

int InsertListItem(std::vector<ListItem>& items, int index, const std::string& text)
{
    // Both -1 and the current size append; anything beyond is refused instead of clamped.
    if (index < -1 || index > static_cast<int>(items.size()))
        return -1;
    size_t at = index == -1 ? items.size() : static_cast<size_t>(index);
    ListItem item;
    item.text = text;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return static_cast<int>(at);
}

int FindListItem(const std::vector<ListItem>& items, int after, const std::string& text, bool exact)
{
    int count = static_cast<int>(items.size());
    if (count == 0)
        return -1;
    // An out-of-range start counts as -1, so entry 0 is tried first. With 5 entries and after = 3
    // the order is 4, 0, 1, 2, 3: the starting entry comes last.
    int start = after < -1 || after >= count ? -1 : after;
    for (int k = 1; k <= count; ++k) {
        int i = (start + k) % count;
        const std::string& t = items[static_cast<size_t>(i)].text;
        // The length tests come first because CompareNoCase would otherwise read past the shorter
        // text.
        if (exact ? (t.size() == text.size() && CompareNoCase(t, text, t.size()) == 0)
                  : (t.size() >= text.size() && CompareNoCase(t, text, text.size()) == 0))
            return i;
    }
    return -1;
}

int FindListItemExactCase(const std::vector<ListItem>& items, const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text == text)
            return static_cast<int>(i);
    }
    return -1;
}

bool IsListIndex(const std::vector<ListItem>& items, WPARAM index)
{
    return static_cast<LONG_PTR>(index) >= 0 && index < items.size();
}

LRESULT ListItemMessage(std::vector<ListItem>& items, ListItemRequest request, WPARAM index, LPARAM lParam)
{
    if (!IsListIndex(items, index))
        return -1;
    ListItem& item = items[index];
    switch (request) {
    case ListItemRequest::GetText:
        if (lParam == 0)
            return -1;
        // The size passed is the text plus its terminator, so the caller's buffer must hold that
        // much.
        return CopyTextOut(item.text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(item.text.size()) + 1);
    case ListItemRequest::GetTextLength:
        return static_cast<LRESULT>(item.text.size());
    case ListItemRequest::GetData:
        return static_cast<LRESULT>(item.data);
    case ListItemRequest::SetData:
        item.data = static_cast<ULONG_PTR>(lParam);
        return 0;
    }
    return -1;
}

}  // namespace win32
