// CAcrobatDoc: the document's bookmarks and the pages they lead to.
#include "AcrobatDoc.h"

#include "AcrobatAction.h"
#include "GroupOfPageRanges.h"
#include "host/Host.h"
#include "internal/BookmarkWalk.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Finds the page a bookmark leads to and tests whether that page lies in a group of page ranges,
// both ends of a range included. A go-to action gives the page through its resolved destination, a
// JavaScript action through its script text, and other action types give none. The group test uses
// that lookup on the bookmark itself and, on request, on its descendants.
bool RangeTakesPage(const CGroupOfPageRanges& group, int nPageIndex)
{
    for (INT_PTR i = 0; i < group.m_arrRanges.GetSize(); ++i) {
        const CRangeOfPages& range = group.m_arrRanges[i];
        if (range.m_nFirstPage <= nPageIndex && nPageIndex <= range.m_nLastPage)
            return true;
    }
    return false;
}

}  // namespace

host::PDBookmark CAcrobatDoc::GetRootBookmark()
{
    if (!HasDocument())
        return host::PDBookmark{};
    return PD::DocRootBookmark(m_pdDoc);
}

bool CAcrobatDoc::HasBookmarks()
{
    if (!HasDocument())
        return false;
    host::PDBookmark root = GetRootBookmark();
    // A valid root without children counts as having no bookmarks.
    return PD::BookmarkIsValid(root) && PD::BookmarkHasChildren(root);
}

bool CAcrobatDoc::GetBookmarkTargetPage(host::PDBookmark bookmark, int& nPageIndex)
{
    if (!HasDocument() || !PD::BookmarkIsValid(bookmark))
        return false;
    CAcrobatAction action(PD::BookmarkAction(bookmark), m_pdDoc);
    if (!action.IsValid())
        return false;
    const int type = action.GetType();
    if (type == kActionGoTo) {
        host::PDViewDestination resolved = PD::DestResolve(PD::ActionDestination(action.m_action), m_pdDoc);
        if (!PD::DestIsValid(resolved))
            return false;
        int32_t page = -1;
        PD::DestAttributes(resolved, &page, nullptr, nullptr, nullptr);
        nPageIndex = page;
        return true;
    }
    if (type == kActionJavaScript) {
        host::CosObj dict = PD::ActionCosObj(action.m_action);
        // DictGet needs a dictionary, so any other object ends the lookup here and nPageIndex
        // keeps the caller's value.
        if (Cos::ObjEqual(dict, Cos::NullObj()) || Cos::ObjType(dict) != host::kCosDict)
            return false;
        return ParseThisPageNum(CosObjectText(Cos::DictGet(dict, host::Core::AtomFromText("JS"))), nPageIndex);
    }
    return false;
}

bool CAcrobatDoc::BookmarkTargetsPageInGroup(host::PDBookmark bookmark, const CGroupOfPageRanges& group,
                                             bool bIncludeDescendants)
{
    auto targets = [&](host::PDBookmark item) {
        int page = -1;
        return GetBookmarkTargetPage(item, page) && RangeTakesPage(group, page);
    };
    if (targets(bookmark))
        return true;
    if (!bIncludeDescendants)
        return false;
    CBookmarkWalk walk;
    // Stop makes Below return false, so the negation turns a walk cut short by a match into true.
    // A walk that reaches its end without a match gives false.
    return !walk.Below(bookmark, [&](const CBookmarkWalk::Node& node, int) {
        return targets(node.bookmark) ? WalkStep::Stop : WalkStep::Descend;
    });
}
