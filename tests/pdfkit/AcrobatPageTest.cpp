/*
 * Exercises a page wrapper against small generated PDFs: what it answers when empty, who releases
 * the page handle, and when edited content reaches the page. A wrapper gets its page either from
 * Attach with a borrowed handle or from the document's AcquirePage, and content must be acquired
 * before it can be edited. From there, edits are written back by marking them modified and letting
 * go of the page, or by an explicit commit; otherwise they are dropped. The tests check the result
 * through a second wrapper or a saved file, not through the object that made the edit.
 */
#include "AcrobatPage.h"

#include "AcrobatDoc.h"
#include "PdfKitTestBase.h"

namespace {

class AcrobatPageTest : public PdfKitTestBase {
protected:
    // A fatal assertion here returns only from this helper, so after a failed open the test body
    // still runs on with an unopened document.
    void OpenDoc(const testsupport::PdfFactory& factory)
    {
        ASSERT_TRUE(m_doc.OpenPath(MakePdf("in.pdf", factory).c_str()));
    }

    CAcrobatDoc m_doc;
};

TEST_F(AcrobatPageTest, EmptyWrapperGivesEmptyValues)
{
    CAcrobatPage page;
    // Detach comes first on purpose: letting go of nothing must be harmless and leave the wrapper
    // as empty as before.
    page.Detach();
    host::ASFixedRect rect;
    EXPECT_FALSE(page.HasPage());
    EXPECT_FALSE(page.AcquireContent());
    EXPECT_FALSE(page.ReleaseContent());
    EXPECT_FALSE(page.CommitContent());
    // Counts and page numbers answer -1 so that "no page" differs from a real 0, whereas rotation
    // answers a plain 0.
    EXPECT_EQ(page.GetNumContentElements(), -1);
    EXPECT_FALSE(page.GetMediaBox(rect));
    EXPECT_FALSE(page.GetCropBox(rect));
    EXPECT_FALSE(page.SetCropBox(rect));
    EXPECT_FALSE(page.GetBoundingBox(rect));
    EXPECT_FALSE(page.SetRotation(90));
    EXPECT_EQ(page.GetRotation(), 0);
    EXPECT_EQ(page.GetPageNumber(), -1);
    EXPECT_TRUE(host::IsNull(page.GetDocument()));
    EXPECT_TRUE(host::IsNull(page.GetCosDoc()));
    EXPECT_EQ(page.GetNumAnnots(), -1);
    EXPECT_FALSE(page.RemoveAnnot(0));
}

TEST_F(AcrobatPageTest, BorrowedPageIsNotReleased)
{
    OpenDoc(testsupport::PdfFactory(2));
    // The test acquires this handle itself, so it owes exactly one release, made at the end after
    // the wrapper is gone.
    host::PDPage handle = host::PDModel::DocAcquirePage(m_doc.GetPDDoc(), 1);
    {
        CAcrobatPage page;
        page.Attach(handle, PageOwnership::Borrow);
        EXPECT_TRUE(page.IsBorrowed());
        EXPECT_EQ(page.GetPageNumber(), 1);
        // Content is left acquired on purpose: the destructor has to cope with it without also
        // releasing the borrowed page.
        ASSERT_TRUE(page.AcquireContent());
        EXPECT_TRUE(page.IsContentAcquired());
    }
    // Still ours: usable, and released here once.
    EXPECT_EQ(host::PDModel::PageNumber(handle), 1);
    host::PDModel::PageRelease(handle);
}

TEST_F(AcrobatPageTest, AttachDetachesTheFormerPage)
{
    OpenDoc(testsupport::PdfFactory(3));
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    EXPECT_FALSE(page.IsBorrowed());
    ASSERT_TRUE(page.AcquireContent());
    // Page 0 still has its content acquired here. Reusing the wrapper must let go of both before
    // it takes page 2, or the content flag would describe the wrong page.
    ASSERT_TRUE(m_doc.AcquirePage(page, 2));
    EXPECT_FALSE(page.IsContentAcquired());
    EXPECT_EQ(page.GetPageNumber(), 2);
    page.Detach();
    EXPECT_FALSE(page.HasPage());
    page.Detach();
}

TEST_F(AcrobatPageTest, BoxesRotationAndProperties)
{
    testsupport::PdfFactory factory(2);
    factory.SetMediaBox(1, 500, 700).SetCropBox(1, 10, 20, 400, 600).SetRotation(1, 270).AddPageEntries(1, "/Dur 7");
    OpenDoc(factory);
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 1));
    host::ASFixedRect rect;
    ASSERT_TRUE(page.GetMediaBox(rect));
    // Rect takes left, top, right, bottom, so a 500 by 700 page reads as (0, 700, 500, 0), with
    // top above bottom as in PDF space.
    EXPECT_EQ(rect, Rect(0, 700, 500, 0));
    ASSERT_TRUE(page.GetCropBox(rect));
    EXPECT_EQ(rect, Rect(10, 600, 400, 20));
    EXPECT_EQ(page.GetRotation(), 270);
    // The value comes from the /Dur 7 entry added to the page dictionary above.
    EXPECT_EQ(page.GetPageProperty(), 7);
    EXPECT_EQ(page.GetDocument(), m_doc.GetPDDoc());
    EXPECT_EQ(page.GetCosDoc(), m_doc.GetCosDoc());

    EXPECT_TRUE(page.SetCropBox(Rect(50, 500, 300, 100)));
    EXPECT_TRUE(page.SetRotation(90));
    EXPECT_TRUE(page.SetPageProperty(3));
    ASSERT_TRUE(page.GetCropBox(rect));
    EXPECT_EQ(rect, Rect(50, 500, 300, 100));
    EXPECT_EQ(page.GetRotation(), 90);
    EXPECT_EQ(page.GetPageProperty(), 3);
    ASSERT_TRUE(page.GetBoundingBox(rect));
    EXPECT_LT(rect.left, rect.right);
}

TEST_F(AcrobatPageTest, ModifiedContentIsWrittenBackOnRelease)
{
    OpenDoc(testsupport::PdfFactory(2));
    {
        CAcrobatPage page;
        ASSERT_TRUE(m_doc.AcquirePage(page, 0));
        // Counting works before AcquireContent is called, so callers need not hold the content
        // just to count.
        ASSERT_EQ(page.GetNumContentElements(), 1);
        ASSERT_TRUE(page.AcquireContent());
        host::PDFEditWrite::ContentRemoveElement(page.GetContent(), 0);
        page.SetContentModified();
        // Detaching releases the content, writing it back first.
    }
    {
        CAcrobatPage page;
        ASSERT_TRUE(m_doc.AcquirePage(page, 1));
        ASSERT_TRUE(page.AcquireContent());
        host::PDFEditWrite::ContentRemoveElement(page.GetContent(), 0);
        // Not marked modified: dropped.
        EXPECT_TRUE(page.ReleaseContent());
        // The first release already gave the content up, so a second one has nothing to release
        // and reports false.
        EXPECT_FALSE(page.ReleaseContent());
    }
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    EXPECT_EQ(page.GetNumContentElements(), 0);
    ASSERT_TRUE(m_doc.AcquirePage(page, 1));
    EXPECT_EQ(page.GetNumContentElements(), 1);
}

TEST_F(AcrobatPageTest, CommitContentWritesTheContentIntoThePage)
{
    OpenDoc(testsupport::PdfFactory(1));
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    ASSERT_TRUE(page.AcquireContent());
    host::PDFEditWrite::ContentRemoveElement(page.GetContent(), 0);
    EXPECT_TRUE(page.CommitContent());
    // A commit also ends the hold on the content; further edits need a new AcquireContent.
    EXPECT_FALSE(page.IsContentAcquired());
    std::string out = m_dir.File("out.pdf");
    m_doc.m_nSaveFlags = host::kSaveFull;
    host::ASPath path = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), out.c_str(), host::ASPath{});
    host::PDModel::DocSave(m_doc.GetPDDoc(), host::kSaveFull, path, host::ASFileSys{}, nullptr, nullptr);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
    EXPECT_EQ(testsupport::PdfPageTexts(out), std::vector<std::string>{""});
}

}  // namespace
