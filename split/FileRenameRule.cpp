/*
 * Rewrites a file name by regular expression or by plain text replacement. Choosing a predefined
 * rule copies its pattern and replacement from the table into the object. Apply then works from
 * those copies and the regex flag and does not look at the rule index, which serves the
 * description.
 */
#include "FileRenameRule.h"

#include "RegularExpression.h"
#include "SettingsCabinet.h"

#include "host/Host.h"

namespace AX = host::ASExtra;

namespace {

struct PredefinedRule {
    const char* description;
    const char* search;
    const char* replace;
};

// A row's position is its rule index minus 1, so the order must follow the kRule constants.
// "Report (1)" becomes "Report1" with \W+ and "Report__1_" with \W, which replaces each character
// on its own.
const PredefinedRule kPredefined[] = {
    {"Remove spaces", "\\s+", ""},
    {"Remove non-alphanumeric characters", "\\W+", ""},
    {"Replace spaces with underscores", "\\s", "_"},
    {"Replace non-alphanumerics with underscores", "\\W", "_"},
    {"Remove duplicate underscores", "_{2,}", "_"},
    {"Remove duplicate spaces", "\\s{2,}", " "},
    {"Remove leading non-alphanumeric characters", "^[^a-zA-Z0-9]+", ""},
};

bool IsPredefined(int index)
{
    return index >= kRuleRemoveSpaces && index <= kRuleRemoveLeadingNonAlphanumerics;
}

}  // namespace

void CFileRenameRule::SetPredefinedRule(int nRuleIndex)
{
    m_nRuleIndex = nRuleIndex;
    // Other indexes leave the search and replacement texts as they were; for 8 and 9 they have to
    // be set through the fields.
    if (IsPredefined(nRuleIndex)) {
        m_strSearch = kPredefined[nRuleIndex - 1].search;
        m_strReplace = kPredefined[nRuleIndex - 1].replace;
    }
    m_bUseRegex = nRuleIndex != kRulePlainReplace;
}

CString CFileRenameRule::GetDescription() const
{
    if (IsPredefined(m_nRuleIndex))
        return kPredefined[m_nRuleIndex - 1].description;
    if (m_nRuleIndex == kRulePlainReplace || m_nRuleIndex == kRuleRegexReplace) {
        CString text;
        text.Format("Replace %s with %s", m_strSearch.GetString(), m_strReplace.GetString());
        return text;
    }
    return "No rule defined";
}

bool CFileRenameRule::Apply(LPCSTR name, CString& result) const
{
    // Case matters only on the plain path: replacing "a" with "b" turns "Aa" into "Ab" there, but
    // into "bb" as a regular expression.
    if (m_bUseRegex) {
        CRegularExpression expression;
        if (!expression.CompileNoCase(m_strSearch))
            return false;
        return expression.Replace(m_strReplace, name, result);
    }
    result = name != nullptr ? name : "";
    if (!m_strSearch.IsEmpty())
        result.Replace(m_strSearch, m_strReplace);
    return true;
}

bool CFileRenameRule::SaveToCab(host::ASCab cab) const
{
    PutCabText("Search", cab, m_strSearch);
    PutCabText("Replace", cab, m_strReplace);
    AX::CabPutBool(cab, "UseRegex", m_bUseRegex);
    AX::CabPutInt(cab, "RuleIndex", m_nRuleIndex);
    return true;
}

bool CFileRenameRule::LoadFromCab(host::ASCab cab)
{
    // The stored texts are taken as they are, not looked up again by index, so a change to the
    // table does not reach rules already saved.
    m_strSearch = GetCabString("Search", cab, "");
    m_strReplace = GetCabString("Replace", cab, "");
    m_bUseRegex = AX::CabGetBool(cab, "UseRegex", false);
    m_nRuleIndex = AX::CabGetInt(cab, "RuleIndex", 0);
    return true;
}
