/*
 * Checks how the document wrapper treats the host handle it holds: who closes it, what counts as a
 * PDF when opening, and what the accessors return with and without a document. Handles are copied
 * out of a wrapper before it is destroyed and then probed through the host, which shows whether
 * the document was really closed. Further tests cover the progress monitor, the message pump and
 * the error list. The message queue is shared by the process, so the pump test empties it before
 * and after use.
 */
#include "AcrobatDoc.h"

#include "AcrobatPage.h"
#include "HostTableOverride.h"
#include "MessagePumps.h"
#include "PdfKitTestBase.h"

#include "win32/Messages.h"

#include <memory>

namespace {

class AcrobatDocTest : public PdfKitTestBase {
protected:
    // Whether the host still knows the document.
    static bool IsOpen(host::PDDoc doc)
    {
        // Asking for the page count is the probe: for a closed document the host raises HostError,
        // which is turned into false here. The count itself is not used.
        try {
            host::PDModel::DocPageCount(doc);
            return true;
        } catch (const host::HostError&) {
            return false;
        }
    }

    // Opens the file in a viewer window: the front document.
    host::AVDoc OpenInViewer(const std::string& path)
    {
        host::ASPath hostPath =
            host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(), host::ASPath{});
        host::AVDoc view = host::AcroView::OpenPathInViewer(hostPath, host::ASFileSys{}, host::ASText{});
        // The view does not need the path once the file is open. The path is released here because
        // this function created it.
        host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
        return view;
    }
};

TEST_F(AcrobatDocTest, FrontDocumentSurvivesItsWrapper)
{
    host::AVDoc view = OpenInViewer(MakePdf("front.pdf", 3));
    ASSERT_FALSE(host::IsNull(view));
    host::PDDoc front = host::AcroView::ViewDoc(view);
    {
        CAcrobatDoc doc = CAcrobatDoc::BorrowFrontDocument();
        // The wrapper holds the very handle of the view's document, not a second opening of the
        // file.
        EXPECT_EQ(doc.GetPDDoc(), front);
        EXPECT_TRUE(doc.IsBorrowed());
        EXPECT_FALSE(doc.IsOwned());
        EXPECT_EQ(doc.GetNumPages(), 3);
        doc.Close();  // forgets it, closes nothing
        EXPECT_FALSE(doc.HasDocument());
    }
    {
        // The first block let go through Close; this one leaves it to the destructor. Neither may
        // close a document the user is looking at.
        CAcrobatDoc doc = CAcrobatDoc::BorrowFrontDocument();
        EXPECT_EQ(doc.GetNumPages(), 3);
    }
    EXPECT_TRUE(IsOpen(front));
    EXPECT_EQ(host::AcroView::ViewDoc(host::AcroView::ActiveDocView()), front);
    // The wrappers left the document open, so the test has to close the view itself. Otherwise it
    // would still be the front document for a later test such as the one without a view.
    host::AcroView::CloseDocView(view, true);
}

TEST_F(AcrobatDocTest, FrontDocumentWrapperIsEmptyWithoutAView)
{
    CAcrobatDoc doc = CAcrobatDoc::BorrowFrontDocument();
    EXPECT_FALSE(doc.HasDocument());
    // Being borrowed requires a document. A wrapper that found none does not report itself as
    // borrowed, although it came from the borrowing function.
    EXPECT_FALSE(doc.IsBorrowed());
}

TEST_F(AcrobatDocTest, OwnedDocumentClosesWithItsWrapper)
{
    // Declared outside the block so that the handle can still be probed after the wrapper is gone.
    host::PDDoc handle{};
    {
        CAcrobatDoc doc;
        ASSERT_TRUE(doc.OpenPath(MakePdf("in.pdf", 2).c_str()));
        EXPECT_TRUE(doc.IsOwned());
        EXPECT_FALSE(doc.IsBorrowed());
        handle = doc.GetPDDoc();
        EXPECT_TRUE(IsOpen(handle));
    }
    EXPECT_FALSE(IsOpen(handle));
}

TEST_F(AcrobatDocTest, HandleWrapperNeverClosesTheHandle)
{
    CAcrobatDoc owner;
    ASSERT_TRUE(owner.OpenPath(MakePdf("in.pdf", 2).c_str()));
    // Neither kind of ownership closes the handle, and both report IsOwned as false. They differ
    // only in IsBorrowed, which is true for Borrow and false for Wrap.
    for (DocOwnership ownership : {DocOwnership::Wrap, DocOwnership::Borrow}) {
        {
            CAcrobatDoc doc(owner.GetPDDoc(), ownership);
            EXPECT_FALSE(doc.IsOwned());
            EXPECT_EQ(doc.IsBorrowed(), ownership == DocOwnership::Borrow);
            EXPECT_EQ(doc.GetNumPages(), 2);
        }
        EXPECT_TRUE(IsOpen(owner.GetPDDoc())) << "borrowed " << (ownership == DocOwnership::Borrow);
    }
}

TEST_F(AcrobatDocTest, AttachSetsOwnershipAndOpeningClosesThePrevious)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.CreateNew());
    host::PDDoc created = doc.GetPDDoc();
    ASSERT_FALSE(host::IsNull(created));
    EXPECT_TRUE(doc.IsOwned());

    // Creating a second document in the same wrapper first has to let go of the owned one, or that
    // handle would leak.
    ASSERT_TRUE(doc.CreateNew());
    EXPECT_FALSE(IsOpen(created));
    EXPECT_NE(doc.GetPDDoc(), created);

    CAcrobatDoc other;
    ASSERT_TRUE(other.CreateNew());
    host::PDDoc kept = other.GetPDDoc();
    host::PDDoc second = doc.GetPDDoc();
    // Attach follows the same rule: the owned document is closed before the borrowed handle takes
    // its place. The Close that follows must then leave the borrowed one open, since its owner is
    // still using it.
    doc.Attach(kept, DocOwnership::Borrow);
    EXPECT_FALSE(IsOpen(second));
    EXPECT_TRUE(doc.IsBorrowed());
    EXPECT_FALSE(doc.IsOwned());
    doc.Close();
    EXPECT_TRUE(IsOpen(kept));

    host::PDDoc handedOver = host::PDModel::DocCreate();
    {
        CAcrobatDoc owner;
        // Adopt hands the duty to close over to the wrapper, so the test does not close this
        // handle itself.
        owner.Attach(handedOver, DocOwnership::Adopt);
        EXPECT_TRUE(owner.IsOwned());
    }
    EXPECT_FALSE(IsOpen(handedOver));
}

TEST_F(AcrobatDocTest, OpenPathAcceptsOnlyPdfFiles)
{
    testsupport::WriteFile(m_dir.File("fake.pdf"), "Not a PDF at all");
    // Five bytes are too few, because the check also needs the version digit and the dot after it.
    testsupport::WriteFile(m_dir.File("short.pdf"), "%PDF-");
    // The name plays no part in the decision: real PDF content under .dat opens, while plain text
    // under .pdf does not.
    std::string disguised = m_dir.File("scan.dat");
    testsupport::WriteFile(disguised, testsupport::PdfFactory(1).Build());
    std::string upper = MakePdf("report.PDF", 2);

    struct Case {
        std::string path;
        bool opens;
    } cases[] = {
        {m_dir.File("missing.pdf"), false},
        {m_dir.File("fake.pdf"), false},
        {m_dir.File("short.pdf"), false},
        {m_dir.Path(), false},
        {disguised, true},
        {upper, true},
    };
    for (const Case& c : cases) {
        CAcrobatDoc doc;
        // The list also holds a missing file and the folder itself. A failed open must leave the
        // wrapper empty and not owning, so that its destructor has nothing to close.
        EXPECT_EQ(doc.OpenPath(c.path.c_str()), c.opens) << c.path;
        EXPECT_EQ(doc.HasDocument(), c.opens) << c.path;
        EXPECT_EQ(doc.IsOwned(), c.opens) << c.path;
        EXPECT_FALSE(doc.IsBorrowed());
    }
    EXPECT_TRUE(IsPdfFile(disguised.c_str()));
    EXPECT_FALSE(IsPdfFile(m_dir.File("short.pdf").c_str()));
    EXPECT_FALSE(IsPdfFile(nullptr));
}

// The bytes must be "%PDF-", then 1 or 2, then a dot. "%PDF-2." passes with exactly seven bytes;
// "%PDF-2" is one short, and in "%PDF-20" the seventh byte is a zero instead of the dot. Case
// counts, and a leading blank already fails.
TEST_F(AcrobatDocTest, PdfFilesAreVersions1And2ByTheirFirstSevenBytes)
{
    struct Case {
        const char* head;
        bool pdf;
    } cases[] = {
        {"%PDF-1.4\n", true}, {"%PDF-1.7", true},    {"%PDF-2.0\n", true}, {"%PDF-2.", true},
        {"%PDF-3.0\n", false}, {"%PDF-0.9\n", false}, {"%PDF-2", false},   {"%PDF-20\n", false},
        {"%pdf-1.4\n", false}, {" %PDF-1.4\n", false}, {"%PDF-", false},   {"", false},
    };
    for (const Case& c : cases) {
        // The same file is rewritten for each case, so nothing of a longer earlier head may remain
        // in it.
        const std::string path = m_dir.File("head.bin");
        testsupport::WriteFile(path, c.head);
        EXPECT_EQ(IsPdfFile(path.c_str()), c.pdf) << c.head;
    }
    // A PDF 2.0 document opens like any other.
    testsupport::PdfFactory v2(3);
    v2.SetVersion("2.0");
    v2.Write(m_dir.File("v2.pdf"));
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.OpenPath(m_dir.File("v2.pdf").c_str()));
    EXPECT_EQ(doc.GetNumPages(), 3);
}

TEST_F(AcrobatDocTest, OpenPathOfADamagedFileFailsCleanly)
{
    // This head passes the seven-byte check, so the failure comes from the host when it tries to
    // open the file. The wrapper must end up as empty as after a failed check.
    testsupport::WriteFile(m_dir.File("broken.pdf"), "%PDF-1.4\nnothing else here\n");
    CAcrobatDoc doc;
    EXPECT_FALSE(doc.OpenPath(m_dir.File("broken.pdf").c_str()));
    EXPECT_FALSE(doc.HasDocument());
    EXPECT_FALSE(doc.IsOwned());
}

TEST_F(AcrobatDocTest, EmptyWrapperGivesEmptyValuesWithoutTheHost)
{
    CAcrobatDoc doc;
    CAcrobatPage page;
    // The outputs start with values no call would give, so the checks below show that a failing
    // call clears them and does not just leave them alone.
    CString text = "x";
    int16_t major = 9;
    int16_t minor = 9;
    EXPECT_EQ(doc.GetNumPages(), 0);
    EXPECT_EQ(doc.GetDocFlags(), 0);
    EXPECT_EQ(doc.GetFileSize(), 0);
    // Without a document the permission calls answer -1, which keeps that case apart from the 0 an
    // opened document gives in the next test.
    EXPECT_EQ(doc.RequestDocPermission(4), -1);
    EXPECT_EQ(doc.RequestPagePermission(5), -1);
    EXPECT_EQ(doc.RequestFormPermission(4), -1);
    EXPECT_FALSE(doc.AcquirePage(page, 0));
    EXPECT_FALSE(doc.GetPageLabel(0, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(doc.GetPDFVersion(major, minor));
    EXPECT_EQ(major, 0);
    EXPECT_EQ(minor, 0);
    text = "x";
    EXPECT_FALSE(doc.GetDocumentID(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(host::IsNull(doc.GetCosDoc()));
    EXPECT_TRUE(doc.GetCatalog().IsNull());
    EXPECT_TRUE(doc.GetFilePath().IsEmpty());
    EXPECT_EQ(doc.m_nSaveFlags, 33);
}

TEST_F(AcrobatDocTest, AccessorsOfAnOpenedFile)
{
    // The name has two dots: without its extension it must become "report.final", so only the last
    // part is cut off.
    std::string path = MakePdf("report.final.pdf", testsupport::PdfFactory(4).SetVersion("1.4"));
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str()));
    EXPECT_EQ(doc.GetNumPages(), 4);
    EXPECT_STREQ(doc.GetFilePath(), path.c_str());
    EXPECT_STREQ(doc.GetPath(), path.c_str());
    // Setting a path changes just what GetPath returns. The file name checked next still comes
    // from the file that was opened, not from named.pdf.
    doc.SetPath("/elsewhere/named.pdf");
    EXPECT_STREQ(doc.GetPath(), "/elsewhere/named.pdf");
    EXPECT_STREQ(doc.GetFileName(true), "report.final.pdf");
    EXPECT_STREQ(doc.GetFileName(false), "report.final");
    EXPECT_EQ(doc.GetFileSize(), static_cast<int64_t>(testsupport::ReadFile(path).size()));
    int16_t major = 0;
    int16_t minor = 0;
    EXPECT_TRUE(doc.GetPDFVersion(major, minor));
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 4);
    EXPECT_EQ(doc.GetCatalog(), host::Cos::CosDocRoot(doc.GetCosDoc()));
    EXPECT_EQ(doc.RequestDocPermission(4), 0);

    CAcrobatPage page;
    // Page indexes start at 0, so 3 is the last page of four; 4 and -1 fall just outside the
    // range.
    EXPECT_TRUE(doc.AcquirePage(page, 3));
    EXPECT_EQ(page.GetPageNumber(), 3);
    EXPECT_FALSE(doc.AcquirePage(page, 4));
    EXPECT_FALSE(doc.AcquirePage(page, -1));
}

TEST_F(AcrobatDocTest, DocumentIdentifierIsWrittenAsUnpaddedHex)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.CreateNew());
    foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
    // Stands in for the host and returns three identifier bytes. Written without padding, 0x00,
    // 0x0F and 0xA0 become "0", "f" and "a0", together "0fa0"; with two digits per byte it would
    // be "000fa0". Keep the expected text in this form if the conversion is touched.
    pdModel.Set(host::PDModel::DocPermanentID, +[](host::PDDoc, int32_t kind, uint8_t* buffer, int32_t size) {
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(size, 256);
        buffer[0] = 0x00;
        buffer[1] = 0x0F;
        buffer[2] = 0xA0;
        return int32_t{3};
    });
    CString id;
    EXPECT_TRUE(doc.GetDocumentID(id));
    EXPECT_STREQ(id, "0fa0");
}

TEST_F(AcrobatDocTest, ProgressMonitorIsTheCallersOrTheHosts)
{
    CAcrobatDoc doc;
    // A monitor is available even though the wrapper has no document and none was set. Setting one
    // replaces it, along with its client data.
    host::HostProgressMonitor* hostMonitor = doc.GetProgressMonitor();
    EXPECT_NE(hostMonitor, nullptr);

    host::HostProgressMonitor own;
    int client = 0;
    doc.SetProgressMonitor(&own, &client);
    EXPECT_EQ(doc.GetProgressMonitor(), &own);
    EXPECT_EQ(doc.GetProgressClientData(), &client);
}

// The monitor's callback is a plain function without captures, so it leaves what it received in a
// global. The starting -1 differs from the 42 passed below.
struct PumpRecord {
    int32_t value = -1;
    void* client = nullptr;
};
PumpRecord g_pump;

TEST_F(AcrobatDocTest, ProgressPumpDispatchesAtMost1001MessagesOfEachKind)
{
    // Messages left by earlier code would change the counts below.
    win32::ClearMessageQueue();
    for (int i = 0; i < 5000; ++i)
        PostMessageA(nullptr, WM_PAINT, 0, 0);
    for (int i = 0; i < 10; ++i)
        PostMessageA(nullptr, WM_LBUTTONDOWN, 0, 0);
    PostMessageA(nullptr, WM_KEYDOWN, 0, 0);

    host::HostProgressMonitor monitor;
    monitor.setCurrentValue = [](int32_t value, void* client) {
        g_pump.value = value;
        g_pump.client = client;
    };
    int client = 0;
    // Of the 5000 paint messages 1001 are dispatched, and all 10 mouse messages are, being under
    // the limit. The key message is not of a kind the pump takes, so 3999 + 1 = 4000 remain.
    PumpProgressMessages(&monitor, 42, &client);
    EXPECT_EQ(g_pump.value, 42);
    EXPECT_EQ(g_pump.client, &client);
    // 3,999 paint messages and the key stay queued.
    EXPECT_EQ(win32::PendingMessageCount(), 5000u - 1001u + 1u);

    // Without a monitor the pump does not touch the queue, so the count stays at 4000.
    PumpProgressMessages(nullptr, 1, nullptr);
    EXPECT_EQ(win32::PendingMessageCount(), 4000u);
    win32::ClearMessageQueue();
}

TEST_F(AcrobatDocTest, ErrorListCollectsTexts)
{
    CAcrobatDoc doc;
    EXPECT_FALSE(doc.HasErrors());
    doc.AddError("in.pdf: page 3 cannot be read");
    // Adding through the returned list changes the document's own list, so both ways of adding end
    // up in one place and in order.
    doc.GetErrors().Add("second");
    ASSERT_EQ(doc.GetErrors().GetSize(), 2);
    EXPECT_STREQ(doc.GetErrors()[0], "in.pdf: page 3 cannot be read");
}

}  // namespace
