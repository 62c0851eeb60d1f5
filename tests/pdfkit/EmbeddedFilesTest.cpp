// Listing and extracting embedded files and attachments.
#include "NavigationTestBase.h"
#include "RunAccount.h"

#include "EmbeddedFileInfo.h"
#include "EmbeddedFileObjects.h"
#include "PDFDates.h"

#include <sys/resource.h>

#include <csignal>
#include <set>

namespace PD = host::PDModel;
namespace Cos = host::Cos;

namespace {

// MD5 of "hello".
const char kHelloMD5[] = "5d41402abc4b2a76b9719d911017c592";

using testsupport::Md5Sum;

std::vector<std::string> FolderEntries(const std::string& folder)
{
    return testsupport::FilesIn(folder);
}

}  // namespace

// Fixture for tests that build a document through host calls, save and reopen it with Reopen, and
// then compare what the wrapper lists or extracts with what was put in. Embed places a file in the
// name tree or hands its file specification to Attach, which hangs it from an annotation; those
// are the two places the listing reads.
class EmbeddedFilesTest : public NavigationTestBase {
protected:
    // A new document of the pages, owned by the wrapper.
    void NewDocument(CAcrobatDoc& doc, int nPages)
    {
        doc.CreateNew();
        host::ASFixedRect box = Rect(0, 792, 612, 0);
        // Page i goes after page i - 1, so the first call passes -1 to mean the front of the
        // document; for three pages the calls pass -1, 0 and 1. Each page handle is released at
        // once because the tests need the page to exist but do not use the handle.
        for (int i = 0; i < nPages; ++i)
            PD::PageRelease(PD::DocCreatePage(doc.GetPDDoc(), i - 1, &box));
    }

    // An embedded file, put into the "EmbeddedFiles" tree under the key
    // unless the key is null.
    static host::PDFileSpec Embed(CAcrobatDoc& doc, const char* name, const std::string& bytes, const char* key)
    {
        host::PDFileSpec spec = PD::FileSpecNewEmbedded(doc.GetPDDoc(), name, nullptr);
        // The length is passed explicitly, so data with zero bytes, such as a whole PDF, goes in
        // complete, and an empty string gives an embedded file of size 0.
        PD::FileSpecSetEmbeddedData(spec, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
        if (key != nullptr) {
            // The tree is asked for on every call with a key. Tests that embed several files rely
            // on getting the same tree back, otherwise earlier entries would be missing from the
            // listing.
            host::PDNameTree tree = PD::DocCreateNameTree(doc.GetPDDoc(), Atom("EmbeddedFiles"));
            PD::NameTreePut(tree, Str(doc, key), PD::FileSpecCosObj(spec));
        }
        // With a null key nothing in the document refers to the file yet, so the caller passes
        // this specification on to Attach.
        return spec;
    }
    // A file-attachment annotation on the page carrying the file.
    static void Attach(CAcrobatDoc& doc, int nPage, host::PDFileSpec spec, const char* contents)
    {
        host::PDPage page = PD::DocAcquirePage(doc.GetPDDoc(), nPage);
        host::ASFixedRect rect = Rect(10, 30, 30, 10);
        host::PDAnnot annot = PD::AnnotNew(page, Atom("FileAttachment"), &rect);
        // -2 appends to the page's annotations, so files attached to one page are listed in the
        // order of the Attach calls.
        PD::PageAddAnnot(page, -2, annot);
        Cos::DictPut(PD::AnnotCosObj(annot), Atom("FS"), PD::FileSpecCosObj(spec));
        // For an attached file this text is what the tests later expect as the record's
        // description.
        Cos::DictPut(PD::AnnotCosObj(annot), Atom("Contents"), Str(doc, contents));
        PD::PageRelease(page);
    }
    static host::CosObj Str(CAcrobatDoc& doc, const char* text)
    {
        // The false makes a direct object, stored inside whatever dictionary it is put into. The
        // length comes from strlen, so the text must not contain a zero byte.
        return Cos::NewString(doc.GetCosDoc(), false, text, static_cast<int32_t>(std::strlen(text)));
    }
    // Saves and reopens the document (as a wrapper that owns it).
    std::string Reopen(CAcrobatDoc& doc, const std::string& name)
    {
        // Handles obtained before this call belong to the document that was open then. Callers
        // therefore finish all edits through specifications and Cos objects first, and afterwards
        // work through the wrapper alone.
        std::string path = m_dir.File(name);
        SaveDoc(doc.GetPDDoc(), path);
        doc.OpenPath(path.c_str());
        // A non-fatal check, because the fatal ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(doc.HasDocument());
        return path;
    }

    static std::vector<std::string> Names(const CArray<CEmbeddedFileInfo>& records)
    {
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < records.GetSize(); ++i)
            names.push_back(records[i].m_strName.GetString());
        return names;
    }
};

// Files are added out of order on purpose of the check: tree keys arrive as 2, 1, 3, 4 and page 2
// gets its attachments before page 1. The listing must follow key order and then page order, not
// the order of creation.
TEST_F(EmbeddedFilesTest, ListingTakesTheNameTreeThenAttachmentsPageByPage)
{
    CAcrobatDoc doc;
    NewDocument(doc, 3);
    CArray<CEmbeddedFileInfo> records;
    // A document without files is a success with no records. Having no document at all, checked at
    // the end of this test, is a failure.
    EXPECT_FALSE(doc.HasEmbeddedFiles());
    EXPECT_TRUE(doc.CollectEmbeddedFiles(records));
    EXPECT_EQ(records.GetSize(), 0);

    host::PDFileSpec b = Embed(doc, "b.txt", "hello", "2");
    PD::FileSpecSetDescription(b, "second");
    Embed(doc, "a.txt", std::string(1024, 'x'), "1");
    host::PDFileSpec uf = Embed(doc, "uf.txt", "", "3");
    // With F gone, the name has to come from UF.
    Cos::DictRemove(PD::FileSpecCosObj(uf), Atom("F"));
    host::PDFileSpec unix = Embed(doc, "unix.txt", "u", "4");
    // With both F and UF gone, the Unix entry is the one left to give a name.
    Cos::DictRemove(PD::FileSpecCosObj(unix), Atom("F"));
    Cos::DictRemove(PD::FileSpecCosObj(unix), Atom("UF"));
    Cos::DictPut(PD::FileSpecCosObj(unix), Atom("Unix"), Str(doc, "only-unix.txt"));
    Attach(doc, 2, Embed(doc, "c.txt", "hello", nullptr), "first note");
    Attach(doc, 2, Embed(doc, "d.txt", "dd", nullptr), "second note");
    Attach(doc, 1, Embed(doc, "e.txt", "e", nullptr), "earlier page");
    Reopen(doc, "listed.pdf");

    EXPECT_TRUE(doc.HasEmbeddedFiles());
    EXPECT_TRUE(doc.CollectEmbeddedFiles(records));
    // Keys 1 to 4 give a.txt, b.txt, uf.txt and only-unix.txt; then page 1 gives e.txt, and page 2
    // gives c.txt and d.txt.
    EXPECT_EQ(Names(records), (std::vector<std::string>{"a.txt", "b.txt", "uf.txt", "only-unix.txt", "e.txt",
                                                        "c.txt", "d.txt"}));
    const CEmbeddedFileInfo& second = records[1];
    EXPECT_EQ(second.m_strDescription, "second");
    EXPECT_EQ(second.m_strMD5, kHelloMD5);
    EXPECT_EQ(second.m_nSize, 5);
    // Listing writes nothing to disk, so the name used on disk stays empty; extraction fills it
    // in.
    EXPECT_TRUE(second.m_strFileName.IsEmpty());
    EXPECT_GT(second.m_nObjectNumber, 0u);
    // Just the prefix of a PDF date is compared, since the rest depends on when the test runs.
    EXPECT_EQ(second.m_strModDate.Left(2), "D:");
    EXPECT_EQ(second.m_strCreationDate.Left(2), "D:");
    // Exactly one block, and an empty file without a digest.
    EXPECT_EQ(records[0].m_nSize, 1024);
    // The expected digest is taken from a separate file with the same 1024 bytes, so it does not
    // depend on the code under test.
    const std::string block = m_dir.File("x1024");
    testsupport::WriteFile(block, std::string(1024, 'x'));
    EXPECT_EQ(std::string(records[0].m_strMD5), Md5Sum(block));
    EXPECT_TRUE(records[2].m_strMD5.IsEmpty());
    EXPECT_EQ(records[5].m_strDescription, "first note");
    EXPECT_EQ(records[5].m_strMD5, kHelloMD5);

    CAcrobatDoc none;
    // The records still hold the seven entries from above, so this also checks that a failed call
    // empties the array.
    EXPECT_FALSE(none.CollectEmbeddedFiles(records));
    EXPECT_EQ(records.GetSize(), 0);
}

// Item values of different types must come out as text, under the schema's display name where the
// schema has a field for the key and under the key itself otherwise.
TEST_F(EmbeddedFilesTest, PortfolioFieldsBecomePropertiesNamedByTheSchema)
{
    CAcrobatDoc doc;
    NewDocument(doc, 1);
    host::PDFileSpec spec = Embed(doc, "item.txt", "hello", "item");
    const host::CosDoc cosDoc = doc.GetCosDoc();
    // Fixed values are 16.16: 0x28000 is 163840, and 163840 / 65536 = 2.5, which is expected below
    // as "2.500000".
    PD::FileSpecSetItemValue(spec, "Price", Cos::NewFixed(cosDoc, false, 0x28000));
    PD::FileSpecSetItemValue(spec, "Count", Cos::NewInteger(cosDoc, false, 42));
    PD::FileSpecSetItemValue(spec, "Flag", Cos::NewBoolean(cosDoc, false, true));
    PD::FileSpecSetItemValue(spec, "When", Str(doc, "D:20240131120000Z"));
    PD::FileSpecSetItemValue(spec, "Kind", Cos::NewName(cosDoc, false, Atom("Invoice")));
    // A sub-item pairs a prefix P with data D, and the property joins them: "No. " and 7 become
    // "No. 7".
    host::CosObj number = Cos::NewDict(cosDoc, false, 2);
    Cos::DictPut(number, Atom("P"), Str(doc, "No. "));
    Cos::DictPut(number, Atom("D"), Cos::NewInteger(cosDoc, false, 7));
    PD::FileSpecSetItemValue(spec, "Number", number);
    // A sub-item that holds itself is read a few levels deep only.
    host::CosObj loop = Cos::NewDict(cosDoc, true, 2);
    Cos::DictPut(loop, Atom("P"), Str(doc, "x"));
    // The dictionary was created as an indirect object, so this entry is saved as a reference. A
    // direct dictionary holding itself could not be written out in finite form.
    Cos::DictPut(loop, Atom("D"), loop);
    PD::FileSpecSetItemValue(spec, "Loop", loop);
    // Price and Count are the two keys given a schema field. Flag, When, Kind, Number and Loop
    // have none, so they keep their keys as property names.
    PD::DocSetCollectionField(doc.GetPDDoc(), "Price", "Unit price", Atom("N"), 0, true);
    PD::DocSetCollectionField(doc.GetPDDoc(), "Count", "How many", Atom("N"), 1, false);
    std::string path = Reopen(doc, "portfolio.pdf");

    CString when;
    // The expected text comes from FormatPDFDate, so this test checks that a date string gets
    // formatted without fixing the format itself.
    ASSERT_TRUE(FormatPDFDate("D:20240131120000Z", when));
    CArray<CEmbeddedFileInfo> records;
    ASSERT_TRUE(doc.CollectEmbeddedFiles(records));
    ASSERT_EQ(records.GetSize(), 1);
    const CEmbeddedFileInfo& item = records[0];
    EXPECT_EQ(item.GetProperty("Unit price"), "2.500000");
    EXPECT_EQ(item.GetProperty("How many"), "42");
    // The display name replaces the key instead of being added beside it, and asking for a name
    // that is not there gives an empty string.
    EXPECT_EQ(item.GetProperty("Price"), "");
    EXPECT_EQ(item.GetProperty("Flag"), "yes");
    EXPECT_EQ(item.GetProperty("When"), when);
    EXPECT_EQ(item.GetProperty("Kind"), "Invoice");
    EXPECT_EQ(item.GetProperty("Number"), "No. 7");
    // Each level puts its "x" before the value of D, which is the same dictionary again. Four
    // levels are read and then the descent stops, giving four letters.
    EXPECT_EQ(item.GetProperty("Loop"), "xxxx");

    CMapStringToPtr schema;
    ASSERT_TRUE(doc.GetPortfolioSchema(schema));
    // The map stores plain pointers to the fields, so this one may be used only until
    // FreeSchemaFieldMap below, which also empties the map.
    CSchemaField* field = LookupSchemaField(schema, "Count");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_strDisplayName, "How many");
    EXPECT_EQ(field->m_nOrder, 1);
    EXPECT_FALSE(field->m_bVisible);
    EXPECT_EQ(LookupSchemaField(schema, "Other"), nullptr);
    FreeSchemaFieldMap(schema);
    EXPECT_EQ(schema.GetCount(), 0);

    // A borrowed document (the viewer's) is listed without the renaming.
    CAcrobatDoc borrowed(doc.GetPDDoc(), DocOwnership::Borrow);
    // Both wrappers refer to the same host document, which doc continues to own, so doc has to
    // outlive the borrowed one.
    ASSERT_TRUE(borrowed.CollectEmbeddedFiles(records));
    EXPECT_EQ(records[0].GetProperty("Price"), "2.500000");
    EXPECT_FALSE(borrowed.GetPortfolioSchema(schema));
}

// Each file has its own contents, so a record paired with the wrong file on disk shows up even
// where the names look right.
TEST_F(EmbeddedFilesTest, ExtractedNamesAreMadeSafeAndUnique)
{
    CAcrobatDoc doc;
    NewDocument(doc, 2);
    Embed(doc, "a.txt", "first", "1");
    Embed(doc, "a.txt", "second", "2");
    Embed(doc, ".hidden", "dot", "3");
    host::PDFileSpec empty = Embed(doc, "x", "nameless", "4");
    // The entries are emptied, not removed, so a name is present but blank. The file is expected
    // on disk as "Doc".
    Cos::DictPut(PD::FileSpecCosObj(empty), Atom("F"), Str(doc, ""));
    Cos::DictPut(PD::FileSpecCosObj(empty), Atom("UF"), Str(doc, ""));
    Embed(doc, "a?b:c.txt", "odd", "5");
    host::PDFileSpec unix = Embed(doc, "u.txt", "unix", "6");
    Cos::DictRemove(PD::FileSpecCosObj(unix), Atom("F"));
    Cos::DictRemove(PD::FileSpecCosObj(unix), Atom("UF"));
    Cos::DictPut(PD::FileSpecCosObj(unix), Atom("Unix"), Str(doc, "u.txt"));
    Attach(doc, 1, Embed(doc, "note.txt", "hello", nullptr), "attached");
    Reopen(doc, "names.pdf");

    const std::string folder = m_dir.File("out");
    CArray<CEmbeddedFileInfo> records;
    // An empty number array selects every file, and the flag before it turns off the search inside
    // extracted PDFs. The folder does not exist yet.
    ASSERT_TRUE(doc.ExtractEmbeddedFiles(testsupport::NewRun(), folder.c_str(), false, CDWordArray(), records));
    std::vector<std::string> expected = {"a.txt",     "a_1.txt", "Unnamed.hidden", "Doc",
                                         "a_b_c.txt", "u.txt",   "note.txt"};
    ASSERT_EQ(records.GetSize(), static_cast<INT_PTR>(expected.size()));
    const char* contents[] = {"first", "second", "dot", "nameless", "odd", "unix", "hello"};
    for (size_t i = 0; i < expected.size(); ++i) {
        const CEmbeddedFileInfo& record = records[static_cast<INT_PTR>(i)];
        // After extraction m_strName is the full path of the written file, whereas after listing
        // it is the embedded name. For example, "a?b:c.txt" is now the folder followed by
        // "/a_b_c.txt".
        EXPECT_EQ(std::string(record.m_strName), folder + "/" + expected[i]);
        EXPECT_EQ(testsupport::ReadFile(record.m_strName.GetString()), contents[i]);
        EXPECT_EQ(std::string(record.m_strMD5), Md5Sum(record.m_strName.GetString()));
        EXPECT_EQ(record.m_nSize, static_cast<int64_t>(std::strlen(contents[i])));
    }
    // The name used on disk comes before the uniqueness suffix.
    EXPECT_EQ(records[1].m_strFileName, "a.txt");
    EXPECT_EQ(records[6].m_strDescription, "attached");
    // As many entries as records means that nothing else, such as a partial file, was left in the
    // folder.
    EXPECT_EQ(FolderEntries(folder).size(), expected.size());

    // By object number: only those, in the list's order.
    CArray<CEmbeddedFileInfo> listed;
    ASSERT_TRUE(doc.CollectEmbeddedFiles(listed));
    CDWordArray numbers;
    // The numbers are given against the listing's order, entry 6 before entry 4, and the result
    // must follow the numbers. 999999 matches no embedded file and is passed over without failing
    // the call.
    numbers.Add(listed[6].m_nObjectNumber);
    numbers.Add(listed[4].m_nObjectNumber);
    numbers.Add(999999);
    const std::string second = m_dir.File("second");
    ASSERT_TRUE(doc.ExtractEmbeddedFiles(testsupport::NewRun(), second.c_str(), false, numbers, records));
    EXPECT_EQ(Names(records), (std::vector<std::string>{second + "/note.txt", second + "/a_b_c.txt"}));
    CEmbeddedFileInfo record;
    // note.txt is already in this folder from the call above, yet the expected name has no suffix:
    // a file left by an earlier call does not lead to "note_1.txt".
    EXPECT_TRUE(doc.ExtractEmbeddedFileByNumber(testsupport::NewRun(), listed[6].m_nObjectNumber, second.c_str(), false, false, record));
    EXPECT_EQ(std::string(record.m_strName), second + "/note.txt");
    EXPECT_FALSE(CAcrobatDoc().ExtractEmbeddedFiles(testsupport::NewRun(), second.c_str(), false, numbers, records));
}

// Whether a written file is a PDF file, and its digest, come from the bytes
// as they are written, and say what reading the file again says; a missing
// folder is made for the first file.
TEST_F(EmbeddedFilesTest, TheWrittenBytesSayWhetherAFileIsAPdfAndGiveItsDigest)
{
    // The header decides, not the name: "scan" has no extension and counts as a PDF, while
    // "future.pdf" and "short.pdf" do not. The header must also be at the start, so "long.txt",
    // which has one after 150000 other bytes, is no PDF.
    const struct {
        const char* name;
        std::string bytes;
        bool pdf;
    } files[] = {{"doc.pdf", testsupport::PdfFactory(1).Build(), true},
                 // Past the first block of a copy.
                 {"scan", "%PDF-1.4\n" + std::string(200000, 's'), true},
                 {"new.pdf", "%PDF-2.0\n", true},
                 {"future.pdf", "%PDF-3.0 of a version no command reads", false},
                 {"short.pdf", "%PDF-1", false},
                 {"empty.txt", "", false},
                 {"long.txt", std::string(150000, 't') + "%PDF-1.4", false}};
    CAcrobatDoc doc;
    NewDocument(doc, 1);
    // The keys "1" to "7" sort as text in table order, so record i matches files[i] below. With
    // ten or more files "10" would sort before "2" and that pairing would break.
    int key = 0;
    for (const auto& file : files)
        Embed(doc, file.name, file.bytes, std::to_string(++key).c_str());
    Reopen(doc, "heads.pdf");

    const std::string folder = m_dir.File("out/made/here");
    CArray<CEmbeddedFileInfo> records;
    // The search inside PDFs is on. "scan" and "new.pdf" have a PDF header but no document behind
    // it, and they must still be reported, so the count stays at seven.
    ASSERT_TRUE(doc.ExtractEmbeddedFiles(testsupport::NewRun(), folder.c_str(), true, CDWordArray(), records));
    ASSERT_EQ(records.GetSize(), static_cast<INT_PTR>(std::size(files)));
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const CEmbeddedFileInfo& record = records[i];
        const std::string path = record.m_strName.GetString();
        SCOPED_TRACE(path);
        EXPECT_EQ(path, folder + "/" + files[i].name);
        EXPECT_EQ(testsupport::ReadFile(path), files[i].bytes);
        // The kind must already have been set while the file was written; otherwise IsPdf below
        // would read the file and the comparison with IsPdfFile would prove nothing.
        EXPECT_NE(record.m_nHeadKind, CEmbeddedFileInfo::kHeadUnknown);
        EXPECT_EQ(record.IsPdf(), files[i].pdf);
        EXPECT_EQ(IsPdfFile(path.c_str()), files[i].pdf);
        EXPECT_EQ(std::string(record.m_strMD5), Md5Sum(path));
    }
    // A record not written by the toolkit reads the file.
    CEmbeddedFileInfo found;
    // This record has just a path and no kind from writing, so the answer has to come from the
    // file. Record 1 is "scan" and record 3 is "future.pdf".
    found.m_strName = records[1].m_strName;
    EXPECT_TRUE(found.IsPdf());
    found.m_strName = records[3].m_strName;
    EXPECT_FALSE(found.IsPdf());
}

TEST_F(EmbeddedFilesTest, ASizeThatIsNoNumberLeavesTheFileListedAndWritten)
{
    CAcrobatDoc doc;
    NewDocument(doc, 1);
    host::PDFileSpec spec = Embed(doc, "odd.txt", "hello", "1");
    // The embedded stream sits under EF and then F in the specification, and its size is recorded
    // in the Params of the stream's dictionary.
    host::CosObj stream = Cos::DictGet(Cos::DictGet(PD::FileSpecCosObj(spec), Atom("EF")), Atom("F"));
    host::CosObj params = Cos::DictGet(Cos::StreamDict(stream), Atom("Params"));
    ASSERT_EQ(Cos::ObjType(params), host::kCosDict);
    // A name object takes the place of the number, so reading the size as an integer cannot work.
    Cos::DictPut(params, Atom("Size"), Cos::NewName(doc.GetCosDoc(), false, Atom("Large")));
    Reopen(doc, "odd.pdf");

    CArray<CEmbeddedFileInfo> records;
    EXPECT_TRUE(doc.CollectEmbeddedFiles(records));
    ASSERT_EQ(records.GetSize(), 1);
    EXPECT_EQ(records[0].m_strName, "odd.txt");
    // The stored stream may be encoded, so its length need not be 5 and just its sign is checked.
    // After extraction the size is the count of bytes written, which is 5.
    EXPECT_GT(records[0].m_nSize, 0);  // the stream's length
    const std::string folder = m_dir.File("out");
    EXPECT_TRUE(doc.ExtractEmbeddedFiles(testsupport::NewRun(), folder.c_str(), true, CDWordArray(), records));
    EXPECT_EQ(Names(records), (std::vector<std::string>{folder + "/odd.txt"}));
    ASSERT_EQ(records.GetSize(), 1);
    EXPECT_EQ(records[0].m_nSize, 5);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"odd.txt"}));
}

TEST_F(EmbeddedFilesTest, AFileCutShortIsRemovedAndNotReported)
{
    CAcrobatDoc doc;
    NewDocument(doc, 1);
    std::string big;
    // Each number and its comma take at least two bytes, so the text is at least 10000 bytes long
    // and cannot fit under the 8000-byte limit set below.
    for (int i = 0; i < 5000; ++i)
        big += std::to_string(i * 7919 % 10007) + ",";
    Embed(doc, "big.csv", big, "1");
    Embed(doc, "small.txt", "hello", "2");
    Reopen(doc, "big.pdf");

    const std::string folder = m_dir.File("out");
    CArray<CEmbeddedFileInfo> records;
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it
    // lets the write fail with an error that the extraction can handle, so this has to come before
    // the limit is lowered.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old;
    // Just the soft limit changes. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    limit.rlim_cur = 8000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit holds for the whole process, including saves and test output, so it covers this
    // one call. The result is kept and checked after the limit and the signal handler are
    // restored.
    const bool ok = doc.ExtractEmbeddedFiles(testsupport::NewRun(), folder.c_str(), false, CDWordArray(), records);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    // One file that cannot be written does not fail the call: small.txt comes after big.csv in key
    // order and is still extracted.
    EXPECT_TRUE(ok);
    EXPECT_EQ(Names(records), (std::vector<std::string>{folder + "/small.txt"}));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"small.txt"}));
}

TEST_F(EmbeddedFilesTest, ExtractedPdfsBringTheirOwnFilesWhenAsked)
{
    CAcrobatDoc inner;
    NewDocument(inner, 1);
    Embed(inner, "b.pdf", testsupport::PdfFactory(2).Build(), "b");
    // The inner document has to be saved first, because its file bytes are what the outer one
    // embeds.
    std::string innerPath = Reopen(inner, "inner.pdf");
    inner.Close();
    CAcrobatDoc outer;
    NewDocument(outer, 1);
    Embed(outer, "inner.pdf", testsupport::ReadFile(innerPath), "inner");
    Reopen(outer, "outer.pdf");

    CArray<CEmbeddedFileInfo> records;
    // Without the search the PDF is written but not opened, so it has no children, page count or
    // document ID.
    ASSERT_TRUE(outer.ExtractEmbeddedFiles(testsupport::NewRun(), m_dir.File("flat").c_str(), false, CDWordArray(), records));
    ASSERT_EQ(records.GetSize(), 1);
    EXPECT_EQ(records[0].m_arrChildren.GetSize(), 0);
    EXPECT_EQ(records[0].GetProperty("Number of Pages"), "");
    EXPECT_TRUE(records[0].m_strDocumentID.IsEmpty());

    ASSERT_TRUE(outer.ExtractEmbeddedFiles(testsupport::NewRun(), m_dir.File("deep").c_str(), true, CDWordArray(), records));
    ASSERT_EQ(records.GetSize(), 1);
    const CEmbeddedFileInfo& record = records[0];
    EXPECT_EQ(record.GetProperty("Number of Pages"), "1");
    EXPECT_FALSE(record.m_strDocumentID.IsEmpty());
    EXPECT_EQ(record.GetProperty("Document ID"), record.m_strDocumentID);
    ASSERT_EQ(record.m_arrChildren.GetSize(), 1);
    const CEmbeddedFileInfo& child = record.m_arrChildren[0];
    // The child is written into the same folder as its parent, not into a folder of its own.
    EXPECT_EQ(std::string(child.m_strName), m_dir.File("deep/b.pdf"));
    EXPECT_EQ(child.GetProperty("Number of Pages"), "2");
    EXPECT_EQ(testsupport::PdfPageCount(child.m_strName.GetString()), 2);
    // Copies of the record keep the children.
    CEmbeddedFileInfo copy = record;
    EXPECT_EQ(copy.m_arrChildren[0].m_strName, child.m_strName);
}

TEST_F(EmbeddedFilesTest, NestingIsSearchedToABoundedDepth)
{
    // Each file embeds the one before it, twelve levels deep.
    std::string previous = testsupport::PdfFactory(1).Build();
    for (int level = 1; level <= 12; ++level) {
        CAcrobatDoc doc;
        NewDocument(doc, 1);
        // level1.pdf holds level0.pdf, level2.pdf holds level1.pdf, and so on, so level12.pdf has
        // twelve files nested inside it. Each name differs, so no uniqueness suffixes come in.
        Embed(doc, ("level" + std::to_string(level - 1) + ".pdf").c_str(), previous, "f");
        std::string path = Reopen(doc, "level" + std::to_string(level) + ".pdf");
        doc.Close();
        previous = testsupport::ReadFile(path);
    }
    CAcrobatDoc top(m_dir.File("level12.pdf").c_str());
    CArray<CEmbeddedFileInfo> records;
    ASSERT_TRUE(top.ExtractEmbeddedFiles(testsupport::NewRun(), m_dir.File("out").c_str(), true, CDWordArray(), records));
    int depth = 0;
    const CArray<CEmbeddedFileInfo>* level = &records;
    // Follows the single record at each level down to the first empty child list, counting the
    // levels that were extracted.
    while (level->GetSize() == 1) {
        ++depth;
        level = &(*level)[0].m_arrChildren;
    }
    // Nine of the twelve are reached, level11.pdf down to level3.pdf. The folder count below
    // confirms that nothing deeper was written without a record.
    EXPECT_EQ(depth, 9);
    EXPECT_EQ(FolderEntries(m_dir.File("out")).size(), 9u);
}

// One fixture file: every file it embeds is written exactly as qpdf reads it.
class EmbeddedFixtureTest : public EmbeddedFilesTest, public ::testing::WithParamInterface<const char*> {
};

TEST_P(EmbeddedFixtureTest, ExtractsByteForByte)
{
    MORVANTIS_REQUIRE_FIXTURE(path, GetParam());
    // What qpdf reads out of the file.
    std::multiset<std::string> expected;
    std::string listing = testsupport::RunCommand(
        testsupport::Python() + " " +
        testsupport::ShellQuote(std::string(MORVANTIS_SOURCE_DIR) + "/tests/data/pdfkit/attachments.py") +
        " " + testsupport::ShellQuote(path) + " 2>/dev/null");
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::string object;
        // A line reads "key", an object number, then the tree key, which may contain blanks. For
        // "key 12 a b.txt" the blank is found at 6, so the object is "12" and the key "a b.txt".
        if (line.compare(0, 4, "key ") == 0) {
            const size_t blank = line.find(' ', 4);
            object = line.substr(4, blank - 4);
            std::string bytes = testsupport::RunCommand("qpdf --show-attachment=" +
                                                        testsupport::ShellQuote(line.substr(blank + 1)) + " " +
                                                        testsupport::ShellQuote(path) + " 2>/dev/null");
            // Empty output can mean an empty file or a key that qpdf could not look up, so in that
            // case the stream is read by object number below, as it is for "object" lines.
            if (!bytes.empty()) {
                expected.insert(bytes);
                continue;
            }
        } else if (line.compare(0, 7, "object ") == 0) {
            object = line.substr(7);
        }
        if (!object.empty())
            expected.insert(testsupport::RunCommand("qpdf --show-object=" + object + " --filtered-stream-data " +
                                                    testsupport::ShellQuote(path) + " 2>/dev/null"));
    }

    CAcrobatDoc doc(path.c_str());
    ASSERT_TRUE(doc.HasDocument());
    const std::string out = m_dir.File("out");
    CArray<CEmbeddedFileInfo> records;
    ASSERT_TRUE(doc.ExtractEmbeddedFiles(testsupport::NewRun(), out.c_str(), false, CDWordArray(), records));
    std::multiset<std::string> extracted;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const std::string file = records[i].m_strName.GetString();
        const std::string bytes = testsupport::ReadFile(file);
        // Contents are compared, not names, since names may be changed for the disk. This loop
        // finds files that qpdf does not know, and the loop over expected finds files that were
        // missed.
        EXPECT_GE(expected.count(bytes), 1u) << file;
        EXPECT_EQ(std::string(records[i].m_strMD5), Md5Sum(file)) << file;
        EXPECT_EQ(records[i].m_nSize, static_cast<int64_t>(bytes.size())) << file;
        extracted.insert(bytes);
    }
    for (const std::string& bytes : expected)
        EXPECT_GT(extracted.count(bytes), 0u) << "a file qpdf reads was not extracted";
    // If two records shared a path, the folder would hold fewer files than there are records.
    EXPECT_EQ(records.GetSize(), static_cast<INT_PTR>(FolderEntries(out).size()));
    // A file qpdf finds both in the name tree and in an annotation is
    // written twice (the listing has it twice).
    EXPECT_GE(records.GetSize(), static_cast<INT_PTR>(expected.size()));
}

// Each path is one run of the test. A new fixture needs no expected values here, because they are
// read from the file with qpdf.
INSTANTIATE_TEST_SUITE_P(Fixtures, EmbeddedFixtureTest,
                         ::testing::Values("attachments/pdfium__embedded_attachments.pdf",
                                           "attachments/pdfjs__issue17056.pdf",
                                           "attachments/qpdf__attach-file-output.pdf",
                                           "attachments/qpdf__attachment-fields.pdf",
                                           "attachments/samplefiles__with-attachment.pdf",
                                           "attachments/tika__testPDFFileEmbInAnnotation.pdf",
                                           "attachments/tika__testPDF_deeplyEmbeddedAttachments.pdf",
                                           "portfolios/formkiq__collection.pdf",
                                           "portfolios/pdfium__unsupported_feature.pdf",
                                           "portfolios/tika__testPDFPackage.pdf"));

TEST_F(EmbeddedFilesTest, ExtractedPortfolioPdfsAreOpenedForTheirPageCounts)
{
    MORVANTIS_REQUIRE_FIXTURE(package, "portfolios/tika__testPDFPackage.pdf");
    CAcrobatDoc doc(package.c_str());
    CArray<CEmbeddedFileInfo> records;
    ASSERT_TRUE(doc.ExtractEmbeddedFiles(testsupport::NewRun(), m_dir.File("recursed").c_str(), true, CDWordArray(), records));
    ASSERT_EQ(records.GetSize(), 2);
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        // The page count stored during extraction must equal the count taken from the written
        // file.
        EXPECT_EQ(records[i].GetProperty("Number of Pages"),
                  std::to_string(testsupport::PdfPageCount(records[i].m_strName.GetString())).c_str());
        EXPECT_FALSE(records[i].m_strDocumentID.IsEmpty());
        // The portfolio's "Index" field (stored as 0.0 and 1.0), named by its
        // schema.
        EXPECT_EQ(records[i].GetProperty("Index"), (std::to_string(i) + ".000000").c_str());
    }
}
