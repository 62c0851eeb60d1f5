#include "BookmarkRecords.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "AcrobatBookmark.h"
#include "AcrobatDoc.h"
#include "Filename.h"
#include "GroupOfPageRanges.h"
#include "PathText.h"
#include "RegularExpression.h"
#include "host/Host.h"
#include "internal/SafeRelativePath.h"
#include "internal/BookmarkWalk.h"

namespace {

namespace PD = host::PDModel;

// The counters of the list walk; the caller resets them before a walk.
int g_nBookmarkSequence = 0;
int g_nBookmarkGroup = 0;

// What one bookmark of the path-title walk hands its children.
struct PathTitleState {
    CString path;
    int nLevel;
    bool bMarked;
    // Its children are walked: it was listed, or no mark holds it.
    bool bGoOn;
};

// Lists the bookmark (when it leads to a page) with its path title.
PathTitleState AddPathTitle(CAcrobatDoc& doc, const CString& parentPath, host::PDBookmark bookmark,
                            CBookmarkInfoList& list, int nLevel, bool bMarked)
{
    CBookmarkInfo info;
    info.m_nFirstPage = 0;
    info.m_nLevel = nLevel;
    info.m_nSequence = g_nBookmarkSequence++;
    info.m_bMarked = bMarked ? 1 : 0;
    if (!bMarked)
        ++g_nBookmarkGroup;
    info.m_nGroupNumber = g_nBookmarkGroup;

    CString path;
    if (!parentPath.IsEmpty()) {
        path = parentPath;
        path.Replace('.', '_');
        path.Trim();
        path += '\\';
    }
    const CString title = CAcrobatBookmark(bookmark).GetTitle(true);
    info.m_strTitle = title;

    CString name = title;
    if (!bMarked) {
        CString group;
        if (MatchRegexGroup("<(.+)>", title, 1, group)) {
            name = group;
            if (!name.IsEmpty() && name[name.GetLength() - 1] == '\\') {
                bMarked = true;
                name = name.Left(name.GetLength() - 1);
            }
        }
    }
    CFilename fileName(name);
    fileName.MakeValid();
    path += fileName.GetPath();
    path.Trim();
    // A title such as ".." must not lead the output out of its folder.
    path = MakeSafeRelativePath(path, '\\');

    bool added = false;
    int page = -1;
    if (doc.GetBookmarkTargetPage(bookmark, page)) {
        info.m_nFirstPage = page;
        if (path.IsEmpty())
            path = "Untitled";
        info.m_strPath = path;
        list.AddTail(info);
        added = true;
    }
    return PathTitleState{path, nLevel, bMarked, added || !bMarked};
}

}  // namespace

bool BuildBookmarkPathTitles(CAcrobatDoc& doc, LPCSTR parentPath, host::PDBookmark bookmark, CBookmarkInfoList& list,
                             int nLevel, int nMaxLevel, bool bMarked)
{
    const PathTitleState top =
        AddPathTitle(doc, parentPath != nullptr ? parentPath : "", bookmark, list, nLevel, bMarked);
    if (nLevel >= nMaxLevel || !top.bGoOn)
        return true;
    // One state a node, in the walk's order.
    std::vector<PathTitleState> states;
    CBookmarkWalk walk;
    // A host error ends the walk; the caller reads it as the host's current
    // error.
    const host::FrameResult walked = host::RunInFrame([&] {
        walk.Below(bookmark, [&](const CBookmarkWalk::Node& node, int) {
            const PathTitleState& parent = node.nParent < 0 ? top : states[static_cast<size_t>(node.nParent)];
            states.push_back(AddPathTitle(doc, parent.path, node.bookmark, list, parent.nLevel + 1, parent.bMarked));
            const PathTitleState& state = states.back();
            return state.nLevel < nMaxLevel && state.bGoOn ? WalkStep::Descend : WalkStep::Skip;
        });
    });
    walk.ReportTo(doc);
    return walked.Succeeded();
}

void ResetBookmarkWalkCounters()
{
    g_nBookmarkSequence = 0;
    g_nBookmarkGroup = 0;
}

bool CollectBookmarksBetweenLevels(CAcrobatDoc& doc, host::PDBookmark bookmark, int nLevel,
                                   CBookmarkMapRecord& record, int nLowLevel, int nHighLevel)
{
    auto collect = [&](host::PDBookmark item, int level) {
        int page = -1;
        if (level >= nLowLevel && level != 0 && doc.GetBookmarkTargetPage(item, page)) {
            CBookmarkInfo info;
            info.m_nFirstPage = page;
            info.m_nLevel = level;
            record.m_mapBookmarks.SetAt(item, info);
        }
    };
    if (nLevel > nHighLevel)
        return true;
    collect(bookmark, nLevel);
    CBookmarkWalk walk;
    // A host error ends the walk; the caller reads it as the host's current
    // error.
    const host::FrameResult walked = host::RunInFrame([&] {
        walk.Below(bookmark, [&](const CBookmarkWalk::Node& node, int) {
            const int level = nLevel + node.nDepth;
            if (level > nHighLevel)
                return WalkStep::Skip;
            collect(node.bookmark, level);
            return WalkStep::Descend;
        });
    });
    walk.ReportTo(doc);
    return walked.Succeeded();
}

bool FillBookmarkLastPages(CBookmarkMapRecord& record, int nPageLimit)
{
    CBookmarkInfoMap& map = record.m_mapBookmarks;
    if (map.IsEmpty())
        return false;
    // Compared as unsigned numbers, as stored pages are.
    std::vector<uint32_t> starts;
    POSITION position = map.GetStartPosition();
    while (position != nullptr) {
        OPAQUE_64_BITS key;
        CBookmarkInfo info;
        map.GetNextAssoc(position, key, info);
        starts.push_back(static_cast<uint32_t>(info.m_nFirstPage));
    }
    starts.push_back(static_cast<uint32_t>(nPageLimit));
    std::sort(starts.begin(), starts.end());

    position = map.GetStartPosition();
    while (position != nullptr) {
        OPAQUE_64_BITS key;
        CBookmarkInfo info;
        map.GetNextAssoc(position, key, info);
        const uint32_t first = static_cast<uint32_t>(info.m_nFirstPage);
        auto next = std::upper_bound(starts.begin(), starts.end(), first);
        info.m_nLastPage = next != starts.end() ? static_cast<int>(*next) - 1 : info.m_nFirstPage;
        map.SetAt(key, info);
    }
    return true;
}

bool LookupBookmarkInfo(const CBookmarkMapRecord& record, host::PDBookmark bookmark, CBookmarkInfo& info)
{
    return record.m_mapBookmarks.Lookup(bookmark, info) != FALSE;
}
