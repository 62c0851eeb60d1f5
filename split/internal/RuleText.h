// What the split's range builders and separator search share: the page
// options of the ranges they make, the word finder they read text with, and
// the text of a page as a text rule reads it.
#pragma once

#include <cstdint>

#include "AcrobatPage.h"
#include "TextSearchQuery.h"

#include "host/Host.h"

namespace splitengine {

// Ranges the builders make take every page of their span.
const int kAllPagesOptions = 3;
// The word finder flags of the split's text searches.
const uint16_t kSplitWordFinderFlags = 4;

// The text of a page as a text rule reads it: inside the rule's area when
// its area flag is set (or bAlwaysUseArea), annotation texts included.
// Empty without a page.
CString RuleText(CAcrobatPage& page, host::PDWordFinder finder, const CTextSearchQuery& rule, bool bAlwaysUseArea);

}  // namespace splitengine
