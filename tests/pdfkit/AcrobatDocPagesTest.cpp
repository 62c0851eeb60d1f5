/*
 * Checks inserting, deleting, moving, reversing, duplicating and appending pages, and removing
 * link and attachment annotations. Most tests save the document and read the numbers printed on
 * its pages, so the order proves which pages were taken; boxes, rotation and annotations are read
 * through the page object or the host. For filtered inserts the host's insertion routine is
 * replaced by one that counts and then passes the call on, so the amount of work is checked too.
 * Page positions are zero-based, printed numbers start at 1.
 */
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "CancelStatus.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"
#include "pdfhost/Cancel.h"

namespace {

// The host's page insertion, counted: the insertions a filtered insert asks
// for are the work it does.
using InsertPagesProc = void (*)(host::PDDoc, int32_t, host::PDDoc, int32_t, int32_t, uint16_t,
                                 host::HostProgressMonitor*, void*, host::HostCancelProc, void*);
// Holds the host's own routine. CountInsertions must fill it before the counting routine is
// called.
InsertPagesProc g_hostInsertPages = nullptr;
int g_insertions = 0;

void CountedInsertPages(host::PDDoc doc, int32_t after, host::PDDoc source, int32_t start, int32_t count,
                        uint16_t flags, host::HostProgressMonitor* monitor, void* monitorClient,
                        host::HostCancelProc cancel, void* cancelClient)
{
    // The call goes on to the host with its arguments unchanged, so pages are really inserted and
    // the order can be checked along with the count.
    ++g_insertions;
    g_hostInsertPages(doc, after, source, start, count, flags, monitor, monitorClient, cancel, cancelClient);
}

// Counts the host's page insertions (g_insertions) while the override lives.
void CountInsertions(foundationtest::HostTableOverride& model)
{
    // The host's routine has to be read from the table before the next statement replaces it. In
    // the other order the counting routine would find itself here and call itself without end.
    g_hostInsertPages = reinterpret_cast<InsertPagesProc>(
        host::ImportedTable(host::TableId::PDModel)->procs[host::PDModel::DocInsertPages.kSelector]);
    model.Set(host::PDModel::DocInsertPages, &CountedInsertPages);
}

class AcrobatDocPagesTest : public PdfKitTestBase {
protected:
    // Saves the document and reads back the page numbers its pages show.
    std::vector<int> PagesOf(CAcrobatDoc& doc)
    {
        std::string out = m_dir.File("out" + std::to_string(++m_saves) + ".pdf");
        EXPECT_TRUE(doc.Save(out.c_str()));
        return testsupport::PdfPageNumbers(out);
    }

    host::ASFixedRect MediaBoxOf(CAcrobatDoc& doc, int nPageIndex)
    {
        CAcrobatPage page;
        host::ASFixedRect box;
        EXPECT_TRUE(doc.AcquirePage(page, nPageIndex));
        EXPECT_TRUE(page.GetMediaBox(box));
        return box;
    }

    int m_saves = 0;
};

TEST_F(AcrobatDocPagesTest, FilteredInsertsGiveThePageOrderOfTheFlags)
{
    // Each case also counts the host's insertions, the work done: one for a
    // plain range, one a page taken for a filtered one; ranges asking for a
    // billion pages or more of the 10-page source ask nothing of the pages
    // past its end.
    std::string sourcePath = MakePdf("source.pdf", 10);
    foundationtest::HostTableOverride model(host::TableId::PDModel);
    CountInsertions(model);
    struct Case {
        int first;
        // May reach far beyond the source. With a start of 3 and a count of 2147483647 the sum
        // does not fit a 32-bit int, so the end of the range cannot be found by adding the two as
        // such.
        int count;
        // 1 takes odd pages, 2 even ones, and 4 reverses the order; 0 and 3 both take all pages.
        // Odd and even go by the page's number in the source, not its place in the range: start 3,
        // count 4 and flags 6 cover pages 4 to 7 and give 6, 4.
        int flags;
        std::vector<int> pages;
    } cases[] = {
        {0, 10, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0, 10, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0, 10, 2, {2, 4, 6, 8, 10}},
        {0, 10, 1, {1, 3, 5, 7, 9}},
        {0, 10, 5, {9, 7, 5, 3, 1}},
        {0, 10, 6, {10, 8, 6, 4, 2}},
        {0, 10, 4, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {2, 5, 1, {3, 5, 7}},
        {3, 4, 6, {6, 4}},
        {2, 1, 2, {}},           // one odd page asked for even ones
        {7, 10, 1, {9}},         // the range runs past the end
        {0, 1000000000, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {0, 1000000000, 4, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {0, 1000000000, 1, {1, 3, 5, 7, 9}},
        {0, 99999999, 5, {9, 7, 5, 3, 1}},
        {3, 2147483647, 6, {10, 8, 6, 4}},
        {4, 2147483647, 2, {6, 8, 10}},
        {12, 1000000000, 4, {}},  // the range starts past the end
    };
    for (const Case& c : cases) {
        CAcrobatDoc source;
        ASSERT_TRUE(source.Open(sourcePath.c_str()));
        CAcrobatDoc target;
        ASSERT_TRUE(target.Open(MakePdf("target.pdf", testsupport::PdfFactory().AddPage("Page 100")).c_str()));
        // Set back for each case, because the count runs on from one insertion to the next.
        g_insertions = 0;
        EXPECT_TRUE(source.InsertPagesFiltered(target, c.first, c.count, c.flags)) << c.flags;
        // With all pages wanted in their own order, one call to the host is enough. Otherwise each
        // page taken needs its own call, and an empty selection none.
        const bool plain = c.flags == 0 || c.flags == 3;
        EXPECT_EQ(g_insertions, plain ? 1 : static_cast<int>(c.pages.size()))
            << "first " << c.first << " count " << c.count << " flags " << c.flags;
        // The target's own page shows 100 and stays first, so the inserted pages must follow it.
        std::vector<int> expected{100};
        expected.insert(expected.end(), c.pages.begin(), c.pages.end());
        EXPECT_EQ(PagesOf(target), expected) << "first " << c.first << " count " << c.count << " flags " << c.flags;
    }
}

TEST_F(AcrobatDocPagesTest, AFilteredInsertStopsAtTheUsersCancel)
{
    // The user's cancel is asked between the pages: with one pending, no
    // page is inserted, the insertion fails and the cancel is the host's
    // current error.
    const std::string sourcePath = MakePdf("source.pdf", 10);
    foundationtest::HostTableOverride model(host::TableId::PDModel);
    CountInsertions(model);
    CAcrobatDoc source;
    ASSERT_TRUE(source.Open(sourcePath.c_str()));
    CAcrobatDoc target;
    ASSERT_TRUE(target.Open(MakePdf("target.pdf", testsupport::PdfFactory().AddPage("Page 100")).c_str()));
    const unsigned cancels = CancelsRaised();
    g_insertions = 0;
    pdfhost::RequestCancel();
    // The range and flags would normally take pages, as the cases above show, so a count of 0 is
    // due to the cancel alone.
    EXPECT_FALSE(source.InsertPagesFiltered(target, 0, 1000000000, 5));
    // The error is read straight after the call, and the request is cleared before the checks, so
    // that it cannot stop the calls that follow.
    const host::ASErrorCode error = host::Core::CurrentErrorCode();
    pdfhost::ClearCancel();
    EXPECT_TRUE(IsCanceledByUser(error));
    EXPECT_EQ(CancelsRaised(), cancels + 1);
    EXPECT_EQ(g_insertions, 0);
    EXPECT_EQ(target.GetNumPages(), 1);
}

TEST_F(AcrobatDocPagesTest, FilteredInsertIntoAnEmptyTargetStartsWithABlankPage)
{
    testsupport::PdfFactory factory(4);
    // Only this page has the unusual size, so the blank page's box shows which source page it was
    // modelled on.
    factory.SetMediaBox(1, 400, 500);
    CAcrobatDoc source;
    ASSERT_TRUE(source.Open(MakePdf("source.pdf", factory).c_str()));
    CAcrobatDoc target;
    ASSERT_TRUE(target.CreateNew());
    // The range covers pages 2, 3 and 4, of which the even ones are taken. The blank page comes
    // before them, has the size of page 2, and reads as 0 because it shows no number.
    EXPECT_TRUE(source.InsertPagesFiltered(target, 1, 3, 2));
    EXPECT_EQ(MediaBoxOf(target, 0), Rect(0, 500, 400, 0));
    EXPECT_EQ(PagesOf(target), (std::vector<int>{0, 2, 4}));

    // This object has no document at all, unlike the target above, which has one without pages;
    // only the latter can receive pages.
    CAcrobatDoc empty;
    EXPECT_FALSE(source.InsertPagesFiltered(empty, 0, 1, 0));
}

TEST_F(AcrobatDocPagesTest, InsertPagesFromCutsTheCountAtTheSourcesEnd)
{
    CAcrobatDoc source;
    ASSERT_TRUE(source.Open(MakePdf("source.pdf", 5).c_str()));
    CAcrobatDoc target;
    ASSERT_TRUE(target.Open(MakePdf("target.pdf", testsupport::PdfFactory().AddPage("Page 100")).c_str()));
    // Position 5 is past the five pages of the source. Nothing is left to insert, yet the call
    // succeeds and the target keeps its single page.
    EXPECT_TRUE(target.InsertPagesFrom(source, 0, 5, 3));
    EXPECT_EQ(target.GetNumPages(), 1);
    // Ten pages are asked for from position 3, but only pages 4 and 5 remain, and they go in after
    // position 0. The next call uses -1 to put page 1 before the first page, which gives 1, 100,
    // 4, 5.
    EXPECT_TRUE(target.InsertPagesFrom(source, 0, 3, 10));
    EXPECT_TRUE(target.InsertPagesFrom(source, -1, 0, 1));
    EXPECT_EQ(PagesOf(target), (std::vector<int>{1, 100, 4, 5}));
}

TEST_F(AcrobatDocPagesTest, InsertFromFiles)
{
    std::string sourcePath = MakePdf("source.pdf", 3);
    testsupport::WriteFile(m_dir.File("text.pdf"), "not a PDF");
    CAcrobatDoc target;
    ASSERT_TRUE(target.Open(MakePdf("target.pdf", testsupport::PdfFactory().AddPage("Page 100")).c_str()));
    // A position of -2 means after the last page and -1 before the first. The target thus becomes
    // 100, 1, 2, 3 and then 2, 100, 1, 2, 3; the two failing calls below add nothing to it.
    EXPECT_TRUE(target.InsertDocumentFile(sourcePath.c_str(), -2));
    EXPECT_TRUE(target.InsertPagesFromFile(sourcePath.c_str(), -1, 1, 1));
    EXPECT_FALSE(target.InsertDocumentFile(m_dir.File("text.pdf").c_str(), 0));
    EXPECT_FALSE(target.InsertPagesFromFile(m_dir.File("missing.pdf").c_str(), 0, 0, 1));
    EXPECT_EQ(PagesOf(target), (std::vector<int>{2, 100, 1, 2, 3}));
}

TEST_F(AcrobatDocPagesTest, DeleteMoveAndReverse)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", 6).c_str()));
    // Both ends of the range are included, so pages 5 and 6 go. Moving position 3 to the front
    // then gives 4, 1, 2, 3.
    EXPECT_TRUE(doc.DeletePages(4, 5));
    EXPECT_TRUE(doc.MovePage(-1, 3));
    EXPECT_EQ(PagesOf(doc), (std::vector<int>{4, 1, 2, 3}));
    EXPECT_TRUE(doc.ReversePageRange(1, 3));
    EXPECT_EQ(PagesOf(doc), (std::vector<int>{4, 3, 2, 1}));
    // A range of one page, or one whose end lies before its start, succeeds and changes nothing.
    // Only the call after these two has an effect, swapping 4 and 3.
    EXPECT_TRUE(doc.ReversePageRange(2, 2));
    EXPECT_TRUE(doc.ReversePageRange(3, 1));
    EXPECT_TRUE(doc.ReversePageRange(0, 1));
    EXPECT_EQ(PagesOf(doc), (std::vector<int>{3, 4, 2, 1}));
    EXPECT_FALSE(doc.ReversePageRange(-1, 2));
    // Four pages are left, so position 4 is just past the end. Such a range is refused, not cut.
    EXPECT_FALSE(doc.ReversePageRange(0, 4));
    EXPECT_FALSE(doc.DeletePages(7, 9));
    EXPECT_FALSE(doc.MovePage(0, 9));

    CAcrobatDoc empty;
    EXPECT_FALSE(empty.DeletePages(0, 0));
    EXPECT_FALSE(empty.ReversePageRange(0, 0));
    EXPECT_FALSE(empty.AppendBlankPage());
}

TEST_F(AcrobatDocPagesTest, DuplicatedPagesCopyTheirLookAndAnnotations)
{
    testsupport::PdfFactory factory(3);
    // Everything is set on the middle page alone, so values found on the copy can only come from
    // there.
    factory.SetMediaBox(1, 500, 600)
        .SetCropBox(1, 20, 30, 480, 570)
        .SetRotation(1, 90)
        .AddPageEntries(1, "/Dur 4 /Trans << /S /Dissolve >>")
        .AddAnnotation(1, "/Subtype /Square /Rect [200 200 300 300] /F 4")
        .AddAnnotation(1, "/Subtype /Text /Rect [100 100 120 120] /Contents (a note)");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", factory).c_str()));
    CString reason;
    // The first argument is the position to insert after, the second the page to copy. This call
    // gives 1, 2, 3, 2; the next copies page 3 to the front, which moves the first copy from
    // position 3 to 4, where it is examined below.
    EXPECT_TRUE(doc.DuplicatePage(2, 1, reason));
    EXPECT_TRUE(doc.DuplicatePage(-1, 2, reason));
    EXPECT_EQ(PagesOf(doc), (std::vector<int>{3, 1, 2, 3, 2}));

    CAcrobatPage copy;
    ASSERT_TRUE(doc.AcquirePage(copy, 4));
    host::ASFixedRect box;
    copy.GetMediaBox(box);
    EXPECT_EQ(box, Rect(0, 600, 500, 0));
    copy.GetCropBox(box);
    EXPECT_EQ(box, Rect(20, 570, 480, 30));
    EXPECT_EQ(copy.GetRotation(), 90);
    // This 4 comes from the /Dur entry of the page; the 4 checked for the first annotation is its
    // /F entry.
    EXPECT_EQ(copy.GetPageProperty(), 4);
    EXPECT_TRUE(copy.HasTransition());
    ASSERT_EQ(copy.GetNumAnnots(), 2);
    EXPECT_EQ(host::PDModel::AnnotSubtype(copy.GetAnnot(0)), Atom("Square"));
    EXPECT_EQ(host::PDModel::AnnotFlags(copy.GetAnnot(0)), 4u);
    host::ASFixedRect rect;
    host::PDModel::AnnotRect(copy.GetAnnot(1), &rect);
    EXPECT_EQ(rect, Rect(100, 120, 120, 100));
    char contents[32] = {};
    host::PDModel::AnnotContents(copy.GetAnnot(1), contents, sizeof contents);
    EXPECT_STREQ(contents, "a note");

    // A failure says why, in the host's words.
    EXPECT_FALSE(doc.DuplicatePage(0, 9, reason));
    EXPECT_FALSE(reason.IsEmpty());
}

TEST_F(AcrobatDocPagesTest, DuplicatedLinksKeepTheirTarget)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", testsupport::PdfFactory(3).AddLink(1, 2)).c_str()));
    try {
        // A trial call with an empty annotation: a host that does not provide link actions throws
        // here, and the test is then skipped instead of failing.
        host::PDModel::LinkAction(host::PDAnnot{});
    } catch (const host::HostError&) {
        GTEST_SKIP() << "the host does not give link actions yet";
    }
    CString reason;
    // The copy goes in at position 1 and pushes the original to 2 and the linked page from 2 to 3.
    EXPECT_TRUE(doc.DuplicatePage(0, 1, reason));
    std::string out = m_dir.File("out.pdf");
    ASSERT_TRUE(doc.Save(out.c_str()));
    EXPECT_EQ(testsupport::PdfPageNumbers(out), (std::vector<int>{1, 2, 2, 3}));
    // The copy's link leads where the original's does: the page showing "Page 3".
    CAcrobatDoc saved;
    ASSERT_TRUE(saved.Open(out.c_str()));
    for (int pageIndex : {1, 2}) {
        CAcrobatPage page;
        ASSERT_TRUE(saved.AcquirePage(page, pageIndex));
        ASSERT_EQ(page.GetNumAnnots(), 1) << pageIndex;
        host::PDAction action = host::PDModel::LinkAction(page.GetAnnot(0));
        host::PDViewDestination dest =
            host::PDModel::DestResolve(host::PDModel::ActionDestination(action), saved.GetPDDoc());
        int32_t target = -1;
        host::ASAtom fit = 0;
        host::ASFixedRect rect;
        host::ASFixed zoom = 0;
        host::PDModel::DestAttributes(dest, &target, &fit, &rect, &zoom);
        // Both links must follow the page to its new position. A destination kept as a bare number
        // would still say 2.
        EXPECT_EQ(target, 3) << pageIndex;
    }
}

TEST_F(AcrobatDocPagesTest, AppendBlankPageTakesTheLastCropBox)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.CreateNew());
    EXPECT_TRUE(doc.AppendBlankPage());
    // With no page to go by, the new one gets a default size of 612 by 828 points.
    EXPECT_EQ(MediaBoxOf(doc, 0), Rect(0, 828, 612, 0));

    CAcrobatDoc cropped;
    ASSERT_TRUE(cropped.Open(MakePdf("in.pdf", testsupport::PdfFactory(2).SetCropBox(1, 50, 60, 350, 460)).c_str()));
    EXPECT_TRUE(cropped.AppendBlankPage());
    ASSERT_EQ(cropped.GetNumPages(), 3);
    // The last page's crop box becomes the new page's media box, including its offset from the
    // origin.
    EXPECT_EQ(MediaBoxOf(cropped, 2), Rect(50, 460, 350, 60));
}

TEST_F(AcrobatDocPagesTest, LinksAndAttachmentsAreRemovedOthersStay)
{
    testsupport::PdfFactory factory(2);
    // The first page mixes both kinds of link with an attachment and a note. The attachment and
    // the web link are neighbours, so a removal that skips the annotation moving up into a freed
    // place would leave one behind.
    factory.AddLink(0, 1)
        .AddAnnotation(0, "/Subtype /Text /Rect [10 10 30 30] /Contents (keep)")
        .AddAnnotation(0, "/Subtype /FileAttachment /Rect [40 40 60 60] /FS << /Type /Filespec /F (a.txt) >>")
        .AddUriLink(0, "https://example.org/")
        .AddAnnotation(1, "/Subtype /Square /Rect [10 10 30 30]");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", factory).c_str()));
    EXPECT_TRUE(doc.RemoveLinkAndAttachmentAnnots());
    CAcrobatPage page;
    ASSERT_TRUE(doc.AcquirePage(page, 0));
    ASSERT_EQ(page.GetNumAnnots(), 1);
    EXPECT_EQ(host::PDModel::AnnotSubtype(page.GetAnnot(0)), Atom("Text"));
    ASSERT_TRUE(doc.AcquirePage(page, 1));
    EXPECT_EQ(page.GetNumAnnots(), 1);

    CAcrobatDoc empty;
    // Without a document there is nothing to remove, and that counts as success, unlike the page
    // operations above, which fail on such an object.
    EXPECT_TRUE(empty.RemoveLinkAndAttachmentAnnots());
}

}  // namespace
