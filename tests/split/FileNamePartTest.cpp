/*
 * Checks how one part of a file name is stored in a cabinet, corrected on reading and described in
 * words. Saving and loading go through the fixture's m_cab, and the loaded part is compared with
 * the saved one. A description depends on the part's kind, and for page areas also on the host's
 * page units. FakeGetPref supplies those units from g_pageUnits, which must be set before the
 * description is asked for.
 */
#include "FileNamePart.h"
#include "HostTableOverride.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace AX = host::ASExtra;

// This is a global because the host table takes a plain function pointer, which cannot carry test
// state.
int32_t g_pageUnits = 0;

int32_t FakeGetPref(int32_t preference)
{
    return preference == 39 ? g_pageUnits : -1;
}

class FileNamePartTest : public splittest::HostTest {};

TEST_F(FileNamePartTest, RoundTripKeepsEveryField)
{
    CFileNamePart part = splittest::FilledFilenameSettings().m_arrFileNameParts[0];
    AX::CabPutInt(m_cab, "Other", 5);
    ASSERT_TRUE(part.SaveToCab(m_cab));
    EXPECT_EQ(AX::CabGetInt(m_cab, "Other", 0), 5);  // the writer does not empty the cabinet
    // The area is stored in points, the same 72.0 that the area description prints further down.
    EXPECT_EQ(AX::CabGetDouble(m_cab, "PageRectLeft", 0), 72.0);
    CFileNamePart back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, part));
}

TEST_F(FileNamePartTest, ReaderCorrectsKindAndDefaultsTheSearchRule)
{
    CFileNamePart part;
    part.m_SearchQuery = splittest::FilledQuery("kept?");
    // The field is set to the opposite of the reader's default, so the check below can tell a
    // reset from a value left alone.
    part.m_SearchQuery.m_bUseRegExp = false;
    // Kind 9 is out of range and reads as kPartNumber. The numbering keys are missing too, so
    // start and increment both become 1.
    AX::CabPutInt(m_cab, "FileConstructionMode", 9);
    ASSERT_TRUE(part.LoadFromCab(m_cab));
    EXPECT_EQ(part.m_nFileConstructionMode, kPartNumber);
    EXPECT_EQ(part.m_SearchQuery.m_strPattern, "");
    EXPECT_TRUE(part.m_SearchQuery.m_bUseRegExp);
    EXPECT_TRUE(part.m_SearchQuery.m_bMatchCase);  // other fields unchanged
    EXPECT_EQ(part.m_nStartingNumber, 1);
    EXPECT_EQ(part.m_nIncrementBy, 1);

    CFileNamePart constructed;
    EXPECT_TRUE(constructed.m_SearchQuery.m_bUseRegExp);
    EXPECT_FALSE(constructed.m_SearchQuery.m_bMatchCase);
}

TEST_F(FileNamePartTest, DescriptionsOfEveryKind)
{
    struct Case {
        int kind;
        const char* description;
        const char* shortDescription;
    };
    const Case cases[] = {
        {kPartNumber, "Add incrementing number from 10", "Add number from 10"},
        {kPartLetters, "Add auto-incrementing letter", "Add letter"},
        {kPartPageRange, "Add page range", "Add page range"},
        {kPartPageLabel, "Add page label", "Add page label"},
        {kPartSearchText, "Add text by search: No\\. (\\d+)", "Add text by search"},
        {kPartCustomText, "Custom Text: <title>-<year>", "Custom Text: <title>-<year>"},
        {kPartInputName, "Add original filename", "Add original filename"},
        {8, "Unknown", "Unknown"},
        {-1, "Unknown", "Unknown"},
    };
    CFileNamePart part = splittest::FilledFilenameSettings().m_arrFileNameParts[0];
    for (const Case& c : cases) {
        // Only the kind changes between cases. The sample's start number 10, pattern and custom
        // text stay set throughout and show up just in the kinds that print them.
        part.m_nFileConstructionMode = c.kind;
        EXPECT_EQ(part.GetDescription(), c.description) << c.kind;
        EXPECT_EQ(part.GetShortDescription(), c.shortDescription) << c.kind;
    }

    // The area is listed left, right, top, bottom in the host's page units.
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::GetPref, &FakeGetPref);
    part.m_nFileConstructionMode = kPartAreaText;
    g_pageUnits = 0;  // points
    EXPECT_EQ(part.GetDescription(), "Add text from page (72.0,300.0,36.0,90.0)");
    g_pageUnits = 1;  // inches
    // Points are divided by 72 and shown with one decimal: 300 becomes 4.17 and prints as 4.2,
    // while 90 becomes exactly 1.25 and prints as 1.2.
    EXPECT_EQ(part.GetDescription(), "Add text from page (1.0,4.2,0.5,1.2)");
    EXPECT_EQ(part.GetShortDescription(), "Add text from page");
}

}  // namespace
