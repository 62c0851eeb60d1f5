// CAcrobatDoc: visiting link annotations, re-targeting the links of a split
// output, naming link destinations and copying links onto merged pages.
#include "AcrobatDoc.h"

#include <algorithm>

#include "AcrobatAction.h"
#include "AcrobatPage.h"
#include "PageSubset.h"
#include "DocumentProgress.h"
#include "GroupOfPageRanges.h"
#include "LinkOperations.h"
#include "LinkUpdateScope.h"
#include "NamedDestinations.h"
#include "StringHelpers.h"
#include "TextInAreaRequest.h"
#include "host/Host.h"
#include "internal/LinkActionBuilders.h"

namespace {

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Equal texts give equal atoms, so subtypes, fits and action names can be compared with == below.
host::ASAtom Atom(const char* text)
{
    return host::Core::AtomFromText(text);
}

// Stands in where a link has no view of its own to hand on, as with the named page actions in
// RemapLinkForSplit.
const host::ASFixedRect kUnsetRect{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};

// Whether the annotation is a link or a form's widget, given the two atoms.
bool IsLinkOrWidget(host::PDAnnot annot, host::ASAtom link, host::ASAtom widget)
{
    // The caller passes the atoms in, so a loop over many annotations looks them up once.
    const host::ASAtom subtype = PD::AnnotSubtype(annot);
    return subtype == link || subtype == widget;
}

bool IsLinkOrWidget(host::PDAnnot annot)
{
    return IsLinkOrWidget(annot, Atom("Link"), Atom("Widget"));
}

// Compares exactly and edge by edge: the same area with left and right swapped counts as
// different, unlike in RectLiesInside.
bool SameRect(const host::ASFixedRect& a, const host::ASFixedRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The rectangle lies inside the outer one (edges included); rectangles are
// normalised first.
bool RectLiesInside(const host::ASFixedRect& outer, const host::ASFixedRect& inner)
{
    // Edges may come in either order: left 100 and right 20 are read as 20 to 100, and an inner 20
    // to 50 then lies inside.
    const host::ASFixed outerLeft = std::min(outer.left, outer.right);
    const host::ASFixed outerRight = std::max(outer.left, outer.right);
    const host::ASFixed outerBottom = std::min(outer.top, outer.bottom);
    const host::ASFixed outerTop = std::max(outer.top, outer.bottom);
    return outerLeft <= std::min(inner.left, inner.right) && std::max(inner.left, inner.right) <= outerRight &&
           outerBottom <= std::min(inner.top, inner.bottom) && std::max(inner.top, inner.bottom) <= outerTop;
}

}  // namespace

// Calls proc for the links and widgets on the pages in scope. A proc that returns false ends the
// visit, yet the result is still true; false means no document, a start beyond the last page, or a
// host error.
bool CAcrobatDoc::VisitLinkAnnotations(const CLinkUpdateScope& scope, LinkVisitProc proc, LinkPagePredicate predicate,
                                       void* client)
{
    if (!HasDocument())
        return false;
    const int pageCount = GetNumPages();
    // Any other mode takes the range from the scope; the end of the range is put right inside the
    // frame.
    int first = std::max(scope.m_nFirstPage, 0);
    int last = scope.m_nLastPage;
    if (scope.m_nMode == kLinkScopeWholeDocument) {
        first = 0;
        last = pageCount - 1;
    } else if (scope.m_nMode == kLinkScopeShownPage) {
        host::AVDoc view = host::AcroView::DocViewOf(m_pdDoc);
        // With no view open there is no shown page, and the whole document is visited instead.
        if (host::IsNull(view)) {
            first = 0;
            last = pageCount - 1;
        } else {
            host::PDPage shown = host::AcroView::PageViewPage(host::AcroView::ViewPageView(view));
            first = last = PD::PageNumber(shown);
        }
    }
    // An empty document ends here too, as first is then at least 0 and pageCount is 0.
    if (first >= pageCount)
        return false;

    const host::FrameResult result = host::RunInFrame([&] {
        // An end outside the document, -1 included, means up to the last page.
        if (last >= pageCount || last < 0)
            last = pageCount - 1;
        // At least 1 for the progress display: first 5 and last 3 would give -1. The loop below
        // then visits no page.
        const int count = std::max(last - first + 1, 1);
        CDocumentProgress progress(*this);
        progress.SetDuration(count);
        progress.SetText("Processing links...");
        const host::ASAtom linkAtom = Atom("Link");
        const host::ASAtom widgetAtom = Atom("Widget");
        bool stopped = false;
        for (int i = first; i <= last && !stopped; ++i) {
            // Progress moves only on page indexes divisible by 4. For pages 2 to 9, index 4 shows
            // "3 out of 8" and index 8 shows "7 out of 8".
            if (i % 4 == 0) {
                CString text;
                text.Format("Processing page: %d out of %d", i - first + 1, count);
                progress.SetText(text);
                progress.SetValueAndPump(i - first + 1);
            }
            // The predicate is asked only about pages in the subset; without one, each of those is
            // visited.
            if (!IsPageInSubset(i, scope.m_nPageSubset) || (predicate != nullptr && !predicate(i, client)))
                continue;
            CAcrobatPage page;
            if (!AcquirePage(page, i))
                continue;
            const int highest = page.GetNumAnnots() - 1;
            // Runs from the highest index down, so a proc may remove the annotation it was given
            // without shifting those still to come.
            for (int j = highest; j >= 0 && !stopped; --j) {
                host::PDAnnot annot = page.GetAnnot(j);
                if (!PD::AnnotIsValid(annot) || !IsLinkOrWidget(annot, linkAtom, widgetAtom))
                    continue;
                // The third argument marks the page's last annotation, not the first link visited:
                // if that annotation is no link, no call for the page gets true.
                if (proc != nullptr && !proc(i, j, j == highest, annot, client))
                    stopped = true;
            }
        }
    });
    return result.Succeeded();
}

// Called on the source; output holds the pages of the group at nGroupIndex. A page that cannot be
// acquired ends the run with false, and links already changed stay changed.
bool CAcrobatDoc::RemapAllLinks(CAcrobatDoc& output, int nGroupIndex, const CArray<CGroupOfPageRanges>& groups)
{
    if (nGroupIndex < 0 || nGroupIndex >= groups.GetSize())
        return false;
    const int pageCount = output.GetNumPages();
    for (int i = 0; i < pageCount; ++i) {
        CAcrobatPage page;
        if (!output.AcquirePage(page, i))
            return false;
        const int annotCount = page.GetNumAnnots();
        // Going upwards is fine here: RemapLinkForSplit replaces actions and leaves the page's
        // list of annotations alone.
        for (int j = 0; j < annotCount; ++j) {
            host::PDAnnot annot = page.GetAnnot(j);
            if (PD::AnnotIsValid(annot))
                RemapLinkForSplit(*this, output, i, annot, nGroupIndex, groups);
        }
    }
    return true;
}

// Works out which source page the link leads to, finds the group that holds it and builds one of
// three actions: a jump within this output, a jump to another group's file, or a jump back to the
// source file. On every early return the link keeps its action.
void RemapLinkForSplit(CAcrobatDoc& source, CAcrobatDoc& output, int nPageIndex, host::PDAnnot link, int nGroupIndex,
                       const CArray<CGroupOfPageRanges>& groups)
{
    if (!PD::AnnotIsValid(link) || !IsLinkOrWidget(link))
        return;
    host::PDAction action = PD::LinkAction(link);
    int32_t page = -1;
    // These defaults serve named page actions, which carry no view; a GoTo link overwrites them
    // with its own.
    host::ASAtom fit = Atom("XYZ");
    host::ASFixedRect rect = kUnsetRect;
    host::ASFixed zoom = 0;
    host::PDViewDestination resolved;

    if (!PD::ActionIsValid(action))
        return;
    const int type = CAcrobatAction(action, source.GetPDDoc()).GetType();
    if (type == kActionGoTo) {
        // Resolved against the source, where the names used by the link are defined.
        resolved = PD::DestResolve(PD::ActionDestination(action), source.GetPDDoc());
        if (!PD::DestIsValid(resolved))
            return;
        PD::DestAttributes(resolved, &page, &fit, &rect, &zoom);
        // An explicit destination copied with the pages leads to the output's
        // own copy of its page: back to the source page it stands for.
        if (Cos::ObjCosDoc(PD::DestCosObj(resolved)) == output.GetCosDoc()) {
            // The output's first page is a placeholder, so its page index 3 is the group's page at
            // position 2.
            page = groups[nGroupIndex].GetPageAt(page - 1);
            if (page < 0)
                return;
        }
    } else if (type == kActionNamed) {
        host::CosObj named = Cos::DictGet(PD::ActionCosObj(action), Atom("N"));
        // The entry N must be a name object; with anything else there the link is left alone.
        if (Cos::ObjType(named) != host::kCosName)
            return;
        const host::ASAtom pageName = Cos::NameAtom(named);
        // The source page of the link's page; the output's first page is the
        // placeholder.
        const int sourcePage = groups[nGroupIndex].GetPageAt(nPageIndex - 1);
        const int sourceCount = source.GetNumPages();
        if (pageName == Atom("NextPage")) {
            // Next means next in the source, not in the output, and the last page stays where it
            // is: of ten pages, index 4 leads to 5 and index 9 to 9.
            if (sourcePage >= 0)
                page = sourcePage + 1 < sourceCount ? sourcePage + 1 : sourcePage;
        } else if (pageName == Atom("PrevPage")) {
            if (sourcePage >= 0)
                page = std::max(sourcePage - 1, 0);
        } else if (pageName == Atom("FirstPage")) {
            // The source's first page, which may lie in another group's file.
            page = 0;
        } else if (pageName == Atom("LastPage")) {
            page = sourceCount - 1;
        }
        // Still -1 for other action names, and for next or previous on a page that stands for no
        // source page.
        if (page < 0)
            return;
    } else {
        return;
    }

    CString name;
    // An empty name afterwards means that the link leads to an explicit destination.
    GetNamedDestinationName(action, name);
    int position = 0;
    int group = nGroupIndex;
    // Gives the group that holds the page and the page's place in it: with groups of pages 0 to 4
    // and 5 to 9, page 7 is in group 1 at position 2.
    const bool found = FindGroupContainingPage(groups, page, position, group);

    // The new action is made first: a link whose new action cannot be made
    // keeps the one it has.
    CAcrobatAction made;
    bool built = false;
    const host::FrameResult result = host::RunInFrame([&] {
        if (found && group == nGroupIndex) {
            // One is added to step over the placeholder: position 2 is the output's page index 3.
            built = name.IsEmpty() ? BuildLinkGoTo(output, position + 1, fit, rect, zoom, made)
                                   : BuildLinkGoToNamed(output, name, position + 1, fit, rect, zoom, made);
        } else if (found) {
            const CString file = groups[group].GetFileName();
            // A named page action has no resolved destination to pass on, so it is built from a
            // plain view.
            built = type == kActionGoTo ? BuildLinkGoToR(output, file, resolved, position, made)
                                        : BuildLinkGoToRView(output, file, position, Atom("XYZ"), kUnsetRect, 0, made);
        } else {
            // No group took the page, so the link leads back to the source file, by name if it had
            // one.
            const CString sourcePath = source.GetFilePath();
            built = name.IsEmpty() ? BuildLinkGoToRView(output, sourcePath, page, fit, rect, zoom, made)
                                   : BuildLinkGoToRNamed(output, sourcePath, name, made);
        }
        built = built && made.IsValid();
    });
    if (result.Failed()) {
        CString text;
        // The index needs no 1 added: with the placeholder at 0, it already counts the real pages
        // from 1. The message goes to the source's errors.
        text.Format("The link on page %d of %s keeps its old target: %s", nPageIndex, output.GetPath().GetString(),
                    result.Text());
        source.AddError(text);
        return;
    }
    if (!built)
        return;
    // Only now can the old action go: the name and the resolved destination used for the new one
    // were read from it.
    PD::ActionDestroy(action);
    PD::LinkClearAction(link);
    PD::LinkSetAction(link, made.m_action);
}

// A visit procedure for VisitLinkAnnotations that turns an explicit GoTo destination into a named
// one, named after the text under the link. It returns true on each path, so the visit goes on
// after a failed link.
bool ConvertLinkToNamedDestination(int nPageIndex, int, bool, host::PDAnnot link, void* client)
{
    if (client == nullptr)
        return true;
    // The cast is unchecked: client must point to a CLinkConversionContext.
    CLinkConversionContext& context = *static_cast<CLinkConversionContext*>(client);
    const host::FrameResult result = host::RunInFrame([&] {
        host::PDAction action = PD::LinkAction(link);
        if (!PD::ActionIsValid(action) || PD::ActionSubtype(action) != Atom("GoTo"))
            return;
        // Counts each GoTo link met, including those already named and those that cannot be
        // converted.
        ++context.nGoToLinks;
        CString name;
        if (GetNamedDestinationName(action, name)) {
            ++context.nAlreadyNamed;
            return;
        }
        host::PDViewDestination resolved = PD::DestResolve(PD::ActionDestination(action), context.doc);
        if (!PD::DestIsValid(resolved))
            return;
        int32_t page = -1;
        host::ASAtom fit = host::kNullAtom;
        host::ASFixedRect rect{0, 0, 0, 0};
        host::ASFixed zoom = 0;
        PD::DestAttributes(resolved, &page, &fit, &rect, &zoom);

        // The link's rectangle says where to read the text that becomes the name.
        host::ASFixedRect linkRect;
        PD::AnnotRect(link, &linkRect);
        // The caller can supply its own reader; otherwise ReadTextUnderLink is used.
        if (context.readText != nullptr)
            context.readText(context.doc, context.wordFinder, nPageIndex, linkRect, name, context.readTextClient);
        else
            ReadTextUnderLink(context.doc, context.wordFinder, nPageIndex, linkRect, name, nullptr);
        name.Trim();
        // Only the text up to the first line break serves as a name. Without text the page gives
        // it: page index 4 becomes "Page 5".
        if (!name.IsEmpty())
            CutAtLineBreak(name);
        else
            name.Format("Page %d", page + 1);

        bool reuse = false;
        // A name that already leads to the same place is shared. One that leads elsewhere gets a
        // "+" until it is free or fits: "Intro", "Intro+", "Intro++".
        while (HasNamedDestination(context.doc, name)) {
            if (NamedDestinationEquals(context.doc, name, resolved)) {
                reuse = true;
                break;
            }
            name += "+";
        }
        if (!reuse) {
            host::PDViewDestination dest = NewViewDestination(context.doc, page, fit, rect, zoom);
            // A link is never pointed at a name that is not there.
            if (!AddNamedDestination(context.doc, name, dest, false)) {
                if (context.pErrors != nullptr) {
                    CString text;
                    text.Format("The link on page %d keeps its destination: the named destination \"%s\" cannot "
                                "be added",
                                nPageIndex + 1, name.GetString());
                    context.pErrors->Add(text);
                }
                return;
            }
        }
        CAcrobatAction named;
        // The old action is destroyed only after the link has the new one; if none can be made,
        // the link stays as it was and is not counted.
        if (named.CreateGoToNamed(context.doc, name)) {
            ++context.nConverted;
            PD::LinkSetAction(link, named.m_action);
            PD::ActionDestroy(action);
        }
    });
    // One link that fails keeps its explicit destination; the others are still converted.
    if (result.Failed() && context.pErrors != nullptr) {
        CString text;
        text.Format("The link on page %d cannot be given a named destination: %s", nPageIndex + 1, result.Text());
        context.pErrors->Add(text);
    }
    return true;
}

bool ReadTextUnderLink(host::PDDoc doc, host::PDWordFinder wordFinder, int nPageIndex, const host::ASFixedRect& rect,
                       CString& text, void*)
{
    // Emptied first, so a failed read leaves no text and the conversion falls back to the page
    // number.
    text.Empty();
    if (host::IsNull(wordFinder))
        return false;
    // Borrowed: the document belongs to the caller and must outlive this wrapper, which is not to
    // close it.
    CAcrobatDoc document(doc, DocOwnership::Borrow);
    CAcrobatPage page;
    if (!document.AcquirePage(page, nPageIndex))
        return false;
    // Areas are given as the page is displayed; the link's rectangle is in
    // page space.
    CTextInAreaRequest request;
    request.wordFinder = wordFinder;
    request.bUseArea = true;
    // Only the page's own text is wanted as a name, not that of its annotations.
    request.bAnnotations = false;
    if (!page.PageToViewRect(rect, request.area))
        return false;
    const bool ok = page.GetTextInArea(request);
    // Handed over even when the read reports failure; the result tells the caller which it was.
    text = request.text;
    return ok;
}

// Called on the target, whose pages from nPageOffset on stand for the source's pages: with offset
// 10, source page 2 is target page 12.
bool CAcrobatDoc::CopyLinksFrom(CAcrobatDoc& source, const CLinkUpdateScope& scope, int nPageOffset)
{
    if (!HasDocument() || !source.HasDocument())
        return false;
    // One context serves the whole visit, so the target pages and what is known of their
    // annotations carry over from link to link.
    CLinkCopyContext context(m_pdDoc);
    context.nPageOffset = nPageOffset;
    context.nLastTargetPage = GetNumPages() - 1;
    context.source = source.GetPDDoc();
    // Links that fail are reported on the target, though the source is the one visited.
    context.pErrors = &GetErrors();
    bool ok = false;
    const host::FrameResult result = host::RunInFrame([&] {
        ok = source.VisitLinkAnnotations(scope, &CopyLinkWithOffset, nullptr, &context);
    });
    return result.Succeeded() && ok;
}

// A visit procedure that puts one GoTo link of the source onto its target page, with its
// destination moved by the page offset. It reuses the host's copy of the link where it can, and
// removes annotations that the link covers.
bool CopyLinkWithOffset(int nPageIndex, int nAnnotIndex, bool, host::PDAnnot link, void* client)
{
    // Unlike ConvertLinkToNamedDestination it does not accept a null client.
    CLinkCopyContext& context = *static_cast<CLinkCopyContext*>(client);
    const host::FrameResult result = host::RunInFrame([&] {
        // Looked up once and kept in the context for all further links.
        if (!context.bGoToKnown) {
            context.goTo = Atom("GoTo");
            context.bGoToKnown = true;
        }
        host::PDAction action = PD::LinkAction(link);
        if (!PD::ActionIsValid(action) || PD::ActionSubtype(action) != context.goTo)
            return;
        // A destination that leads to no page of the source reads as page -1.
        host::PDViewDestination resolved = PD::DestResolve(PD::ActionDestination(action), context.source);
        int32_t page = -1;
        host::ASAtom fit = host::kNullAtom;
        host::ASFixedRect rect{0, 0, 0, 0};
        host::ASFixed zoom = 0;
        PD::DestAttributes(resolved, &page, &fit, &rect, &zoom);
        if (page < 0)
            return;
        const int targetPage = context.nPageOffset + page;
        const int linkPage = nPageIndex + context.nPageOffset;
        // Both the page the link sits on and the page it leads to must exist in the target;
        // otherwise the link is left out without a message.
        if (targetPage < 0 || targetPage > context.nLastTargetPage || linkPage < 0 ||
            linkPage > context.nLastTargetPage)
            return;
        CAcrobatAction moved;
        moved.CreateGoTo(context.target, context.targetPages.Get(targetPage), fit, rect, zoom,
                         context.targetPages.Fits());

        // A page that cannot be acquired takes no link; other pages still do.
        host::PDPage onPage{};
        // Its own frame keeps a host error here from reaching the outer one, so the link is
        // skipped and no error is recorded.
        if (host::RunInFrame([&] { onPage = context.targetPages.Get(linkPage); }).Failed() || host::IsNull(onPage))
            return;
        CAcrobatPage targetPageWrapper;
        targetPageWrapper.Attach(onPage, PageOwnership::Borrow);
        // Only this procedure changes the page while its links are copied:
        // what it knows of the page stands until a change of it fails.
        CLinkCopyPageAnnots& known = context.pageAnnots;
        // Read again only when the visit reaches another page or a change has failed. The four
        // arrays run in parallel: an index in them is the annotation's index on the target page,
        // so they must grow and shrink together.
        if (known.nPageIndex != linkPage) {
            // Marked unknown while it is filled, so an error halfway does not leave half-filled
            // arrays in use.
            known.nPageIndex = -1;
            const int count = targetPageWrapper.GetNumAnnots();
            known.valid.assign(static_cast<size_t>(count), false);
            known.rects.assign(static_cast<size_t>(count), host::ASFixedRect{0, 0, 0, 0});
            // -1 means that no source annotation is known to match.
            known.sourceIndex.assign(static_cast<size_t>(count), -1);
            known.annots.assign(static_cast<size_t>(count), host::PDAnnot{});
            for (int j = 0; j < count; ++j) {
                host::PDAnnot existing = targetPageWrapper.GetAnnot(j);
                known.annots[static_cast<size_t>(j)] = existing;
                // An invalid annotation keeps its slot, or the later indexes would no longer fit
                // the page.
                if (!PD::AnnotIsValid(existing))
                    continue;
                known.valid[static_cast<size_t>(j)] = true;
                PD::AnnotRect(existing, &known.rects[static_cast<size_t>(j)]);
            }
            // The host copied the page's annotations in their order; one it
            // left out shifts the others, so they are taken by index only
            // when none is missing, and only before a link has changed the
            // page.
            if (known.nFirstSeenPage != linkPage) {
                known.nFirstSeenPage = linkPage;
                host::PageHolder sourcePage(PD::DocAcquirePage(context.source, nPageIndex));
                if (PD::PageAnnotCount(sourcePage.Get()) == count) {
                    for (int j = 0; j < count; ++j)
                        known.sourceIndex[static_cast<size_t>(j)] = j;
                }
            }
            known.nPageIndex = linkPage;
        }

        // The link that goes onto the page: the host's copy of it, when that
        // is still where the host put it and is an annotation of the link's
        // kind covering what the link covers, else a copy made here.
        host::PDAnnot placed{};
        host::ASFixedRect placedRect{0, 0, 0, 0};
        // Finds where the source link's copy now stands; earlier removals may have moved it to a
        // lower index.
        const auto own = std::find(known.sourceIndex.begin(), known.sourceIndex.end(), nAnnotIndex);
        if (own != known.sourceIndex.end()) {
            const size_t at = static_cast<size_t>(own - known.sourceIndex.begin());
            host::ASFixedRect linkRect;
            PD::AnnotRect(link, &linkRect);
            // Both rectangles are in page space and the page offset does not alter them, so the
            // host's copy must match exactly.
            if (known.valid[at] && SameRect(known.rects[at], linkRect)) {
                const host::PDAnnot ownCopy = known.annots[at];
                if (PD::AnnotSubtype(ownCopy) == PD::AnnotSubtype(link)) {
                    placed = ownCopy;
                    placedRect = linkRect;
                }
            }
        }
        if (placed.IsNull()) {
            host::CosObj object = Cos::ObjCopy(PD::AnnotCosObj(link), PD::DocCosDoc(context.target), false);
            placed = PD::AnnotFromCosObj(object);
            // Read back from the copy, since the search for covered annotations below needs its
            // rectangle.
            PD::AnnotRect(placed, &placedRect);
        }
        PD::LinkSetAction(placed, moved.m_action);

        // The host's copy lies inside its own rectangle: it leaves its place
        // with the others and comes back after the last.
        for (int j = static_cast<int>(known.rects.size()) - 1; j >= 0; --j) {
            const size_t at = static_cast<size_t>(j);
            if (!known.valid[at] || !RectLiesInside(placedRect, known.rects[at]))
                continue;
            // Forgotten first: a removal that raises leaves nothing known.
            known.nPageIndex = -1;
            targetPageWrapper.RemoveAnnot(j);
            // All four arrays lose the same entry, to stay in step with the page.
            known.valid.erase(known.valid.begin() + j);
            known.rects.erase(known.rects.begin() + j);
            known.sourceIndex.erase(known.sourceIndex.begin() + j);
            known.annots.erase(known.annots.begin() + j);
            known.nPageIndex = linkPage;
        }
        // Only the page's annotations change: its content is neither read
        // nor written again.
        known.nPageIndex = -1;
        targetPageWrapper.AddAnnot(placed);
        // Entered at the end of the arrays, as the page's last annotation.
        known.valid.push_back(true);
        known.rects.push_back(placedRect);
        // The link just placed is matched to no source annotation, so a later link cannot take it
        // for its own copy.
        known.sourceIndex.push_back(-1);
        known.annots.push_back(placed);
        known.nPageIndex = linkPage;
    });
    // One link that cannot be copied is left out; the others are still copied.
    if (result.Failed() && context.pErrors != nullptr) {
        CString text;
        text.Format("The link on page %d of the input cannot be copied: %s", nPageIndex + 1, result.Text());
        context.pErrors->Add(text);
    }
    return true;
}
