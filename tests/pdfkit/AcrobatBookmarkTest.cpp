// CAcrobatBookmark, the bookmark walks and the document's bookmark queries.
#include "NavigationTestBase.h"

#include "AcrobatAction.h"
#include "AcrobatBookmark.h"
#include "HostReferenceKey.h"

#include "HostTableOverride.h"

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Checks bookmark walks, searches, path creation and target pages on a small outline three levels
// deep, in a ten-page document made anew for each test, so a test may add or destroy bookmarks
// freely. The walks hand each bookmark and an untyped client pointer to a procedure. The
// procedures here log titles through that pointer, and the tests compare the order. The last walk
// test swaps the host's next-sibling function for one that makes the outline circular. It must
// save the real function before the swap.
class AcrobatBookmarkTest : public NavigationTestBase {
protected:
    void SetUp() override
    {
        NavigationTestBase::SetUp();
        testsupport::PdfFactory pdf(10);
        pdf.AddBookmark("Chapter 1", 0).AddBookmark("Section A", 1, 1).AddBookmark("Section B", 2, 1);
        pdf.AddBookmark("Chapter 2", 4).AddBookmark("Deep", 5, 1).AddBookmark("Deeper", 6, 2);
        m_doc.OpenPath(MakePdf("doc.pdf", pdf).c_str());
        ASSERT_TRUE(m_doc.HasDocument());
    }

    // Searches from the root on each call and matches case exactly. A title that is not found
    // gives a null bookmark, so callers pass titles that exist in the current tree.
    host::PDBookmark Find(const char* title)
    {
        return CAcrobatBookmark(m_doc.GetRootBookmark()).FindByTitle(title, true);
    }

    CAcrobatDoc m_doc;
};

namespace {

struct WalkLog {
    std::vector<std::string> titles;
    // The walk stops once this many titles are logged. No size equals -1, so by default it runs to
    // the end.
    int stopAt = -1;
};

// Logs before deciding, so the bookmark that stops the walk is in the list too: stopAt 3 leaves
// three titles. Returning false is what ends the walk.
bool LogTitle(host::PDBookmark bookmark, void* client)
{
    WalkLog& log = *static_cast<WalkLog*>(client);
    log.titles.push_back(CAcrobatBookmark(bookmark).GetTitle(true).GetString());
    return static_cast<int>(log.titles.size()) != log.stopAt;
}

// The title is read first, because the bookmark is gone after BookmarkDestroy. The result of
// LogTitle is dropped, so stopAt has no effect here.
bool DeleteIt(host::PDBookmark bookmark, void* client)
{
    LogTitle(bookmark, client);
    PD::BookmarkDestroy(bookmark);
    return true;
}

}  // namespace

TEST_F(AcrobatBookmarkTest, WalksVisitTheTreeInOrder)
{
    WalkLog pre;
    // The last argument leaves out the starting bookmark. The root is skipped here, while the walk
    // from "Chapter 2" below passes false and lists it first.
    EXPECT_TRUE(WalkBookmarkTree(m_doc.GetRootBookmark(), &LogTitle, &pre, true));
    EXPECT_EQ(pre.titles, (std::vector<std::string>{"Chapter 1", "Section A", "Section B", "Chapter 2", "Deep",
                                                    "Deeper"}));
    WalkLog stopped;
    stopped.stopAt = 3;
    // A walk cut short by its procedure returns false, the same result as for a null start or a
    // null procedure.
    EXPECT_FALSE(WalkBookmarkTree(m_doc.GetRootBookmark(), &LogTitle, &stopped, true));
    EXPECT_EQ(stopped.titles.size(), 3u);
    WalkLog withStart;
    EXPECT_TRUE(WalkBookmarkTree(Find("Chapter 2"), &LogTitle, &withStart, false));
    EXPECT_EQ(withStart.titles, (std::vector<std::string>{"Chapter 2", "Deep", "Deeper"}));
    EXPECT_FALSE(WalkBookmarkTree(host::PDBookmark{}, &LogTitle, &pre, false));
    EXPECT_FALSE(WalkBookmarkTree(m_doc.GetRootBookmark(), nullptr, nullptr, false));

    // Post-order lets the procedure delete what it is given.
    WalkLog post;
    // Children come before their parent, so "Chapter 1" is destroyed only after both of its
    // sections. The walk must have what it needs from a bookmark before calling the procedure,
    // since the bookmark does not survive the call.
    EXPECT_TRUE(WalkBookmarkTreePostOrder(m_doc.GetRootBookmark(), &DeleteIt, &post, true));
    EXPECT_EQ(post.titles, (std::vector<std::string>{"Section A", "Section B", "Chapter 1", "Deeper", "Deep",
                                                     "Chapter 2"}));
    EXPECT_FALSE(m_doc.HasBookmarks());
}

TEST_F(AcrobatBookmarkTest, DepthTitlesAndSearch)
{
    EXPECT_EQ(CAcrobatBookmark(m_doc.GetRootBookmark()).GetDepth(), 0);
    EXPECT_EQ(CAcrobatBookmark(Find("Chapter 1")).GetDepth(), 1);
    EXPECT_EQ(CAcrobatBookmark(Find("Deeper")).GetDepth(), 3);
    // A null bookmark has depth 0 just like the root, so the depth cannot tell them apart.
    EXPECT_EQ(CAcrobatBookmark(host::PDBookmark{}).GetDepth(), 0);
    EXPECT_EQ(CAcrobatBookmark(Find("Deep")).GetDoc(), m_doc.GetPDDoc());

    EXPECT_TRUE(IsBookmarkNotNull(CAcrobatBookmark(m_doc.GetRootBookmark()).FindByTitle("chapter 2", false)));
    EXPECT_FALSE(IsBookmarkNotNull(CAcrobatBookmark(m_doc.GetRootBookmark()).FindByTitle("chapter 2", true)));
    EXPECT_TRUE(CAcrobatBookmark(m_doc.GetRootBookmark()).FindByTitle("nothing", false).IsNull());

    CAcrobatBookmark bookmark(PD::BookmarkAddChild(m_doc.GetRootBookmark(), ""));
    const char raw[] = "A\tB  ";
    // The five bytes are A, tab, B and two spaces. GetTitle(true) turns the tab into a space and
    // drops the trailing blanks, GetTitle(false) only drops the blanks, and GetTitleUnicode keeps
    // all five.
    PD::BookmarkSetTitle(bookmark.Get(), raw, 5);
    EXPECT_EQ(bookmark.GetTitle(true), "A B");
    EXPECT_EQ(bookmark.GetTitle(false), "A\tB");
    EXPECT_EQ(bookmark.GetTitleUnicode(), "A\tB  ");
    // Titles stored as UTF-16BE read as host text.
    const char unicode[] = "\xfe\xff\x00\xc9\x00t\x00\xe9";
    // The length has to be given because the text contains zero bytes: two bytes of byte order
    // mark and three characters of two bytes each make 8. Read back as UTF-8 they take five bytes.
    PD::BookmarkSetTitle(bookmark.Get(), unicode, 8);
    EXPECT_EQ(bookmark.GetTitle(true), "\xc3\x89t\xc3\xa9");
    EXPECT_EQ(bookmark.GetTitleUnicode(), "\xc3\x89t\xc3\xa9");

    CAcrobatBookmark copy(PD::BookmarkAddChild(m_doc.GetRootBookmark(), "x"));
    EXPECT_TRUE(copy.CopyTitleFrom(bookmark));
    EXPECT_EQ(copy.GetTitle(true), "\xc3\x89t\xc3\xa9");
    EXPECT_FALSE(copy.CopyTitleFrom(CAcrobatBookmark()));
    EXPECT_TRUE(CAcrobatBookmark().GetTitle(true).IsEmpty());
}

namespace {

// Global because CountCreated ignores its client pointer. A test must reset it before counting.
int g_created = 0;

void CountCreated(host::PDBookmark, void*)
{
    ++g_created;
}

}  // namespace

TEST_F(AcrobatBookmarkTest, EnsuringAPathCreatesOnlyWhatIsMissing)
{
    host::PDBookmark parent = PD::BookmarkAddChild(m_doc.GetRootBookmark(), "Parent");
    PD::BookmarkAddChild(parent, "A");
    g_created = 0;
    // Both slash and backslash separate the pieces, and blanks around a piece are cut, giving A, B
    // and C. A exists already, so the procedure runs for B and C only, and both are created
    // closed.
    host::PDBookmark last = EnsureBookmarkPath(parent, " A \\ B/C ", &CountCreated, nullptr);
    EXPECT_EQ(g_created, 2);
    EXPECT_EQ(CAcrobatBookmark(last).GetTitle(true), "C");
    EXPECT_FALSE(PD::BookmarkIsOpen(last));
    host::PDBookmark b = PD::BookmarkParent(last);
    EXPECT_EQ(CAcrobatBookmark(b).GetTitle(true), "B");
    EXPECT_FALSE(PD::BookmarkIsOpen(b));
    EXPECT_EQ(CAcrobatBookmark(PD::BookmarkParent(b)).GetTitle(true), "A");

    // The same path again finds everything; an empty one is the parent.
    EXPECT_EQ(EnsureBookmarkPath(parent, "A/B/C", &CountCreated, nullptr), last);
    EXPECT_EQ(g_created, 2);
    // Only blank pieces are left here, so nothing is created and the null procedure does no harm.
    EXPECT_EQ(EnsureBookmarkPath(parent, " / ", nullptr, nullptr), parent);

    std::vector<std::string> levels;
    // Captures nothing, so it can be passed as a plain function pointer, and the list travels
    // through client. The piece index counts from 0 over the whole path: A is found at 0, so the
    // first call is for D at 1.
    auto record = [](host::PDBookmark, int piece, const CStringArray& pieces, void* client) {
        static_cast<std::vector<std::string>*>(client)->push_back(std::to_string(piece) + ":" +
                                                                   pieces[piece].GetString());
    };
    EnsureBookmarkPathWithLevel(parent, "A/D/E", record, &levels);
    EXPECT_EQ(levels, (std::vector<std::string>{"1:D", "2:E"}));

    // B is two levels below the parent and was closed above, so this shows that opening reaches
    // past the direct children.
    EXPECT_TRUE(OpenAllBookmarks(parent, true));
    EXPECT_TRUE(PD::BookmarkIsOpen(b));
}

TEST_F(AcrobatBookmarkTest, TargetPagesAndGroups)
{
    int page = -1;
    EXPECT_TRUE(m_doc.GetBookmarkTargetPage(Find("Deep"), page));
    EXPECT_EQ(page, 5);

    host::PDBookmark script = PD::BookmarkAddChild(m_doc.GetRootBookmark(), "Script");
    host::PDAction js = PD::ActionNewEmpty(m_doc.GetPDDoc(), Atom("JavaScript"));
    CAcrobatAction(js, m_doc.GetPDDoc()).SetEntry("JS", Cos::NewString(m_doc.GetCosDoc(), false, "this.pageNum=12", 15));
    EXPECT_TRUE(CAcrobatBookmark(script).SetAction(js));
    // The page comes from the script text, though the bookmark has no GoTo action. It is not
    // checked against the ten pages of the document.
    EXPECT_TRUE(m_doc.GetBookmarkTargetPage(script, page));
    EXPECT_EQ(page, 12);
    EXPECT_FALSE(CAcrobatBookmark(script).HasGoToAction());
    EXPECT_TRUE(CAcrobatBookmark(Find("Deep")).HasGoToAction());

    host::PDBookmark web = PD::BookmarkAddChild(m_doc.GetRootBookmark(), "Web");
    PD::BookmarkSetAction(web, PD::ActionNewEmpty(m_doc.GetPDDoc(), Atom("URI")));
    // The action itself reports success with page -1 for a URI, but the document's query turns
    // that into false.
    EXPECT_FALSE(m_doc.GetBookmarkTargetPage(web, page));
    EXPECT_FALSE(m_doc.GetBookmarkTargetPage(PD::BookmarkAddChild(m_doc.GetRootBookmark(), "None"), page));

    // Odd pages 1..9 (indexes 0..8): the range's first and last page count,
    // not its parity.
    CGroupOfPageRanges odd;
    odd.AddRange(0, 9, 1);
    EXPECT_TRUE(m_doc.BookmarkTargetsPageInGroup(Find("Chapter 2"), odd, false));
    CGroupOfPageRanges late = Group(6, 9, "late.pdf");
    EXPECT_FALSE(m_doc.BookmarkTargetsPageInGroup(Find("Chapter 2"), late, false));
    // The last argument takes in the bookmarks below. "Chapter 2" targets index 4, outside 6 to 9,
    // but its descendant "Deeper" targets 6. Those under "Chapter 1" target 1 and 2, so it still
    // fails.
    EXPECT_TRUE(m_doc.BookmarkTargetsPageInGroup(Find("Chapter 2"), late, true));
    EXPECT_FALSE(m_doc.BookmarkTargetsPageInGroup(Find("Chapter 1"), late, true));
}

namespace {

// The host's own next-sibling step, and the bookmark a damaged outline
// leads back to from its last item.
host::PDBookmark (*g_nextSibling)(host::PDBookmark) = nullptr;
host::PDBookmark g_loopTarget;

host::PDBookmark CircularNextSibling(host::PDBookmark bookmark)
{
    // Has to go through the saved pointer. Calling PD::BookmarkNextSibling here would come back to
    // this function without end while the override is in place.
    host::PDBookmark next = g_nextSibling(bookmark);
    return next.IsNull() ? g_loopTarget : next;
}

}  // namespace

TEST_F(AcrobatBookmarkTest, WalksEndOnCircularOutlines)
{
    // Every chain of siblings runs back to the first top-level bookmark.
    const host::HFT table = host::ImportedTable(host::TableId::PDModel);
    // Read before the override is set, or the saved pointer would be CircularNextSibling itself.
    // Find and FillOutput also run first, on the undamaged outline.
    g_nextSibling = reinterpret_cast<host::PDBookmark (*)(host::PDBookmark)>(table->procs[52]);
    g_loopTarget = Find("Chapter 1");
    CAcrobatDoc copy;
    FillOutput(copy, m_doc, 0, 10, false);
    CArray<CGroupOfPageRanges> groups;
    groups.Add(Group(0, 9, m_dir.File("all.pdf")));
    {
        // The inner block limits the override's lifetime, so the copied outline is walked below
        // with the host's real function.
        foundationtest::HostTableOverride override(host::TableId::PDModel);
        override.Set(PD::BookmarkNextSibling, &CircularNextSibling);

        WalkLog log;
        EXPECT_TRUE(WalkBookmarkTree(m_doc.GetRootBookmark(), &LogTitle, &log, true));
        EXPECT_EQ(log.titles, (std::vector<std::string>{"Chapter 1", "Section A", "Section B", "Chapter 2", "Deep",
                                                        "Deeper"}));
        WalkLog post;
        EXPECT_TRUE(WalkBookmarkTreePostOrder(m_doc.GetRootBookmark(), &LogTitle, &post, true));
        // Six titles mean that each bookmark was visited once, even though "Section B" and
        // "Deeper" now lead back to "Chapter 1".
        EXPECT_EQ(post.titles.size(), 6u);
        EXPECT_TRUE(copy.CopyBookmarksForPages(m_doc, 0, groups, false, false));
    }
    WalkLog copied;
    EXPECT_TRUE(WalkBookmarkTree(copy.GetRootBookmark(), &LogTitle, &copied, true));
    EXPECT_EQ(copied.titles, (std::vector<std::string>{"Chapter 1", "Section A", "Section B", "Chapter 2", "Deep",
                                                       "Deeper"}));
}

TEST_F(AcrobatBookmarkTest, ReferencesAsMapKeys)
{
    host::PDBookmark a = Find("Deep");
    OPAQUE_64_BITS key(a);
    // The hash adds the two halves of the reference and drops the low four bits.
    EXPECT_EQ(HashKey<OPAQUE_64_BITS>(key), (a.a + a.b) >> 4);
    CMap<OPAQUE_64_BITS, OPAQUE_64_BITS, int, int> map;
    map.SetAt(a, 1);
    map.SetAt(Find("Deeper"), 2);
    // The same key again replaces the value and adds no entry, so the count stays at 2 and the
    // lookup gives 3.
    map.SetAt(a, 3);
    EXPECT_EQ(map.GetCount(), 2);
    int value = 0;
    // A second search yields a separate reference object, and it must match by its contents for
    // the entry to be found.
    EXPECT_TRUE(map.Lookup(Find("Deep"), value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(key.As<host::PDBookmark>(), a);
}
