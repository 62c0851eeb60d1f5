/*
 * Builds small image, text, HTML and PDF inputs, converts them through the host's converter
 * records or through pdfhost::ConvertFileToPdfFile, and checks the results. The helpers at the top
 * write byte-exact image headers and turn tool output into values that can be compared. The
 * fixture's ToPdf and FromPdf look up a converter, run it and gather its reports in m_reports.
 * Outside programs such as pdfinfo, pdftotext, mutool and tiffinfo then give a second opinion on
 * what was written. The HTML tests also compare two layouts of one page, the host's own and the
 * engine's, and check which pages the host declines.
 */
#include "ViewerTestBase.h"

#include "pdfhost/FileConversion.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <cstdio>
#include <sstream>
#include <tuple>

#include <unistd.h>

namespace {

// A converter as the enumeration showed it. The id and extensions are copied into strings, while
// record stays the host's pointer, because the conversion calls take that pointer.
struct Handler {
    host::AVConversionHandler record;
    std::string id;
    std::vector<std::string> extensions;
};

// Enumeration callback: client must point to a std::vector<Handler>. Returning true asks for the
// next record, so the vector ends up with the whole list in the host's order.
bool CollectHandler(const host::AVConversionHandlerRecord* record, void* client)
{
    Handler handler{record, record->uniqueId, {}};
    for (uint16_t i = 0; i < record->fileDescCount; ++i)
        handler.extensions.push_back(record->fileDescs[i].extension);
    static_cast<std::vector<Handler>*>(client)->push_back(handler);
    return true;
}

// Returns false at once, so the counter stays at 1 if the enumeration honours the answer; a higher
// count means that it went on regardless.
bool StopAtFirst(const host::AVConversionHandlerRecord*, void* client)
{
    ++*static_cast<int*>(client);
    return false;
}

// Stores a report as its type number, a space and the message in UTF-8, so a report of type 2
// starts with "2 ". The client must be a vector of strings, which Status() sets to m_reports.
void CollectReport(int32_t type, host::ASErrorCode, host::ASText message, void* client)
{
    static_cast<std::vector<std::string>*>(client)->push_back(
        std::to_string(type) + " " + host::ASExtra::TextAsEncoded(message, host::kHostEncodingUTF8));
}

// The value of a pdfinfo field ("Pages", "Page size"), trimmed.
std::string InfoField(const std::string& info, const std::string& field)
{
    // The colon belongs to the search: it makes the field name match up to its end, so asking for
    // "Page" would not stop at "Pages:".
    size_t at = info.find(field + ":");
    if (at == std::string::npos)
        return std::string();
    // Skips the padding that lines the values up: "Pages:          3" followed by a line end gives
    // "3". A field that was not found has already returned an empty string.
    size_t start = info.find_first_not_of(' ', at + field.size() + 1);
    size_t end = info.find('\n', start);
    return info.substr(start, end - start);
}

// Splits at any white space, which includes tabs, carriage returns and form feeds. Two texts
// therefore compare equal when their words and word order agree, however their lines and pages are
// broken.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Image files whose headers declare a size their few bytes do not hold.
std::string BigEndian(uint32_t value, int bytes)
{
    // Highest byte first: 40000 is 0x9C40, so two bytes of it are 9C 40. At most four bytes may be
    // asked for, since a 32-bit value cannot be shifted further.
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string LittleEndian(uint32_t value, int bytes)
{
    // Lowest byte first, and bits above the requested bytes are dropped: 5 in two bytes is 05 00.
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A chunk is the length, the type, the data and a checksum. The length counts the data alone,
// while the checksum covers the type as well, so an empty IEND still has a checksum to carry.
std::string PngChunk(const std::string& type, const std::string& data)
{
    // The CRC-32 register starts as all ones and is complemented when written out; a reader
    // rejects the chunk if either step is left out.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : type + data) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would flip the
        // upper 24 bits of the register too.
        crc ^= static_cast<unsigned char>(c);
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in just when the bit shifted out is 1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return BigEndian(static_cast<uint32_t>(data.size()), 4) + type + data + BigEndian(~crc, 4);
}

// A PNG of the colour type (0 grey, 2 RGB, 6 RGB with transparency) whose data
// is one stored (uncompressed) zlib block of a row.
std::string Png(uint32_t width, uint32_t height, char colourType)
{
    // A filter byte and four bytes of pixels, five in all, whatever width the header declares.
    const std::string row(1 + 4, '\0');
    // The two zlib header bytes are followed by the mark of a final stored block, then the length
    // 5 and its complement, FA FF. The closing Adler-32 of five zero bytes is 0x00050001: the low
    // sum stays 1 and the high sum adds that 1 five times.
    const std::string zlib = std::string("\x78\x01\x01", 3) + LittleEndian(5, 2) + LittleEndian(0xFFFF ^ 5, 2) + row +
                             BigEndian(0x00050001, 4);
    // IHDR holds 13 bytes: width, height, a bit depth of 8, the colour type, and three zeros for
    // compression, filter and interlace. The size refusals rest on these fields, as the data is
    // far too short for them.
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           PngChunk("IHDR", BigEndian(width, 4) + BigEndian(height, 4) + "\x08" + colourType + std::string(3, '\0')) +
           PngChunk("IDAT", zlib) + PngChunk("IEND", "");
}

// A grey baseline JPEG header (frame and scan), no data.
std::string GreyJpeg(uint16_t width, uint16_t height)
{
    // The explicit counts 7 and 18 matter, because both literals contain zero bytes and a plain C
    // string would end at the first one. A JPEG frame gives the height before the width, the
    // reverse of the parameters here.
    return std::string("\xFF\xD8\xFF\xC0\x00\x0B\x08", 7) + BigEndian(height, 2) + BigEndian(width, 2) +
           std::string("\x01\x01\x11\x00\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x00\x00\xFF\xD9", 18);
}

// An uncompressed grey TIFF (little-endian) of one page a size, each page's
// strip the same 4 bytes.
std::string GreyTiff(const std::vector<std::pair<uint32_t, uint32_t>>& pages)
{
    // A directory is a two-byte count, nine entries of 12 bytes and a four-byte link, 114 bytes in
    // all. The constant has to match the number of entry() calls below, as the offsets are worked
    // out from it.
    const uint32_t entries = 9, ifdSize = 2 + entries * 12 + 4;
    std::string tiff = std::string("II*\0", 4) + LittleEndian(8, 4);
    // The shared strip lies after the 8-byte header and all the directories: with three pages at 8
    // + 3 * 114 = 350.
    const uint32_t strip = 8 + static_cast<uint32_t>(pages.size()) * ifdSize;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Writes one 12-byte entry holding a single value. A short (type 3) fills the first two of
        // the four value bytes and is padded with zeros; a long (type 4) takes all four.
        auto entry = [](uint16_t tag, uint16_t type, uint32_t value) {
            return LittleEndian(tag, 2) + LittleEndian(type, 2) + LittleEndian(1, 4) +
                   (type == 3 ? LittleEndian(value, 2) + std::string(2, '\0') : LittleEndian(value, 4));
        };
        // TIFF wants the entries in ascending order of their tags. Rows per strip (278) equals the
        // page height, so a page has one strip, and its byte count (279) claims just the four
        // bytes that exist.
        tiff += LittleEndian(entries, 2) + entry(256, 4, pages[i].first) + entry(257, 4, pages[i].second) +
                entry(258, 3, 8) + entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, strip) + entry(277, 3, 1) +
                entry(278, 4, pages[i].second) + entry(279, 4, 4);
        // Links to the next directory, so the first of three pages points to 8 + 114 = 122; a zero
        // ends the chain on the last page.
        tiff += LittleEndian(i + 1 < pages.size() ? 8 + static_cast<uint32_t>(i + 1) * ifdSize : 0, 4);
    }
    return tiff + std::string(4, '\x80');
}

// Gives the tests converter lookup, conversion in both directions, and opening and saving.
// Documents handed out by ToPdf and Open belong to the test, which closes them, while the helpers
// release the host paths they create.
class ConversionsTest : public ViewerTestBase {
protected:
    // Asks the host again on each call, so nothing is cached between lookups. The flag chooses the
    // direction: true for converters that make PDFs, false for those that read them.
    static std::vector<Handler> Handlers(bool toPdf)
    {
        std::vector<Handler> handlers;
        if (toPdf)
            host::AcroView::EnumToPDFConverters(&CollectHandler, &handlers);
        else
            host::AcroView::EnumFromPDFConverters(&CollectHandler, &handlers);
        return handlers;
    }

    // Returns the first converter to PDF that lists the extension, or null. The match is exact:
    // lower case as the tests write it, and without the dot.
    static host::AVConversionHandler ByExtension(const std::string& extension)
    {
        for (const Handler& handler : Handlers(true))
            if (std::find(handler.extensions.begin(), handler.extensions.end(), extension) != handler.extensions.end())
                return handler.record;
        return nullptr;
    }

    // Searches the converters from PDF alone, so the id of a converter to PDF gives null here.
    static host::AVConversionHandler ById(const std::string& id)
    {
        for (const Handler& handler : Handlers(false))
            if (handler.id == id)
                return handler.record;
        return nullptr;
    }

    // The caller owns the returned path and has to hand it to ReleasePath when the host call that
    // uses it is done.
    static host::ASPath Path(const std::string& path)
    {
        return host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(), host::ASPath{});
    }

    // A fresh status for one conversion. It points at this fixture's m_reports, so what the
    // converter says is still there after the call has returned and the status is gone.
    host::AVConversionStatus Status()
    {
        host::AVConversionStatus status;
        status.size = sizeof status;
        status.report = &CollectReport;
        status.reportClient = &m_reports;
        return status;
    }

    // Converts a file with the converter that its extension selects and returns the host's result
    // code. On success doc holds a new document for the caller to close; the failure tests expect
    // it to be null.
    int32_t ToPdf(const std::string& file, host::PDDoc& doc)
    {
        // The text after the last dot decides: "scans.tif" looks up "tif". A name without a dot is
        // looked up whole, because npos + 1 wraps to 0.
        host::AVConversionHandler handler = ByExtension(file.substr(file.find_last_of('.') + 1));
        // An expectation rather than an assertion, since an ASSERT returns without a value and
        // this method has to return one.
        EXPECT_NE(handler, nullptr) << file;
        host::ASPath path = Path(file);
        host::AVConversionStatus status = Status();
        int32_t result = host::AcroView::ConvertToPDF(handler, host::ASCab{}, 0, path, host::ASFileSys{}, &doc, &status);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return result;
    }

    // Exports an open document with the converter of that id. The document and the settings stay
    // the caller's: it closes the one and destroys the other. Without settings a null cabinet is
    // passed, and the converter uses its defaults.
    int32_t FromPdf(const std::string& id, host::PDDoc doc, const std::string& target, host::ASCab settings = {})
    {
        host::ASPath path = Path(target);
        host::AVConversionStatus status = Status();
        int32_t result =
            host::AcroView::ConvertFromPDF(ById(id), settings, 0, doc, path, host::ASFileSys{}, &status);
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return result;
    }

    // Opens a PDF through the host. The path is needed for the call alone and is released before
    // the document is handed over for the caller to close.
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
            // Not implemented is the one error that counts as a host that cannot save yet. Another
            // code fails the test here, and the false result still keeps the caller from reading a
            // file that was not written.
            EXPECT_EQ(error.Code(), host::kErrNotImplemented) << error.what();
            saved = false;
        }
        // Reached after a save and after a caught HostError alike, so the path is released either
        // way; params.newPath refers to it until then.
        host::AcroSupport::ReleasePath(host::ASFileSys{}, path);
        return saved;
    }

    // Runs a tool on the file and returns all it prints, errors included, so a failed check can
    // show why. The text in after follows the quoted file name: " -" makes pdftotext write to
    // standard output. Command and after reach the shell as they are.
    static std::string Oracle(const std::string& command, const std::string& file, const std::string& after = "")
    {
        return testsupport::RunCommand(command + " " + testsupport::ShellQuote(file) + after + " 2>&1");
    }

    // Adds up over all conversions of one test, so a test that counts the reports of a single
    // conversion clears it first.
    std::vector<std::string> m_reports;
};

// Checks the lists the other tests look things up in: ids, extensions, and that an enumeration can
// be stopped.
TEST_F(ConversionsTest, HandlersHaveUniqueNamesAndExtensions)
{
    std::set<std::string> ids;
    // One set serves both directions, so an id shared by a converter to PDF and a converter from
    // PDF fails as well.
    for (bool toPdf : {true, false}) {
        for (const Handler& handler : Handlers(toPdf)) {
            EXPECT_TRUE(ids.insert(handler.id).second) << handler.id;
            EXPECT_EQ(handler.record->canConvert, 1);
            EXPECT_FALSE(handler.extensions.empty()) << handler.id;
        }
    }
    for (const char* extension : {"jpg", "jpeg", "png", "tif", "tiff", "txt", "htm", "html"})
        EXPECT_NE(ByExtension(extension), nullptr) << extension;
    // Assertions, because the record is dereferenced just below.
    ASSERT_NE(ById("com.adobe.acrobat.plain-text"), nullptr);
    ASSERT_NE(ById("com.adobe.acrobat.tiff"), nullptr);
    EXPECT_EQ(ById("com.adobe.acrobat.tiff")->fileDescs[0].extension, std::string("tif"));
    int calls = 0;
    host::AcroView::EnumToPDFConverters(&StopAtFirst, &calls);
    EXPECT_EQ(calls, 1);
}

// Checks that an image keeps its physical size as a page, and that a TIFF of several images
// becomes as many pages.
TEST_F(ConversionsTest, ImagesBecomeOnePagePerImage)
{
    // Two-inch pages rendered at 100 dpi: 200 pixels that make 144 points again.
    std::string source = MakePdf("source.pdf", {"first page", "second page", "third page"}, "0 0 144 144");
    // With -singlefile pdftoppm names its output after the prefix alone, as in page.png; without
    // it the page number is added, as in scan-1.tif.
    auto render = [&](const std::string& format, const std::string& prefix, bool single) {
        testsupport::RunCommand("pdftoppm -" + format + " -r 100 " + (single ? "-singlefile " : "") +
                                testsupport::ShellQuote(source) + " " + testsupport::ShellQuote(m_dir.File(prefix)));
    };
    render("png", "page", true);
    render("jpeg", "photo", true);
    render("tiff", "scan", false);
    // Joins the three scans into one file, the input of the case that expects three pages.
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
        // The page count above comes from the open document; the checks on the file run if the
        // host is able to save.
        if (Save(doc, saved)) {
            // A page of 200 pixels at 100 dpi is 2 inches, or 144 points. If the converter ignored
            // the image's resolution and took a pixel for a point, the size would be 200 x 200
            // here.
            std::string info = Oracle("pdfinfo", saved);
            EXPECT_EQ(InfoField(info, "Pages"), std::to_string(c.pages)) << info;
            EXPECT_EQ(InfoField(info, "Page size"), "144 x 144 pts") << info;
        }
        host::PDModel::DocClose(doc);
    }
    // A successful conversion reports nothing, so one stray message from any of the cases fails
    // the test.
    EXPECT_TRUE(m_reports.empty());
}

// Sends a text to PDF and back, and compares words rather than lines, since wrapping and page
// breaks may move them.
TEST_F(ConversionsTest, TextIsLaidOutOnPagesAndReadsBackWordForWord)
{
    // Starts with a character of two UTF-8 bytes, a tab and a CR LF line end; the lines added
    // below end in LF alone, so both kinds occur in one file.
    std::string text = "caf\xC3\xA9 au\tlait\r\n";
    for (int i = 1; i <= 70; ++i)
        text += "line " + std::to_string(i) + "\n";
    std::string longLine;
    for (int i = 0; i < 30; ++i)
        longLine += "word" + std::to_string(i) + " ";
    // The form feed forces a page of its own. Page 1 takes 60 lines, page 2 the remaining 11 and
    // the 3 of the wrapped line, and the text after the form feed opens page 3.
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
        // UTF-8 output is asked for so that the accented word compares byte for byte with the
        // source text.
        EXPECT_EQ(Words(Oracle("pdftotext -enc UTF-8", saved, " -")), Words(text));
        EXPECT_EQ(InfoField(Oracle("pdfinfo", saved), "Pages"), "3");
    }
    host::PDModel::DocClose(doc);

    // An empty file still gives a document with one page, not a failure or a document without
    // pages.
    testsupport::WriteFile(m_dir.File("empty.txt"), "");
    ASSERT_EQ(ToPdf(m_dir.File("empty.txt"), doc), host::kConversionSuccess);
    EXPECT_EQ(host::PDModel::DocPageCount(doc), 1);
    host::PDModel::DocClose(doc);
}

// Checks that HTML flows over several pages, that its entities are decoded, and that its tags do
// not end up in the text.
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
    // The test asks for more than one page and no exact number, as that depends on the line
    // heights and margins of the layout.
    EXPECT_GT(pages, 1);
    std::string saved = m_dir.File("page.pdf");
    if (Save(doc, saved)) {
        const std::string text = Oracle("pdftotext", saved, " -");
        EXPECT_NE(text.find("Summary & more"), std::string::npos) << text;
        // The last paragraph proves that nothing was cut off after the first page.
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
        // All four edges are parsed because they stand in a row in the tool's output; the vertical
        // ones are then dropped. A line that does not yield all four numbers is skipped.
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        size_t at = line.find("<word ");
        if (at == std::string::npos ||
            std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin,
                        &xMax, &yMax) != 4)
            continue;
        size_t start = line.find('>', at) + 1;
        // Takes what stands between the end of the opening tag and the closing one. Entities stay
        // as the tool wrote them, which does no harm as long as both sides of a comparison come
        // from here.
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
    // The same body twice; the rule is the one difference, and it decides which writer produces
    // the file.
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
        // Saving is required here, unlike in the tests above, because all the checks read the
        // saved file.
        ASSERT_TRUE(Save(doc, saved));
        host::PDModel::DocClose(doc);
        const std::string fonts = Oracle("pdffonts", saved);
        // The search does not tell the columns of pdffonts apart. The plain case therefore passes
        // only if no font has a "yes" under embedded, subset or Unicode map.
        EXPECT_EQ(fonts.find(" yes ") != std::string::npos, c.embedded) << c.name << "\n" << fonts;
        if (!c.embedded) {
            // The space after each name keeps "Helvetica " from being satisfied by
            // "Helvetica-Bold" or "Helvetica-Oblique".
            for (const char* font : {"Helvetica-Bold ", "Helvetica ", "Helvetica-Oblique ", "Courier ", "Times-Roman "})
                EXPECT_NE(fonts.find(font), std::string::npos) << font << "\n" << fonts;
        }
        // The layout joins "fi" into one glyph; the standard fonts write its
        // characters.
        std::vector<std::string> words{"Cover",  "&",      "Summary", "Processing:", "caf\xC3\xA9",
                                       "\xE2\x80\x9Cquoted\xE2\x80\x9D", "plain", "italic",  "/tmp/x",
                                       "mono",   "bold",   "serif",   "fixtures"};
        // Reads back as the single ligature U+FB01, three bytes in UTF-8, followed by "xtures".
        if (c.embedded)
            words.back() = "\xEF\xAC\x81xtures";
        EXPECT_EQ(Words(Oracle("pdftotext", saved, " -")), words) << c.name;
        EXPECT_NE(Oracle("qpdf --check", saved).find("No syntax or stream encoding errors"), std::string::npos);
        // The order of the cases fixes the indexes below: edges[0] is the text case, edges[1] the
        // one with the rule.
        edges.push_back(WordEdges(Oracle("pdftotext -bbox", saved, " -")));
    }
    // Both sizes are asserted before the loop, which indexes the two lists with one counter.
    ASSERT_EQ(edges[0].size(), 13u);
    ASSERT_EQ(edges[0].size(), edges[1].size());
    for (size_t i = 0; i < edges[0].size(); ++i) {
        // The last word is spelled with a ligature in one file and with two letters in the other,
        // so its text is not compared; its edges still are.
        if (i + 1 < edges[0].size()) {
            EXPECT_EQ(std::get<0>(edges[0][i]), std::get<0>(edges[1][i]));
        }
        EXPECT_NEAR(std::get<1>(edges[0][i]), std::get<1>(edges[1][i]), 0.01) << std::get<0>(edges[0][i]);
        EXPECT_NEAR(std::get<2>(edges[0][i]), std::get<2>(edges[1][i]), 0.01) << std::get<0>(edges[0][i]);
    }
}

// A page as the engine reads it back: each glyph drawn, with its font,
// size, colour and origin, and the kinds of everything else drawn.
struct DrawnGlyph {
    std::string font;
    std::string text;
    std::vector<double> size;   // the text matrix's scale
    std::vector<double> colour;
    double x = 0, y = 0;
};
struct DrawnPages {
    int pages = 0;
    std::vector<std::string> boxes;
    std::vector<std::string> elements;  // the names of the trace's elements other than glyphs
    std::vector<DrawnGlyph> glyphs;
};

// Gives an attribute's value, or an empty string if the line does not have it. The leading space
// and the =" after the name make it match whole, so "x" is not found at the end of a longer name.
std::string Attribute(const std::string& line, const std::string& name)
{
    const size_t at = line.find(" " + name + "=\"");
    if (at == std::string::npos)
        return std::string();
    // The 3 covers the space, the equals sign and the opening quote around the name.
    const size_t start = at + name.size() + 3;
    return line.substr(start, line.find('"', start) - start);
}

// Reads numbers until the first thing that is not one, so "12 0 0 12" gives four values and an
// absent attribute gives none.
std::vector<double> Numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> numbers;
    double number = 0;
    while (in >> number)
        numbers.push_back(number);
    return numbers;
}

// Reads the trace line by line and carries the state along: a fill_text line sets the colour, a
// span line the font and scale, and each glyph after them takes the latest values. Nesting is not
// tracked.
DrawnPages ReadDrawnPages(const std::string& trace)
{
    DrawnPages drawn;
    std::istringstream in(trace);
    std::string line, font, colour, size;
    while (std::getline(in, line)) {
        const size_t open = line.find('<');
        if (open == std::string::npos)
            continue;
        // The name ends at a space, ">" or "/". A closing tag such as </span> therefore gives an
        // empty name, which is recorded too, so the comparison also notices where elements end.
        const std::string name = line.substr(open + 1, line.find_first_of(" >/", open + 1) - open - 1);
        if (name == "g") {
            DrawnGlyph glyph{font, Attribute(line, "unicode"), Numbers(size), Numbers(colour)};
            // std::stod throws on an empty string, so a glyph without a position stops the test
            // instead of passing as one at 0.
            glyph.x = std::stod(Attribute(line, "x"));
            glyph.y = std::stod(Attribute(line, "y"));
            drawn.glyphs.push_back(glyph);
            continue;
        }
        drawn.elements.push_back(name);
        if (name == "page") {
            ++drawn.pages;
            drawn.boxes.push_back(Attribute(line, "mediabox"));
        } else if (name == "fill_text") {
            colour = Attribute(line, "color");
        } else if (name == "span") {
            font = Attribute(line, "font");
            size = Attribute(line, "trm");
        }
    }
    return drawn;
}

// An object as mutool prints it, references and object numbers left out.
std::string ObjectText(const std::string& pdf, const std::string& path)
{
    std::string text = testsupport::RunCommand("mutool show " + testsupport::ShellQuote(pdf) + " " + path + " 2>&1");
    std::string kept;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the lines that open and close the object, as the number in them depends on the
        // order in which a writer stored its objects.
        if (line.find(" obj") != std::string::npos || line == "endobj")
            continue;
        // Turns "/Parent 12 0 R" into "/Parent R". The search goes back over the digits before " 0
        // R"; if they begin the line, npos + 1 gives 0 as the start. The replacement shortens the
        // line, so the loop comes to an end.
        for (size_t at = line.find(" 0 R"); at != std::string::npos; at = line.find(" 0 R")) {
            size_t start = line.find_last_not_of("0123456789", at - 1) + 1;
            line.replace(start, at + 4 - start, "R");
        }
        kept += line + "\n";
    }
    return kept;
}

// The escapes the plug-in's HTML pages use for their texts.
std::string EscapedText(const std::string& text)
{
    std::string escaped;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // ASCII letters, digits and the listed punctuation pass unchanged. All else, "&" and "<"
        // among them, becomes a numeric entity below.
        if (c < 0x80 && (std::isalnum(c) || std::strchr("?,!+-[]. \"'():", c) != nullptr)) {
            escaped += text[i++];
            continue;
        }
        // The first byte tells the length of a UTF-8 sequence. The text must hold whole sequences,
        // because the bytes that follow are read on the strength of this.
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the value bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 that is 3, then 3 * 64 + 41 = 233, written as &#233;.
        unsigned value = length == 1 ? c : c & (0x3F >> (length - 1));
        for (int k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        escaped += "&#" + std::to_string(value) + ";";
        i += length;
    }
    return escaped;
}

// Every character of the Windows code page the host lays out, in UTF-8, in
// words of eight.
std::vector<std::string> CodePageWords()
{
    // 0x80 - 0x9F, 0 where the code page has no character.
    const unsigned upper[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Starts with one empty word, so that words.back() is valid from the first character on.
    std::vector<std::string> words(1);
    int inWord = 0;
    for (unsigned code = 0x21; code <= 0xFF; ++code) {
        // Outside 0x80 to 0x9F the code equals the Unicode value; inside, the table gives it. Code
        // 0x80 becomes 0x20AC and is written below as E2 82 AC.
        const unsigned ucs = code >= 0x80 && code < 0xA0 ? upper[code - 0x80] : code;
        // Leaves out the unassigned codes, the delete character, the no-break space and the soft
        // hyphen. The host is expected to decline the last two, as
        // PagesOutsideThePlainSubsetAreLeftToTheEngine checks.
        if (ucs == 0 || code == 0x7F || code == 0xA0 || code == 0xAD)
            continue;
        // Taken anew for each character, as adding a word may move the vector's elements and leave
        // an older reference dangling.
        std::string& word = words.back();
        if (ucs < 0x80) {
            word += static_cast<char>(ucs);
        } else if (ucs < 0x800) {
            word += static_cast<char>(0xC0 | (ucs >> 6));
            word += static_cast<char>(0x80 | (ucs & 0x3F));
        } else {
            word += static_cast<char>(0xE0 | (ucs >> 12));
            word += static_cast<char>(0x80 | ((ucs >> 6) & 0x3F));
            word += static_cast<char>(0x80 | (ucs & 0x3F));
        }
        if (++inWord == 8) {
            words.emplace_back();
            inWord = 0;
        }
    }
    // A total divisible by eight would leave an empty word at the end. With the codes kept now
    // there are 215 characters: 26 words of eight and one of seven.
    if (words.back().empty())
        words.pop_back();
    return words;
}

// A processing cover page as the plug-in writes it.
std::string CoverPageHtml(const std::string& heading, const std::string& user, const std::string& buildDate,
                          const char* inputsLabel, const std::vector<std::string>& inputs, const std::string& output)
{
    // The target of the link stops at the first quote or angle bracket, which would end the
    // attribute or the tag, while the visible text keeps the whole path in escaped form.
    auto link = [](const std::string& path) {
        return "<a href=\"file://" + path.substr(0, path.find_first_of("\"<>")) + "\">" + EscapedText(path) + "</a>";
    };
    // The host's layout accepts a narrow structure, and
    // PagesOutsideThePlainSubsetAreLeftToTheEngine searches this text for exact pieces such as
    // "<br />" and the style block. A change to the markup has to be carried over there.
    std::string html = "<html><head><title>Processing Summary</title></head><style>body {font-family: arial;}</style>\n"
                       "<body>\n<h1>" + EscapedText(heading) + "</h1>\n<p>\n"
                       "<h4>Processing Date: " + EscapedText("Wed Dec 16 02:20:40 2026") + "</h4>"
                       "<h4>User Name: " + EscapedText(user) + "</h4>"
                       "<h4>Computer Name: " + EscapedText("build-host.example") + "</h4>"
                       "<h4>Adobe Acrobat Version: 0.0</h4>"
                       "<h4>Software Build Date: " + buildDate + "</h4></p>\n";
    // Without inputs the label is left out along with the list, and without an output its heading
    // is left out, so a page may end after the build date.
    if (!inputs.empty()) {
        html += std::string("<h4>") + inputsLabel + "</h4>\n";
        for (const std::string& input : inputs)
            html += link(input) + "<br />";
    }
    if (!output.empty())
        html += "<h4>Output Folder: " + link(output) + "</h4>\n";
    return html + "</body>\n</html>\n";
}

// Converts the page both ways and compares what the two PDF pages draw and
// the fonts they name; false when the host does not lay the page out.
void ExpectSamePages(const std::string& dir, const std::string& name, const std::string& html)
{
    SCOPED_TRACE(name);
    const std::string source = dir + "/" + name + ".htm";
    testsupport::WriteFile(source, html);
    const std::string host = dir + "/" + name + ".host.pdf";
    const std::string engine = dir + "/" + name + ".engine.pdf";
    std::string error;
    // The two modes rule out a fallback, so each file is known to come from the layout it is named
    // after. An assertion here leaves this function alone, and the caller goes on with its next
    // page.
    ASSERT_TRUE(pdfhost::ConvertFileToPdfFile(source, host, error, pdfhost::HtmlLayout::HostOnly)) << error;
    ASSERT_TRUE(pdfhost::ConvertFileToPdfFile(source, engine, error, pdfhost::HtmlLayout::EngineOnly)) << error;
    auto trace = [](const std::string& pdf) {
        return ReadDrawnPages(testsupport::RunCommand("mutool trace " + testsupport::ShellQuote(pdf) + " 2>&1"));
    };
    const DrawnPages byHost = trace(host);
    const DrawnPages byEngine = trace(engine);
    // Exactly one page is required, since the object comparison below looks at the first page
    // only.
    ASSERT_EQ(byEngine.pages, 1);
    EXPECT_EQ(byHost.pages, byEngine.pages);
    EXPECT_EQ(byHost.boxes, byEngine.boxes);
    EXPECT_EQ(byHost.elements, byEngine.elements);
    // Equal counts are asserted because one index walks both lists, and an empty list is refused
    // so that two blank pages cannot pass as the same.
    ASSERT_EQ(byHost.glyphs.size(), byEngine.glyphs.size());
    ASSERT_FALSE(byHost.glyphs.empty());
    for (size_t i = 0; i < byHost.glyphs.size(); ++i) {
        const DrawnGlyph& a = byHost.glyphs[i];
        const DrawnGlyph& b = byEngine.glyphs[i];
        EXPECT_EQ(a.font, b.font) << i;
        EXPECT_EQ(a.text, b.text) << i;
        // The scale and colour must have the same number of components before they are compared
        // one by one. They may differ by 0.0001 and the origins by 0.01, which leaves room for
        // rounding in the written numbers.
        ASSERT_EQ(a.size.size(), b.size.size());
        for (size_t k = 0; k < a.size.size(); ++k)
            EXPECT_NEAR(a.size[k], b.size[k], 1e-4) << i << " " << a.text;
        ASSERT_EQ(a.colour.size(), b.colour.size());
        for (size_t k = 0; k < a.colour.size(); ++k)
            EXPECT_NEAR(a.colour[k], b.colour[k], 1e-4) << i << " " << a.text;
        EXPECT_NEAR(a.x, b.x, 0.01) << i << " " << a.text;
        EXPECT_NEAR(a.y, b.y, 0.01) << i << " " << a.text;
    }
    const std::string page = "trailer/Root/Pages/Kids/1";
    // Compares the page's dictionary, its resources and its two fonts as text. ObjectText has
    // removed the object numbers, so the two files may number their objects differently.
    EXPECT_EQ(ObjectText(host, page), ObjectText(engine, page));
    EXPECT_EQ(ObjectText(host, page + "/Resources"), ObjectText(engine, page + "/Resources"));
    for (const char* font : {"F0", "F1"})
        EXPECT_EQ(ObjectText(host, page + "/Resources/Font/" + font), ObjectText(engine, page + "/Resources/Font/" + font))
            << font;
}

// The cover pages the plug-in writes, with the texts that vary in them,
// are laid out by the host itself and give the page the engine gives.
TEST_F(ConversionsTest, CoverPagesAreLaidOutByTheHostAsByTheEngine)
{
    const std::string dir = m_dir.Path();
    // Paths with markup characters, accents, letter groups that a layout may join or kern, such as
    // "ffi" and "AV", and doubled spaces.
    const std::vector<std::string> awkward = {
        "/data/in/name with spaces & ampersand <angle>.pdf",
        "/data/in/Caf\xC3\xA9 \xC3\x85lborg \xC3\xB1 \xC3\xBC \xC3\x9F \xC3\xBF.pdf",
        "/data/in/fi fl ffi office AVAW To Ty Wa \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC 5.pdf",
        "/data/in/two  spaces_[x]{y}~#%^=;`|\\.pdf",
    };
    // The optional parts are tried together, one at a time and not at all, so each shape that
    // CoverPageHtml can produce is compared at least once.
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"portfolio", CoverPageHtml("PDF Portfolio Extraction Cover Page", "agent", "Dec 16 2026", "Input File(s):",
                                    {"/data/in/Portfolio of two.pdf"}, "/data/out/")},
        {"merge", CoverPageHtml("Cover Page: Merge Documents", "J\xC3\xBCrgen M\xC3\xBCller", "Dec  6 2026",
                                "Input File(s)/Folder(s):", awkward, "/data/out folder/office & files AVAW To/")},
        {"bare", CoverPageHtml("Run", "", "Dec 16 2026", "Input File(s):", {}, "")},
        {"inputsOnly", CoverPageHtml("Merge <run> & more", "agent", "Dec 16 2026", "Input File(s):", awkward, "")},
        {"outputOnly", CoverPageHtml("Merge", "agent", "Dec 16 2026", "Input File(s):", {}, "/o/")},
        // Lines broken at spaces: the heading of a merge from folders, long
        // paths in a list and in a heading.
        {"wrapped", CoverPageHtml("Merge Documents From Multiple Folders Cover Page", "agent", "Dec 16 2026",
                                  "Input File(s)/Folder(s):",
                                  {"/data/in/a folder with a long name/another folder with a long name/and one more "
                                   "folder with a long name/the office file of the year.pdf",
                                   "/data/in/short.pdf"},
                                  "/data/out/a folder with a long name/another folder with a long name/and one more/")},
    };
    for (const auto& c : cases)
        ExpectSamePages(dir, c.name, c.html);

    // Every character of the code page, in the text and link styles of
    // both fonts.
    const std::vector<std::string> words = CodePageWords();
    std::string all;
    for (const std::string& word : words)
        all += (all.empty() ? "" : " ") + word;
    // The words serve as separate links, and joined they serve as the user name and the output
    // path, so they are drawn in the heading style and the link style.
    ExpectSamePages(dir, "codePage", CoverPageHtml("Cover", all, "Dec 16 2026", "Input File(s):", words, all));

    // As many inputs as the host lays out on the page, and a path as long
    // as fits its width, are laid out as the engine lays them out.
    std::vector<std::string> inputs;
    std::string error;
    const std::string probe = dir + "/probe.htm";
    // Adds one input at a time until the host declines the page. Each candidate list is tried as a
    // copy, so inputs keeps the longest list that was accepted when the loop ends.
    for (;;) {
        std::vector<std::string> more = inputs;
        more.push_back("/data/in/input " + std::to_string(more.size() + 1) + ".pdf");
        testsupport::WriteFile(probe, CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", more, "/o/"));
        if (!pdfhost::ConvertFileToPdfFile(probe, dir + "/probe.pdf", error, pdfhost::HtmlLayout::HostOnly))
            break;
        inputs.swap(more);
    }
    // Guards against a host that gives up early: without it a refusal of the very first probe
    // would leave an almost empty page to compare.
    EXPECT_GE(inputs.size(), 25u);
    ExpectSamePages(dir, "fullPage", CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", inputs, "/o/"));
    std::string longPath = "/data";
    // Grows the path by the 7 characters of "/folder" until the host declines it. From the 5 of
    // "/data", at least 11 rounds must succeed to reach 80, which gives 82.
    for (;;) {
        const std::string longer = longPath + "/folder";
        testsupport::WriteFile(probe, CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", {longer}, ""));
        if (!pdfhost::ConvertFileToPdfFile(probe, dir + "/probe.pdf", error, pdfhost::HtmlLayout::HostOnly))
            break;
        longPath = longer;
    }
    EXPECT_GE(longPath.size(), 80u);
    ExpectSamePages(dir, "widePath", CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", {longPath}, ""));
}

// Anything the host is not sure to lay out as the engine does is left to
// the engine: other tags, styles, entities and characters, a page that
// might not fit, another structure.
TEST_F(ConversionsTest, PagesOutsideThePlainSubsetAreLeftToTheEngine)
{
    const std::string dir = m_dir.Path();
    const std::string cover = CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", {"/in/a.pdf"}, "/o/");
    // Changes the first occurrence of a piece of the cover page. If the piece is not there the
    // test fails, so a case cannot pass on an unchanged page when the cover's markup moves on.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string html = cover;
        const size_t at = html.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? html : html.replace(at, from.size(), to);
    };
    // Eighty inputs are far more lines than one page has room for.
    std::vector<std::string> many(80, "/data/in/a.pdf");
    // Each case departs from an accepted cover page in one respect, so a refusal can be traced to
    // that departure. The case badUtf8 puts a first byte before a character that cannot follow it.
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"boldTag", replaced("agent", "<b>agent</b>")},
        {"rule", replaced("<h1>", "<hr /><h1>")},
        {"otherStyle", replaced("font-family: arial;", "font-family: times;")},
        {"noStyle", replaced("<style>body {font-family: arial;}</style>", "")},
        {"namedEntity", replaced("agent", "a&nbsp;b")},
        {"nonBreakingSpace", replaced("agent", "a&#160;b")},
        {"softHyphen", replaced("agent", "a&#173;b")},
        {"tab", replaced("agent", "a\tb")},
        {"tabEntity", replaced("agent", "a&#9;b")},
        {"outsideCodePage", replaced("agent", "&#945;")},
        {"badUtf8", replaced("agent", "a\xC3(")},
        {"attribute", replaced("<h1>", "<h1 style=\"color: red\">")},
        {"paragraphText", replaced("<p>\n", "<p>text\n")},
        {"h4First", replaced("<h1>Cover</h1>", "")},
        {"lineWithoutBreak", replaced("</a><br />", "</a>")},
        {"emptyLine", replaced("<br />", "<br /><br />")},
        {"tooManyLines", CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", many, "/o/")},
        {"tooWide", CoverPageHtml(std::string(60, 'W'), "agent", "Dec 16 2026", "Input File(s):", {}, "")},
    };
    for (const auto& c : cases) {
        const std::string source = dir + "/" + c.name + ".htm";
        testsupport::WriteFile(source, c.html);
        std::string error;
        EXPECT_FALSE(pdfhost::ConvertFileToPdfFile(source, dir + "/out.pdf", error, pdfhost::HtmlLayout::HostOnly))
            << c.name;
        // The message is checked as well, so that another error, such as a file that cannot be
        // read, does not count as the host declining the layout.
        EXPECT_NE(error.find("not a page the host lays out itself"), std::string::npos) << c.name << ": " << error;
        // The engine still converts it.
        EXPECT_TRUE(pdfhost::ConvertFileToPdfFile(source, dir + "/out.pdf", error)) << c.name << ": " << error;
    }
}

// A conversion never writes over the file it converts, under its own name
// or through a link to it.
TEST_F(ConversionsTest, AConversionRefusesToWriteOverItsSource)
{
    const std::string source = m_dir.File("page.htm");
    const std::string html = CoverPageHtml("Cover", "agent", "Dec 16 2026", "Input File(s):", {"/in/a.pdf"}, "/o/");
    testsupport::WriteFile(source, html);
    ASSERT_EQ(symlink(source.c_str(), m_dir.File("link.pdf").c_str()), 0);
    // Three spellings of one file: its own name, a symbolic link, and a path with "/./" in it.
    // Comparing the names as text would catch just the first.
    for (const std::string& target : {source, m_dir.File("link.pdf"), m_dir.Path() + "/./page.htm"}) {
        std::string error;
        EXPECT_FALSE(pdfhost::ConvertFileToPdfFile(source, target, error)) << target;
        EXPECT_NE(error.find("is the file being converted"), std::string::npos) << error;
        // The content is read back because a refusal that came after the target was opened for
        // writing would already have emptied the source.
        EXPECT_EQ(testsupport::ReadFile(source), html);
    }
}

// Compares the plain-text export with pdftotext, then pins down its page and line endings.
TEST_F(ConversionsTest, TextExportMatchesPdftotextInWords)
{
    std::string source = MakePdf("source.pdf", {"Alpha beta gamma", "delta (epsilon) zeta", "eta theta"});
    host::PDDoc doc = Open(source);
    std::string target = m_dir.File("source.txt");
    ASSERT_EQ(FromPdf("com.adobe.acrobat.plain-text", doc, target), host::kConversionSuccess);
    std::string exported = testsupport::ReadFile(target);
    EXPECT_EQ(Words(exported), Words(Oracle("pdftotext", source, " -")));
    // Three pages give three form feeds, so the last page is ended by one too and they do not
    // merely stand between pages.
    EXPECT_EQ(std::count(exported.begin(), exported.end(), '\f'), 3);
    // Exported lines end in CR LF, which the comparison by words cannot show.
    EXPECT_NE(exported.find("gamma\r\n"), std::string::npos);
    host::PDModel::DocClose(doc);

    // Text drawn below the page's box is not on the page.
    host::PDDoc off = Open(MakePdf("off.pdf", {"hidden words"}, "0 40 612 792"));
    ASSERT_EQ(FromPdf("com.adobe.acrobat.plain-text", off, m_dir.File("off.txt")), host::kConversionSuccess);
    EXPECT_EQ(Words(testsupport::ReadFile(m_dir.File("off.txt"))), std::vector<std::string>{});
    host::PDModel::DocClose(off);
}

// Checks the names, number and pixel sizes of the files that a TIFF export writes.
TEST_F(ConversionsTest, TiffExportWritesOneFilePerPage)
{
    std::string source = MakePdf("source.pdf", {"one", "two", "three"});
    host::PDDoc doc = Open(source);
    host::ASCab settings = host::ASExtra::CabNew();
    host::ASExtra::CabPutInt(settings, "Resolution", 36);
    ASSERT_EQ(FromPdf("com.adobe.acrobat.tiff", doc, m_dir.File("out.tif"), settings), host::kConversionSuccess);
    host::ASExtra::CabDestroy(settings);
    // With several pages the given name serves as a pattern: the files are out_Page_1.tif and so
    // on, and out.tif itself is not written.
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out.tif")));
    for (int page = 1; page <= 3; ++page) {
        std::string file = m_dir.File("out_Page_" + std::to_string(page) + ".tif");
        std::string info = Oracle("tiffinfo", file);
        // At 36 dpi a page of 612 x 792 points becomes 306 x 396 pixels, half a pixel to the
        // point.
        EXPECT_NE(info.find("Image Width: 306 Image Length: 396"), std::string::npos) << info;
    }
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out_Page_4.tif")));
    host::PDModel::DocClose(doc);

    host::PDDoc single = Open(MakePdf("single.pdf", {"only"}));
    // A single page is written under the name as given. No resolution is set here, and 1275 pixels
    // over 8.5 inches show a default of 150 dpi.
    ASSERT_EQ(FromPdf("com.adobe.acrobat.tiff", single, m_dir.File("single.tiff")), host::kConversionSuccess);
    EXPECT_NE(Oracle("tiffinfo", m_dir.File("single.tiff")).find("Image Width: 1275"), std::string::npos);
    host::PDModel::DocClose(single);

    // Page numbers take as many digits as the page count.
    host::PDDoc ten = Open(MakePdf("ten.pdf", std::vector<std::string>(10, "page")));
    settings = host::ASExtra::CabNew();
    // Keeps the ten images small, about 76 pixels wide; this part looks at the file names alone.
    host::ASExtra::CabPutInt(settings, "Resolution", 9);
    ASSERT_EQ(FromPdf("com.adobe.acrobat.tiff", ten, m_dir.File("ten.tif"), settings), host::kConversionSuccess);
    host::ASExtra::CabDestroy(settings);
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("ten_Page_01.tif")));
    EXPECT_TRUE(testsupport::FileExists(m_dir.File("ten_Page_10.tif")));
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("ten_Page_1.tif")));
    host::PDModel::DocClose(ten);
}

// An image whose pixels would take more memory than a conversion allows is
// refused from its header, named, whichever converter meets it; the files
// here are a few hundred bytes, so nothing is decoded before the refusal.
TEST_F(ConversionsTest, ImagesOverTheMemoryBudgetAreRefusedFromTheirHeaders)
{
    testsupport::WriteFile(m_dir.File("huge.png"), Png(40000, 40000, 0));
    // (The engine refuses these from their headers with a reason of its own.)
    testsupport::WriteFile(m_dir.File("rgb.png"), Png(40000, 40000, 2));
    // The sides differ, so a message that swapped width and height would not match.
    testsupport::WriteFile(m_dir.File("rgba.png"), Png(20000, 60000, 6));
    testsupport::WriteFile(m_dir.File("huge.jpg"), GreyJpeg(40000, 40000));
    // (The engine itself refuses a TIFF page of 40,000 x 40,000.)
    testsupport::WriteFile(m_dir.File("huge.tif"), GreyTiff({{20000, 20000}}));
    // Its last page is the smallest grey square over the budget (11,585 x
    // 11,585 fits).
    testsupport::WriteFile(m_dir.File("pages.tif"), GreyTiff({{2, 2}, {2, 2}, {11586, 11586}}));
    // The image is reached through the HTML converter here, and the refusal has to name the page
    // being converted.
    testsupport::WriteFile(m_dir.File("scan.htm"), "<html><body><p>Scan</p><img src=\"huge.png\"></body></html>");
    struct Case {
        std::string file;
        std::string size;  // what the refusal names
    };
    // The sizes match four bytes a pixel for RGB and five with transparency, rounded up: 40000 *
    // 40000 * 4 is 6103.5 MB, given as 6104. For grey, two bytes a pixel put 11,585 squared just
    // under 256 MB, at 268,424,450 of 268,435,456 bytes, and 11,586 squared just over.
    const Case cases[] = {{"huge.png", ": the image is 40000 x 40000 pixels"},
                          {"rgb.png", ": the image is 40000 x 40000 pixels, which take 6104 MB"},
                          {"rgba.png", ": the image is 20000 x 60000 pixels, which take 5723 MB"},
                          {"huge.jpg", ": the image is 40000 x 40000 pixels"},
                          {"huge.tif", ": the image is 20000 x 20000 pixels"},
                          {"pages.tif", ": page 3: the image is 11586 x 11586 pixels"},
                          {"scan.htm", ": the image is 40000 x 40000 pixels"}};
    for (const Case& c : cases) {
        // Cleared for each case, as exactly one report is expected from each conversion.
        m_reports.clear();
        host::PDDoc doc{};
        EXPECT_EQ(ToPdf(m_dir.File(c.file), doc), host::kConversionFailed) << c.file;
        EXPECT_TRUE(host::IsNull(doc)) << c.file;
        ASSERT_EQ(m_reports.size(), 1u) << c.file;
        // File name and size are searched for as one string, so the message must have them side by
        // side, as in "huge.png: the image is 40000 x 40000 pixels".
        EXPECT_NE(m_reports[0].find(c.file + c.size), std::string::npos) << m_reports[0];
        EXPECT_NE(m_reports[0].find("more than the 256 MB"), std::string::npos) << m_reports[0];
    }

    // pdfhost --convert names the file and ends with status 1, with a time
    // limit before or after it as any run takes one; a bad limit is bad
    // usage.
    const std::string convert = " --convert " + testsupport::ShellQuote(m_dir.File("huge.png")) + " " +
                                testsupport::ShellQuote(m_dir.File("huge.pdf"));
    // Status 1 stands for a conversion that failed and 2 for arguments that were not accepted. The
    // limit is tried on both sides of --convert, as its place must not matter.
    const struct {
        std::string arguments;
        int status;
        const char* said;
    } runs[] = {
        {convert, 1, "huge.png: the image is 40000 x 40000 pixels"},
        {" --timeout 600" + convert, 1, "huge.png: the image is 40000 x 40000 pixels"},
        {convert + " --timeout 600", 1, "huge.png: the image is 40000 x 40000 pixels"},
        {convert + " --timeout 0", 2, "--timeout takes a number of seconds from 1 to 86400"},
        {convert + " --timeout", 2, "--timeout needs a value"},
    };
    for (const auto& run : runs) {
        int status = 0;
        const std::string output = testsupport::RunCommand(
            testsupport::ShellQuote(testsupport::OutputDir() + "/pdfhost") + run.arguments + " 2>&1", &status);
        EXPECT_EQ(status, run.status) << run.arguments << "\n" << output;
        EXPECT_NE(output.find(run.said), std::string::npos) << output;
        // No PDF may be left behind, whether the image or the arguments were refused.
        EXPECT_FALSE(testsupport::FileExists(m_dir.File("huge.pdf")));
    }
}

TEST_F(ConversionsTest, FailuresAreReportedAndCancelStopsTheWork)
{
    testsupport::WriteFile(m_dir.File("fake.png"), "not an image");
    host::PDDoc doc{};
    EXPECT_EQ(ToPdf(m_dir.File("fake.png"), doc), host::kConversionFailed);
    EXPECT_TRUE(host::IsNull(doc));
    ASSERT_EQ(m_reports.size(), 1u);
    // The report begins with its type, as CollectReport writes it, and the failure is of type 2.
    EXPECT_EQ(m_reports[0].substr(0, 2), "2 ");
    EXPECT_NE(m_reports[0].find("fake.png"), std::string::npos) << m_reports[0];
    EXPECT_EQ(ToPdf(m_dir.File("missing.jpg"), doc), host::kConversionFailed);

    // A copy of a real record, and one from the other direction. The host did not hand out this
    // address as a converter to PDF, and it has to answer with a HostError instead of running it.
    host::AVConversionHandlerRecord forged = *ById("com.adobe.acrobat.tiff");
    host::ASPath path = Path(m_dir.File("x.tif"));
    EXPECT_THROW(host::AcroView::ConvertToPDF(&forged, host::ASCab{}, 0, path, host::ASFileSys{}, &doc, nullptr),
                 host::HostError);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, path);

    host::PDDoc source = Open(MakePdf("source.pdf", {"one", "two"}));
    // The request is made before the export starts, so the conversion finds it pending. It comes
    // after the document is open, so it is the export that it stops.
    pdfhost::RequestCancel();
    m_reports.clear();
    EXPECT_EQ(FromPdf("com.adobe.acrobat.tiff", source, m_dir.File("out.tif")), host::kConversionCancelled);
    // Cancelling is told by the result code alone: no report is sent, and not even the first
    // page's file is left.
    EXPECT_TRUE(m_reports.empty());
    EXPECT_FALSE(testsupport::FileExists(m_dir.File("out_Page_1.tif")));
    host::PDModel::DocClose(source);
}

}  // namespace
