// Entry lists shared by the combo-box and list-box classes.
#pragma once

#include "internal/WindowRecord.h"

#include <string>
#include <vector>

namespace win32 {

// The order of a sorted box: case-insensitive for ASCII letters, bytes
// otherwise (UTF-8 sorts by code point), then case-sensitive to break ties.
bool ListTextLess(const std::string& a, const std::string& b);

// Adds an entry: in sorted place when sorted (after equal entries), else at
// the end. Returns its index.
int AddListItem(std::vector<ListItem>& items, const std::string& text, bool sorted);
// Inserts at index (-1: at the end); -1 when the index is beyond the end.
int InsertListItem(std::vector<ListItem>& items, int index, const std::string& text);
// Index of the first entry after `after` (-1: from the start), wrapping
// around, whose text equals (exact) or begins with the text, ignoring ASCII
// case; -1 when none.
int FindListItem(const std::vector<ListItem>& items, int after, const std::string& text, bool exact);
// Index of the entry whose text is exactly `text` (case-sensitive); -1 when none.
int FindListItemExactCase(const std::vector<ListItem>& items, const std::string& text);

// True when the message's index (a WPARAM, so -1 arrives as its largest
// value) names an entry.
bool IsListIndex(const std::vector<ListItem>& items, WPARAM index);

// The entry messages both boxes answer alike, on the entry at index.
enum class ListItemRequest {
    GetText,        // lParam: a buffer of at least GetTextLength + 1 bytes; bytes copied
    GetTextLength,  // the text's length in bytes
    GetData,        // the item data
    SetData,        // lParam: the new item data; 0
};
// -1 (CB_ERR, LB_ERR) for an index beyond the list or a null text buffer.
LRESULT ListItemMessage(std::vector<ListItem>& items, ListItemRequest request, WPARAM index, LPARAM lParam);

}  // namespace win32
