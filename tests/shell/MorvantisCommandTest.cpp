/*
 * Checks the three description lines that CMorvantisCommand::DescribeSplitCommand writes for a
 * split command, calling it directly, with no host running. One test goes through the split modes
 * and separator kinds for the first line; the other looks at the output folder in the second line
 * and the protection notice in the third.
 */
#include "MorvantisCommand.h"

#include <gtest/gtest.h>

#include "SplitCommand.h"

namespace {

// The separator kind counts only in the separators mode; the other modes carry 0.
struct DescriptionCase {
    int mode;
    int separator;
    const char* line1;
};

}  // namespace

TEST(MorvantisCommandTest, FirstLineFollowsTheSplitModeAndSeparatorKind)
{
    const DescriptionCase cases[] = {
        {kSplitEqualPages, 0, "Split by equal number of pages (3 pages per file)"},
        {kSplitBookmarks, 0, "Split by bookmarks (from level 2 to 4)"},
        {kSplitPageRanges, 0, "Split by page ranges (2 output files defined)"},
        {kSplitSeparators, 0, "Split by blank page"},
        {kSplitSeparators, 1, "Split by blank image page"},
        {kSplitSeparators, 2, "Split by separator page with matching text: CUT HERE"},
        {kSplitSeparators, 3, "Split at the page where text changes"},
        {kSplitSeparators, 4, "Split where pattern changes: Invoice \\d+"},
        {kSplitSeparators, 5, ""},
        {kSplitFileSize, 0, ""},
    };
    for (const DescriptionCase& c : cases) {
        CSplitCommand command;
        command.m_nSplitMode = c.mode;
        COutputSettings& output = command.m_Settings.m_OutputSettings;
        // Every case gets the same values, so a line must pick those of its own mode: 3 pages,
        // levels 2 to 4, or the two groups made by SetSize.
        output.m_nEqualPagesNumber = 3;
        output.m_nStartBookmarkLevel = 2;
        output.m_nEndBookmarkLevel = 4;
        output.m_nSeparatorType = c.separator;
        output.m_SeparatorQuery.m_strPattern = "CUT HERE";
        output.m_TextChangeQuery.m_strPattern = "Invoice \\d+";
        command.m_arrGroups.SetSize(2);
        CString line1, line2, line3;
        CMorvantisCommand::DescribeSplitCommand(command, line1, line2, line3);
        EXPECT_STREQ(line1, c.line1) << c.mode << "/" << c.separator;
    }
}

TEST(MorvantisCommandTest, FolderAndProtectionLines)
{
    CSplitCommand command;
    CString line1, line2, line3;
    command.m_Settings.m_FilenameSettings.m_bUseInputFolder = true;
    CMorvantisCommand::DescribeSplitCommand(command, line1, line2, line3);
    EXPECT_STREQ(line2, "Output folder: use input document folder");
    EXPECT_STREQ(line3, "");

    // The strings are used again, so the second call has to replace what the first one left.
    command.m_Settings.m_FilenameSettings.m_bUseInputFolder = false;
    command.m_Settings.m_FilenameSettings.m_strOutPutFolder = "/data/out/";
    command.m_Settings.m_SecuritySettings.m_bPasswordProtect = true;
    CMorvantisCommand::DescribeSplitCommand(command, line1, line2, line3);
    EXPECT_STREQ(line2, "Output folder: /data/out/");
    EXPECT_STREQ(line3, "Password protect output files / Restrict file access");
}
