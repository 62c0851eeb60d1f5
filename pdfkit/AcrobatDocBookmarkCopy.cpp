// CAcrobatDoc: copying bookmarks into another document with the split's or
// the merge's page map, removing bookmarks that lead nowhere, and moving
// page references from one page to another.
#include "AcrobatDoc.h"

#include "AcrobatAction.h"
#include "AcrobatBookmark.h"
#include "CombineEntry.h"
#include "Filename.h"
#include "GroupOfPageRanges.h"
#include "NamedDestinations.h"
#include "RegularExpression.h"
#include "host/Host.h"
#include "internal/BookmarkWalk.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// "NewWindow" false: a bookmark into another output opens in place.
const int kBookmarkWindowMode = 2;

// The view of a resolved destination.
struct DestView {
    int32_t page = -1;
    host::ASAtom fit = host::kNullAtom;
    host::ASFixedRect rect{0, 0, 0, 0};
    host::ASFixed zoom = 0;
};

// The action's destination resolved in the source; false when it leads to
// no page there.
bool ResolveSourceView(host::PDAction action, CAcrobatDoc& source, host::PDViewDestination& resolved, DestView& view)
{
    resolved = PD::DestResolve(PD::ActionDestination(action), source.GetPDDoc());
    // A destination that leads to no page reads as page -1.
    PD::DestAttributes(resolved, &view.page, &view.fit, &view.rect, &view.zoom);
    return view.page >= 0;
}

// A "GoTo" action of the source re-made in the target by the split's page
// map (see CopyBookmarksForPages).
host::PDAction RemapGoToForSplit(CAcrobatDoc& target, host::PDAction action, CAcrobatDoc& source, int nGroupIndex,
                                 const CArray<CGroupOfPageRanges>& groups, bool bOutsideToSource, int nWindowMode)
{
    const host::PDDoc targetDoc = target.GetPDDoc();
    host::PDViewDestination resolved;
    DestView view;
    if (!ResolveSourceView(action, source, resolved, view))
        return PD::ActionNewEmpty(targetDoc, PD::ActionSubtype(action));
    CString name;
    GetNamedDestinationName(action, name);

    int position = 0;
    int group = nGroupIndex;
    const bool found = FindGroupContainingPage(groups, view.page, position, group);
    CAcrobatAction made;
    if (found && group == nGroupIndex) {
        if (!name.IsEmpty()) {
            if (!HasNamedDestination(targetDoc, name)) {
                host::PDViewDestination dest = NewViewDestination(targetDoc, position, view.fit, view.rect, view.zoom);
                AddNamedDestination(targetDoc, name, dest, false);
            }
            made.CreateGoToNamed(targetDoc, name);
        } else {
            made.CreateGoTo(targetDoc, position, view.fit, view.rect, view.zoom);
        }
    } else if (found) {
        if (made.CreateGoToR(groups[group].GetFileName(), target.GetPath(), targetDoc, resolved, position))
            made.SetNewWindow(nWindowMode);
    } else if (!bOutsideToSource) {
        made.m_action = PD::ActionNewEmpty(targetDoc, Atom("GoTo"));
    } else {
        const CString sourcePath = source.GetFilePath();
        const bool created = name.IsEmpty()
                                 ? made.CreateGoToR(sourcePath, target.GetPath(), targetDoc, resolved, view.page)
                                 : made.CreateGoToRNamedRelative(targetDoc, sourcePath, name);
        if (created)
            made.SetNewWindow(nWindowMode);
    }
    return made.m_action;
}

// A "GoTo" action of the source re-made in the target by the merge's page
// offset (see CopyBookmarksFrom).
host::PDAction RemapGoToWithOffset(CAcrobatDoc& target, host::PDAction action, CAcrobatDoc& source, int nOffset,
                                   const CCombineEntry& input, bool bOutsideToSource, CHeldTargetPages& pages)
{
    const host::PDDoc targetDoc = target.GetPDDoc();
    host::PDViewDestination resolved;
    DestView view;
    if (!ResolveSourceView(action, source, resolved, view))
        return PD::ActionNewEmpty(targetDoc, PD::ActionSubtype(action));

    CAcrobatAction made;
    if (input.m_nStartPage <= view.page && view.page <= input.m_nLastPage) {
        // Named destinations become explicit here.
        made.CreateGoTo(targetDoc, pages.Get(nOffset + view.page), view.fit, view.rect, view.zoom, pages.Fits());
    } else if (bOutsideToSource) {
        CString name;
        GetNamedDestinationName(action, name);
        const CString sourcePath = source.GetFilePath();
        if (name.IsEmpty())
            made.CreateGoToR(sourcePath, target.GetPath(), targetDoc, resolved, view.page);
        else
            made.CreateGoToRNamedRelative(targetDoc, sourcePath, name);
    } else {
        made.m_action = PD::ActionNewEmpty(targetDoc, Atom("GoTo"));
    }
    return made.m_action;
}

// How one copied bookmark's "GoTo" action is re-made.
class CGoToRemapper {
public:
    virtual ~CGoToRemapper() = default;
    virtual host::PDAction Remap(host::PDAction action) = 0;
};

class CSplitRemapper : public CGoToRemapper {
public:
    CSplitRemapper(CAcrobatDoc& target, CAcrobatDoc& source, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups,
                   bool bOutsideToSource)
        : m_target(target), m_source(source), m_nGroupIndex(nGroupIndex), m_groups(groups),
          m_bOutsideToSource(bOutsideToSource)
    {
    }
    host::PDAction Remap(host::PDAction action) override
    {
        return RemapGoToForSplit(m_target, action, m_source, m_nGroupIndex, m_groups, m_bOutsideToSource,
                                 kBookmarkWindowMode);
    }

private:
    CAcrobatDoc& m_target;
    CAcrobatDoc& m_source;
    int m_nGroupIndex;
    const CArray<CGroupOfPageRanges>& m_groups;
    bool m_bOutsideToSource;
};

// The merge copy context.
class COffsetRemapper : public CGoToRemapper {
public:
    COffsetRemapper(CAcrobatDoc& source, CAcrobatDoc& target, int nOffset, const CCombineEntry& input)
        : m_pSource(&source), m_pTarget(&target), m_nOffset(nOffset), m_input(input), m_pages(target.GetPDDoc())
    {
    }
    host::PDAction Remap(host::PDAction action) override
    {
        return RemapGoToWithOffset(*m_pTarget, action, *m_pSource, m_nOffset, m_input, m_bOutsideToSource != 0,
                                   m_pages);
    }

private:
    CAcrobatDoc* m_pSource;
    CAcrobatDoc* m_pTarget;
    int m_nOffset;
    CCombineEntry m_input;
    unsigned char m_bOutsideToSource = 0;
    CHeldTargetPages m_pages;
};

// A copy of one source bookmark (title, style, colour, action) as the last
// child of the parent. It stays closed: the caller gives the copies their
// open states once their children are in place (see COpenStates).
host::PDBookmark CopyOneBookmark(CAcrobatDoc& target, host::PDBookmark parent, host::PDBookmark bookmark,
                                 CAcrobatDoc& source, CGoToRemapper& remapper, bool bFixFilePaths)
{
    host::PDBookmark copy = PD::BookmarkAddChild(parent, "");
    CAcrobatBookmark(copy).CopyTitleFrom(CAcrobatBookmark(bookmark));
    PD::BookmarkSetStyle(copy, PD::BookmarkStyle(bookmark));
    host::PDColourValue colour;
    if (PD::BookmarkColour(bookmark, &colour))
        PD::BookmarkSetColour(copy, &colour);

    host::PDAction action = PD::BookmarkAction(bookmark);
    if (!PD::ActionIsValid(action))
        return copy;
    if (PD::ActionSubtype(action) == Atom("GoTo")) {
        host::PDAction remapped = remapper.Remap(action);
        if (PD::ActionIsValid(remapped))
            PD::BookmarkSetAction(copy, remapped);
        return copy;
    }
    host::CosObj object = Cos::ObjCopy(PD::ActionCosObj(action), target.GetCosDoc(), true);
    host::PDAction copied = PD::ActionFromCosObj(object);
    PD::BookmarkSetAction(copy, copied);
    if (bFixFilePaths) {
        CString path;
        CString error;
        if (CAcrobatAction(action, source.GetPDDoc()).GetFileTarget(path, error) && !path.IsEmpty())
            CAcrobatAction(copied, target.GetPDDoc()).SetFileTarget(path);
    }
    return copy;
}

// The open states of copied bookmarks, given once every copy is in place,
// children before their parents. A closed bookmark's count is all the host
// updates when a child joins it; a copy opened as it is made would have
// every open bookmark above it updated for each child, which makes copying
// a deep outline quadratic in its depth.
class COpenStates {
public:
    void Add(host::PDBookmark copy, host::PDBookmark source)
    {
        m_copies.push_back(copy);
        m_open.push_back(PD::BookmarkIsOpen(source));
    }
    // The copies were added in the walk's order (each after its parent):
    // backwards, every copy is opened before its parent.
    void Apply() const
    {
        for (size_t i = m_copies.size(); i-- > 0;)
            if (PD::BookmarkIsValid(m_copies[i]))
                PD::BookmarkSetOpen(m_copies[i], m_open[i]);
    }

private:
    std::vector<host::PDBookmark> m_copies;
    std::vector<bool> m_open;
};

// Copies the children of the source bookmark, with their subtrees, under
// the parent; each copy ends with its source's open state. What the walk
// left out goes into the source's error list.
void CopyChildren(CAcrobatDoc& target, host::PDBookmark parent, host::PDBookmark sourceParent, CAcrobatDoc& source,
                  CGoToRemapper& remapper, bool bFixFilePaths)
{
    // The copy of each node, in the walk's order (null when not copied).
    std::vector<host::PDBookmark> copies;
    COpenStates openStates;
    CBookmarkWalk walk;
    walk.Below(sourceParent, [&](const CBookmarkWalk::Node& node, int) {
        const host::PDBookmark copyParent = node.nParent < 0 ? parent : copies[static_cast<size_t>(node.nParent)];
        if (!PD::BookmarkIsValid(node.bookmark) || !PD::BookmarkIsValid(copyParent)) {
            copies.push_back(host::PDBookmark{});
            return WalkStep::Skip;
        }
        copies.push_back(CopyOneBookmark(target, copyParent, node.bookmark, source, remapper, bFixFilePaths));
        openStates.Add(copies.back(), node.bookmark);
        return WalkStep::Descend;
    });
    openStates.Apply();
    walk.ReportTo(source);
}

// Whether a title can hold an output mark "<Name\\>" at all: a cheap test
// that spares the pattern for ordinary titles.
bool MayBeOutputMark(const CString& title)
{
    const int open = title.Find('<');
    return open >= 0 && title.Find("\\>", open + 2) > open;
}

// The marked-subtree copy of CopyBookmarksForPagesEx.
class CMarkedCopy {
public:
    CMarkedCopy(CAcrobatDoc& target, CAcrobatDoc& source, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups)
        : m_target(target), m_source(source), m_group(groups[nGroupIndex]),
          m_remapper(target, source, nGroupIndex, groups, true)
    {
        m_strTargetTitle = CFilename(target.GetPath()).GetFileTitle();
    }

    // Copies the marked subtrees below the source's root under the target's
    // root.
    void Run(host::PDBookmark sourceRoot, host::PDBookmark targetRoot)
    {
        // Per node: where its children's copies go, and whether it lies
        // inside this output's marked subtree.
        struct State {
            host::PDBookmark childParent;
            bool bInside;
        };
        std::vector<State> states;
        COpenStates openStates;
        CBookmarkWalk walk;
        walk.Below(sourceRoot, [&](const CBookmarkWalk::Node& node, int) {
            State state = node.nParent < 0 ? State{targetRoot, false} : states[static_cast<size_t>(node.nParent)];
            host::PDBookmark bookmark = node.bookmark;
            if (!PD::BookmarkIsValid(bookmark)) {
                states.push_back(state);
                return WalkStep::Skip;
            }
            const bool copied = state.bInside ? m_target.BookmarkTargetsPageInGroup(bookmark, m_group, true)
                                              : IsMarkOfThisOutput(bookmark) &&
                                                    m_target.BookmarkTargetsPageInGroup(bookmark, m_group, true);
            if (copied) {
                state.childParent = CopyOneBookmark(m_target, state.childParent, bookmark, m_source, m_remapper, true);
                state.bInside = true;
                openStates.Add(state.childParent, bookmark);
            }
            states.push_back(state);
            return WalkStep::Descend;
        });
        openStates.Apply();
        walk.ReportTo(m_source);
    }

private:
    // A title "<Name\>" whose Name is this output's file title.
    bool IsMarkOfThisOutput(host::PDBookmark bookmark)
    {
        const CString title = CAcrobatBookmark(bookmark).GetTitle(true);
        CString marked;
        if (!MayBeOutputMark(title) || !MatchRegexGroup("<(.+)\\\\>", title, 1, marked))
            return false;
        CFilename name(CFilename(marked).GetFileTitle());
        name.MakeValid();
        CString text = name.GetPath();
        text.Trim();
        return text.CompareNoCase(m_strTargetTitle) == 0;
    }

    CAcrobatDoc& m_target;
    CAcrobatDoc& m_source;
    const CGroupOfPageRanges& m_group;
    CSplitRemapper m_remapper;
    CString m_strTargetTitle;
};

bool RemoveInvalidProc(host::PDBookmark bookmark, void*)
{
    if (!PD::BookmarkIsValid(bookmark)) {
        PD::BookmarkDestroy(bookmark);
        return true;
    }
    CAcrobatBookmark wrapper(bookmark);
    if (wrapper.HasGoToAction()) {
        int page = -1;
        if (CAcrobatAction(PD::BookmarkAction(bookmark), wrapper.GetDoc()).GetTargetPage(page))
            return true;
    }
    if (!IsBookmarkNotNull(PD::BookmarkFirstChild(bookmark)))
        PD::BookmarkDestroy(bookmark);
    return true;
}

struct PageMove {
    int nOldPage;
    int nNewPage;
    CAcrobatDoc& doc;

    // A reference that cannot be moved keeps its old target; the walk goes on and the document's error list
    // tells which.
    void AddError(const char* what, const host::FrameResult& result) const
    {
        CString text;
        text.Format("%s leading to page %d cannot be moved to page %d: %s", what, nOldPage + 1, nNewPage + 1,
                    result.Text());
        doc.AddError(text);
    }
};

bool MoveBookmarkProc(host::PDBookmark bookmark, void* client)
{
    const PageMove& move = *static_cast<PageMove*>(client);
    const host::FrameResult result = host::RunInFrame([&] {
        CAcrobatAction action(PD::BookmarkAction(bookmark), move.doc.GetPDDoc());
        if (action.IsValid() && action.GetType() == kActionGoTo) {
            int page = -1;
            host::ASAtom fit = host::kNullAtom;
            host::ASFixedRect rect{0, 0, 0, 0};
            host::ASFixed zoom = 0;
            if (action.GetDestination(page, fit, rect, zoom) && page == move.nOldPage) {
                CAcrobatAction moved;
                moved.CreateGoTo(move.doc.GetPDDoc(), move.nNewPage, fit, rect, zoom);
                CAcrobatBookmark(bookmark).SetAction(moved.m_action);
            }
        }
    });
    if (result.Failed())
        move.AddError("A bookmark", result);
    return true;
}

bool MoveNamedDestinationProc(host::CosObj key, host::CosObj value, void* client)
{
    const PageMove& move = *static_cast<PageMove*>(client);
    const host::FrameResult result = host::RunInFrame([&] {
        host::CosObj array = Cos::NullObj();
        const int32_t type = Cos::ObjType(value);
        if (type == host::kCosDict)
            array = Cos::DictGet(value, Atom("D"));
        else if (type == host::kCosArray)
            array = value;
        if (Cos::ObjEqual(array, Cos::NullObj()))
            return;
        host::PDViewDestination dest = PD::DestFromCosObj(array);
        int32_t page = -1;
        host::ASAtom fit = host::kNullAtom;
        host::ASFixedRect rect{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
        host::ASFixed zoom = 0;
        PD::DestAttributes(dest, &page, &fit, &rect, &zoom);
        if (page == move.nOldPage) {
            const host::PDDoc doc = move.doc.GetPDDoc();
            host::PDViewDestination moved;
            {
                host::PageHolder newPage(PD::DocAcquirePage(doc, move.nNewPage));
                moved = PD::ViewDestNew(doc, newPage.Get(), fit, &rect, zoom, move.nNewPage);
            }
            host::PDNameTree tree = PD::DocNameTree(doc, Atom("Dests"));
            if (PD::NameTreeIsValid(tree))
                PD::NameTreePut(tree, key, PD::DestCosObj(moved));
        }
    });
    if (result.Failed())
        move.AddError("A named destination", result);
    return true;
}

}  // namespace

bool CAcrobatDoc::CopyBookmarksForPages(CAcrobatDoc& source, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups,
                                        bool bOutsideToSource, bool bFixFilePaths)
{
    if (!HasDocument() || !source.HasDocument())
        return false;
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDBookmark targetRoot = GetRootBookmark();
        host::PDBookmark sourceRoot = source.GetRootBookmark();
        if (PD::BookmarkIsValid(sourceRoot) && PD::BookmarkHasChildren(sourceRoot)) {
            CSplitRemapper remapper(*this, source, nGroupIndex, groups, bOutsideToSource);
            CopyChildren(*this, targetRoot, sourceRoot, source, remapper, bFixFilePaths);
        }
        PD::BookmarkSetOpen(targetRoot, PD::BookmarkIsOpen(sourceRoot));
    });
    return result.Succeeded();
}

bool CAcrobatDoc::CopyBookmarksForPagesEx(CAcrobatDoc& source, int nGroupIndex,
                                          const CArray<CGroupOfPageRanges>& groups)
{
    if (!HasDocument() || !source.HasDocument() || nGroupIndex < 0 || nGroupIndex >= groups.GetSize())
        return false;
    // A host error ends the copy; it stays the host's current error.
    return host::RunInFrame([&] {
               host::PDBookmark targetRoot = GetRootBookmark();
               // A split reads whether the source's outline is open once.
               bool open = source.m_nOutputRootOpen == 1;
               if (source.m_nOutputMarks == -1 || source.m_nOutputRootOpen < 0) {
                   open = PD::BookmarkIsOpen(source.GetRootBookmark());
                   if (source.m_nOutputMarks != -1)
                       source.m_nOutputRootOpen = open ? 1 : 0;
               }
               PD::BookmarkSetOpen(targetRoot, open);
               // A split that found no mark in the source skips the walk for
               // every output.
               if (source.m_nOutputMarks == -2)
                   source.m_nOutputMarks = source.HasOutputMarkBookmarks() ? 1 : 0;
               if (source.m_nOutputMarks != 0)
                   CMarkedCopy(*this, source, nGroupIndex, groups).Run(source.GetRootBookmark(), targetRoot);
           })
        .Succeeded();
}

bool CAcrobatDoc::HasOutputMarkBookmarks()
{
    if (!HasDocument())
        return false;
    bool found = false;
    const host::FrameResult walked = host::RunInFrame([&] {
        CBookmarkWalk walk;
        found = !walk.Below(GetRootBookmark(), [](const CBookmarkWalk::Node& node, int) {
            return MayBeOutputMark(CAcrobatBookmark(node.bookmark).GetTitle(true)) ? WalkStep::Stop
                                                                                    : WalkStep::Descend;
        });
        walk.ReportTo(*this);
    });
    // Unsure after a host error: every output looks for itself.
    return found || walked.Failed();
}

bool CAcrobatDoc::CopyBookmarksFrom(CAcrobatDoc& source, host::PDBookmark parent, int nPageOffset,
                                    const CCombineEntry& input)
{
    if (!HasDocument() || !source.HasDocument())
        return false;
    if (!source.HasBookmarks())
        return true;
    COffsetRemapper remapper(source, *this, nPageOffset, input);
    host::PDBookmark sourceRoot = source.GetRootBookmark();
    CopyChildren(*this, parent, sourceRoot, source, remapper, false);
    PD::BookmarkSetOpen(parent, PD::BookmarkIsOpen(sourceRoot));
    return true;
}

bool CAcrobatDoc::RemoveInvalidBookmarks()
{
    if (!HasDocument())
        return false;
    // A host error ends the clean-up; it stays the host's current error.
    return host::RunInFrame([&] {
               host::PDBookmark root = GetRootBookmark();
               if (PD::BookmarkIsValid(root))
                   WalkBookmarkTreePostOrder(root, &RemoveInvalidProc, nullptr, true, this);
           })
        .Succeeded();
}

bool CAcrobatDoc::MovePageReferences(int nNewPage, int nOldPage)
{
    if (!HasDocument())
        return false;
    PageMove move{nOldPage, nNewPage, *this};
    host::PDBookmark root = GetRootBookmark();
    if (IsBookmarkNotNull(root))
        WalkBookmarkTree(root, &MoveBookmarkProc, &move, true);
    EnumNamedDestinations(m_pdDoc, &MoveNamedDestinationProc, &move);
    return true;
}

bool CAcrobatDoc::CopyCatalogEntry(CAcrobatDoc& source, LPCSTR key)
{
    if (key == nullptr || !HasDocument() || !source.HasDocument())
        return false;
    host::CosObj value = Cos::DictGet(source.GetCatalog(), Atom(key));
    if (Cos::ObjEqual(value, Cos::NullObj()))
        return false;
    host::CosObj copy = Cos::ObjCopy(value, GetCosDoc(), true);
    Cos::DictPut(GetCatalog(), Atom(key), copy);
    return true;
}
