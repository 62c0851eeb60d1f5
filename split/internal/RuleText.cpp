/*
 * Fills a text request from a search rule and returns what the page puts in it. The area is always
 * copied, but it limits the text only when bUseArea is set.
 */
#include "internal/RuleText.h"

#include "TextInAreaRequest.h"

namespace splitengine {

CString RuleText(CAcrobatPage& page, host::PDWordFinder finder, const CTextSearchQuery& rule, bool bAlwaysUseArea)
{
    if (!page.HasPage())
        return CString();
    CTextInAreaRequest request;
    request.wordFinder = finder;
    request.area = rule.m_rectArea;
    request.bUseArea = bAlwaysUseArea || rule.m_bUseAreaFilter;
    request.bAnnotations = true;
    page.GetTextInArea(request);
    return request.text;
}

}  // namespace splitengine
