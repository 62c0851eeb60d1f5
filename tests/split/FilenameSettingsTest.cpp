/*
 * Checks the full set of naming options: defaults, storage in a cabinet and the renaming rules.
 * The settings hold an ordered list of name parts and an ordered list of rules. Saving writes a
 * count for each list and a numbered entry for each item, and loading rebuilds the lists from
 * these, replacing what the object held. ApplyRenamingRules then passes a name through the rules
 * in list order.
 */
#include "FilenameSettings.h"
#include "SettingsCabinet.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

namespace {

namespace AX = host::ASExtra;

class FilenameSettingsTest : public splittest::HostTest {};

TEST_F(FilenameSettingsTest, ConstructorAndEmptyCabinetGiveDifferentDefaults)
{
    CFilenameSettings constructed;
    EXPECT_EQ(constructed.m_strBaseFilename, "Doc");
    EXPECT_EQ(constructed.m_nFileAutoPrefix, 1);
    EXPECT_EQ(constructed.m_nMaxLength, 100);
    EXPECT_TRUE(constructed.m_bOverwriteExistingFiles);
    EXPECT_TRUE(constructed.m_bUseBookmarkTitlesToNameFiles);

    // Loading starts from filled settings, so each default seen below must come from the reader
    // and not from the constructor. The base name, for instance, reads as empty although a new
    // object has "Doc".
    CFilenameSettings read = splittest::FilledFilenameSettings();
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_strBaseFilename, "");
    EXPECT_EQ(read.m_nFileAutoPrefix, 0);
    EXPECT_EQ(read.m_nMaxLength, 100);
    EXPECT_TRUE(read.m_bOverwriteExistingFiles);
    EXPECT_TRUE(read.m_arrFileNameParts.IsEmpty());
    EXPECT_TRUE(read.m_arrRenameRules.IsEmpty());

    // 14 is just past the accepted range and reads as 0, while 13 below is kept.
    AX::CabPutInt(m_cab, "FileAutoPrefix", 14);
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_nFileAutoPrefix, 0);
    AX::CabPutInt(m_cab, "FileAutoPrefix", 13);
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_nFileAutoPrefix, 13);
}

TEST_F(FilenameSettingsTest, RoundTripKeepsPartsAndRulesInOrder)
{
    CFilenameSettings filled = splittest::FilledFilenameSettings();
    ASSERT_TRUE(filled.SaveToCab(m_cab));
    EXPECT_EQ(AX::CabGetInt(m_cab, "NumFileSuffixes", 0), 2);
    EXPECT_EQ(AX::CabGetInt(m_cab, "NumRenameRules", 0), 2);
    EXPECT_EQ(GetCabString("OutPutFolder", m_cab, ""), "/out/");
    CFilenameSettings back;
    // Reading twice gives the lists once.
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, filled));

    CFileNamePart part;
    EXPECT_TRUE(back.GetPart(1, part));
    EXPECT_EQ(part.m_nFileConstructionMode, kPartInputName);
    // Index 2 is one past the two stored parts. It is refused like a negative index, so callers
    // can rely on the return value for bounds.
    EXPECT_FALSE(back.GetPart(2, part));
    EXPECT_FALSE(back.GetPart(-1, part));
}

TEST_F(FilenameSettingsTest, MissingIndexesAreSkippedAndOldSinglePartFormIsRead)
{
    CFilenameSettings filled = splittest::FilledFilenameSettings();
    CFileNamePart third;
    third.m_nFileConstructionMode = kPartLetters;
    filled.m_arrFileNameParts.Add(third);
    ASSERT_TRUE(filled.SaveToCab(m_cab));
    // The stored count stays at 3 while the middle entry goes. The reader must step over the gap
    // rather than stop there, so parts 0 and 2 are loaded and become items 0 and 1.
    AX::CabRemove(m_cab, "FileSuffix1");
    AX::CabRemove(m_cab, "Rule0");
    CFilenameSettings back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    ASSERT_EQ(back.m_arrFileNameParts.GetSize(), 2);
    EXPECT_EQ(back.m_arrFileNameParts[0].m_nFileConstructionMode, kPartAreaText);
    EXPECT_EQ(back.m_arrFileNameParts[1].m_nFileConstructionMode, kPartLetters);
    ASSERT_EQ(back.m_arrRenameRules.GetSize(), 1);
    EXPECT_EQ(back.m_arrRenameRules[0].m_nRuleIndex, kRulePlainReplace);

    // The earlier form: the part's keys in the naming cabinet itself.
    AX::CabMakeEmpty(m_cab);
    CFileNamePart old;
    old.m_nFileConstructionMode = kPartSearchText;
    old.m_SearchQuery.m_strPattern = "Invoice (\\d+)";
    old.SaveToCab(m_cab);
    // A count of 0 makes the reader look for a single part's keys beside the other settings. They
    // have to be present: the empty cabinet in the first test gives no part at all.
    AX::CabPutInt(m_cab, "NumFileSuffixes", 0);
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    ASSERT_EQ(back.m_arrFileNameParts.GetSize(), 1);
    EXPECT_TRUE(splittest::Same(back.m_arrFileNameParts[0], old));
}

TEST_F(FilenameSettingsTest, HugeStoredCountsCostNothing)
{
    CFilenameSettings filled = splittest::FilledFilenameSettings();
    ASSERT_TRUE(filled.SaveToCab(m_cab));
    // The stored count is not a measure of the work to do. Trying each index up to INT_MAX would
    // far exceed the one second allowed below.
    AX::CabPutInt(m_cab, "NumFileSuffixes", INT_MAX);
    AX::CabPutInt(m_cab, "NumRenameRules", INT_MAX);
    CFilenameSettings back;
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(splittest::Same(back, filled));

    // A lone high index is still reached.
    AX::CabPutCab(m_cab, "Rule70000", AX::CabNew());
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    // The entry added is an empty cabinet, which still reads as a rule. With the two saved rules
    // that makes three, so the large gap before index 70000 does not end the search.
    EXPECT_EQ(back.m_arrRenameRules.GetSize(), 3);
}

TEST(FilenameSettingsRulesTest, RulesRunInOrderOnEachOthersResult)
{
    CFilenameSettings settings;
    CString name = "my  file";
    ASSERT_TRUE(settings.ApplyRenamingRules(name));
    EXPECT_EQ(name, "my  file");  // no rules: unchanged

    CFileRenameRule rule;
    rule.SetPredefinedRule(kRuleRemoveSpaces);
    settings.m_arrRenameRules.Add(rule);
    rule.SetPredefinedRule(kRuleSpacesToUnderscores);
    settings.m_arrRenameRules.Add(rule);
    ASSERT_TRUE(settings.ApplyRenamingRules(name));
    // The first rule removes both spaces, leaving none for the second to turn into underscores. In
    // the opposite order the name would be "my__file".
    EXPECT_EQ(name, "myfile");

    // An expression that does not compile empties the name for every later
    // rule.
    settings.m_arrRenameRules.RemoveAll();
    rule.m_strSearch = "(";
    rule.m_strReplace = "x";
    rule.SetPredefinedRule(kRuleRegexReplace);
    settings.m_arrRenameRules.Add(rule);
    rule.m_strSearch = "^$";
    rule.m_strReplace = "filled";
    rule.SetPredefinedRule(kRulePlainReplace);
    settings.m_arrRenameRules.Add(rule);
    name = "report";
    // The call still returns true, although Apply on its own reports failure for such a pattern.
    // The empty name is the only sign a caller gets.
    ASSERT_TRUE(settings.ApplyRenamingRules(name));
    EXPECT_EQ(name, "");
}

}  // namespace
