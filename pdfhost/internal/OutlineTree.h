// The bookmark tree (outline) of one document as the host walks and edits
// it; a per-document state (Document::State<OutlineTree>()).
//
// The tree is what a walk from the catalog's "Outlines" finds: each item's
// "First" then the "Next" chain, every item taken once (an item met again
// ends its chain, so a circular outline ends), at most kMaxDepth levels,
// walked without recursion.
// "Parent", "Prev", "Last" and "Count" as stored are not trusted for
// walking; edits rewrite all of them by hand (the engine's outline iterator
// loses actions). The walk is cached and each step checks the item's own
// links against what the walk saw, so a change made through the Cos table
// is found and the walk redone.
//
// Open state: "Count" above 0 is open, below 0 closed; an item without
// children keeps an open state of its own here until it gets one. After the
// first edit every "Count" of the tree is exact (visible descendants,
// negative when closed; the root's the number of visible items).
//
// Items are borrowed engine objects of the document (indirect references
// for indirect items). Items taken out of the tree stay known with their
// children and can be put back.
#pragma once

#include "internal/AreaStore.h"
#include "internal/Document.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace pdfhost {

class OutlineTree : public AreaState {
public:
    // Far beyond any real outline; the walk is iterative, so the bound only
    // ends a runaway one.
    static constexpr int kMaxDepth = 10000;

    // The root; with create, an empty one is made when the document has none
    // (it joins the catalog with its first child). Null otherwise.
    pdf_obj* Root(Document& doc, bool create);

    // Links as the walk found them; null for none (and for an item not in a
    // tree the host knows).
    pdf_obj* Parent(Document& doc, pdf_obj* item);
    pdf_obj* FirstChild(Document& doc, pdf_obj* item);
    pdf_obj* LastChild(Document& doc, pdf_obj* item);
    pdf_obj* Next(Document& doc, pdf_obj* item);
    pdf_obj* Prev(Document& doc, pdf_obj* item);

    // A new item with the title's PDF text bytes, not yet in the tree.
    pdf_obj* NewItem(Document& doc, const std::string& title);
    // Puts an item that is in no tree under the parent, right after the
    // child `after` (null: first). Raises kErrBadParameter when `after` is
    // not a child of the parent or the parent lies inside the item.
    void Attach(Document& doc, pdf_obj* item, pdf_obj* parent, pdf_obj* after);
    // Takes the item (with its children) out of its parent; nothing for an
    // item in no tree. The root cannot be taken out.
    void Detach(Document& doc, pdf_obj* item);
    // Takes the item out and deletes it and its descendants; the root only
    // loses its children.
    void Destroy(Document& doc, pdf_obj* item);

    bool IsOpen(Document& doc, pdf_obj* item);
    void SetOpen(Document& doc, pdf_obj* item, bool open);
    bool IsRoot(Document& doc, pdf_obj* item);

private:
    using Key = uint64_t;
    struct Node {
        pdf_obj* obj = nullptr;
        Key parent = 0, first = 0, last = 0, next = 0, prev = 0;
        // The item's own links when the walk passed.
        Key rawFirst = 0, rawNext = 0, rawParent = 0;
    };

    Key KeyOf(Document& doc, pdf_obj* obj);
    pdf_obj* Canonical(Document& doc, pdf_obj* obj);
    void Build(Document& doc);
    void BuildChildren(Document& doc, Key top, int topDepth);
    bool Fresh(Document& doc, const Node& node);
    bool AllFresh(Document& doc, std::initializer_list<Key> keys);
    // The item's link (a member of Node), checked at both ends.
    pdf_obj* Linked(Document& doc, pdf_obj* item, Key Node::*link);
    // The item's node, the walk redone when it went stale; null when the
    // item is in no known tree.
    Node* Look(Document& doc, pdf_obj* item);
    pdf_obj* ObjOf(Key key);
    void WriteLink(pdf_obj* item, pdf_obj* key, Key target);

    bool IsOpenKey(Key key);
    int VisibleBelow(Key key);
    void EnsureExactCounts(Document& doc);
    void WriteExactCounts(Key top);
    void SetCount(Key key, int count);
    void AddVisible(Key parent, int delta);
    void EnsureRootInCatalog(Document& doc);

    bool m_built = false;
    bool m_countsExact = false;
    Key m_rootKey = 0;
    int m_madeRoot = 0;   // object number of a root made here, 0 for none
    std::unordered_map<Key, Node> m_nodes;
    std::vector<Key> m_detached;
    std::map<Key, bool> m_leafOpen;
};

}  // namespace pdfhost
