/*
 * Tests the Cos object layer of a PDF library through the calls a plug-in would make: building
 * objects in memory, reading them from files, saving them and copying them between documents. One
 * fixture gives the tests an empty document to build in. The file-based tests write a small PDF as
 * text or open a sample, then read its objects through the catalog. The helpers at the top encode
 * stream data by hand, so the library's decoders are checked against bytes they did not produce.
 */
#include "PdfDocTestBase.h"
#include "SmallPdf.h"

#include <zlib.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

// Holds one new, empty document per test. Objects made under m_cos belong to m_doc, so their
// handles are good just until TearDown closes it; documents that a test opens itself are closed by
// that test.
class CosTableTest : public PdfDocTestBase {
protected:
    void SetUp() override
    {
        PdfDocTestBase::SetUp();
        m_doc = PD::DocCreate();
        m_cos = PD::DocCosDoc(m_doc);
    }
    void TearDown() override
    {
        // A default handle means SetUp did not get as far as creating a document, so there is
        // nothing to close. Closing comes before the base class teardown, the reverse of the order
        // in SetUp.
        if (m_doc != host::PDDoc{})
            PD::DocClose(m_doc);
        PdfDocTestBase::TearDown();
    }

    // Drains a stream object into a string by reading until a read gives zero or less, then closes
    // the reader. Bytes are appended by count, so zero bytes in the content survive.
    static std::string ReadStream(host::CosObj stream)
    {
        host::ASStream s = C::StreamOpenRead(stream, 2);
        // A value-returning function cannot use the ASSERT macros, so a null stream is recorded as
        // a failure here and the function goes on.
        EXPECT_NE(s, host::ASStream{});
        std::string bytes;
        // Deliberately tiny: 10000 bytes need at least 1429 reads, so content is checked across
        // many read boundaries and not just in one large read.
        char buffer[7];
        for (int32_t got; (got = host::AcroSupport::StreamRead(s, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(got));
        host::AcroSupport::CloseStream(s);
        return bytes;
    }

    // A one-page file whose catalog holds, under the key, a dictionary of
    // the entries; its path, and the dictionary's object number in it.
    std::string FileWithDict(const std::string& name, const std::string& key, const std::string& entries,
                             int* number = nullptr)
    {
        SmallPdf pdf;
        // The caller's entries must carry their own leading spaces and slashes; they go into the
        // file as written, so the parser meets exactly that spelling.
        const int dict = pdf.Add("<<" + entries + " >>");
        pdf.AddPage("0 g");
        const std::string path = m_dir.File(name);
        pdf.Write(path, "/" + key + " " + SmallPdf::Ref(dict));
        if (number != nullptr)
            *number = dict;
        return path;
    }

    host::PDDoc m_doc{};
    host::CosDoc m_cos{};
};

// Packs the bytes in zlib format, which is what /FlateDecode expects. compressBound gives the
// worst-case size for the buffer, compress then overwrites size with the real one, and the final
// resize cuts off the unused tail.
std::string Deflated(const std::string& bytes)
{
    uLongf size = compressBound(bytes.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       bytes.size()),
              Z_OK);
    out.resize(size);
    return out;
}

// The rows of the bytes (columns a row, one byte a sample) as a PNG
// predictor stores them: each row's type first, the types None, Sub and Up
// in turn.
std::string PngPredicted(const std::string& data, size_t columns)
{
    std::string out;
    // The data must fill whole rows, because the inner loop runs to the end of the row without
    // checking the size. Each row grows by its type byte: 127 rows of 100 bytes become 127 * 101 =
    // 12827 bytes.
    for (size_t row = 0; row * columns < data.size(); ++row) {
        const int type = static_cast<int>(row % 3);
        out += static_cast<char>(type);
        for (size_t i = row * columns; i < (row + 1) * columns; ++i) {
            // Stays zero for type None, and for the first column of a Sub row, which has no left
            // neighbour.
            unsigned char before = 0;
            if (type == 1 && i > row * columns)
                before = static_cast<unsigned char>(data[i - 1]);
            if (type == 2 && row > 0)
                before = static_cast<unsigned char>(data[i - columns]);
            // The difference wraps modulo 256. For a sample 3 after 250 the stored byte is 9, and
            // a decoder gets 250 + 9 = 259, which is 3 again in one byte.
            out += static_cast<char>(static_cast<unsigned char>(data[i]) - before);
        }
    }
    return out;
}

// The rows as the TIFF predictor stores them: each sample less the one on
// its left.
std::string TiffPredicted(const std::string& data, size_t columns)
{
    // Differences are written to the copy but computed from the untouched input, so a changed
    // neighbour is not subtracted by mistake. A row 10 12 15 becomes 10 2 3, and its first sample
    // stays as it is.
    std::string out = data;
    for (size_t i = 0; i < data.size(); ++i)
        if (i % columns != 0)
            out[i] = static_cast<char>(static_cast<unsigned char>(data[i]) - static_cast<unsigned char>(data[i - 1]));
    return out;
}

TEST_F(CosTableTest, EveryObjectTypeIsMadeAndReadBack)
{
    host::CosObj i = C::NewInteger(m_cos, false, -42);
    host::CosObj f = C::NewFixed(m_cos, false, 3 * host::kFixedOne / 2);
    host::CosObj b = C::NewBoolean(m_cos, false, true);
    host::CosObj n = C::NewName(m_cos, false, Atom("Helvetica"));
    // The embedded zero and the byte above 0x7f show that strings go by length and not by
    // terminator: strlen would give 1 here.
    const char bytes[] = {'a', '\0', '\xff'};
    host::CosObj s = C::NewString(m_cos, false, bytes, 3);
    host::CosObj a = C::NewArray(m_cos, false, 2);
    // The flag true makes the object indirect, which gives it the number checked below; the other
    // objects here are direct.
    host::CosObj d = C::NewDict(m_cos, true, 4);

    EXPECT_EQ(C::ObjType(C::NullObj()), host::kCosNull);
    EXPECT_EQ(C::ObjType(i), host::kCosInteger);
    EXPECT_EQ(C::ObjType(f), host::kCosFixed);
    EXPECT_EQ(C::ObjType(b), host::kCosBoolean);
    EXPECT_EQ(C::ObjType(n), host::kCosName);
    EXPECT_EQ(C::ObjType(s), host::kCosString);
    EXPECT_EQ(C::ObjType(a), host::kCosArray);
    EXPECT_EQ(C::ObjType(d), host::kCosDict);

    EXPECT_EQ(C::IntegerValue(i), -42);
    EXPECT_EQ(C::FixedValue(f), 3 * host::kFixedOne / 2);
    // Reading a fixed number as an integer drops the fraction, 1.5 to 1, and the next line shows
    // the conversion the other way. Numbers convert between the two kinds, while a name read as an
    // integer raises.
    EXPECT_EQ(C::IntegerValue(f), 1);
    EXPECT_EQ(C::FixedValue(i), -42 * host::kFixedOne);
    EXPECT_TRUE(C::BooleanValue(b));
    EXPECT_EQ(AtomText(C::NameAtom(n)), "Helvetica");
    int32_t length = 0;
    const char* read = C::StringBytes(s, &length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(std::memcmp(read, bytes, 3), 0);
    // One byte too small on purpose. The copy returns the full length 3 and not the bytes that
    // fitted, so a caller can pass a null buffer of size 0 to ask for the length first.
    char copy[2] = {};
    EXPECT_EQ(C::StringCopyBytes(s, copy, sizeof copy), 3);
    EXPECT_EQ(copy[0], 'a');
    EXPECT_EQ(C::StringCopyBytes(s, nullptr, 0), 3);
    EXPECT_EQ(C::ArrayLength(a), 2);
    // An array made with length 2 already has both elements, filled with null. Index 2 is past the
    // end and raises, as checked below.
    EXPECT_TRUE(C::ArrayGet(a, 1).IsNull());

    // Indirect objects have numbers; direct ones do not; one object keeps
    // its two words.
    EXPECT_TRUE(C::ObjIsIndirect(d));
    EXPECT_FALSE(C::ObjIsIndirect(i));
    EXPECT_GT(C::ObjNumber(d), 0);
    EXPECT_EQ(C::ObjNumber(i), 0);
    EXPECT_EQ(C::CosDocObjByNumber(m_cos, C::ObjNumber(d)), d);
    // An unknown object number gives null and does not raise, unlike the wrong kinds further down.
    EXPECT_TRUE(C::CosDocObjByNumber(m_cos, 99999).IsNull());
    EXPECT_EQ(C::ObjCosDoc(s), m_cos);

    // Wrong kinds raise.
    EXPECT_THROW(C::IntegerValue(n), host::HostError);
    EXPECT_THROW(C::NameAtom(i), host::HostError);
    EXPECT_THROW(C::DictGet(a, Atom("X")), host::HostError);
    EXPECT_THROW(C::ArrayGet(a, 2), host::HostError);
    EXPECT_THROW(C::IntegerValue(C::NullObj()), host::HostError);
}

TEST_F(CosTableTest, DictionariesAndArraysHoldTheSameObjects)
{
    host::CosObj dict = C::NewDict(m_cos, true, 1);
    host::CosObj inner = C::NewArray(m_cos, false, 0);
    C::DictPut(dict, Atom("Inner"), inner);
    // Builds the array in steps: a put at index 0 of the empty array gives [1], the insert gives
    // [0 1], and a put at index 2, equal to the length, appends to give [0 1 /End]. With length 3,
    // a put at 4 would leave a gap and raises.
    C::ArrayPut(inner, 0, C::NewInteger(m_cos, false, 1));
    C::ArrayInsert(inner, 0, C::NewInteger(m_cos, false, 0));
    C::ArrayPut(inner, 2, C::NewName(m_cos, false, Atom("End")));
    EXPECT_THROW(C::ArrayPut(inner, 4, C::NullObj()), host::HostError);

    // The array in the dictionary is the one the plug-in holds.
    host::CosObj again = C::DictGet(dict, Atom("Inner"));
    EXPECT_EQ(again, inner);
    EXPECT_TRUE(C::ObjEqual(again, inner));
    EXPECT_EQ(C::ArrayLength(again), 3);
    EXPECT_EQ(C::IntegerValue(C::ArrayGet(again, 0)), 0);
    // The removal goes through one handle and is read through the other, which fails if DictGet
    // had handed out a copy.
    C::ArrayRemove(again, 0);
    EXPECT_EQ(C::IntegerValue(C::ArrayGet(inner, 0)), 1);

    EXPECT_TRUE(C::DictKnown(dict, Atom("Inner")));
    EXPECT_TRUE(C::DictGet(dict, Atom("Missing")).IsNull());
    C::DictPut(dict, Atom("Gone"), C::NewBoolean(m_cos, false, false));
    // Putting null under a key removes the entry, so the key is no longer known and the
    // enumeration below does not visit it.
    C::DictPut(dict, Atom("Gone"), C::NullObj());
    EXPECT_FALSE(C::DictKnown(dict, Atom("Gone")));

    C::DictPut(dict, Atom("A"), C::NewInteger(m_cos, false, 7));
    struct Seen {
        std::vector<std::string> keys;
    } seen;
    // The callback captures nothing and reaches its state through the client pointer. It must
    // return true to go on; a false result ends the enumeration and becomes the result of
    // DictEnum, as the second call shows.
    EXPECT_TRUE(C::DictEnum(dict, [](host::CosObj key, host::CosObj, void* client) {
        static_cast<Seen*>(client)->keys.push_back(host::Core::TextOfAtom(C::NameAtom(key)));
        return true;
    }, &seen));
    // Keys come in the order they were put, not sorted: "A" would otherwise stand before "Inner".
    EXPECT_EQ(seen.keys, (std::vector<std::string>{"Inner", "A"}));
    EXPECT_FALSE(C::DictEnum(dict, [](host::CosObj, host::CosObj, void*) { return false; }, nullptr));
    C::DictRemove(dict, Atom("A"));
    EXPECT_FALSE(C::DictKnown(dict, Atom("A")));

    // Equality: same object, or equal direct scalars.
    EXPECT_TRUE(C::ObjEqual(C::NewInteger(m_cos, false, 5), C::NewInteger(m_cos, false, 5)));
    // Kind counts as well as value, so integer 5 and fixed 5.0 differ. Arrays compare by identity,
    // so two empty ones differ too.
    EXPECT_FALSE(C::ObjEqual(C::NewInteger(m_cos, false, 5), C::NewFixed(m_cos, false, 5 * host::kFixedOne)));
    EXPECT_FALSE(C::ObjEqual(C::NewArray(m_cos, false, 0), C::NewArray(m_cos, false, 0)));
    EXPECT_TRUE(C::ObjEqual(C::NullObj(), C::NullObj()));
    EXPECT_FALSE(C::ObjEqual(dict, C::NullObj()));

    // Objects of another document are refused.
    host::PDDoc other = PD::DocCreate();
    host::CosObj foreign = C::NewInteger(PD::DocCosDoc(other), false, 1);
    EXPECT_THROW(C::DictPut(dict, Atom("F"), foreign), host::HostError);
    PD::DocClose(other);
    // The handle is stale once its document is closed, and using it raises.
    EXPECT_THROW(C::ObjType(foreign), host::HostError);
}

TEST_F(CosTableTest, StreamsReadDecodedAndWriteNewContent)
{
    host::CosObj attributes = C::NewDict(m_cos, false, 1);
    C::DictPut(attributes, Atom("Type"), C::NewName(m_cos, false, Atom("EmbeddedFile")));
    std::string content(10000, 'z');
    host::CosObj stream = C::NewStream(m_cos, content.data(), static_cast<int32_t>(content.size()), attributes);
    EXPECT_EQ(C::ObjType(stream), host::kCosStream);
    EXPECT_TRUE(C::ObjIsIndirect(stream));
    EXPECT_EQ(ReadStream(stream), content);
    host::CosObj dict = C::StreamDict(stream);
    EXPECT_EQ(C::ObjType(dict), host::kCosDict);
    // DictGet takes the stream object itself and looks in its dictionary, so callers need not go
    // through StreamDict first.
    EXPECT_EQ(AtomText(C::NameAtom(C::DictGet(stream, Atom("Type")))), "EmbeddedFile");

    // The new content is far shorter than the old, so leftover bytes or a stale length would show
    // in the read below.
    C::StreamSetData(stream, "short", 5);
    EXPECT_EQ(ReadStream(stream), "short");
    // Opening something that is not a stream gives a null reader and does not raise.
    EXPECT_EQ(C::StreamOpenRead(C::NewInteger(m_cos, false, 1), 2), host::ASStream{});

    // A compressed stream of a real file reads decoded; its length is the
    // stored one.
    MORVANTIS_REQUIRE_FIXTURE(path, "attachments/samplefiles__with-attachment.pdf");
    host::PDDoc doc = Open(path);
    host::CosDoc cos = PD::DocCosDoc(doc);
    host::CosObj names = C::DictGet(C::DictGet(C::CosDocRoot(cos), Atom("Names")), Atom("EmbeddedFiles"));
    // A name tree's leaf array alternates keys and values, so index 1 is the file specification
    // that belongs to the key at index 0.
    host::CosObj spec = C::ArrayGet(C::DictGet(names, Atom("Names")), 1);
    host::CosObj file = C::DictGet(C::DictGet(spec, Atom("EF")), Atom("F"));
    ASSERT_EQ(C::ObjType(file), host::kCosStream);
    std::string png = ReadStream(file);
    // A PNG signature starts with a byte outside ASCII and then the letters PNG, hence the
    // comparison from offset 1. Still-compressed bytes would not match.
    EXPECT_EQ(png.compare(1, 3, "PNG"), 0);
    EXPECT_EQ(C::StreamLength(file), C::IntegerValue(C::DictGet(file, Atom("Length"))));
    PD::DocClose(doc);
}

TEST_F(CosTableTest, PredictedStreamsReadWholeAndInOrder)
{
    // Streams decoded through either predictor, many of the decoder's
    // blocks long, in a file whose cross-reference is itself a predicted
    // stream (as qpdf writes it), opened without repair.
    constexpr size_t kColumns = 100;
    constexpr size_t kRows = 127;
    std::string data;
    // The values depend on the position in a way that makes rows differ, so lost, repeated or
    // swapped blocks change the result. The first bytes are 0, 8, 18 and 31, and the mask keeps
    // one byte of each.
    for (size_t i = 0; i < kRows * kColumns; ++i)
        data += static_cast<char>((i * 7 + i / 3 + (i * i) % 11) & 0xff);
    SmallPdf pdf;
    // Columns must match the row length the helpers used, since the default is 1. Colours and bits
    // per sample are left at their defaults of 1 and 8, which is one byte a sample.
    const std::string parms = " /Columns " + std::to_string(kColumns) + " >>";
    // Predictor 12 names one PNG type, but a PNG decoder follows the type byte at the head of each
    // row, so the mixed rows are valid.
    const int png = pdf.AddStream("/Filter /FlateDecode /DecodeParms << /Predictor 12" + parms,
                                  Deflated(PngPredicted(data, kColumns)));
    const int tiff = pdf.AddStream("/Filter /FlateDecode /DecodeParms << /Predictor 2" + parms,
                                   Deflated(TiffPredicted(data, kColumns)));
    for (int page = 0; page < 300; ++page)
        pdf.AddPage("0 g");
    pdf.Write(m_dir.File("plain.pdf"), "/PNG " + SmallPdf::Ref(png) + " /TIFF " + SmallPdf::Ref(tiff));
    const std::string path = m_dir.File("packed.pdf");
    // Preserving the stream data keeps qpdf from re-encoding the two streams, so their predictors
    // reach the library as written above.
    testsupport::RunCommand("qpdf --object-streams=generate --stream-data=preserve " +
                            testsupport::ShellQuote(m_dir.File("plain.pdf")) + " " + testsupport::ShellQuote(path));
    // The cross-reference stream and its predictor.
    ASSERT_EQ(Oracle("grep -a -c '/Type /XRef .*/Predictor 12'", path), "1\n");

    host::PDDoc doc = Open(path, false);
    EXPECT_EQ(PD::DocPageCount(doc), 300);
    host::CosObj root = C::CosDocRoot(PD::DocCosDoc(doc));
    EXPECT_EQ(ReadStream(C::DictGet(root, Atom("PNG"))), data);
    EXPECT_EQ(ReadStream(C::DictGet(root, Atom("TIFF"))), data);
    PD::DocClose(doc);
}

TEST_F(CosTableTest, NamesReadFromAFileAreTheirOwnNearTheEnginesNames)
{
    // Keys and values the engine knows (Type, Page, Font) among names that
    // differ from them by a letter, a case or an end, each read back as
    // written.
    const std::vector<std::string> names = {"Type", "Typ", "Types", "type", "Page", "Pages", "Pag", "PageX",
                                            "Font", "Fonts", "F", "", "A#20B", "1.2", "1.20"};
    std::string entries;
    // For index 0 this writes "/K0 /Type /TypeV0 0": the name once as a value and once as the
    // start of a key. The empty name at index 11 becomes a lone slash, and its key is "/V11".
    for (size_t i = 0; i < names.size(); ++i)
        entries += " /K" + std::to_string(i) + " /" + names[i] + " /" + names[i] + "V" + std::to_string(i) + " " +
                   std::to_string(i);
    host::PDDoc doc = Open(FileWithDict("names.pdf", "Names0", entries), false);
    host::CosObj read = C::DictGet(C::CosDocRoot(PD::DocCosDoc(doc)), Atom("Names0"));
    for (size_t i = 0; i < names.size(); ++i) {
        // #20 is the escape for a space, so the name in memory is "A B". The lookup key below must
        // use the decoded text too.
        const std::string text = names[i] == "A#20B" ? "A B" : names[i];
        EXPECT_EQ(AtomText(C::NameAtom(C::DictGet(read, Atom(("K" + std::to_string(i)).c_str())))), text) << i;
        host::CosObj value = C::DictGet(read, Atom((text + "V" + std::to_string(i)).c_str()));
        ASSERT_EQ(C::ObjType(value), host::kCosInteger) << i;
        EXPECT_EQ(C::IntegerValue(value), static_cast<int32_t>(i));
    }
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    EXPECT_EQ(AtomText(C::NameAtom(C::DictGet(PD::PageCosObj(page), Atom("Type")))), "Page");
    PD::PageRelease(page);
    PD::DocClose(doc);
}

TEST_F(CosTableTest, SavedObjectsKeepTheEnginesCompactForm)
{
    // Each value read from a file and written again, in the form the
    // engine's own printer gives it: escapes, hexadecimal strings where
    // escapes would be longer or a byte order mark leads, names with #
    // escapes, reals in their shortest digits without an exponent, and a
    // space between two tokens only where neither side is a delimiter.
    const std::string longText(5000, 'x');
    // Pairs of the text put into the file and the text expected after saving. No expected text may
    // be empty, because its first character decides the spacing below.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"(a\\(b\\)c\\\\d)", "(a\\(b\\)c\\\\d)"},
        {"(tab\\there\\nnl)", "(tab\\there\\nnl)"},
        {"(ab\\001cd\\177)", "(ab\\001cd\\177)"},
        {"<00FF41>", "<00FF41>"},
        {"<FEFF0041>", "<FEFF0041>"},
        {"()", "()"},
        {"(" + longText + ")", "(" + longText + ")"},
        {"/A#20B#23C#2Fd", "/A#20B#23C#2Fd"},
        {"-42", "-42"},
        {"2147483647", "2147483647"},
        {"0.5", ".5"},
        {"-1.25", "-1.25"},
        {"0.000123", ".000123"},
        {"3.0", "3"},
        {"-0.0", "-0"},
        {"0.0", "0"},
        {"123456789.0", "123456790"},
        {"0.000000000000000000000000000001", ".000000000000000000000000000001"},
        {"[1 2.5 /N (s) [true false null] << /K 1 >> [] << >>]", "[1 2.5/N(s)[true false null]<</K 1>>[]<<>>]"},
    };
    std::string entries;
    std::string expected = "<<";
    for (size_t i = 0; i < cases.size(); ++i) {
        entries += " /K" + std::to_string(i) + " " + cases[i].first;
        // The key ends in a digit: a value that starts with one, a sign or
        // a point needs a space after it.
        const bool delimited = std::strchr("()<>[]{}/%", cases[i].second[0]) != nullptr;
        // A key and its value touch when the value opens with a delimiter: "/K5()" but "/K10 .5".
        expected += "/K" + std::to_string(i) + (delimited ? "" : " ") + cases[i].second;
    }
    expected += ">>";
    int dict = 0;
    host::PDDoc doc = Open(FileWithDict("values.pdf", "Values", entries, &dict), false);
    const std::string saved = m_dir.File("saved.pdf");
    Save(doc, saved);
    PD::DocClose(doc);
    const std::string bytes = testsupport::ReadFile(saved);
    // The lookup relies on saving to keep the object's number and to write the dictionary as plain
    // text, not inside an object stream.
    const std::string start = std::to_string(dict) + " 0 obj\n";
    const size_t at = bytes.find(start);
    ASSERT_NE(at, std::string::npos);
    const size_t end = bytes.find("\nendobj", at);
    ASSERT_NE(end, std::string::npos);
    // Cuts out what lies between the "obj" line and the newline before "endobj", so one comparison
    // covers the spacing, the key order and the spelling of the values.
    EXPECT_EQ(bytes.substr(at + start.size(), end - at - start.size()), expected);
}

TEST_F(CosTableTest, CopiesBetweenDocumentsFollowReferencesOnceButNotPages)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/qpdf__link-annots.pdf");
    host::PDDoc source = Open(path);
    host::PDPage page = PD::DocAcquirePage(source, 0);
    host::CosObj link = C::NullObj();
    for (int32_t i = 0; i < PD::PageAnnotCount(page); ++i) {
        host::PDAnnot annot = PD::PageAnnot(page, i);
        if (AtomText(PD::AnnotSubtype(annot)) == "Link") {
            link = PD::AnnotCosObj(annot);
            break;
        }
    }
    // Without a link annotation in the sample the copies below would test nothing, so the test
    // stops here.
    ASSERT_FALSE(link.IsNull());

    // Deep: the destination's page reference becomes null, nothing of the
    // page tree comes along.
    host::CosObj before = C::NewDict(m_cos, true, 1);
    host::CosObj deep = C::ObjCopy(link, m_cos, true);
    host::CosObj after = C::NewDict(m_cos, true, 1);
    ASSERT_EQ(C::ObjType(deep), host::kCosDict);
    EXPECT_EQ(AtomText(C::NameAtom(C::DictGet(deep, Atom("Subtype")))), "Link");
    host::CosObj dest = C::DictGet(deep, Atom("Dest"));
    ASSERT_EQ(C::ObjType(dest), host::kCosArray);
    EXPECT_TRUE(C::ArrayGet(dest, 0).IsNull());
    EXPECT_EQ(AtomText(C::NameAtom(C::ArrayGet(dest, 1))), "XYZ");
    // With marker N, the copy takes N + 1 and the second marker N + 2. A difference of 2 therefore
    // means one new indirect object; copying the page tree would raise it.
    EXPECT_EQ(C::ObjNumber(after) - C::ObjNumber(before), 2);
    // Once per pair of documents.
    EXPECT_EQ(C::ObjCopy(link, m_cos, true), deep);

    // Shallow: direct structure only.
    host::CosObj shallow = C::ObjCopy(link, m_cos, false);
    // A shallow copy is a fresh object and does not reuse the remembered deep copy.
    EXPECT_NE(shallow, deep);
    EXPECT_EQ(C::ObjType(C::ArrayGet(C::DictGet(shallow, Atom("Dest")), 0)), host::kCosNull);
    EXPECT_TRUE(C::DictKnown(shallow, Atom("Rect")));

    // Within one document the copy is a new object with the same values.
    host::CosObj same = C::ObjCopy(link, PD::DocCosDoc(source), false);
    EXPECT_NE(same, link);
    // The page reference stays valid inside its own document, so it is kept and leads to the same
    // page object, where a copy to another document has null.
    EXPECT_EQ(C::ArrayGet(C::DictGet(same, Atom("Dest")), 0), C::ArrayGet(C::DictGet(link, Atom("Dest")), 0));
    EXPECT_FALSE(C::ArrayGet(C::DictGet(same, Atom("Dest")), 0).IsNull());

    // The page is released before its document closes.
    PD::PageRelease(page);
    PD::DocClose(source);
    // The copies outlive their source.
    EXPECT_EQ(C::ObjType(deep), host::kCosDict);
}

}  // namespace
