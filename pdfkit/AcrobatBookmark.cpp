/*
 * Reads and changes single bookmarks and walks, searches and extends the tree they form. Both
 * walks rest on CBookmarkWalk: the pre-order one calls the procedure during the descent, the
 * post-order one first collects the nodes and calls it afterwards. Searching by title and opening
 * a subtree are small procedures handed to the pre-order walk, with their state passed through the
 * client pointer. The two functions that create a path share one descent and differ only in what
 * their callback receives.
 */
#include "AcrobatBookmark.h"

#include <cstring>
#include <vector>

#include "NamedDestinations.h"
#include "StringHelpers.h"
#include "host/Host.h"
#include "internal/BookmarkWalk.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

bool IsNullRef(host::PDBookmark bookmark)
{
    return Cos::ObjEqual(PD::BookmarkCosObj(bookmark), Cos::NullObj());
}

// The client pointer must point to a bool. Returning true keeps the walk going over the whole
// subtree.
bool SetOpenProc(host::PDBookmark bookmark, void* client)
{
    PD::BookmarkSetOpen(bookmark, *static_cast<bool*>(client));
    return true;
}

// Carries the search through the walk's client pointer. The title is borrowed and must outlive the
// walk; found keeps its initial value when nothing matches.
struct FindTitleContext {
    const char* title;
    bool bCaseSensitive;
    host::PDBookmark found;
};

bool FindTitleProc(host::PDBookmark bookmark, void* client)
{
    FindTitleContext& context = *static_cast<FindTitleContext*>(client);
    // The bookmark's title is compared blanked and trimmed, so a searched title with blanks at its
    // ends matches nothing.
    const CString title = CAcrobatBookmark(bookmark).GetTitle(true);
    const bool equal = context.bCaseSensitive ? title.Compare(context.title) == 0
                                              : title.CompareNoCase(context.title) == 0;
    if (!equal)
        return true;
    context.found = bookmark;
    // False stops the walk, which makes this the first match in pre-order.
    return false;
}

// Descends along the path; created is called with the new bookmark and the
// index of its piece.
template <class Created>
host::PDBookmark EnsurePath(host::PDBookmark parent, LPCSTR path, Created created)
{
    CStringArray pieces;
    // A null path counts as an empty one and ends at the parent.
    SplitText(path != nullptr ? path : "", "\\/", pieces);
    if (!PD::BookmarkIsValid(parent))
        return parent;
    host::PDBookmark current = parent;
    for (int i = 0; i < pieces.GetSize(); ++i) {
        CString piece = pieces[i];
        piece.Trim();
        if (piece.IsEmpty())
            continue;
        host::PDBookmark found = PD::BookmarkFindChild(current, piece, piece.GetLength(), 1);
        if (PD::BookmarkIsValid(found)) {
            current = found;
            continue;
        }
        host::PDBookmark child = PD::BookmarkAddChild(current, piece);
        // Called before the bookmark is closed, so an open state set by the callback does not
        // last. The callback must not delete the bookmark, because the next piece is added below
        // it.
        created(child, i, pieces);
        PD::BookmarkSetOpen(child, false);
        current = child;
    }
    return current;
}

}  // namespace

bool CAcrobatBookmark::IsValid() const
{
    return PD::BookmarkIsValid(m_bookmark);
}

bool CAcrobatBookmark::IsNull() const
{
    return IsNullRef(m_bookmark);
}

int CAcrobatBookmark::GetDepth() const
{
    if (!IsValid())
        return 0;
    int steps = 0;
    host::PDBookmark current = m_bookmark;
    // A parent chain running in a circle ends at the cap.
    while (!IsNullRef(current) && steps <= kMaxWalkDepth) {
        current = PD::BookmarkParent(current);
        ++steps;
    }
    // The loop also counts the step from the root to null, which is taken off here: a top-level
    // bookmark takes two steps and gives 1, the root one step and gives 0. A circular chain gives
    // kMaxWalkDepth.
    return steps - 1;
}

host::PDDoc CAcrobatBookmark::GetDoc() const
{
    return PD::CosDocToDoc(Cos::ObjCosDoc(PD::BookmarkCosObj(m_bookmark)));
}

CString CAcrobatBookmark::GetTitle(bool bBlankControls) const
{
    CString title;
    if (!IsValid())
        return title;
    // The first call only asks for the length. For 10 bytes the buffer has 14 and the second call
    // is told 13, so the last byte stays zero. The converted text gets four times the room, as
    // host text may need more bytes than the title.
    const int32_t length = PD::BookmarkTitle(m_bookmark, nullptr, 0);
    const size_t size = static_cast<size_t>(length > 0 ? length : 0) + 4;
    std::vector<char> raw(size, '\0');
    std::vector<char> converted(size * 4, '\0');
    const int32_t got = PD::BookmarkTitle(m_bookmark, raw.data(), static_cast<int32_t>(size) - 1);
    if (got > 0) {
        PD::PDFTextToHost(raw.data(), got < length ? got : length, converted.data(),
                          static_cast<int32_t>(converted.size()) - 1);
        title = converted.data();
    }
    // Blanking comes before trimming, so a control character at either end becomes a blank and is
    // trimmed away too.
    if (bBlankControls) {
        for (int i = 0; i < title.GetLength(); ++i) {
            if (IsControlChar(title[i]))
                title.SetAt(i, ' ');
        }
    }
    title.Trim();
    return title;
}

CString CAcrobatBookmark::GetTitleUnicode() const
{
    CString title;
    if (!IsValid())
        return title;
    const int32_t length = PD::BookmarkTitle(m_bookmark, nullptr, 0);
    const size_t size = static_cast<size_t>(length > 0 ? length : 0) + 4;
    std::vector<char> raw(size, '\0');
    PD::BookmarkTitle(m_bookmark, raw.data(), static_cast<int32_t>(size) - 1);
    // The length is passed because a title in UTF-16BE contains zero bytes ("A" is 00 41) and
    // cannot be ended by one.
    host::TextHolder text(host::ASExtra::TextFromPDFBytes(raw.data(), length));
    const char16_t* units = host::ASExtra::TextUnicode(text.Get());
    if (units != nullptr)
        title = CString(units);
    return title;
}

bool CAcrobatBookmark::HasGoToAction() const
{
    if (!IsValid())
        return false;
    host::PDAction action = PD::BookmarkAction(m_bookmark);
    // The subtype is asked only of an action that passed the validity test.
    return PD::ActionIsValid(action) && PD::ActionSubtype(action) == host::Core::AtomFromText("GoTo");
}

bool CAcrobatBookmark::SetAction(host::PDAction action)
{
    if (!IsValid() || !PD::ActionIsValid(action))
        return false;
    PD::BookmarkSetAction(m_bookmark, action);
    return true;
}

bool CAcrobatBookmark::CopyTitleFrom(const CAcrobatBookmark& source)
{
    if (!IsValid() || !source.IsValid())
        return false;
    // The bytes are copied without conversion, so the title keeps its encoding. For 10 bytes, 14
    // are allocated and zeroed, the read is told 12, and exactly 10 are set. When the memory
    // cannot be had, the target keeps its title.
    const int32_t length = PD::BookmarkTitle(source.m_bookmark, nullptr, 0);
    const size_t size = static_cast<size_t>(length > 0 ? length : 0) + 4;
    host::MemHolder buffer(static_cast<char*>(host::AcroSupport::MemAlloc(size)));
    if (buffer.IsNull())
        return false;
    std::memset(buffer.Get(), 0, size);
    PD::BookmarkTitle(source.m_bookmark, buffer.Get(), length + 2);
    PD::BookmarkSetTitle(m_bookmark, buffer.Get(), length);
    return true;
}

host::PDBookmark CAcrobatBookmark::FindByTitle(LPCSTR title, bool bCaseSensitive) const
{
    // A null title is searched as an empty one and finds the first bookmark whose trimmed title is
    // empty.
    FindTitleContext context{title != nullptr ? title : "", bCaseSensitive, host::PDBookmark{}};
    // The walk's result is not used, since false can mean a match or a null start; context.found
    // tells them apart.
    WalkBookmarkTree(m_bookmark, &FindTitleProc, &context, false);
    return context.found;
}

bool WalkBookmarkTree(host::PDBookmark bookmark, BookmarkWalkProc proc, void* client, bool bSkipStart,
                      CAcrobatDoc* pReportTo)
{
    if (proc == nullptr || IsNullRef(bookmark))
        return false;
    // The start is handled here because the walk below covers only its descendants.
    if (!bSkipStart && !proc(bookmark, client))
        return false;
    CBookmarkWalk walk;
    const bool whole = walk.Below(bookmark, [&](const CBookmarkWalk::Node& node, int) {
        return proc(node.bookmark, client) ? WalkStep::Descend : WalkStep::Stop;
    });
    // The report is made even when the procedure stopped the walk early.
    if (pReportTo != nullptr)
        walk.ReportTo(*pReportTo);
    return whole;
}

bool WalkBookmarkTreePostOrder(host::PDBookmark bookmark, BookmarkWalkProc proc, void* client, bool bSkipStart,
                               CAcrobatDoc* pReportTo)
{
    if (proc == nullptr || IsNullRef(bookmark))
        return false;
    if (!PD::BookmarkIsValid(bookmark))
        return true;
    CBookmarkWalk walk;
    // This pass only collects the nodes. The procedure runs after all links have been followed, so
    // deleting a bookmark cannot break the descent.
    walk.Below(bookmark, [](const CBookmarkWalk::Node&, int) { return WalkStep::Descend; });
    if (pReportTo != nullptr)
        walk.ReportTo(*pReportTo);
    for (int index : walk.PostOrder()) {
        host::PDBookmark node = walk.Nodes()[static_cast<size_t>(index)].bookmark;
        // Tested again at its turn, because an earlier call may have deleted this bookmark.
        if (PD::BookmarkIsValid(node) && !proc(node, client))
            return false;
    }
    return bSkipStart || proc(bookmark, client);
}

bool OpenAllBookmarks(host::PDBookmark bookmark, bool bOpen)
{
    // The walk ends before this function returns, so it can be given the address of the parameter.
    return WalkBookmarkTree(bookmark, &SetOpenProc, &bOpen, true);
}

host::PDBookmark EnsureBookmarkPath(host::PDBookmark parent, LPCSTR path, BookmarkCreatedProc proc, void* client)
{
    // Without a procedure the missing bookmarks are still created.
    return EnsurePath(parent, path, [&](host::PDBookmark created, int, const CStringArray&) {
        if (proc != nullptr)
            proc(created, client);
    });
}

host::PDBookmark EnsureBookmarkPathWithLevel(host::PDBookmark parent, LPCSTR path, BookmarkCreatedAtLevelProc proc,
                                             void* client)
{
    return EnsurePath(parent, path, [&](host::PDBookmark created, int nPiece, const CStringArray& pieces) {
        if (proc != nullptr)
            proc(created, nPiece, pieces, client);
    });
}

bool IsBookmarkNotNull(host::PDBookmark bookmark)
{
    return !IsNullRef(bookmark);
}
