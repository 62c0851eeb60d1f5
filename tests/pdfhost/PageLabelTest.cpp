/*
 * Page labels are read, written, searched and removed here through the PD calls, and the result is
 * mostly judged by AllLabels, which gives one field per page joined by "|". The first test reads
 * fixture documents. The second sets ranges on a new document, saves it, compares what qpdf
 * reports, then reopens it to remove a range. The third builds a malformed label tree out of Cos
 * objects and watches edits replace it.
 */
#include "StructureTestBase.h"

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

class PageLabelTest : public StructureTestBase {};

TEST_F(PageLabelTest, FixtureLabelsReadAsTheirRangesSay)
{
    struct Case {
        const char* file;
        const char* labels;
    };
    // An empty field is a page with an empty label, so "||i" means pages 0 and 1 show nothing and
    // page 2 shows i. Numbering restarts at each range: in the first case D@2 at page 12 gives 2,
    // 3, 4 until the range at 15 starts again from 6.
    const Case cases[] = {
        // 0:'' 2:r@1 7:'' 9:r@6 11:'' 12:D@2 15:D@6 19:'' 20:D@12 22:D@16059 23:r@50 29:r@54
        {"page-labels/qpdf__page-labels-and-outlines.pdf",
         "||i|ii|iii|iv|v|||vi|vii||2|3|4|6|7|8|9||12|13|16059|l|li|lii|liii|liv|lv|liv"},
        // no range for pages 0 and 1; all five styles
        {"page-labels/qpdf__page-labels-no-zero.pdf",
         "||blank|X-Q|X-R||III|IV|V|1|2|a|c|d|e|q.6|q.7|q.8|q.9|www|12|13|16059|L|LI|LII|LIII|LIV|LV|liv"},
        {"page-labels/qpdf__11-pages-with-labels.pdf", "pre-|pre-|pre-|pre-|iv|v|vi|vii|p|q|r"},
        {"page-labels/pdfjs__labelled_pages.pdf", "i|ii|iii|iv|1|2|3|a|b|4|5"},
        {"page-labels/pdfbox__test_pagelabels.pdf", "A1|A2|A3|i|ii|iii|iv|v|vi|vii|Appendix I|Appendix II"},
        // a key of -1 is skipped
        {"page-labels/pdfbox__badpagelabels.pdf", "one|two|two|two"},
        // ranges starting past the last page
        {"scanned-blank/pdfjs__issue14847.pdf", "i|ii|iii|iv|1|2"},
        {"damaged/qpdf__append-page-content-damaged.pdf",
         "||1|2|3|4|5|||VI|VII||ii|iii|iv|vi|vii|viii|ix||XII|XIII|16059|l|li|lii|liii|liv|lv|liv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MORVANTIS_REQUIRE_FIXTURE(path, c.file);
        host::PDDoc doc = Open(path);
        EXPECT_EQ(AllLabels(doc), c.labels);
        PD::DocClose(doc);
    }
}

TEST_F(PageLabelTest, LabelsSetThroughTheTablesAppearInQpdfAndReadBack)
{
    host::PDDoc doc = NewDocument(12);
    // A page no range covers has no label.
    EXPECT_EQ(LabelText(doc, 3), "");
    // Ranges are set out of page order on purpose. Each one runs up to the next start, so this one
    // labels pages 4 to 7 as 1 to 4 once page 8 has its own.
    PD::DocSetPageLabel(doc, 4, PD::PageLabelNew(doc, Atom("D"), nullptr, 0, 1));
    PD::DocSetPageLabel(doc, 0, PD::PageLabelNew(doc, Atom("r"), nullptr, 0, 1));
    // A length of -1 takes the whole terminated prefix. Number 3 in style A is C, so pages 8 and 9
    // become App-C and App-D.
    PD::DocSetPageLabel(doc, 8, PD::PageLabelNew(doc, Atom("A"), "App-", -1, 3));
    // Style None adds no number, so pages 10 and 11 share the same text.
    PD::DocSetPageLabel(doc, 10, PD::PageLabelNew(doc, Atom("None"), "Cover \xCF\x80", -1, 1));
    EXPECT_EQ(AllLabels(doc), "i|ii|iii|iv|1|2|3|4|App-C|App-D|Cover \xCF\x80|Cover \xCF\x80");

    // Page 9 starts no range, so the lookup yields the one that began at page 8, with its first
    // number 3 rather than the page's own 4.
    int32_t first = -1;
    host::PDPageLabel label = PD::DocGetPageLabel(doc, 9, &first);
    EXPECT_EQ(first, 8);
    EXPECT_EQ(AtomText(PD::PageLabelStyle(label)), "A");
    EXPECT_EQ(PD::PageLabelFirstNumber(label), 3);
    char prefix[16] = {};
    EXPECT_EQ(PD::PageLabelPrefix(label, prefix, sizeof prefix), 4);
    EXPECT_STREQ(prefix, "App-");
    // The search matches the complete label, prefix and number together; a negative result means
    // no page has it.
    host::ASText wanted = host::ASExtra::TextFromEncoded("App-D", host::kHostEncodingUTF8);
    EXPECT_EQ(PD::DocFindPageByLabel(doc, wanted), 9);
    host::ASExtra::TextSetEncoded(wanted, "none such", host::kHostEncodingUTF8);
    EXPECT_LT(PD::DocFindPageByLabel(doc, wanted), 0);
    host::ASExtra::TextDestroy(wanted);

    std::string path = SaveAndClose(doc, "labels.pdf");
    std::string json = Oracle("qpdf --json=2 --json-key=pagelabels", path);
    std::string compact;
    // Keeps just the index and label dictionary lines, stripped of indentation, so the comparison
    // doesn't depend on qpdf's layout or braces.
    for (std::string line : Lines(json)) {
        line.erase(0, line.find_first_not_of(' '));
        if (line.rfind("\"index\"", 0) == 0 || line.rfind("\"/", 0) == 0)
            compact += line + " ";
    }
    // qpdf shows the first number 1 that the ranges leave out.
    EXPECT_EQ(compact, "\"index\": 0, \"/S\": \"/r\", \"/St\": 1 \"index\": 4, \"/S\": \"/D\", \"/St\": 1 "
                       "\"index\": 8, \"/P\": \"u:App-\", \"/S\": \"/A\", \"/St\": 3 "
                       "\"index\": 10, \"/P\": \"u:Cover \xCF\x80\", \"/St\": 1 ")
        << json;

    // Removing the range at 4 lets the roman numbers run on.
    doc = Open(path);
    PD::DocRemovePageLabel(doc, 4);
    EXPECT_EQ(AllLabels(doc), "i|ii|iii|iv|v|vi|vii|viii|App-C|App-D|Cover \xCF\x80|Cover \xCF\x80");
    // Pages count from 0, so 12 is one past the end.
    EXPECT_THROW(PD::DocPageLabelText(doc, 12, nullptr, 0), host::HostError);
    EXPECT_THROW(PD::PageLabelNew(doc, Atom("Roman"), nullptr, 0, 1), host::HostError);
    PD::DocClose(doc);
}

TEST_F(PageLabelTest, MalformedLabelTreesAreReadOnceAndMendedByAWrite)
{
    host::PDDoc doc = NewDocument(4);
    host::CosDoc cosDoc = PD::DocCosDoc(doc);
    // Kids that lead back to the tree, a key that is not a number, a value
    // that is not a dictionary.
    host::CosObj tree = C::NewDict(cosDoc, true, 2);
    host::CosObj nums = C::NewArray(cosDoc, false, 0);
    host::CosObj roman = C::NewDict(cosDoc, false, 1);
    C::DictPut(roman, Atom("S"), C::NewName(cosDoc, false, Atom("R")));
    C::ArrayInsert(nums, 0, String(doc, "x"));
    C::ArrayInsert(nums, 1, roman);
    C::ArrayInsert(nums, 2, C::NewInteger(cosDoc, false, 1));
    C::ArrayInsert(nums, 3, C::NewInteger(cosDoc, false, 5));
    C::ArrayInsert(nums, 4, C::NewInteger(cosDoc, false, 2));
    C::ArrayInsert(nums, 5, roman);
    host::CosObj kids = C::NewArray(cosDoc, false, 0);
    // The tree is its own kid, so a reader that didn't notice repeats would never finish.
    C::ArrayInsert(kids, 0, tree);
    C::DictPut(tree, Atom("Nums"), nums);
    C::DictPut(tree, Atom("Kids"), kids);
    C::DictPut(C::CosDocRoot(cosDoc), Atom("PageLabels"), tree);
    EXPECT_EQ(AllLabels(doc), "||I|II");

    // Letters double after z: 26 is z, 27 is aa and 28 is bb. The valid range at 2 survives the
    // write, while the looping Kids entry goes.
    PD::DocSetPageLabel(doc, 0, PD::PageLabelNew(doc, Atom("a"), nullptr, 0, 27));
    EXPECT_EQ(AllLabels(doc), "aa|bb|I|II");
    EXPECT_FALSE(C::DictKnown(tree, Atom("Kids")));
    PD::DocRemovePageLabel(doc, 0);
    // With the last range gone, the PageLabels entry itself leaves the catalog, and the four pages
    // read as empty.
    PD::DocRemovePageLabel(doc, 2);
    EXPECT_FALSE(C::DictKnown(C::CosDocRoot(cosDoc), Atom("PageLabels")));
    EXPECT_EQ(AllLabels(doc), "|||");
    PD::DocClose(doc);
}

}  // namespace
