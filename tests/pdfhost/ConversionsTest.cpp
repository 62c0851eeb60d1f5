#include "ViewerTestBase.h"

#include <algorithm>
#include <set>
#include <cstdio>
#include <sstream>
#include <tuple>

namespace {

struct Handler {
    host::AVConversionHandler record;
    std::string id;
    std::vector<std::string> extensions;
};

bool CollectHandler(const host::AVConversionHandlerRecord* record, void* client)
{
    Handler handler{record, record->uniqueId, {}};
    for (uint16_t i = 0; i < record->fileDescCount; ++i)
        handler.extensions.push_back(record->fileDescs[i].extension);
    static_cast<std::vector<Handler>*>(client)->push_back(handler);
    return true;
}

bool StopAtFirst(const host::AVConversionHandlerRecord*, void* client)
{
    ++*static_cast<int*>(client);
    return false;
}

void CollectReport(int32_t type, host::ASErrorCode, host::ASText message, void* client)
{
    static_cast<std::vector<std::string>*>(client)->push_back(
        std::to_string(type) + " " + host::ASExtra::TextAsEncoded(message, host::kHostEncodingUTF8));
}

// The value of a pdfinfo field ("Pages", "Page size"), trimmed.
std::string InfoField(const std::string& info, const std::string& field)
{
    size_t at = info.find(field + ":");
    if (at == std::string::npos)
        return std::string();
    size_t start = info.find_first_not_of(' ', at + field.size() + 1);
    size_t end = info.find('\n', start);
    return info.substr(start, end - start);
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

class ConversionsTest : public ViewerTestBase {
protected:
    static std::vector<Handler> Handlers(bool toPdf)
    {
        std::vector<Handler> handlers;
        if (toPdf)
            host::AcroView::EnumToPDFConverters(&CollectHandler, &handlers);
        else
            host::AcroView::EnumFromPDFConverters(&CollectHandler, &handlers);
        return handlers;
    }

    static host::AVConversionHandler ByExtension(const std::string& extension)
    {
        for (const Handler& handler : Handlers(true))
            if (std::find(handler.extensions.begin(), handler.extensions.end(), extension) != handler.extensions.end())
                return handler.record;
        return nullptr;
    }

    static host::AVConversionHandler ById(const std::string& id)
    {
        for (const Handler& handler : Handlers(false))
            if (handler.id == id)
                return handler.record;
        return nullptr;
    }

    static host::ASPath Path(const std::string& path)
    {
        return host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(), host::ASPath{});
    }

    host::AVConversionStatus Status()
    {
        host::AVConversionStatus status;
        status.size = sizeof status;
        status.report = &CollectReport;
        status.reportClient = &m_reports;
        return status;
    }

    int32_t ToPdf(const std::string& file, host::PDDoc& doc)
    {
        host::AVConversionHandler handler = ByExtension(file.substr(file.find_last_of('.') + 1));
        EXPECT_NE(handler, nullptr) << file;
        host::ASPath path = Path(file);
        host::AVConversionStatus status = Status();
        int32_t result = host::AcroView::ConvertToPDF(handler, host::ASCab{}, 0, path, host::ASFileSys{}, &doc, &status);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return result;
    }

    int32_t FromPdf(const std::string& id, host::PDDoc doc, const std::string& target, host::ASCab settings = {})
    {
        host::ASPath path = Path(target);
        host::AVConversionStatus status = Status();
        int32_t result =
            host::AcroView::ConvertFromPDF(ById(id), settings, 0, doc, path, host::ASFileSys{}, &status);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return result;
    }

    static host::PDDoc Open(const std::string& file)
    {
        host::ASPath path = Path(file);
        host::PDDoc doc = host::PDModel::DocOpen(path, host::ASFileSys{}, nullptr, true);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return doc;
    }

    // Saves the document through the host; false when the host cannot save
    // yet.
    static bool Save(host::PDDoc doc, const std::string& file)
    {
        host::ASPath path = Path(file);
        host::PDDocSaveParams params;
        params.size = sizeof params;
        params.saveFlags = host::kSaveFull;
        params.newPath = path;
        bool saved = true;
        try {
            host::PDModel::DocSaveWithParams(doc, &params);
        } catch (const host::HostError& error) {
            EXPECT_EQ(error.Code(), host::kErrNotImplemented) << error.what();
            saved = false;
        }
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return saved;
    }

    static std::string Oracle(const std::string& command, const std::string& file, const std::string& after = "")
    {
        return testsupport::RunCommand(command + " " + testsupport::ShellQuote(file) + after + " 2>&1");
    }

    std::vector<std::string> m_reports;
};

TEST_F(ConversionsTest, HandlersHaveUniqueNamesAndExtensions)
{
    std::set<std::string> ids;
    for (bool toPdf : {true, false}) {
        for (const Handler& handler : Handlers(toPdf)) {
            EXPECT_TRUE(ids.insert(handler.id).second) << handler.id;
            EXPECT_EQ(handler.record->canConvert, 1);
            EXPECT_FALSE(handler.extensions.empty()) << handler.id;
        }
    }
    for (const char* extension : {"jpg", "jpeg", "png", "tif", "tiff", "txt", "htm", "html"})
        EXPECT_NE(ByExtension(extension), nullptr) << extension;
    ASSERT_NE(ById("com.adobe.acrobat.plain-text"), nullptr);
    ASSERT_NE(ById("com.adobe.acrobat.tiff"), nullptr);
    EXPECT_EQ(ById("com.adobe.acrobat.tiff")->fileDescs[0].extension, std::string("tif"));
    int calls = 0;
    host::AcroView::EnumToPDFConverters(&StopAtFirst, &calls);
    EXPECT_EQ(calls, 1);
}

TEST_F(ConversionsTest, ImagesBecomeOnePagePerImage)
{
    // Two-inch pages rendered at 100 dpi: 200 pixels that make 144 points again.
    std::string source = MakePdf("source.pdf", {"first page", "second page", "third page"}, "0 0 144 144");
    auto render = [&](const std::string& format, const std::string& prefix, bool single) {
        testsupport::RunCommand("pdftoppm -" + format + " -r 100 " + (single ? "-singlefile " : "") +
                                testsupport::ShellQuote(source) + " " + testsupport::ShellQuote(m_dir.File(prefix)));
    };
    render("png", "page", true);
    render("jpeg", "photo", true);
    render("tiff", "scan", false);
    testsupport::RunCommand("tiffcp " + testsupport::ShellQuote(m_dir.File("scan-1.tif")) + " " +
                            testsupport::ShellQuote(m_dir.File("scan-2.tif")) + " " +
                            testsupport::ShellQuote(m_dir.File("scan-3.tif")) + " " +
                            testsupport::ShellQuote(m_dir.File("scans.tif")));
    struct Case {
        std::string file;
        int pages;
    };
    const Case cases[] = {{"page.png", 1}, {"photo.jpg", 1}, {"scans.tif", 3}};
    for (const Case& c : cases) {
        host::PDDoc doc{};
        ASSERT_EQ(ToPdf(m_dir.File(c.file), doc), host::kConversionSuccess) << c.file;
        ASSERT_FALSE(host::IsNull(doc));
        EXPECT_EQ(host::PDModel::DocPageCount(doc), c.pages) << c.file;
        std::string saved = m_dir.File(c.file + ".pdf");
        if (Save(doc, saved)) {
            std::string info = Oracle("pdfinfo", saved);
            EXPECT_EQ(InfoField(info, "Pages"), std::to_string(c.pages)) << info;
            EXPECT_EQ(InfoField(info, "Page size"), "144 x 144 pts") << info;
        }
        host::PDModel::DocClose(doc);
    }
    EXPECT_TRUE(m_reports.empty());
}

TEST_F(ConversionsTest, TextIsLaidOutOnPagesAndReadsBackWordForWord)
{
    std::string text = "caf\xC3\xA9 au\tlait\r\n";
    for (int i = 1; i <= 70; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::string longLine;
    for (int i = 0; i < 30; ++i)
        longLine += "word" + std::to_string(i) + " ";
    text += longLine + "\n\fafter the form feed\n";
    std::string file = m_dir.File("notes.txt");
    testsupport::WriteFile(file, text);

    host::PDDoc doc{};
    ASSERT_EQ(ToPdf(file, doc), host::kConversionSuccess);
    // 60 lines a page: 71 lines before the long one, which wraps into 3.
    EXPECT_EQ(host::PDModel::DocPageCount(doc), 3);
    std::string exported = m_dir.File("notes.out.txt");
    ASSERT_EQ(FromPdf("com.adobe.acrobat.plain-text", doc, exported), host::kConversionSuccess);
    EXPECT_EQ(Words(testsupport::ReadFile(exported)), Words(text));
    std::string saved = m_dir.File("notes.pdf");
    if (Save(doc, saved)) {
        EXPECT_EQ(Words(Oracle("pdftotext -enc UTF-8", saved, " -")), Words(text));
        EXPECT_EQ(InfoField(Oracle("pdfinfo", saved), "Pages"), "3");
    }
    host::PDModel::DocClose(doc);

    testsupport::WriteFile(m_dir.File("empty.txt"), "");
    ASSERT_EQ(ToPdf(m_dir.File("empty.txt"), doc), host::kConversionSuccess);
    EXPECT_EQ(host::PDModel::DocPageCount(doc), 1);
    host::PDModel::DocClose(doc);
}

TEST_F(ConversionsTest, HtmlIsLaidOutOnLetterPages)
{
    std::string html = "<html><head><title>T</title></head><body><h1>Summary &amp; more</h1>";
    for (int i = 1; i <= 120; ++i)
        html += "<p>paragraph " + std::to_string(i) + "</p>";
    html += "</body></html>";
    std::string file = m_dir.File("page.htm");
    testsupport::WriteFile(file, html);
    host::PDDoc doc{};
    ASSERT_EQ(ToPdf(file, doc), host::kConversionSuccess);
    const int pages = host::PDModel::DocPageCount(doc);
    EXPECT_GT(pages, 1);
    std::string saved = m_dir.File("page.pdf");
    if (Save(doc, saved)) {
        const std::string text = Oracle("pdftotext", saved, " -");
        EXPECT_NE(text.find("Summary & more"), std::string::npos) << text;
        EXPECT_NE(text.find("paragraph 120"), std::string::npos);
        EXPECT_EQ(text.find("<p>"), std::string::npos);
        EXPECT_EQ(InfoField(Oracle("pdfinfo", saved), "Page size"), "612 x 792 pts (letter)");
    }
    host::PDModel::DocClose(doc);
}

// Each word pdftotext -bbox finds, with its left and right edges.
std::vector<std::tuple<std::string, double, double>> WordEdges(const std::string& bbox)
{
    std::vector<std::tuple<std::string, double, double>> words;
    std::istringstream in(bbox);
    std::string line;
    while (std::getline(in, line)) {
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        size_t at = line.find("<word ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                        &xMax, &yMax) != 4)
            continue;
        size_t start = line.find('>', at) + 1;
        words.emplace_back(line.substr(start, line.find("</word>") - start), xMin, xMax);
    }
    return words;
}

TEST_F(ConversionsTest, HtmlTextInStandardFontsIsWrittenWithThemUnembedded)
{
    // The same text alone, and with a rule (drawn as a path) after it: the
    // first is written with the standard fonts, the second by the engine's
    // writer with its fonts embedded, the words in both at the same places.
    const std::string text =
        "<h1>Cover &amp; Summary</h1><h4>Processing: caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D</h4>"
        "<p>plain <i>italic</i> <a href=\"file:///tmp/x\">/tmp/x</a> <span style=\"font-family: courier\">mono</span> <b>bold</b> "
        "<span style=\"font-family: times\">serif</span> fixtures</p>";
    const struct {
        const char* name;
        const char* extra;
        bool embedded;
    } cases[] = {{"text", "", false}, {"rule", "<hr/>", true}};
    std::vector<std::vector<std::tuple<std::string, double, double>>> edges;
    for (const auto& c : cases) {
        std::string file = m_dir.File(std::string(c.name) + ".htm");
        testsupport::WriteFile(file, "<html><body style=\"font-family: arial\">" + text + c.extra + "</body></html>");
        host::PDDoc doc{};
        ASSERT_EQ(ToPdf(file, doc), host::kConversionSuccess) << c.name;
        std::string saved = m_dir.File(std::string(c.name) + ".pdf");
        ASSERT_TRUE(Save(doc, saved));
        host::PDModel::DocClose(doc);
        const std::string fonts = Oracle("pdffonts", saved);
        EXPECT_EQ(fonts.find(" yes ") != std::string::npos, c.embedded) << c.name << "\n" << fonts;
        if (!c.embedded) {
            for (const char* font : {"Helvetica-Bold ", "Helvetica ", "Helvetica-Oblique ", "Courier ", "Times-Roman "})
                EXPECT_NE(fonts.find(font), std::string::npos) << font << "\n" << fonts;
        }
        // The layout joins "fi" into one glyph; the standard fonts write its
        // characters.
        std::vector<std::string> words{"Cover",  "&",      "Summary", "Processing:", "caf\xC3\xA9",
                                       "\xE2\x80\x9Cquoted\xE2\x80\x9D", "plain", "italic",  "/tmp/x",
                                       "mono",   "bold",   "serif",   "fixtures"};
        if (c.embedded)
            words.back() = "\xEF\xAC\x81xtures";
        EXPECT_EQ(Words(Oracle("pdftotext", saved, " -")), words) << c.name;
        EXPECT_NE(Oracle("qpdf --check", saved).find("No syntax or stream encoding errors"), std::string::npos);
        edges.push_back(WordEdges(Oracle("pdftotext -bbox", saved, " -")));
    }
    ASSERT_EQ(edges[0].size(), 13u);
    ASSERT_EQ(edges[0].size(), edges[1].size());
    for (size_t i = 0; i < edges[0].size(); ++i) {
        if (i + 1 < edges[0].size()) {
            EXPECT_EQ(std::get<0>(edges[0][i]), std::get<0>(edges[1][i]));
        }
        EXPECT_NEAR(std::get<1>(edges[0][i]), std::get<1>(edges[1][i]), 0.01) << std::get<0>(edges[0][i]);
        EXPECT_NEAR(std::get<2>(edges[0][i]), std::get<2>(edges[1][i]), 0.01) << std::get<0>(edges[0][i]);
    }
}

TEST_F(ConversionsTest, TextExportMatchesPdftotextInWords)
{
    std::string source = MakePdf("source.pdf", {"Alpha beta gamma", "delta (epsilon) zeta", "eta theta"});
    host::PDDoc doc = Open(source);
    std::string target = m_dir.File("source.txt");
    ASSERT_EQ(FromPdf("com.adobe.acrobat.plain-text", doc, target), host::kConversionSuccess);
    std::string exported = testsupport::ReadFile(target);
    EXPECT_EQ(Words(exported), Words(Oracle("pdftotext", source, " -")));
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\f'), 3);
    EXPECT_NE(exported.find("gamma\r\n"), std::string::npos);
    host::PDModel::DocClose(doc);

    // Text drawn below the page's box is not on the page.
    host::PDDoc off = Open(MakePdf("off.pdf", {"hidden words"}, "0 40 612 792"));
    ASSERT_EQ(FromPdf("com.adobe.acrobat.plain-text", off, m_dir.File("off.txt")), host::kConversionSuccess);
    EXPECT_EQ(Words(testsupport::ReadFile(m_dir.File("off.txt"))), std::vector<std::string>{});
    host::PDModel::DocClose(off);
}

TEST_F(ConversionsTest, TiffExportWritesOneFilePerPage)
{
    std::string source = MakePdf("source.pdf", {"one", "two", "three"});
    host::PDDoc doc = Open(source);
    host::ASCab settings = host::ASExtra::CabNew();
    host::ASExtra::CabPutInt(settings, "Resolution", 36);
    ASSERT_EQ(FromPdf("com.adobe.acrobat.tiff", doc, m_dir.File("out.tif"), settings), host::kConversionSuccess);
    host::ASExtra::CabDestroy(settings);
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out.tif")));
    for (int page = 1; page <= 3; ++page) {
        std::string file = m_dir.File("out_Page_" + std::to_string(page) + ".tif");
        std::string info = Oracle("tiffinfo", file);
        EXPECT_NE(info.find("Image Width: 306 Image Length: 396"), std::string::npos) << info;
    }
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out_Page_4.tif")));
    host::PDModel::DocClose(doc);

    host::PDDoc single = Open(MakePdf("single.pdf", {"only"}));
    ASSERT_EQ(FromPdf("com.adobe.acrobat.tiff", single, m_dir.File("single.tiff")), host::kConversionSuccess);
    EXPECT_NE(Oracle("tiffinfo", m_dir.File("single.tiff")).find("Image Width: 1275"), std::string::npos);
    host::PDModel::DocClose(single);

    // Page numbers take as many digits as the page count.
    host::PDDoc ten = Open(MakePdf("ten.pdf", std::vector<std::string>(10, "page")));
    settings = host::ASExtra::CabNew();
    host::ASExtra::CabPutInt(settings, "Resolution", 9);
    ASSERT_EQ(FromPdf("com.adobe.acrobat.tiff", ten, m_dir.File("ten.tif"), settings), host::kConversionSuccess);
    host::ASExtra::CabDestroy(settings);
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("ten_Page_01.tif")));
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("ten_Page_10.tif")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("ten_Page_1.tif")));
    host::PDModel::DocClose(ten);
}

TEST_F(ConversionsTest, FailuresAreReportedAndCancelStopsTheWork)
{
    testsupport::WriteFile(m_dir.File("fake.png"), "not an image");
    host::PDDoc doc{};
    EXPECT_EQ(ToPdf(m_dir.File("fake.png"), doc), host::kConversionFailed);
    EXPECT_TRUE(host::IsNull(doc));
    ASSERT_EQ(m_reports.size(), 1u);
    EXPECT_EQ(m_reports[0].substr(0, 2), "2 ");
    EXPECT_NE(m_reports[0].find("fake.png"), std::string::npos) << m_reports[0];
    EXPECT_EQ(ToPdf(m_dir.File("missing.jpg"), doc), host::kConversionFailed);

    host::AVConversionHandlerRecord forged = *ById("com.adobe.acrobat.tiff");
    host::ASPath path = Path(m_dir.File("x.tif"));
    EXPECT_THROW(host::AcroView::ConvertToPDF(&forged, host::ASCab{}, 0, path, host::ASFileSys{}, &doc, nullptr),
                 host::HostError);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);

    host::PDDoc source = Open(MakePdf("source.pdf", {"one", "two"}));
    pdfhost::RequestCancel();
    m_reports.clear();
    EXPECT_EQ(FromPdf("com.adobe.acrobat.tiff", source, m_dir.File("out.tif")), host::kConversionCancelled);
    EXPECT_TRUE(m_reports.empty());
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out_Page_1.tif")));
    host::PDModel::DocClose(source);
}

}  // namespace
