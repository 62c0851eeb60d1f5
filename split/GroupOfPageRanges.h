// CGroupOfPageRanges: the plan of one output document of a split: an ordered
// list of page ranges taken from the source, the output's file name and
// title, and a map of text properties (document information, e-mail
// options, the text of the separator page that began it).
//
// Property flags hold "yes" or "no"; only the exact text "yes" counts as
// set. Page numbers are 0-based; the texts for people show them 1-based.
#pragma once

#include "RangeOfPages.h"

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/Map.h"
#include "mfc/String.h"

// Property keys.
#define GROUP_PROP_TITLE "docprops:title"
#define GROUP_PROP_AUTHOR "docprops:author"
#define GROUP_PROP_SUBJECT "docprops:subject"
#define GROUP_PROP_KEYWORDS "docprops:keywords"
#define GROUP_PROP_OVERWRITE "docprops:overwrite"
#define GROUP_PROP_COPY "docprops:copy"
#define GROUP_PROP_EMAIL_ENABLE "email:enable"
#define GROUP_PROP_EMAIL_GUI "email:gui"
#define GROUP_PROP_EMAIL_TO "email:to"
#define GROUP_PROP_EMAIL_CC "email:cc"
#define GROUP_PROP_EMAIL_BCC "email:bcc"
#define GROUP_PROP_EMAIL_SUBJECT "email:subject"
#define GROUP_PROP_EMAIL_BODY "email:body"
#define GROUP_PROP_SEARCH_TEXT "SearchText"

// The most ranges a stored group may hold.
const int kMaxStoredRanges = 10000;

class CGroupOfPageRanges {
public:
    CGroupOfPageRanges() = default;
    virtual ~CGroupOfPageRanges() = default;
    CGroupOfPageRanges(const CGroupOfPageRanges&) = default;
    CGroupOfPageRanges& operator=(const CGroupOfPageRanges&) = default;
    CGroupOfPageRanges(CGroupOfPageRanges&&) noexcept = default;
    CGroupOfPageRanges& operator=(CGroupOfPageRanges&&) noexcept = default;

    // Appends a default range with the start (only when >= 0), the count
    // (only when > 0) and the options, its pages computed.
    void AddRange(int nStartPage, int nNumPages, int nOptions);
    // Removes the ranges and empties file name and title; the properties
    // stay.
    void Reset();

    // The page's 0-based position in the output (the actual pages of the
    // ranges before the first range that takes it, plus its place there);
    // -1 when no range takes it.
    int GetPositionOfPage(int nPageIndex) const;
    // The source page at the output position; -1 when negative or beyond.
    int GetPageAt(int nPosition) const;
    // The sum of the ranges' requested counts.
    int GetRequestedPageCount() const;
    // The pages the output takes from a document of that many pages: the
    // ranges' computed pages that lie in it.
    int GetPageCountWithin(int nDocumentPages) const;
    // "From_<first>_To_<last>" (1-based, first range's first page, last
    // range's last page), or "NoPages" without ranges.
    CString GetPageRangeText() const;

    // Joins each range with the one after it when they continue one another
    // with equal options (and, with a watermark, an equal watermark). Ranges
    // that pad to an even page count are never joined, and reversed ranges
    // join only when the later one holds the pages just before the earlier
    // one, so the output's page order and padding stay as planned.
    void MergeAdjacentRanges();
    // Recomputes every range's computed fields from its start, count and
    // options (CRangeOfPages::ComputeActualPages): the pages an output copies,
    // whatever a cabinet stored.
    void ComputeActualPages();
    // Sorts by first page, then last page; of ranges with equal first pages
    // only the one with the largest last page stays.
    void SortRangesAndRemoveDuplicates();

    // The list line "1-5, 7, 10-8" (or quoted texts and "Regex=" items) as
    // ranges appended to the group; the separator's first character splits
    // the items (',' when null or empty). False, with a message appended to
    // the error list, at the first item that does not parse; the items
    // before it stay. An empty text is false without a message.
    bool ParseRangeList(LPCSTR listText, LPCSTR pSeparator, CStringArray& errors);
    // One item of such a list, appended as one range.
    bool ParseRangeItem(LPCSTR itemText, CStringArray& errors);

    // Properties.
    void SetProperty(LPCSTR key, LPCSTR value);
    bool LookupProperty(LPCSTR key, CString& value) const;
    // Present with exactly "yes".
    bool IsPropertySet(LPCSTR key) const;

    void SetDocInfoTitle(LPCSTR text) { SetProperty(GROUP_PROP_TITLE, text); }
    void SetDocInfoAuthor(LPCSTR text) { SetProperty(GROUP_PROP_AUTHOR, text); }
    void SetDocInfoSubject(LPCSTR text) { SetProperty(GROUP_PROP_SUBJECT, text); }
    void SetDocInfoKeywords(LPCSTR text) { SetProperty(GROUP_PROP_KEYWORDS, text); }
    void SetEmailTo(LPCSTR text) { SetProperty(GROUP_PROP_EMAIL_TO, text); }
    void SetEmailCc(LPCSTR text) { SetProperty(GROUP_PROP_EMAIL_CC, text); }
    void SetEmailBcc(LPCSTR text) { SetProperty(GROUP_PROP_EMAIL_BCC, text); }
    void SetEmailSubject(LPCSTR text) { SetProperty(GROUP_PROP_EMAIL_SUBJECT, text); }
    void SetEmailBody(LPCSTR text) { SetProperty(GROUP_PROP_EMAIL_BODY, text); }
    // Store "yes" or "no".
    void SetOverwriteDocInfo(bool set) { SetProperty(GROUP_PROP_OVERWRITE, set ? "yes" : "no"); }
    void SetEmailEnabled(bool set) { SetProperty(GROUP_PROP_EMAIL_ENABLE, set ? "yes" : "no"); }
    void SetEmailShowDialog(bool set) { SetProperty(GROUP_PROP_EMAIL_GUI, set ? "yes" : "no"); }

    // (found, text).
    bool GetDocInfoTitle(CString& text) const { return LookupProperty(GROUP_PROP_TITLE, text); }
    bool GetDocInfoAuthor(CString& text) const { return LookupProperty(GROUP_PROP_AUTHOR, text); }
    bool GetDocInfoSubject(CString& text) const { return LookupProperty(GROUP_PROP_SUBJECT, text); }
    bool GetDocInfoKeywords(CString& text) const { return LookupProperty(GROUP_PROP_KEYWORDS, text); }
    bool GetEmailTo(CString& text) const { return LookupProperty(GROUP_PROP_EMAIL_TO, text); }
    bool GetEmailCc(CString& text) const { return LookupProperty(GROUP_PROP_EMAIL_CC, text); }
    bool GetEmailBcc(CString& text) const { return LookupProperty(GROUP_PROP_EMAIL_BCC, text); }
    bool GetEmailSubject(CString& text) const { return LookupProperty(GROUP_PROP_EMAIL_SUBJECT, text); }
    bool GetEmailBody(CString& text) const { return LookupProperty(GROUP_PROP_EMAIL_BODY, text); }
    bool GetOverwriteDocInfo() const { return IsPropertySet(GROUP_PROP_OVERWRITE); }
    bool IsEmailEnabled() const { return IsPropertySet(GROUP_PROP_EMAIL_ENABLE); }
    bool GetEmailShowDialog() const { return IsPropertySet(GROUP_PROP_EMAIL_GUI); }
    bool GetCopyDocInfo() const { return IsPropertySet(GROUP_PROP_COPY); }

    // A copy of the output file name; empty when never set.
    CString GetFileName() const { return m_strFilename; }

    // Empties the cabinet, then writes "Filename", "Title", "NumRanges", the
    // sub-cabinets "Range0", "Range1", ... and the string map "Properties".
    // False when a range cannot be written.
    bool SaveToCab(host::ASCab cab) const;
    // Reset, then reads the cabinet. False for more than 10000 ranges and at
    // the first range missing or unreadable (the ranges read so far stay, the
    // properties are not read); otherwise the properties replace the map.
    // On failure *pFailedKey, when given, names the entry that failed.
    bool LoadFromCab(host::ASCab cab, CString* pFailedKey = nullptr);

    CArray<CRangeOfPages> m_arrRanges;
    // May hold a relative path; after a split run, the output's full path.
    CString m_strFilename;
    CString m_strTitle;
    CMapStringToString m_mapProperties;
};

typedef CArray<CGroupOfPageRanges> CGroupOfPageRangesArray;

// The group that takes the source page, with the page's position in it. The
// caller's current group (nGroupIndex on entry) wins when it takes the page;
// otherwise the last group that takes it. nGroupIndex becomes that group, or
// -1 (and false) when none does.
bool FindGroupContainingPage(const CGroupOfPageRangesArray& groups, int nPageIndex, int& nPosition,
                             int& nGroupIndex);

// One page item of a page-range list as a person types it: "n", "a-b" (b
// below a: reversed), "a-bD" (odd pages), "a-bE" (even pages); blanks are
// dropped and letters read in either case. Page numbers are 1-based digits:
// a sign is no digit, so "-5" and "1--5" are refused rather than wrapped,
// and a number beyond the int range is refused. A letter after a single
// number, or a hyphen with no number after it, leaves a single page.
struct CPageItem {
    int nFirst = 0;  // as typed: the larger may come first
    int nLast = 0;
    int nOptions = 0;  // kRangeOddPages, kRangeEvenPages, kRangeReverseOrder
};
enum class PageItemStatus {
    Parsed,
    BadCharacter,  // a character other than digits, E, D, '-' and '"'
    BadNumber,     // no first number, a page 0, a sign or an overflow
};
PageItemStatus ParsePageItem(LPCSTR itemText, CPageItem& item);

// A text item of a page-range list: appends a range whose enabled rule
// selects the set of pages holding the pattern, without a search area.
void AddTextItemRange(CGroupOfPageRanges& group, LPCSTR pattern, bool regularExpression, bool wholeWords,
                      bool matchCase);

// The two process-wide defaults of quoted text items in page-range lists
// (both false at load). The page-range import of the split dialog sets them
// from its "DefaultMatchCase=" and "DefaultMatchWholeWords=" lines; they keep
// their values until set again.
void SetPageRangeListDefaults(bool matchCase, bool matchWholeWords);
bool GetPageRangeListDefaultMatchCase();
bool GetPageRangeListDefaultMatchWholeWords();
