/*
 * Tells whether a page-selection rule is complete, describes it in words and stores it in a host
 * cabinet. The target decides which parts count: the element kinds for one, the first pattern for
 * the others, and the last pattern as well for a page range. Loading nevertheless requires both
 * query cabinets whatever the target is. The element kinds travel as a count plus numbered entries
 * in a nested cabinet, which SaveToCab and LoadFromCab must number alike.
 */
#include "PageAttributeQuery.h"

#include "LanguageTable.h"
#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

namespace {

CString Quoted(const CString& text)
{
    return "\"" + text + "\"";
}

// Returns a CString so that callers can join pieces with +, which two plain C strings do not
// allow.
CString Text(const char* key, const char* defaultText)
{
    return CString(GetLanguageText(key, defaultText));
}

bool SaveQuery(host::ASCab cab, const char* key, const CTextSearchQuery& query)
{
    host::ASCab sub = AX::CabNew();
    if (host::IsNull(sub))
        return false;
    query.SaveToCab(sub);
    AX::CabPutCab(cab, key, sub);
    return true;
}

}  // namespace

// Looks only at the parts the target uses; m_bEnable plays no role, and a pattern of blanks counts
// as one.
bool CPageAttributeQuery::IsDefined() const
{
    switch (m_nTarget) {
    case kQueryPagesWithElements:
        return m_arrAttributes.GetSize() > 0;
    case kQueryPageRange:
        return !m_FirstPageQuery.m_strPattern.IsEmpty() && !m_LastPageQuery.m_strPattern.IsEmpty();
    default:
        return !m_FirstPageQuery.m_strPattern.IsEmpty();
    }
}

CString CPageAttributeQuery::GetDescription(PageElementKindNameProc kindName) const
{
    CString matching = Text("IDS_MATCHING", "Matching");
    CString x, y;
    switch (m_nTarget) {
    case kQuerySetOfPages:
        x = Text("IDS_SET_OF_PAGES", "Set of Pages");
        y = matching + " " + Quoted(m_FirstPageQuery.m_strPattern);
        break;
    case kQueryPagesWithElements:
        x = Text("IDS_SET_OF_PAGES_CONTAINING_SC", "Set of Pages Containing:");
        x += " ";
        for (INT_PTR i = 0; i < m_arrAttributes.GetSize(); ++i) {
            if (i > 0)
                x += ", ";
            if (kindName != nullptr) {
                x += kindName(m_arrAttributes[i]);
            } else {
                CString code;
                // The cast makes the argument match %u, as DWORD is an unsigned long on Windows.
                // Kinds 3 and 7 give "3, 7".
                code.Format("%u", static_cast<unsigned>(m_arrAttributes[i]));
                x += code;
            }
        }
        break;
    case kQueryPageRange:
        x = Text("IDS_PAGE_RANGE", "Page Range");
        y = matching + " " + Quoted(m_FirstPageQuery.m_strPattern) + " " + Text("IDS_AND", "And") + " " +
            Quoted(m_LastPageQuery.m_strPattern);
        break;
    default:
        x = Text("IDS_SINGLE_PAGE", "Single Page");
        y = matching + " " + Quoted(m_FirstPageQuery.m_strPattern);
        break;
    }
    // With the default texts, a page range from A to B gives: Query Page Range Matching "A" And
    // "B".
    return Text("IDS_QUERY", "Query") + " " + x + " " + y;
}

bool CPageAttributeQuery::SaveToCab(host::ASCab cab) const
{
    AX::CabMakeEmpty(cab);
    AX::CabPutBool(cab, "Enable", m_bEnable);
    AX::CabPutBool(cab, "ExcludeLastPage", m_bExcludeLastPage);
    AX::CabPutInt(cab, "Target", m_nTarget);
    AX::CabPutInt(cab, "NumAttributes", static_cast<int32_t>(m_arrAttributes.GetSize()));
    if (m_arrAttributes.GetSize() > 0) {
        host::ASCab kinds = AX::CabNew();
        if (!host::IsNull(kinds)) {
            // Codes pass through a signed entry and come back bit for bit: 4294967295 is stored as
            // -1, and the DWORD cast in LoadFromCab restores it.
            for (INT_PTR i = 0; i < m_arrAttributes.GetSize(); ++i)
                AX::CabPutInt(kinds, NumberedKey("", static_cast<int>(i)),
                              static_cast<int32_t>(m_arrAttributes[i]));
            AX::CabPutCab(cab, "PageAttributeArray", kinds);
        }
    }
    SaveQuery(cab, "FirstPageQuery", m_FirstPageQuery);
    SaveQuery(cab, "LastPageQuery", m_LastPageQuery);
    return true;
}

bool CPageAttributeQuery::LoadFromCab(host::ASCab cab)
{
    m_bEnable = AX::CabGetBool(cab, "Enable", false);
    m_bExcludeLastPage = AX::CabGetBool(cab, "ExcludeLastPage", false);
    // An absent target gives kQuerySinglePage, not the kQuerySetOfPages of a new object.
    m_nTarget = AX::CabGetInt(cab, "Target", 0);
    m_arrAttributes.RemoveAll();
    int count = AX::CabGetInt(cab, "NumAttributes", 0);
    // 100 kinds pass and 101 fail. By now the switches and the target are replaced and the old
    // kinds gone, while both patterns are still the old ones.
    if (count > kMaxQueryAttributes)
        return false;
    if (count > 0) {
        host::ASCab kinds = AX::CabGetCab(cab, "PageAttributeArray");
        if (host::IsNull(kinds))
            return false;
        for (int i = 0; i < count; ++i)
            m_arrAttributes.Add(static_cast<DWORD>(AX::CabGetInt(kinds, NumberedKey("", i), 0)));
    }
    host::ASCab first = AX::CabGetCab(cab, "FirstPageQuery");
    host::ASCab last = AX::CabGetCab(cab, "LastPageQuery");
    // Both are checked before either is loaded, so the two queries are replaced together or not at
    // all.
    if (host::IsNull(first) || host::IsNull(last))
        return false;
    m_FirstPageQuery.LoadFromCab(first);
    m_LastPageQuery.LoadFromCab(last);
    return true;
}
