/*
 * Reads the children of a bookmark, turns the recorded nodes of a walk into children-first order,
 * and reports what the walk had to leave out. The set of met bookmarks is shared by the calls on
 * one walk object, so a bookmark reached again under another parent is caught as well as a loop
 * among siblings. The two flags gathered on the way become one message for the document.
 */
#include "internal/BookmarkWalk.h"

#include "AcrobatDoc.h"
#include "host/Host.h"

namespace PD = host::PDModel;

bool CBookmarkWalk::Enter(host::PDBookmark bookmark)
{
    // One half of the key for each part, so the pairs (1, 2) and (2, 1) stay different.
    const uint64_t key = (static_cast<uint64_t>(bookmark.a) << 32) | bookmark.b;
    return m_seen.insert(key).second;
}

void CBookmarkWalk::ReadChildren(host::PDBookmark parent, std::vector<host::PDBookmark>& children)
{
    children.clear();
    if (!PD::BookmarkIsValid(parent) || !PD::BookmarkHasChildren(parent))
        return;
    host::CosObj null = host::Cos::NullObj();
    for (host::PDBookmark child = PD::BookmarkFirstChild(parent);
         !host::Cos::ObjEqual(PD::BookmarkCosObj(child), null); child = PD::BookmarkNextSibling(child)) {
        // Following a bookmark met before could go round forever, so the sibling chain ends here;
        // the children read before it are kept.
        if (!Enter(child)) {
            m_bLooped = true;
            break;
        }
        children.push_back(child);
    }
}

std::vector<int> CBookmarkWalk::PostOrder() const
{
    // In pre-order a node's subtree is the run of nodes that follows it up
    // to the next node that is not its descendant; a node is written when
    // that run ends.
    std::vector<int> order;
    order.reserve(m_nodes.size());
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(m_nodes.size()); ++i) {
        // Nodes with parents -1, 0, 0, -1 come out as 1, 2, 0, 3: node 2 closes node 1, and node 3
        // closes 2 and then 0.
        while (!open.empty() && open.back() != m_nodes[static_cast<size_t>(i)].nParent) {
            order.push_back(open.back());
            open.pop_back();
        }
        open.push_back(i);
    }
    while (!open.empty()) {
        order.push_back(open.back());
        open.pop_back();
    }
    return order;
}

CString CBookmarkWalk::Problem() const
{
    CString problem;
    if (m_bTooDeep)
        problem.Format("The bookmarks nest deeper than %d levels; the bookmarks below that level are left out.",
                       m_nMaxDepth);
    if (m_bLooped) {
        if (!problem.IsEmpty())
            problem += ' ';
        problem += "The bookmarks link back to bookmarks met before; each bookmark is taken once.";
    }
    return problem;
}

void CBookmarkWalk::ReportTo(CAcrobatDoc& document) const
{
    const CString problem = Problem();
    if (problem.IsEmpty())
        return;
    // Repeated walks over one document would otherwise add the same text again.
    const CStringArray& errors = document.GetErrors();
    for (INT_PTR i = 0; i < errors.GetSize(); ++i)
        if (errors[i] == problem)
            return;
    document.AddError(problem);
}
