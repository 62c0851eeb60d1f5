/*
 * Reduces a requested run of source pages to a regular series (first page, last page, count, step)
 * and answers page questions from that series. Start, count and parity options go in through
 * ComputeActualPages; GetPageAt, GetPositionOfPage and GetNumPagesWithin do not look at start and
 * count, so the series must be recomputed after those inputs change. The cabinet methods carry
 * requested and computed fields alike, and the description mixes the two.
 */
#include "RangeOfPages.h"

#include <algorithm>

#include "LanguageTable.h"
#include "SettingsCabinet.h"
#include "internal/CabinetValues.h"

#include "host/Host.h"

#include <climits>

namespace AX = host::ASExtra;

namespace {

// Page arithmetic on stored values is done wide; a result outside int is
// no page.
int ToPage(long long value)
{
    return value < INT_MIN || value > INT_MAX ? -1 : static_cast<int>(value);
}

// Saturates where ToPage gives -1, so an end page past INT_MAX stays a large number and does not
// turn into "no page".
int ClampToInt(long long value)
{
    return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : static_cast<int>(value));
}

}  // namespace

CRangeOfPages::CRangeOfPages()
{
    Clear();
    SetWatermarkDefaults();
}

// With the step at 0 the range has no pages: GetPageAt and GetPositionOfPage answer -1 and
// GetNumPagesWithin 0 until ComputeActualPages has run.
void CRangeOfPages::Clear()
{
    m_nStartPage = 0;
    m_nNumPages = 0;
    m_nOptions = 0;
    m_nFirstPage = 0;
    m_nLastPage = 0;
    m_nNumActualPages = 0;
    m_nStep = 0;
}

// LoadFromCab falls back to these same four values for absent keys; change both together.
void CRangeOfPages::SetWatermarkDefaults()
{
    m_nTransparencyLevel = 50;
    m_bWatermarkBehindText = true;
    m_nWatermarkFontSize = 45;
    m_bPadToEvenNumberOfPages = false;
}

void CRangeOfPages::ComputeActualPages()
{
    if ((m_nOptions & kRangeOddPages) && (m_nOptions & kRangeEvenPages))
        m_nOptions &= ~(kRangeOddPages | kRangeEvenPages);
    const bool odd = (m_nOptions & kRangeOddPages) != 0;
    const bool even = (m_nOptions & kRangeEvenPages) != 0;
    m_nStep = odd || even ? 2 : 1;
    // 1-based first candidate and last page.
    long long a = static_cast<long long>(m_nStartPage) + 1;
    long long z = static_cast<long long>(m_nStartPage) + m_nNumPages;
    if ((even && a % 2 != 0) || (odd && a % 2 == 0))
        a += 1;
    // No page matches. Both bounds are stored without the step down to 0-based, which leaves first
    // above last: start 4, one page, even gives a = 6, z = 5 and count 0.
    if (z < a) {
        m_nFirstPage = ClampToInt(a);
        m_nLastPage = ClampToInt(z);
        m_nNumActualPages = 0;
        return;
    }
    // Rounds the distance down to whole steps, so that the last page is itself a page the range
    // takes; reversed walks begin there. Start 0, ten pages, even: a = 2, z = 10, n = 8, hence
    // first 1, last 9, count 5.
    long long n = m_nStep * ((z - a) / m_nStep);
    m_nFirstPage = ClampToInt(a - 1);
    m_nLastPage = ClampToInt(a + n - 1);
    m_nNumActualPages = ClampToInt(n / m_nStep + 1);
}

int CRangeOfPages::GetPositionOfPage(int nPageIndex) const
{
    // The inverse of GetPageAt, whatever the computed fields hold.
    if (m_nStep <= 0)
        return -1;
    // The distance is measured from the end at which the walk begins. For pages 1, 3, 5, 7, 9
    // reversed, page 7 gives d = 2 and position 1; page 4 gives d = 5, no multiple of the step,
    // and so -1.
    const long long d = (m_nOptions & kRangeReverseOrder) ? static_cast<long long>(m_nLastPage) - nPageIndex
                                                          : static_cast<long long>(nPageIndex) - m_nFirstPage;
    if (d < 0 || d % m_nStep != 0 || d / m_nStep >= m_nNumActualPages)
        return -1;
    return ToPage(d / m_nStep);
}

int CRangeOfPages::GetNumPagesWithin(int nDocumentPages) const
{
    if (m_nStep <= 0 || m_nNumActualPages <= 0 || m_nFirstPage >= nDocumentPages || m_nFirstPage < 0)
        return 0;
    const long long last = std::min<long long>(m_nLastPage, static_cast<long long>(nDocumentPages) - 1);
    // First 1, last 9, step 2 in a document of 6 pages: last becomes 5 and the result is 3 (pages
    // 1, 3, 5). In a reversed range these sit at the final positions, not the first ones.
    return std::min(m_nNumActualPages, static_cast<int>((last - m_nFirstPage) / m_nStep + 1));
}

int CRangeOfPages::GetPageAt(int nPosition) const
{
    if (m_nStep <= 0 || nPosition < 0 || nPosition >= m_nNumActualPages)
        return -1;
    long long offset = static_cast<long long>(nPosition) * m_nStep;
    if (m_nOptions & kRangeReverseOrder)
        return ToPage(m_nLastPage - offset);
    return ToPage(m_nFirstPage + offset);
}

CString CRangeOfPages::GetDescription(PageElementKindNameProc kindName) const
{
    if (m_Query->m_bEnable)
        return m_Query->GetDescription(kindName);

    const char* unit = m_nNumActualPages == 1 ? GetLanguageText("IDS_PAGE", "page")
                                              : GetLanguageText("IDS_PAGES", "pages");
    const int parity = m_nOptions & (kRangeOddPages | kRangeEvenPages);
    const char* format = GetLanguageText("IDS_FORMAT_ALL_PAGES_FROM", "All Pages from %d to %d (%d %s)");
    if (parity == kRangeEvenPages)
        format = GetLanguageText("IDS_FORMAT_EVEN_PAGES_FROM", "Even Pages from %d to %d (%d %s)");
    else if (parity == kRangeOddPages)
        format = GetLanguageText("IDS_FORMAT_ODD_PAGES_FROM", "Odd Pages from %d to %d (%d %s)");

    CString text;
    // The bounds shown are the requested ones, 1-based, but the number in brackets is the computed
    // count: start 0, ten pages, even reads "Even Pages from 1 to 10 (5 pages)". A translated
    // format must take its arguments in this order.
    text.Format(format, ClampToInt(static_cast<long long>(m_nStartPage) + 1),
                ClampToInt(static_cast<long long>(m_nStartPage) + m_nNumPages), m_nNumActualPages, unit);
    if (m_nOptions & kRangeReverseOrder) {
        text += ", ";
        text += GetLanguageText("IDS_REVERSE_ORDER", "Reverse Order");
    }
    if ((m_nOptions & kRangeWatermark) && !m_strWatermark.IsEmpty()) {
        text += ", ";
        text += GetLanguageText("IDS_WATERMARK", "Watermark");
        text += ": ";
        text += m_strWatermark;
    }
    return m_strSubTitle.Get() + text;
}

bool CRangeOfPages::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutInt(cab, "StartPage", m_nStartPage);
    AX::CabPutInt(cab, "NumPages", m_nNumPages);
    AX::CabPutInt(cab, "Options", m_nOptions);
    PutCabText("Watermark", cab, m_strWatermark.GetString());
    PutCabText("SubTitle", cab, m_strSubTitle.GetString());
    AX::CabPutInt(cab, "FirstPage", m_nFirstPage);
    AX::CabPutInt(cab, "LastPage", m_nLastPage);
    AX::CabPutInt(cab, "NumActualPages", m_nNumActualPages);
    AX::CabPutInt(cab, "Step", m_nStep);
    AX::CabPutInt(cab, "TransparencyLevel", m_nTransparencyLevel);
    AX::CabPutInt(cab, "WatermarkFontSize", m_nWatermarkFontSize);
    AX::CabPutBool(cab, "WatermarkBehindText", m_bWatermarkBehindText);
    AX::CabPutBool(cab, "PadToEvenNumberOfPages", m_bPadToEvenNumberOfPages);
    host::ASCab query = AX::CabNew();
    if (!host::IsNull(query)) {
        m_Query->SaveToCab(query);
        AX::CabPutCab(cab, "Query", query);
    }
    return true;
}

bool CRangeOfPages::LoadFromCab(host::ASCab cab, CString* pFailedKey)
{
    m_nStartPage = GetCabSettingNumber("StartPage", cab, 0);
    m_nNumPages = GetCabSettingNumber("NumPages", cab, 0);
    m_nOptions = AX::CabGetInt(cab, "Options", 0);
    m_nFirstPage = GetCabSettingNumber("FirstPage", cab, 0);
    m_nLastPage = GetCabSettingNumber("LastPage", cab, 0);
    m_nNumActualPages = GetCabSettingNumber("NumActualPages", cab, 0);
    m_nStep = GetCabSettingNumber("Step", cab, 0);
    m_strWatermark = GetCabString("Watermark", cab, "");
    m_strSubTitle = GetCabString("SubTitle", cab, "");
    m_nWatermarkFontSize = GetCabSettingNumber("WatermarkFontSize", cab, 45);
    m_nTransparencyLevel = GetCabSettingNumber("TransparencyLevel", cab, 50);
    m_bWatermarkBehindText = AX::CabGetBool(cab, "WatermarkBehindText", true);
    m_bPadToEvenNumberOfPages = AX::CabGetBool(cab, "PadToEvenNumberOfPages", false);
    host::ASCab query = AX::CabGetCab(cab, "Query");
    if (host::IsNull(query))
        return splitcab::FailedKey(pFailedKey, "Query");
    CString inner;
    // The rule is read last, so when it fails the other fields are already replaced. Edit makes
    // the range hold a rule of its own from here on, even one equal to the starting value.
    return m_Query.Edit().LoadFromCab(query, &inner) || splitcab::FailedKey(pFailedKey, "Query", inner);
}
