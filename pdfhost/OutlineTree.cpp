/*
 * Keeps a walked copy of a document's outline, one node per item under a key made from its object
 * reference, and reads and edits the bookmarks through it. Build walks the root and the detached
 * items; Look hands out a node only after comparing its stored links with the document, and walks
 * again when they differ. Edits check the nodes they touch, make the counts exact, then change
 * node and dictionary together so that the copy stays fresh. A new walk replaces the nodes, so a
 * node pointer from before it must be looked up again.
 */
#include "internal/OutlineTree.h"

#include "internal/Errors.h"
#include "internal/MuObjects.h"
#include "internal/StructureObjects.h"

#include <algorithm>
#include <cstdlib>

namespace pdfhost {

// The key holds a in the high 32 bits and b in the low ones: a = 1, b = 2 gives 0x100000002. Null
// or anything but a dictionary gives 0, which stands for "no item" throughout.
OutlineTree::Key OutlineTree::KeyOf(Document& doc, pdf_obj* obj)
{
    if (obj == nullptr || !pdf_is_dict(MuCtx(), obj))
        return 0;
    host::CosObj ref = doc.CosRefOfLive(obj);
    return (static_cast<Key>(ref.a) << 32) | ref.b;
}

pdf_obj* OutlineTree::Canonical(Document& doc, pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    return pdf_is_indirect(ctx, obj) ? doc.IndirectRef(pdf_to_num(ctx, obj)) : obj;
}

// A key without a node, such as 0, gives null. WriteLink and Linked rely on that for a link that
// leads nowhere.
pdf_obj* OutlineTree::ObjOf(Key key)
{
    auto found = m_nodes.find(key);
    return found == m_nodes.end() ? nullptr : found->second.obj;
}

// The catalog's outline comes first, then a root made earlier that the catalog does not name yet.
// With create set, a new root is added to the document but not to the catalog; that waits until
// Attach puts an item directly under it.
pdf_obj* OutlineTree::Root(Document& doc, bool create)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = CatalogOf(doc);
    pdf_obj* outlines = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
    if (pdf_is_dict(ctx, outlines))
        return Canonical(doc, outlines);
    // The made root is checked again on each call, as its object may no longer be a dictionary.
    if (m_madeRoot != 0 && pdf_is_dict(ctx, doc.IndirectRef(m_madeRoot)))
        return doc.IndirectRef(m_madeRoot);
    if (!create || catalog == nullptr)
        return nullptr;
    MuObj root = mu::NewDict(doc.Pdf(), 4);
    mu::DictPut(root.Get(), PDF_NAME(Type), PDF_NAME(Outlines));
    MuObj ref = mu::AddObject(doc.Pdf(), root.Get());
    m_madeRoot = pdf_to_num(ctx, ref.Get());
    // Nodes walked before this root existed do not include it, so the next look must walk again.
    m_built = false;
    return doc.IndirectRef(m_madeRoot);
}

bool OutlineTree::IsRoot(Document& doc, pdf_obj* item)
{
    pdf_obj* root = Root(doc, false);
    return root != nullptr && SameObject(root, item);
}

// Relies on m_rootKey from the last walk. The catalog is written only when it names another root
// or none.
void OutlineTree::EnsureRootInCatalog(Document& doc)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = CatalogOf(doc);
    pdf_obj* root = ObjOf(m_rootKey);
    if (catalog != nullptr && root != nullptr && !SameObject(pdf_dict_get(ctx, catalog, PDF_NAME(Outlines)), root))
        mu::DictPut(catalog, PDF_NAME(Outlines), root);
}

// --- The walk ----------------------------------------------------------------

void OutlineTree::Build(Document& doc)
{
    // The open states in m_leafOpen are not cleared: the document has no place for them, so a new
    // walk could not bring them back. Counts must be made exact again after each walk.
    fz_context* ctx = MuCtx();
    m_nodes.clear();
    m_built = true;
    m_countsExact = false;
    m_rootKey = 0;
    pdf_obj* root = Root(doc, false);
    std::vector<std::pair<Key, pdf_obj*>> starts;
    if (root != nullptr) {
        m_rootKey = KeyOf(doc, root);
        starts.emplace_back(m_rootKey, root);
    }
    std::vector<Key> detached;
    for (Key key : m_detached) {
        // The key is split back into its two halves. A detached item that no longer resolves to a
        // dictionary is dropped from the list.
        pdf_obj* obj = doc.Resolve(host::CosObj{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)});
        if (pdf_is_dict(ctx, obj)) {
            detached.push_back(key);
            starts.emplace_back(key, Canonical(doc, obj));
        }
    }
    m_detached = detached;
    // The root goes first, so an item that is both in the outline and on the detached list is
    // placed in the outline.
    for (const auto& start : starts) {
        if (m_nodes.count(start.first) != 0)
            continue;
        Node& node = m_nodes[start.first];
        node.obj = start.second;
        // The raw links record what the document said at the time of the walk, for Fresh to
        // compare later. The start's parent stays 0 whatever its Parent entry says.
        node.rawFirst = KeyOf(doc, pdf_dict_get(ctx, node.obj, PDF_NAME(First)));
        node.rawNext = KeyOf(doc, pdf_dict_get(ctx, node.obj, PDF_NAME(Next)));
        node.rawParent = KeyOf(doc, pdf_dict_get(ctx, node.obj, PDF_NAME(Parent)));
        BuildChildren(doc, start.first, 1);
    }
    // A detached item found inside a tree is no longer detached.
    m_detached.erase(std::remove_if(m_detached.begin(), m_detached.end(),
                                    [&](Key key) { return m_nodes[key].parent != 0; }),
                     m_detached.end());
}

// Links the nodes below top, using a list of pending items instead of recursion, so deep nesting
// does not use up the call stack.
void OutlineTree::BuildChildren(Document& doc, Key top, int topDepth)
{
    fz_context* ctx = MuCtx();
    // Depth first, each item's children linked before any grandchild, so
    // an item met twice belongs where the walk met it first.
    std::vector<std::pair<Key, int>> pending{{top, topDepth}};
    std::vector<Key> children;
    while (!pending.empty()) {
        const Key parent = pending.back().first;
        const int depth = pending.back().second;
        pending.pop_back();
        // An item beyond the depth limit keeps its node, but its children are not walked.
        if (depth > kMaxDepth)
            continue;
        Key previous = 0;
        pdf_obj* child = pdf_dict_get(ctx, m_nodes[parent].obj, PDF_NAME(First));
        children.clear();
        for (;;) {
            Key key = KeyOf(doc, child);
            // Stopping at an item already met cuts loops: where A leads to B and B back to A, the
            // chain ends at B. B then has next 0 but rawNext A, so it still counts as fresh.
            if (key == 0 || m_nodes.count(key) != 0)
                break;
            Node& node = m_nodes[key];
            node.obj = Canonical(doc, child);
            node.parent = parent;
            // Parent, previous and last come from the walk itself, so wrong Parent, Prev or Last
            // entries in the document do not affect the tree.
            node.prev = previous;
            node.rawFirst = KeyOf(doc, pdf_dict_get(ctx, node.obj, PDF_NAME(First)));
            node.rawNext = KeyOf(doc, pdf_dict_get(ctx, node.obj, PDF_NAME(Next)));
            node.rawParent = KeyOf(doc, pdf_dict_get(ctx, node.obj, PDF_NAME(Parent)));
            if (previous != 0)
                m_nodes[previous].next = key;
            else
                m_nodes[parent].first = key;
            previous = key;
            children.push_back(key);
            child = pdf_dict_get(ctx, node.obj, PDF_NAME(Next));
        }
        m_nodes[parent].last = previous;
        // Pushed in reverse, so that the first child is taken off the end first and the walk keeps
        // document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
}

// Compares First, Next and Parent only. A change to Last or Prev alone goes unnoticed here, and
// Count is not part of the check.
bool OutlineTree::Fresh(Document& doc, const Node& node)
{
    fz_context* ctx = MuCtx();
    // Every step of a walk asks: the item is resolved once for its three links.
    pdf_obj* item = pdf_resolve_indirect(ctx, node.obj);
    return KeyOf(doc, pdf_dict_get(ctx, item, PDF_NAME(First))) == node.rawFirst &&
           KeyOf(doc, pdf_dict_get(ctx, item, PDF_NAME(Next))) == node.rawNext &&
           KeyOf(doc, pdf_dict_get(ctx, item, PDF_NAME(Parent))) == node.rawParent;
}

// Gives the item's node, or null if it is in no tree. A missing or stale node costs one new walk,
// whose result is final. The pointer holds until the next Build.
OutlineTree::Node* OutlineTree::Look(Document& doc, pdf_obj* item)
{
    Key key = KeyOf(doc, item);
    if (key == 0)
        return nullptr;
    pdf_obj* root = Root(doc, false);
    if (!m_built || KeyOf(doc, root) != m_rootKey)
        Build(doc);
    auto found = m_nodes.find(key);
    if (found != m_nodes.end() && Fresh(doc, found->second))
        return &found->second;
    Build(doc);
    found = m_nodes.find(key);
    return found == m_nodes.end() ? nullptr : &found->second;
}

// A key of 0 passes, so callers can hand in links that may be empty; a key with no node fails.
bool OutlineTree::AllFresh(Document& doc, std::initializer_list<Key> keys)
{
    for (Key key : keys) {
        auto found = m_nodes.find(key);
        if (key != 0 && (found == m_nodes.end() || !Fresh(doc, found->second)))
            return false;
    }
    return true;
}

// Say a sibling N is added after P's last child L directly in the document. P's First, Next and
// Parent are unchanged, so Look accepts P, but L's Next no longer matches. The check on L fails,
// and the new walk gives N as the last child.
pdf_obj* OutlineTree::Linked(Document& doc, pdf_obj* item, Key Node::*link)
{
    Node* node = Look(doc, item);
    if (node == nullptr)
        return nullptr;
    // The item's own links are checked by Look; a link the item does not
    // store (last child, previous sibling, parent) is checked on the other
    // end too.
    if (!AllFresh(doc, {node->*link})) {
        Build(doc);
        auto found = m_nodes.find(KeyOf(doc, item));
        if (found == m_nodes.end())
            return nullptr;
        node = &found->second;
    }
    return ObjOf(node->*link);
}

pdf_obj* OutlineTree::Parent(Document& doc, pdf_obj* item)
{
    return Linked(doc, item, &Node::parent);
}

pdf_obj* OutlineTree::FirstChild(Document& doc, pdf_obj* item)
{
    return Linked(doc, item, &Node::first);
}

pdf_obj* OutlineTree::LastChild(Document& doc, pdf_obj* item)
{
    return Linked(doc, item, &Node::last);
}

pdf_obj* OutlineTree::Next(Document& doc, pdf_obj* item)
{
    return Linked(doc, item, &Node::next);
}

pdf_obj* OutlineTree::Prev(Document& doc, pdf_obj* item)
{
    return Linked(doc, item, &Node::prev);
}

// --- Open state and counts ---------------------------------------------------

bool OutlineTree::IsOpenKey(Key key)
{
    // The root is open by definition. Elsewhere a positive Count means open and a negative one
    // closed; a zero or missing Count leaves it to m_leafOpen, where an item without an entry is
    // closed.
    if (key == m_rootKey)
        return true;
    int count = pdf_dict_get_int(MuCtx(), ObjOf(key), PDF_NAME(Count));
    if (count != 0)
        return count > 0;
    auto found = m_leafOpen.find(key);
    return found != m_leafOpen.end() && found->second;
}

// Counts as if key itself were open, so callers ask IsOpenKey first. With an open child that has
// two leaves and a closed child that has three, the result is 2 + 2 = 4.
int OutlineTree::VisibleBelow(Key key)
{
    // The walk built a tree: every item is reached once.
    int visible = 0;
    std::vector<Key> pending{key};
    while (!pending.empty()) {
        const Key parent = pending.back();
        pending.pop_back();
        for (Key child = m_nodes[parent].first; child != 0; child = m_nodes[child].next) {
            ++visible;
            if (IsOpenKey(child))
                pending.push_back(child);
        }
    }
    return visible;
}

void OutlineTree::SetCount(Key key, int count)
{
    pdf_obj* obj = ObjOf(key);
    fz_context* ctx = MuCtx();
    if (count == 0) {
        // An item losing its last child keeps its open state here.
        if (key != m_rootKey)
            m_leafOpen[key] = pdf_dict_get_int(ctx, obj, PDF_NAME(Count)) > 0 || IsOpenKey(key);
        // Count goes only after the open state above was read from it.
        mu::DictDel(obj, PDF_NAME(Count));
        return;
    }
    MuObj number = mu::NewInt(count);
    mu::DictPut(obj, PDF_NAME(Count), number.Get());
}

// Writes Count for top and its descendants from the walked tree, replacing whatever numbers the
// document had while keeping each item's open state.
void OutlineTree::WriteExactCounts(Key top)
{
    // Post-order: an item's count comes from its children's.
    std::vector<Key> order;
    std::vector<Key> pending{top};
    while (!pending.empty()) {
        const Key key = pending.back();
        pending.pop_back();
        order.push_back(key);
        for (Key child = m_nodes[key].first; child != 0; child = m_nodes[child].next)
            pending.push_back(child);
    }
    std::unordered_map<Key, int> visibleBelow;
    // Parents were put in order before their children, so going backwards finds the children's
    // totals ready.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Key key = *it;
        Node& node = m_nodes[key];
        // Read before Count is rewritten below, because the old sign carries the state.
        const bool open = IsOpenKey(key);
        int visible = 0;
        // An open child with 2 visible below it and a closed one with 3 give (1 + 2) + (1 + 0) =
        // 4. The item then stores 4 if open, -4 if closed.
        for (Key child = node.first; child != 0; child = m_nodes[child].next)
            visible += 1 + (IsOpenKey(child) ? visibleBelow[child] : 0);
        visibleBelow[key] = visible;
        if (key == m_rootKey) {
            SetCount(key, visible);
        } else if (node.first == 0) {
            // A childless item loses its Count, so its state moves to m_leafOpen.
            m_leafOpen[key] = open;
            mu::DictDel(node.obj, PDF_NAME(Count));
        } else {
            SetCount(key, open ? visible : -visible);
        }
    }
}

// Rewrites the counts at most once per walk; from then on AddVisible keeps them exact step by
// step. Reading alone does not come here, so browsing an outline leaves its Count entries
// untouched.
void OutlineTree::EnsureExactCounts(Document& doc)
{
    Root(doc, false);
    if (!m_built)
        Build(doc);
    if (m_countsExact)
        return;
    if (m_rootKey != 0)
        WriteExactCounts(m_rootKey);
    for (Key key : m_detached)
        WriteExactCounts(key);
    m_countsExact = true;
}

// Carries a change in the number of visible items up from parent. It goes on through open items
// and stops after the root or the first closed item, since nothing above a closed item sees what
// is inside it.
void OutlineTree::AddVisible(Key parent, int delta)
{
    fz_context* ctx = MuCtx();
    while (parent != 0 && delta != 0) {
        int count = pdf_dict_get_int(ctx, ObjOf(parent), PDF_NAME(Count));
        if (parent == m_rootKey) {
            SetCount(parent, std::max(0, count + delta));
            return;
        }
        if (IsOpenKey(parent)) {
            SetCount(parent, std::max(0, count + delta));
            // The old count was 0, so the state was held in m_leafOpen; the sign of the new Count
            // holds it now.
            if (count == 0)
                m_leafOpen.erase(parent);
            parent = m_nodes[parent].parent;
        } else {
            // A closed item stores its total as a negative number: -3 with two items added becomes
            // -5.
            SetCount(parent, std::min(0, count - delta));
            if (count == 0)
                m_leafOpen.erase(parent);
            return;
        }
    }
}

// An item in no tree is judged by its own Count alone.
bool OutlineTree::IsOpen(Document& doc, pdf_obj* item)
{
    Node* node = Look(doc, item);
    if (node == nullptr)
        return pdf_dict_get_int(MuCtx(), item, PDF_NAME(Count)) > 0;
    return IsOpenKey(KeyOf(doc, item));
}

void OutlineTree::SetOpen(Document& doc, pdf_obj* item, bool open)
{
    Key key = KeyOf(doc, item);
    if (Look(doc, item) == nullptr)
        RaiseBadParameter("BookmarkSetOpen", "the bookmark is in no outline");
    EnsureExactCounts(doc);
    if (key == m_rootKey || IsOpenKey(key) == open)
        return;
    Node& node = m_nodes[key];
    // With no children there is nothing to show or hide, so no count changes and the document is
    // not written.
    if (node.first == 0) {
        m_leafOpen[key] = open;
        return;
    }
    // Opening an item with Count -4 under an open parent with Count 6 makes them 4 and 10: the
    // item itself was already counted in the 6.
    int visible = std::abs(pdf_dict_get_int(MuCtx(), node.obj, PDF_NAME(Count)));
    SetCount(key, open ? visible : -visible);
    AddVisible(node.parent, open ? visible : -visible);
}

// --- Edits -------------------------------------------------------------------

void OutlineTree::WriteLink(pdf_obj* item, pdf_obj* key, Key target)
{
    pdf_obj* value = ObjOf(target);
    if (value == nullptr)
        mu::DictDel(item, key);
    else
        mu::DictPut(item, key, value);
}

// The new item has a title and no links, and is in no tree until Attach places it.
pdf_obj* OutlineTree::NewItem(Document& doc, const std::string& title)
{
    MuObj item = mu::NewDict(doc.Pdf(), 6);
    MuObj text = mu::NewString(title);
    mu::DictPut(item.Get(), PDF_NAME(Title), text.Get());
    MuObj ref = mu::AddObject(doc.Pdf(), item.Get());
    return doc.IndirectRef(pdf_to_num(MuCtx(), ref.Get()));
}

// Places item right after the given sibling, or as the first child when after is null. The item
// may be new or the top of a detached tree, which comes along with its descendants.
void OutlineTree::Attach(Document& doc, pdf_obj* item, pdf_obj* parent, pdf_obj* after)
{
    Node* parentNode = Look(doc, parent);
    Key itemKey = KeyOf(doc, item);
    Key parentKey = KeyOf(doc, parent);
    Key afterKey = KeyOf(doc, after);
    // Every node the edit touches must match the document; else the walk
    // is redone first.
    if (parentNode != nullptr &&
        !AllFresh(doc, {afterKey, afterKey != 0 && m_nodes.count(afterKey) ? m_nodes[afterKey].next : parentNode->first,
                        parentNode->last, m_nodes.count(itemKey) ? itemKey : 0})) {
        // The walk replaced the nodes, so the parent is looked up afresh.
        Build(doc);
        parentNode = Look(doc, parent);
    }
    if (parentNode == nullptr || itemKey == 0)
        RaiseBadParameter("Bookmark", "the parent is in no outline");
    if (after != nullptr && (m_nodes.count(afterKey) == 0 || m_nodes[afterKey].parent != parentKey))
        RaiseBadParameter("Bookmark", "the bookmark to insert after is not a child of the parent");
    // Climbing from the parent to its top finds the item if it is the parent or one of its
    // ancestors, which would close a loop.
    for (Key up = parentKey; up != 0; up = m_nodes[up].parent)
        if (up == itemKey)
            RaiseBadParameter("Bookmark", "a bookmark cannot go inside itself");
    // Has to come before the links change, because AddVisible below only adds a difference to the
    // counts it finds.
    EnsureExactCounts(doc);
    if (m_nodes.count(itemKey) == 0) {
        Node& fresh = m_nodes[itemKey];
        fresh.obj = Canonical(doc, item);
    } else if (m_nodes[itemKey].parent != 0 || itemKey == m_rootKey) {
        RaiseBadParameter("Bookmark", "the bookmark is already in the outline");
    }
    m_detached.erase(std::remove(m_detached.begin(), m_detached.end(), itemKey), m_detached.end());

    Node& node = m_nodes[itemKey];
    Node& up = m_nodes[parentKey];
    // Taken before the neighbours are relinked, which overwrites both places it can come from.
    Key nextKey = afterKey != 0 ? m_nodes[afterKey].next : up.first;
    node.parent = parentKey;
    node.prev = afterKey;
    node.next = nextKey;
    WriteLink(node.obj, PDF_NAME(Parent), parentKey);
    WriteLink(node.obj, PDF_NAME(Prev), afterKey);
    WriteLink(node.obj, PDF_NAME(Next), nextKey);
    // The raw links follow what was just written, so Fresh accepts the node and the edit needs no
    // new walk.
    node.rawParent = parentKey;
    node.rawNext = nextKey;
    if (afterKey != 0) {
        m_nodes[afterKey].next = itemKey;
        m_nodes[afterKey].rawNext = itemKey;
        WriteLink(m_nodes[afterKey].obj, PDF_NAME(Next), itemKey);
    } else {
        up.first = itemKey;
        up.rawFirst = itemKey;
        WriteLink(up.obj, PDF_NAME(First), itemKey);
    }
    if (nextKey != 0) {
        m_nodes[nextKey].prev = itemKey;
        WriteLink(m_nodes[nextKey].obj, PDF_NAME(Prev), itemKey);
    } else {
        up.last = itemKey;
        WriteLink(up.obj, PDF_NAME(Last), itemKey);
    }
    // An open item with 3 visible below it adds 4 to the parent; a closed one adds 1.
    AddVisible(parentKey, 1 + (IsOpenKey(itemKey) ? VisibleBelow(itemKey) : 0));
    if (parentKey == m_rootKey)
        EnsureRootInCatalog(doc);
}

// Takes the item out with its descendants still below it. The root, or an item already detached,
// has no parent and is left alone.
void OutlineTree::Detach(Document& doc, pdf_obj* item)
{
    Node* found = Look(doc, item);
    Key itemKey = KeyOf(doc, item);
    if (found != nullptr && !AllFresh(doc, {found->parent, found->prev, found->next})) {
        Build(doc);
        found = Look(doc, item);
    }
    if (found == nullptr || found->parent == 0)
        return;
    // The counts must be exact while the item is still linked, since its share is subtracted at
    // the end.
    EnsureExactCounts(doc);
    Node& node = m_nodes[itemKey];
    Key parentKey = node.parent;
    int visible = 1 + (IsOpenKey(itemKey) ? VisibleBelow(itemKey) : 0);
    Node& up = m_nodes[parentKey];
    if (node.prev != 0) {
        m_nodes[node.prev].next = node.next;
        m_nodes[node.prev].rawNext = node.next;
        WriteLink(m_nodes[node.prev].obj, PDF_NAME(Next), node.next);
    } else {
        up.first = node.next;
        up.rawFirst = node.next;
        WriteLink(up.obj, PDF_NAME(First), node.next);
    }
    if (node.next != 0) {
        m_nodes[node.next].prev = node.prev;
        WriteLink(m_nodes[node.next].obj, PDF_NAME(Prev), node.prev);
    } else {
        up.last = node.prev;
        WriteLink(up.obj, PDF_NAME(Last), node.prev);
    }
    // Cleared only now, as the steps above still read the item's neighbours.
    node.parent = node.prev = node.next = 0;
    node.rawParent = node.rawNext = 0;
    mu::DictDel(node.obj, PDF_NAME(Parent));
    mu::DictDel(node.obj, PDF_NAME(Prev));
    mu::DictDel(node.obj, PDF_NAME(Next));
    // Nothing in the outline leads to the item any more, so this list is how later walks find it.
    m_detached.push_back(itemKey);
    // If the parent's count reaches 0, SetCount removes it and remembers whether the parent was
    // open.
    AddVisible(parentKey, -visible);
}

void OutlineTree::Destroy(Document& doc, pdf_obj* item)
{
    Node* found = Look(doc, item);
    if (found == nullptr)
        return;
    Key itemKey = KeyOf(doc, item);
    if (itemKey == m_rootKey) {
        // The root's children go one at a time, asked for anew each round because each removal
        // changes the first child. The root itself stays.
        while (pdf_obj* child = FirstChild(doc, item))
            Destroy(doc, child);
        return;
    }
    // Unlinking first mends the siblings and the counts above while the item's nodes still exist.
    Detach(doc, item);
    // The item and its descendants, found through the walk.
    std::vector<Key> doomed{itemKey};
    // The list grows as it is read, so it is walked by index: push_back may move its storage.
    for (size_t i = 0; i < doomed.size(); ++i)
        for (Key child = m_nodes[doomed[i]].first; child != 0; child = m_nodes[child].next)
            doomed.push_back(child);
    fz_context* ctx = MuCtx();
    for (Key key : doomed) {
        pdf_obj* obj = m_nodes[key].obj;
        // A direct dictionary has no object number of its own to delete.
        if (pdf_is_indirect(ctx, obj)) {
            int num = pdf_to_num(ctx, obj);
            Mu(ctx, "deleting a bookmark", [&] { pdf_delete_object(ctx, doc.Pdf(), num); });
        }
        m_leafOpen.erase(key);
    }
    for (Key key : doomed)
        m_nodes.erase(key);
    // Detach put the item on this list, and its object is now gone.
    m_detached.erase(std::remove(m_detached.begin(), m_detached.end(), itemKey), m_detached.end());
}

}  // namespace pdfhost
