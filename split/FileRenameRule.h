// CFileRenameRule: one rewrite of an assembled file name: seven predefined
// clean-ups (regular expressions) and free search-and-replace rules, plain
// (case-sensitive) or with a regular expression (case-insensitive).
#pragma once

#include "host/Types.h"
#include "mfc/String.h"

// Rule indexes: 1..7 predefined, 8 plain, 9 regular expression, 0 none.
const int kRuleRemoveSpaces = 1;
const int kRuleRemoveNonAlphanumerics = 2;
const int kRuleSpacesToUnderscores = 3;
const int kRuleNonAlphanumericsToUnderscores = 4;
const int kRuleCollapseUnderscores = 5;
const int kRuleCollapseSpaces = 6;
const int kRuleRemoveLeadingNonAlphanumerics = 7;
const int kRulePlainReplace = 8;
const int kRuleRegexReplace = 9;

class CFileRenameRule {
public:
    CFileRenameRule() = default;
    virtual ~CFileRenameRule() = default;
    CFileRenameRule(const CFileRenameRule&) = default;
    CFileRenameRule& operator=(const CFileRenameRule&) = default;

    // Sets the index; 1..7 also set their search and replacement texts. The
    // regular expression is on for every index but 8.
    void SetPredefinedRule(int nRuleIndex);
    // "Remove spaces", ..., "Replace <search> with <replacement>" (8 and 9),
    // "No rule defined".
    CString GetDescription() const;

    // With a regular expression: every match (case-insensitive) replaced by
    // the replacement template (group references \0..\9 and the \n \r \t
    // escapes); false, the result untouched, when the search does not
    // compile; otherwise true when the result is not empty (the result is
    // the name itself when nothing matches). Plain: every occurrence of the
    // search text (case-sensitive, left to right) replaced; an empty search
    // changes nothing; true.
    bool Apply(LPCSTR name, CString& result) const;

    // Writes "Search", "Replace", "UseRegex", "RuleIndex". True.
    bool SaveToCab(host::ASCab cab) const;
    // Absent keys read as empty, false and 0. True.
    bool LoadFromCab(host::ASCab cab);

    CString m_strSearch;
    CString m_strReplace;
    bool m_bUseRegex = false;
    int m_nRuleIndex = 0;
};
