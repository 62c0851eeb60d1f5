/*
 * Saves output settings to a cabinet and loads them again, from a full, an empty and a partly
 * emptied one. Plain fields fall back to the constructor's values when their key is absent,
 * whereas the two queries keep what the object already held.
 */
#include "OutputSettings.h"
#include "SplitTestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace AX = host::ASExtra;

class OutputSettingsTest : public splittest::HostTest {};

TEST_F(OutputSettingsTest, EmptyCabinetReadsAsTheConstructorsValues)
{
    COutputSettings read = splittest::FilledOutputSettings();
    // An empty cabinet does not reset the queries, so they are cleared by hand; otherwise the
    // comparison with a new object would fail.
    read.m_SeparatorQuery = CTextSearchQuery();
    read.m_TextChangeQuery = CTextSearchQuery();
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    COutputSettings constructed;
    EXPECT_TRUE(splittest::Same(read, constructed));
    EXPECT_EQ(read.m_nMaxPagesPerDocument, 1);
    EXPECT_TRUE(read.m_bDeleteNonLocalBookmarks);
    EXPECT_EQ(read.m_strWSHLanguage, "VBScript");
    EXPECT_EQ(read.m_nMaxAllowedFileSize, 2000000);
}

TEST_F(OutputSettingsTest, RoundTripKeepsEveryFieldUnderItsKey)
{
    COutputSettings filled = splittest::FilledOutputSettings();
    ASSERT_TRUE(filled.SaveToCab(m_cab));
    // Keys are part of the stored form and must keep this exact spelling.
    EXPECT_TRUE(AX::CabGetBool(m_cab, "DeletFirstPage", false));
    EXPECT_TRUE(AX::CabGetBool(m_cab, "ExecuteWHS", false));
    // Changes when a field gains or loses its key.
    EXPECT_EQ(AX::CabKeyCount(m_cab), 32);
    COutputSettings back;
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_TRUE(splittest::Same(back, filled));
}

TEST_F(OutputSettingsTest, QueriesWithoutSubCabinetsKeepTheirValues)
{
    COutputSettings filled = splittest::FilledOutputSettings();
    ASSERT_TRUE(filled.SaveToCab(m_cab));
    AX::CabRemove(m_cab, "SeparatorQuery");
    COutputSettings back;
    back.m_SeparatorQuery = splittest::FilledQuery("kept");
    ASSERT_TRUE(back.LoadFromCab(m_cab));
    EXPECT_EQ(back.m_SeparatorQuery.m_strPattern, "kept");
    EXPECT_TRUE(splittest::Same(back.m_TextChangeQuery, filled.m_TextChangeQuery));
}

}  // namespace
