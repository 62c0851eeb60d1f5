/*
 * Exercises page-level editing of a document through host::PDModel: creating, moving, deleting and
 * inserting pages, and reading or setting their rotation and boxes. Several tests use a page's
 * width as its identity, so a list of widths shows the page order. Acquired PDPage handles are
 * kept across edits to see that a handle goes on naming the same page while its number changes,
 * and they are released before their document is closed. Many tests then save and read the result
 * back, by reopening it or through qpdf and Python, so that the written file is checked as well as
 * the state in memory.
 */
#include "PdfDocTestBase.h"

#include <set>
#include <sstream>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

class PageOperationsTest : public PdfDocTestBase {
protected:
    // Sizes come in whole points and are stored as fixed-point numbers: Box(100, 50) has its right
    // at 100 * kFixedOne and its top at 50 * kFixedOne. Left and bottom keep the rectangle's
    // initial values.
    static host::ASFixedRect Box(int width, int height)
    {
        host::ASFixedRect box;
        box.right = width * host::kFixedOne;
        box.top = height * host::kFixedOne;
        return box;
    }

    // The after argument is a zero-based page index, or -1 for in front of the first page, or -2
    // for behind the last. The returned handle is acquired, so the caller must release it.
    static host::PDPage Create(host::PDDoc doc, int32_t after, int width, int height)
    {
        host::ASFixedRect box = Box(width, height);
        return PD::DocCreatePage(doc, after, &box);
    }

    // Looks the page up afresh by index on each call, so the answer reflects the page tree as it
    // is now.
    static int Width(host::PDDoc doc, int32_t index)
    {
        host::PDPage page = PD::DocAcquirePage(doc, index);
        host::ASFixedRect box;
        PD::PageMediaBox(page, &box);
        PD::PageRelease(page);
        return (box.right - box.left) / host::kFixedOne;
    }

    // The annotation lines of a saved file (see tests/data/pdfhost/annotations.py).
    static std::multiset<std::string> Annotations(const std::string& path)
    {
        // A line holds the page index, the subtype, the page a link goes to and the page that /P
        // names, with - for none: "1 /Link 2 -" is a link on page 1 to page 2. A multiset ignores
        // the order of the lines but still notices a lost or doubled one.
        std::vector<std::string> lines = testsupport::ScriptLines("pdfhost/annotations.py", path);
        return std::multiset<std::string>(lines.begin(), lines.end());
    }

    // depth, title and 1-based destination page of every bookmark.
    static std::string Outline(const std::string& path)
    {
        // The Python program walks the tree depth first, each parent before its kids. A bookmark
        // without a destination page prints None, and a file without bookmarks prints nothing,
        // which gives an empty string.
        return testsupport::RunCommand(
            "qpdf --json=2 --json-key=outlines " + testsupport::ShellQuote(path) + " | " + testsupport::Python() + " -c " +
            testsupport::ShellQuote("import json,sys\n"
                                    "def walk(items, depth):\n"
                                    "    for i in items:\n"
                                    "        print(depth, i['title'], i['destpageposfrom1'])\n"
                                    "        walk(i['kids'], depth + 1)\n"
                                    "walk(json.load(sys.stdin)['outlines'], 0)\n"));
    }
};

TEST_F(PageOperationsTest, CreateMoveAndDeleteKeepHandlesOnTheirPages)
{
    host::PDDoc doc = PD::DocCreate();
    // The widths grow as 100, then 100 300, then 100 200 300, then 50 100 200 300. Creating the
    // pages out of order tries the front, the end and a place in the middle.
    host::PDPage a = Create(doc, -1, 100, 100);
    host::PDPage c = Create(doc, -2, 300, 100);
    host::PDPage b = Create(doc, 0, 200, 100);
    host::PDPage front = Create(doc, -1, 50, 100);
    ASSERT_EQ(PD::DocPageCount(doc), 4);
    EXPECT_EQ((std::vector<int>{Width(doc, 0), Width(doc, 1), Width(doc, 2), Width(doc, 3)}),
              (std::vector<int>{50, 100, 200, 300}));

    // Move the last page to the front, then the front one after page 1.
    PD::DocMovePage(doc, -1, 3);
    EXPECT_EQ(PD::PageNumber(c), 0);
    EXPECT_EQ(PD::PageNumber(front), 1);
    // The target position comes first and the page to move second, both counted before the move.
    // The order is c, front, a, b here; putting page 0 after page 2 gives front, a, c, b.
    PD::DocMovePage(doc, 2, 0);
    EXPECT_EQ((std::vector<int32_t>{PD::PageNumber(front), PD::PageNumber(a), PD::PageNumber(c), PD::PageNumber(b)}),
              (std::vector<int32_t>{0, 1, 2, 3}));
    PD::DocMovePage(doc, 1, 2);  // already there
    EXPECT_EQ(PD::PageNumber(c), 2);

    // Both ends of the range are included: deleting 0 to 1 from front, a, c, b leaves c, b. The
    // handle of a deleted page has no number any more, so asking for it throws.
    PD::DocDeletePages(doc, 0, 1, nullptr, nullptr);
    EXPECT_EQ(PD::DocPageCount(doc), 2);
    EXPECT_EQ(PD::PageNumber(c), 0);
    EXPECT_THROW(PD::PageNumber(a), host::HostError);
    // Two pages are left, with indexes 0 and 1, so a range ending at 2, a target of 5 and a
    // creation after page 7 must each throw. The saved file, checked below for two pages of 300
    // and 200, shows that the failed calls changed nothing.
    EXPECT_THROW(PD::DocDeletePages(doc, 1, 2, nullptr, nullptr), host::HostError);
    EXPECT_THROW(PD::DocMovePage(doc, 5, 0), host::HostError);
    EXPECT_THROW(Create(doc, 7, 10, 10), host::HostError);

    // The handles of the deleted pages, a and front, are released like the others.
    for (host::PDPage page : {a, b, c, front})
        PD::PageRelease(page);
    std::string out = m_dir.File("pages.pdf");
    Save(doc, out);
    PD::DocClose(doc);
    EXPECT_EQ(QpdfPageCount(out), 2);
    host::PDDoc reopened = Open(out);
    EXPECT_EQ(Width(reopened, 0), 300);
    EXPECT_EQ(Width(reopened, 1), 200);
    PD::DocClose(reopened);
}

// Edits /Kids directly, behind the page functions, and checks after each step that lookup by index
// (widths) and lookup by handle (numbers) both agree with the tree. A remembered page order that
// was not renewed would fail here.
TEST_F(PageOperationsTest, PageLookupsFollowCosEditsOfThePageTree)
{
    host::PDDoc doc = PD::DocCreate();
    // The count less one is the index of the last page, so each page is appended. On the empty
    // document that is -1, the front, which comes to the same.
    for (int width : {100, 200, 300})
        PD::PageRelease(Create(doc, PD::DocPageCount(doc) - 1, width, 100));
    auto widths = [&] {
        std::vector<int> result;
        for (int i = 0; i < PD::DocPageCount(doc); ++i)
            result.push_back(Width(doc, i));
        return result;
    };
    ASSERT_EQ(widths(), (std::vector<int>{100, 200, 300}));
    // Handles held across the edits: each tells where its page is now.
    std::vector<host::PDPage> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(PD::DocAcquirePage(doc, i));
    auto numbers = [&] {
        std::vector<int32_t> result;
        for (host::PDPage page : held)
            result.push_back(PD::PageNumber(page));
        return result;
    };
    EXPECT_EQ(numbers(), (std::vector<int32_t>{0, 1, 2}));

    // The first kid moved to the end through the Cos layer: same count.
    host::CosObj pages = C::DictGet(C::CosDocRoot(PD::DocCosDoc(doc)), Atom("Pages"));
    host::CosObj kids = C::DictGet(pages, Atom("Kids"));
    host::CosObj first = C::ArrayGet(kids, 0);
    // Removing the first of 100 200 300 leaves 200 300, and index 2 is then the end, giving 200
    // 300 100. /Count is right again without being touched, so comparing page counts cannot reveal
    // this edit.
    C::ArrayRemove(kids, 0);
    C::ArrayInsert(kids, 2, first);
    EXPECT_EQ(widths(), (std::vector<int>{200, 300, 100}));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 0, 1}));

    // Two kids swapped in place, with an edit beside the tree in between.
    auto swapFirstTwo = [&] {
        // Both kids are read before either is written, since the first put overwrites slot 0.
        // Between the two puts the array names b twice, and the /PageMode entry changes the
        // catalog but not the tree; lookups must still take in the second put.
        host::CosObj a = C::ArrayGet(kids, 0);
        host::CosObj b = C::ArrayGet(kids, 1);
        C::ArrayPut(kids, 0, b);
        C::DictPut(C::CosDocRoot(PD::DocCosDoc(doc)), Atom("PageMode"),
                   C::NewName(PD::DocCosDoc(doc), false, Atom("UseNone")));
        C::ArrayPut(kids, 1, a);
    };
    // 200 300 100 becomes 300 200 100: the handle on the 100 page stays at 2 and the other two
    // trade places. Swapping again must bring back the former answers.
    swapFirstTwo();
    EXPECT_EQ(widths(), (std::vector<int>{300, 200, 100}));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 1, 0}));
    swapFirstTwo();
    EXPECT_EQ(widths(), (std::vector<int>{200, 300, 100}));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 0, 1}));

    // A page without /Type is still found, in its place, and knows it.
    C::DictRemove(C::ArrayGet(kids, 1), Atom("Type"));
    EXPECT_EQ(widths(), (std::vector<int>{200, 300, 100}));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 0, 1}));
    // Slot 0 is the 200 page, held[1], whose handle loses its number. The test lowers /Count
    // itself, as it works on the raw objects. The 300 page, now without /Type, moves up to index
    // 0.
    C::ArrayRemove(kids, 0);
    C::DictPut(pages, Atom("Count"), C::NewInteger(PD::DocCosDoc(doc), false, 2));
    EXPECT_EQ(widths(), (std::vector<int>{300, 100}));
    EXPECT_EQ(PD::PageNumber(held[0]), 1);
    EXPECT_THROW(PD::PageNumber(held[1]), host::HostError);
    EXPECT_EQ(PD::PageNumber(held[2]), 0);
    // Pages appended one after the other are found at once, in their places.
    for (int width : {400, 500})
        held.push_back(Create(doc, PD::DocPageCount(doc) - 1, width, 100));
    // The count was 2 and then 3, so 400 went in after page 1 and 500 after page 2. Their handles
    // are held[3] and held[4].
    EXPECT_EQ(widths(), (std::vector<int>{300, 100, 400, 500}));
    EXPECT_EQ(PD::PageNumber(held[3]), 2);
    EXPECT_EQ(PD::PageNumber(held[4]), 3);
    for (host::PDPage page : held)
        PD::PageRelease(page);
    PD::DocClose(doc);
}

TEST_F(PageOperationsTest, EnginePagesFollowThePageTreeAfterEdits)
{
    // Page 1 has text, page 2 is blank.
    MORVANTIS_REQUIRE_FIXTURE(path, "scanned-blank/pdfjs__bug1708041.pdf");
    host::PDDoc doc = Open(path);
    host::PDPage text = PD::DocAcquirePage(doc, 0);
    host::PDPage blank = PD::DocAcquirePage(doc, 1);
    host::ASFixedRect box;
    // The box is read once before the move, so that anything the engine remembers under the old
    // page order is in play when the order changes.
    PD::PageBBox(text, &box);
    EXPECT_GT(box.right - box.left, 0);
    PD::DocMovePage(doc, -1, 1);
    // The blank page is now at index 0 and the text page at 1. If content were still looked up by
    // the old index, the two answers would be swapped.
    PD::PageBBox(blank, &box);
    EXPECT_EQ(box.right - box.left, 0);
    PD::PageBBox(text, &box);
    EXPECT_GT(box.right - box.left, 0);
    PD::PageRelease(text);
    PD::PageRelease(blank);
    PD::DocClose(doc);
}

TEST_F(PageOperationsTest, AMovedPageKeepsWhatItInherited)
{
    // Every page of this file takes its rotation, boxes and resources from
    // the page tree; moving the pages around must not lose them.
    MORVANTIS_REQUIRE_FIXTURE(path, "rotated/qpdf__rotated.pdf");
    host::PDDoc doc = Open(path);
    int32_t count = PD::DocPageCount(doc);
    std::vector<host::PDPage> pages;
    std::vector<int32_t> rotations;
    // Rotations are recorded by original index before any move; both checks below compare against
    // them.
    for (int32_t i = 0; i < count; ++i) {
        pages.push_back(PD::DocAcquirePage(doc, i));
        rotations.push_back(PD::PageRotation(pages.back()));
    }
    // Reverse the document one move at a time.
    for (int32_t i = 0; i < count; ++i)
        PD::DocMovePage(doc, -1, i);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(PD::PageNumber(pages[i]), count - 1 - i);
        EXPECT_EQ(PD::PageRotation(pages[i]), rotations[i]) << "page " << i;
        PD::PageRelease(pages[i]);
    }
    std::string out = m_dir.File("reversed.pdf");
    Save(doc, out);
    PD::DocClose(doc);
    // Starting at -1 keeps a status that was never written from passing. qpdf exits with 0 only if
    // it found neither errors nor warnings.
    int status = -1;
    testsupport::RunCommand("qpdf --check " + testsupport::ShellQuote(out) + " >/dev/null", &status);
    EXPECT_EQ(status, 0);
    host::PDDoc reopened = Open(out);
    // The same expectation, read from the saved file: with 20 pages, rotations[0] must turn up on
    // page 19.
    for (int32_t i = 0; i < count; ++i) {
        host::PDPage page = PD::DocAcquirePage(reopened, count - 1 - i);
        EXPECT_EQ(PD::PageRotation(page), rotations[i]) << "saved page " << i;
        PD::PageRelease(page);
    }
    PD::DocClose(reopened);
}

TEST_F(PageOperationsTest, RotationAndBoxesAreNormalisedAndInherited)
{
    MORVANTIS_REQUIRE_FIXTURE(odd, "rotated/qpdf__fxo-red-rotate.pdf");
    host::PDDoc doc = Open(odd);
    // A multiset keeps how often each rotation occurs, which the count of 90 below needs.
    std::multiset<int32_t> rotations;
    for (int32_t i = 0; i < PD::DocPageCount(doc); ++i) {
        host::PDPage page = PD::DocAcquirePage(doc, i);
        rotations.insert(PD::PageRotation(page));
        PD::PageRelease(page);
    }
    // The answer must be one of the four quarter turns even where the file stores a number outside
    // 0 to 270.
    for (int32_t r : rotations)
        EXPECT_TRUE(r == 0 || r == 90 || r == 180 || r == 270) << r;
    // -450, 990 and 90 turn a page by 90 (three times), -270 too.
    EXPECT_GE(rotations.count(90), 4u);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    // A negative turn is accepted and reads back as -90 + 360 = 270. 45 is not a multiple of 90,
    // so it throws.
    PD::PageSetRotation(page, -90);
    EXPECT_EQ(PD::PageRotation(page), 270);
    EXPECT_THROW(PD::PageSetRotation(page, 45), host::HostError);
    PD::PageRelease(page);
    PD::DocClose(doc);

    MORVANTIS_REQUIRE_FIXTURE(inherited, "rotated/qpdf__inherited-rotate.pdf");
    doc = Open(inherited);
    page = PD::DocAcquirePage(doc, 0);
    EXPECT_EQ(PD::PageRotation(page), 90);
    PD::PageRelease(page);
    PD::DocClose(doc);

    // A crop box smaller than the media box; a box the page lacks is the
    // crop box.
    MORVANTIS_REQUIRE_FIXTURE(book, "large/pdfjs__freeculture.pdf");
    doc = Open(book);
    page = PD::DocAcquirePage(doc, 5);
    host::ASFixedRect media, crop, trim;
    PD::PageMediaBox(page, &media);
    PD::PageCropBox(page, &crop);
    EXPECT_EQ((media.right - media.left) / host::kFixedOne, 480);
    EXPECT_LT(crop.right - crop.left, media.right - media.left);
    EXPECT_TRUE(PD::PageGetBox(page, Atom("TrimBox"), &trim));
    EXPECT_EQ(trim.left, 42 * host::kFixedOne);
    // The result tells whether the page has the box, but the rectangle is filled either way. trim
    // held the TrimBox until this call, so the next two lines check that the crop box replaced it.
    EXPECT_FALSE(PD::PageGetBox(page, Atom("BleedBox"), &trim));
    EXPECT_EQ(trim.left, crop.left);
    EXPECT_EQ(trim.top, crop.top);
    host::ASFixedRect art = Box(100, 50);
    PD::PageSetBox(page, Atom("ArtBox"), &art);
    host::ASFixedRect read;
    EXPECT_TRUE(PD::PageGetBox(page, Atom("ArtBox"), &read));
    EXPECT_EQ(read.top, 50 * host::kFixedOne);
    // An unknown box name is an error, unlike a known box that the page lacks, which only returns
    // false.
    EXPECT_THROW(PD::PageGetBox(page, Atom("NoBox"), &read), host::HostError);
    // Transition and display duration.
    EXPECT_TRUE(PD::TransitionEqual(PD::PageTransition(page), PD::TransitionDefault(doc)));
    // -1 means that no duration is set.
    EXPECT_EQ(PD::PageGetIntProp(page), -1);
    PD::PageSetIntProp(page, 4);
    EXPECT_EQ(PD::PageGetIntProp(page), 4);
    PD::PageRelease(page);
    PD::DocClose(doc);
}

TEST_F(PageOperationsTest, APageWhoseParentsLoopInheritsNothing)
{
    // The page tree's node names as its /Parent a node whose /Parent is the
    // first again: what the page would inherit is nowhere, and asking for it
    // must not stop the host (the engine throws outside any frame).
    const std::string path = m_dir.File("loop.pdf");
    // The text has no xref table, so opening it relies on the engine finding the objects by
    // itself, and the objects can be edited without recomputing offsets.
    testsupport::WriteFile(path, "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                 "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1/Parent 4 0 R>>endobj\n"
                                 "3 0 obj<</Type/Page/Parent 2 0 R>>endobj\n"
                                 "4 0 obj<</Type/Pages/Kids[2 0 R]/Count 1/Parent 2 0 R>>endobj\n"
                                 "trailer<</Root 1 0 R>>\n%%EOF\n");
    host::PDDoc doc = Open(path);
    ASSERT_EQ(PD::DocPageCount(doc), 1);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    host::ASFixedRect media, crop;
    // A search upwards from the page visits objects 2, 4, 2 and so on, and ends only if the repeat
    // is noticed. No node has the keys, so defaults are expected: a media box 612 wide, a crop box
    // equal to it at the top, no rotation and a null resources object.
    PD::PageMediaBox(page, &media);
    PD::PageCropBox(page, &crop);
    EXPECT_EQ((media.right - media.left) / host::kFixedOne, 612);
    EXPECT_EQ(crop.top, media.top);
    EXPECT_EQ(PD::PageRotation(page), 0);
    EXPECT_TRUE(PD::PageResources(page).IsNull());
    PD::PageRelease(page);
    PD::DocClose(doc);
}

TEST_F(PageOperationsTest, InsertedPagesKeepAnnotationsAndLinksGoToTheCopies)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/qpdf__link-annots.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc target = PD::DocCreate();
    PD::PageRelease(Create(target, -1, 612, 792));
    // Source pages 1 and 2 after the blank page: links among them survive,
    // pointed at the copies; links to pages 0 and 3 go.
    PD::DocInsertPages(target, -2, source, 1, 2, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PD::DocPageCount(target), 3);
    std::string out = m_dir.File("inserted.pdf");
    Save(target, out);
    PD::DocClose(target);
    PD::DocClose(source);
    EXPECT_EQ(Annotations(out), (std::multiset<std::string>{"1 /Link 1 -", "1 /Link 2 -", "2 /Link 1 -",
                                                             "2 /Link 2 -"}));
    EXPECT_NE(Oracle("qpdf --check", out).find("No syntax or stream encoding errors"), std::string::npos);
}

TEST_F(PageOperationsTest, APageInsertedTwiceGetsAnnotationsOfItsOwn)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/qpdf__link-annots.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc target = PD::DocCreate();
    PD::DocInsertPages(target, -2, source, 1, 1, 0, nullptr, nullptr, nullptr, nullptr);
    PD::DocInsertPages(target, -2, source, 1, 1, 0, nullptr, nullptr, nullptr, nullptr);
    host::PDPage first = PD::DocAcquirePage(target, 0);
    host::PDPage second = PD::DocAcquirePage(target, 1);
    // One annotation is left on each copy: the page's link to itself. Links to pages that were not
    // inserted along with it are dropped.
    ASSERT_EQ(PD::PageAnnotCount(first), 1);
    ASSERT_EQ(PD::PageAnnotCount(second), 1);
    // Different object numbers prove that the copies do not share one annotation object, where a
    // change to one page's link would also alter the other's.
    EXPECT_NE(C::ObjNumber(PD::AnnotCosObj(PD::PageAnnot(first, 0))),
              C::ObjNumber(PD::AnnotCosObj(PD::PageAnnot(second, 0))));
    PD::PageRelease(first);
    PD::PageRelease(second);
    std::string out = m_dir.File("twice.pdf");
    Save(target, out);
    PD::DocClose(target);
    PD::DocClose(source);
    // Each copy's link to its source page goes to the copy itself.
    EXPECT_EQ(Annotations(out), (std::multiset<std::string>{"0 /Link 0 -", "1 /Link 1 -"}));
}

TEST_F(PageOperationsTest, InsertedFormPagesKeepEveryAnnotationAndTheirFields)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "forms/qpdf__fields-two-pages.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc target = PD::DocCreate();
    PD::DocInsertPages(target, -2, source, 0, 2, 0, nullptr, nullptr, nullptr, nullptr);
    // Into itself too: a copy of its own first page at the end.
    PD::DocInsertPages(target, -2, target, 0, 1, 0, nullptr, nullptr, nullptr, nullptr);
    std::string out = m_dir.File("form.pdf");
    Save(target, out);
    PD::DocClose(target);
    PD::DocClose(source);

    // The expected lines are those of the source plus its page 0 lines once more, renumbered to 2,
    // where the second copy lands. Looking at one character is enough because the source has two
    // pages.
    std::multiset<std::string> expected = Annotations(path);
    for (const std::string& line : Annotations(path))
        if (line[0] == '0')
            expected.insert("2" + line.substr(1));
    std::multiset<std::string> got = Annotations(out);
    // The copies' own /P entries point at their pages.
    std::multiset<std::string> withoutP;
    // The last field, the /P page, is blanked on both sides, because the renumbering above leaves
    // it alone: "0 /Widget - 0" would become "2 /Widget - 0", while a right copy says "2 /Widget -
    // 2". The count of 15 below then checks /P for page 1.
    for (const std::string& line : got)
        withoutP.insert(line.substr(0, line.rfind(' ')) + " -");
    std::multiset<std::string> expectedWithoutP;
    for (const std::string& line : expected)
        expectedWithoutP.insert(line.substr(0, line.rfind(' ')) + " -");
    EXPECT_EQ(withoutP, expectedWithoutP);
    EXPECT_EQ(got.count("1 /Widget - 1"), 15u);
    std::string fields = testsupport::RunCommand(
        "qpdf --json=2 --json-key=acroform " + testsupport::ShellQuote(out) +
        " | " + testsupport::Python() + " -c 'import json,sys; print(len(json.load(sys.stdin)[\"acroform\"][\"fields\"]))'");
    // The two source pages bring 20 entries and the second copy of page 0 adds 5. If the command
    // fails, atoi gives 0 and the test fails too.
    EXPECT_EQ(std::atoi(fields.c_str()), 20 + 5);
}

TEST_F(PageOperationsTest, BookmarksComeAlongOnlyWhenAskedAndOnlyIntoTheCopies)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "outlines/qpdf__outlines-with-actions.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc plain = PD::DocCreate();
    PD::DocInsertPages(plain, -2, source, 10, 10, 0, nullptr, nullptr, nullptr, nullptr);
    host::PDDoc marked = PD::DocCreate();
    PD::DocInsertPages(marked, -2, source, 10, 10, host::kInsertBookmarks, nullptr, nullptr, nullptr, nullptr);
    std::string plainOut = m_dir.File("plain.pdf");
    std::string markedOut = m_dir.File("marked.pdf");
    Save(plain, plainOut);
    Save(marked, markedOut);
    PD::DocClose(plain);
    PD::DocClose(marked);
    PD::DocClose(source);

    EXPECT_EQ(Outline(plainOut), "");
    // Pages 10 to 19 were taken, and the titles carry the zero-based source page, so the last
    // column is that number - 10 + 1: page 11 becomes 2 and page 19 becomes 10. Potato points to
    // page 5, which was not taken, so it stays as a bookmark without a destination.
    EXPECT_EQ(Outline(markedOut), "0 Potato 1 -> 5: /XYZ null null null None\n"
                                  "1 Mern 1.1 -> 11: /Fit 2\n"
                                  "2 Biherbadem 1.1.1 -> 12: /FitV 100 3\n"
                                  "3 Glarpenspliel (A, name) 1.1.1.1 -> 18: /XYZ null null null 9\n"
                                  "3 Hagoogamagoogle 1.1.1.2 -> 19: /XYZ null null null 10\n"
                                  "2 Gawehwehweh 1.1.2 -> 12: /XYZ null null null 3\n"
                                  "1 Squash ÷πʬ÷ 1.2 -> 13: /FitH 792 4\n"
                                  "0 Salad 2 -> 15: /XYZ 66 756 3 6\n");
}

TEST_F(PageOperationsTest, InsertionArgumentsAreChecked)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "rotated/qpdf__rotated.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc target = PD::DocCreate();
    // The target is still empty, so there is no page 0 to insert after. Next, the source has pages
    // 0 to 19, so starting at 20 throws, while a count of 0 is allowed and does nothing.
    EXPECT_THROW(PD::DocInsertPages(target, 0, source, 0, 1, 0, nullptr, nullptr, nullptr, nullptr), host::HostError);
    EXPECT_THROW(PD::DocInsertPages(target, -2, source, 20, 1, 0, nullptr, nullptr, nullptr, nullptr),
                 host::HostError);
    PD::DocInsertPages(target, -2, source, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PD::DocPageCount(target), 0);
    // A count past the end stops at the last page.
    PD::DocInsertPages(target, -2, source, 18, 10, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(PD::DocPageCount(target), 2);
    // A cancel inserts nothing.
    auto cancel = [](void*) { return true; };
    EXPECT_THROW(PD::DocInsertPages(target, -1, source, 0, 3, 0, nullptr, nullptr, cancel, nullptr), host::HostError);
    EXPECT_EQ(PD::DocPageCount(target), 2);
    PD::DocClose(target);
    PD::DocClose(source);
}

}  // namespace
