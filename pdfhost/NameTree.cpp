/*
 * Looks up, adds, removes and lists entries of a PDF name tree, whose leaves hold key and value
 * pairs in /Names arrays and whose inner nodes list /Kids. Adding or removing a key edits the
 * array at the end of a path from the root, then FixLimits repairs the /Limits along that path.
 * Look-ups use an index while the document has no unsaved changes, and walk the tree otherwise. A
 * root that is the catalog's old /Dests dictionary is plain: its keys are the names themselves,
 * with no tree below.
 */
#include "internal/NameTree.h"

#include "internal/AreaStore.h"
#include "internal/Errors.h"
#include "internal/MuObjects.h"
#include "internal/PdfTextString.h"
#include "internal/StructureObjects.h"

#include <algorithm>
#include <unordered_map>

namespace pdfhost {

// root tells which tree the index is for. The map's views point at key bytes inside engine
// objects, not at this struct, so moving an Index into a vector leaves them valid as long as held
// keeps its references.
struct NameTree::Index {
    MuObj root;
    std::vector<MuObj> held;   // keeps the keys and values the map points into
    std::vector<NameTree::Entry> sorted;
    std::unordered_map<std::string_view, pdf_obj*> values;
};

namespace {

// False when the node was met before on this walk (indirect nodes only:
// direct ones cannot loop).
bool FirstVisit(pdf_obj* node, std::vector<int>& visited)
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_indirect(ctx, node))
        return true;
    int num = pdf_to_num(ctx, node);
    if (std::find(visited.begin(), visited.end(), num) != visited.end())
        return false;
    visited.push_back(num);
    return true;
}

bool IsKey(pdf_obj* obj)
{
    fz_context* ctx = MuCtx();
    return pdf_is_string(ctx, obj) || pdf_is_name(ctx, obj);
}

// The keys of the name trees of a document that nothing changed since it
// was opened, each tree indexed on its first look-up: a merge resolves
// every named link of an input against the input's tree, which may hold
// thousands of names. Once the document changes, the indexes go and every
// look-up walks the tree again.
struct UnchangedTreeIndexes : AreaState {
    bool changed = false;
    std::vector<NameTree::Index> trees;
};

bool DocumentUnchanged(Document& doc, UnchangedTreeIndexes& indexes)
{
    if (indexes.changed)
        return false;
    fz_context* ctx = MuCtx();
    // Starts as changed, so that a failed query leads to a walk of the tree instead of the use of
    // an index.
    int changed = 1;
    MuFailure failure;
    MuTry(ctx, [&] { changed = pdf_has_unsaved_changes(ctx, doc.Pdf()); }, failure);
    if (changed != 0) {
        indexes.changed = true;
        indexes.trees.clear();
    }
    return changed == 0;
}

}  // namespace

NameTree::NameTree(Document& doc, pdf_obj* root) : m_doc(doc), m_root(root), m_plain(false)
{
    fz_context* ctx = MuCtx();
    pdf_obj* oldDests = pdf_dict_get(ctx, CatalogOf(doc), PDF_NAME(Dests));
    m_plain = pdf_is_dict(ctx, oldDests) && SameObject(oldDests, root);
}

// Returns null when the document has changed. The pointer leads into a vector that grows with the
// next tree indexed and is cleared on a change, so use it at once and do not store it.
const NameTree::Index* NameTree::IndexOfUnchanged() const
{
    UnchangedTreeIndexes& indexes = m_doc.State<UnchangedTreeIndexes>();
    if (!DocumentUnchanged(m_doc, indexes))
        return nullptr;
    auto tree = std::find_if(indexes.trees.begin(), indexes.trees.end(),
                             [&](const Index& index) { return SameObject(index.root.Get(), m_root); });
    if (tree != indexes.trees.end())
        return &*tree;
    Index index;
    index.root = MuObj::Keep(m_root);
    index.sorted = Entries();
    index.held.reserve(2 * index.sorted.size());
    // Entries come sorted with the first of equal keys (in the order of the
    // walk) first: the one a walk finds.
    for (const Entry& entry : index.sorted) {
        index.held.push_back(MuObj::Keep(entry.key));
        index.held.push_back(MuObj::Keep(entry.value));
        index.values.emplace(KeyBytesView(entry.key), entry.value);
    }
    indexes.trees.push_back(std::move(index));
    return &indexes.trees.back();
}

std::vector<NameTree::Entry> NameTree::SortedEntries() const
{
    if (!m_plain) {
        if (const Index* index = IndexOfUnchanged())
            return index->sorted;
    }
    return Entries();
}

pdf_obj* NameTree::Lookup(std::string_view key) const
{
    fz_context* ctx = MuCtx();
    if (m_plain) {
        std::string name(key);
        // The engine reads the key as a C string: a key of a, a zero byte and b would be cut to a
        // and match the wrong entry, so it counts as absent.
        return name.find('\0') == std::string::npos ? pdf_dict_gets(ctx, m_root, name.c_str()) : nullptr;
    }
    if (const Index* index = IndexOfUnchanged()) {
        auto found = index->values.find(key);
        return found == index->values.end() ? nullptr : found->second;
    }
    Path path;
    if (!Find(key, path))
        return nullptr;
    pdf_obj* names = pdf_dict_get(ctx, path.nodes.back(), PDF_NAME(Names));
    return pdf_array_get(ctx, names, 2 * path.pair + 1);
}

bool NameTree::Find(std::string_view key, Path& path) const
{
    std::vector<int> visited;
    path = Path();
    return FindIn(m_root, key, 0, visited, path);
}

// Searches depth first, pushing each node on entry and popping it when nothing below it matches,
// so a hit leaves the nodes from the root to the one holding the key and a miss leaves the path as
// it was. /Limits are not consulted, so a key is found even where they are wrong or the keys are
// out of order.
bool NameTree::FindIn(pdf_obj* node, std::string_view key, int depth, std::vector<int>& visited, Path& path) const
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_dict(ctx, node) || depth > kMaxDepth || !FirstVisit(node, visited))
        return false;
    path.nodes.push_back(node);
    pdf_obj* names = pdf_dict_get(ctx, node, PDF_NAME(Names));
    if (pdf_is_array(ctx, names)) {
        int pairs = pdf_array_len(ctx, names) / 2;
        for (int i = 0; i < pairs; ++i) {
            pdf_obj* k = pdf_array_get(ctx, names, 2 * i);
            if (IsKey(k) && KeyBytesView(k) == key) {
                path.pair = i;
                return true;
            }
        }
    }
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    int count = pdf_array_len(ctx, kids);
    for (int i = 0; i < count; ++i)
        if (FindIn(pdf_array_get(ctx, kids, i), key, depth + 1, visited, path))
            return true;
    path.nodes.pop_back();
    return false;
}

// Picks where an absent key belongs and returns the path to it. The last node has a /Names array,
// either found there or made here, which Put relies on. With kids limited to a..f and h..m, the
// key g goes to the second; z goes there too, as the last kid, and FixLimits then raises its upper
// limit.
NameTree::Path NameTree::LeafFor(std::string_view key)
{
    fz_context* ctx = MuCtx();
    Path path;
    std::vector<int> visited;
    pdf_obj* node = m_root;
    FirstVisit(node, visited);
    for (int depth = 0;; ++depth) {
        path.nodes.push_back(node);
        if (pdf_is_array(ctx, pdf_dict_get(ctx, node, PDF_NAME(Names))))
            return path;
        // Go down into the first kid whose upper limit is not below the key,
        // else into the last usable kid.
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        pdf_obj* chosen = nullptr;
        pdf_obj* last = nullptr;
        int count = depth < kMaxDepth ? pdf_array_len(ctx, kids) : 0;
        for (int i = 0; i < count && chosen == nullptr; ++i) {
            pdf_obj* kid = pdf_array_get(ctx, kids, i);
            // Kids already on the path are skipped; going back into one would make the descent run
            // in a loop.
            if (!pdf_is_dict(ctx, kid) || std::find(visited.begin(), visited.end(), pdf_to_num(ctx, kid)) != visited.end())
                continue;
            last = kid;
            pdf_obj* limits = pdf_dict_get(ctx, kid, PDF_NAME(Limits));
            pdf_obj* upper = pdf_array_get(ctx, limits, 1);
            if (IsKey(upper) && key <= KeyBytesView(upper))
                chosen = kid;
        }
        if (chosen == nullptr)
            chosen = last;
        if (chosen == nullptr) {
            // Neither a leaf nor usable kids: the node becomes a leaf.
            MuObj names = mu::NewArray(m_doc.Pdf(), 2);
            mu::DictPut(node, PDF_NAME(Names), names.Get());
            return path;
        }
        FirstVisit(chosen, visited);
        node = chosen;
    }
}

// Replaces the value of a key found anywhere in the tree, or inserts a new pair. Replacing leaves
// the keys as they were, so the limits need no repair.
void NameTree::Put(std::string_view key, pdf_obj* value)
{
    fz_context* ctx = MuCtx();
    if (m_plain) {
        MuObj name = mu::NewName(std::string(key).c_str());
        mu::DictPut(m_root, name.Get(), value);
        return;
    }
    Path path;
    if (Find(key, path)) {
        pdf_obj* names = pdf_dict_get(ctx, path.nodes.back(), PDF_NAME(Names));
        mu::ArrayPut(names, 2 * path.pair + 1, value);
        return;
    }
    path = LeafFor(key);
    pdf_obj* names = pdf_dict_get(ctx, path.nodes.back(), PDF_NAME(Names));
    int pairs = pdf_array_len(ctx, names) / 2;
    // Stays at the end when no key sorts after the new one. With keys a, c, d, the key b gets at =
    // 1: it goes in at index 2, its value at 3, and c moves to 4.
    int at = pairs;
    for (int i = 0; i < pairs; ++i)
        if (KeyBytesView(pdf_array_get(ctx, names, 2 * i)) > key) {
            at = i;
            break;
        }
    MuObj keyString = mu::NewString(key);
    mu::ArrayInsert(names, 2 * at, keyString.Get());
    mu::ArrayInsert(names, 2 * at + 1, value);
    FixLimits(path.nodes);
}

// Precondition: the entries are sorted by key and none of the keys is in the tree. The result
// matches calling Put for each, without the search and the shifting of the array that each Put
// costs.
void NameTree::PutAbsentSorted(const std::vector<std::pair<std::string, MuObj>>& entries)
{
    if (entries.empty())
        return;
    fz_context* ctx = MuCtx();
    pdf_obj* stored = m_plain ? nullptr : pdf_dict_get(ctx, m_root, PDF_NAME(Names));
    pdf_obj* names = pdf_resolve_indirect(ctx, stored);
    const int length = pdf_array_len(ctx, names);
    // The merge works only on a root that is itself a leaf with whole pairs. A plain dictionary, a
    // root with only kids or an odd array goes through Put.
    if (!pdf_is_array(ctx, names) || length % 2 != 0) {
        for (const auto& entry : entries)
            Put(entry.first, entry.second.Get());
        return;
    }
    // A Put puts its key before the first pair whose key sorts after it
    // (every key put before it sorts before it): the first pair where the
    // running maximum of the leaf's keys passes the key.
    const int pairs = length / 2;
    // For leaf keys a, d, b, f the running maximum is a, d, d, f. It never falls, so it can be
    // searched by halving even if the leaf is unsorted: c lands before pair 1, e before pair 3.
    std::vector<std::string_view> runningMax;
    runningMax.reserve(static_cast<size_t>(pairs));
    for (int i = 0; i < pairs; ++i) {
        std::string_view key = KeyBytesView(pdf_array_get(ctx, names, 2 * i));
        runningMax.push_back(i == 0 || key > runningMax.back() ? key : runningMax.back());
    }
    std::vector<int> before;
    before.reserve(entries.size());
    for (const auto& entry : entries)
        before.push_back(static_cast<int>(
            std::upper_bound(runningMax.begin(), runningMax.end(), std::string_view(entry.first)) -
            runningMax.begin()));
    // The new leaf in one go of the engine: the leaf's pairs with the new
    // ones between them.
    pdf_document* doc = m_doc.Pdf();
    pdf_obj* merged = nullptr;
    MuFailure failure;
    const bool made = MuTry(ctx, [&] {
        merged = pdf_new_array(ctx, doc, length + 2 * static_cast<int>(entries.size()));
        size_t next = 0;
        // Runs one step past the last pair to place the keys that sort after all of them. The
        // positions in before do not decrease, since the entries are sorted, so next only moves
        // forward.
        for (int i = 0; i <= pairs; ++i) {
            for (; next < entries.size() && before[next] <= i; ++next) {
                const std::string& key = entries[next].first;
                pdf_array_push_drop(ctx, merged, pdf_new_string(ctx, key.data(), key.size()));
                pdf_array_push(ctx, merged, entries[next].second.Get());
            }
            if (i < pairs) {
                pdf_array_push(ctx, merged, pdf_array_get(ctx, names, 2 * i));
                pdf_array_push(ctx, merged, pdf_array_get(ctx, names, 2 * i + 1));
            }
        }
    }, failure);
    // Owned before the outcome is checked, so that a half-filled array is dropped when the failure
    // is raised.
    MuObj leaf(merged);
    if (!made)
        RaiseMuFailure(host::kErrPDFEngine, "writing a name tree", failure);
    // An indirect array is replaced under its own number, so the reference in the root stays
    // valid; a direct one is put into the root again.
    if (pdf_is_indirect(ctx, stored))
        mu::UpdateObject(doc, pdf_to_num(ctx, stored), leaf.Get());
    else
        mu::DictPut(m_root, PDF_NAME(Names), leaf.Get());
    FixLimits({m_root});
}

bool NameTree::Remove(std::string_view key)
{
    fz_context* ctx = MuCtx();
    if (m_plain) {
        if (Lookup(key) == nullptr)
            return false;
        mu::DictDels(m_root, std::string(key).c_str());
        return true;
    }
    Path path;
    if (!Find(key, path))
        return false;
    pdf_obj* names = pdf_dict_get(ctx, path.nodes.back(), PDF_NAME(Names));
    int index = 2 * path.pair;
    mu::ArrayDelete(names, index);
    // Once the key is gone its value has moved into the same slot: [a, 1, b, 2] becomes [1, b, 2],
    // then [b, 2].
    if (index < pdf_array_len(ctx, names))
        mu::ArrayDelete(names, index);
    // Empty nodes below the root leave their parents.
    while (path.nodes.size() > 1) {
        pdf_obj* node = path.nodes.back();
        bool empty = pdf_array_len(ctx, pdf_dict_get(ctx, node, PDF_NAME(Names))) == 0 &&
                     pdf_array_len(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids))) == 0;
        if (!empty)
            break;
        path.nodes.pop_back();
        pdf_obj* kids = pdf_dict_get(ctx, path.nodes.back(), PDF_NAME(Kids));
        // Backwards, so that a deletion does not shift the elements still to be checked.
        for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i)
            if (SameObject(pdf_array_get(ctx, kids, i), node))
                mu::ArrayDelete(kids, i);
    }
    FixLimits(path.nodes);
    return true;
}

// Goes from the deepest node to the root, because a parent's limits are drawn from those of its
// kids, which must be right first. A node with keys b and d and a kid limited to a..c gets a..d.
void NameTree::FixLimits(const std::vector<pdf_obj*>& nodes)
{
    fz_context* ctx = MuCtx();
    for (size_t n = nodes.size(); n-- > 0;) {
        pdf_obj* node = nodes[n];
        // The root carries no limits unless its writer gave it some.
        if (n == 0 && !pdf_dict_get(ctx, node, PDF_NAME(Limits)))
            continue;
        // Views into the keys of the node and its kids, which stay as they
        // are until the node's limits are put.
        std::string_view low;
        std::string_view high;
        bool any = false;
        auto take = [&](pdf_obj* lowKey, pdf_obj* highKey) {
            if (!IsKey(lowKey) || !IsKey(highKey))
                return;
            std::string_view a = KeyBytesView(lowKey);
            std::string_view b = KeyBytesView(highKey);
            if (!any || a < low)
                low = a;
            if (!any || b > high)
                high = b;
            any = true;
        };
        pdf_obj* names = pdf_dict_get(ctx, node, PDF_NAME(Names));
        int count = pdf_array_len(ctx, names);
        for (int i = 0; i < count; i += 2)
            take(pdf_array_get(ctx, names, i), pdf_array_get(ctx, names, i));
        pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        count = pdf_array_len(ctx, kids);
        for (int i = 0; i < count; ++i) {
            pdf_obj* limits = pdf_dict_get(ctx, pdf_array_get(ctx, kids, i), PDF_NAME(Limits));
            take(pdf_array_get(ctx, limits, 0), pdf_array_get(ctx, limits, 1));
        }
        if (!any) {
            mu::DictDel(node, PDF_NAME(Limits));
            continue;
        }
        MuObj limits = mu::NewArray(m_doc.Pdf(), 2);
        MuObj lowString = mu::NewString(low);
        MuObj highString = mu::NewString(high);
        mu::ArrayPush(limits.Get(), lowString.Get());
        mu::ArrayPush(limits.Get(), highString.Get());
        mu::DictPut(node, PDF_NAME(Limits), limits.Get());
    }
}

// The entries hold borrowed pointers, good only while the tree keeps those objects. The sort is
// stable, so equal keys stay in walk order, which IndexOfUnchanged relies on to keep the first.
std::vector<NameTree::Entry> NameTree::Entries() const
{
    fz_context* ctx = MuCtx();
    std::vector<Entry> out;
    if (m_plain) {
        int count = pdf_dict_len(ctx, m_root);
        for (int i = 0; i < count; ++i)
            out.push_back(Entry{pdf_dict_get_key(ctx, m_root, i), pdf_dict_get_val(ctx, m_root, i)});
    } else {
        std::vector<int> visited;
        Collect(m_root, 0, visited, out);
    }
    // A tree is written sorted, as a rule: then the walk's order is the one.
    auto before = [](const Entry& a, const Entry& b) { return KeyBytesView(a.key) < KeyBytesView(b.key); };
    if (!std::is_sorted(out.begin(), out.end(), before))
        std::stable_sort(out.begin(), out.end(), before);
    return out;
}

// Walks in the same order as FindIn, with the same depth limit and loop check, so the first of
// equal keys here is the one Find returns. Pairs whose key is neither a string nor a name are left
// out.
void NameTree::Collect(pdf_obj* node, int depth, std::vector<int>& visited, std::vector<Entry>& out) const
{
    fz_context* ctx = MuCtx();
    if (!pdf_is_dict(ctx, node) || depth > kMaxDepth || !FirstVisit(node, visited))
        return;
    pdf_obj* names = pdf_dict_get(ctx, node, PDF_NAME(Names));
    int count = pdf_array_len(ctx, names);
    for (int i = 0; i + 1 < count; i += 2) {
        pdf_obj* key = pdf_array_get(ctx, names, i);
        if (IsKey(key))
            out.push_back(Entry{key, pdf_array_get(ctx, names, i + 1)});
    }
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    count = pdf_array_len(ctx, kids);
    for (int i = 0; i < count; ++i)
        Collect(pdf_array_get(ctx, kids, i), depth + 1, visited, out);
}

// Looks in the catalog's /Names dictionary first. Only for Dests does it fall back to the /Dests
// dictionary in the catalog itself, which a NameTree then treats as plain. Null means no such
// dictionary was found; the returned pointer is borrowed.
pdf_obj* DocNameTreeRoot(Document& doc, const std::string& name)
{
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = CatalogOf(doc);
    pdf_obj* tree = pdf_dict_gets(ctx, pdf_dict_get(ctx, catalog, PDF_NAME(Names)), name.c_str());
    if (pdf_is_dict(ctx, tree))
        return tree;
    if (name == "Dests") {
        pdf_obj* oldDests = pdf_dict_get(ctx, catalog, PDF_NAME(Dests));
        if (pdf_is_dict(ctx, oldDests))
            return oldDests;
    }
    return nullptr;
}

pdf_obj* CreateDocNameTree(Document& doc, const std::string& name)
{
    if (pdf_obj* existing = DocNameTreeRoot(doc, name))
        return existing;
    fz_context* ctx = MuCtx();
    pdf_obj* catalog = CatalogOf(doc);
    if (!pdf_is_dict(ctx, catalog))
        Raise(host::kErrPDFBadObject, "the document has no catalog");
    pdf_obj* names = pdf_dict_get(ctx, catalog, PDF_NAME(Names));
    if (!pdf_is_dict(ctx, names)) {
        MuObj fresh = mu::NewDict(doc.Pdf(), 2);
        mu::DictPut(catalog, PDF_NAME(Names), fresh.Get());
        names = pdf_dict_get(ctx, catalog, PDF_NAME(Names));
    }
    MuObj root = mu::NewDict(doc.Pdf(), 1);
    MuObj leaves = mu::NewArray(doc.Pdf(), 2);
    mu::DictPut(root.Get(), PDF_NAME(Names), leaves.Get());
    MuObj ref = mu::AddObject(doc.Pdf(), root.Get());
    mu::DictPuts(names, name.c_str(), ref.Get());
    // The dictionary keeps the new tree's reference alive after ref is dropped, so the borrowed
    // result is read from there.
    return pdf_dict_gets(ctx, names, name.c_str());
}

}  // namespace pdfhost
