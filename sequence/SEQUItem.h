// CSEQUItem: one parameter item of a batch sequence command read from the
// XML "Workflow" form: a named value of a kind, or a named list of child
// items ("Items"). An item owns its children.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/Types.h"
#include "mfc/String.h"

struct XmlElement;

// Kinds of an item; the "type" attribute names all but none and list.
enum SEQUItemKind {
    kSEQUItemNone = 0,
    kSEQUItemBoolean = 1,
    kSEQUItemText = 2,
    kSEQUItemInteger = 3,
    kSEQUItemDouble = 4,
    kSEQUItemList = 5,
    kSEQUItemString = 6,
    kSEQUItemAtom = 7,
    kSEQUItemNull = 8,
};

// The deepest nesting of "Items" lists a sequence may hold; a deeper one
// fails to load instead of exhausting the stack.
const int kMaxSEQUItemDepth = 64;

class CSEQUItem {
public:
    CSEQUItem() = default;
    CSEQUItem(const CSEQUItem&) = delete;
    CSEQUItem& operator=(const CSEQUItem&) = delete;

    // Reads an "Items" element: the name, kind list, and every "Items" and
    // "Item" child (a later child of the same name replaces an earlier one).
    // False when the lists nest deeper than kMaxSEQUItemDepth counted from
    // this one (depth is this item's own level).
    bool ReadItems(const XmlElement& element, int depth = 1);
    // Reads an "Item" element: name, value and kind from "type" (exact
    // spelling; anything else is kind none).
    void ReadItem(const XmlElement& element);

    // Writes the children into the cabinet under their names by kind (see
    // the source); a child with children of its own is a sub-cabinet.
    // Host errors reach the caller's frame.
    void WriteToCabinet(host::ASCab cab) const;

    void Clear();

    CString m_strName;
    CString m_strValue;
    int m_nKind = kSEQUItemNone;
    // By name; owned.
    std::map<std::string, std::unique_ptr<CSEQUItem>> m_children;
};

// The kind a "type" attribute names (exact spelling), kSEQUItemNone for
// anything else.
int SEQUItemKindFromType(const char* type);
