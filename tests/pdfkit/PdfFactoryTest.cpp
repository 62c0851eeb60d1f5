/*
 * Builds a four-page PDF with the test factory, using each kind of entry the chain below adds, and
 * has outside tools read it back. Page arguments are zero-based.
 */
#include "PdfFactory.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The files the toolkit tests start from read back as the factory says.
TEST(PdfFactoryTest, WritesFilesTheOraclesRead)
{
    testsupport::TempDir dir;
    std::string path = dir.File("in.pdf");
    testsupport::PdfFactory pdf(4);
    pdf.SetRotation(1, 90)
        .AddBookmark("Intro", 0)
        .AddBookmark("Part (1)", 1, 1)
        .AddBookmark("End", 3)
        .AddLink(0, 2)
        .AddUriLink(1, "https://example.org/")
        .AddAnnotation(2, "/Subtype /Text /Rect [10 10 30 30] /Contents (note)")
        .AddNamedDestination("Chapter1", 2)
        .AddTextField("Name", 0, "Ann")
        .AddPageLabel(0, "r")
        .AddPageLabel(2, "D", "A-")
        .SetInfo("Title", "Factory")
        .SetVersion("1.5");
    pdf.Write(path);

    // Starting at -1 keeps a command that never reported a status from passing as success.
    int status = -1;
    std::string check = testsupport::RunCommand("qpdf --check " + testsupport::ShellQuote(path) + " 2>&1", &status);
    // qpdf exits with 3 when it has warnings, so 0 rules those out too.
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(testsupport::PdfPageCount(path), 4);
    EXPECT_EQ(testsupport::PdfPageNumbers(path), (std::vector<int>{1, 2, 3, 4}));
    std::string json = testsupport::QpdfJson(path);
    // Parentheses delimit PDF strings, so this title shows that the factory escapes them.
    EXPECT_NE(json.find("\"Part (1)\""), std::string::npos);
    // The "u:" prefix is how qpdf's JSON marks a text string.
    EXPECT_NE(json.find("\"/T\": \"u:Name\""), std::string::npos);
    std::string info = testsupport::RunCommand("pdfinfo " + testsupport::ShellQuote(path));
    EXPECT_NE(info.find("Factory"), std::string::npos);
    EXPECT_NE(info.find("1.5"), std::string::npos);
}

}  // namespace
