/*
 * Builds, edits, saves and reads back document outlines through the host's bookmark calls. An
 * outline is looked at in two ways: Walk follows the bookmark calls, while ExpectConsistentLinks
 * and VisibleBelow read the stored link and Count entries directly. TargetPage leads from a
 * bookmark through its action and destination to a page number. Some saved files are also read by
 * mutool or qpdf, so a mistake shared by the writing and reading calls can still show.
 */
#include "StructureTestBase.h"

#include <cmath>
#include <functional>
#include <regex>
#include <set>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

class BookmarkTest : public StructureTestBase {
protected:
    // A GoTo action to the page of the document with the view.
    static host::PDAction GoTo(host::PDDoc doc, int page, const char* fit, host::ASFixedRect rect = Unset(),
                               host::ASFixed zoom = 0)
    {
        // The page is held just long enough to make the destination from it, so the acquire has
        // its release. An unset side of the rectangle means that the destination gives no value
        // there.
        host::PDPage held = PD::DocAcquirePage(doc, page);
        host::PDViewDestination dest = PD::ViewDestNew(doc, held, Atom(fit), &rect, zoom, 0);
        PD::PageRelease(held);
        return PD::ActionNewGoTo(doc, dest, doc);
    }

    static host::ASFixedRect Unset()
    {
        return host::ASFixedRect{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
    }

    // Every bookmark below the start in pre-order with its depth (1 for the
    // start's children), through the tables' walk.
    static std::vector<std::pair<host::PDBookmark, int>> Walk(host::PDBookmark start)
    {
        std::vector<std::pair<host::PDBookmark, int>> out;
        // The lambda calls itself, which needs a named std::function. The limit turns an endless
        // outline into a failed test: once it is reached, each level returns at the next bookmark
        // it adds.
        std::function<void(host::PDBookmark, int)> visit = [&](host::PDBookmark b, int depth) {
            for (host::PDBookmark c = PD::BookmarkFirstChild(b); !c.IsNull(); c = PD::BookmarkNextSibling(c)) {
                out.emplace_back(c, depth);
                EXPECT_LT(out.size(), 10000u) << "the walk does not end";
                if (out.size() >= 10000u)
                    return;
                visit(c, depth + 1);
            }
        };
        visit(start, 1);
        return out;
    }

    // The page a bookmark leads to (0-based), -1 when it leads to none.
    static int TargetPage(host::PDDoc doc, host::PDBookmark bookmark, host::ASAtom* fit = nullptr,
                          host::ASFixedRect* rect = nullptr, host::ASFixed* zoom = nullptr)
    {
        // The kind of action is asked for only when the action is valid. DestResolve comes before
        // the attributes so that a destination given by name can be looked up in the document. On
        // an early -1 the fit, rectangle and zoom keep the caller's values.
        host::PDAction action = PD::BookmarkAction(bookmark);
        if (!PD::ActionIsValid(action) || PD::ActionSubtype(action) != Atom("GoTo"))
            return -1;
        host::PDViewDestination dest = PD::DestResolve(PD::ActionDestination(action), doc);
        if (!PD::DestIsValid(dest))
            return -1;
        int32_t page = -1;
        PD::DestAttributes(dest, &page, fit, rect, zoom);
        return page;
    }

    // Checks the stored links of the outline against each other: every
    // chain from First along Next ends at Last, Prev and Parent point back,
    // and Count is the number of visible descendants (negative when closed).
    static void ExpectConsistentLinks(host::CosObj item, int depth = 0)
    {
        // A failed ASSERT returns from this level only. The limits of 64 levels and 1000 siblings
        // keep links that form a loop from being followed without end.
        ASSERT_LT(depth, 64);
        host::CosObj first = C::DictGet(item, Atom("First"));
        host::CosObj last = C::DictGet(item, Atom("Last"));
        // Null before the first child, so that child must have no Prev. After the loop it is the
        // last child visited, or still null when there are none, and then Last must be missing
        // too.
        host::CosObj previous{};
        int count = 0;
        for (host::CosObj child = first; !child.IsNull(); child = C::DictGet(child, Atom("Next"))) {
            ASSERT_LT(++count, 1000);
            EXPECT_TRUE(C::ObjEqual(C::DictGet(child, Atom("Parent")), item));
            EXPECT_TRUE(C::ObjEqual(C::DictGet(child, Atom("Prev")), previous));
            ExpectConsistentLinks(child, depth + 1);
            previous = child;
        }
        EXPECT_TRUE(C::ObjEqual(last, previous));
    }

    // Returns how many bookmarks show below the item when it is open. A child counts 1, plus what
    // shows below it if its own Count is positive. For a root holding B and a closed A, whose
    // Count is -1 for its child C, the result is 1 + 1 = 2.
    static int VisibleBelow(host::CosObj item)
    {
        int visible = 0;
        for (host::CosObj child = C::DictGet(item, Atom("First")); !child.IsNull(); child = C::DictGet(child, Atom("Next"))) {
            int count = C::DictKnown(child, Atom("Count")) ? C::IntegerValue(C::DictGet(child, Atom("Count"))) : 0;
            // Closed children are gone through as well, since the size of their negative Count
            // must match too. A child without Count must have nothing below it.
            int below = VisibleBelow(child);
            EXPECT_EQ(std::abs(count), below) << "stored count of a bookmark";
            visible += 1 + (count > 0 ? below : 0);
        }
        return visible;
    }
};

TEST_F(BookmarkTest, AnOutlineBuiltThroughTheTablesReadsBackWithItsTitlesAndTargets)
{
    host::PDDoc doc = NewDocument(4);
    host::PDBookmark root = PD::DocRootBookmark(doc);
    ASSERT_TRUE(PD::BookmarkIsValid(root));
    EXPECT_FALSE(PD::BookmarkHasChildren(root));

    host::PDBookmark one = PD::BookmarkAddChild(root, "Chapter 1");
    PD::BookmarkSetAction(one, GoTo(doc, 0, "XYZ", {72 * host::kFixedOne, 700 * host::kFixedOne, host::kFixedUnset,
                                                    host::kFixedUnset}, host::kFixedOne));
    host::PDBookmark section = PD::BookmarkAddChild(one, "Section 1.1");
    PD::BookmarkSetAction(section, GoTo(doc, 1, "FitH", {host::kFixedUnset, 500 * host::kFixedOne, 0, 0}));
    host::PDBookmark two = PD::BookmarkAddChild(root, "Chapter 2 \xC3\xB7\xCF\x80");
    PD::BookmarkSetAction(two, GoTo(doc, 3, "Fit"));
    // Added after Chapter 2 but as the next sibling of Chapter 1, so it stands between them in the
    // saved outline.
    host::PDBookmark web = PD::BookmarkAddSibling(one, "Web");
    host::PDAction uri = PD::ActionNewEmpty(doc, Atom("URI"));
    C::DictPut(PD::ActionCosObj(uri), Atom("URI"), String(doc, "https://example.test/"));
    PD::BookmarkSetAction(web, uri);
    PD::BookmarkAddChild(two, "Empty");
    PD::BookmarkSetOpen(one, true);

    std::string path = SaveAndClose(doc, "built.pdf");
    std::vector<std::string> outline = MutoolOutline(path);
    // The first column tells open (-), closed (+) and childless (|) bookmarks. Pages count from 1
    // here. Heights are measured from the top of the page: 700 prints as 92 and 500 as 292, both
    // against a height of 792. "Empty" has no action, hence (null).
    std::vector<std::string> expected = {
        "-\t\"Chapter 1\"\t#page=1&zoom=100,72,92",
        "|\t\t\"Section 1.1\"\t#page=2&view=FitH,292",
        "|\t\"Web\"\thttps://example.test/",
        "+\t\"Chapter 2 \xC3\xB7\xCF\x80\"\t#page=4&view=Fit",
        "|\t\t\"Empty\"\t(null)",
    };
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(outline[i].substr(0, expected[i].size()), expected[i]);

    // Read back through the tables: titles in order, depths, targets.
    doc = Open(path);
    auto items = Walk(PD::DocRootBookmark(doc));
    // The five are Chapter 1, Section 1.1, Web, Chapter 2 and Empty, so the indexes below follow
    // pre-order and not the order of creation.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(Title(items[0].first), "Chapter 1");
    EXPECT_EQ(items[1].second, 2);
    EXPECT_EQ(Title(items[3].first), "Chapter 2 \xC3\xB7\xCF\x80");
    host::ASAtom fit = host::kNullAtom;
    host::ASFixedRect rect;
    host::ASFixed zoom = 0;
    EXPECT_EQ(TargetPage(doc, items[0].first, &fit, &rect, &zoom), 0);
    EXPECT_EQ(AtomText(fit), "XYZ");
    EXPECT_EQ(rect.left, 72 * host::kFixedOne);
    EXPECT_EQ(rect.top, 700 * host::kFixedOne);
    EXPECT_EQ(zoom, host::kFixedOne);
    EXPECT_EQ(TargetPage(doc, items[1].first), 1);
    EXPECT_EQ(TargetPage(doc, items[2].first), -1);
    EXPECT_EQ(AtomText(PD::ActionSubtype(PD::BookmarkAction(items[2].first))), "URI");
    EXPECT_EQ(TargetPage(doc, items[3].first), 3);
    EXPECT_TRUE(PD::BookmarkIsOpen(items[0].first));
    EXPECT_FALSE(PD::BookmarkIsOpen(items[3].first));
    EXPECT_TRUE(C::ObjEqual(PD::BookmarkCosObj(PD::BookmarkParent(items[1].first)), PD::BookmarkCosObj(items[0].first)));
    EXPECT_TRUE(PD::BookmarkParent(PD::DocRootBookmark(doc)).IsNull());
    PD::DocClose(doc);
}

TEST_F(BookmarkTest, FixtureOutlinesWalkToTheirEndWithEveryTitle)
{
    // The depth is the deepest level reached, with 1 for bookmarks right under the root. Fewer
    // targets than items means that some bookmarks lead to no page.
    struct Case {
        const char* file;
        size_t items;
        int depth;
        int targets;  // bookmarks that lead to a page of the file
    };
    const Case cases[] = {
        {"outlines/qpdf__outlines-with-actions.pdf", 11, 4, 11},
        {"outlines/qpdf__outlines-with-old-root-dests.pdf", 11, 4, 11},
        {"outlines/pdfjs__outlines_for_editor.pdf", 12, 3, 8},
        {"outlines/samplefiles__mistitled_outlines_example.pdf", 27, 3, 27},
        // Their named destinations are defined nowhere.
        {"outlines/pdfium__bookmarks.pdf", 6, 2, 1},
        {"outlines/pdfium__bookmarks_circular.pdf", 2, 1, 0},
        {"outlines/pdfbox__with_outline.pdf", 9, 3, 9},
        {"page-labels/pdfjs__labelled_pages.pdf", 11, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MORVANTIS_REQUIRE_FIXTURE(path, c.file);
        host::PDDoc doc = Open(path);
        auto items = Walk(PD::DocRootBookmark(doc));
        EXPECT_EQ(items.size(), c.items);
        int depth = 0;
        int targets = 0;
        for (const auto& item : items) {
            depth = std::max(depth, item.second);
            EXPECT_TRUE(PD::BookmarkIsValid(item.first));
            targets += TargetPage(doc, item.first) >= 0;
        }
        EXPECT_EQ(depth, c.depth);
        EXPECT_EQ(targets, c.targets);
        PD::DocClose(doc);
    }
}

TEST_F(BookmarkTest, TargetsOfTheFixtureMatchWhatItsTitlesSay)
{
    // Titles of this file end in "-> page: /Fit parameters".
    for (const char* file : {"outlines/qpdf__outlines-with-actions.pdf", "outlines/qpdf__outlines-with-old-root-dests.pdf"}) {
        SCOPED_TRACE(file);
        MORVANTIS_REQUIRE_FIXTURE(path, file);
        host::PDDoc doc = Open(path);
        // The groups are the page, the fit name and the numbers after it. A title ending in "-> 3:
        // /FitH 100" gives 3, FitH and " 100". The page is compared unchanged with TargetPage, so
        // the titles count from 0.
        const std::regex said("-> (\\d+): /(\\w+)((?: (?:null|-?[0-9.]+))*)$");
        for (const auto& item : Walk(PD::DocRootBookmark(doc))) {
            std::string title = Title(item.first);
            SCOPED_TRACE(title);
            std::smatch match;
            ASSERT_TRUE(std::regex_search(title, match, said));
            std::vector<host::ASFixed> params;
            std::istringstream words(match[3].str());
            // Numbers become 16.16 fixed point: 1.5 * 65536 = 98304. Rounding avoids a result one
            // too low when the product falls just short of a whole number. The word null stands
            // for an unset coordinate.
            for (std::string word; words >> word;)
                params.push_back(word == "null" ? host::kFixedUnset
                                                : static_cast<host::ASFixed>(std::lround(std::stod(word) * 65536)));
            host::ASAtom fit = host::kNullAtom;
            host::ASFixedRect rect;
            // Starts at -1 so that a zoom never written cannot pass for the 0 that a null zoom
            // reads back as.
            host::ASFixed zoom = -1;
            EXPECT_EQ(TargetPage(doc, item.first, &fit, &rect, &zoom), std::stoi(match[1].str()));
            std::string fitName = match[2].str();
            EXPECT_EQ(AtomText(fit), fitName);
            // XYZ gives left, top and zoom; the fits with one number give top or left; FitR gives
            // left, bottom, right and top. For a fit without numbers, page and name are the whole
            // check.
            if (fitName == "XYZ") {
                ASSERT_EQ(params.size(), 3u);
                EXPECT_EQ(rect.left, params[0]);
                EXPECT_EQ(rect.top, params[1]);
                EXPECT_EQ(zoom, params[2] == host::kFixedUnset ? 0 : params[2]);
            } else if (fitName == "FitH" || fitName == "FitBH") {
                // at() throws when the title had no number, where [] would read past the end.
                EXPECT_EQ(rect.top, params.at(0));
            } else if (fitName == "FitV" || fitName == "FitBV") {
                EXPECT_EQ(rect.left, params.at(0));
            } else if (fitName == "FitR") {
                ASSERT_EQ(params.size(), 4u);
                EXPECT_EQ(rect.left, params[0]);
                EXPECT_EQ(rect.bottom, params[1]);
                EXPECT_EQ(rect.right, params[2]);
                EXPECT_EQ(rect.top, params[3]);
            }
        }
        PD::DocClose(doc);
    }
}

TEST_F(BookmarkTest, MovesUnlinksAndDeletesKeepEveryStoredLinkAndCountRight)
{
    host::PDDoc doc = NewDocument(1);
    host::PDBookmark root = PD::DocRootBookmark(doc);
    host::PDBookmark a = PD::BookmarkAddChild(root, "A");
    host::PDBookmark b = PD::BookmarkAddChild(a, "B");
    host::PDBookmark c = PD::BookmarkAddChild(a, "C");
    host::PDBookmark d = PD::BookmarkAddChild(root, "D");
    host::PDBookmark e = PD::BookmarkAddChild(d, "E");
    PD::BookmarkSetOpen(a, true);
    // Open, A counts its two children. Closed, D counts its hidden child E as -1. The root shows
    // A, B, C and D, but not E.
    EXPECT_EQ(PD::BookmarkCount(a), 2);
    EXPECT_EQ(PD::BookmarkCount(d), -1);
    EXPECT_EQ(PD::BookmarkCount(root), 4);

    // D (closed, one child) goes between B and C.
    PD::BookmarkMove(d, a, b);
    // Lists the outline in pre-order with one dot for each level below the first: A at depth 1 has
    // none, E at depth 3 has two.
    auto names = [&] {
        std::string out;
        for (const auto& item : Walk(root))
            out += std::string(static_cast<size_t>(item.second - 1), '.') + Title(item.first) + " ";
        return out;
    };
    EXPECT_EQ(names(), "A .B .D ..E .C ");
    // A gains D but not the hidden E, so B, D and C make 3. The root still shows four, since D has
    // only changed its place.
    EXPECT_EQ(PD::BookmarkCount(a), 3);
    EXPECT_EQ(PD::BookmarkCount(root), 4);
    EXPECT_TRUE(C::ObjEqual(PD::BookmarkCosObj(PD::BookmarkPrevSibling(c)), PD::BookmarkCosObj(d)));
    EXPECT_TRUE(C::ObjEqual(PD::BookmarkCosObj(PD::BookmarkLastChild(a)), PD::BookmarkCosObj(c)));

    // Opening D shows E; closing A hides everything below it.
    PD::BookmarkSetOpen(d, true);
    EXPECT_EQ(PD::BookmarkCount(a), 4);
    PD::BookmarkSetOpen(a, false);
    // Closing flips the sign and keeps the size, since D stays open inside A. The root is left
    // showing A alone.
    EXPECT_EQ(PD::BookmarkCount(a), -4);
    EXPECT_EQ(PD::BookmarkCount(root), 1);

    // A bookmark cannot go inside itself; nothing changes.
    try {
        // Caught by hand to look at the error code. E lies below D and D below A, so the move
        // would cut the whole branch off from the root.
        PD::BookmarkMove(a, e, host::PDBookmark{});
        ADD_FAILURE() << "moved a bookmark under its own descendant";
    } catch (const host::HostError& error) {
        EXPECT_EQ(error.Code(), host::kErrBadParameter);
    }
    EXPECT_EQ(names(), "A .B .D ..E .C ");

    // Taken out, B stays valid; moved first under the root, it is found.
    PD::BookmarkUnlink(b);
    EXPECT_TRUE(PD::BookmarkIsValid(b));
    EXPECT_TRUE(PD::BookmarkParent(b).IsNull());
    PD::BookmarkMove(b, root, host::PDBookmark{});
    EXPECT_EQ(names(), "B A .D ..E .C ");
    // The last argument limits the depth: E is at level 3, below A and D, so 3 finds it and 2 does
    // not.
    EXPECT_FALSE(PD::BookmarkFindChild(root, "E", -1, 3).IsNull());
    EXPECT_TRUE(PD::BookmarkFindChild(root, "E", -1, 2).IsNull());

    // Deleting D deletes E with it.
    PD::BookmarkDestroy(d);
    EXPECT_FALSE(PD::BookmarkIsValid(d));
    EXPECT_FALSE(PD::BookmarkIsValid(e));
    EXPECT_EQ(names(), "B A .C ");
    // A is still closed and has C left, which gives -1; the root shows B and A.
    EXPECT_EQ(PD::BookmarkCount(a), -1);
    EXPECT_EQ(PD::BookmarkCount(root), 2);

    ExpectConsistentLinks(PD::BookmarkCosObj(root));
    EXPECT_EQ(VisibleBelow(PD::BookmarkCosObj(root)), 2);
    std::string path = SaveAndClose(doc, "edited.pdf");
    EXPECT_EQ(Oracle("qpdf --check", path).find("WARNING"), std::string::npos) << Oracle("qpdf --check", path);
    // The same checks on the reopened file show that the links were saved and not just kept in
    // memory.
    doc = Open(path);
    ExpectConsistentLinks(PD::BookmarkCosObj(PD::DocRootBookmark(doc)));
    EXPECT_EQ(VisibleBelow(PD::BookmarkCosObj(PD::DocRootBookmark(doc))), 2);

    // Deleting the root takes every bookmark.
    PD::BookmarkDestroy(PD::DocRootBookmark(doc));
    EXPECT_TRUE(Walk(PD::DocRootBookmark(doc)).empty());
    PD::DocClose(doc);
}

TEST_F(BookmarkTest, CircularOutlinesWalkToTheirEndAndCanStillBeEdited)
{
    // Made here: the last bookmark's Next leads back to the first, and a
    // child's First leads back to its parent.
    host::PDDoc doc = NewDocument(1);
    host::PDBookmark root = PD::DocRootBookmark(doc);
    host::PDBookmark a = PD::BookmarkAddChild(root, "a");
    PD::BookmarkAddChild(root, "b");
    host::PDBookmark c = PD::BookmarkAddChild(root, "c");
    host::PDBookmark child = PD::BookmarkAddChild(c, "child");
    // Written into the dictionaries directly to make the loops. The walk must still come to 4
    // bookmarks: a, b, c and child.
    C::DictPut(PD::BookmarkCosObj(c), Atom("Next"), PD::BookmarkCosObj(a));
    C::DictPut(PD::BookmarkCosObj(child), Atom("First"), PD::BookmarkCosObj(c));
    EXPECT_EQ(Walk(root).size(), 4u);

    // Adding to a circular outline neither hangs nor breaks the walk.
    PD::BookmarkAddChild(root, "d");
    EXPECT_EQ(Walk(root).size(), 5u);
    PD::DocClose(doc);

    MORVANTIS_REQUIRE_FIXTURE(path, "outlines/pdfium__bookmarks_circular.pdf");
    doc = Open(path);
    root = PD::DocRootBookmark(doc);
    auto items = Walk(root);
    ASSERT_EQ(items.size(), 2u);
    PD::BookmarkAddSibling(items[1].first, "after");
    EXPECT_EQ(Walk(root).size(), 3u);
    std::string saved = SaveAndClose(doc, "circular.pdf");
    EXPECT_EQ(MutoolOutline(saved).size(), 3u);
}

TEST_F(BookmarkTest, BookmarksAddedByAPageInsertionAreSeenByTheNextEdit)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "outlines/pdfbox__with_outline.pdf");
    host::PDDoc source = Open(path);
    host::PDDoc doc = NewDocument(1);
    host::PDBookmark root = PD::DocRootBookmark(doc);
    PD::BookmarkAddChild(root, "Mine");
    // The walk before the insertion matters: the host has read the outline by now, and a state
    // kept from this moment would lack the inserted bookmarks.
    ASSERT_EQ(Walk(root).size(), 1u);
    // kInsertBookmarks brings the source's outline along with its pages. Its 9 bookmarks, with
    // Mine and After, make the 11 expected below.
    PD::DocInsertPages(doc, -2, source, 0, PD::DocPageCount(source), host::kInsertBookmarks, nullptr, nullptr, nullptr,
                       nullptr);
    // The source is closed before the new bookmarks are used, so they must not depend on it.
    PD::DocClose(source);
    // No walk in between: the edit itself finds the new bookmarks.
    PD::BookmarkAddChild(root, "After");
    auto items = Walk(root);
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(Title(items.front().first), "Mine");
    EXPECT_EQ(Title(items.back().first), "After");
    ExpectConsistentLinks(PD::BookmarkCosObj(root));
    // Called for the checks of the stored counts inside it; the result is not needed.
    VisibleBelow(PD::BookmarkCosObj(root));
    PD::DocClose(doc);
}

TEST_F(BookmarkTest, TitlesColourAndStyleKeepTheirBytes)
{
    host::PDDoc doc = NewDocument(1);
    host::PDBookmark b = PD::BookmarkAddChild(PD::DocRootBookmark(doc), "x");
    // The literal is split because \x00A would be read as one escape. The bytes FE FF, 00 41 and
    // 03 C0 are a byte order mark, A and pi in UTF-16BE. The length 6 is given because the zero
    // byte would otherwise end the string early.
    const std::string utf16("\xFE\xFF\x00" "A\x03\xC0", 6);
    PD::BookmarkSetTitle(b, utf16.data(), static_cast<int32_t>(utf16.size()));
    char raw[16] = {};
    // The title comes back as its stored bytes and their count, while Title below gives the same
    // text as UTF-8, where pi is CF 80.
    EXPECT_EQ(PD::BookmarkTitle(b, raw, sizeof raw), 6);
    EXPECT_EQ(std::string(raw, 6), utf16);
    EXPECT_EQ(Title(b), "A\xCF\x80");
    // Host text that PDFDocEncoding cannot hold is stored as UTF-16BE.
    host::PDBookmark wide = PD::BookmarkAddChild(PD::DocRootBookmark(doc), "\xE2\x82\xAC \xCF\x80");
    EXPECT_EQ(Title(wide), "\xE2\x82\xAC \xCF\x80");

    host::PDColourValue colour;
    EXPECT_FALSE(PD::BookmarkColour(b, &colour));
    colour.space = 1;
    // The first component is one and the third a half; the middle one is left as constructed and
    // must come back as 0.
    colour.components[0] = host::kFixedOne;
    colour.components[2] = host::kFixedOne / 2;
    PD::BookmarkSetColour(b, &colour);
    host::PDColourValue back;
    ASSERT_TRUE(PD::BookmarkColour(b, &back));
    EXPECT_EQ(back.space, 1);
    EXPECT_EQ(back.components[0], host::kFixedOne);
    EXPECT_EQ(back.components[1], 0);
    EXPECT_EQ(back.components[2], host::kFixedOne / 2);
    PD::BookmarkSetStyle(b, 3);
    EXPECT_EQ(PD::BookmarkStyle(b), 3u);
    PD::DocClose(doc);
}

}  // namespace
