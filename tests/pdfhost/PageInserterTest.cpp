// Pages inserted from another document: what comes along with them besides
// the page (resources cut to what the page uses, page labels, named
// destinations).
#include "PdfFactory.h"
#include "SmallPdf.h"
#include "StructureTestBase.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

namespace PD = host::PDModel;

class PageInserterTest : public StructureTestBase {
protected:
    // Source pages start .. start + count - 1 in a new document, saved.
    std::string Extract(host::PDDoc source, int start, int count, const std::string& name)
    {
        host::PDDoc target = PD::DocCreate();
        PD::DocInsertPages(target, -2, source, start, count, 0, nullptr, nullptr, nullptr, nullptr);
        std::string out = m_dir.File(name);
        Save(target, out);
        PD::DocClose(target);
        return out;
    }

    // One line a page: its resources (tests/data/pdfhost/resources.py).
    static std::vector<std::string> Resources(const std::string& path)
    {
        std::vector<std::string> lines = testsupport::ScriptLines("pdfhost/resources.py", path);
        for (std::string& line : lines)
            line = line.substr(line.find(' ') + 1);
        return lines;
    }

    // A digest of the page drawn in grey at 20 dpi.
    static std::string Picture(const std::string& path, int pageNumber)
    {
        std::string n = std::to_string(pageNumber);
        return testsupport::RunCommand("pdftoppm -r 20 -gray -f " + n + " -l " + n + " " + testsupport::ShellQuote(path) +
                                       " | md5sum");
    }

    // mutool's text of an object of the file ("trailer/Root/Dests").
    static std::string Show(const std::string& path, const std::string& object)
    {
        return testsupport::RunCommand("mutool show " + testsupport::ShellQuote(path) + " " + object + " 2>&1");
    }

    // The reference of each page of the file ("12 0 R"), in order.
    static std::vector<std::string> PageRefs(const std::string& path)
    {
        return Lines(testsupport::RunCommand(
            "qpdf --json=2 --json-key=pages " + testsupport::ShellQuote(path) +
            " | python3 -c 'import json,sys; print(\"\\n\".join(p[\"object\"] for p in json.load(sys.stdin)[\"pages\"]))'"));
    }

    // The text with every run of white space made one space.
    static std::string Flat(const std::string& text)
    {
        std::string flat;
        for (char c : text) {
            const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            if (!space || (!flat.empty() && flat.back() != ' '))
                flat += space ? ' ' : c;
        }
        return flat;
    }

    // The text with every "P1", "P2", ... replaced by the reference of that
    // page of refs.
    static std::string WithPages(std::string text, const std::vector<std::string>& refs)
    {
        for (size_t i = refs.size(); i-- > 0;) {
            const std::string mark = "P" + std::to_string(i + 1);
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + refs[i].size()))
                text.replace(at, mark.size(), refs[i]);
        }
        return text;
    }
};

TEST_F(PageInserterTest, PagesSharingOneResourceDictionaryTakeOnlyWhatTheyUse)
{
    SmallPdf pdf;
    std::string images;
    for (int i = 0; i < 4; ++i) {
        int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                                  "/BitsPerComponent 8",
                                  std::string(1, static_cast<char>(0x30 * (i + 1))));
        images += " /Im" + std::to_string(i) + " " + SmallPdf::Ref(image);
    }
    int helvetica = pdf.AddHelvetica();
    int unusedFont = pdf.AddHelvetica();
    int g0 = pdf.Add("<< /Type /ExtGState /CA 0.5 >>");
    int g1 = pdf.Add("<< /Type /ExtGState /ca 0.5 >>");
    // A form without resources uses those of the page that draws it; a form
    // whose resources are the shared dictionary itself keeps what it uses.
    int inheriting = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792]", "q 40 0 0 40 300 300 cm /Im2 Do Q");
    int sharing = pdf.NextNumber();
    const std::string shared = SmallPdf::Ref(sharing + 1);
    pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources " + shared,
                  "q 40 0 0 40 400 400 cm /Im3 Do Q");
    pdf.Add("<< /Font << /F1 " + SmallPdf::Ref(helvetica) + " /F2 " + SmallPdf::Ref(unusedFont) + " >> /XObject <<" +
            images + " /Fx0 " + SmallPdf::Ref(inheriting) + " /Fx1 " + SmallPdf::Ref(sharing) +
            " >> /ExtGState << /G0 " + SmallPdf::Ref(g0) + " /G1 " + SmallPdf::Ref(g1) +
            " >> /ProcSet [/PDF /Text /ImageB] >>");
    pdf.AddPage("BT /F1 24 Tf 72 700 Td (One) Tj ET q 40 0 0 40 100 100 cm /Im0 Do Q /Fx0 Do", shared);
    // An annotation whose appearance has no resources of its own names F2.
    int appearance = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 100 40]", "BT /F2 12 Tf 5 5 Td (x) Tj ET");
    pdf.AddPage("/G1 gs q 40 0 0 40 100 100 cm /Im1 Do Q", shared,
                "/Annots [<< /Type /Annot /Subtype /Square /Rect [72 72 172 112] /AP << /N " +
                    SmallPdf::Ref(appearance) + " >> >>]");
    // Content whose end cannot be found keeps every resource.
    pdf.AddPage("q 40 0 0 40 100 100 cm BI /W 1 /H 1 /CS /G /BPC 8 ID \x80\x80 Q", shared);
    pdf.AddPage("/Fx1 Do", shared);
    // A page left behind shares the dictionary too.
    pdf.AddPage("BT /F2 24 Tf 72 700 Td (Five) Tj ET", shared);
    std::string path = m_dir.File("shared.pdf");
    pdf.Write(path);

    host::PDDoc source = Open(path);
    const std::string out = Extract(source, 0, 4, "pages.pdf");
    PD::DocClose(source);

    EXPECT_EQ(Resources(out),
              (std::vector<std::string>{
                  "Font/F1 XObject/Fx0 XObject/Im0 XObject/Im2",
                  "ExtGState/G1 Font/F2 XObject/Im1",
                  "ExtGState/G0 ExtGState/G1 Font/F1 Font/F2 XObject/Fx0 XObject/Fx1 XObject/Fx1:XObject/Im3 "
                  "XObject/Im0 XObject/Im1 XObject/Im2 XObject/Im3",
                  "XObject/Fx1 XObject/Fx1:XObject/Im3",
              }));
    // Nothing a page draws went (the page with broken content aside).
    for (int page : {1, 2, 4})
        EXPECT_EQ(Picture(out, page), Picture(path, page)) << page;
}

// Streams copied from a file read as the engine asks are taken as their
// lengths say; a length that is wrong still gives the stream's bytes as the
// engine reads them: up to its "endstream" when too short, the length when
// too long.
TEST_F(PageInserterTest, StreamsOfWrongLengthsAreCopiedWhole)
{
    SmallPdf pdf;
    int font = pdf.AddHelvetica();
    const std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
    const std::pair<std::string, size_t> pages[] = {{"Short", 12}, {"Long", 400}, {"Right", 0}};
    for (const auto& [word, declared] : pages) {
        const std::string content = "BT /F1 24 Tf 72 700 Td (" + word + " length) Tj ET";
        int stream = pdf.Add("<< /Length " + std::to_string(declared != 0 ? declared : content.size()) +
                             " >>\nstream\n" + content + "\nendstream");
        pdf.AddPageDict("/MediaBox [0 0 612 792] /Resources " + resources + " /Contents " + SmallPdf::Ref(stream));
    }
    // Large enough to be read from its file, not from memory.
    pdf.Add("<< /Pad (" + std::string(1100000, 'x') + ") >>");
    const std::string path = m_dir.File("lengths.pdf");
    pdf.Write(path);
    SmallPdf first;
    first.AddPage("BT ET");
    const std::string firstPath = m_dir.File("first.pdf");
    first.Write(firstPath);

    // Into a document of its own file, so the pages' streams are read now.
    host::PDDoc target = Open(firstPath);
    host::PDDoc source = Open(path);
    PD::DocInsertPages(target, -2, source, 0, 3, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocClose(source);
    const std::string out = m_dir.File("lengths-out.pdf");
    Save(target, out);
    PD::DocClose(target);

    const std::vector<std::string> texts = testsupport::PdfPageTexts(out);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[1].find("Short length"), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("Long length"), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find("Right length"), std::string::npos) << texts[3];
}

// Every page of a document inserted: no page is left behind to share the
// dictionary, so it comes whole and once, and what the pages draw with it
// stays (content whose end cannot be found among them).
TEST_F(PageInserterTest, EveryPageOfADocumentTakesItsSharedDictionaryWhole)
{
    SmallPdf pdf;
    int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                              "/BitsPerComponent 8",
                              std::string(1, '\x40'));
    int f1 = pdf.AddHelvetica();
    int f2 = pdf.AddHelvetica();
    int shared = pdf.Add("<< /Font << /F1 " + SmallPdf::Ref(f1) + " /F2 " + SmallPdf::Ref(f2) + " >> /XObject << /Im0 " +
                         SmallPdf::Ref(image) + " >> >>");
    pdf.AddPage("BT /F1 24 Tf 72 700 Td (One) Tj ET", SmallPdf::Ref(shared));
    pdf.AddPage("BT /F2 24 Tf 72 700 Td (Two) Tj ET", SmallPdf::Ref(shared));
    pdf.AddPage("q 40 0 0 40 100 100 cm /Im0 Do Q BI /W 1 /H 1 /CS /G /BPC 8 ID \x80\x80", SmallPdf::Ref(shared));
    std::string path = m_dir.File("whole.pdf");
    pdf.Write(path);

    host::PDDoc source = Open(path);
    const std::string out = Extract(source, 0, 3, "whole-out.pdf");
    PD::DocClose(source);

    EXPECT_EQ(Resources(out), std::vector<std::string>(3, "Font/F1 Font/F2 XObject/Im0"));
    const std::string dictionaries = testsupport::RunCommand(
        "qpdf --json=2 " + testsupport::ShellQuote(out) +
        " | python3 -c 'import json,sys; d=json.load(sys.stdin); o=d[\"qpdf\"][1];"
        " print(sorted({o[\"obj:\" + p[\"object\"]][\"value\"][\"/Resources\"] for p in d[\"pages\"]}))'");
    EXPECT_EQ(std::count(dictionaries.begin(), dictionaries.end(), 'R'), 1) << dictionaries;
    for (int page : {1, 2, 3})
        EXPECT_EQ(Picture(out, page), Picture(path, page)) << page;
    EXPECT_NE(testsupport::RunCommand("pdftotext " + testsupport::ShellQuote(out) + " -").find("Two"), std::string::npos);
}

// Streams that several copies take are read from the file once kept; a
// copy made after the stream changed in the source takes the change.
TEST_F(PageInserterTest, CopiesOfAStreamFollowItsChangesInTheSource)
{
    SmallPdf pdf;
    const int font = pdf.AddHelvetica();
    pdf.AddPage("BT /F1 24 Tf 72 700 Td (First) Tj ET", "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>");
    const std::string path = m_dir.File("source.pdf");
    pdf.Write(path);
    host::PDDoc source = Open(path);
    auto text = [](const std::string& file) {
        return testsupport::RunCommand("pdftotext " + testsupport::ShellQuote(file) + " - 2>&1");
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(text(Extract(source, 0, 1, "first" + std::to_string(i) + ".pdf")).find("First"), std::string::npos);
    }

    host::PDPage page = PD::DocAcquirePage(source, 0);
    host::CosObj contents = host::Cos::DictGet(PD::PageCosObj(page), Atom("Contents"));
    PD::PageRelease(page);
    const std::string changed = "BT /F1 24 Tf 72 700 Td (Second) Tj ET";
    host::Cos::StreamSetData(contents, changed.data(), static_cast<int32_t>(changed.size()));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        std::string after = text(Extract(source, 0, 1, "second" + std::to_string(i) + ".pdf"));
        EXPECT_NE(after.find("Second"), std::string::npos) << after;
        EXPECT_EQ(after.find("First"), std::string::npos) << after;
    }
    PD::DocClose(source);
}

// Objects are copied as deep as the engine reads those of a file; one built
// deeper in memory stops the copy, which names the page.
TEST_F(PageInserterTest, AnObjectTooDeepToCopyNamesItsPage)
{
    SmallPdf pdf;
    pdf.AddPage("", "<< >>", "/PieceInfo << /X << /Private " + std::string(200, '[') + std::string(200, ']') + " >> >>");
    pdf.AddPage("");
    const std::string path = m_dir.File("deep.pdf");
    pdf.Write(path);
    host::PDDoc source = Open(path);
    const std::string copied = Extract(source, 0, 1, "copied.pdf");
    EXPECT_NE(testsupport::RunCommand("qpdf --qdf " + testsupport::ShellQuote(copied) + " - | tr -d ' \\n'")
                  .find(std::string(200, '[')),
              std::string::npos);

    host::PDPage page = PD::DocAcquirePage(source, 1);
    const host::CosObj dict = PD::PageCosObj(page);
    PD::PageRelease(page);
    const host::CosDoc cosDoc = PD::DocCosDoc(source);
    host::CosObj inner = host::Cos::NewArray(cosDoc, false, 0);
    for (int i = 0; i < 1100; ++i) {
        host::CosObj outer = host::Cos::NewArray(cosDoc, false, 0);
        host::Cos::ArrayPut(outer, 0, inner);
        inner = outer;
    }
    host::Cos::DictPut(dict, Atom("Deep"), inner);
    host::PDDoc target = PD::DocCreate();
    try {
        PD::DocInsertPages(target, -2, source, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "the copy went through";
    } catch (const host::HostError& error) {  // the answer of the probe
        EXPECT_NE(std::string(error.what()).find("page 2 holds an object nested more than 1000 levels deep, deeper "
                                                 "than a copy goes"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(PD::DocPageCount(target), 0);
    PD::DocClose(target);
    PD::DocClose(source);
}

// A new document made of pages of large files (read as needed, not whole)
// writes their content as it was when they were copied, whatever became of
// the sources before the save: a stream changed in the source afterwards,
// the source documents closed, a source file replaced on disk, and the save
// itself written over a source's file. Its pages copied on into another new
// document come along as well.
TEST_F(PageInserterTest, PagesOfLargeFilesAreSavedAsCopiedWhateverBecameOfTheSources)
{
    auto large = [&](const std::string& name, const std::string& word) {
        testsupport::PdfFactory factory(0);
        for (int i = 0; i < 12; ++i) {
            // A string of 600 kB on each of two pages makes the file large.
            factory.AddPage(word + " " + std::to_string(i + 1));
            if (i < 2)
                factory.AddPageEntries(i, "/Pad (" + std::string(600000, 'x') + ")");
        }
        const std::string path = m_dir.File(name);
        factory.Write(path);
        EXPECT_GT(fs::file_size(path), 1024u * 1024u) << path;
        return path;
    };
    const std::string alpha = large("alpha.pdf", "Alpha");
    const std::string beta = large("beta.pdf", "Beta");

    host::PDDoc first = Open(alpha);
    host::PDDoc second = Open(beta);
    host::PDDoc target = PD::DocCreate();
    PD::DocInsertPages(target, -2, first, 0, 4, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocInsertPages(target, -2, second, 8, 3, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocInsertPages(target, -2, first, 10, 2, 0, nullptr, nullptr, nullptr, nullptr);

    host::PDPage page = PD::DocAcquirePage(first, 1);
    host::CosObj contents = host::Cos::DictGet(PD::PageCosObj(page), Atom("Contents"));
    PD::PageRelease(page);
    const std::string changed = "BT /F1 24 Tf 72 700 Td (Changed) Tj ET";
    host::Cos::StreamSetData(contents, changed.data(), static_cast<int32_t>(changed.size()));
    PD::DocClose(first);
    PD::DocClose(second);
    // Beta's file replaced by another; the result goes over Alpha's file.
    const std::string other = m_dir.File("other.pdf");
    testsupport::PdfFactory(3).Write(other);
    fs::rename(other, beta);
    // The new document's pages copied on into another new document.
    host::PDDoc onward = PD::DocCreate();
    PD::DocInsertPages(onward, -2, target, 2, 4, 0, nullptr, nullptr, nullptr, nullptr);
    Save(target, alpha);
    PD::DocClose(target);
    const std::string further = m_dir.File("onward.pdf");
    Save(onward, further);
    PD::DocClose(onward);

    auto expectTexts = [](const std::string& path, const std::vector<std::string>& expected) {
        SCOPED_TRACE(path);
        std::vector<std::string> texts = testsupport::PdfPageTexts(path);
        ASSERT_EQ(texts.size(), expected.size());
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_NE(texts[i].find(expected[i]), std::string::npos) << i << ": " << texts[i];
        EXPECT_EQ(testsupport::RunCommand("qpdf --check " + testsupport::ShellQuote(path) + " >/dev/null 2>&1; echo $?"),
                  "0\n");
    };
    expectTexts(alpha, {"Alpha 1", "Alpha 2", "Alpha 3", "Alpha 4", "Beta 9", "Beta 10", "Beta 11", "Alpha 11",
                        "Alpha 12"});
    expectTexts(further, {"Alpha 3", "Alpha 4", "Beta 9", "Beta 10"});
}

TEST_F(PageInserterTest, InsertedPagesKeepTheirLabelsAndTheOtherPagesTheirs)
{
    // Source labels: i ii iii 1 2 3.
    SmallPdf pdf;
    std::vector<int> pages;
    for (int i = 0; i < 6; ++i)
        pages.push_back(pdf.AddPage("BT ET"));
    std::string path = m_dir.File("labelled.pdf");
    pdf.Write(path, "/PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >>");
    host::PDDoc source = Open(path);

    // As a split makes an output: pages after a blank page, which then goes.
    host::PDDoc output = PD::DocCreate();
    host::ASFixedRect box{0, 792 * host::kFixedOne, 612 * host::kFixedOne, 0};
    PD::PageRelease(PD::DocCreatePage(output, -1, &box));
    PD::DocInsertPages(output, 0, source, 2, 3, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocDeletePages(output, 0, 0, nullptr, nullptr);
    EXPECT_EQ(AllLabels(output), "iii|1|2");
    std::string saved = m_dir.File("output.pdf");
    Save(output, saved);
    PD::DocClose(output);
    EXPECT_NE(Oracle("qpdf --json=2 --json-key=pagelabels", saved).find("\"/St\": 3"), std::string::npos);

    // Into the middle of a labelled document: the pages after the run keep
    // their labels; a page created in front is numbered on its own.
    host::PDDoc target = PD::DocCreate();
    for (int i = 0; i < 3; ++i)
        PD::PageRelease(PD::DocCreatePage(target, -2, &box));
    PD::DocSetPageLabel(target, 0, PD::PageLabelNew(target, Atom("D"), "A-", -1, 1));
    PD::DocInsertPages(target, 0, source, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(AllLabels(target), "A-1|i|ii|A-2|A-3");
    PD::DocDeletePages(target, 1, 1, nullptr, nullptr);
    EXPECT_EQ(AllLabels(target), "A-1|ii|A-2|A-3");
    PD::PageRelease(PD::DocCreatePage(target, -1, &box));
    EXPECT_EQ(AllLabels(target), "1|A-1|ii|A-2|A-3");
    PD::DocClose(target);

    // Unlabelled pages into an unlabelled document: still no labels.
    host::PDDoc plain = PD::DocCreate();
    host::PDDoc other = PD::DocCreate();
    PD::PageRelease(PD::DocCreatePage(other, -1, &box));
    PD::DocInsertPages(plain, -2, other, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocInsertPages(plain, -1, other, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocDeletePages(plain, 0, 0, nullptr, nullptr);
    EXPECT_EQ(AllLabels(plain), "");
    std::string unlabelled = m_dir.File("unlabelled.pdf");
    Save(plain, unlabelled);
    EXPECT_EQ(Show(unlabelled, "trailer/Root/PageLabels").find("<<"), std::string::npos);
    PD::DocClose(other);
    PD::DocClose(plain);
    PD::DocClose(source);
}

TEST_F(PageInserterTest, PagesInsertedBeforeAPageDeepInTheTreeStandInOrder)
{
    // 150 pages under nodes of the page tree; 30 pages go after page 75,
    // into its node, at once.
    const std::string path = m_dir.File("long.pdf");
    ASSERT_TRUE(testsupport::MakeSamplePdf(path, 150, {"--body-lines", "1"}));
    testsupport::PdfFactory pages;
    for (int i = 1; i <= 30; ++i)
        pages.AddPage("S" + std::to_string(i));
    const std::string sourcePath = m_dir.File("source.pdf");
    pages.Write(sourcePath);
    host::PDDoc target = Open(path);
    host::PDDoc source = Open(sourcePath);
    PD::DocInsertPages(target, 74, source, 0, 30, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PD::DocPageCount(target), 180);
    const std::string saved = m_dir.File("inserted.pdf");
    Save(target, saved);
    PD::DocClose(source);
    PD::DocClose(target);
    const std::string check = Oracle("qpdf --check", saved);
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
    const std::vector<std::string> before = testsupport::PdfPageTexts(path);
    const std::vector<std::string> after = testsupport::PdfPageTexts(saved);
    ASSERT_EQ(before.size(), 150u);
    ASSERT_EQ(after.size(), 180u);
    for (int i = 0; i < 180; ++i) {
        const std::string expected = i < 75 ? before[static_cast<size_t>(i)]
                                     : i < 105 ? "S" + std::to_string(i - 74)
                                               : before[static_cast<size_t>(i - 30)];
        EXPECT_EQ(after[static_cast<size_t>(i)], expected) << "page " << i + 1;
    }
}

TEST_F(PageInserterTest, NamedDestinationsOfTheCopiedPagesComeAlong)
{
    SmallPdf pdf;
    // Page 1 links to "near" (catalog dictionary) and "tree-near" (name
    // tree), both on page 2; "far" and "tree-far" lead to page 3.
    pdf.AddPage("BT ET", "<< >>",
                "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest /near >> "
                "<< /Type /Annot /Subtype /Link /Rect [20 0 30 10] /A << /S /GoTo /D (tree-near) >> >>]");
    int second = pdf.AddPage("BT ET");
    int third = pdf.AddPage("BT ET");
    std::string path = m_dir.File("dests.pdf");
    pdf.Write(path, "/Dests << /near [" + SmallPdf::Ref(second) + " /Fit] /far [" + SmallPdf::Ref(third) +
                        " /Fit] >> /Names << /Dests << /Names [(tree-far) [" + SmallPdf::Ref(third) +
                        " /Fit] (tree-near) << /D [" + SmallPdf::Ref(second) + " /XYZ 0 700 null] >>] >> >>");
    host::PDDoc source = Open(path);
    std::string out = Extract(source, 0, 2, "out.pdf");
    PD::DocClose(source);

    // The links resolve in the output: each name leads to its second page.
    std::string page2 = testsupport::RunCommand("qpdf --json=2 --json-key=pages " + testsupport::ShellQuote(out) +
                                                " | python3 -c 'import json,sys; print(json.load(sys.stdin)[\"pages\"][1][\"object\"])'");
    page2.erase(page2.find_last_not_of('\n') + 1);
    std::string dests = Show(out, "trailer/Root/Dests");
    EXPECT_NE(dests.find("/near [ " + page2 + " /Fit ]"), std::string::npos) << dests << page2;
    EXPECT_EQ(dests.find("/far"), std::string::npos) << dests;
    std::string tree = Show(out, "trailer/Root/Names/Dests");
    EXPECT_NE(tree.find("(tree-near)"), std::string::npos) << tree;
    EXPECT_NE(tree.find("/D [ " + page2 + " /XYZ"), std::string::npos) << tree << page2;
    EXPECT_EQ(tree.find("(tree-far)"), std::string::npos) << tree;
}

// Carried names join a target's tree where a put of each, one after the
// other, would put them: before the first key that sorts after them, even
// in a leaf its writer left unsorted; a name the target has keeps its
// entry, one whose entry holds null takes the carried destination.
TEST_F(PageInserterTest, CarriedNamesLandWhereNameByNamePutsPutThem)
{
    SmallPdf source;
    int first = source.AddPage("BT ET");
    int second = source.AddPage("BT ET");
    const std::string p1 = " [" + SmallPdf::Ref(first) + " /Fit] ";
    const std::string p2 = " [" + SmallPdf::Ref(second) + " /Fit] ";
    std::string sourcePath = m_dir.File("source.pdf");
    source.Write(sourcePath, "/Names << /Dests << /Names [(b)" + p1 + "(c)" + p1 + "(d)" + p2 + "(f)" + p2 + "(h)" +
                                 p1 + "(zz)" + p2 + "] >> >>");
    SmallPdf target;
    target.AddPage("BT ET");
    std::string targetPath = m_dir.File("target.pdf");
    target.Write(targetPath, "/Names << /Dests << /Names [(e) 1 (a) 2 (zz) 7 (g) 3 (c) null (d) 4] >> >>");

    auto leafKeys = [](host::PDDoc doc) {
        host::CosObj names = host::Cos::DictGet(host::RefCast<host::CosObj>(PD::DocNameTree(doc, Atom("Dests"))), Atom("Names"));
        std::string keys;
        for (int32_t i = 0; i < host::Cos::ArrayLength(names); i += 2) {
            int32_t length = 0;
            const char* bytes = host::Cos::StringBytes(host::Cos::ArrayGet(names, i), &length);
            keys += std::string(bytes, static_cast<size_t>(length)) + " ";
        }
        return keys;
    };
    host::PDDoc merged = Open(targetPath);
    host::PDDoc sourceDoc = Open(sourcePath);
    PD::DocInsertPages(merged, 0, sourceDoc, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocClose(sourceDoc);

    host::PDDoc expected = Open(targetPath);
    host::PDNameTree tree = PD::DocNameTree(expected, Atom("Dests"));
    for (const char* key : {"b", "c", "f", "h"})
        PD::NameTreePut(tree, String(expected, key), host::Cos::NewInteger(PD::DocCosDoc(expected), false, 0));
    EXPECT_EQ(leafKeys(merged), leafKeys(expected));
    EXPECT_EQ(leafKeys(merged), "b e a f h zz g c d ");
    host::PDNameTree mergedTree = PD::DocNameTree(merged, Atom("Dests"));
    EXPECT_EQ(host::Cos::ObjType(PD::NameTreeLookup(mergedTree, "c", -1)), host::kCosArray);
    EXPECT_EQ(host::Cos::IntegerValue(PD::NameTreeLookup(mergedTree, "d", -1)), 4);
    EXPECT_EQ(host::Cos::IntegerValue(PD::NameTreeLookup(mergedTree, "zz", -1)), 7);
    PD::DocClose(expected);
    PD::DocClose(merged);
}

// Each shape of named destination arrives as the grafter's copy of it would:
// a destination to a copied page with plain values, as an array or under "D"
// beside other plain entries (null ones left out), is made directly; one
// holding a reference besides its page is copied with what it refers to; a
// destination held in an object of its own comes as a direct one; one to a
// page left behind does not come.
TEST_F(PageInserterTest, EveryShapeOfNamedDestinationComesAsItsCopy)
{
    SmallPdf pdf;
    const int first = pdf.AddPage("BT ET");
    const int second = pdf.AddPage("BT ET");
    const int third = pdf.AddPage("BT ET");
    const int number = pdf.Add("7");
    const int held = pdf.Add("[" + SmallPdf::Ref(second) + " /Fit]");
    const std::string p1 = SmallPdf::Ref(first), p2 = SmallPdf::Ref(second), p3 = SmallPdf::Ref(third);
    std::string path = m_dir.File("shapes.pdf");
    pdf.Write(path, "/Names << /Dests << /Names [(arr) [" + p1 + " /XYZ 10 20 null] (dict) << /D [" + p2 +
                        " /FitH 30] /S /GoTo >> (far) [" + p3 + " /Fit] (held) " + SmallPdf::Ref(held) +
                        " (nulls) << /D [" + p1 + " /Fit] /X null >> (ref) [" + p2 + " /XYZ " +
                        SmallPdf::Ref(number) + " 5 null]] >> >>");
    host::PDDoc source = Open(path);
    std::string out = Extract(source, 0, 2, "out.pdf");
    PD::DocClose(source);

    const std::vector<std::string> pages = PageRefs(out);
    ASSERT_EQ(pages.size(), 2u);
    std::string tree = Flat(Show(out, "trailer/Root/Names/Dests"));
    const struct {
        const char* name;
        const char* value;   // P1, P2: the pages of the output
    } cases[] = {
        {"arr", "(arr) [ P1 /XYZ 10 20 null ]"},
        {"dict", "(dict) << /D [ P2 /FitH 30 ] /S /GoTo >>"},
        {"held", "(held) [ P2 /Fit ]"},
        {"nulls", "(nulls) << /D [ P1 /Fit ] >>"},
        {"ref", "(ref) [ P2 /XYZ "},
    };
    for (const auto& c : cases)
        EXPECT_NE(tree.find(WithPages(c.value, pages)), std::string::npos) << c.name << "\n" << tree;
    EXPECT_EQ(tree.find("(far)"), std::string::npos) << tree;
    // The number the last one refers to came along as an object of its own.
    const size_t ref = tree.find(WithPages("(ref) [ P2 /XYZ ", pages));
    ASSERT_NE(ref, std::string::npos);
    std::istringstream rest(tree.substr(ref + WithPages("(ref) [ P2 /XYZ ", pages).size()));
    int copied = 0;
    rest >> copied;
    EXPECT_EQ(Show(out, std::to_string(copied)).find('7'), 0u) << tree;
}

// A destination object that links on several pages and a name share is
// copied once: the links' copies share one copy, which leads to the copy of
// its page; the name's entry holds a direct copy.
TEST_F(PageInserterTest, ADestinationSharedByManyPagesIsCopiedOnce)
{
    SmallPdf pdf;
    // Three pages of a content stream and a page each, then the destination.
    const int dest = pdf.NextNumber() + 6;
    const std::string link = "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest " +
                             SmallPdf::Ref(dest) + " >>]";
    pdf.AddPage("BT ET", "<< >>", link);
    pdf.AddPage("BT ET", "<< >>", link);
    const int last = pdf.AddPage("BT ET");
    ASSERT_EQ(pdf.Add("[" + SmallPdf::Ref(last) + " /Fit]"), dest);
    std::string path = m_dir.File("shared.pdf");
    pdf.Write(path, "/Names << /Dests << /Names [(shared) " + SmallPdf::Ref(dest) + "] >> >>");
    host::PDDoc source = Open(path);
    std::string out = Extract(source, 0, 3, "out.pdf");
    PD::DocClose(source);

    const std::vector<std::string> pages = PageRefs(out);
    ASSERT_EQ(pages.size(), 3u);
    auto linkDest = [&](int page) {
        // mutool counts the elements of a path from 1, and shows an object
        // it reaches by its number first.
        std::string text = Show(out, "trailer/Root/Pages/Kids/" + std::to_string(page + 1) + "/Annots/1/Dest");
        return text;
    };
    const std::string onFirst = linkDest(0);
    EXPECT_EQ(onFirst.substr(0, onFirst.find('\n')), linkDest(1).substr(0, linkDest(1).find('\n')));
    EXPECT_NE(onFirst.find("0 obj"), std::string::npos) << onFirst;
    EXPECT_NE(Flat(onFirst).find("[ " + pages[2] + " /Fit ]"), std::string::npos) << onFirst;
    EXPECT_NE(Flat(Show(out, "trailer/Root/Names/Dests")).find("(shared) [ " + pages[2] + " /Fit ]"), std::string::npos);
}

// Pages of one source inserted by two calls share what both use: the second
// finds the copies the first made.
TEST_F(PageInserterTest, AResourceSharedByPagesInsertedApartIsCopiedOnce)
{
    SmallPdf pdf;
    const int font = pdf.AddHelvetica();
    const std::string resources = "<< /Font << /F1 " + SmallPdf::Ref(font) + " >> >>";
    pdf.AddPage("BT /F1 12 Tf (one) Tj ET", resources);
    pdf.AddPage("BT /F1 12 Tf (two) Tj ET", resources);
    std::string path = m_dir.File("font.pdf");
    pdf.Write(path);
    host::PDDoc source = Open(path);
    host::PDDoc target = PD::DocCreate();
    PD::DocInsertPages(target, -2, source, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocInsertPages(target, -2, source, 1, 1, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocClose(source);
    std::string out = m_dir.File("out.pdf");
    Save(target, out);
    PD::DocClose(target);

    auto fontRef = [&](int page) {
        std::string text = Show(out, "trailer/Root/Pages/Kids/" + std::to_string(page + 1) + "/Resources/Font/F1");
        return text.substr(0, text.find('\n'));
    };
    EXPECT_EQ(fontRef(0), fontRef(1));
    EXPECT_NE(fontRef(0).find("0 obj"), std::string::npos) << fontRef(0);
}

// Trees of several levels on both sides: the first of a name the source's
// leaves hold twice is carried, a name the target has keeps its entry, one
// whose entry in a kid holds null takes the carried destination.
TEST_F(PageInserterTest, NamesCarriedBetweenTreesWithKidsKeepTheRulesOfOneLeaf)
{
    SmallPdf source;
    const int first = source.AddPage("BT ET");
    const int second = source.AddPage("BT ET");
    const std::string p1 = " [" + SmallPdf::Ref(first) + " /Fit] ";
    const std::string p2 = " [" + SmallPdf::Ref(second) + " /Fit] ";
    const int low = source.Add("<< /Limits [(a) (m)] /Names [(a)" + p1 + "(c)" + p1 + "(m)" + p2 + "] >>");
    const int high = source.Add("<< /Limits [(m) (z)] /Names [(m)" + p1 + "(x)" + p2 + "(z)" + p1 + "] >>");
    std::string sourcePath = m_dir.File("source.pdf");
    source.Write(sourcePath, "/Names << /Dests << /Kids [" + SmallPdf::Ref(low) + " " + SmallPdf::Ref(high) + "] >> >>");
    SmallPdf target;
    target.AddPage("BT ET");
    const int kid = target.NextNumber();
    target.Add("<< /Limits [(b) (x)] /Names [(b) 1 (c) 2 (x) null] >>");
    std::string targetPath = m_dir.File("target.pdf");
    target.Write(targetPath, "/Names << /Dests << /Kids [" + SmallPdf::Ref(kid) + "] >> >>");

    host::PDDoc merged = Open(targetPath);
    host::PDDoc sourceDoc = Open(sourcePath);
    PD::DocInsertPages(merged, 0, sourceDoc, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocClose(sourceDoc);
    std::string out = m_dir.File("out.pdf");
    Save(merged, out);
    PD::DocClose(merged);

    host::PDDoc reopened = Open(out);
    host::PDNameTree tree = PD::DocNameTree(reopened, Atom("Dests"));
    auto lookup = [&](const char* key) { return PD::NameTreeLookup(tree, key, -1); };
    EXPECT_EQ(host::Cos::IntegerValue(lookup("b")), 1);
    EXPECT_EQ(host::Cos::IntegerValue(lookup("c")), 2);
    // The source's pages come after the target's page: its pages 1 and 2
    // are the indexes 1 and 2 of the output.
    auto pageOf = [&](const char* key) {
        int32_t page = -1;
        PD::DestAttributes(PD::DestFromCosObj(lookup(key)), &page, nullptr, nullptr, nullptr);
        return page;
    };
    EXPECT_EQ(pageOf("a"), 1);
    EXPECT_EQ(pageOf("m"), 2);   // the first leaf's "m"
    EXPECT_EQ(pageOf("x"), 2);
    EXPECT_EQ(pageOf("z"), 1);
    PD::DocClose(reopened);
}

}  // namespace
