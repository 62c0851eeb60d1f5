// Copying bookmarks between documents (split and merge page maps), removing
// bookmarks that lead nowhere and moving page references.
#include "NavigationTestBase.h"

#include "AcrobatAction.h"
#include "AcrobatBookmark.h"
#include "CombineEntry.h"
#include "NamedDestinations.h"

namespace PD = host::PDModel;

// Builds source outlines, copies or edits them, and compares a text listing of the navigation with
// the expected lines. The expected outline lines are in sorted text order, not in the order of the
// outline, so these comparisons prove level, title and target but not the order of siblings.
class BookmarkCopyTest : public NavigationTestBase {
protected:
    // A bookmark under the parent with the action (none when null).
    static host::PDBookmark Add(host::PDBookmark parent, const char* title, host::PDAction action = host::PDAction{})
    {
        host::PDBookmark bookmark = PD::BookmarkAddChild(parent, title);
        // Skipping the call for a null action leaves the bookmark with no action at all, which the
        // listings show as "none" rather than "GoTo none".
        if (!action.IsNull())
            PD::BookmarkSetAction(bookmark, action);
        return bookmark;
    }
    static host::PDAction GoTo(CAcrobatDoc& doc, int page)
    {
        CAcrobatAction action;
        action.CreateGoTo(doc.GetPDDoc(), page, Atom("Fit"), host::ASFixedRect{}, 0);
        // The handle is used after the local wrapper is gone, so these tests rely on the action
        // living on in the document.
        return action.GetAction();
    }
    static host::PDAction GoToNamed(CAcrobatDoc& doc, const char* name)
    {
        CAcrobatAction action;
        // The name need not exist in the document: a later test passes one that is missing to get
        // a bookmark that leads nowhere.
        action.CreateGoToNamed(doc.GetPDDoc(), name);
        return action.GetAction();
    }
};

TEST_F(BookmarkCopyTest, SplitCopyFollowsThePagesIntoTheirOutputs)
{
    testsupport::PdfFactory pdf(10);
    pdf.AddNamedDestination("p3", 3).AddNamedDestination("p9", 9);
    pdf.AddBookmark("Two", 2).AddBookmark("Seven", 7, 1).AddBookmark("Nine", 9);
    std::string sourcePath = MakePdf("source.pdf", pdf);
    CAcrobatDoc source(sourcePath.c_str());
    host::PDBookmark root = source.GetRootBookmark();
    // Two bookmarks share the name p3 so that the check at the end of the loop can show the
    // destination is created once, not once per bookmark.
    Add(root, "Named A", GoToNamed(source, "p3"));
    Add(root, "Named B", GoToNamed(source, "p3"));
    Add(root, "Named outside", GoToNamed(source, "p9"));
    CArray<CGroupOfPageRanges> groups;
    // Pages 0 to 4 go to A and 5 to 8 to B. Page 9 is in neither group, which makes "Nine" and the
    // name p9 the outside cases.
    groups.Add(Group(0, 4, m_dir.File("A.pdf")));
    groups.Add(Group(5, 8, m_dir.File("B.pdf")));

    for (bool outsideToSource : {false, true}) {
        CAcrobatDoc output;
        // The numbers are the first source page and the page count: five pages from page 0,
        // matching the first group.
        FillOutput(output, source, 0, 5, false);
        output.SetPath(m_dir.File("A.pdf").c_str());
        EXPECT_TRUE(output.CopyBookmarksForPages(source, 0, groups, outsideToSource, false));
        std::vector<std::string> lines = SavedNavigation(output.GetPDDoc(), "A.pdf");
        // For a target in no group, the flag chooses between a link back to the source file,
        // keeping page 9, and a GoTo action without a target. The bookmark itself is kept either
        // way.
        const std::string nine = outsideToSource ? "GoToR source.pdf [9 Fit] NewWindow=false" : "GoTo none";
        // The output has no file yet: a named destination of the source is
        // reached by the source's full path.
        const std::string named = outsideToSource ? "GoToR " + sourcePath + " name=p9 NewWindow=false" : "GoTo none";
        // "Two" stays on page 2, since A starts at page 0. "Seven" lies in B, which starts at page
        // 5, so it becomes a remote link to page 7 - 5 = 2 of B.pdf.
        EXPECT_EQ(Lines(lines, "outline"), (std::vector<std::string>{
                                               "outline 0 Named A open GoTo name=p3",
                                               "outline 0 Named B open GoTo name=p3",
                                               "outline 0 Named outside open " + named,
                                               "outline 0 Nine open " + nine,
                                               "outline 0 Two open GoTo [2 Fit]",
                                               "outline 1 Seven open GoToR B.pdf [2 Fit] NewWindow=false",
                                           }))
            << outsideToSource;
        // The name is added to the output once, at the output's page.
        EXPECT_EQ(Lines(lines, "dest"), (std::vector<std::string>{"dest p3 [3 Fit]"}));
    }
}

TEST_F(BookmarkCopyTest, MarkedSubtreesGoOnlyToTheirOwnOutput)
{
    // In the file the mark reads "<part2\>", with one backslash, and it matches Part2.pdf although
    // the case differs. "<Part2>" lacks the backslash, so it is not a mark and its subtree is left
    // out.
    testsupport::PdfFactory pdf(10);
    pdf.AddBookmark("<part2\\>", 0).AddBookmark("In", 1, 1).AddBookmark("Out", 8, 1);
    pdf.AddBookmark("<Part2>", 2).AddBookmark("Child", 3, 1);
    // The mark names the first output, but its page 9 and that of its child lie outside pages 0 to
    // 4, so neither appears there.
    pdf.AddBookmark("<part2\\>", 9).AddBookmark("Late", 9, 1);
    pdf.AddBookmark("<other\\>", 4).AddBookmark("Other child", 4, 1);
    CAcrobatDoc source(MakePdf("source.pdf", pdf).c_str());
    CArray<CGroupOfPageRanges> groups;
    groups.Add(Group(0, 4, m_dir.File("out/Part2.pdf")));
    groups.Add(Group(5, 9, m_dir.File("out/other.pdf")));

    CAcrobatDoc part2;
    FillOutput(part2, source, 0, 5, false);
    part2.SetPath(m_dir.File("out/Part2.pdf").c_str());
    EXPECT_TRUE(part2.CopyBookmarksForPagesEx(source, 0, groups));
    // "Out" is missing although its parent is copied: page 8 is not in this output, and this copy
    // makes no link to the other file.
    EXPECT_EQ(Lines(SavedNavigation(part2.GetPDDoc(), "part2.pdf"), "outline"),
              (std::vector<std::string>{"outline 0 <part2\\> open GoTo [0 Fit]", "outline 1 In open GoTo [1 Fit]"}));

    // "<other\>" leads into the first output only: the second gets nothing.
    CAcrobatDoc other;
    FillOutput(other, source, 5, 5, false);
    other.SetPath(m_dir.File("out/other.pdf").c_str());
    EXPECT_TRUE(other.CopyBookmarksForPagesEx(source, 1, groups));
    // The name matches this output, but the marked pages are 4 and the output holds 5 to 9. Both
    // the name and the page have to fit.
    EXPECT_TRUE(Lines(SavedNavigation(other.GetPDDoc(), "other.pdf"), "outline").empty());

    // A split asks once whether the source has marks at all; nested ones
    // count, ordinary titles with "<" do not.
    EXPECT_TRUE(source.HasOutputMarkBookmarks());
    testsupport::PdfFactory plain(4);
    // The only mark sits on the third level, so the search has to go below the top-level
    // bookmarks.
    plain.AddBookmark("a < b", 0).AddBookmark("Deep", 1, 1).AddBookmark("<x\\>", 2, 2);
    CAcrobatDoc nested(MakePdf("nested.pdf", plain).c_str());
    EXPECT_TRUE(nested.HasOutputMarkBookmarks());
    testsupport::PdfFactory none(4);
    // Both parts of a mark occur here, but in the wrong order, so the title does not count.
    none.AddBookmark("a < b", 0).AddBookmark("x\\> <", 1, 1);
    CAcrobatDoc unmarked(MakePdf("unmarked.pdf", none).c_str());
    EXPECT_FALSE(unmarked.HasOutputMarkBookmarks());
}

TEST_F(BookmarkCopyTest, MergeCopyMovesPagesByTheOffset)
{
    testsupport::PdfFactory pdf(6);
    pdf.AddNamedDestination("n2", 2);
    pdf.AddBookmark("Zero", 0).AddBookmark("Three", 3, 1).AddBookmark("Four", 4);
    std::string sourcePath = MakePdf("source.pdf", pdf);
    CAcrobatDoc source(sourcePath.c_str());
    Add(source.GetRootBookmark(), "Named", GoToNamed(source, "n2"));
    PD::BookmarkSetOpen(source.GetRootBookmark(), true);

    CAcrobatDoc target(MakePdf("target.pdf", 14).c_str());
    host::PDBookmark parent = PD::BookmarkAddChild(target.GetRootBookmark(), "Input");
    CCombineEntry input;
    // Only pages 0 to 3 of the source are taken, which leaves "Four" without a page in the target.
    input.m_nStartPage = 0;
    input.m_nLastPage = 3;
    // Each page in the range moves by 10, so "Three" leads to page 13, the last of the target's 14
    // pages. Levels grow by one, because the copies hang below "Input".
    EXPECT_TRUE(target.CopyBookmarksFrom(source, parent, 10, input));
    std::vector<std::string> lines = SavedNavigation(target.GetPDDoc(), "merged.pdf");
    // "Named" now points straight at page 12, which is page 2 plus the offset, instead of going
    // through the name n2. "Four" keeps its title but loses its target.
    EXPECT_EQ(Lines(lines, "outline"), (std::vector<std::string>{
                                           "outline 0 Input open none",
                                           "outline 1 Four open GoTo none",
                                           "outline 1 Named open GoTo [12 Fit]",
                                           "outline 1 Zero open GoTo [10 Fit]",
                                           "outline 2 Three open GoTo [13 Fit]",
                                       }));

    // Nothing to copy is success; no document is not.
    CAcrobatDoc plain(MakePdf("plain.pdf", 2).c_str());
    EXPECT_TRUE(target.CopyBookmarksFrom(plain, parent, 0, input));
    CAcrobatDoc empty;
    EXPECT_FALSE(target.CopyBookmarksFrom(empty, parent, 0, input));
}

TEST_F(BookmarkCopyTest, RemovingInvalidBookmarksKeepsOnlyThoseThatLeadSomewhere)
{
    CAcrobatDoc doc(MakePdf("doc.pdf", 3).c_str());
    host::PDBookmark root = doc.GetRootBookmark();
    host::PDBookmark parent = Add(root, "Parent");
    Add(parent, "Child");
    // The new URI action carries no page target, so "Web" is expected to go, just like bookmarks
    // without an action.
    host::PDAction web = PD::ActionNewEmpty(doc.GetPDDoc(), Atom("URI"));
    Add(root, "Web", web);
    Add(root, "Good", GoTo(doc, 1));
    // "Keep" has no action of its own and survives only through "Good child". "Parent" differs
    // just in that its child leads nowhere either, so both of them go.
    host::PDBookmark keep = Add(root, "Keep");
    Add(keep, "Good child", GoTo(doc, 2));
    Add(keep, "Missing name", GoToNamed(doc, "missing"));

    EXPECT_TRUE(doc.RemoveInvalidBookmarks());
    EXPECT_EQ(Lines(SavedNavigation(doc.GetPDDoc(), "clean.pdf"), "outline"),
              (std::vector<std::string>{"outline 0 Good open GoTo [1 Fit]", "outline 0 Keep closed none",
                                        "outline 1 Good child open GoTo [2 Fit]"}));
    CAcrobatDoc empty;
    EXPECT_FALSE(empty.RemoveInvalidBookmarks());
}

TEST_F(BookmarkCopyTest, MovingPageReferencesKeepsTheView)
{
    testsupport::PdfFactory pdf(10);
    pdf.AddNamedDestination("d3", 3).AddNamedDestination("d5", 5);
    pdf.AddBookmark("To three", 3).AddBookmark("To five", 5);
    CAcrobatDoc doc(MakePdf("doc.pdf", pdf).c_str());
    CAcrobatAction view;
    // 0x20000 is 2.0 in 16.16 fixed point, the zoom that shows as 2 in the expected line. Only the
    // left and top of the rectangle are used by this view.
    view.CreateGoTo(doc.GetPDDoc(), 3, Atom("XYZ"), Rect(72, 700, 0, 0), 0x20000);
    Add(doc.GetRootBookmark(), "View of three", view.GetAction());

    // The new page comes first and the old one second: references to page 3 now lead to page 8.
    // Swapping the arguments would change nothing here, since no reference leads to page 8.
    EXPECT_TRUE(doc.MovePageReferences(8, 3));
    std::vector<std::string> lines = SavedNavigation(doc.GetPDDoc(), "moved.pdf");
    // Only the page changes. Position 72, 700 and zoom 2 survive the move, and "To five" is
    // untouched.
    EXPECT_EQ(Lines(lines, "outline"), (std::vector<std::string>{
                                           "outline 0 To five open GoTo [5 Fit]",
                                           "outline 0 To three open GoTo [8 Fit]",
                                           "outline 0 View of three open GoTo [8 XYZ 72 700 2]",
                                       }));
    // Named destinations move too, so links that go through a name follow the page as direct ones
    // do.
    EXPECT_EQ(Lines(lines, "dest"), (std::vector<std::string>{"dest d3 [8 Fit]", "dest d5 [5 Fit]"}));
}

TEST_F(BookmarkCopyTest, CatalogEntriesAreCopiedWithWhatTheyReferTo)
{
    testsupport::PdfFactory pdf(2);
    pdf.AddCatalogEntries("/PageMode /UseOutlines /ViewerPreferences << /HideToolbar true /Direction /R2L >>");
    CAcrobatDoc source(MakePdf("source.pdf", pdf).c_str());
    CAcrobatDoc target(MakePdf("target.pdf", 1).c_str());
    EXPECT_TRUE(target.CopyCatalogEntry(source, "PageMode"));
    EXPECT_TRUE(target.CopyCatalogEntry(source, "ViewerPreferences"));
    // The source has no such entry, so there is nothing to copy and the call reports false.
    EXPECT_FALSE(target.CopyCatalogEntry(source, "OpenAction"));
    std::string path = m_dir.File("copied.pdf");
    SaveDoc(target.GetPDDoc(), path);
    // The saved file is read with a separate tool, so the check covers what was written and not
    // just what the open document reports. HideToolbar and Direction show that the dictionary
    // arrived with its contents.
    std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=qpdf " + testsupport::ShellQuote(path) +
                                               " | grep -E '\"/(PageMode|HideToolbar|Direction)\"'");
    EXPECT_NE(json.find("\"/PageMode\": \"/UseOutlines\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"/HideToolbar\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"/Direction\": \"/R2L\""), std::string::npos) << json;
}

TEST_F(BookmarkCopyTest, CopiesKeepLooksAndRebaseFileNames)
{
    testsupport::PdfFactory pdf(3);
    pdf.AddBookmark("Styled", 1);
    std::string sourcePath = m_dir.File("src/source.pdf");
    // Source and target sit in sibling folders, so a relative file name copied unchanged would
    // point into the wrong one.
    testsupport::RunCommand("mkdir -p " + testsupport::ShellQuote(m_dir.File("src")) + " " +
                            testsupport::ShellQuote(m_dir.File("out")));
    pdf.Write(sourcePath);
    CAcrobatDoc source(sourcePath.c_str());
    host::PDBookmark styled = PD::BookmarkFirstChild(source.GetRootBookmark());
    host::PDColourValue red;
    red.space = 1;
    red.components[0] = host::kFixedOne;
    PD::BookmarkSetColour(styled, &red);
    PD::BookmarkSetStyle(styled, 3);
    // A "Launch" action naming a file beside the source.
    host::PDAction launch = PD::ActionNewEmpty(source.GetPDDoc(), Atom("Launch"));
    // The temporary wrapper edits the same action that launch refers to, so the entry is in place
    // before the bookmark is added. The 9 is the length of "notes.txt" in bytes.
    CAcrobatAction(launch, source.GetPDDoc())
        .SetEntry("F", host::Cos::NewString(source.GetCosDoc(), false, "notes.txt", 9));
    Add(source.GetRootBookmark(), "Notes", launch);

    std::string targetPath = m_dir.File("out/target.pdf");
    testsupport::PdfFactory(3).Write(targetPath);
    CAcrobatDoc target(targetPath.c_str());
    CArray<CGroupOfPageRanges> groups;
    groups.Add(Group(0, 2, targetPath));
    ASSERT_TRUE(target.CopyBookmarksForPages(source, 0, groups, false, true));

    host::PDBookmark copy = PD::BookmarkFirstChild(target.GetRootBookmark());
    host::PDColourValue colour;
    ASSERT_TRUE(PD::BookmarkColour(copy, &colour));
    EXPECT_EQ(colour.components[0], host::kFixedOne);
    EXPECT_EQ(colour.components[1], 0);
    EXPECT_EQ(PD::BookmarkStyle(copy), 3u);
    // The copies keep the order of the source, so "Notes" follows "Styled".
    host::PDBookmark notes = PD::BookmarkNextSibling(copy);
    CString path;
    CString error;
    ASSERT_TRUE(CAcrobatAction(PD::BookmarkAction(notes), target.GetPDDoc()).GetFileTarget(path, error));
    // Resolved from the target's folder, "../src/notes.txt" leads back to the file beside the
    // source. The check below shows that the stored text is that relative form and not a full
    // path.
    EXPECT_EQ(std::string(path), m_dir.File("src/notes.txt"));
    EXPECT_EQ(std::string(CosObjectText(GetActionDictEntry(PD::BookmarkAction(notes), "F"))), "../src/notes.txt");
}
