/*
 * Copies a file name, mail settings and document properties from an info object into a group and
 * back into a fresh one, where they must match. The group keeps them as string properties, so the
 * test also covers how flags are read from text and what absent entries leave untouched.
 */
#include "GroupOfPageRanges.h"
#include "OutputDocumentInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputDocumentInfoTest, MirrorsTheGroupsNameAndPropertiesBothWays)
{
    COutputDocumentInfo info;
    EXPECT_TRUE(info.m_Email.m_bShowMailDialog);
    // A name of blanks only does not count as given.
    info.SetFileName("  ");
    EXPECT_FALSE(info.m_bFileNameGiven);
    info.SetFileName("Chapter 1");
    EXPECT_TRUE(info.m_bFileNameGiven);
    info.m_Email.m_bEnable = true;
    // Differs from the constructor's true, so the round trip proves that an explicit "no" is
    // stored and read.
    info.m_Email.m_bShowMailDialog = false;
    info.m_Email.m_strTo = "a@example.org";
    info.m_Email.m_strBody = "Hello";
    info.m_DocProperties.m_bOverwrite = true;
    info.m_DocProperties.m_strKeywords = "k1, k2";

    CGroupOfPageRanges group;
    // This property has no field in the info object; storing must leave it alone.
    group.SetProperty(GROUP_PROP_SEARCH_TEXT, "INVOICE");
    info.StoreToGroup(group);
    EXPECT_EQ(group.GetFileName(), "Chapter 1");
    EXPECT_TRUE(group.IsEmailEnabled());
    EXPECT_FALSE(group.GetEmailShowDialog());
    EXPECT_TRUE(group.GetOverwriteDocInfo());
    CString text;
    ASSERT_TRUE(group.GetDocInfoKeywords(text));
    EXPECT_EQ(text, "k1, k2");
    ASSERT_TRUE(group.LookupProperty(GROUP_PROP_SEARCH_TEXT, text));  // other properties stay

    COutputDocumentInfo back;
    back.LoadFromGroup(group);
    EXPECT_EQ(back.m_strFileName, "Chapter 1");
    EXPECT_TRUE(back.m_bFileNameGiven);
    EXPECT_TRUE(back.m_Email.m_bEnable);
    EXPECT_FALSE(back.m_Email.m_bShowMailDialog);
    EXPECT_EQ(back.m_Email.m_strTo, "a@example.org");
    EXPECT_EQ(back.m_Email.m_strBody, "Hello");
    EXPECT_TRUE(back.m_DocProperties.m_bOverwrite);
    EXPECT_EQ(back.m_DocProperties.m_strKeywords, "k1, k2");

    // Absent properties leave the defaults; a flag is set only by "yes".
    CGroupOfPageRanges sparse;
    // Upper case is not the exact "yes", so the flag stays off.
    sparse.SetProperty(GROUP_PROP_EMAIL_ENABLE, "YES");
    COutputDocumentInfo fresh;
    fresh.LoadFromGroup(sparse);
    EXPECT_FALSE(fresh.m_Email.m_bEnable);
    EXPECT_TRUE(fresh.m_Email.m_bShowMailDialog);
    EXPECT_FALSE(fresh.m_bFileNameGiven);
}

}  // namespace
