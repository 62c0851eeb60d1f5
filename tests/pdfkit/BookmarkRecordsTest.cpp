// Bookmark records for the split by bookmarks and the page-range dialog.
#include "NavigationTestBase.h"

#include "AcrobatBookmark.h"
#include "BookmarkRecords.h"

namespace PD = host::PDModel;

// Covers the two ways bookmarks become split ranges: the list walk, which builds output paths with
// sequence and group numbers, and the map of records keyed by bookmark, which gets its last pages
// from the starts and then feeds an output description.
class BookmarkRecordsTest : public NavigationTestBase {
protected:
    // Records of the list walk from each top-level bookmark (level 1).
    std::vector<CBookmarkInfo> PathTitles(CAcrobatDoc& doc, int nMaxLevel)
    {
        CBookmarkInfoList list;
        // Sequence and group numbers run on from one top-level bookmark to the next, so they are
        // reset once per walk and not inside the loop. Without the reset, a second walk in the
        // same test would go on from the first one's numbers.
        ResetBookmarkWalkCounters();
        for (host::PDBookmark top = PD::BookmarkFirstChild(doc.GetRootBookmark()); IsBookmarkNotNull(top);
             top = PD::BookmarkNextSibling(top))
            EXPECT_TRUE(BuildBookmarkPathTitles(doc, "", top, list, 1, nMaxLevel, false));
        std::vector<CBookmarkInfo> records;
        for (POSITION position = list.GetHeadPosition(); position != nullptr;)
            records.push_back(list.GetNext(position));
        return records;
    }

    // Gives path, first page, level, sequence and group, so "Annual Report\Sales|5|2|4|4|marked"
    // is page 5, level 2, sequence 4, group 4.
    static std::string Describe(const CBookmarkInfo& info)
    {
        return std::string(info.m_strPath) + "|" + std::to_string(info.m_nFirstPage) + "|" +
               std::to_string(info.m_nLevel) + "|" + std::to_string(info.m_nSequence) + "|" +
               std::to_string(info.m_nGroupNumber) + (info.m_bMarked ? "|marked" : "");
    }
    std::vector<std::string> Describe(const std::vector<CBookmarkInfo>& records)
    {
        std::vector<std::string> lines;
        for (const CBookmarkInfo& info : records)
            lines.push_back(Describe(info));
        return lines;
    }
};

TEST_F(BookmarkRecordsTest, PathTitlesFollowTheTree)
{
    testsupport::PdfFactory pdf(12);
    pdf.AddBookmark("Chapter 1", 0).AddBookmark("1.1 Intro", 2, 1).AddBookmark("x.y", 3, 2);
    pdf.AddBookmark("<Annual Report\\>", 4)
        .AddBookmark("Sales", 5, 1)
        .AddBookmark("Costs", 6, 1)
        .AddBookmark("<Inner\\>", 7, 1);
    pdf.AddBookmark("<Renamed> part", 8).AddBookmark("Sub", 9, 1);
    pdf.AddBookmark("\x01\x02", 10);
    CAcrobatDoc doc(MakePdf("doc.pdf", pdf).c_str());
    // A bookmark without a target page and an empty title adds nothing.
    PD::BookmarkAddChild(doc.GetRootBookmark(), "");

    // "1.1 Intro" keeps its dot as the last part of a path but becomes "1_1 Intro" as a folder for
    // the bookmark below it. Records under the marked "Annual Report" all share group 4, while
    // "Renamed" only takes its name from the brackets, so "Sub" gets a group of its own. A title
    // of nothing but control characters becomes "Untitled".
    EXPECT_EQ(Describe(PathTitles(doc, 3)), (std::vector<std::string>{
                                                "Chapter 1|0|1|0|1",
                                                "Chapter 1\\1.1 Intro|2|2|1|2",
                                                "Chapter 1\\1_1 Intro\\x.y|3|3|2|3",
                                                "Annual Report|4|1|3|4",
                                                "Annual Report\\Sales|5|2|4|4|marked",
                                                "Annual Report\\Costs|6|2|5|4|marked",
                                                // Inside a marked group titles are not read as marks.
                                                "Annual Report\\_Inner_|7|2|6|4|marked",
                                                "Renamed|8|1|7|5",
                                                "Renamed\\Sub|9|2|8|6",
                                                "Untitled|10|1|9|7",
                                            }));
    // The maximum level stops the walk below it.
    std::vector<CBookmarkInfo> top = PathTitles(doc, 1);
    // Just the four top-level bookmarks with a page remain. Sequence and group start over, so
    // "Annual Report" now has 1 and 2 instead of 3 and 4.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(Describe(top[1]), "Annual Report|4|1|1|2");
    // The stored title stays empty for the control characters; "Untitled" stands only in the path.
    EXPECT_EQ(top[3].m_strTitle, "");
}

TEST_F(BookmarkRecordsTest, TitlesNeverLeadOutOfTheOutputFolder)
{
    testsupport::PdfFactory pdf(4);
    pdf.AddBookmark("..", 0).AddBookmark("Sub", 1, 1);
    pdf.AddBookmark("<.\\>", 2).AddBookmark("..", 3, 1);
    CAcrobatDoc doc(MakePdf("doc.pdf", pdf).c_str());
    // Parts made only of dots never reach a path. The unmarked ".." becomes "Untitled", and so
    // does the name inside "<.\>". The marked child ".." adds no part of its own and ends with the
    // same path as its parent.
    EXPECT_EQ(Describe(PathTitles(doc, 2)), (std::vector<std::string>{
                                                "Untitled|0|1|0|1",
                                                "Untitled\\Sub|1|2|1|2",
                                                "Untitled|2|1|2|3",
                                                "Untitled|3|2|3|3|marked",
                                            }));

    // Output names from a bookmark keep folders, never ".." or a leading
    // separator.
    struct Case {
        const char* title;
        const char* name;
    };
    // ".." parts are dropped, not resolved: "Part\..\..\x" gives "Part/x", where resolving them
    // would climb out of the folder. A colon turns into an underscore, and a title of just ".."
    // leaves an empty name.
    const Case cases[] = {
        {"../../etc/passwd", "etc/passwd"},
        {"/abs/file", "abs/file"},
        {"Part\\..\\..\\x", "Part/x"},
        {"Reports/2024: Q1", "Reports/2024_ Q1"},
        {"..", ""},
    };
    for (const Case& c : cases) {
        host::PDBookmark bookmark = PD::BookmarkAddChild(doc.GetRootBookmark(), c.title);
        CBookmarkMapRecord record;
        CBookmarkInfo info;
        info.m_nFirstPage = 1;
        info.m_nLastPage = 2;
        record.m_mapBookmarks.SetAt(bookmark, info);
        CGroupOfPageRanges group;
        // The call succeeds even when the name comes out empty, so the result alone does not say
        // that a usable name exists.
        EXPECT_TRUE(doc.BuildOutputSpecFromBookmark(bookmark, record, group));
        EXPECT_EQ(std::string(group.m_strFilename), c.name) << c.title;
    }
}

TEST_F(BookmarkRecordsTest, LastPagesEndBeforeTheNextStart)
{
    CBookmarkMapRecord record;
    // With no records there is nothing to fill, which is reported as false.
    EXPECT_FALSE(FillBookmarkLastPages(record, 12));
    // Each last page is one before the next larger start. 0 ends at 4 - 1 = 3, both 4s end at 9 -
    // 1 = 8, and 9 has no later start, so it runs to 12 - 1 = 11. Taking simply the next record
    // would end the first 4 at page 3, before its own start.
    const int starts[] = {0, 4, 4, 9};
    for (int i = 0; i < 4; ++i) {
        CBookmarkInfo info;
        info.m_nFirstPage = starts[i];
        OPAQUE_64_BITS key;
        key.a = 1;
        // Distinct keys keep the two records that start on page 4 apart; with equal keys the
        // second would replace the first.
        key.b = static_cast<uint32_t>(100 + i);
        record.m_mapBookmarks.SetAt(key, info);
    }
    EXPECT_TRUE(FillBookmarkLastPages(record, 12));
    std::vector<int> lasts;
    POSITION position = record.m_mapBookmarks.GetStartPosition();
    while (position != nullptr) {
        OPAQUE_64_BITS key;
        CBookmarkInfo info;
        record.m_mapBookmarks.GetNextAssoc(position, key, info);
        lasts.push_back(info.m_nLastPage);
    }
    EXPECT_EQ(lasts, (std::vector<int>{3, 8, 8, 11}));
}

TEST_F(BookmarkRecordsTest, CollectingBetweenLevelsAndBuildingAGroup)
{
    testsupport::PdfFactory pdf(12);
    pdf.AddBookmark("One", 0).AddBookmark("One A", 2, 1).AddBookmark("One A x", 3, 2);
    pdf.AddBookmark("Two", 5).AddBookmark("Two A", 8, 1);
    CAcrobatDoc doc(MakePdf("doc.pdf", pdf).c_str());

    CBookmarkMapRecord forward;
    CBookmarkMapRecord backward;
    EXPECT_TRUE(doc.CollectBookmarkPagesByLevel(forward, 1, 3));
    // The levels may be given in either order, and a lower bound of 0 adds no record: both calls
    // collect the same five bookmarks.
    EXPECT_TRUE(doc.CollectBookmarkPagesByLevel(backward, 3, 0));
    EXPECT_EQ(forward.m_mapBookmarks.GetCount(), 5);
    EXPECT_EQ(backward.m_mapBookmarks.GetCount(), 5);
    host::PDBookmark one = CAcrobatBookmark(doc.GetRootBookmark()).FindByTitle("One", true);
    host::PDBookmark oneA = CAcrobatBookmark(doc.GetRootBookmark()).FindByTitle("One A", true);
    CBookmarkInfo info;
    ASSERT_TRUE(LookupBookmarkInfo(backward, oneA, info));
    EXPECT_EQ(info.m_nFirstPage, 2);
    // The next start is "One A x" on page 3, so "One A" covers page 2 alone. Starts on deeper
    // levels count as soon as those levels are collected.
    EXPECT_EQ(info.m_nLastPage, 2);
    EXPECT_EQ(info.m_nLevel, 2);

    // Down to the chosen bookmark's own level: one range named after it.
    CBookmarkMapRecord levelOne;
    // With level 1 alone the starts are 0 and 5, so "One" runs through page 4 and takes in the
    // pages of its children.
    EXPECT_TRUE(doc.CollectBookmarkPagesByLevel(levelOne, 1, 1));
    CGroupOfPageRanges group;
    EXPECT_TRUE(doc.BuildOutputSpecFromBookmark(one, levelOne, group));
    ASSERT_EQ(group.m_arrRanges.GetSize(), 1);
    EXPECT_EQ(group.m_arrRanges[0].m_nFirstPage, 0);
    EXPECT_EQ(group.m_arrRanges[0].m_nLastPage, 4);
    EXPECT_EQ(std::string(group.m_strFilename), "One");
    // With the children's records, their ranges join and the last title names
    // the output.
    CGroupOfPageRanges deep;
    EXPECT_TRUE(doc.BuildOutputSpecFromBookmark(one, forward, deep));
    // "One" gives pages 0 to 1, "One A" page 2 and "One A x" pages 3 to 4. The ranges adjoin but
    // stay three entries.
    EXPECT_EQ(deep.m_arrRanges.GetSize(), 3);
    EXPECT_EQ(std::string(deep.m_strFilename), "One A x");
    // The root is not a bookmark with a record of its own, so no output can be built from it,
    // although its children are in the map.
    EXPECT_FALSE(doc.BuildOutputSpecFromBookmark(doc.GetRootBookmark(), forward, deep));

    CAcrobatDoc empty;
    EXPECT_FALSE(empty.CollectBookmarkPagesByLevel(forward, 1, 2));
}
