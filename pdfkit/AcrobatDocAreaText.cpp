// CAcrobatDoc: the text inside an area of one page.
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "TextInAreaRequest.h"
#include "WordFinder.h"

namespace {

const uint16_t kWordFinderFlags = 4;

}  // namespace

bool CAcrobatDoc::GetPageTextInArea(int nPageIndex, const host::ASFixedRect& area, CString& text, bool bAnnotations)
{
    // Cleared first, so the early returns below leave an empty string, not the caller's old text.
    text.Empty();
    // Indexes count from zero: with 3 pages, 2 is accepted and 3 fails.
    if (!HasDocument() || nPageIndex < 0 || nPageIndex >= GetNumPages())
        return false;
    CAcrobatPage page;
    if (!AcquirePage(page, nPageIndex))
        return false;
    CWordFinder finder(m_pdDoc, kWordFinderFlags);
    if (!finder.IsValid())
        return false;
    CTextInAreaRequest request;
    request.wordFinder = finder.Get();
    request.area = area;
    request.bUseArea = true;
    request.bAnnotations = bAnnotations;
    const bool result = page.GetTextInArea(request);
    // Copied even when the result is false, so the return value alone tells success.
    text = request.text;
    return result;
}
