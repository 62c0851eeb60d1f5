/*
 * Checks how placeholders in angle brackets are replaced by document data, the current time, and
 * the user and computer names. The fixture sets the two environment variables behind the last pair
 * and removes them after each test, so results do not depend on the machine. A null document is
 * allowed, and its placeholders then expand to nothing.
 */
#include "FileNamePlaceholders.h"
#include "SplitTestSupport.h"

#include "mfc/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class FileNamePlaceholdersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("MORVANTIS_USER_NAME", "alice", 1);
        setenv("MORVANTIS_COMPUTER_NAME", "scanner01", 1);
    }
    void TearDown() override
    {
        unsetenv("MORVANTIS_USER_NAME");
        unsetenv("MORVANTIS_COMPUTER_NAME");
    }
};

TEST_F(FileNamePlaceholdersTest, DocumentPlaceholdersIgnoreCaseAndExpandEveryOccurrence)
{
    splittest::FakeDocument document;
    document.m_nPageCount = 12;
    document.m_info = {{"Title", "Annual"}, {"Author", "Kim"}};
    CString result;
    ExpandFileNamePlaceholders(&document, "<Title> <title>-<AUTHOR>-<subject>-<pagecount>p<unknown>", result);
    // The document has no subject, so nothing stands between the two hyphens. The unrecognised
    // word <unknown> is removed as well.
    EXPECT_EQ(result, "Annual Annual-Kim--12p");

    ExpandFileNamePlaceholders(nullptr, "<Title>|<pagecount>|<author>", result);
    EXPECT_EQ(result, "||");
    ExpandFileNamePlaceholders(nullptr, "Scan < 5 > <no_match> <>", result);
    // Brackets around spaces, an underscore or nothing at all stay as typed, unlike <unknown>
    // above.
    EXPECT_EQ(result, "Scan < 5 > <no_match> <>");
    ExpandFileNamePlaceholders(nullptr, "<user>@<computer>", result);
    EXPECT_EQ(result, "alice@scanner01");
}

TEST_F(FileNamePlaceholdersTest, ClockPlaceholdersUseTheCurrentLocalTime)
{
    // Expanded twice around a clock read so a second boundary cannot break it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        CTime before = CTime::GetCurrentTime();
        CString result;
        ExpandFileNamePlaceholders(nullptr, "Report <YEAR>-<month>-<day> <hour>:<minute>:<second>", result);
        CTime after = CTime::GetCurrentTime();
        // Equal readings in whole seconds prove that the expansion ran within that second.
        // Otherwise it may have used either one, so the attempt is repeated.
        if (before.GetTime() != after.GetTime())
            continue;
        CString expected;
        expected.Format("Report %d-%02d-%02d %02d:%02d:%02d", before.GetYear(), before.GetMonth(), before.GetDay(),
                        before.GetHour(), before.GetMinute(), before.GetSecond());
        EXPECT_EQ(result, expected);
        return;
    }
    FAIL() << "the clock never held still for one expansion";
}

TEST_F(FileNamePlaceholdersTest, LongUserNamesDoNotFitAndExpandToNothing)
{
    setenv("MORVANTIS_USER_NAME", "a-very-long-user-name", 1);
    CString result;
    ExpandFileNamePlaceholders(nullptr, "[<user>]", result);
    // The 21-character name is dropped whole, not cut to a length that fits.
    EXPECT_EQ(result, "[]");
}

}  // namespace
