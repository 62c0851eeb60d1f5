/*
 * Checks how a merge job is stored in a settings cabinet and read back, without running a merge.
 * The tests fill a job, save it to the cabinet, in places remove or change single entries there,
 * and then load it and compare the fields. This fixes which entries may be absent, which stop the
 * load, and which fields are results that are not stored. Two further tests cover the numbered
 * titles of unsaved results and the bookmark paths made from an input's folder.
 */
#include "MergeCommand.h"

#include "PlugInHostTest.h"
#include "PageInterleave.h"
#include "SettingsCabinet.h"

#include <chrono>

namespace {

namespace AX = host::ASExtra;

class MergeCommandTest : public testsupport::PlugInHostTest {};

// The job is first filled with values other than the defaults, so each default found afterwards
// was set by the load. Absent entries are no failure here: the load answers true and also empties
// the input list.
TEST_F(MergeCommandTest, AnEmptyCabinetReadsAsANewJob)
{
    MergeCommand job;
    job.m_nMergeMode = kMergeInterleave;
    job.m_nNumPagesToInterleave = 4;
    job.m_bOpenInViewer = false;
    job.m_strOutputFilePath = "/out/old.pdf";
    job.m_Properties.m_strTitle = "Old";
    job.m_Security.m_bAllowAll = false;
    job.m_Security.m_bCanPrint = false;
    job.AddInputDocument(CCombineEntry());
    ASSERT_TRUE(job.LoadFromCab(m_cab));
    const MergeCommand fresh;
    EXPECT_EQ(job.m_nMergeMode, fresh.m_nMergeMode);
    EXPECT_EQ(job.m_nNumPagesToInterleave, 1);
    EXPECT_TRUE(job.m_bOpenInViewer);
    EXPECT_FALSE(job.m_bSaveToFile);
    EXPECT_TRUE(job.m_bDuplicatePages);
    EXPECT_TRUE(job.m_bDeleteConvertedPDF);
    EXPECT_FALSE(job.m_bCreateDocumentIndexFile);
    EXPECT_EQ(job.m_strOutputFilePath, "");
    EXPECT_EQ(job.m_arrInputFiles.GetSize(), 0);
    EXPECT_TRUE(job.m_Properties.IsEmpty());
    EXPECT_TRUE(job.m_Security.m_bAllowAll);
    EXPECT_TRUE(job.m_Security.m_bCanPrint);
}

TEST_F(MergeCommandTest, RoundTripKeepsOptionsInputsPropertiesAndSecurity)
{
    MergeCommand job;
    job.m_nMergeMode = kMergeInterleave;
    job.m_bPadToEvenPages = true;
    job.m_bSaveToFile = true;
    job.m_strOutputFilePath = "/out/All.pdf";
    job.m_nNumPagesToInterleave = 3;
    job.m_bDuplicatePages = false;
    job.m_nBookmarksFitType = kBookmarkFitPage;
    job.m_bDeleteConvertedPDF = false;
    job.m_bCreateDocumentIndexFile = true;
    job.m_Properties.m_strTitle = "Title";
    job.m_Properties.m_strKeywords = "a, b";
    job.m_Security.m_bPasswordProtect = true;
    job.m_Security.m_strPassword = "pw";
    for (const char* path : {"/in/a.pdf", "/in/b.pdf"}) {
        CCombineEntry entry;
        entry.m_strInputDocument = path;
        job.AddInputDocument(entry);
    }
    // A result of a run, not an option: it must not reach the cabinet, and the job read back keeps
    // its own 0.
    job.m_nNumMergedPages = 9;
    ASSERT_TRUE(job.SaveToCab(m_cab));
    EXPECT_EQ(AX::CabGetInt(m_cab, "NumInputFiles", 0), 2);
    EXPECT_FALSE(AX::CabKnown(m_cab, "NumMergedPages"));

    MergeCommand read;
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_nMergeMode, kMergeInterleave);
    EXPECT_TRUE(read.m_bPadToEvenPages);
    EXPECT_TRUE(read.m_bSaveToFile);
    EXPECT_EQ(read.m_strOutputFilePath, "/out/All.pdf");
    EXPECT_EQ(read.m_nNumPagesToInterleave, 3);
    EXPECT_FALSE(read.m_bDuplicatePages);
    EXPECT_EQ(read.m_nBookmarksFitType, kBookmarkFitPage);
    EXPECT_FALSE(read.m_bDeleteConvertedPDF);
    EXPECT_TRUE(read.m_bCreateDocumentIndexFile);
    ASSERT_EQ(read.m_arrInputFiles.GetSize(), 2);
    EXPECT_EQ(read.m_arrInputFiles[1].m_strInputDocument, "/in/b.pdf");
    EXPECT_EQ(read.m_Properties.m_strTitle, "Title");
    EXPECT_EQ(read.m_Properties.m_strKeywords, "a, b");
    EXPECT_TRUE(read.m_Security.m_bPasswordProtect);
    EXPECT_EQ(read.m_Security.m_strPassword, "pw");
    EXPECT_EQ(read.m_nNumMergedPages, 0);

    // Properties without "Keywords" read it empty.
    AX::CabRemove(AX::CabGetCab(m_cab, "Properties"), "Keywords");
    ASSERT_TRUE(read.LoadFromCab(m_cab));
    EXPECT_EQ(read.m_Properties.m_strTitle, "Title");
    EXPECT_EQ(read.m_Properties.m_strKeywords, "");
}

// The stored count is not relied on: the load ends with false at the first entry that is absent.
// The two inputs read until then stay in the job, and the properties, which come later, are not
// touched.
TEST_F(MergeCommandTest, AnInputCountBeyondTheEntriesStopsAtTheFirstMissingOne)
{
    MergeCommand job;
    for (const char* path : {"/in/a.pdf", "/in/b.pdf"}) {
        CCombineEntry entry;
        entry.m_strInputDocument = path;
        job.AddInputDocument(entry);
    }
    job.SaveToCab(m_cab);
    AX::CabPutInt(m_cab, "NumInputFiles", 2000000000);
    MergeCommand read;
    read.m_Properties.m_strAuthor = "kept";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(read.LoadFromCab(m_cab));
    // Going through two billion absent entries would take far longer than this second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(read.m_arrInputFiles.GetSize(), 2);
    EXPECT_EQ(read.m_Properties.m_strAuthor, "kept");
}

TEST_F(MergeCommandTest, UnsavedResultsAreNumberedInTurn)
{
    const CString first = MergeCommand::NextResultTitle();
    const CString second = MergeCommand::NextResultTitle();
    // "MergeResults " has 13 characters, so the number starts at index 13. Only the step between
    // two titles is compared, because earlier calls in the same process may have moved the
    // counter.
    ASSERT_EQ(first.Left(13), "MergeResults ");
    EXPECT_EQ(atoi(second.Mid(13)), atoi(first.Mid(13)) + 1);
}

TEST(FolderBookmarkPathTest, SubFoldersBelowTheSourceFolderComeFirst)
{
    struct Case {
        const char* folder;
        const char* input;
        const char* path;
    };
    // The folder is cut from the front of the input's path and the file name is replaced by the
    // title: "/in/sub/a.pdf" without "/in" becomes "/sub/a". The separator stays in front unless
    // the folder already ends with it, as "/in/" does. With an empty folder, or one that does not
    // contain the input, the title stands alone.
    const Case cases[] = {
        {"/in", "/in/sub/a.pdf", "/sub/a"},
        {"/in", "/in/a.pdf", "/a"},
        {"/in/", "/in/a.pdf", "a"},
        {"/in", "/in/x/y/a.pdf", "/x/y/a"},
        {"C:\\in", "C:\\in\\sub\\a.pdf", "\\sub\\a"},
        {"", "/in/sub/a.pdf", "a"},
        {"/other", "/in/sub/a.pdf", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeFolderBookmarkPath(c.folder, c.input, "a"), c.path) << c.folder << " " << c.input;
}

}  // namespace
