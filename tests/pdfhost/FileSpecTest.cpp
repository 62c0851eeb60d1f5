/*
 * Exercises embedded files and portfolio data by writing them through the host tables, saving, and
 * comparing what comes back with an independent reader or with known fixture values. In the first
 * test qpdf lists and extracts the attachments, and the reopened document is then read through the
 * tables as well. File specifications are reached through the "EmbeddedFiles" name tree, an
 * annotation's "FS" entry or a bare object. The small fixture helpers fetch parameters and data in
 * the form the assertions compare.
 */
#include "StructureTestBase.h"

#include <cstring>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

class FileSpecTest : public StructureTestBase {
protected:
    // The size field must be filled in before the call, since a structure without it makes
    // FileSpecEmbeddedParams throw, as the damaged-file test shows. Callers that need to know
    // whether parameters were found pass `has`; the others just read the returned structure.
    static host::PDEmbeddedFileParams Params(host::PDFileSpec spec, bool* has = nullptr)
    {
        host::PDEmbeddedFileParams params;
        params.size = sizeof params;
        bool found = PD::FileSpecEmbeddedParams(spec, &params);
        if (has != nullptr)
            *has = found;
        return params;
    }

    // Asks for the length with a null buffer first, then fetches into a string of exactly that
    // size. A negative length becomes "(none)", which keeps a missing stream distinct from an
    // embedded file of zero bytes.
    static std::string Data(host::PDFileSpec spec)
    {
        int32_t length = PD::FileSpecEmbeddedData(spec, nullptr, 0);
        if (length < 0)
            return "(none)";
        std::string bytes(static_cast<size_t>(length), '\0');
        PD::FileSpecEmbeddedData(spec, bytes.data(), length);
        return bytes;
    }

    // Writes the high four bits before the low four, so the byte 0xe5 becomes "e5", matching the
    // lower-case digits md5sum prints.
    static std::string Hex(const uint8_t* bytes, size_t count)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }

    // Name tree keys are stored as PDF text, so names are converted here both when an entry is put
    // and when it is looked up. The result is built from the returned length because PDF text can
    // be UTF-16 and contain zero bytes. The converted text has to fit in 256 bytes.
    static std::string PdfText(const std::string& hostText)
    {
        char buffer[256] = {};
        int32_t length = PD::HostToPDFText(true, hostText.c_str(), -1, buffer, sizeof buffer);
        return std::string(buffer, static_cast<size_t>(length));
    }
};

TEST_F(FileSpecTest, EmbeddedFilesAddedThroughTheTablesAreListedWithTheirBytesIntact)
{
    host::PDDoc doc = NewDocument(1);
    std::string binary;
    // Because 7 is odd, the sequence runs through all 256 byte values before repeating: 0, 7, 14,
    // and at i = 37, 259 & 255 = 3. The very first byte is zero, so code treating the data as a C
    // string would lose everything.
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>((i * 7) & 0xFF);
    struct File {
        const char* name;
        const char* mime;
        std::string bytes;
        const char* description;
    };
    // The rows cover a missing MIME type and description, an empty file, line endings that must
    // not be translated, and names and descriptions outside ASCII.
    const File files[] = {
        {"notes.txt", "text/plain", "first line\r\nsecond line\r\n", "Notes \xCF\x80"},
        {"data.bin", nullptr, binary, nullptr},
        {"\xCF\x80-r\xC3\xA9sum\xC3\xA9.txt", "text/plain", "", "empty"},
    };
    host::PDNameTree tree = PD::DocCreateNameTree(doc, Atom("EmbeddedFiles"));
    // A leap day, with minute and second below ten, so the written date must pad its parts:
    // 13:05:09 becomes 130509.
    host::ASTimeRecord when;
    when.year = 2024;
    when.month = 2;
    when.day = 29;
    when.hour = 13;
    when.minute = 5;
    when.second = 9;
    for (const File& file : files) {
        host::PDFileSpec spec = PD::FileSpecNewEmbedded(doc, file.name, file.mime);
        PD::FileSpecSetEmbeddedData(spec, file.bytes.data(), static_cast<int32_t>(file.bytes.size()), &when);
        if (file.description != nullptr)
            PD::FileSpecSetDescription(spec, file.description);
        PD::NameTreePut(tree, String(doc, PdfText(file.name)), PD::FileSpecCosObj(spec));
    }
    std::string path = SaveAndClose(doc, "attached.pdf");

    std::string list = Oracle("qpdf --list-attachments", path);
    for (const File& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_NE(list.find(std::string(file.name) + " -> "), std::string::npos) << list;
        std::string shown = testsupport::RunCommand("qpdf --show-attachment=" + testsupport::ShellQuote(file.name) + " " +
                                                    testsupport::ShellQuote(path));
        EXPECT_EQ(shown, file.bytes);
    }
    std::string verbose = Oracle("qpdf --list-attachments --verbose", path);
    EXPECT_NE(verbose.find("description: Notes \xCF\x80"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("mime type: text/plain"), std::string::npos) << verbose;
    EXPECT_NE(verbose.find("modification date: D:20240229130509"), std::string::npos) << verbose;
    // md5sum follows the digest with a file name, so only its 32 hex digits are kept; substr then
    // drops the trailing newline. The digest comes from the extracted bytes, not from the checksum
    // stored in the PDF.
    std::string md5 = testsupport::RunCommand("qpdf --show-attachment=data.bin " + testsupport::ShellQuote(path) +
                                              " | md5sum | cut -c1-32");
    EXPECT_NE(verbose.find("checksum: " + md5.substr(0, 32)), std::string::npos) << verbose;

    // Read back through the tables.
    doc = Open(path);
    tree = PD::DocNameTree(doc, Atom("EmbeddedFiles"));
    std::string key = PdfText("data.bin");
    host::PDFileSpec spec = PD::FileSpecFromCosObj(PD::NameTreeLookup(tree, key.data(), static_cast<int32_t>(key.size())));
    ASSERT_TRUE(PD::FileSpecIsValid(spec));
    EXPECT_EQ(Data(spec), binary);
    bool has = false;
    host::PDEmbeddedFileParams params = Params(spec, &has);
    ASSERT_TRUE(has);
    EXPECT_EQ(params.fileSize, 3000);
    ASSERT_TRUE(params.hasChecksum);
    EXPECT_EQ(Hex(params.checksum, 16), md5.substr(0, 32));
    // "D:" plus fourteen digits makes 16 characters; anything after them, such as a time zone, is
    // left out of the comparison.
    EXPECT_EQ(std::string(params.modDate).substr(0, 16), "D:20240229130509");
    // One time record was passed when writing, and it supplies both dates.
    EXPECT_STREQ(params.creationDate, params.modDate);
    char name[64] = {};
    PD::FileSpecDIPath(spec, name, sizeof name);
    EXPECT_STREQ(name, "data.bin");

    // Writing again replaces the bytes and the size.
    PD::FileSpecSetEmbeddedData(spec, "short", 5, nullptr);
    EXPECT_EQ(Data(spec), "short");
    EXPECT_EQ(Params(spec).fileSize, 5);
    PD::DocClose(doc);
}

TEST_F(FileSpecTest, FixtureFileSpecificationsTellTheirNamesDescriptionsAndParameters)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "attachments/qpdf__attachment-fields.pdf");
    host::PDDoc doc = Open(path);
    host::PDNameTree tree = PD::DocNameTree(doc, Atom("EmbeddedFiles"));
    std::vector<host::PDFileSpec> specs;
    // The lambda captures nothing so that it can serve as a plain callback; the vector travels
    // through the client pointer instead. Specifications are kept in enumeration order, which the
    // index 1 below relies on.
    PD::NameTreeEnum(tree, [](host::CosObj, host::CosObj value, void* client) {
        static_cast<std::vector<host::PDFileSpec>*>(client)->push_back(PD::FileSpecFromCosObj(value));
        return true;
    }, &specs);
    ASSERT_EQ(specs.size(), 2u);
    char text[64] = {};
    PD::FileSpecDIPath(specs[1], text, sizeof text);
    EXPECT_STREQ(text, "\xCF\x80.txt");
    // The returned count is the text length without the terminator: "Two filenames" has 13
    // characters.
    EXPECT_EQ(PD::FileSpecDescription(specs[1], text, sizeof text), 13);
    EXPECT_STREQ(text, "Two filenames");
    host::PDEmbeddedFileParams params = Params(specs[1]);
    EXPECT_STREQ(params.mimeType, "text/plain");
    EXPECT_STREQ(params.creationDate, "D:20220530094116-05'00'");
    EXPECT_EQ(Hex(params.checksum, 16), "e561f9248d7563d15dd93457b02ebbb6");
    EXPECT_EQ(params.fileSize, static_cast<int32_t>(Data(specs[1]).size()));
    PD::DocClose(doc);

    // A file reachable only through an attachment annotation.
    MORVANTIS_REQUIRE_FIXTURE(annotated, "attachments/tika__testPDFFileEmbInAnnotation.pdf");
    doc = Open(annotated);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    // Starts zeroed, so it has a defined value even if no annotation carries "FS". If several did,
    // the last one would be kept.
    host::PDFileSpec found{};
    for (int32_t i = 0; i < PD::PageAnnotCount(page); ++i) {
        host::CosObj annot = PD::AnnotCosObj(PD::PageAnnot(page, i));
        if (C::DictKnown(annot, Atom("FS")))
            found = PD::FileSpecFromCosObj(C::DictGet(annot, Atom("FS")));
    }
    PD::PageRelease(page);
    ASSERT_TRUE(PD::FileSpecIsValid(found));
    // Decoded: 9518 bytes (6499 stored), as its parameters say.
    std::string data = Data(found);
    EXPECT_EQ(data.size(), 9518u);
    // An .xlsx workbook is a ZIP archive, and those begin with "PK", so this shows the stream was
    // decoded.
    EXPECT_EQ(data.substr(0, 2), "PK");
    host::PDEmbeddedFileParams stored = Params(found);
    EXPECT_EQ(stored.fileSize, 9518);
    // Md5Sum works on a file, so the extracted bytes are written out before hashing.
    std::string file = m_dir.File("Excel.xlsx");
    testsupport::WriteFile(file, data);
    EXPECT_EQ(Hex(stored.checksum, 16),
              testsupport::Md5Sum(file));
    PD::DocClose(doc);
}

TEST_F(FileSpecTest, DamagedFileSpecificationsAnswerWithoutAStream)
{
    host::PDDoc doc = NewDocument(1);
    host::CosDoc cosDoc = PD::DocCosDoc(doc);
    host::CosObj empty = C::NewDict(cosDoc, true, 1);
    host::PDFileSpec spec = PD::FileSpecFromCosObj(empty);
    EXPECT_FALSE(PD::FileSpecIsValid(spec));
    // Starts as true so that the check below proves the helper stored the call's result.
    bool has = true;
    Params(spec, &has);
    EXPECT_FALSE(has);
    // -1 means there is no embedded stream at all, whereas 0 would be the length of an empty one.
    EXPECT_EQ(PD::FileSpecEmbeddedData(spec, nullptr, 0), -1);
    EXPECT_EQ(PD::FileSpecDIPath(spec, nullptr, 0), 0);
    // "EF" that is not a dictionary is replaced when data is written.
    C::DictPut(empty, Atom("EF"), C::NewInteger(cosDoc, false, 3));
    PD::FileSpecSetEmbeddedData(spec, "abc", 3, nullptr);
    EXPECT_TRUE(PD::FileSpecIsValid(spec));
    EXPECT_EQ(Data(spec), "abc");
    // A string file specification names a file and embeds none.
    host::PDFileSpec named = PD::FileSpecFromCosObj(String(doc, "other.pdf"));
    EXPECT_TRUE(PD::FileSpecIsValid(named));
    EXPECT_EQ(PD::FileSpecEmbeddedData(named, nullptr, 0), -1);
    // Its size field is deliberately not filled in as Params does. By now the specification has
    // data, so the exception can't be put down to a missing file.
    host::PDEmbeddedFileParams wrong;
    EXPECT_THROW(PD::FileSpecEmbeddedParams(spec, &wrong), host::HostError);
    PD::DocClose(doc);
}

TEST_F(FileSpecTest, PortfolioSchemasAndItemValuesAreWrittenAndRead)
{
    host::PDDoc doc = NewDocument(1);
    // Passing false only looks the collection up; true, used at the end of this test, creates one
    // when needed.
    EXPECT_TRUE(PD::DocCollection(doc, false).IsNull());
    // After the key, the arguments come back from the saved schema entry as "N" (shown name),
    // "Subtype", "O" (order) and "V" (visible). The second field differs in visibility so that
    // both boolean values are read back.
    PD::DocSetCollectionField(doc, "Price", "Unit price", Atom("N"), 2, true);
    PD::DocSetCollectionField(doc, "FileName", "Name", Atom("F"), 0, false);
    host::CosObj collection = PD::DocCollection(doc, false);
    ASSERT_FALSE(collection.IsNull());
    host::PDFileSpec spec = PD::FileSpecNewEmbedded(doc, "a.txt", nullptr);
    PD::FileSpecSetEmbeddedData(spec, "a", 1, nullptr);
    // This is 2.5 in fixed point. Multiplying before dividing matters, since 5 / 2 in integers
    // would give 2.
    PD::FileSpecSetItemValue(spec, "Price", C::NewFixed(PD::DocCosDoc(doc), false, 5 * host::kFixedOne / 2));
    PD::NameTreePut(PD::DocCreateNameTree(doc, Atom("EmbeddedFiles")), String(doc, "a.txt"), PD::FileSpecCosObj(spec));
    std::string path = SaveAndClose(doc, "portfolio.pdf");

    doc = Open(path);
    host::CosObj schema = C::DictGet(PD::DocCollection(doc, false), Atom("Schema"));
    host::CosObj price = C::DictGet(schema, Atom("Price"));
    int32_t length = 0;
    const char* name = C::StringBytes(C::DictGet(price, Atom("N")), &length);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "Unit price");
    EXPECT_EQ(AtomText(C::NameAtom(C::DictGet(price, Atom("Subtype")))), "N");
    EXPECT_EQ(C::IntegerValue(C::DictGet(price, Atom("O"))), 2);
    EXPECT_TRUE(C::BooleanValue(C::DictGet(price, Atom("V"))));
    EXPECT_FALSE(C::BooleanValue(C::DictGet(C::DictGet(schema, Atom("FileName")), Atom("V"))));
    host::PDFileSpec back = PD::FileSpecFromCosObj(PD::NameTreeLookup(PD::DocNameTree(doc, Atom("EmbeddedFiles")), "a.txt", -1));
    host::CosObj item = C::DictGet(PD::FileSpecCosObj(back), Atom("CI"));
    EXPECT_EQ(C::FixedValue(C::DictGet(item, Atom("Price"))), 5 * host::kFixedOne / 2);
    // A null object removes the value. The item dictionary fetched earlier shows the change
    // because it refers to the same object.
    PD::FileSpecSetItemValue(back, "Price", host::CosObj{});
    EXPECT_FALSE(C::DictKnown(item, Atom("Price")));
    PD::DocClose(doc);

    // A catalog "Collection" that is not a dictionary is none, until made.
    MORVANTIS_REQUIRE_FIXTURE(odd, "portfolios/pdfium__unsupported_feature.pdf");
    doc = Open(odd);
    EXPECT_TRUE(PD::DocCollection(doc, false).IsNull());
    EXPECT_EQ(C::ObjType(PD::DocCollection(doc, true)), host::kCosDict);
    PD::DocClose(doc);
}

}  // namespace
