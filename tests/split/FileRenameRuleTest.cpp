/*
 * Checks the rules that rewrite a file name: the predefined ones, which bring their own pattern
 * and replacement, and the two free ones, which use the caller's. SetPredefinedRule selects the
 * rule, Apply writes the rewritten name and reports success, and GetDescription puts the rule into
 * words. The cabinet test at the end covers saving and loading.
 */
#include "FileRenameRule.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct RuleCase {
    int index;
    const char* search;  // for rules 8 and 9
    const char* name;
    const char* result;
};

TEST(FileRenameRuleTest, PredefinedAndFreeRulesRewriteNames)
{
    // The rules that turn characters into underscores work one character at a time, so two spaces
    // give two underscores. Only the collapse rules shorten a run.
    const RuleCase cases[] = {
        {kRuleRemoveSpaces, nullptr, "my  file name", "myfilename"},
        {kRuleRemoveNonAlphanumerics, nullptr, "Q3 (draft)", "Q3draft"},
        {kRuleSpacesToUnderscores, nullptr, "a b  c", "a_b__c"},
        {kRuleNonAlphanumericsToUnderscores, nullptr, "a-b.c", "a_b_c"},
        {kRuleCollapseUnderscores, nullptr, "a___b__c", "a_b_c"},
        {kRuleCollapseSpaces, nullptr, "a   b", "a b"},
        {kRuleRemoveLeadingNonAlphanumerics, nullptr, "__1 Report", "1 Report"},
        // Plain replacement is case-sensitive; the expression ignores case.
        {kRulePlainReplace, "Draft", "draft copy", "draft copy"},
        {kRulePlainReplace, "Draft", "Draft Draft", "Final Final"},
        {kRuleRegexReplace, "Draft", "draft copy", "Final copy"},
        {kRuleRegexReplace, "(\\d+)-(\\d+)", "12-34", "Final"},
    };
    for (const RuleCase& c : cases) {
        CFileRenameRule rule;
        rule.m_strSearch = c.search != nullptr ? c.search : "";
        rule.m_strReplace = "Final";
        // This comes after the search and replacement are set, because a predefined rule
        // overwrites both. In the other order "Final" would replace the rule's own text. The two
        // free rules keep what the caller set.
        rule.SetPredefinedRule(c.index);
        CString result;
        rule.Apply(c.name, result);
        EXPECT_EQ(result, c.result) << c.index << " on " << c.name;
    }

    CFileRenameRule groups;
    groups.m_strSearch = "(\\w+)-(\\w+)";
    // \1 and \2 stand for the captured groups, so "alpha" and "beta" change places around the
    // underscore.
    groups.m_strReplace = "\\2_\\1";
    groups.SetPredefinedRule(kRuleRegexReplace);
    CString result;
    EXPECT_TRUE(groups.Apply("alpha-beta", result));
    EXPECT_EQ(result, "beta_alpha");
}

TEST(FileRenameRuleTest, ApplyReportsUncompilableAndEmptyResults)
{
    CFileRenameRule rule;
    rule.m_strSearch = "(";
    rule.SetPredefinedRule(kRuleRegexReplace);
    CString result = "untouched";
    // False has two meanings. A pattern that does not compile leaves the result untouched, while a
    // name rewritten to nothing, as below, stores the empty string.
    EXPECT_FALSE(rule.Apply("name", result));
    EXPECT_EQ(result, "untouched");

    rule.SetPredefinedRule(kRuleRemoveSpaces);
    EXPECT_FALSE(rule.Apply("   ", result));
    EXPECT_EQ(result, "");

    CFileRenameRule plain;
    plain.SetPredefinedRule(kRulePlainReplace);  // empty search
    // An empty search text changes nothing and still counts as success.
    EXPECT_TRUE(plain.Apply("same", result));
    EXPECT_EQ(result, "same");
}

TEST(FileRenameRuleTest, SetPredefinedRuleAndDescriptions)
{
    CFileRenameRule rule;
    rule.m_strSearch = "old";
    rule.m_strReplace = "new";
    rule.SetPredefinedRule(kRulePlainReplace);
    EXPECT_FALSE(rule.m_bUseRegex);
    EXPECT_EQ(rule.GetDescription(), "Replace old with new");
    rule.SetPredefinedRule(kRuleRegexReplace);
    EXPECT_TRUE(rule.m_bUseRegex);
    EXPECT_EQ(rule.m_strSearch, "old");  // kept
    rule.SetPredefinedRule(kRuleCollapseSpaces);
    // Choosing a predefined rule replaces "old" and "new" for good, so going back to a free rule
    // would not bring them back.
    EXPECT_EQ(rule.m_strSearch, "\\s{2,}");
    EXPECT_EQ(rule.m_strReplace, " ");
    EXPECT_EQ(rule.GetDescription(), "Remove duplicate spaces");
    // An index with no rule behind it keeps the previous pattern and expression flag, and only the
    // description shows that no rule is defined.
    rule.SetPredefinedRule(12);
    EXPECT_TRUE(rule.m_bUseRegex);
    EXPECT_EQ(rule.m_strSearch, "\\s{2,}");
    EXPECT_EQ(rule.GetDescription(), "No rule defined");
    rule.SetPredefinedRule(0);
    EXPECT_EQ(rule.GetDescription(), "No rule defined");
}

class FileRenameRuleCabinetTest : public splittest::HostTest {};

TEST_F(FileRenameRuleCabinetTest, RoundTripAndReaderDefaults)
{
    CFileRenameRule rule;
    // The pattern and the replacement contain characters with a special meaning in expressions,
    // which must come back from the cabinet exactly as written.
    rule.m_strSearch = "a|b";
    rule.m_strReplace = "\\0\\0";
    rule.SetPredefinedRule(kRuleRegexReplace);
    ASSERT_TRUE(rule.SaveToCab(m_cab));
    CFileRenameRule back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, rule));

    host::ASExtra::CabMakeEmpty(m_cab);
    // The object still holds the rule read above, so loading from an empty cabinet has to reset
    // its fields to those of a new rule.
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, CFileRenameRule()));
}

}  // namespace
