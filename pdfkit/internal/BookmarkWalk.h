// One walk over the bookmarks below a bookmark, without recursion, so an
// outline of any real depth is walked whole.
//
// Each bookmark is met once: one met before (a loop in a damaged or hostile
// file) ends the chain of siblings it appears in, and bookmarks deeper than
// the bound are left out. Problem() tells what a walk left out, as a text
// for a document's error list.
//
//     CBookmarkWalk walk;
//     walk.Below(root, [&](const CBookmarkWalk::Node& node, int index) {
//         ...;
//         return WalkStep::Descend;   // or Skip (not its children), or Stop
//     });
//     walk.ReportTo(doc);
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "host/Types.h"
#include "mfc/String.h"

class CAcrobatDoc;

// The deepest level a walk goes to (the start's children are level 1): far
// beyond any real outline, and below the host's own bound, so a walk that
// stops there can say so.
const int kMaxWalkDepth = 4096;

enum class WalkStep { Descend, Skip, Stop };

class CBookmarkWalk {
public:
    struct Node {
        host::PDBookmark bookmark;
        int nDepth;   // 1 for a child of the start
        int nParent;  // index of the parent's node; -1 for a child of the start
    };

    explicit CBookmarkWalk(int nMaxDepth = kMaxWalkDepth) : m_nMaxDepth(nMaxDepth) {}

    // Visits the descendants of the start in pre-order (a null reference
    // ends a chain of siblings; invalid bookmarks are visited and have no
    // children). visit(const Node&, int index) answers whether to go into
    // the node's children; a bookmark's children are read when it is gone
    // into. False when a visit stopped the walk.
    template <class Visit>
    bool Below(host::PDBookmark start, Visit visit);

    // The nodes visited, in the order met.
    const std::vector<Node>& Nodes() const { return m_nodes; }
    // Their indexes in post-order: each node after its descendants, siblings
    // in order.
    std::vector<int> PostOrder() const;

    // What the walk left out, for a person; empty when nothing.
    CString Problem() const;
    // Adds the problem to the document's error list, unless it is empty or
    // the list holds that text already.
    void ReportTo(CAcrobatDoc& document) const;

private:
    // The children of the bookmark, in order, each one not met before.
    void ReadChildren(host::PDBookmark parent, std::vector<host::PDBookmark>& children);
    bool Enter(host::PDBookmark bookmark);

    int m_nMaxDepth;
    std::unordered_set<uint64_t> m_seen;
    std::vector<Node> m_nodes;
    bool m_bLooped = false;
    bool m_bTooDeep = false;
};

template <class Visit>
bool CBookmarkWalk::Below(host::PDBookmark start, Visit visit)
{
    Enter(start);
    std::vector<Node> pending;
    std::vector<host::PDBookmark> children;
    auto goInto = [&](host::PDBookmark parent, int nDepth, int nParent) {
        ReadChildren(parent, children);
        if (children.empty())
            return;
        if (nDepth > m_nMaxDepth) {
            m_bTooDeep = true;
            return;
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(Node{*it, nDepth, nParent});
    };
    goInto(start, 1, -1);
    while (!pending.empty()) {
        const Node node = pending.back();
        pending.pop_back();
        m_nodes.push_back(node);
        const int index = static_cast<int>(m_nodes.size()) - 1;
        const WalkStep step = visit(node, index);
        if (step == WalkStep::Stop)
            return false;
        if (step == WalkStep::Descend)
            goInto(node.bookmark, node.nDepth + 1, index);
    }
    return true;
}
