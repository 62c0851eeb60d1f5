// How the commands take their input documents through pdfhost: PDF 2.0
// files are PDF files in every merge and in the extraction, and a document
// that needs a password is asked for it once in a run, however often the
// job opens it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InProcessHost.h"
#include "MenuRun.h"
#include "MergeByNameSettings.h"
#include "MergeCommand.h"
#include "PdfFactory.h"
#include "PlugInEntry.h"
#include "ScopedEnv.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"

#include "host/ASExtra.h"

namespace {

using testsupport::ShellQuote;
using Texts = std::vector<std::string>;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class InputDocumentsTest : public ::testing::Test {
protected:
    std::string Path(const std::string& relative) const { return m_dir.File(relative); }

    // A PDF 2.0 document whose pages show "<prefix>1" .. "<prefix>n"; qpdf
    // finds nothing wrong with it.
    std::string Pdf20(const std::string& relative, const std::string& prefix, int pages)
    {
        testsupport::PdfFactory pdf;
        for (int i = 1; i <= pages; ++i)
            pdf.AddPage(prefix + std::to_string(i));
        pdf.SetVersion("2.0");
        const std::string path = Path(relative);
        testsupport::RunCommand("mkdir -p " + ShellQuote(path.substr(0, path.rfind('/'))));
        pdf.Write(path);
        int status = -1;
        const std::string check = testsupport::RunCommand("qpdf --check " + ShellQuote(path) + " 2>&1", &status);
        EXPECT_EQ(status, 0) << check;
        EXPECT_EQ(testsupport::ReadFile(path).substr(0, 9), "%PDF-2.0\n");
        return path;
    }

    std::string Pdf(const std::string& relative, const std::string& prefix, int pages)
    {
        return WriteNumberedPdf(Path(relative), prefix, pages);
    }

    // A copy of the document that opens with the password "user", which is
    // also its owner password (so nothing is restricted once it is open).
    std::string Encrypted(const std::string& plain, const std::string& relative)
    {
        testsupport::RunCommand("qpdf --encrypt user user 256 -- " + ShellQuote(plain) + " " +
                                ShellQuote(Path(relative)));
        return Path(relative);
    }

    // A parameters cabinet filled by the writer (through an in-process host).
    std::string WriteParams(const std::function<void(host::ASCab)>& fill)
    {
        return WriteCabinetFile(m_dir.File("params.cab"), fill);
    }

    int Batch(const std::string& command, const std::string& params, const std::string& input = std::string(),
              const std::string& answers = std::string())
    {
        return testsupport::RunPdfhostBatch(command, params, input, m_dir.Path(), answers, m_transcript);
    }

    int Extract(const std::string& input, const std::string& answers = std::string())
    {
        const std::string params =
            WriteParams([&](host::ASCab cab) { PutCabText("OutputFolder", cab, Path("x/").c_str()); });
        return Batch("TLVN_Morvantis_ExtractPackageCommand", params, input, answers);
    }

    // The merge batch command over the inputs, all pages of each, into
    // merged.pdf.
    int Merge(const std::vector<std::string>& inputs, const std::string& answers = std::string())
    {
        MergeCommand job;
        job.m_bSaveToFile = true;
        job.m_strOutputFilePath = Path("merged.pdf").c_str();
        for (const std::string& input : inputs) {
            CCombineEntry entry;
            entry.m_strInputDocument = input.c_str();
            entry.m_nLastPage = -1;
            job.AddInputDocument(entry);
        }
        return Batch("TLVN_Dravenholm_MergeCommand", WriteParams([&](host::ASCab cab) { job.SaveToCab(cab); }), "",
                     answers);
    }

    static Texts Pages(const std::string& path) { return testsupport::PdfPageTexts(path); }
    bool InTranscript(const std::string& text) const { return m_transcript.find(text) != std::string::npos; }

    testsupport::TempDir m_dir;
    ScopedEnv m_documents{"XDG_DOCUMENTS_DIR", m_dir.File("documents")};
    std::string m_transcript;
};

TEST_F(InputDocumentsTest, Pdf20DocumentsMergeAsFilesFromFoldersAndInControlFiles)
{
    // A file named as a PDF, and one whose name does not say so.
    const std::string file = Pdf20("in/v2.pdf", "V", 2);
    Pdf20("folder/w2.dat", "W", 1);
    Pdf("folder/a.pdf", "A", 1);
    ASSERT_EQ(Merge({file, Path("folder")}), 0) << m_transcript;
    EXPECT_EQ(Pages(Path("merged.pdf")), (Texts{"V1", "V2", "A1", "W1"})) << m_transcript;

    // Control file: one job of a PDF 2.0 and a PDF 1.7 document.
    Pdf("in/b.pdf", "B", 1);
    testsupport::WriteFile(Path("jobs.csv"), "outputfolder=" + Path("out") + "\ninputfolder=" + Path("in") +
                                                 "\nv2.pdf,b.pdf,>Both.pdf\n");
    const std::string control =
        WriteParams([&](host::ASCab cab) { PutCabText("Path", cab, Path("jobs.csv").c_str()); });
    ASSERT_EQ(Batch("TLVN_Morvantis_MergeFromControlFile", control), 0) << m_transcript;
    EXPECT_EQ(Pages(Path("out/Both.pdf")), (Texts{"V1", "V2", "B1"})) << m_transcript;

    // Folders: the PDF 2.0 file of the first folder takes its match.
    Pdf20("A/Report.pdf", "R", 1);
    Pdf20("B/Report signed.pdf", "S", 1);
    CMergeByNameSettings settings;
    settings.m_arrInputFolders.Add(Path("A").c_str());
    settings.m_arrInputFolders.Add(Path("B").c_str());
    settings.m_nMinMaxLength = 7;
    settings.m_FilenameSettings.m_strOutPutFolder = (Path("byname") + "/").c_str();
    const std::string folders = WriteParams([&](host::ASCab cab) { settings.SaveToCab(cab); });
    ASSERT_EQ(Batch("TLVN_Morvantis_MergeFromFolders", folders), 0) << m_transcript;
    EXPECT_EQ(Pages(Path("byname/Report.pdf")), (Texts{"R1", "S1"})) << m_transcript;
}

TEST_F(InputDocumentsTest, Pdf20DocumentMergesThroughTheMergeDialog)
{
    const std::string v2 = Pdf20("v2.pdf", "V", 2);
    const std::string v1 = Pdf("v1.pdf", "P", 1);
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + v2 + "\", \"" + v1 + "\"]},"
        " {\"kind\": \"save\", \"path\": \"" + Path("merged.pdf") + "\"},"
        " {\"kind\": \"note\", \"text\": \"3 page(s) from 2 input documents have been successfully merged.\"}]";
    ASSERT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:Kelvarine", "", "", m_transcript), 0) << m_transcript;
    EXPECT_FALSE(InTranscript("UNUSED")) << m_transcript;
    EXPECT_EQ(Pages(Path("merged.pdf")), (Texts{"V1", "V2", "P1"}));
}

TEST_F(InputDocumentsTest, Pdf20DocumentAndItsPdf20AttachmentAreExtractedAndConverted)
{
    const std::string inner = Pdf20("inner.pdf", "I", 2);
    // Two pages: a document of one page and attachments would be a portfolio's cover.
    const std::string outer = Pdf20("plain.pdf", "O", 2);
    const std::string input = Path("outer.pdf");
    testsupport::RunCommand("qpdf --force-version=2.0 " + ShellQuote(outer) + " " + ShellQuote(input) +
                            " --add-attachment " + ShellQuote(inner) + " -- 2>&1");
    ASSERT_EQ(testsupport::ReadFile(input).substr(0, 8), "%PDF-2.0");
    const std::string md5 = testsupport::Md5Sum(input);

    ASSERT_EQ(Extract(input), 0) << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(Path("x/inner.pdf")), testsupport::Md5Sum(inner));
    // The document and its attachment, converted, and no placeholder.
    EXPECT_EQ(Pages(Path("x/Converted To PDF.pdf")), (Texts{"O1", "O2", "I1", "I2"})) << m_transcript;
    EXPECT_FALSE(InTranscript("cannot be converted")) << m_transcript;
    EXPECT_EQ(testsupport::Md5Sum(input), md5);
}

TEST_F(InputDocumentsTest, AnEncryptedInputIsAskedForItsPasswordOnce)
{
    const std::string locked = Encrypted(Pdf("plain.pdf", "L", 2), "locked.pdf");
    const std::string other = Pdf("other.pdf", "O", 1);
    const std::string password = "[{\"kind\": \"password\", \"value\": \"user\"}]";

    ASSERT_EQ(Merge({locked, other}, password), 0) << m_transcript;
    EXPECT_EQ(Pages(Path("merged.pdf")), (Texts{"L1", "L2", "O1"}));
    EXPECT_EQ(Count(m_transcript, "password \"Password\""), 1u) << m_transcript;
    EXPECT_FALSE(InTranscript("DEFAULT password")) << m_transcript;

    ASSERT_EQ(Extract(locked, password), 0) << m_transcript;
    EXPECT_EQ(Count(m_transcript, "password \"Password\""), 1u) << m_transcript;
    EXPECT_TRUE(testsupport::FileExists(Path("x/locked.pdf"))) << m_transcript;

    // The merge dialog opens it to list it, to test it and to merge it; the
    // closing note counts what was merged.
    const std::string answers =
        "[{\"kind\": \"dialog\", \"template\": 143, \"values\": {\"1176\": true},"
        "  \"steps\": [{\"click\": 1142}, {\"click\": 1150}], \"button\": \"OK\"},"
        " {\"kind\": \"open\", \"paths\": [\"" + locked + "\", \"" + other + "\"]},"
        " {\"kind\": \"password\", \"value\": \"user\"},"
        " {\"kind\": \"save\", \"path\": \"" + Path("dialog.pdf") + "\"},"
        " {\"kind\": \"note\", \"text\": \"3 page(s) from 2 input documents have been successfully merged.\"}]";
    ASSERT_EQ(RunPdfhostMenu(m_dir, answers, "TLVN:Kelvarine", "", "", m_transcript), 0) << m_transcript;
    EXPECT_EQ(Count(m_transcript, "password \"Password\""), 1u) << m_transcript;
    EXPECT_EQ(Pages(Path("dialog.pdf")), (Texts{"L1", "L2", "O1"}));
}

TEST_F(InputDocumentsTest, AWrongPasswordIsCalledWrongAndNoneIsCalledNotGiven)
{
    const std::string locked = Encrypted(Pdf("plain.pdf", "L", 2), "locked.pdf");
    struct Case {
        const char* answers;
        const char* reason;
    };
    const Case cases[] = {
        {"[{\"kind\": \"password\", \"value\": \"nope\"}]", "the password given is wrong"},
        {"[]", "no password was given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        // The menu's front document: bad input, the reason on the last line.
        EXPECT_EQ(RunPdfhostMenu(m_dir, c.answers, "TLVN:Morvantis", ShellQuote(locked), "", m_transcript), 2);
        EXPECT_TRUE(InTranscript(locked + ": " + c.reason + "\n")) << m_transcript;
        EXPECT_FALSE(InTranscript("not given")) << m_transcript;
        // The batch: the file is not done, and the last line says why.
        const std::string params = WriteParams([](host::ASCab cab) { host::ASExtra::CabPutInt(cab, "SplitMode", 0); });
        EXPECT_EQ(Batch("TLVN_MorvantisCommand", params, locked, c.answers), 1);
        EXPECT_TRUE(InTranscript("failed: 0 of 1 files done; the first failure: " + locked +
                                 ": The document is protected by a password: " + locked + ": " + c.reason + "\n"))
            << m_transcript;
    }
}

}  // namespace
