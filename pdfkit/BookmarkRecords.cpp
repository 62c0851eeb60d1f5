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
#include "internal/WalkGuard.h"

namespace {

namespace PD = host::PDModel;

// The counters of the list walk; the caller resets them before a walk.
int g_nBookmarkSequence = 0;
int g_nBookmarkGroup = 0;

bool BuildPathTitles(CAcrobatDoc& doc, const CString& parentPath, host::PDBookmark bookmark, CBookmarkInfoList& list,
                     int nLevel, int nMaxLevel, bool bMarked, CWalkGuard& guard, int nDepth)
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

    if (nLevel < nMaxLevel && (added || !bMarked)) {
        bool ok = true;
        const host::FrameResult result = host::RunInFrame([&] {
            for (host::PDBookmark child = PD::BookmarkFirstChild(bookmark);
                 IsBookmarkNotNull(child) && guard.Enter(child, nDepth + 1);
                 child = PD::BookmarkNextSibling(child)) {
                if (!BuildPathTitles(doc, path, child, list, nLevel + 1, nMaxLevel, bMarked, guard, nDepth + 1)) {
                    ok = false;
                    break;
                }
            }
        });
        if (result.Failed() || !ok)
            return false;
    }
    return true;
}

bool CollectBetweenLevels(CAcrobatDoc& doc, host::PDBookmark bookmark, int nLevel, CBookmarkMapRecord& record,
                          int nLowLevel, int nHighLevel, CWalkGuard& guard, int nDepth)
{
    if (nLevel > nHighLevel)
        return true;
    int page = -1;
    if (nLevel >= nLowLevel && nLevel != 0 && doc.GetBookmarkTargetPage(bookmark, page)) {
        CBookmarkInfo info;
        info.m_nFirstPage = page;
        info.m_nLevel = nLevel;
        record.m_mapBookmarks.SetAt(bookmark, info);
    }
    bool ok = true;
    const host::FrameResult result = host::RunInFrame([&] {
        for (host::PDBookmark child = PD::BookmarkFirstChild(bookmark);
             IsBookmarkNotNull(child) && guard.Enter(child, nDepth + 1); child = PD::BookmarkNextSibling(child)) {
            if (!CollectBetweenLevels(doc, child, nLevel + 1, record, nLowLevel, nHighLevel, guard, nDepth + 1)) {
                ok = false;
                break;
            }
        }
    });
    return result.Succeeded() && ok;
}

}  // namespace

bool BuildBookmarkPathTitles(CAcrobatDoc& doc, LPCSTR parentPath, host::PDBookmark bookmark, CBookmarkInfoList& list,
                             int nLevel, int nMaxLevel, bool bMarked)
{
    CWalkGuard guard;
    guard.Enter(bookmark, 0);
    return BuildPathTitles(doc, parentPath != nullptr ? parentPath : "", bookmark, list, nLevel, nMaxLevel, bMarked,
                           guard, 0);
}

void ResetBookmarkWalkCounters()
{
    g_nBookmarkSequence = 0;
    g_nBookmarkGroup = 0;
}

bool CollectBookmarksBetweenLevels(CAcrobatDoc& doc, host::PDBookmark bookmark, int nLevel,
                                   CBookmarkMapRecord& record, int nLowLevel, int nHighLevel)
{
    CWalkGuard guard;
    guard.Enter(bookmark, 0);
    return CollectBetweenLevels(doc, bookmark, nLevel, record, nLowLevel, nHighLevel, guard, 0);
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
