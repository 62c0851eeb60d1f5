// The TIFF export of a run's combined document and the litigation export of
// its output PDFs: page images, page texts, the Summation and Opticon load
// files, the conversion report and the CaseMap load files.
#include "PortfolioExtractionSettings.h"
#include "RunAccount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CancelStatus.h"
#include "HostTableOverride.h"
#include "RefusedSaves.h"
#include "PdfFactory.h"
#include "PlugInHostTest.h"
#include "SmallPdf.h"
#include "TestSupport.h"

#include "host/Host.h"
#include "pdfhost/Cancel.h"

namespace {

using testsupport::ShellQuote;

// The lines of a CR LF text file, without their line ends; a missing line
// end after the last line fails.
std::vector<std::string> Lines(const std::string& path)
{
    const std::string text = testsupport::ReadFile(path);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << path << ": no CR LF after the last line";
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> Split(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1)
        fields.push_back(line.substr(start, at - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool Exists(const std::string& path)
{
    return std::filesystem::is_regular_file(path);
}

// The rows of a load file after its title, each naming a file that exists
// and the name of that file without its extension; the paths in order.
std::vector<std::string> LoadFileRows(const std::string& path)
{
    std::vector<std::string> lines = Lines(path);
    std::vector<std::string> paths;
    if (lines.empty() || lines[0] != "Linked File,\tBates - Begin") {
        ADD_FAILURE() << path << ": no title line";
        return paths;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t comma = lines[i].rfind(", ");
        if (comma == std::string::npos) {
            ADD_FAILURE() << path << ": " << lines[i];
            continue;
        }
        const std::string file = lines[i].substr(0, comma);
        EXPECT_TRUE(Exists(file)) << path << " names a missing file: " << file;
        EXPECT_EQ(lines[i].substr(comma + 2), std::filesystem::path(file).stem().string()) << lines[i];
        paths.push_back(file);
    }
    return paths;
}

// tiffinfo reads the image at 150 dots per inch, LZW-compressed.
void ExpectTiffImage(const std::string& path)
{
    int status = -1;
    const std::string info = testsupport::RunCommand("tiffinfo " + ShellQuote(path) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << info;
    EXPECT_NE(info.find("Resolution: 150, 150 pixels/inch"), std::string::npos) << path << "\n" << info;
    EXPECT_NE(info.find("Compression Scheme: LZW"), std::string::npos) << path << "\n" << info;
}

std::vector<std::string> g_alerts;
void RecordAlert(const char* text)
{
    g_alerts.push_back(text);
}

class LitigationExportTest : public testsupport::PlugInHostTest {
protected:
    std::string Out() const { return m_dir.File("out/"); }
    std::string Images() const { return Out() + "TIFF and TEXT/"; }

    // A PDF whose page i shows the words given for it.
    std::string WritePdf(const std::string& name, const std::vector<std::string>& pageTexts)
    {
        testsupport::PdfFactory pdf;
        for (const std::string& text : pageTexts)
            pdf.AddPage(text);
        pdf.Write(m_dir.File(name));
        return m_dir.File(name);
    }

    // Every page of the file has its one-page PDF, its image and its text,
    // which holds the words pdftotext reads on the source page. With
    // `tolerance`, real documents: the two engines break words and order
    // lines apart, so the letters and digits are compared, in any order, up
    // to that share of them different.
    void ExpectPagesExported(const std::string& source, const std::string& prefix, double tolerance = 0)
    {
        const std::vector<std::string> texts = testsupport::PdfPageTexts(source);
        ASSERT_FALSE(texts.empty()) << source;
        const std::string title = std::filesystem::path(source).stem().string();
        for (size_t p = 0; p < texts.size(); ++p) {
            const std::string base = prefix + title + "_Page_" + std::to_string(p + 1);
            EXPECT_EQ(testsupport::PdfPageCount(Out() + "PDF/" + base + ".pdf"), 1) << base;
            ExpectTiffImage(Images() + base + ".tif");
            const std::string ours = testsupport::ReadFile(Images() + base + ".txt");
            if (tolerance == 0) {
                EXPECT_EQ(Words(ours), Words(texts[p])) << base;
                continue;
            }
            std::string ourLetters = Letters(ours);
            std::string theirLetters = Letters(texts[p]);
            std::string different;
            std::set_symmetric_difference(ourLetters.begin(), ourLetters.end(), theirLetters.begin(),
                                          theirLetters.end(), std::back_inserter(different));
            EXPECT_LE(static_cast<double>(different.size()), tolerance * static_cast<double>(theirLetters.size()) + 8)
                << base << ": " << different.size() << " of " << theirLetters.size() << " letters differ";
        }
    }

    // The letters and digits of the text (bytes of UTF-8 sequences
    // included), sorted.
    static std::string Letters(const std::string& text)
    {
        std::string letters;
        for (unsigned char ch : text) {
            if (std::isalnum(ch) || ch >= 0x80)
                letters += static_cast<char>(ch);
        }
        std::sort(letters.begin(), letters.end());
        return letters;
    }

    // Extracts the inputs with the outputs kept, combined, and both exports
    // on.
    bool RunWithExports(const std::vector<std::string>& inputs)
    {
        for (const std::string& input : inputs)
            m_job.AddInputDocument(input.c_str());
        m_job.m_strOutputFolder = Out().c_str();
        m_job.m_bCreateCoverPage = false;
        m_job.m_bDeleteExtractedFiles = false;
        m_job.m_bCombineIntoOneDocument = true;
        m_job.m_bExportTIFF = true;
        m_job.m_bExportForLitigation = true;
        return m_job.ExtractPortfolios(testsupport::NewRun());
    }

    // What such a run exported: an image per page of the combined document,
    // listed by its CaseMap file; every PDF output page by page, numbered in
    // the order of the outputs, with its DII record in that order; load files
    // of every page. The number of PDF outputs.
    int ExpectRunExported(double tolerance)
    {
        const int combinedPages = testsupport::PdfPageCount(m_job.m_strCombinedDocumentPath.GetString());
        EXPECT_GT(combinedPages, 1);
        const std::vector<std::string> rows = LoadFileRows(Out() + "TIFF/CaseMapLoadFile.txt");
        EXPECT_EQ(rows.size(), static_cast<size_t>(combinedPages));
        for (const std::string& image : rows)
            ExpectTiffImage(image);

        int record = 1;
        int exported = 0;
        size_t recordLine = 0;  // where the file's DII record starts
        const std::vector<std::string> dii = Lines(Images() + "SummationLoadFile.dii");
        for (INT_PTR i = 0; i < m_job.m_arrOutputFiles.GetSize(); ++i) {
            const std::string output = m_job.m_arrOutputFiles[i].GetString();
            if (std::filesystem::path(output).extension() != ".pdf")
                continue;
            ExpectPagesExported(output, "File_" + std::to_string(i + 1) + "_", tolerance);
            const int pages = testsupport::PdfPageCount(output);
            char bates[32];
            std::snprintf(bates, sizeof bates, "@T A%06d %d", record, pages);
            if (recordLine + 3 >= dii.size()) {
                ADD_FAILURE() << "no DII record for " << output;
                break;
            }
            EXPECT_EQ(dii[recordLine], "; Input file name: " + output);
            EXPECT_EQ(dii[recordLine + 3], bates);
            recordLine += 7 + static_cast<size_t>(pages);
            record += pages;
            ++exported;
        }
        for (const std::string& loadFile : {Out() + "PDF/LoadFilePDF.txt", Images() + "CasemapLoadFileTIFF.txt",
                                            Images() + "CasemapLoadFileTEXT.txt"})
            EXPECT_EQ(LoadFileRows(loadFile).size(), static_cast<size_t>(record - 1)) << loadFile;
        return exported;
    }

    CPortfolioExtractionSettings m_job;
    testsupport::TempDir m_dir;
};

// Two PDFs around a file of another type: numbers follow the list, the
// other type is skipped, Bates numbers run on over the files.
TEST_F(LitigationExportTest, ExportsEveryPageWithLoadFilesInBatesOrder)
{
    CStringArray paths;
    paths.Add(WritePdf("a.pdf", {"alpha one", "beta two", "gamma three"}).c_str());
    testsupport::WriteFile(m_dir.File("b.docx"), "not a PDF");
    paths.Add(m_dir.File("b.docx").c_str());
    paths.Add(WritePdf("c.pdf", {"delta four", "epsilon five"}).c_str());
    m_job.m_strOutputFolder = m_dir.File("out").c_str();  // no separator at the end
    ASSERT_TRUE(m_job.ExportLitigationFiles(paths, nullptr, nullptr));

    ExpectPagesExported(m_dir.File("a.pdf"), "File_1_");
    ExpectPagesExported(m_dir.File("c.pdf"), "File_3_");
    EXPECT_FALSE(Exists(Out() + "PDF/File_2_b_Page_1.pdf"));

    EXPECT_EQ(Lines(Images() + "ConversionReport.txt"),
              (std::vector<std::string>{"1 - File " + m_dir.File("a.pdf") + " has been converted to TIFF/TEXT format.",
                                        "3 - File " + m_dir.File("c.pdf") +
                                            " has been converted to TIFF/TEXT format."}));

    const std::vector<std::string> opticon = Lines(Images() + "OpticonLoadFile.log");
    ASSERT_EQ(opticon.size(), 5u);
    EXPECT_EQ(opticon[0], "File_1_a_Page_1,VOLUME," + Images() + "File_1_a_Page_1.tif,Y,,,3");
    EXPECT_EQ(opticon[1], "File_1_a_Page_2,VOLUME," + Images() + "File_1_a_Page_2.tif,,,,");
    EXPECT_EQ(opticon[3], "File_3_c_Page_1,VOLUME," + Images() + "File_3_c_Page_1.tif,Y,,,2");
    for (const std::string& line : opticon)
        EXPECT_TRUE(Exists(Split(line, ',')[2])) << line;

    const std::vector<std::string> dii = Lines(Images() + "SummationLoadFile.dii");
    // The record of one file: its path, its first record number and page
    // count, its images.
    const auto record = [&](const std::string& file, const std::string& numbering,
                            const std::vector<std::string>& images) {
        std::vector<std::string> lines = {"; Input file name: " + m_dir.File(file), "@FULLTEXT PAGE",
                                          "; Edit a record number that comes after @T tag to match your database",
                                          "@T " + numbering, "@D " + Out() + "TIFF and TEXT", "@C HASIMAGE YES"};
        lines.insert(lines.end(), images.begin(), images.end());
        lines.push_back("");
        return lines;
    };
    std::vector<std::string> expected =
        record("a.pdf", "A000001 3", {"File_1_a_Page_1.tif", "File_1_a_Page_2.tif", "File_1_a_Page_3.tif"});
    const std::vector<std::string> second =
        record("c.pdf", "A000004 2", {"File_3_c_Page_1.tif", "File_3_c_Page_2.tif"});
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(dii, expected);

    const std::vector<std::string> pdfs = LoadFileRows(Out() + "PDF/LoadFilePDF.txt");
    const std::vector<std::string> images = LoadFileRows(Images() + "CasemapLoadFileTIFF.txt");
    const std::vector<std::string> texts = LoadFileRows(Images() + "CasemapLoadFileTEXT.txt");
    ASSERT_EQ(pdfs.size(), 5u);
    ASSERT_EQ(images.size(), 5u);
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(pdfs[4], Out() + "PDF/File_3_c_Page_2.pdf");
    EXPECT_EQ(images[2], Images() + "File_1_a_Page_3.tif");
    EXPECT_EQ(texts[3], Images() + "File_3_c_Page_1.txt");

    // A second run into the folder replaces the two load files of the
    // images and keeps the report and the CaseMap files of the first.
    ASSERT_TRUE(m_job.ExportLitigationFiles(paths, nullptr, nullptr));
    EXPECT_EQ(Lines(Images() + "SummationLoadFile.dii"), expected);
    EXPECT_EQ(Lines(Images() + "OpticonLoadFile.log").size(), 5u);
    EXPECT_EQ(Lines(Images() + "ConversionReport_1.txt").size(), 2u);
    EXPECT_EQ(LoadFileRows(Out() + "PDF/LoadFilePDF_1.txt"), pdfs);
    EXPECT_EQ(LoadFileRows(Images() + "CasemapLoadFileTIFF_1.txt"), images);
    EXPECT_EQ(LoadFileRows(Images() + "CasemapLoadFileTEXT_1.txt"), texts);
}

// A PDF that forbids copying is reported with its number, copied aside and
// left out of the load files; the record numbers do not count it.
TEST_F(LitigationExportTest, RefusedFileIsReportedCopiedAsideAndNotNumbered)
{
    WritePdf("open.pdf", {"plain text"});
    int status = -1;
    testsupport::RunCommand("qpdf --encrypt '' owner 256 --extract=n -- " + ShellQuote(m_dir.File("open.pdf")) + " " +
                                ShellQuote(m_dir.File("locked.pdf")) + " 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    CStringArray paths;
    paths.Add(m_dir.File("locked.pdf").c_str());
    paths.Add(m_dir.File("open.pdf").c_str());
    std::filesystem::create_directories(m_dir.File("aside"));
    m_job.m_strOutputFolder = Out().c_str();
    m_job.m_bCopyUnconvertedAttachments = true;
    m_job.m_strUnconvertedCopyFolder = m_dir.File("aside").c_str();
    ASSERT_TRUE(m_job.ExportLitigationFiles(paths, nullptr, nullptr));

    const std::vector<std::string> report = Lines(Images() + "ConversionReport.txt");
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0], "1 - File " + m_dir.File("locked.pdf") +
                             " cannot be converted to TIFF/TEXT format due to document security restrictions.");
    EXPECT_EQ(report[1].substr(0, 4), "2 - ");
    EXPECT_TRUE(Exists(m_dir.File("aside/locked.pdf")));
    EXPECT_FALSE(Exists(Out() + "PDF/File_1_locked_Page_1.pdf"));
    const std::vector<std::string> dii = Lines(Images() + "SummationLoadFile.dii");
    ASSERT_GE(dii.size(), 4u);
    EXPECT_EQ(dii[0], "; Input file name: " + m_dir.File("open.pdf"));
    EXPECT_EQ(dii[3], "@T A000001 1");
    EXPECT_EQ(Lines(Images() + "OpticonLoadFile.log"),
              (std::vector<std::string>{"File_2_open_Page_1,VOLUME," + Images() + "File_2_open_Page_1.tif,Y,,,1"}));
    EXPECT_EQ(LoadFileRows(Images() + "CasemapLoadFileTIFF.txt").size(), 1u);
}

// Bates stamps key the Opticon lines of their own pages, also when a page's
// one-page PDF could not be saved while its image was written.
TEST_F(LitigationExportTest, BatesStampsKeyTheImagesOfTheirOwnPages)
{
    SmallPdf pdf;
    const int font = pdf.AddHelvetica();
    const std::string fonts = "/Resources << /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
    for (int page = 1; page <= 3; ++page) {
        const std::string number = "ABC00012" + std::to_string(page);
        const int stamp =
            pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 200 50] " + fonts +
                              " /PieceInfo << /ADBE_CompoundType << /Private /BatesN >> >>",
                          "BT /F1 10 Tf 0 10 Td (" + number + ") Tj ET");
        pdf.AddPage("BT /F1 12 Tf 72 700 Td (body) Tj ET q 1 0 0 1 400 20 cm /Fb Do Q",
                    "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> /XObject << /Fb " +
                        SmallPdf::Ref(stamp) + " >> >>");
    }
    pdf.Write(m_dir.File("stamped.pdf"));
    CStringArray paths;
    paths.Add(m_dir.File("stamped.pdf").c_str());
    m_job.m_strOutputFolder = Out().c_str();
    {
        // Page 2's one-page PDF cannot be saved.
        extractiontest::CRefusedSaves refused("File_1_stamped_Page_2.pdf");
        ASSERT_TRUE(m_job.ExportLitigationFiles(paths, nullptr, nullptr));
    }

    const std::vector<std::string> opticon = Lines(Images() + "OpticonLoadFile.log");
    ASSERT_EQ(opticon.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
        const std::vector<std::string> fields = Split(opticon[page - 1], ',');
        ASSERT_EQ(fields.size(), 7u) << opticon[page - 1];
        EXPECT_EQ(fields[0], "ABC00012" + std::to_string(page));
        EXPECT_EQ(fields[2], Images() + "File_1_stamped_Page_" + std::to_string(page) + ".tif");
    }
    EXPECT_EQ(LoadFileRows(Out() + "PDF/LoadFilePDF.txt").size(), 2u);
    EXPECT_EQ(LoadFileRows(Images() + "CasemapLoadFileTIFF.txt").size(), 3u);
}

// A page tree that claims two billion pages holds one: the export writes
// that one and ends at once.
TEST_F(LitigationExportTest, ClaimedPageCountIsNotTrusted)
{
    SmallPdf pdf;
    const int font = pdf.AddHelvetica();
    pdf.AddPage("BT /F1 12 Tf 72 700 Td (only page) Tj ET",
                "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    pdf.ClaimPageCount(2000000000);
    pdf.Write(m_dir.File("claims.pdf"));
    CStringArray paths;
    paths.Add(m_dir.File("claims.pdf").c_str());
    m_job.m_strOutputFolder = Out().c_str();
    ASSERT_TRUE(m_job.ExportLitigationFiles(paths, nullptr, nullptr));
    EXPECT_EQ(Lines(Images() + "OpticonLoadFile.log").size(), 1u);
    EXPECT_EQ(Words(testsupport::ReadFile(Images() + "File_1_claims_Page_1.txt")),
              (std::vector<std::string>{"only", "page"}));
}

TEST_F(LitigationExportTest, EmptyListAndFilesThatCannotBeCreated)
{
    m_job.m_strOutputFolder = Out().c_str();
    ASSERT_TRUE(m_job.ExportLitigationFiles(CStringArray(), nullptr, nullptr));
    for (const char* file : {"SummationLoadFile.dii", "OpticonLoadFile.log", "ConversionReport.txt"})
        EXPECT_EQ(testsupport::ReadFile(Images() + file), "") << file;
    EXPECT_TRUE(LoadFileRows(Out() + "PDF/LoadFilePDF.txt").empty());
    EXPECT_TRUE(LoadFileRows(Images() + "CasemapLoadFileTIFF.txt").empty());
    EXPECT_TRUE(LoadFileRows(Images() + "CasemapLoadFileTEXT.txt").empty());

    // The Opticon file cannot be created: nothing further is written.
    m_job.m_strOutputFolder = m_dir.File("blocked/").c_str();
    std::filesystem::create_directories(m_dir.File("blocked/TIFF and TEXT/OpticonLoadFile.log"));
    CStringArray paths;
    paths.Add(WritePdf("a.pdf", {"alpha"}).c_str());
    EXPECT_FALSE(m_job.ExportLitigationFiles(paths, nullptr, nullptr));
    EXPECT_FALSE(Exists(m_dir.File("blocked/TIFF and TEXT/ConversionReport.txt")));
    EXPECT_FALSE(Exists(m_dir.File("blocked/PDF/File_1_a_Page_1.pdf")));
    EXPECT_FALSE(Exists(m_dir.File("blocked/PDF/LoadFilePDF.txt")));
}

// Cancel raises the user's cancel at the next file: the files opened so far
// keep what was written and no load file is made.
TEST_F(LitigationExportTest, CancelEndsTheExportWithoutLoadFiles)
{
    CStringArray paths;
    paths.Add(WritePdf("a.pdf", {"alpha"}).c_str());
    m_job.m_strOutputFolder = Out().c_str();
    pdfhost::RequestCancel();
    const host::FrameResult frame = host::RunInFrame([&] { m_job.ExportLitigationFiles(paths, nullptr, nullptr); });
    pdfhost::ClearCancel();
    ASSERT_TRUE(frame.Failed());
    EXPECT_TRUE(IsCanceledByUser(frame.Code()));
    EXPECT_EQ(testsupport::ReadFile(Images() + "ConversionReport.txt"), "");
    EXPECT_FALSE(Exists(Out() + "PDF/File_1_a_Page_1.pdf"));
    EXPECT_FALSE(Exists(Out() + "PDF/LoadFilePDF.txt"));
    EXPECT_FALSE(Exists(Images() + "CasemapLoadFileTIFF.txt"));
}

// The CaseMap load file of the TIFF export numbers its rows with as many
// digits as the page count has.
TEST_F(LitigationExportTest, CaseMapRowsTakeTheDigitsOfThePageCount)
{
    struct Case {
        int pages;
        std::string first;
        std::string last;
    };
    const std::string folder = m_dir.File("tiff/");
    std::filesystem::create_directories(folder);
    for (const Case& c : {Case{9, "_Page_1", "_Page_9"}, Case{10, "_Page_01", "_Page_10"},
                          Case{100, "_Page_001", "_Page_100"}}) {
        std::filesystem::remove(folder + "CaseMapLoadFile.txt");
        ASSERT_TRUE(m_job.WriteCaseMapLoadFile(folder.c_str(), c.pages));
        const std::vector<std::string> lines = Lines(folder + "CaseMapLoadFile.txt");
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.pages) + 1);
        EXPECT_EQ(lines[0], "Linked File,\tBates - Begin");
        EXPECT_EQ(lines[1], folder + "TIFF Export" + c.first + ".tif, TIFF Export" + c.first);
        EXPECT_EQ(lines.back(), folder + "TIFF Export" + c.last + ".tif, TIFF Export" + c.last);
    }
    // A second file gets "_1"; a one-page export names the image the host
    // wrote under the document's own name.
    testsupport::WriteFile(folder + "TIFF Export.tif", "image");
    ASSERT_TRUE(m_job.WriteCaseMapLoadFile(folder.c_str(), 1));
    EXPECT_EQ(LoadFileRows(folder + "CaseMapLoadFile_1.txt"), (std::vector<std::string>{folder + "TIFF Export.tif"}));
}

// A one-page document: its image under the document's own name, listed;
// without the load-file option no load file; a file that does not open
// exports nothing.
TEST_F(LitigationExportTest, CombinedDocumentExportOfOnePageAndFailures)
{
    const std::string single = WritePdf("single.pdf", {"one page"});
    ASSERT_TRUE(m_job.ExportCombinedDocumentToTIFF(single.c_str(), Out().c_str()));
    EXPECT_EQ(LoadFileRows(Out() + "TIFF/CaseMapLoadFile.txt"),
              (std::vector<std::string>{Out() + "TIFF/TIFF Export.tif"}));
    ExpectTiffImage(Out() + "TIFF/TIFF Export.tif");

    m_job.m_bTIFFLoadFile = false;
    ASSERT_TRUE(m_job.ExportCombinedDocumentToTIFF(single.c_str(), Out().c_str()));
    EXPECT_FALSE(Exists(Out() + "TIFF/CaseMapLoadFile_1.txt"));

    // The image cannot be written: with messages on, the user is told.
    m_job.m_bTIFFLoadFile = true;
    m_job.m_bShowMessages = true;
    std::filesystem::create_directories(m_dir.File("blocked/TIFF/TIFF Export.tif/in the way"));
    foundationtest::HostTableOverride view(host::TableId::AcroView);
    view.Set(host::AcroView::AlertNote, &RecordAlert);
    g_alerts.clear();
    EXPECT_FALSE(m_job.ExportCombinedDocumentToTIFF(single.c_str(), m_dir.File("blocked").c_str()));
    EXPECT_EQ(g_alerts, (std::vector<std::string>{"Conversion to TIFF format did not complete successefully."}));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("blocked/TIFF/CaseMapLoadFile.txt")));

    testsupport::WriteFile(m_dir.File("broken.pdf"), "%PDF-1.7 nothing else");
    EXPECT_FALSE(m_job.ExportCombinedDocumentToTIFF(m_dir.File("broken.pdf").c_str(), m_dir.File("other").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("other/TIFF/CaseMapLoadFile.txt")));
}

// The driver runs both exports after combining its outputs.
TEST_F(LitigationExportTest, ExtractionRunExportsTheCombinedDocumentAndEveryOutput)
{
    WritePdf("src.pdf", {"first input page", "second input page"});
    WritePdf("inner.pdf", {"inner one", "inner two", "inner three"});
    int status = -1;
    testsupport::RunCommand("qpdf " + ShellQuote(m_dir.File("src.pdf")) + " " + ShellQuote(m_dir.File("in.pdf")) +
                                " --add-attachment " + ShellQuote(m_dir.File("inner.pdf")) + " -- 2>&1",
                            &status);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(RunWithExports({m_dir.File("in.pdf")}));
    EXPECT_EQ(ExpectRunExported(0), 2);
}

// Real documents: a portfolio of a JPEG, two PDFs and a table, with its
// attachments converted and combined, and a two-page form with annotations.
TEST_F(LitigationExportTest, RealDocumentsExportEveryPage)
{
    MORVANTIS_REQUIRE_FIXTURE(portfolio, "portfolios/formkiq__collection.pdf");
    MORVANTIS_REQUIRE_FIXTURE(form, "forms/qpdf__fields-two-pages.pdf");
    RunWithExports({portfolio, form});
    EXPECT_GE(ExpectRunExported(0.01), 3);
}

}  // namespace
