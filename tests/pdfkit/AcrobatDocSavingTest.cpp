/*
 * Saves open documents through the wrapper's different save calls and reads the results back from
 * disk, so a pass rests on the written file and not just on a return value. The tests build a
 * small PDF in the fixture's temporary folder, open it, save it, and then check page numbers,
 * version, text or bytes. Failures are provoked in two ways: host table entries are swapped for
 * ones that raise an error, and a cancel is requested before the call. In both cases the old
 * target must keep its content and no extra file may remain. The handling of handles by ownership
 * is checked at the end.
 */
#include "AcrobatDoc.h"
#include "NewFiles.h"
#include "RunAccount.h"

#include "CancelStatus.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"
#include "host/Host.h"
#include "pdfhost/Cancel.h"

#include <filesystem>

namespace {

class AcrobatDocSavingTest : public PdfKitTestBase {
protected:
    // Reads the version with the external pdfinfo tool, so the check does not depend on the host
    // that wrote the file. The error output is dropped. A run that prints no version line gives an
    // empty string, which then fails the caller's comparison.
    static std::string PdfVersionOf(const std::string& path)
    {
        std::string info = testsupport::RunCommand("pdfinfo " + testsupport::ShellQuote(path) + " 2>/dev/null");
        size_t at = info.find("PDF version:");
        if (at == std::string::npos)
            return std::string();
        // The label "PDF version:" is 12 characters long, so the search for the value starts right
        // after the colon and skips the padding blanks. The value ends at the line break.
        size_t start = info.find_first_not_of(' ', at + 12);
        return info.substr(start, info.find('\n', start) - start);
    }

    // Counts the direct entries of the folder without descending. A subfolder would count as one
    // entry, so a temporary file or a private folder left by a save shows up in the number.
    static size_t FilesIn(const std::string& folder)
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            (void)entry;
            ++count;
        }
        return count;
    }
};

TEST_F(AcrobatDocSavingTest, SaveCreatesTheMissingFolder)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", 3).c_str()));
    // Two folder levels are missing here, so creating just the last one would not be enough.
    std::string out = m_dir.File("new/deeper/out.pdf");
    EXPECT_TRUE(doc.Save(out.c_str()));
    EXPECT_EQ(testsupport::PdfPageNumbers(out), (std::vector<int>{1, 2, 3}));

    // A folder the caller saved into before and that is gone since.
    std::filesystem::remove_all(m_dir.File("new"));
    EXPECT_TRUE(doc.Save(out.c_str(), true));
    EXPECT_EQ(testsupport::PdfPageNumbers(out), (std::vector<int>{1, 2, 3}));

    CAcrobatDoc empty;
    // A wrapper without a document and an empty target path both give false.
    EXPECT_FALSE(empty.Save(m_dir.File("empty.pdf").c_str()));
    EXPECT_FALSE(doc.Save(""));
}

TEST_F(AcrobatDocSavingTest, SaveAsKeepsTheDocumentsVersion)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", testsupport::PdfFactory(2).SetVersion("1.4")).c_str()));
    std::string kept = m_dir.File("kept.pdf");
    std::string given = m_dir.File("given.pdf");
    EXPECT_TRUE(doc.SaveAs(kept.c_str()));
    // The version passed here wins over the document's own: the same 1.4 document gives 1.4
    // through SaveAs and 1.7 through this call.
    EXPECT_TRUE(doc.SaveKeepingVersion(given.c_str(), 1, 7));
    EXPECT_EQ(PdfVersionOf(kept), "1.4");
    EXPECT_EQ(PdfVersionOf(given), "1.7");
    EXPECT_EQ(testsupport::PdfPageCount(kept), 2);

    CAcrobatDoc reopened;
    ASSERT_TRUE(reopened.Open(kept.c_str()));
    int16_t major = 0;
    int16_t minor = 0;
    reopened.GetPDFVersion(major, minor);
    // The variable started at 0, so a 4 shows that the call filled it in.
    EXPECT_EQ(minor, 4);
    std::string again = m_dir.File("again.pdf");
    EXPECT_TRUE(reopened.SaveAs(again.c_str()));
    EXPECT_EQ(PdfVersionOf(again), "1.4");
}

TEST_F(AcrobatDocSavingTest, SavingOverAnExistingFileReplacesItOnlyWhenWritten)
{
    std::string target = MakePdf("target.pdf", 5);
    const std::string before = testsupport::ReadFile(target);
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", 2).c_str()));
    {
        // The replaced entries last only for this block. The save after it must reach the real
        // host again, so keep that save outside the braces.
        foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
        // The plus sign turns the lambda into a plain function pointer, which is possible only
        // while it captures nothing. Both save entries of the host are replaced, so the three save
        // calls below fail whichever of the two they use.
        pdModel.Set(host::PDModel::DocSaveWithParams, +[](host::PDDoc, host::PDDocSaveParams*) {
            host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, "disk full"));
        });
        pdModel.Set(host::PDModel::DocSave, +[](host::PDDoc, uint16_t, host::ASPath, host::ASFileSys,
                                                 host::HostProgressMonitor*, void*) {
            host::Core::RaiseError(host::AcroSupport::RegisterErrorText(1, "disk full"));
        });
        EXPECT_FALSE(doc.SaveAs(target.c_str()));
        EXPECT_FALSE(doc.SaveKeepingVersion(target.c_str(), 1, 6));
        EXPECT_FALSE(doc.Save(target.c_str()));
    }
    EXPECT_EQ(testsupport::ReadFile(target), before);

    // The same document must still be able to save after three failed attempts. The folder then
    // holds two files, in.pdf and target.pdf; a third would be a leftover of one of the saves.
    EXPECT_TRUE(doc.SaveAs(target.c_str()));
    EXPECT_EQ(testsupport::PdfPageNumbers(target), (std::vector<int>{1, 2}));
    // Nothing is left beside the target.
    EXPECT_EQ(FilesIn(m_dir.Path()), 2u);
}

// A save given the host's cancel procedure that the user cancels, and an
// open the cancel comes during, fail with the user's cancel (counted as a
// cancel the plug-in raised); the save leaves the existing file and its
// private folder nothing behind. Without the procedure the save runs.
TEST_F(AcrobatDocSavingTest, ACancelledSaveOrOpenIsTheUsersCancel)
{
    // Pages of running text: the save takes long enough to ask.
    const std::string large = m_dir.File("large.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(large, 3000, {"--body-lines", "45"}));
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(large.c_str()));
    const std::string folder = m_dir.File("out");
    std::filesystem::create_directory(folder);
    const std::string target = folder + "/saved.pdf";
    // This file is the only entry of the folder, so a count of 1 after the cancelled save means
    // that nothing was added and nothing was removed.
    testsupport::WriteFile(target, "%PDF-1.4 previous content\n");
    doc.m_saveCancel = CHostCancelCheck::FromHost();
    ASSERT_NE(doc.m_saveCancel.proc, nullptr);

    // The request is made before the save starts and stays pending through the open further down,
    // until it is cleared. Clearing it any earlier would let that open succeed.
    pdfhost::RequestCancel();
    // The counter keeps running, so the checks compare it with a value read just before the call.
    // The count must rise by exactly one, even if the cancel passes through several layers.
    unsigned cancels = CancelsRaised();
    CString saved = target.c_str();
    CString reason;
    CRunFiles& files = testsupport::NewRun();
    const CNewFileRule replacing = CNewFileRule::Numbered(CRunFiles::Numbering::Underscore, true);
    EXPECT_FALSE(doc.SaveToNewFile(files, saved, replacing, &reason));
    EXPECT_TRUE(IsCanceledByUser(host::Core::CurrentErrorCode())) << reason.GetString();
    EXPECT_EQ(CancelsRaised(), cancels + 1);
    EXPECT_TRUE(testsupport::ReadFile(target) == "%PDF-1.4 previous content\n") << "the old file was replaced";
    EXPECT_EQ(FilesIn(folder), 1u);

    cancels = CancelsRaised();
    CAcrobatDoc opened;
    EXPECT_FALSE(opened.Open(large.c_str()));
    EXPECT_TRUE(IsCanceledByUser(host::Core::CurrentErrorCode()));
    EXPECT_EQ(CancelsRaised(), cancels + 1);
    pdfhost::ClearCancel();

    doc.m_saveCancel = CHostCancelCheck();
    // The target already exists, and with this rule the save writes to that very name: the 3000
    // pages are read from the old path.
    EXPECT_TRUE(doc.SaveToNewFile(files, saved, replacing, &reason)) << reason.GetString();
    EXPECT_EQ(testsupport::PdfPageCount(target), 3000);
}

TEST_F(AcrobatDocSavingTest, SaveOverTheDocumentsOwnFile)
{
    std::string path = MakePdf("in.pdf", 3);
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str()));
    // Page indexes start at 0 and the range includes both ends, so this removes the first page and
    // leaves 2 and 3. The save then has to replace the file the document is still open on.
    EXPECT_TRUE(doc.DeletePages(0, 0));
    EXPECT_TRUE(doc.Save(path.c_str()));
    EXPECT_EQ(testsupport::PdfPageNumbers(path), (std::vector<int>{2, 3}));
}

TEST_F(AcrobatDocSavingTest, SaveToPathHandsTheHostPathBack)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", 2).c_str()));
    std::string out = m_dir.File("written.pdf");
    // The returned host path belongs to the caller. The test releases it, and it frees the display
    // text separately with the host's own MemFree.
    host::ASPath path = doc.SaveToPath(out.c_str());
    ASSERT_FALSE(host::IsNull(path));
    char* text = host::AcroSupport::PathDisplayText(host::ASFileSys{}, path);
    EXPECT_STREQ(text, out.c_str());
    host::AcroSupport::MemFree(text);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
    EXPECT_EQ(testsupport::PdfPageNumbers(out), (std::vector<int>{1, 2}));

    CAcrobatDoc empty;
    EXPECT_TRUE(host::IsNull(empty.SaveToPath(out.c_str())));
    // Unlike Save, this call does not create missing folders. It reports the failure as a null
    // path.
    EXPECT_TRUE(host::IsNull(doc.SaveToPath(m_dir.File("missing/folder/out.pdf").c_str())));
}

TEST_F(AcrobatDocSavingTest, ConvertToFormatFindsTheHandlerByNameOrExtension)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("in.pdf", 2).c_str()));
    // The extension .dat belongs to no text format here, so only the converter name can select the
    // handler. The second file has no name to go by, and its upper-case .TXT shows that the case
    // of the extension does not matter.
    std::string byName = m_dir.File("by-name.dat");
    std::string byExtension = m_dir.File("by-extension.TXT");
    EXPECT_TRUE(doc.ConvertToFormat(byName.c_str(), "COM.Adobe.Acrobat.Plain-Text"));
    EXPECT_TRUE(doc.ConvertToFormat(byExtension.c_str()));
    EXPECT_NE(testsupport::ReadFile(byName).find("Page 2"), std::string::npos);
    EXPECT_NE(testsupport::ReadFile(byExtension).find("Page 1"), std::string::npos);

    EXPECT_FALSE(doc.ConvertToFormat(m_dir.File("out.xyz").c_str()));
    // An unknown converter name fails although the .txt extension would find a handler: a given
    // name is not replaced by a search by extension.
    EXPECT_FALSE(doc.ConvertToFormat(m_dir.File("out.txt").c_str(), "no.such.converter"));
    EXPECT_FALSE(doc.ConvertToFormat(""));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out.xyz")));
}

TEST_F(AcrobatDocSavingTest, OwnedDocumentOptionIsSetOnlyOnOwnedDocuments)
{
    // The replacement function cannot capture, so it counts in a static variable. That variable
    // outlives the test body and is reset for repeated runs in one process.
    static int calls;
    calls = 0;
    CAcrobatDoc owned;
    ASSERT_TRUE(owned.CreateNew());
    // Both wrappers hold the same handle, so ownership is the only thing that can make their calls
    // behave differently.
    CAcrobatDoc borrowed(owned.GetPDDoc(), DocOwnership::Borrow);
    foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
    pdModel.Set(host::PDModel::DocSetOption, +[](host::PDDoc, int32_t option) {
        EXPECT_EQ(option, 1);
        ++calls;
    });
    borrowed.SetOwnedDocumentOption();
    EXPECT_EQ(calls, 0);
    owned.SetOwnedDocumentOption();
    EXPECT_EQ(calls, 1);
}

}  // namespace
