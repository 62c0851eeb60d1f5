/*
 * Builds the text of a single name part. Number and letter parts depend on the index alone, while
 * area and search parts read one page through the IPageTextSource and trim what they get.
 */
#include "FileNamePartText.h"

#include "FileNamePart.h"
#include "FindTextEntry.h"
#include "NamingDocument.h"

#include <algorithm>

namespace splitnames {

CString NumberText(const CFileNamePart& part, int index)
{
    // Computed in 64 bits because the product can exceed an int. Index 2, increment 5 and start 10
    // give 20, which a padding of 4 turns into "0020".
    const long long value = static_cast<long long>(index) * part.m_nIncrementBy + part.m_nStartingNumber;
    // The value wraps as the system's 32-bit integers do.
    const int number = static_cast<int>(static_cast<unsigned>(value));
    CString text;
    if (part.m_nNumPadWithZeroes < 1)
        text.Format("%d", number);
    else
        text.Format("%0*d", std::min(part.m_nNumPadWithZeroes, kMaxNumberPadding), number);
    if (part.m_bAddSpaceInFront)
        text.Insert(0, ' ');
    return text;
}

CString LetterText(int index)
{
    CString text;
    if (index < 0)
        return text;
    int n = index;
    do {
        // Taking off 26 leaves n % 26 unchanged, so one letter repeats: index 27 adds 'B' for 27
        // and again for 1, giving "BB".
        text += static_cast<char>('A' + n % 26);
        n -= 26;
    } while (n >= 0);
    return text;
}

CString AreaText(const CFileNamePart& part, IPageTextSource& source, int nPageIndex, int index)
{
    CString text;
    if (!source.GetPageTextInArea(nPageIndex, &part.m_rectPage, true, text))
        text.Format("%d", index + 1);
    text.Trim();
    return text;
}

CString SearchText(const CFileNamePart& part, IPageTextSource& source, int nPageIndex)
{
    const CTextSearchQuery& query = part.m_SearchQuery;
    CStringArray patterns;
    patterns.Add(query.m_strPattern);
    CFindTextEntryArray hits;
    FindTextEntries(source, nPageIndex, nPageIndex, query.m_bUseAreaFilter ? &query.m_rectArea : nullptr,
                    query.m_bMatchCase, query.m_bWholeWords, true, patterns, hits);
    CString text;
    if (!hits.IsEmpty())
        text = hits[0].m_strText;
    text.Trim();
    return text;
}

}  // namespace splitnames
