// CAcrobatDoc: the split at separator pages: finding the separator pages of
// a type with the text each yields, and turning them into output groups.
#include "AcrobatDoc.h"

#include <cmath>
#include <cstdlib>

#include "AcrobatPage.h"
#include "CancelStatus.h"
#include "DocumentProgress.h"
#include "GroupOfPageRanges.h"
#include "LengthUnits.h"
#include "NumericHelpers.h"
#include "OutputSettings.h"
#include "RegularExpression.h"
#include "SeparatorGroups.h"
#include "TextInAreaRequest.h"
#include "TextSearchQuery.h"
#include "WordFinder.h"
#include "internal/RuleText.h"

#include "host/Host.h"

namespace {

using splitengine::kAllPagesOptions;
using splitengine::kSplitWordFinderFlags;
using splitengine::RuleText;

// The first whole match of the rule in the text, trimmed; empty without one.
CString FirstMatch(const CRegularExpression& expression, const CString& text)
{
    CString match;
    if (text.IsEmpty() || !expression.GetGroup(text, 0, 0, match))
        return CString();
    // A match made of blanks alone becomes empty here, so the callers treat it as no match.
    match.Trim();
    return match;
}

}  // namespace

// Adds the zero-based, inclusive page range as a group labelled with the text, or appends it to a
// group that already bears this text when combining. An empty or out-of-range span returns false
// and leaves the groups as they were; BuildRangesFromSeparators relies on this instead of testing
// its own edge cases.
bool AddSeparatorGroup(CGroupOfPageRangesArray& groups, int nFirstPage, int nLastPage, int nPageCount, LPCSTR text,
                       bool bCombine)
{
    if (nFirstPage < 0 || nFirstPage >= nPageCount || nLastPage >= nPageCount || nLastPage < nFirstPage)
        return false;
    const int count = nLastPage - nFirstPage + 1;
    const CString searchText = text != nullptr ? text : "";
    // An empty text never combines, so unlabelled ranges each stay a group of their own.
    if (bCombine && !searchText.IsEmpty()) {
        // The loop takes references because the range must go into the stored group, not a copy.
        // The first group whose text matches regardless of case wins and keeps its own spelling.
        for (CGroupOfPageRanges& group : groups) {
            CString value;
            if (group.LookupProperty(GROUP_PROP_SEARCH_TEXT, value) && value.CompareNoCase(searchText) == 0) {
                group.AddRange(nFirstPage, count, kAllPagesOptions);
                return true;
            }
        }
    }
    CGroupOfPageRanges group;
    group.AddRange(nFirstPage, count, kAllPagesOptions);
    group.SetProperty(GROUP_PROP_SEARCH_TEXT, searchText);
    groups.Add(group);
    return true;
}

// Fills two parallel arrays: texts[i] is what page pages[i] yielded, empty for the blank-page
// types. After a false return they may still hold the hits found so far, so check the result
// before using them.
bool CAcrobatDoc::FindSeparatorPages(CArray<int, int>& pages, CStringArray& texts, int nType, double threshold,
                                     const CTextSearchQuery& rule)
{
    pages.RemoveAll();
    texts.RemoveAll();
    if (!HasDocument() || nType < 0 || nType > kMaxSeparatorType)
        return false;
    // The size tolerance must be positive: the size text counts the page in
    // tolerances. A blank-image tolerance of 0 (or less) finds no page blank.
    const double tolerance = ConvertMillimetersToUnits(threshold * 10000.0, kUnitPoints);
    // The negated comparison also turns away a NaN, which "tolerance <= 0" would let through.
    if (nType == kSeparatorPageSizeChange && !(tolerance > 0))
        return false;
    CRegularExpression expression;
    // The rule is compiled once, before any page is visited, so a bad pattern fails at once.
    if ((nType == kSeparatorMatchingText || nType == kSeparatorPatternChange) &&
        !expression.CompileQuerySpaceDelimited(rule.m_strPattern, rule.m_bUseRegExp, rule.m_bWholeWords,
                                               rule.m_bMatchCase))
        return false;

    const int pageCount = GetNumPages();
    bool ok = true;
    const CHostCancelCheck cancel = CHostCancelCheck::FromHost();
    // The page loop runs inside a host frame so that a host error arrives as a result. A return in
    // the lambda leaves only the lambda, which is why ok lives outside it.
    const host::FrameResult result = host::RunInFrame([&] {
        CDocumentProgress progress(*this);
        progress.SetDuration(pageCount);
        progress.SetTextFromLanguage("IDS_SEARCHING_PAGES_");
        CWordFinder finder;
        // The test depends on the numeric order of the types: one newly numbered inside this range
        // would get a word finder too.
        if (nType >= kSeparatorMatchingText && nType <= kSeparatorPatternChange)
            finder.Create(GetPDDoc(), kSplitWordFinderFlags);
        CArray<host::ASAtom, host::ASAtom> stampSubtypes;
        stampSubtypes.Add(host::Core::AtomFromText("Stamp"));
        CString lastText;
        // Starting from 0 by 0 makes the first page with a readable crop box a size change,
        // provided a side exceeds the tolerance.
        double lastWidth = 0;
        double lastHeight = 0;

        for (int i = 0; i < pageCount; ++i) {
            progress.SetValue(i);
            cancel.RaiseWhenCancelled();
            CAcrobatPage page;
            if (!AcquirePage(page, i)) {
                // A document that lost pages during the search (its file cut
                // short under it) cannot be searched on: the host's reason
                // for the page stays the current error.
                if (GetNumPages() < pageCount) {
                    ok = false;
                    return;
                }
                // A single page that cannot be acquired is passed over. The remembered text and
                // size stay, so the next page is compared with the last one that could be read.
                continue;
            }
            bool bSeparator = false;
            CString text;
            switch (nType) {
            case kSeparatorBlankPage:
                bSeparator = page.IsBlankPage();
                break;
            case kSeparatorBlankImage:
                // This takes the threshold as given, not the tolerance converted to points.
                bSeparator = page.IsBlankImagePage(threshold);
                break;
            case kSeparatorMatchingText:
                text = FirstMatch(expression, RuleText(page, finder.Get(), rule, false));
                bSeparator = !text.IsEmpty();
                break;
            case kSeparatorTextChange:
            case kSeparatorPatternChange: {
                text = RuleText(page, finder.Get(), rule, nType == kSeparatorTextChange);
                if (nType == kSeparatorTextChange)
                    text.Trim();
                else
                    text = FirstMatch(expression, text);
                // A page without text leaves lastText alone: "A", nothing, "A" gives one
                // separator, while "A", nothing, "B" gives two.
                if (text.IsEmpty())
                    break;
                // Case is ignored, so the page texts "A", "a", "B" give separators at pages 0 and
                // 2.
                bSeparator = i == 0 || text.CompareNoCase(lastText) != 0;
                lastText = text;
                break;
            }
            case kSeparatorPageSizeChange: {
                // The page as displayed: its crop box, turned by its rotation.
                host::ASFixedRect box;
                if (!page.GetCropBox(box))
                    break;
                double width = std::fabs(ASFixedToDouble(box.right) - ASFixedToDouble(box.left));
                double height = std::fabs(ASFixedToDouble(box.top) - ASFixedToDouble(box.bottom));
                const int rotation = page.GetRotation();
                // A quarter turn swaps the sides: a 612 by 792 page turned by 90 counts as 792 by
                // 612 and so differs from an upright one.
                if (rotation == 90 || rotation == 270)
                    std::swap(width, height);
                // The comparison is with the page before, not with the last separator, so a size
                // that drifts in steps within the tolerance never separates.
                if (tolerance < std::fabs(width - lastWidth) || tolerance < std::fabs(height - lastHeight)) {
                    bSeparator = true;
                    // The casts drop the fraction: with a tolerance of 10 points, 612 by 792 reads
                    // "Size 61 by 79". When combining, sizes that fall into the same whole steps
                    // therefore share a group.
                    text.Format("Size %d by %d", static_cast<int>(width / tolerance),
                                static_cast<int>(height / tolerance));
                }
                lastWidth = width;
                lastHeight = height;
                break;
            }
            case kSeparatorStamps:
                // The text alone decides, so a stamp that yields none does not make its page a
                // separator.
                page.GetAnnotationTextInArea(text, rule.m_rectArea, false, stampSubtypes);
                bSeparator = !text.IsEmpty();
                break;
            default:
                break;
            }
            if (bSeparator) {
                pages.Add(i);
                texts.Add(text);
            }
        }
    });
    PassOnCancel(result);
    return result.Succeeded() && ok;
}

// Appends to the groups without emptying them first, and adds nothing when the search fails.
bool CAcrobatDoc::BuildRangesFromSeparators(CArray<CGroupOfPageRanges>& groups, int nType, double threshold,
                                            const CTextSearchQuery& rule)
{
    if (nType > kMaxSeparatorType)
        return false;
    CArray<int, int> separators;
    CStringArray texts;
    if (!FindSeparatorPages(separators, texts, nType, threshold, rule))
        return false;
    const int pageCount = GetNumPages();
    const int k = static_cast<int>(separators.GetSize());

    if (nType == kSeparatorBlankPage || nType == kSeparatorBlankImage) {
        // The runs of pages between separators, the separators left out.
        int start = 0;
        // With 6 pages and separators at 0 and 3, the runs are pages 1-2 and 4-5. A separator at
        // the start or right after another leaves no run and adds no group.
        for (int i = 0; i < k; ++i) {
            const int s = separators[i];
            if (s > start) {
                CGroupOfPageRanges group;
                group.AddRange(start, s - start, kAllPagesOptions);
                groups.Add(group);
            }
            start = s + 1;
        }
        if (start < pageCount) {
            CGroupOfPageRanges group;
            group.AddRange(start, pageCount - start, kAllPagesOptions);
            groups.Add(group);
        }
        // True even if every page was a separator and no group was added.
        return true;
    }

    const bool bCombine = rule.m_bCombineIntoOneDocumentBasedOnText;
    if (k == 0) {
        AddSeparatorGroup(groups, 0, pageCount - 1, pageCount, "", false);
        return true;
    }
    // Excluded separators belong to no output; otherwise a separator begins
    // its output, or with "PrevBreakPage" ends the one before.
    const int exclude = rule.m_bExcludeSeparatorPages ? 1 : 0;
    // Excluding takes precedence: a separator that is left out cannot also end the output before
    // it.
    const int shift = !exclude && rule.m_bPrevBreakPage ? 1 : 0;
    // Covers the pages ahead of the first separator. If that is page 0 and shift is 0, the range
    // is 0 to -1 and gets refused.
    AddSeparatorGroup(groups, 0, separators[0] - 1 + shift, pageCount, "", false);
    // With 10 pages and separators at 3 and 6, the groups are 0-2, 3-5, 6-9 by default; 0-2, 4-5,
    // 7-9 with separators excluded; and 0-3, 4-6, 7-9 with shift set.
    for (int i = 0; i < k; ++i) {
        const int first = separators[i] + exclude + shift;
        const int last = i + 1 < k ? separators[i + 1] - 1 + shift : pageCount - 1;
        // The result is ignored on purpose: a last-page separator that is excluded or shifted
        // starts at pageCount, and adjacent excluded ones give an empty range. With shift set, the
        // text labels the pages after its separator.
        AddSeparatorGroup(groups, first, last, pageCount, texts[i], bCombine);
    }
    return true;
}
