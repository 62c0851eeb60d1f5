/*
 * Compares settings records field by field, builds records filled with distinctive values, and
 * supplies fake documents for naming code. The Same overloads call one another down the nesting,
 * from a split command through its settings and groups to single queries and rectangles, and stop
 * at the first difference with a message naming the path to it. The Filled functions nest in the
 * same way, so a filled group contains a filled range, which contains filled queries. The fakes
 * answer from maps and record the requests they receive.
 */
#include "SplitTestSupport.h"

namespace splittest {

namespace {

// Both macros expect parameters named a and b and return from the enclosing function on a
// mismatch. They end in their own semicolon, which is why the uses below have none.
#define SAME_FIELD(field)                                                                  \
    if (!(a.field == b.field))                                                             \
        return ::testing::AssertionFailure() << #field " differs";
// For members that have their own Same overload. The result is declared inside the if, so its
// scope ends there and the macro can be repeated within one function without a name clash.
#define SAME_RECORD(field)                                                                 \
    if (::testing::AssertionResult result = Same(a.field, b.field); !result)              \
        return ::testing::AssertionFailure() << #field ": " << result.message();

// For arrays whose elements can be compared with ==. Sizes are checked first, which keeps b[i]
// within bounds in the loop; two empty arrays are equal.
template <class Array>
::testing::AssertionResult SameValues(const Array& a, const Array& b)
{
    if (a.GetSize() != b.GetSize())
        return ::testing::AssertionFailure() << "sizes " << a.GetSize() << " and " << b.GetSize();
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        if (!(a[i] == b[i]))
            return ::testing::AssertionFailure() << "element " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Like SameValues, but compares elements through Same, so the message carries both the index and
// the inner field. Order counts: the same elements in another order are reported as different.
template <class Array>
::testing::AssertionResult SameRecords(const Array& a, const Array& b)
{
    if (a.GetSize() != b.GetSize())
        return ::testing::AssertionFailure() << "sizes " << a.GetSize() << " and " << b.GetSize();
    for (INT_PTR i = 0; i < a.GetSize(); ++i) {
        if (::testing::AssertionResult result = Same(a[i], b[i]); !result)
            return ::testing::AssertionFailure() << "element " << i << ": " << result.message();
    }
    return ::testing::AssertionSuccess();
}

// Converts to 16.16 fixed point, where 65536 stands for 1.0, so 10.5 becomes 688128. The cast
// truncates toward zero; halves and quarters, as used below, are represented exactly and lose
// nothing.
host::ASFixedRect Rect(double left, double top, double right, double bottom)
{
    return host::ASFixedRect{static_cast<host::ASFixed>(left * 65536), static_cast<host::ASFixed>(top * 65536),
                             static_cast<host::ASFixed>(right * 65536), static_cast<host::ASFixed>(bottom * 65536)};
}

}  // namespace

::testing::AssertionResult Same(const host::ASFixedRect& a, const host::ASFixedRect& b)
{
    // Compares the raw fixed-point integers without tolerance, so even a difference of 1/65536
    // counts.
    SAME_FIELD(left)
    SAME_FIELD(top)
    SAME_FIELD(right)
    SAME_FIELD(bottom)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CTextSearchQuery& a, const CTextSearchQuery& b)
{
    SAME_FIELD(m_strPattern)
    SAME_FIELD(m_bUseRegExp)
    SAME_FIELD(m_bWholeWords)
    SAME_FIELD(m_bMatchCase)
    SAME_FIELD(m_bPrevBreakPage)
    SAME_FIELD(m_bUseAreaFilter)
    SAME_RECORD(m_rectArea)
    SAME_FIELD(m_bExcludeSeparatorPages)
    SAME_FIELD(m_bCombineIntoOneDocumentBasedOnText)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CPageAttributeQuery& a, const CPageAttributeQuery& b)
{
    // The attributes are compared with SameValues because they are plain values without a Same
    // overload of their own, unlike the two queries.
    SAME_FIELD(m_bEnable)
    SAME_FIELD(m_nTarget)
    SAME_RECORD(m_FirstPageQuery)
    SAME_RECORD(m_LastPageQuery)
    SAME_FIELD(m_bExcludeLastPage)
    if (::testing::AssertionResult result = SameValues(a.m_arrAttributes, b.m_arrAttributes); !result)
        return ::testing::AssertionFailure() << "m_arrAttributes: " << result.message();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CRangeOfPages& a, const CRangeOfPages& b)
{
    // m_Query is reached through a holder, so both sides are dereferenced and the queries
    // themselves are compared; two ranges with separate but equal queries are the same.
    SAME_FIELD(m_nStartPage)
    SAME_FIELD(m_nNumPages)
    SAME_FIELD(m_nOptions)
    SAME_FIELD(m_strWatermark)
    SAME_FIELD(m_nTransparencyLevel)
    SAME_FIELD(m_bWatermarkBehindText)
    SAME_FIELD(m_nWatermarkFontSize)
    SAME_FIELD(m_strSubTitle)
    if (::testing::AssertionResult result = Same(*a.m_Query, *b.m_Query); !result)
        return ::testing::AssertionFailure() << "m_Query: " << result.message();
    SAME_FIELD(m_bPadToEvenNumberOfPages)
    SAME_FIELD(m_nFirstPage)
    SAME_FIELD(m_nLastPage)
    SAME_FIELD(m_nNumActualPages)
    SAME_FIELD(m_nStep)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CMapStringToString& a, const CMapStringToString& b)
{
    // Equal counts plus a match in b for each key of a prove the maps equal, because keys are
    // unique; b need not be walked as well. Iteration order therefore has no influence.
    if (a.GetCount() != b.GetCount())
        return ::testing::AssertionFailure() << "counts " << a.GetCount() << " and " << b.GetCount();
    POSITION position = a.GetStartPosition();
    while (position != nullptr) {
        CString key, value, other;
        // Advances position as it reads, and sets it to null after the last entry, which ends the
        // loop.
        a.GetNextAssoc(position, key, value);
        if (!b.Lookup(key, other) || other != value)
            return ::testing::AssertionFailure() << "entry " << key << " differs";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CGroupOfPageRanges& a, const CGroupOfPageRanges& b)
{
    // Ranges are compared by position, since their order decides the order of pages in a group.
    if (::testing::AssertionResult result = SameRecords(a.m_arrRanges, b.m_arrRanges); !result)
        return ::testing::AssertionFailure() << "m_arrRanges: " << result.message();
    SAME_FIELD(m_strFilename)
    SAME_FIELD(m_strTitle)
    SAME_RECORD(m_mapProperties)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const COutputSettings& a, const COutputSettings& b)
{
    // The list is written by hand. A member added to the class needs a line here too; until then,
    // two records that differ only in that member count as equal.
    SAME_FIELD(m_bLinearize)
    SAME_FIELD(m_bRemovePageLabels)
    SAME_FIELD(m_bTransferBookmarks)
    SAME_FIELD(m_bUpdateLinks)
    SAME_FIELD(m_bCreateHTMLIndex)
    SAME_FIELD(m_bCreateCoverPage)
    SAME_FIELD(m_bPreserveFileVersion)
    SAME_FIELD(m_nHTMLIndexNaming)
    SAME_FIELD(m_bOpenOutputDocumentsInViewer)
    SAME_FIELD(m_nEqualPagesNumber)
    SAME_FIELD(m_nStartBookmarkLevel)
    SAME_FIELD(m_nEndBookmarkLevel)
    SAME_FIELD(m_nSeparatorType)
    SAME_RECORD(m_SeparatorQuery)
    SAME_RECORD(m_TextChangeQuery)
    SAME_FIELD(m_nBlankImageThreshold)
    SAME_FIELD(m_nMaxAllowedFileSize)
    SAME_FIELD(m_bExtractNPagesPerDocument)
    SAME_FIELD(m_nMaxPagesPerDocument)
    SAME_FIELD(m_bPadToEvenNumberOfPages)
    SAME_FIELD(m_bDeletFirstPage)
    SAME_FIELD(m_bDeleteLastPage)
    SAME_FIELD(m_bDeleteNonLocalBookmarks)
    SAME_FIELD(m_strJavaScriptCode)
    SAME_FIELD(m_bExecuteCode)
    SAME_FIELD(m_strWSHCode)
    SAME_FIELD(m_strWSHLanguage)
    SAME_FIELD(m_bExecuteWHS)
    SAME_FIELD(m_strCoverDocumentPath)
    SAME_FIELD(m_bInsertCoverDocument)
    SAME_FIELD(m_strAppendDocumentPath)
    SAME_FIELD(m_bAppendDocument)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CSecuritySettings& a, const CSecuritySettings& b)
{
    SAME_FIELD(m_bPasswordProtect)
    SAME_FIELD(m_strPassword)
    SAME_FIELD(m_strPermPassword)
    SAME_FIELD(m_bUseDataSourceForOpenPassword)
    SAME_FIELD(m_strPasswordField)
    SAME_FIELD(m_bUseDataSourceForPermissionsPassword)
    SAME_FIELD(m_strPermPasswordField)
    SAME_FIELD(m_bCanCopy)
    SAME_FIELD(m_bCanEdit)
    SAME_FIELD(m_bCanEditNotes)
    SAME_FIELD(m_bCanPrint)
    SAME_FIELD(m_bCanFillForms)
    SAME_FIELD(m_bCanAssemble)
    SAME_FIELD(m_bCanCreateTemplates)
    SAME_FIELD(m_bAllowAll)
    SAME_FIELD(m_bHiResPrinting)
    SAME_FIELD(m_bCanExtractPages)
    SAME_RECORD(m_mapFileMapping)
    SAME_FIELD(m_bUseFileMapping)
    SAME_FIELD(m_strSearchRegex)
    SAME_FIELD(m_bSearchForPassword)
    SAME_FIELD(m_nFirstPageToSearch)
    SAME_FIELD(m_nLastPageToSearch)
    SAME_RECORD(m_rectExtractionArea)
    SAME_FIELD(m_bExtractPasswordFromPage)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CFileNamePart& a, const CFileNamePart& b)
{
    // The rectangle and the query go through their own overloads, so a mismatch there names the
    // inner field, for example "m_rectPage: top differs".
    SAME_FIELD(m_nFileConstructionMode)
    SAME_RECORD(m_rectPage)
    SAME_FIELD(m_nStartingNumber)
    SAME_FIELD(m_nIncrementBy)
    SAME_FIELD(m_nNumPadWithZeroes)
    SAME_FIELD(m_bAddSpaceInFront)
    SAME_RECORD(m_SearchQuery)
    SAME_FIELD(m_strCustomText)
    SAME_FIELD(m_nPageNumber)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CFileRenameRule& a, const CFileRenameRule& b)
{
    SAME_FIELD(m_strSearch)
    SAME_FIELD(m_strReplace)
    SAME_FIELD(m_bUseRegex)
    SAME_FIELD(m_nRuleIndex)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CFilenameSettings& a, const CFilenameSettings& b)
{
    SAME_FIELD(m_bUseInputFolder)
    SAME_FIELD(m_bOverwriteExistingFiles)
    SAME_FIELD(m_strOutPutFolder)
    SAME_FIELD(m_strBaseFilename)
    SAME_FIELD(m_nFileAutoPrefix)
    SAME_FIELD(m_bCreateFolders)
    SAME_FIELD(m_bUseParentBookmarkTitles)
    SAME_FIELD(m_bUseBookmarkTitlesToNameFiles)
    SAME_FIELD(m_nPageNumber)
    SAME_FIELD(m_nTextCase)
    SAME_FIELD(m_nMaxLength)
    SAME_FIELD(m_bRemoveNonAlphaNumericChars)
    SAME_FIELD(m_bUseRenamingRules)
    if (::testing::AssertionResult result = SameRecords(a.m_arrRenameRules, b.m_arrRenameRules); !result)
        return ::testing::AssertionFailure() << "m_arrRenameRules: " << result.message();
    // Parts are matched by index, so swapping two different parts fails at "element 0" or wherever
    // the first difference lies.
    if (::testing::AssertionResult result = SameRecords(a.m_arrFileNameParts, b.m_arrFileNameParts); !result)
        return ::testing::AssertionFailure() << "m_arrFileNameParts: " << result.message();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CSplitSettings& a, const CSplitSettings& b)
{
    SAME_RECORD(m_OutputSettings)
    SAME_RECORD(m_SecuritySettings)
    SAME_RECORD(m_FilenameSettings)
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CSplitCommand& a, const CSplitCommand& b)
{
    // Messages grow outward as the calls return: a differing linearize flag arrives as
    // "m_Settings: m_OutputSettings: m_bLinearize differs".
    SAME_RECORD(m_Settings)
    SAME_FIELD(m_nSplitMode)
    if (::testing::AssertionResult result = SameRecords(a.m_arrGroups, b.m_arrGroups); !result)
        return ::testing::AssertionFailure() << "m_arrGroups: " << result.message();
    return ::testing::AssertionSuccess();
}

// Only the pattern varies between callers. Records holding two queries pass different patterns, so
// that exchanging the two shows up in a comparison.
CTextSearchQuery FilledQuery(const char* pattern)
{
    CTextSearchQuery query;
    query.m_strPattern = pattern;
    query.m_bUseRegExp = true;
    query.m_bWholeWords = true;
    query.m_bMatchCase = true;
    query.m_bPrevBreakPage = true;
    query.m_bUseAreaFilter = true;
    // The fractional coordinates make a loss of the fixed-point fraction visible, which whole
    // numbers would hide.
    query.m_rectArea = Rect(10.5, 20.25, 300, 400.75);
    query.m_bExcludeSeparatorPages = true;
    query.m_bCombineIntoOneDocumentBasedOnText = true;
    return query;
}

// Builds a range with recognisable values in its text, watermark, query and page fields, for use
// alone or as the first range of FilledGroup.
CRangeOfPages FilledRange()
{
    CRangeOfPages range;
    range.m_nStartPage = 4;
    range.m_nNumPages = 7;
    // Three option bits are combined, so a comparison also notices when just one of them is lost.
    range.m_nOptions = kRangeEvenPages | kRangeReverseOrder | kRangeWatermark;
    // The escapes are the UTF-8 bytes of an accented e, giving non-ASCII text. A hex escape runs
    // on while hex digits follow; the t ends it here, but a letter from a to f would be absorbed
    // into it.
    range.m_strWatermark = "DRAFT \xC3\xA9t\xC3\xA9";
    range.m_nTransparencyLevel = 30;
    range.m_bWatermarkBehindText = false;
    range.m_nWatermarkFontSize = 72;
    range.m_strSubTitle = "Part A: ";
    // Writing goes through Edit(), while readers such as Same dereference m_Query directly.
    range.m_Query.Edit().m_bEnable = true;
    range.m_Query.Edit().m_nTarget = kQueryPageRange;
    range.m_Query.Edit().m_FirstPageQuery = FilledQuery("Invoice");
    range.m_Query.Edit().m_LastPageQuery = FilledQuery("Total");
    range.m_Query.Edit().m_bExcludeLastPage = true;
    // Two different values, so that both the number and the order of attributes are covered.
    range.m_Query.Edit().m_arrAttributes.Add(3);
    range.m_Query.Edit().m_arrAttributes.Add(38);
    range.m_bPadToEvenNumberOfPages = true;
    // Called after the start, count and options are set, so what it derives rests on their final
    // values. Changing one of those fields afterwards would need another call.
    range.ComputeActualPages();
    return range;
}

CGroupOfPageRanges FilledGroup()
{
    CGroupOfPageRanges group;
    group.m_arrRanges.Add(FilledRange());
    // A second, plain range beside the filled one gives the group more than one element, so range
    // order matters in comparisons.
    group.AddRange(0, 3, 0);
    // The doubled backslash is a single one in the string, giving a name with a folder part.
    group.m_strFilename = "sub\\Chapter 1";
    group.m_strTitle = "Chapter <1>";
    group.SetDocInfoTitle("Annual report");
    group.SetEmailEnabled(true);
    group.SetEmailTo("a@example.org");
    // The same property that DescribeGroups prints, where this group would show "=INVOICE 17".
    group.SetProperty(GROUP_PROP_SEARCH_TEXT, "INVOICE 17");
    return group;
}

// The values are chosen to be told apart, not to form a sensible configuration: the level bounds
// differ from each other, and the two queries and the two document paths have different texts.
COutputSettings FilledOutputSettings()
{
    COutputSettings s;
    s.m_bLinearize = s.m_bRemovePageLabels = s.m_bTransferBookmarks = s.m_bUpdateLinks = true;
    s.m_bCreateHTMLIndex = s.m_bCreateCoverPage = s.m_bPreserveFileVersion = true;
    s.m_nHTMLIndexNaming = 1;
    s.m_bOpenOutputDocumentsInViewer = true;
    s.m_nEqualPagesNumber = 7;
    s.m_nStartBookmarkLevel = 2;
    s.m_nEndBookmarkLevel = 3;
    s.m_nSeparatorType = 5;
    s.m_SeparatorQuery = FilledQuery("SEPARATOR");
    // The C++ escape leaves \d+ in the pattern, with one capture group around the digits.
    s.m_TextChangeQuery = FilledQuery("Account: (\\d+)");
    s.m_nBlankImageThreshold = 77;
    s.m_nMaxAllowedFileSize = 123456;
    s.m_bExtractNPagesPerDocument = true;
    s.m_nMaxPagesPerDocument = 9;
    s.m_bPadToEvenNumberOfPages = s.m_bDeletFirstPage = s.m_bDeleteLastPage = true;
    s.m_bDeleteNonLocalBookmarks = false;
    s.m_strJavaScriptCode = "this.print();";
    s.m_bExecuteCode = true;
    s.m_strWSHCode = "echo %1";
    s.m_strWSHLanguage = "JScript";
    s.m_bExecuteWHS = true;
    s.m_strCoverDocumentPath = "/covers/front.pdf";
    s.m_bInsertCoverDocument = true;
    s.m_strAppendDocumentPath = "/covers/back.pdf";
    s.m_bAppendDocument = true;
    return s;
}

// The two passwords and the two field names differ, so mixing up the open and permission sides is
// detected. The flags need not agree with one another, as m_bAllowAll stands beside denied
// permissions.
CSecuritySettings FilledSecuritySettings()
{
    CSecuritySettings s;
    s.m_bPasswordProtect = true;
    s.m_strPassword = "open sesame";
    s.m_strPermPassword = "owner!";
    s.m_bUseDataSourceForOpenPassword = s.m_bUseDataSourceForPermissionsPassword = true;
    s.m_strPasswordField = "OpenField";
    s.m_strPermPasswordField = "OwnerField";
    s.m_bCanCopy = s.m_bCanEdit = s.m_bCanEditNotes = s.m_bCanPrint = false;
    s.m_bCanFillForms = s.m_bCanAssemble = s.m_bCanCreateTemplates = false;
    s.m_bAllowAll = true;
    s.m_bHiResPrinting = false;
    s.m_bCanExtractPages = true;
    // Two entries let a comparison exercise the walk over the map; the order of insertion does not
    // affect Same.
    s.m_mapFileMapping.SetAt("report.pdf", "secret1");
    s.m_mapFileMapping.SetAt("b.pdf", "secret2");
    s.m_bUseFileMapping = true;
    s.m_strSearchRegex = "PIN: (\\d+)";
    s.m_bSearchForPassword = true;
    s.m_nFirstPageToSearch = 2;
    s.m_nLastPageToSearch = 5;
    s.m_rectExtractionArea = Rect(1, 2, 3, 4);
    s.m_bExtractPasswordFromPage = true;
    return s;
}

// Fills the scalar settings first, then two rename rules and two name parts, so that both arrays
// have an order to compare.
CFilenameSettings FilledFilenameSettings()
{
    CFilenameSettings s;
    s.m_bUseInputFolder = true;
    s.m_bOverwriteExistingFiles = false;
    s.m_strOutPutFolder = "/out/";
    s.m_strBaseFilename = "Part{space}";
    s.m_nFileAutoPrefix = 13;
    s.m_bCreateFolders = s.m_bUseParentBookmarkTitles = true;
    s.m_bUseBookmarkTitlesToNameFiles = false;
    s.m_nPageNumber = 3;
    s.m_nTextCase = 2;
    s.m_nMaxLength = 60;
    s.m_bRemoveNonAlphaNumericChars = s.m_bUseRenamingRules = true;
    CFileRenameRule rule;
    rule.SetPredefinedRule(kRuleSpacesToUnderscores);
    s.m_arrRenameRules.Add(rule);
    // The same variable is reused, so the second rule starts with whatever the first one left in
    // fields that are not assigned again here.
    rule.m_strSearch = "Draft";
    rule.m_strReplace = "Final";
    rule.SetPredefinedRule(kRulePlainReplace);
    s.m_arrRenameRules.Add(rule);
    CFileNamePart part;
    part.m_nFileConstructionMode = kPartAreaText;
    part.m_rectPage = Rect(72, 36, 300, 90);
    part.m_nStartingNumber = 10;
    part.m_nIncrementBy = 5;
    part.m_nNumPadWithZeroes = 4;
    part.m_bAddSpaceInFront = true;
    part.m_SearchQuery = FilledQuery("No\\. (\\d+)");
    part.m_strCustomText = "<title>-<year>";
    part.m_nPageNumber = 2;
    s.m_arrFileNameParts.Add(part);
    // Resets the part to its defaults; otherwise the second one would carry over the first one's
    // rectangle, numbering, query and custom text.
    part = CFileNamePart();
    part.m_nFileConstructionMode = kPartInputName;
    s.m_arrFileNameParts.Add(part);
    return s;
}

// Answers from m_areaTexts when an area is given and that map has the page, and from m_pageTexts
// otherwise. A request with an area for a page known only to m_pageTexts thus gets the whole
// page's text. On failure the text argument is left as it was.
bool FakeDocument::GetPageTextInArea(int nPageIndex, const host::ASFixedRect* area, bool includeAnnotations,
                                     CString& text)
{
    // The three lists grow together before the lookup, so index i describes one request in all of
    // them, and requests that find no text are recorded too.
    m_requestedPages.push_back(nPageIndex);
    m_requestedWithArea.push_back(area != nullptr);
    m_requestedAnnotations.push_back(includeAnnotations);
    const std::map<int, std::string>& texts = area != nullptr && m_areaTexts.count(nPageIndex) ? m_areaTexts
                                                                                                : m_pageTexts;
    auto found = texts.find(nPageIndex);
    if (found == texts.end())
        return false;
    text = found->second.c_str();
    return true;
}

// A missing key returns false and leaves value untouched, so a caller that ignores the result
// keeps its old text.
bool FakeDocument::GetInfo(LPCSTR key, CString& value)
{
    auto found = m_info.find(key);
    if (found == m_info.end())
        return false;
    value = found->second.c_str();
    return true;
}

bool FakeDocument::GetPageLabel(int nPageIndex, CString& label)
{
    // Emptied before the lookup, so an unknown page yields an empty label as well as false, unlike
    // GetInfo.
    label.Empty();
    auto found = m_labels.find(nPageIndex);
    if (found == m_labels.end())
        return false;
    label = found->second.c_str();
    return true;
}

// Counts the attempt and notes the path before deciding, so refused opens are visible to tests as
// well. With m_bOpens false the caller gets a null pointer.
std::unique_ptr<INamingDocument> FakeOpener::OpenNamingDocument(LPCSTR path)
{
    ++m_nOpens;
    m_paths.push_back(path);
    if (!m_bOpens)
        return nullptr;
    // Builds a new document from m_document for this open and hands ownership to the caller.
    // Requests made to it are recorded in that object, not in m_document.
    auto document = std::make_unique<FakeDocument>(m_document);
    document->m_path = path;
    return document;
}

}  // namespace splittest
