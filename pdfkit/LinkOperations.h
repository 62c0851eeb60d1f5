// The per-link steps of the link operations of CAcrobatDoc: re-targeting a
// link of a split output, turning a "GoTo" link into a link to a named
// destination, and copying a link onto merged pages with a page offset.
// The document operations (RemapAllLinks, CopyLinksFrom) and the split's
// link conversion drive them through CAcrobatDoc::VisitLinkAnnotations.
#pragma once

#include <cstdint>
#include <vector>

#include "AcrobatAction.h"
#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CAcrobatDoc;
class CGroupOfPageRanges;

// Re-targets one link of the output (page index of the output, which still
// begins with its placeholder page) by the split's page map: a page of this
// output (group nGroupIndex) becomes a "GoTo" to its page here (keeping a
// named destination by name), a page of another output a "GoToR" to that
// output's file and page, any other page a "GoToR" to the source file. The
// "Named" actions NextPage, PrevPage, FirstPage and LastPage are turned into
// pages first. Links that lead nowhere, other actions and other annotations
// are left as they are, and so is a link whose new action cannot be made
// (a host error doing so goes to the source's error list).
void RemapLinkForSplit(CAcrobatDoc& source, CAcrobatDoc& output, int nPageIndex, host::PDAnnot link, int nGroupIndex,
                       const CArray<CGroupOfPageRanges>& groups);

// Reads the text under a link's rectangle (page space) on the page; true
// when it could be read.
typedef bool (*LinkTextReader)(host::PDDoc doc, host::PDWordFinder wordFinder, int nPageIndex,
                               const host::ASFixedRect& rect, CString& text, void* client);

// The default reader: the words of the page inside the link's rectangle
// (taken to view space first) through the word finder; false without a word
// finder or page.
bool ReadTextUnderLink(host::PDDoc doc, host::PDWordFinder wordFinder, int nPageIndex, const host::ASFixedRect& rect,
                       CString& text, void* client);

// What ConvertLinkToNamedDestination works with and counts. The caller
// makes the word finder for the document (CWordFinder, flags 4) and
// destroys it afterwards.
struct CLinkConversionContext {
    host::PDWordFinder wordFinder{};
    host::PDDoc doc{};
    // "GoTo" links met, links converted, links that already used a name.
    int nGoToLinks = 0;
    int nConverted = 0;
    int nAlreadyNamed = 0;
    // Reads the text a link's name is made of; ReadTextUnderLink when null.
    LinkTextReader readText = nullptr;
    void* readTextClient = nullptr;
    // Where a link that cannot be converted is told, with the host's reason
    // (none: not told).
    CStringArray* pErrors = nullptr;
};

// A per-link procedure for CAcrobatDoc::VisitLinkAnnotations (the client is
// a CLinkConversionContext): a "GoTo" link to an explicit destination gets a
// named destination called after the text under it (its first line, trimmed;
// "Page n" over no text), "+" appended while another destination has the
// name. Always true, so one failing link is skipped (and told in pErrors).
bool ConvertLinkToNamedDestination(int nPageIndex, int nAnnotIndex, bool bLastOnPage, host::PDAnnot link,
                                   void* client);

// The annotations of one target page as CopyLinkWithOffset last left them:
// each one, whether it is valid, its rectangle and, for one the host copied
// with the page that no link has moved yet, its index on the source page (-1
// otherwise), so the links of a page (a table of contents holds hundreds) do
// not read the page's annotations again for every link. The host's copies
// are known by index only when the page took every annotation of its source
// page. A page index of -1 means nothing is known.
struct CLinkCopyPageAnnots {
    int nPageIndex = -1;
    // The page last read afresh (-1: none).
    int nFirstSeenPage = -1;
    std::vector<bool> valid;
    std::vector<host::ASFixedRect> rects;
    std::vector<int> sourceIndex;
    std::vector<host::PDAnnot> annots;
};

// What CopyLinkWithOffset works with.
struct CLinkCopyContext {
    explicit CLinkCopyContext(host::PDDoc targetDoc) : target(targetDoc), targetPages(targetDoc) {}

    int nPageOffset = 0;
    int nLastTargetPage = -1;
    host::PDDoc target{};
    host::PDDoc source{};
    // Where a link that cannot be copied is told (none: not told).
    CStringArray* pErrors = nullptr;
    CLinkCopyPageAnnots pageAnnots;
    // Looked up on the first link, for all: the subtype of the actions
    // copied.
    bool bGoToKnown = false;
    host::ASAtom goTo = 0;
    // The target's pages the links went onto or lead to, held while the
    // context lives, and the fits whose numbers a new destination writes.
    CHeldTargetPages targetPages;
};

// A per-link procedure (the client is a CLinkCopyContext) that copies a
// "GoTo" link of the source onto the target page moved by the offset,
// leading to its target page moved by the offset: the host's own copy of the
// link, made with the page, takes the new action where it is known, else a
// copy of the link replaces it. Either way the annotations inside the link's
// rectangle leave the page and the link goes after the last. Always true (a
// link that cannot be copied is told in pErrors).
bool CopyLinkWithOffset(int nPageIndex, int nAnnotIndex, bool bLastOnPage, host::PDAnnot link, void* client);
