// The "SysTreeView32" class: items with texts, images and item data under
// one another, expanded or collapsed, one selected.
#include "internal/ControlUi.h"
#include "internal/WindowRecord.h"
#include "win32/CommonControls.h"
#include "win32/JsonValue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace win32 {

namespace {

// Items under one parent, linked in order: an item is added, found next to
// another and taken out in constant time, whatever the number of items.
struct Chain {
    // Both ends are 0 in an empty chain and both are set otherwise; Link and Unlink keep them that
    // way.
    uintptr_t first = 0;
    uintptr_t last = 0;
};

// An item's text, in one block of its own: the texts of a long tree's items
// are mostly longer than a string keeps in place, so the string's own room
// would only add to each item.
class ItemText {
public:
    ItemText() = default;
    ItemText& operator=(const char* text)
    {
        // Null and "" both end up with no block at all, and c_str() then supplies the empty
        // string.
        const size_t length = text != nullptr ? std::strlen(text) : 0;
        if (length == 0) {
            m_text.reset();
        } else {
            m_text = std::make_unique<char[]>(length + 1);
            // The terminator is copied too: size() stores nothing and counts up to it on each
            // call.
            std::memcpy(m_text.get(), text, length + 1);
        }
        return *this;
    }
    const char* c_str() const { return m_text ? m_text.get() : ""; }
    size_t size() const { return std::strlen(c_str()); }
    std::string str() const { return c_str(); }
    bool operator==(const std::string& other) const { return other == c_str(); }

private:
    std::unique_ptr<char[]> m_text;
};

// Links between items are handles, not pointers. `parent` has to be set before Link, which uses it
// to choose the chain the item joins.
struct Node {
    ItemText text;
    int image = 0;
    int selectedImage = 0;
    LPARAM data = 0;
    // TVIS_ bits. TVIS_SELECTED goes with TreeState::selected, and Select changes the two
    // together.
    UINT state = 0;
    int childrenFlag = 0;  // cChildren as given (1: a button even without children)
    uintptr_t parent = 0;  // 0: the top level
    uintptr_t previous = 0;  // siblings, 0 at either end
    uintptr_t next = 0;
    Chain children;
};

// A tree's items by handle. A handle holds the tree's number and the item's
// place in the order of insertion, so it finds its item without an index,
// and no handle is ever given twice in the process: a stale one finds no
// item, of this tree or another. A removed item's place stays empty.
class NodeTable {
public:
    // 36 bits for the place leave 28 for the tree's number in a 64-bit handle.
    static_assert(sizeof(uintptr_t) >= 8, "handles hold a tree number and a place");

    NodeTable() : m_tree(NextTree()) {}

    // The handle the next item inserted gets.
    uintptr_t NextId() const { return m_tree << kPlaceBits | (m_slots.size() + 1) << 2; }
    // NextId must be read right before, with no other Add between, or the handle given out would
    // point at a different place.
    void Add(uintptr_t id, Node&& node)
    {
        (void)id;  // always NextId()
        m_slots.push_back(std::move(node));
        m_live.push_back(true);
        ++m_count;
    }
    Node* Find(uintptr_t id)
    {
        const size_t place = Place(id);
        // Place answers SIZE_MAX for a foreign handle, which fails the bounds test before m_live
        // is read.
        return place < m_slots.size() && m_live[place] ? &m_slots[place] : nullptr;
    }
    // An item known to be there.
    Node& operator[](uintptr_t id) { return m_slots[Place(id)]; }
    void Remove(uintptr_t id)
    {
        const size_t place = Place(id);
        if (place >= m_slots.size() || !m_live[place])
            return;
        // Overwriting with an empty Node frees the text and clears the links, while the slot
        // itself stays so that later places do not shift. Whoever walks a chain while removing
        // must therefore have read the next handle already.
        m_slots[place] = Node();
        m_live[place] = false;
        --m_count;
    }
    // Counts the live items, not the slots, which also include the places of removed ones.
    size_t size() const { return m_count; }

private:
    // The low bits hold the place, counted from 1 and shifted left by 2; the tree's number sits
    // above them. The third item of tree 1 is 1 << 36 | 3 << 2 = 0x100000000C, and Place turns it
    // back into (0xC >> 2) - 1 = 2.
    static const int kPlaceBits = 36;

    static uintptr_t NextTree()
    {
        // The first tree gets number 1. No tree has number 0, so the handle 0 can stand for "no
        // item" everywhere.
        static uintptr_t next = 0;
        return ++next;
    }
    // The place of the handle's item in this tree; beyond the end for a
    // handle of another tree or none.
    size_t Place(uintptr_t id) const
    {
        // Rejects another tree's number, set low bits, and a zero place, which would wrap round in
        // the subtraction below.
        if (id >> kPlaceBits != m_tree || (id & 3) != 0 || (id & ((uintptr_t(1) << kPlaceBits) - 1)) == 0)
            return SIZE_MAX;
        return ((id & ((uintptr_t(1) << kPlaceBits) - 1)) >> 2) - 1;
    }

    uintptr_t m_tree;
    // Appending to a deque leaves references to its elements valid, so a Node pointer held by a
    // caller survives an insertion.
    std::deque<Node> m_slots;
    // Grows in step with m_slots: an entry tells whether the slot at the same index still holds an
    // item.
    std::vector<bool> m_live;
    size_t m_count = 0;
};

// `selected` and `dropHighlight` are 0 or the handle of an item in `nodes`; DeleteTree clears them
// when that item goes. `images` is indexed by the TVSIL_ value the caller sends.
struct TreeState : ControlState {
    NodeTable nodes;
    Chain top;
    uintptr_t selected = 0;
    uintptr_t dropHighlight = 0;
    HIMAGELIST images[3] = {};
};

// In pixels. Drawing, TVM_GETITEMRECT and the point of a right click all compute rows from this
// height and columns from the indent, so they agree only while they share both.
const int kItemHeight = 16;
const int kIndent = 19;


TreeState* State(HWND hWnd)
{
    return StateOf<TreeState>(hWnd);
}

HTREEITEM Handle(uintptr_t id)
{
    return reinterpret_cast<HTREEITEM>(id);
}

uintptr_t Id(HTREEITEM item)
{
    return reinterpret_cast<uintptr_t>(item);
}

Node* NodeOf(TreeState* s, uintptr_t id)
{
    return s->nodes.Find(id);
}

Chain& Siblings(TreeState* s, uintptr_t parent)
{
    // A parent other than 0 must be a live item, as the lookup by index checks nothing. The result
    // refers to the chain itself, so changes to its ends take effect.
    return parent == 0 ? s->top : s->nodes[parent].children;
}

// The items under the parent, in order.
std::vector<uintptr_t> ChildList(TreeState* s, const Chain& chain)
{
    // A copy of the handles, so that callers can delete or relink the items while they go through
    // them.
    std::vector<uintptr_t> ids;
    for (uintptr_t id = chain.first; id != 0; id = s->nodes[id].next)
        ids.push_back(id);
    return ids;
}

// Puts the item into its parent's chain after `after` (0: first).
void Link(TreeState* s, uintptr_t id, uintptr_t after)
{
    // `after` must be 0 or an item already in the same parent's chain. With the chain A, C,
    // linking B after A sets B's neighbours to A and C, then A.next and C.previous to B. Where
    // there is no neighbour on a side, the end of the chain moves instead.
    Node& node = s->nodes[id];
    Chain& chain = Siblings(s, node.parent);
    node.previous = after;
    node.next = after == 0 ? chain.first : s->nodes[after].next;
    if (node.previous != 0)
        s->nodes[node.previous].next = id;
    else
        chain.first = id;
    if (node.next != 0)
        s->nodes[node.next].previous = id;
    else
        chain.last = id;
}

// The item's `parent` is left as it was, so sorting can pass the item straight back to Link. Its
// children stay attached.
void Unlink(TreeState* s, uintptr_t id)
{
    Node& node = s->nodes[id];
    Chain& chain = Siblings(s, node.parent);
    if (node.previous != 0)
        s->nodes[node.previous].next = node.next;
    else
        chain.first = node.next;
    if (node.next != 0)
        s->nodes[node.next].previous = node.previous;
    else
        chain.last = node.previous;
    node.previous = node.next = 0;
}

bool LessNoCase(const ItemText& itemA, const ItemText& itemB)
{
    const char* a = itemA.c_str();
    const char* b = itemB.c_str();
    // A text that is the beginning of another sorts before it, and "Abc" and "aBC" count as equal,
    // neither being less. The casts matter because std::tolower is undefined for negative values,
    // which a plain char above 0x7F may have.
    return std::lexicographical_compare(a, a + std::strlen(a), b, b + std::strlen(b), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void FillItem(const Node& node, uintptr_t id, TVITEMA& item)
{
    // Written whatever the mask says; the other fields are touched only when their mask bit is
    // set, so the caller's values in the rest survive.
    item.hItem = Handle(id);
    if ((item.mask & TVIF_TEXT) != 0)
        CopyTextOut(node.text.str(), item.pszText, item.cchTextMax);
    if ((item.mask & TVIF_IMAGE) != 0)
        item.iImage = node.image;
    if ((item.mask & TVIF_SELECTEDIMAGE) != 0)
        item.iSelectedImage = node.selectedImage;
    if ((item.mask & TVIF_PARAM) != 0)
        item.lParam = node.data;
    // A stateMask of 0 is read as a wish for all the bits.
    if ((item.mask & TVIF_STATE) != 0)
        item.state = node.state & (item.stateMask != 0 ? item.stateMask : 0xFFFFFFFFu);
    // Real children outrank the flag: an item given cChildren 0 reports 1 as soon as something is
    // inserted under it.
    if ((item.mask & TVIF_CHILDREN) != 0)
        item.cChildren = node.children.first == 0 ? node.childrenFlag : 1;
}

void ApplyItem(Node& node, const TVITEMA& item)
{
    // A null text and the callback marker are both stored as an empty text. The marker is a
    // special pointer value and must not be read as a string.
    if ((item.mask & TVIF_TEXT) != 0)
        node.text = item.pszText != nullptr && item.pszText != LPSTR_TEXTCALLBACKA ? item.pszText : "";
    if ((item.mask & TVIF_IMAGE) != 0)
        node.image = item.iImage;
    if ((item.mask & TVIF_SELECTEDIMAGE) != 0)
        node.selectedImage = item.iSelectedImage;
    if ((item.mask & TVIF_PARAM) != 0)
        node.data = item.lParam;
    if ((item.mask & TVIF_CHILDREN) != 0)
        node.childrenFlag = item.cChildren;
    if ((item.mask & TVIF_STATE) != 0) {
        // The selection and expansion change through their own messages.
        UINT mask = item.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
        // Bits outside the mask keep their value: state 0x60 with stateMask 0x20 and a new state
        // of 0 becomes 0x40. TVIS_SELECTED is held back because Select has to change it along with
        // `selected`.
        node.state = (node.state & ~mask) | (item.state & mask);
    }
}

HTREEITEM Insert(HWND hWnd, const TVINSERTSTRUCTA* in)
{
    TreeState* s = State(hWnd);
    if (s == nullptr || in == nullptr)
        return nullptr;
    // Both a null parent and TVI_ROOT mean the top level, stored as 0. Any other parent has to be
    // a live item of this tree, or nothing is inserted.
    uintptr_t parent = in->hParent == nullptr || in->hParent == TVI_ROOT ? 0 : Id(in->hParent);
    if (parent != 0 && NodeOf(s, parent) == nullptr)
        return nullptr;
    Node node;
    node.parent = parent;
    // Worked on as a copy, since the caller's structure is const.
    TVITEMA item = in->item;
    item.mask &= ~static_cast<UINT>(TVIF_HANDLE);
    ApplyItem(node, item);
    node.state &= ~static_cast<UINT>(TVIS_SELECTED);
    // Taken before Add, which is what moves NextId on to the next place.
    uintptr_t id = s->nodes.NextId();
    const Chain& siblings = Siblings(s, parent);
    // Last is the default; the cases below only change it when they find a better place.
    uintptr_t after = siblings.last;
    if (in->hInsertAfter == TVI_FIRST) {
        after = 0;
    } else if (in->hInsertAfter == TVI_SORT) {
        after = 0;
        // Stops at the first sibling that sorts after the new text, so the item lands behind equal
        // ones. Inserting "B" among "a", "c" stops at "c" and leaves `after` at "a". The place is
        // right only if the siblings are in order already.
        for (uintptr_t at = siblings.first; at != 0 && !LessNoCase(node.text, s->nodes[at].text);
             at = s->nodes[at].next)
            after = at;
    } else if (in->hInsertAfter != TVI_LAST && in->hInsertAfter != nullptr) {
        // An item of another parent leaves the new one last.
        const Node* previous = NodeOf(s, Id(in->hInsertAfter));
        if (previous != nullptr && previous->parent == parent)
            after = Id(in->hInsertAfter);
    }
    // Added before it is linked, because Link finds the item through its handle. `node` is moved
    // from here and holds nothing useful afterwards.
    s->nodes.Add(id, std::move(node));
    Link(s, id, after);
    InvalidateRect(hWnd, nullptr, TRUE);
    return Handle(id);
}

// Removes the item and everything below it; each removed item is announced
// with TVN_DELETEITEM, its children before it.
void DeleteTree(HWND hWnd, uintptr_t id)
{
    TreeState* s = State(hWnd);
    Node* node = s != nullptr ? NodeOf(s, id) : nullptr;
    if (node == nullptr)
        return;
    // Runs over a copy of the children, since each call takes its item out of the chain being
    // walked.
    for (uintptr_t child : ChildList(s, node->children))
        DeleteTree(hWnd, child);
    // Deleting the children notified the parent window, whose handler may have destroyed the tree
    // or removed this item. Neither pointer can be used again until it is looked up afresh.
    s = State(hWnd);
    node = s != nullptr ? NodeOf(s, id) : nullptr;
    if (node == nullptr)
        return;
    NMTREEVIEWA nm{};
    nm.hdr.code = TVN_DELETEITEM;
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = Handle(id);
    nm.itemOld.lParam = node->data;
    // Sent while the item is still in the tree, so the handler can query it and use its lParam to
    // free what belongs to it.
    NotifyParentRecord(hWnd, &nm);
    s = State(hWnd);
    node = s != nullptr ? NodeOf(s, id) : nullptr;
    if (node == nullptr)
        return;
    // Must come before Remove, which wipes the links that Unlink needs to join the neighbours.
    Unlink(s, id);
    // The selection is simply dropped: no neighbour takes it over and no TVN_SELCHANGED is sent.
    if (s->selected == id)
        s->selected = 0;
    if (s->dropHighlight == id)
        s->dropHighlight = 0;
    s->nodes.Remove(id);
}

// Makes the item the selection, asking the parent first (TVN_SELCHANGING
// answered TRUE refuses). True when the selection is the item afterwards.
bool Select(HWND hWnd, uintptr_t id, UINT action)
{
    TreeState* s = State(hWnd);
    // An id of 0 is allowed and clears the selection; any other must be a live item.
    if (s == nullptr || (id != 0 && NodeOf(s, id) == nullptr))
        return false;
    // Choosing the current selection again succeeds without notifying the parent.
    if (s->selected == id)
        return true;
    NMTREEVIEWA nm{};
    nm.action = action;
    nm.itemOld.mask = nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    // Without an earlier selection the lookup of 0 finds nothing, and itemOld keeps its zero
    // handle and data.
    if (Node* old = NodeOf(s, s->selected))
        FillItem(*old, s->selected, nm.itemOld);
    if (Node* now = NodeOf(s, id))
        FillItem(*now, id, nm.itemNew);
    nm.hdr.code = TVN_SELCHANGING;
    if (NotifyParentRecord(hWnd, &nm) != 0)
        return false;
    // The handler of TVN_SELCHANGING may have deleted the item or the whole tree, so both are
    // checked again.
    s = State(hWnd);
    if (s == nullptr || (id != 0 && NodeOf(s, id) == nullptr))
        return false;
    // Reads `selected` anew rather than relying on nm.itemOld, in case the handler moved the
    // selection meanwhile.
    if (Node* old = NodeOf(s, s->selected))
        old->state &= ~static_cast<UINT>(TVIS_SELECTED);
    s->selected = id;
    if (Node* now = NodeOf(s, id))
        now->state |= TVIS_SELECTED;
    // Sent after the state has changed, so a handler asking for TVGN_CARET gets the new item. The
    // copies in `nm` date from before the change, so itemNew.state does not yet show
    // TVIS_SELECTED.
    nm.hdr.code = TVN_SELCHANGED;
    NotifyParentRecord(hWnd, &nm);
    InvalidateRect(hWnd, nullptr, TRUE);
    return true;
}

bool HasChildren(const Node& node)
{
    // The flag lets a parent window show a button on an empty item and insert its children only
    // when TVN_ITEMEXPANDING arrives.
    return node.children.first != 0 || node.childrenFlag == 1;
}

// Expands, collapses or toggles, asking the parent first.
bool Expand(HWND hWnd, uintptr_t id, UINT code)
{
    TreeState* s = State(hWnd);
    Node* node = s != nullptr ? NodeOf(s, id) : nullptr;
    if (node == nullptr)
        return false;
    bool expanded = (node->state & TVIS_EXPANDED) != 0;
    // The low two bits hold collapse, expand or toggle; modifier flags above them are dropped.
    UINT action = code & 0x3;
    if (action == TVE_TOGGLE)
        action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    // Nothing to do when the item is already in the wanted state: the call succeeds and the parent
    // hears nothing.
    if ((action == TVE_EXPAND) == expanded)
        return true;
    if (!HasChildren(*node))
        return false;
    NMTREEVIEWA nm{};
    nm.hdr.code = TVN_ITEMEXPANDING;
    nm.action = action;
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    FillItem(*node, id, nm.itemNew);
    if (NotifyParentRecord(hWnd, &nm) != 0)
        return false;
    // The handler may have inserted children, or deleted the item, so the pointers are fetched
    // again.
    s = State(hWnd);
    node = s != nullptr ? NodeOf(s, id) : nullptr;
    if (node == nullptr)
        return false;
    // TVIS_EXPANDEDONCE is set here and stays when the item collapses, recording that it has been
    // open.
    if (action == TVE_EXPAND)
        node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        node->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    // Collapsing an item that holds the selection moves it to the item.
    if (action == TVE_COLLAPSE) {
        // Climbs from the selection towards the top. If A is collapsed while A/B/C is selected,
        // the walk meets A and selects it; if A itself is selected, nothing moves. The parent can
        // still refuse through TVN_SELCHANGING, and the selection then stays inside the collapsed
        // item.
        for (uintptr_t p = s->selected; p != 0; p = NodeOf(s, p) != nullptr ? NodeOf(s, p)->parent : 0) {
            if (p == id && s->selected != id) {
                Select(hWnd, id, TVC_UNKNOWN);
                break;
            }
        }
    }
    // Select may have notified the parent, so the item is looked up once more. If it has gone, the
    // result is still true, as the change had been made.
    s = State(hWnd);
    node = s != nullptr ? NodeOf(s, id) : nullptr;
    if (node == nullptr)
        return true;
    nm.hdr.code = TVN_ITEMEXPANDED;
    // Filled again so that the parent sees the state after the change.
    FillItem(*node, id, nm.itemNew);
    NotifyParentRecord(hWnd, &nm);
    InvalidateRect(hWnd, nullptr, TRUE);
    return true;
}

// Goes through the items a person sees, top to bottom (each item, then its
// children while it is expanded), until `visit` answers false.
void WalkVisible(TreeState* s, const std::function<bool(uintptr_t)>& visit)
{
    // With A expanded over B and C, and D beside A, the order is A, B, C, D: after C, which has no
    // next sibling, the walk climbs to A and moves on to D. `visit` must not remove the item,
    // because its links are read right afterwards.
    uintptr_t id = s->top.first;
    while (id != 0) {
        if (!visit(id))
            return;
        const Node* node = &s->nodes[id];
        if ((node->state & TVIS_EXPANDED) != 0 && node->children.first != 0) {
            id = node->children.first;
            continue;
        }
        // The next item at this level, else at the first level above that
        // has one.
        while (node->next == 0 && node->parent != 0)
            node = &s->nodes[node->parent];
        // 0 after the last item of the top level, which ends the walk.
        id = node->next;
    }
}

std::vector<uintptr_t> VisibleItems(TreeState* s)
{
    std::vector<uintptr_t> out;
    WalkVisible(s, [&out](uintptr_t id) {
        out.push_back(id);
        return true;
    });
    return out;
}

int Depth(TreeState* s, uintptr_t id)
{
    // 0 for an item of the top level, 1 for its children. A handle that finds no item also gives
    // 0.
    int depth = 0;
    for (Node* n = NodeOf(s, id); n != nullptr && n->parent != 0; n = NodeOf(s, n->parent))
        ++depth;
    return depth;
}

uintptr_t NextOf(TreeState* s, uintptr_t id, UINT code)
{
    // May be null: the first few codes do not use an item at all, and the others answer 0 without
    // one.
    Node* node = NodeOf(s, id);
    switch (code) {
    case TVGN_ROOT: return s->top.first;
    case TVGN_CARET: return s->selected;
    case TVGN_DROPHILITE: return s->dropHighlight;
    // Rows are always laid out from the first item down, with no scroll position, so the first
    // visible item is the first one.
    case TVGN_FIRSTVISIBLE: return s->top.first;
    case TVGN_CHILD:
        if (id == 0 || Handle(id) == TVI_ROOT)
            return s->top.first;
        return node != nullptr ? node->children.first : 0;
    case TVGN_PARENT: return node != nullptr ? node->parent : 0;
    case TVGN_NEXT: return node != nullptr ? node->next : 0;
    case TVGN_PREVIOUS: return node != nullptr ? node->previous : 0;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        // Builds the whole list of rows to find one neighbour, so the cost grows with the visible
        // items. An item inside a collapsed parent is not in the list and has no visible
        // neighbours.
        std::vector<uintptr_t> visible = VisibleItems(s);
        auto it = std::find(visible.begin(), visible.end(), id);
        if (it == visible.end())
            return 0;
        if (code == TVGN_NEXTVISIBLE)
            return it + 1 < visible.end() ? *(it + 1) : 0;
        return it != visible.begin() ? *(it - 1) : 0;
    }
    default: return 0;
    }
}

// Declared ahead because TreeViewProc calls it for WM_PAINT, while its body stands at the end.
void DrawTree(HWND hWnd);

}  // namespace

LRESULT TreeViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TreeState* s = State(hWnd);
    if (s == nullptr)
        return 0;
    // Only the messages that carry a TVITEMA use this; for the others lParam holds something else,
    // and the pointer must not be followed.
    auto* item = reinterpret_cast<TVITEMA*>(lParam);
    switch (message) {
    case TVM_INSERTITEMA:
        return reinterpret_cast<LRESULT>(Insert(hWnd, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: {
        auto target = reinterpret_cast<HTREEITEM>(lParam);
        if (target == TVI_ROOT || target == nullptr) {
            // DeleteTree looks up the state and the item itself, so going on is harmless if a
            // handler has already removed some of them.
            for (uintptr_t id : ChildList(s, s->top))
                DeleteTree(hWnd, id);
        } else {
            if (NodeOf(s, Id(target)) == nullptr)
                return FALSE;
            DeleteTree(hWnd, Id(target));
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_EXPAND:
        return Expand(hWnd, Id(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam)) ? TRUE : FALSE;
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(s->nodes.size());
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(Handle(NextOf(s, Id(reinterpret_cast<HTREEITEM>(lParam)),
                                                      static_cast<UINT>(wParam))));
    case TVM_SELECTITEM: {
        uintptr_t id = Id(reinterpret_cast<HTREEITEM>(lParam));
        // A null item reaches Select as 0 and clears the selection.
        if (wParam == TVGN_CARET)
            return Select(hWnd, id, TVC_UNKNOWN) ? TRUE : FALSE;
        if (wParam == TVGN_DROPHILITE) {
            // A handle that finds no item clears the highlight instead of being stored.
            s->dropHighlight = NodeOf(s, id) != nullptr ? id : 0;
            return TRUE;
        }
        return FALSE;
    }
    case TVM_GETITEMA: {
        if (item == nullptr)
            return FALSE;
        Node* node = NodeOf(s, Id(item->hItem));
        if (node == nullptr)
            return FALSE;
        FillItem(*node, Id(item->hItem), *item);
        return TRUE;
    }
    case TVM_SETITEMA: {
        if (item == nullptr)
            return FALSE;
        Node* node = NodeOf(s, Id(item->hItem));
        if (node == nullptr)
            return FALSE;
        ApplyItem(*node, *item);
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        Node* node = NodeOf(s, Id(reinterpret_cast<HTREEITEM>(wParam)));
        return node != nullptr ? node->state & static_cast<UINT>(lParam) : 0;
    }
    case TVM_SETIMAGELIST: {
        if (wParam > TVSIL_STATE)
            return 0;
        // The old list goes back to the caller and is not destroyed here.
        HIMAGELIST previous = s->images[wParam];
        s->images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(hWnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETIMAGELIST:
        return wParam <= TVSIL_STATE ? reinterpret_cast<LRESULT>(s->images[wParam]) : 0;
    case TVM_ENSUREVISIBLE: {
        // Expands the items above it, as the control does.
        uintptr_t id = Id(reinterpret_cast<HTREEITEM>(lParam));
        Node* node = NodeOf(s, id);
        if (node == nullptr)
            return FALSE;
        std::vector<uintptr_t> above;
        // Collected first, because Expand notifies the parent and the items may change while that
        // happens.
        for (uintptr_t p = node->parent; p != 0; p = NodeOf(s, p) != nullptr ? NodeOf(s, p)->parent : 0)
            above.push_back(p);
        // The list runs from the nearest parent upwards, so going through it backwards opens the
        // outermost item first. A refusal by the parent window does not change the TRUE returned.
        for (auto it = above.rbegin(); it != above.rend(); ++it)
            Expand(hWnd, *it, TVE_EXPAND);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        // lParam points to the item on the way in and receives the rectangle.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr)
            return FALSE;
        HTREEITEM target;
        // The handle occupies the first bytes of the rectangle, so it has to be read before the
        // result overwrites them. Copying bytes avoids reading a RECT as another type.
        std::memcpy(&target, rect, sizeof target);
        std::vector<uintptr_t> visible = VisibleItems(s);
        auto it = std::find(visible.begin(), visible.end(), Id(target));
        if (it == visible.end())
            return FALSE;
        int row = static_cast<int>(it - visible.begin());
        RECT client;
        GetClientRect(hWnd, &client);
        // A nonzero wParam asks for the label alone, otherwise the row spans the client. For
        // "Name" one level down, left is (1 + 1) * 19 = 38 and right is 38 + 4 * 6 + 4 = 66.
        int left = wParam != 0 ? (Depth(s, Id(target)) + 1) * kIndent : 0;
        int right = wParam != 0 ? left + static_cast<int>(NodeOf(s, Id(target))->text.size()) * 6 + 4 : client.right;
        *rect = RECT{left, row * kItemHeight, right, (row + 1) * kItemHeight};
        return TRUE;
    }
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB: {
        uintptr_t parent = 0;
        PFNTVCOMPARE compare = nullptr;
        LPARAM sortData = 0;
        if (message == TVM_SORTCHILDRENCB) {
            auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
            if (sort == nullptr || sort->lpfnCompare == nullptr)
                return FALSE;
            // TVI_ROOT is a special value, not a handle, so it is mapped to 0 before the lookup.
            parent = sort->hParent == TVI_ROOT ? 0 : Id(sort->hParent);
            compare = sort->lpfnCompare;
            sortData = sort->lParam;
        } else {
            auto target = reinterpret_cast<HTREEITEM>(lParam);
            parent = target == TVI_ROOT || target == nullptr ? 0 : Id(target);
        }
        if (parent != 0 && NodeOf(s, parent) == nullptr)
            return FALSE;
        std::vector<uintptr_t> siblings = ChildList(s, Siblings(s, parent));
        // Sorts a copy of the handles, so the chain stays whole while the comparison runs. Being
        // stable, it leaves equal items in their present order.
        std::stable_sort(siblings.begin(), siblings.end(), [&](uintptr_t a, uintptr_t b) {
            if (compare != nullptr)
                return compare(s->nodes[a].data, s->nodes[b].data, sortData) < 0;
            return LessNoCase(s->nodes[a].text, s->nodes[b].text);
        });
        // Each item is taken out and put behind the one placed before it. For C, A, B the chain
        // becomes A, C, B, then A, B, C, and the last step leaves C where it is.
        uintptr_t after = 0;
        for (uintptr_t id : siblings) {
            Unlink(s, id);
            Link(s, id, after);
            after = id;
        }
        InvalidateRect(hWnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_DESTROY: {
        // The parent hears of every item going, so it can free their data.
        for (uintptr_t id : ChildList(s, s->top))
            DeleteTree(hWnd, id);
        return 0;
    }
    case WM_PAINT:
        DrawTree(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

namespace {

std::string PathOf(TreeState* s, uintptr_t id)
{
    std::string path;
    // Climbs from the item and puts each parent's text in front, giving "Root/Child". A removed
    // item gives an empty path.
    for (Node* n = NodeOf(s, id); n != nullptr; n = NodeOf(s, n->parent))
        path = path.empty() ? n->text.str() : n->text.str() + "/" + path;
    return path;
}

// The item a person names: a text found anywhere (depth first) or the path
// of texts from the top.
uintptr_t FindNamed(TreeState* s, const std::string& name, const UiValue& item, std::string& error)
{
    if (item.kind == UiValue::Kind::Texts) {
        // Moves down one level for each text that matches. Among siblings with the same text the
        // first wins, and there is no going back to try the others if a later text is missing.
        const Chain* level = &s->top;
        uintptr_t found = 0;
        for (const std::string& text : item.texts) {
            // Keeps the item matched so far, which the message needs to say where the search
            // failed.
            uintptr_t parent = found;
            found = 0;
            for (uintptr_t id = level->first; id != 0; id = s->nodes[id].next) {
                if (s->nodes[id].text == text) {
                    found = id;
                    break;
                }
            }
            if (found == 0) {
                error = name + " has no item " + JsonQuote(text) +
                        (parent == 0 ? std::string(" at the top") : " under " + JsonQuote(PathOf(s, parent)));
                return 0;
            }
            level = &s->nodes[found].children;
        }
        // Only reached without a match when there were no texts at all, since a missing text has
        // returned above.
        if (found == 0)
            error = name + ": an empty path names no item";
        return found;
    }
    if (item.kind == UiValue::Kind::Text) {
        uintptr_t found = 0;
        // An item's children are searched before its next sibling, and the first match ends the
        // whole search. Collapsed items are searched too; Target turns those down afterwards
        // through Reachable.
        std::function<void(const Chain&)> walk = [&](const Chain& ids) {
            for (uintptr_t id = ids.first; id != 0; id = s->nodes[id].next) {
                if (found != 0)
                    return;
                if (s->nodes[id].text == item.text)
                    found = id;
                else
                    walk(s->nodes[id].children);
            }
        };
        walk(s->top);
        if (found == 0)
            error = name + " has no item " + JsonQuote(item.text);
        return found;
    }
    // Neither a text nor a path, so the item is named by its row, counted from 0 among the visible
    // items.
    std::vector<uintptr_t> visible = VisibleItems(s);
    if (item.index < 0 || item.index >= static_cast<int>(visible.size())) {
        error = name + " shows no item " + std::to_string(item.index);
        return 0;
    }
    return visible[static_cast<size_t>(item.index)];
}

// A person reaches only items whose parents are all expanded.
bool Reachable(TreeState* s, const std::string& name, uintptr_t id, std::string& error)
{
    // Starts at the parent, so the item's own state does not matter. Items of the top level have
    // none and always pass. The item itself must be live.
    for (Node* n = NodeOf(s, NodeOf(s, id)->parent); n != nullptr; n = NodeOf(s, n->parent)) {
        if ((n->state & TVIS_EXPANDED) == 0) {
            error = name + ": " + JsonQuote(PathOf(s, id)) + " is inside a collapsed item";
            return false;
        }
    }
    return true;
}

uintptr_t Target(HWND tree, const std::string& name, const UiValue* item, std::string& error)
{
    TreeState* s = State(tree);
    // No item named means the current selection, which is taken without the check for collapsed
    // parents. Here and below, a result of 0 means `error` has been filled in.
    if (item == nullptr) {
        if (s->selected == 0)
            error = name + " has no selected item";
        return s->selected;
    }
    uintptr_t id = FindNamed(s, name, *item, error);
    if (id == 0 || !Reachable(s, name, id, error))
        return 0;
    return id;
}

void SendSimple(HWND tree, UINT code)
{
    NMHDR nm{};
    nm.code = code;
    NotifyParentRecord(tree, &nm);
}

}  // namespace

bool TreeViewSelect(HWND tree, const std::string& name, const UiValue& item, std::string& error)
{
    uintptr_t id = Target(tree, name, &item, error);
    if (id == 0)
        return false;
    SetFocus(tree);
    // The click is announced before the selection changes. If its handler deletes the item, Select
    // finds no such handle and does nothing.
    SendSimple(tree, NM_CLICK);
    Select(tree, id, TVC_BYMOUSE);
    return true;
}

bool TreeViewExpand(HWND tree, const std::string& name, const UiValue& item, bool expand, std::string& error)
{
    uintptr_t id = Target(tree, name, &item, error);
    if (id == 0)
        return false;
    TreeState* s = State(tree);
    // Checked ahead of the call so that the caller gets a message; Expand would just answer false.
    if (!HasChildren(*NodeOf(s, id))) {
        error = name + ": " + JsonQuote(PathOf(s, id)) + " has nothing to " + (expand ? "expand" : "collapse");
        return false;
    }
    SetFocus(tree);
    Expand(tree, id, expand ? TVE_EXPAND : TVE_COLLAPSE);
    return true;
}

bool TreeViewActivate(HWND tree, const std::string& name, const UiValue* item, std::string& error)
{
    uintptr_t id = Target(tree, name, item, error);
    if (id == 0)
        return false;
    SetFocus(tree);
    // The selection moves first, so a handler of the double click that asks for the selected item
    // gets this one.
    Select(tree, id, TVC_BYMOUSE);
    NMHDR nm{};
    nm.code = NM_DBLCLK;
    // A double click the parent leaves alone opens or closes the item.
    if (NotifyParentRecord(tree, &nm) == 0 && IsWindow(tree)) {
        TreeState* s = State(tree);
        // The tree still exists, but the handler may have deleted the item, so it is looked up
        // again.
        if (Node* node = NodeOf(s, id); node != nullptr && HasChildren(*node))
            Expand(tree, id, TVE_TOGGLE);
    }
    return true;
}

bool TreeViewRightClick(HWND tree, const std::string& name, const UiValue* item, std::string& error)
{
    TreeState* s = State(tree);
    uintptr_t id = 0;
    // Without a named item the click counts as one on the control itself, at the fixed point
    // below, and nothing is highlighted.
    if (item != nullptr && (id = Target(tree, name, item, error)) == 0)
        return false;
    // The item under the mouse is highlighted while the parent hears of the
    // click; the selection stays where it was.
    POINT at{2, 2};
    if (id != 0) {
        std::vector<uintptr_t> visible = VisibleItems(s);
        // Target lets through only items whose parents are expanded, so the item is among the
        // visible ones.
        int row = static_cast<int>(std::find(visible.begin(), visible.end(), id) - visible.begin());
        // Just inside the label and halfway down its row: one level deep in row 3 gives x = 2 * 19
        // + 2 = 40 and y = 48 + 8 = 56.
        at = POINT{(Depth(s, id) + 1) * kIndent + 2, row * kItemHeight + kItemHeight / 2};
        s->dropHighlight = id;
    }
    // SetCursorPos and WM_CONTEXTMENU both take screen coordinates.
    ClientToScreen(tree, &at);
    SetCursorPos(at.x, at.y);
    NMHDR nm{};
    nm.code = NM_RCLICK;
    LRESULT handled = NotifyParentRecord(tree, &nm);
    if (handled == 0 && IsWindow(tree))
        SendMessageA(tree, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree), MAKELPARAM(at.x, at.y));
    // The handlers may have destroyed the tree, so its state is fetched again before the highlight
    // is cleared.
    if ((s = State(tree)) != nullptr)
        s->dropHighlight = 0;
    return true;
}

bool TreeViewKey(HWND tree, const std::string& name, int virtualKey, std::string& error)
{
    (void)name;
    (void)error;
    SetFocus(tree);
    NMTVKEYDOWN nm{};
    nm.hdr.code = TVN_KEYDOWN;
    nm.wVKey = static_cast<WORD>(virtualKey);
    // The parent hears of the key before the tree acts on it, so the state is read only
    // afterwards.
    NotifyParentRecord(tree, &nm);
    TreeState* s = State(tree);
    if (s == nullptr || s->top.first == 0)
        return true;
    uintptr_t current = s->selected;
    switch (virtualKey) {
    case VK_RETURN: SendSimple(tree, NM_RETURN); break;
    case VK_DOWN: {
        // With no selection, Down starts at the first item, while Up does nothing.
        uintptr_t next = current == 0 ? s->top.first : NextOf(s, current, TVGN_NEXTVISIBLE);
        if (next != 0)
            Select(tree, next, TVC_BYKEYBOARD);
        break;
    }
    case VK_UP: {
        uintptr_t previous = current == 0 ? 0 : NextOf(s, current, TVGN_PREVIOUSVISIBLE);
        if (previous != 0)
            Select(tree, previous, TVC_BYKEYBOARD);
        break;
    }
    case VK_RIGHT:
        if (current != 0)
            Expand(tree, current, TVE_EXPAND);
        break;
    case VK_LEFT:
        if (current != 0) {
            Node* node = NodeOf(s, current);
            // Left closes an open item first; on a closed one it moves to the parent, and at the
            // top level it does nothing.
            if ((node->state & TVIS_EXPANDED) != 0)
                Expand(tree, current, TVE_COLLAPSE);
            else if (node->parent != 0)
                Select(tree, node->parent, TVC_BYKEYBOARD);
        }
        break;
    default: break;
    }
    return true;
}

std::string TreeViewValue(HWND tree)
{
    TreeState* s = State(tree);
    if (s == nullptr)
        return "0 items null";
    // The count covers collapsed items as well. The selection follows as its path, or null without
    // one.
    return std::to_string(s->nodes.size()) + " items " +
           (s->selected != 0 ? JsonQuote(PathOf(s, s->selected)) : std::string("null"));
}

namespace {

// Items with their buttons and images, the selection highlighted.
void DrawTree(HWND hWnd)
{
    TreeState* s = State(hWnd);
    HDC dc = WindowSurface(hWnd);
    if (s == nullptr || dc == nullptr)
        return;
    // Matched by RestoreDC at the end, which puts back the font, text colour and background mode.
    SaveDC(dc);
    SelectObject(dc, ControlFont());
    RECT client;
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    HIMAGELIST images = s->images[TVSIL_NORMAL];
    int imageWidth = 0;
    int imageHeight = 0;
    if (images != nullptr)
        ImageList_GetIconSize(images, &imageWidth, &imageHeight);
    // Created here and so deleted below; the stock brushes belong to the system and are left
    // alone.
    HBRUSH highlight = CreateSolidBrush(RGB(0, 120, 215));
    HBRUSH gray = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    int y = 0;
    // Only the items that fit are drawn: a long tree costs no more.
    WalkVisible(s, [&](uintptr_t id) {
        const Node& node = s->nodes[id];
        int x = Depth(s, id) * kIndent;
        if (HasChildren(node)) {
            // The button: a boxed plus or minus.
            RECT box{x + 5, y + 4, x + 14, y + 13};
            FrameRect(dc, &box, gray);
            RECT bar{x + 7, y + 8, x + 12, y + 9};
            FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            // The bar alone makes a minus for an open item; a closed one gets the stem across its
            // middle, which makes a plus.
            if ((node.state & TVIS_EXPANDED) == 0) {
                RECT stem{x + 9, y + 6, x + 10, y + 11};
                FillRect(dc, &stem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            }
        }
        // Skips the button's column even when there is no button, so the labels of siblings line
        // up.
        x += kIndent;
        bool selected = id == s->selected;
        if (images != nullptr) {
            ImageList_Draw(images, selected ? node.selectedImage : node.image, dc, x,
                           y + (kItemHeight - imageHeight) / 2, ILD_NORMAL);
            x += imageWidth + 2;
        }
        // The width is an estimate of 6 pixels a byte plus 4. DT_NOCLIP below lets a wider text
        // run past it.
        RECT label{x, y, x + static_cast<int>(node.text.size()) * 6 + 4, y + kItemHeight};
        if (selected)
            FillRect(dc, &label, highlight);
        SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        RECT text = label;
        text.left += 2;
        DrawTextA(dc, node.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
        y += kItemHeight;
        // Ends the walk at the bottom edge. In a client 40 high the rows at 0, 16 and 32 are
        // drawn, and y = 48 then stops it.
        return y < client.bottom;
    });
    DeleteObject(highlight);
    RestoreDC(dc, -1);
}

}  // namespace

}  // namespace win32
