// The status and last line of menu runs that do no work: every command's
// first dialog or picker cancelled, the question that starts the work
// declined, and front documents the commands refuse. A script tells from
// them that nothing was done, and why.
#include <string>

#include <gtest/gtest.h>

#include "MenuRun.h"
#include "TestSupport.h"

namespace {

using testsupport::ShellQuote;

class MenuStatusTest : public ::testing::Test {
protected:
    std::string LastLine() const { return LastTranscriptLine(m_transcript); }

    testsupport::TempDir m_dir;
    std::string m_transcript;
};

TEST_F(MenuStatusTest, ACommandThatDoesNoWorkSaysSoInItsStatusAndLastLine)
{
    const std::string book = ShellQuote(WriteNumberedPdf(m_dir.File("book.pdf"), "P", 4));
    const std::string single = ShellQuote(WriteNumberedPdf(m_dir.File("single.pdf"), "S", 1));
    // Opens with its user password only, which permits neither changes nor copying.
    const std::string locked = m_dir.File("locked.pdf");
    testsupport::RunCommand("qpdf --encrypt user owner 256 --modify=none --extract=n -- " + book + " " +
                            ShellQuote(locked));
    const std::string message = m_dir.File("mail.msg");
    testsupport::WriteFile(message, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'));
    const std::string password = "[{\"kind\": \"password\", \"value\": \"user\"}]";

    struct Case {
        const char* item;
        std::string files;
        std::string answers;
        int status;
        std::string lastLine;
    };
    const Case cases[] = {
        // Cancelled: the first dialog or picker (unanswered, it takes Cancel),
        // or No to the question that starts the work.
        {"TLVN:Morvantis", book, "[]", 1, "cancelled: the split settings dialog was cancelled"},
        {"TLVN:Kelvarine", "", "[]", 1, "cancelled: the merge documents dialog was cancelled"},
        {"TLVN:KelvarineFromFolders", "", "[]", 1, "cancelled: the merge settings dialog was cancelled"},
        {"TLVN:KelvarineSimilar", "", "[]", 1, "cancelled: the merge settings dialog was cancelled"},
        {"TLVN:KelvarineControl", "", "[]", 1, "cancelled: the control file dialog was cancelled"},
        {"TLVN:KelvarineUpdateDocuments", "", "[]", 1, "cancelled: the update dialog was cancelled"},
        {"TLVN:KelvarineUpdateDocuments", "",
         "[{\"kind\": \"dialog\", \"template\": 196, \"button\": 1251},"
         " {\"kind\": \"open\", \"paths\": [\"" + m_dir.File("book.pdf") + "\", \"" + m_dir.File("single.pdf") + "\"]},"
         " {\"kind\": \"dialog\", \"template\": 196, \"steps\": [{\"click\": 1250},"
         "   {\"choose\": 1333, \"cell\": [0, 0], \"item\": \"Insert Pages\"},"
         "   {\"choose\": 1333, \"cell\": [0, 1], \"item\": \"book\"},"
         "   {\"edit\": 1333, \"cell\": [0, 2], \"value\": \"2\"},"
         "   {\"choose\": 1333, \"cell\": [0, 4], \"item\": \"single\"},"
         "   {\"edit\": 1333, \"cell\": [0, 5], \"value\": \"1\"},"
         "   {\"edit\": 1333, \"cell\": [0, 6], \"value\": \"1\"}], \"button\": \"OK\"},"
         " {\"kind\": \"question\", \"text\": \"start updating\", \"button\": \"No\"}]",
         1, "cancelled: the update was not started"},
        {"TLVN:KelvarineCreateLabels", book, "[]", 1, "cancelled: the page label dialog was cancelled"},
        {"TLVN:MorvantisAutoRename", "", "[]", 1, "cancelled: the auto-rename dialog was cancelled"},
        {"TLVN:AutoExtractPackage", "", "[]", 1, "cancelled: no documents were chosen to extract from"},
        // Refused: the front document cannot be split.
        {"TLVN:Morvantis", single, "[]", 2,
         "bad input: The document has fewer than 2 pages and cannot be split."},
        {"TLVN:Morvantis", ShellQuote(locked), password, 2,
         "bad input: The security settings of this document do not permit this operation. It was opened without its "
         "owner password."},
        {"TLVN:KelvarineCreateLabels", ShellQuote(locked), password, 2,
         "bad input: The security settings of this document do not permit this operation."},
    };
    const std::string bookMd5 = testsupport::Md5Sum(m_dir.File("book.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.answers);
        EXPECT_EQ(RunPdfhostMenu(m_dir, c.answers, c.item, c.files, "", m_transcript), c.status) << m_transcript;
        EXPECT_EQ(LastLine(), "pdfhost: \"" + std::string(c.item) + "\": " + c.lastLine) << m_transcript;
    }
    EXPECT_EQ(testsupport::Md5Sum(m_dir.File("book.pdf")), bookMd5);

    // A message file in front is no document: bad input, before the command
    // runs, saying where messages are read.
    EXPECT_EQ(RunPdfhostMenu(m_dir, "[]", "TLVN:Morvantis", ShellQuote(message), "", m_transcript), 2);
    EXPECT_EQ(LastLine(), "pdfhost: " + message +
                              ": an e-mail message file does not open as a document: messages are read as attachments "
                              "of a PDF, which an extraction expands")
        << m_transcript;
    // What only shows something has nothing to fail.
    EXPECT_EQ(RunPdfhostMenu(m_dir, "[]", "TLVN:MorvantisAbout", "", "", m_transcript), 0) << m_transcript;
}

}  // namespace
