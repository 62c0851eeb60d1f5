/*
 * Checks the text that file name parts build for an output, using a fake document with fixed
 * texts, labels and info. The zero-based output index does two jobs: it selects the group whose
 * first page supplies page texts, and it drives the counters. Parts are joined in array order
 * without separators and appended to the text passed in. A part that finds nothing may give an
 * empty text or fall back to the output's 1-based number, and the tests keep these cases apart.
 */
#include "SplitCommand.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SplitCommandFileNamePartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys of the texts and labels are zero-based pages. Page 7 has readable text without a
        // match and an area of blanks, which must be told apart from a page that cannot be read.
        m_document.m_path = "/in/report.pdf";
        m_document.m_nPageCount = 60;
        m_document.m_pageTexts = {{3, "Account 1234 Statement"}, {7, "nothing here"}};
        m_document.m_areaTexts = {{3, "  ACME  "}, {7, "   "}};
        m_document.m_labels = {{3, "iv"}};
        m_document.m_info = {{"Title", "Annual"}};
        // Output 0 starts on page 3, output 1 on page 7, output 2 has no range.
        m_command.m_arrGroups.SetSize(3);
        m_command.m_arrGroups[0].AddRange(3, 4, 0);
        m_command.m_arrGroups[1].AddRange(7, 2, 0);
    }

    // Returns a reference into the array so that a test can set up the part in place. It holds
    // until the next AddPart, which may move the elements.
    CFileNamePart& AddPart(int kind)
    {
        CFileNamePart part;
        part.m_nFileConstructionMode = kind;
        CArray<CFileNamePart>& parts = m_command.m_Settings.m_FilenameSettings.m_arrFileNameParts;
        parts.Add(part);
        return parts[parts.GetUpperBound()];
    }

    // Starts from an empty text, since building appends. A failed build is reported but does not
    // stop the test.
    CString Build(int output)
    {
        CString text;
        EXPECT_TRUE(m_command.BuildFileNameParts(m_document, output, text));
        return text;
    }

    splittest::FakeDocument m_document;
    CSplitCommand m_command;
};

TEST_F(SplitCommandFileNamePartsTest, NumbersArePaddedAndCountedFromTheOutputIndex)
{
    CFileNamePart& number = AddPart(kPartNumber);
    // The number is start + output * increment: 10 + 2 * 5 = 20 for output 2.
    number.m_nStartingNumber = 10;
    number.m_nIncrementBy = 5;
    number.m_nNumPadWithZeroes = 4;
    EXPECT_EQ(Build(0), "0010");
    EXPECT_EQ(Build(1), "0015");
    EXPECT_EQ(Build(2), "0020");
    // Padding stops at 40 characters, whatever width is asked for.
    number.m_nNumPadWithZeroes = 60;
    EXPECT_EQ(Build(0).GetLength(), 40);
    number.m_nNumPadWithZeroes = 0;
    number.m_bAddSpaceInFront = true;
    EXPECT_EQ(Build(0), " 10");
}

TEST_F(SplitCommandFileNamePartsTest, LettersRepeatPastTheAlphabet)
{
    AddPart(kPartLetters);
    // The letter is output % 26 and it is repeated output / 26 + 1 times, so 27 gives "BB" and not
    // "AB" as spreadsheet columns would.
    const std::vector<std::pair<int, const char*>> cases = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "BB"}, {51, "ZZ"}, {52, "AAA"}};
    for (const auto& [output, letters] : cases)
        EXPECT_EQ(Build(output), letters) << output;
}

TEST_F(SplitCommandFileNamePartsTest, PageTextsComeFromTheGroupsFirstPage)
{
    AddPart(kPartPageRange);
    // Pages 3 to 6, written 1-based.
    EXPECT_EQ(Build(0), "From_4_To_7");
    EXPECT_EQ(Build(2), "NoPages");

    // Parts add up, so the old one has to go before the next kind is tested alone.
    m_command.m_Settings.m_FilenameSettings.m_arrFileNameParts.RemoveAll();
    AddPart(kPartPageLabel);
    EXPECT_EQ(Build(0), "iv");
    EXPECT_EQ(Build(1), "2");  // no label: the output's number
    EXPECT_EQ(Build(2), "");   // no range: nothing

    m_command.m_Settings.m_FilenameSettings.m_arrFileNameParts.RemoveAll();
    AddPart(kPartAreaText);
    EXPECT_EQ(Build(0), "ACME");
    EXPECT_EQ(Build(1), "");  // blanks only: empty, not the fallback
    EXPECT_EQ(Build(2), "");
    // Both texts of page 3 are taken away, so that neither the area nor the whole page can be
    // read.
    m_document.m_areaTexts.erase(3);
    m_document.m_pageTexts.erase(3);
    EXPECT_EQ(Build(0), "1");  // unreadable: the output's number
    EXPECT_TRUE(m_document.m_requestedAnnotations.back());
}

TEST_F(SplitCommandFileNamePartsTest, SearchHitsUseThePartsRule)
{
    CFileNamePart& search = AddPart(kPartSearchText);
    // The part's regular-expression switch is left as a new part has it, and the pattern is still
    // matched as an expression.
    search.m_SearchQuery.m_strPattern = "\\d{4}";
    EXPECT_EQ(Build(0), "1234");
    EXPECT_EQ(Build(1), "");  // no match
    EXPECT_FALSE(m_document.m_requestedWithArea.back());

    search.m_SearchQuery.m_strPattern = "account";
    search.m_SearchQuery.m_bMatchCase = true;
    EXPECT_EQ(Build(0), "");
    search.m_SearchQuery.m_bMatchCase = false;
    // The name takes the words found on the page, in their own case, not the pattern.
    EXPECT_EQ(Build(0), "Account");
    search.m_SearchQuery.m_bUseAreaFilter = true;
    EXPECT_EQ(Build(0), "");  // the area holds only "ACME"
    EXPECT_TRUE(m_document.m_requestedWithArea.back());
}

TEST_F(SplitCommandFileNamePartsTest, InputNameCustomTextAndUnknownKinds)
{
    AddPart(kPartInputName);
    AddPart(kPartNumber);
    EXPECT_EQ(Build(0), "report1");

    CFileNamePart& custom = AddPart(kPartCustomText);
    // Placeholders are filled from the document: the title from its info and the count of 60 from
    // the whole input, not from the output's two pages.
    custom.m_strCustomText = "_<title>_<pagecount>";
    // A kind that is not known adds nothing and does not make the build fail.
    AddPart(12);
    EXPECT_EQ(Build(1), "report2_Annual_60");
}

TEST_F(SplitCommandFileNamePartsTest, NoDocumentOrNoPartsAppendNothing)
{
    CString text = "kept";
    // Having no parts is a success that leaves the text alone; a missing document, below, is a
    // failure that leaves it alone too.
    EXPECT_TRUE(m_command.BuildFileNameParts(m_document, 0, text));
    EXPECT_EQ(text, "kept");
    AddPart(kPartNumber);
    m_document.m_bHasDocument = false;
    EXPECT_FALSE(m_command.BuildFileNameParts(m_document, 0, text));
    EXPECT_EQ(text, "kept");
}

}  // namespace
