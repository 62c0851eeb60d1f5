// Texts of file-name parts shared by the split's output names and the
// auto-rename's names.
#pragma once

#include "mfc/String.h"

class CFileNamePart;
class IPageTextSource;

namespace splitnames {

// Kind 0: index x increment + start, zero-padded to the part's width (at
// most 40), a blank in front when the part asks for it.
CString NumberText(const CFileNamePart& part, int index);
// Kind 1: 'A' + index mod 26, repeated while index - 26k stays >= 0
// (0 "A", 25 "Z", 26 "AA", 27 "BB", 52 "AAA").
CString LetterText(int index);
// Kind 4: the page's text in the part's area with annotation texts, trimmed;
// "index + 1" when the text cannot be read.
CString AreaText(const CFileNamePart& part, IPageTextSource& source, int nPageIndex, int index);
// Kind 5: the first match of the part's pattern (a regular expression with
// the part's case and whole-word flags, in its search area when the area
// filter is on) on the one page, with annotation texts, trimmed; empty
// without a match.
CString SearchText(const CFileNamePart& part, IPageTextSource& source, int nPageIndex);

}  // namespace splitnames
