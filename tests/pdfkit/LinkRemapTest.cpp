// Link remapping for split outputs and merges, the link visitor and the
// link-annotation action setters.
#include "NavigationTestBase.h"

#include "AcrobatAction.h"
#include "AcrobatPage.h"
#include "LinkOperations.h"
#include "LinkUpdateScope.h"
#include "NamedDestinations.h"
#include "WordFinder.h"

namespace PD = host::PDModel;

namespace {

// A link annotation with the entries given after the rectangle.
std::string LinkEntries(const std::string& entries, int bottom = 600)
{
    return "/Subtype /Link /Rect [72 " + std::to_string(bottom) + " 272 " + std::to_string(bottom + 40) + "] " +
           entries;
}

}  // namespace

class LinkRemapTest : public NavigationTestBase {
protected:
    // Ten pages with a named destination "p<n>" to every page and links of
    // every kind the split meets (links into other outputs use named
    // destinations, as the split converts them before it inserts pages).
    std::string MakeSource()
    {
        testsupport::PdfFactory pdf(10);
        for (int i = 0; i < 10; ++i)
            pdf.AddNamedDestination("p" + std::to_string(i), i);
        pdf.AddLink(0, 2);
        pdf.AddAnnotation(0, LinkEntries("/A << /S /Named /N /FirstPage >>", 500));
        pdf.AddAnnotation(1, LinkEntries("/Dest (p7)"));
        pdf.AddAnnotation(1, LinkEntries("/Dest (p9)", 500));
        pdf.AddAnnotation(2, LinkEntries("/Dest (p3)"));
        pdf.AddAnnotation(2, LinkEntries("/Dest (p3)", 500));
        pdf.AddUriLink(3, "https://example.org/");
        pdf.AddAnnotation(3, LinkEntries("/Dest (nosuch)", 500));
        pdf.AddAnnotation(4, LinkEntries("/A << /S /Named /N /NextPage >>"));
        pdf.AddAnnotation(6, LinkEntries("/A << /S /Named /N /FirstPage >>"));
        pdf.AddAnnotation(8, LinkEntries("/A << /S /Named /N /NextPage >>"));
        pdf.AddAnnotation(9, LinkEntries("/A << /S /Named /N /NextPage >>"));
        return MakePdf("source.pdf", pdf);
    }

    // Produces output g as the split does: placeholder page, pages, links
    // re-targeted, placeholder removed; then the saved file's navigation.
    std::vector<std::string> Produce(CAcrobatDoc& source, CArray<CGroupOfPageRanges>& groups, int g)
    {
        const CGroupOfPageRanges& group = groups[g];
        CAcrobatDoc output;
        FillOutput(output, source, group.m_arrRanges[0].m_nFirstPage, group.m_arrRanges[0].m_nNumActualPages, true);
        output.SetPath(group.m_strFilename);
        EXPECT_TRUE(source.RemapAllLinks(output, g, groups));
        PD::DocDeletePages(output.GetPDDoc(), 0, 0, nullptr, nullptr);
        SaveDoc(output.GetPDDoc(), group.m_strFilename.GetString());
        return Navigation(group.m_strFilename.GetString());
    }
};

TEST_F(LinkRemapTest, SplitOutputsPointAtEachOtherAndBackAtTheSource)
{
    std::string sourcePath = MakeSource();
    CAcrobatDoc source(sourcePath.c_str());
    ASSERT_TRUE(source.HasDocument());
    CArray<CGroupOfPageRanges> groups;
    groups.Add(Group(0, 4, m_dir.File("A.pdf")));
    groups.Add(Group(5, 8, m_dir.File("B.pdf")));

    std::vector<std::string> a = Produce(source, groups, 0);
    EXPECT_EQ(Lines(a, "link"), (std::vector<std::string>{
                                    // Within the output, explicit and named.
                                    "link 0 Link GoTo [0 XYZ null null 0]",
                                    "link 0 Link GoTo [2 Fit]",
                                    // A page no output takes (by the source's named
                                    // destination, absolute path) and a page of the other
                                    // output.
                                    "link 1 Link GoToR " + sourcePath + " name=p9 NewWindow=-",
                                    "link 1 Link GoToR B.pdf [2 Fit] NewWindow=-",
                                    "link 2 Link GoTo name=p3",
                                    "link 2 Link GoTo name=p3",
                                    // Web links and links whose named destination is missing stay.
                                    "link 3 Link GoTo name=nosuch",
                                    "link 3 Link URI https://example.org/",
                                    // NextPage on the output's last page: the other output's first page.
                                    "link 4 Link GoToR B.pdf [0 XYZ null null 0] NewWindow=-",
                                }));
    // The named destinations of the output's pages come along (p3, which
    // links name, once), each leading to the output's page.
    EXPECT_EQ(Lines(a, "dest"), (std::vector<std::string>{"dest p0 [0 Fit]", "dest p1 [1 Fit]", "dest p2 [2 Fit]",
                                                          "dest p3 [3 Fit]", "dest p4 [4 Fit]"}));

    std::vector<std::string> b = Produce(source, groups, 1);
    EXPECT_EQ(Lines(b, "link"), (std::vector<std::string>{
                                    "link 1 Link GoToR A.pdf [0 XYZ null null 0] NewWindow=-",
                                    // NextPage into page 9, which no output takes: the source
                                    // file, relative to the output.
                                    "link 3 Link GoToR source.pdf [9 XYZ null null 0] NewWindow=-",
                                }));
}

TEST_F(LinkRemapTest, NextPageOnTheSourcesLastPageStaysThere)
{
    std::string sourcePath = MakeSource();
    CAcrobatDoc source(sourcePath.c_str());
    CArray<CGroupOfPageRanges> groups;
    groups.Add(Group(0, 4, m_dir.File("A.pdf")));
    groups.Add(Group(5, 9, m_dir.File("B.pdf")));
    std::vector<std::string> b = Produce(source, groups, 1);
    EXPECT_EQ(Lines(b, "link"), (std::vector<std::string>{
                                    "link 1 Link GoToR A.pdf [0 XYZ null null 0] NewWindow=-",
                                    "link 3 Link GoTo [4 XYZ null null 0]",
                                    "link 4 Link GoTo [4 XYZ null null 0]",
                                }));
}

TEST_F(LinkRemapTest, ALinkWhoseNewActionCannotBeMadeKeepsItsAction)
{
    std::string sourcePath = MakeSource();
    CAcrobatDoc source(sourcePath.c_str());
    CArray<CGroupOfPageRanges> groups;
    groups.Add(Group(0, 4, m_dir.File("A.pdf")));
    // An output without a file name: no file specification can name it.
    groups.Add(Group(5, 8, ""));
    std::vector<std::string> a = Produce(source, groups, 0);
    std::vector<std::string> links = Lines(a, "link 1");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], "link 1 Link GoTo name=p7");
    // The other links were still re-targeted.
    EXPECT_EQ(Lines(a, "link 2"),
              (std::vector<std::string>{"link 2 Link GoTo name=p3", "link 2 Link GoTo name=p3"}));
}

namespace {

struct VisitLog {
    std::vector<int> pages;
    int stopAfter = -1;
};

bool LogVisit(int nPageIndex, int, bool bLast, host::PDAnnot, void* client)
{
    VisitLog& log = *static_cast<VisitLog*>(client);
    log.pages.push_back(bLast ? nPageIndex : -nPageIndex - 100);
    return log.stopAfter < 0 || static_cast<int>(log.pages.size()) < log.stopAfter;
}

bool EvenPagesOnly(int nPageIndex, void*)
{
    return nPageIndex % 2 == 0;
}

}  // namespace

TEST_F(LinkRemapTest, VisitingFollowsTheScope)
{
    testsupport::PdfFactory pdf(10);
    for (int i = 0; i < 10; ++i)
        pdf.AddLink(i, (i + 1) % 10);
    pdf.AddAnnotation(5, "/Subtype /Text /Rect [0 0 10 10] /Contents (note)");
    CAcrobatDoc doc(MakePdf("links.pdf", pdf).c_str());

    struct Case {
        int mode;
        int first;
        int last;
        int subset;
        bool result;
        std::vector<int> pages;
    };
    const Case cases[] = {
        // Page 5's link is not its highest annotation (a note follows it).
        {kLinkScopePageRange, 3, 99, 0, true, {3, 4, -105, 6, 7, 8, 9}},
        {kLinkScopePageRange, 10, -1, 0, false, {}},
        {kLinkScopePageRange, -4, 2, 0, true, {0, 1, 2}},
        {kLinkScopeWholeDocument, 3, 4, 1, true, {0, 2, 4, 6, 8}},
        // No view shows the document: the whole document.
        {kLinkScopeShownPage, 0, 0, 2, true, {1, 3, -105, 7, 9}},
    };
    for (const Case& c : cases) {
        CLinkUpdateScope scope;
        scope.m_nMode = c.mode;
        scope.m_nFirstPage = c.first;
        scope.m_nLastPage = c.last;
        scope.m_nPageSubset = c.subset;
        VisitLog log;
        EXPECT_EQ(doc.VisitLinkAnnotations(scope, &LogVisit, nullptr, &log), c.result) << c.first;
        EXPECT_EQ(log.pages, c.pages) << c.first;
    }

    // Two links on a page: the highest index comes first and is the last one.
    CAcrobatPage page;
    ASSERT_TRUE(doc.AcquirePage(page, 2));
    host::ASFixedRect rect = Rect(300, 300, 400, 200);
    host::PDAnnot extra = PD::AnnotNew(page.GetPage(), Atom("Link"), &rect);
    page.AddAnnot(extra);
    CLinkUpdateScope scope;
    scope.m_nMode = kLinkScopePageRange;
    scope.m_nFirstPage = 2;
    scope.m_nLastPage = 3;
    VisitLog log;
    EXPECT_TRUE(doc.VisitLinkAnnotations(scope, &LogVisit, nullptr, &log));
    EXPECT_EQ(log.pages, (std::vector<int>{2, -102, 3}));

    // A procedure answering false stops the visit; the predicate skips pages.
    VisitLog stopped;
    stopped.stopAfter = 2;
    EXPECT_TRUE(doc.VisitLinkAnnotations(CLinkUpdateScope(), &LogVisit, nullptr, &stopped));
    EXPECT_EQ(stopped.pages.size(), 2u);
    VisitLog even;
    EXPECT_TRUE(doc.VisitLinkAnnotations(CLinkUpdateScope(), &LogVisit, &EvenPagesOnly, &even));
    EXPECT_EQ(even.pages, (std::vector<int>{0, 2, -102, 4, 6, 8}));
}

TEST_F(LinkRemapTest, LinksCopiedWithAnOffsetLandOnTheMovedPages)
{
    testsupport::PdfFactory sourcePdf(10);
    sourcePdf.AddLink(8, 1);
    sourcePdf.AddLink(2, 9);
    sourcePdf.AddLink(2, 1, 72, 400, 272, 440);
    sourcePdf.AddUriLink(2, "https://example.org/");
    CAcrobatDoc source(MakePdf("source.pdf", sourcePdf).c_str());
    testsupport::PdfFactory targetPdf(12);
    // An annotation inside the copied link's rectangle, and one partly outside.
    targetPdf.AddAnnotation(7, "/Subtype /Text /Rect [100 410 110 420] /Contents (inside)");
    targetPdf.AddAnnotation(7, "/Subtype /Text /Rect [60 410 110 420] /Contents (across)");
    CAcrobatDoc target(MakePdf("target.pdf", targetPdf).c_str());

    EXPECT_TRUE(target.CopyLinksFrom(source, CLinkUpdateScope(), 5));
    std::string path = m_dir.File("merged.pdf");
    SaveDoc(target.GetPDDoc(), path);
    EXPECT_EQ(Lines(Navigation(path), "link"), (std::vector<std::string>{"link 7 Link GoTo [6 Fit]"}));
    // The note inside the link's rectangle went; the one across its edge
    // stays.
    std::string annotations = testsupport::RunPythonScript("tests/data/pdfhost/annotations.py", {path});
    EXPECT_EQ(annotations, "7 /Text - 7\n7 /Link 6 7\n");

    CAcrobatDoc empty;
    EXPECT_FALSE(target.CopyLinksFrom(empty, CLinkUpdateScope(), 0));
}

// The links of one page are copied one after the other: a link copied
// earlier that lies inside a later one's rectangle goes like any other
// annotation there.
TEST_F(LinkRemapTest, ALinkCopiedEarlierOnThePageGoesInsideALaterOne)
{
    testsupport::PdfFactory sourcePdf(4);
    sourcePdf.AddLink(2, 0, 50, 50, 300, 300);
    sourcePdf.AddLink(2, 1, 100, 100, 200, 200);
    sourcePdf.AddLink(2, 3, 400, 400, 450, 450);
    CAcrobatDoc source(MakePdf("source.pdf", sourcePdf).c_str());
    CAcrobatDoc target(MakePdf("target.pdf", testsupport::PdfFactory(4)).c_str());

    EXPECT_TRUE(target.CopyLinksFrom(source, CLinkUpdateScope(), 0));
    std::string path = m_dir.File("copied.pdf");
    SaveDoc(target.GetPDDoc(), path);
    EXPECT_EQ(Lines(Navigation(path), "link"),
              (std::vector<std::string>{"link 2 Link GoTo [0 Fit]", "link 2 Link GoTo [3 Fit]"}));
}

// Links copied onto the pages the host inserted, as a merge does: each
// "GoTo" link leads to its moved target and goes after the page's other
// annotations, the last of the source page first; a web link keeps its
// place, and a note inside a copied link's rectangle goes.
TEST_F(LinkRemapTest, LinksOfInsertedPagesGoAfterThePagesOtherAnnotations)
{
    testsupport::PdfFactory sourcePdf(3);
    sourcePdf.AddLink(1, 2);
    sourcePdf.AddUriLink(1, "https://example.org/");
    sourcePdf.AddLink(1, 0, 72, 400, 272, 440);
    sourcePdf.AddAnnotation(1, "/Subtype /Text /Rect [100 610 110 620] /Contents (inside)");
    CAcrobatDoc source(MakePdf("source.pdf", sourcePdf).c_str());
    CAcrobatDoc target(MakePdf("target.pdf", testsupport::PdfFactory(2)).c_str());
    ASSERT_TRUE(target.InsertPagesFrom(source, 1, 0, 3));

    EXPECT_TRUE(target.CopyLinksFrom(source, CLinkUpdateScope(), 2));
    std::string path = m_dir.File("merged.pdf");
    SaveDoc(target.GetPDDoc(), path);
    EXPECT_EQ(testsupport::RunPythonScript("tests/data/pdfhost/annotations.py", {path}),
              "3 /Link - 3\n3 /Link 2 3\n3 /Link 4 3\n");
    EXPECT_EQ(Lines(Navigation(path), "link 3"),
              (std::vector<std::string>{"link 3 Link GoTo [2 Fit]", "link 3 Link GoTo [4 Fit]",
                                        "link 3 Link URI https://example.org/"}));
}

// A merge's links to named destinations lead to the input's pages
// explicitly; a link whose name the input lacks leads nowhere and stays as
// the host copied it, where it was.
TEST_F(LinkRemapTest, NamedLinksOfInsertedPagesBecomeExplicitUnlessTheNameIsMissing)
{
    testsupport::PdfFactory sourcePdf(3);
    sourcePdf.AddNamedDestination("end", 2);
    sourcePdf.AddNamedLink(0, "end");
    sourcePdf.AddAnnotation(0, LinkEntries("/A << /S /GoTo /D (nosuch) >>", 500));
    sourcePdf.AddLink(0, 1, 72, 400, 272, 440);
    CAcrobatDoc source(MakePdf("source.pdf", sourcePdf).c_str());
    CAcrobatDoc target(MakePdf("target.pdf", testsupport::PdfFactory(2)).c_str());
    ASSERT_TRUE(target.InsertPagesFrom(source, 1, 0, 3));

    EXPECT_TRUE(target.CopyLinksFrom(source, CLinkUpdateScope(), 2));
    EXPECT_EQ(target.GetErrors().GetSize(), 0);
    std::string path = m_dir.File("merged.pdf");
    SaveDoc(target.GetPDDoc(), path);
    EXPECT_EQ(testsupport::RunPythonScript("tests/data/pdfhost/annotations.py", {path}),
              "2 /Link - 2\n2 /Link 3 2\n2 /Link 4 2\n");
    EXPECT_EQ(Lines(Navigation(path), "link 2"), (std::vector<std::string>{"link 2 Link GoTo [3 Fit]",
                                                                        "link 2 Link GoTo [4 Fit]",
                                                                        "link 2 Link GoTo name=nosuch"}));
}

TEST_F(LinkRemapTest, SettersGiveTheLinkItsNewActionOrLeaveIt)
{
    testsupport::PdfFactory pdf(3);
    pdf.AddNamedDestination("kept", 2);
    pdf.AddLink(0, 1);
    pdf.AddLink(1, 2);
    pdf.AddLink(2, 0);
    std::string path = MakePdf("doc.pdf", pdf);
    CAcrobatDoc doc(path.c_str());
    doc.SetPath(m_dir.File("out/doc.pdf").c_str());
    auto linkOf = [&](int pageIndex) {
        CAcrobatPage page;
        doc.AcquirePage(page, pageIndex);
        return page.GetAnnot(0);
    };
    host::ASFixedRect view = Rect(10, 700, 0, 0);
    // An existing name is reused as it is.
    EXPECT_TRUE(doc.SetLinkGoToNamed(linkOf(0), "kept", 0, Atom("XYZ"), view, 0));
    host::PDViewDestination remote = NewViewDestination(doc.GetPDDoc(), 1, Atom("FitH"), view, 0);
    EXPECT_TRUE(doc.SetLinkGoToR(linkOf(1), m_dir.File("out/other.pdf").c_str(), remote, 4));
    // No path: nothing changes.
    EXPECT_FALSE(doc.SetLinkGoToRView(linkOf(2), "", 3, Atom("Fit"), view, 0));
    EXPECT_FALSE(doc.SetLinkGoToRNamed(linkOf(2), nullptr, "x"));

    std::vector<std::string> lines = SavedNavigation(doc.GetPDDoc(), "saved.pdf");
    EXPECT_EQ(Lines(lines, "link"), (std::vector<std::string>{
                                        "link 0 Link GoTo name=kept",
                                        "link 1 Link GoToR other.pdf [4 FitH 700] NewWindow=-",
                                        "link 2 Link GoTo [0 Fit]",
                                    }));
    EXPECT_EQ(Lines(lines, "dest"), (std::vector<std::string>{"dest kept [2 Fit]"}));

    EXPECT_TRUE(doc.SetLinkGoTo(linkOf(2), 1, Atom("XYZ"), view, 0x20000));
    EXPECT_TRUE(doc.SetLinkGoToRView(linkOf(1), m_dir.File("elsewhere.pdf").c_str(), 3, Atom("Fit"), view, 0));
    EXPECT_TRUE(doc.SetLinkGoToRNamed(linkOf(0), "/abs/named.pdf", "chapter"));
    EXPECT_TRUE(doc.SetLinkGoToNamed(linkOf(0), "fresh", 1, Atom("FitV"), view, 0));
    lines = SavedNavigation(doc.GetPDDoc(), "saved2.pdf");
    EXPECT_EQ(Lines(lines, "link"), (std::vector<std::string>{
                                        "link 0 Link GoTo name=fresh",
                                        "link 1 Link GoToR ../elsewhere.pdf [3 Fit] NewWindow=-",
                                        "link 2 Link GoTo [1 XYZ 10 700 2]",
                                    }));
    EXPECT_EQ(Lines(lines, "dest"), (std::vector<std::string>{"dest fresh [1 FitV 10]", "dest kept [2 Fit]"}));
}

namespace {

// The text under a link, by the bottom of its rectangle.
bool TextByPosition(host::PDDoc, host::PDWordFinder, int, const host::ASFixedRect& rect, CString& text, void*)
{
    const int bottom = rect.bottom / host::kFixedOne;
    text = bottom == 600 ? "  Summary\nof the year " : bottom == 500 ? "Summary" : " \t ";
    return true;
}

}  // namespace

TEST_F(LinkRemapTest, LinksGetNamedDestinationsCalledAfterTheirText)
{
    testsupport::PdfFactory pdf(6);
    pdf.AddNamedDestination("existing", 5);
    pdf.AddLink(0, 2, 72, 600, 272, 640);
    pdf.AddLink(0, 4, 72, 500, 272, 540);
    pdf.AddLink(1, 4, 72, 600, 272, 640);
    pdf.AddLink(1, 3, 72, 400, 272, 440);
    pdf.AddAnnotation(2, LinkEntries("/Dest (existing)"));
    pdf.AddUriLink(2, "https://example.org/");
    CAcrobatDoc doc(MakePdf("doc.pdf", pdf).c_str());

    CLinkConversionContext context;
    context.doc = doc.GetPDDoc();
    context.readText = &TextByPosition;
    EXPECT_TRUE(doc.VisitLinkAnnotations(CLinkUpdateScope(), &ConvertLinkToNamedDestination, nullptr, &context));
    EXPECT_EQ(context.nGoToLinks, 5);
    EXPECT_EQ(context.nConverted, 4);
    EXPECT_EQ(context.nAlreadyNamed, 1);

    // The page's links are visited from the last one: the link to page 4
    // takes the name first; the one to page 2 gets "+"; a third link to
    // page 4 reuses the name; a link over no text is named after its page.
    std::vector<std::string> lines = SavedNavigation(doc.GetPDDoc(), "named.pdf");
    EXPECT_EQ(Lines(lines, "link"), (std::vector<std::string>{
                                        "link 0 Link GoTo name=Summary",
                                        "link 0 Link GoTo name=Summary+",
                                        "link 1 Link GoTo name=Page 4",
                                        "link 1 Link GoTo name=Summary",
                                        "link 2 Link GoTo name=existing",
                                        "link 2 Link URI https://example.org/",
                                    }));
    EXPECT_EQ(Lines(lines, "dest"), (std::vector<std::string>{"dest Page 4 [3 Fit]", "dest Summary [4 Fit]",
                                                              "dest Summary+ [2 Fit]", "dest existing [5 Fit]"}));
    // Without a context nothing happens.
    EXPECT_TRUE(ConvertLinkToNamedDestination(0, 0, true, host::PDAnnot{}, nullptr));
}

TEST_F(LinkRemapTest, TheDefaultReaderTakesTheWordsUnderTheLink)
{
    testsupport::PdfFactory pdf(3);
    pdf.SetPageText(0, "Summary");
    // Over the page's text (drawn at the top left), and over nothing.
    pdf.AddLink(0, 2, 60, 700, 300, 760);
    pdf.AddLink(1, 2, 60, 100, 300, 140);
    CAcrobatDoc doc(MakePdf("doc.pdf", pdf).c_str());
    CWordFinder finder(doc.GetPDDoc(), 4);
    ASSERT_TRUE(finder.IsValid());
    CLinkConversionContext context;
    context.doc = doc.GetPDDoc();
    context.wordFinder = finder.Get();
    EXPECT_TRUE(doc.VisitLinkAnnotations(CLinkUpdateScope(), &ConvertLinkToNamedDestination, nullptr, &context));
    EXPECT_EQ(context.nConverted, 2);
    EXPECT_EQ(Lines(SavedNavigation(doc.GetPDDoc(), "named.pdf"), "dest"),
              (std::vector<std::string>{"dest Page 3 [2 Fit]", "dest Summary [2 Fit]"}));
}
