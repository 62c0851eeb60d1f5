/*
 * Puts, finds, removes and enumerates name tree entries through the host's tables and checks the
 * outcome from more than one side: by the host's own enumeration, by a direct walk of the node
 * dictionaries, and by qpdf on the saved file. The trees come from new documents, from fixtures
 * and from a small PDF written by hand with irregular leaves. A tree handle also serves as the Cos
 * object of its root node, which lets the tests inspect nodes or change them behind the name tree
 * calls. Keys compare as bytes, so capitals sort before small letters.
 */
#include "SmallPdf.h"
#include "StructureTestBase.h"

#include <algorithm>
#include <map>

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

// The helpers are static so that the captureless lambdas passed as enumeration callbacks can call
// them without a test object.
class NameTreeTest : public StructureTestBase {
protected:
    static std::string Bytes(host::CosObj obj)
    {
        // A key may be a name as well as a string, as in a destinations dictionary keyed by names.
        // Strings are copied by length, so a zero byte inside a key does not cut it short.
        if (C::ObjType(obj) == host::kCosName)
            return AtomText(C::NameAtom(obj));
        int32_t length = 0;
        const char* bytes = C::StringBytes(obj, &length);
        return std::string(bytes, static_cast<size_t>(length));
    }

    // Lists the keys in the order the host gives them and does not sort, so comparing the result
    // with a list checks the order too.
    static std::vector<std::string> Keys(host::PDNameTree tree)
    {
        std::vector<std::string> keys;
        PD::NameTreeEnum(tree, [](host::CosObj key, host::CosObj, void* client) {
            static_cast<std::vector<std::string>*>(client)->push_back(Bytes(key));
            return true;
        }, &keys);
        return keys;
    }

    // Checks a node: its leaf keys sorted, its limits the lowest and highest
    // key below it; answers those keys.
    static std::vector<std::string> ExpectSortedWithLimits(host::CosObj node, bool isRoot, int depth = 0)
    {
        std::vector<std::string> keys;
        // Bounds the recursion: in a tree whose kids lead back to a parent, the walk ends with a
        // reported failure at depth 41 and does not run on.
        if (depth > 40) {
            ADD_FAILURE() << "tree too deep";
            return keys;
        }
        // A missing or mistyped array counts as empty, so leaves without kids and inner nodes
        // without names take the same path.
        auto length = [](host::CosObj array) { return C::ObjType(array) == host::kCosArray ? C::ArrayLength(array) : 0; };
        host::CosObj names = C::DictGet(node, Atom("Names"));
        // Steps over key and value pairs. With three items, i = 0 is read and i = 2 is not, since
        // 3 < 3 is false: a last key without a value is left out.
        for (int32_t i = 0; i + 1 < length(names); i += 2)
            keys.push_back(Bytes(C::ArrayGet(names, i)));
        // Runs before the kids' keys are added, so it judges this node's own names only.
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        host::CosObj kids = C::DictGet(node, Atom("Kids"));
        for (int32_t i = 0; i < length(kids); ++i) {
            auto below = ExpectSortedWithLimits(C::ArrayGet(kids, i), false, depth + 1);
            keys.insert(keys.end(), below.begin(), below.end());
        }
        // The root carries no limits. A node without keys is passed over too, because there would
        // be no lowest or highest element to read.
        if (!isRoot && !keys.empty()) {
            host::CosObj limits = C::DictGet(node, Atom("Limits"));
            EXPECT_EQ(Bytes(C::ArrayGet(limits, 0)), *std::min_element(keys.begin(), keys.end()));
            EXPECT_EQ(Bytes(C::ArrayGet(limits, 1)), *std::max_element(keys.begin(), keys.end()));
        }
        return keys;
    }

    // A new indirect { /D [page /Fit] } for a named destination.
    static host::CosObj DestValue(host::PDDoc doc, int page)
    {
        host::PDPage held = PD::DocAcquirePage(doc, page);
        // A Fit destination shows the whole page and takes no coordinates, so all four sides are
        // passed as unset.
        host::ASFixedRect unset{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
        host::PDViewDestination dest = PD::ViewDestNew(doc, held, Atom("Fit"), &unset, 0, 0);
        // Balances the acquire above; the page is needed only while the destination is made.
        PD::PageRelease(held);
        host::CosObj value = C::NewDict(PD::DocCosDoc(doc), true, 1);
        C::DictPut(value, Atom("D"), PD::DestCosObj(dest));
        return value;
    }
};

TEST_F(NameTreeTest, NamedDestinationsPutThroughTheTablesResolveInQpdf)
{
    host::PDDoc doc = NewDocument(3);
    // Asking for a tree that is not there gives an invalid handle and creates nothing; only the
    // create call below makes one.
    EXPECT_FALSE(PD::NameTreeIsValid(PD::DocNameTree(doc, Atom("Dests"))));
    host::PDNameTree tree = PD::DocCreateNameTree(doc, Atom("Dests"));
    ASSERT_TRUE(PD::NameTreeIsValid(tree));
    EXPECT_EQ(PD::DocNameTree(doc, Atom("Dests")), tree);
    // Values as a destination array and as a dictionary with "D".
    PD::NameTreePut(tree, String(doc, "zeta"), C::DictGet(DestValue(doc, 2), Atom("D")));
    // The keys go in out of order, zeta before alpha before Mid, so the sorted list below comes
    // from the tree and not from the order of the puts.
    PD::NameTreePut(tree, String(doc, "alpha"), C::DictGet(DestValue(doc, 0), Atom("D")));
    PD::NameTreePut(tree, String(doc, "Mid"), DestValue(doc, 1));
    PD::NameTreePut(tree, String(doc, "alpha2"), DestValue(doc, 2));
    // Replacing keeps one entry.
    PD::NameTreePut(tree, String(doc, "alpha2"), DestValue(doc, 1));
    EXPECT_EQ(Keys(tree), (std::vector<std::string>{"Mid", "alpha", "alpha2", "zeta"}));
    ExpectSortedWithLimits(host::RefCast<host::CosObj>(tree), true);

    // Bookmarks go to them by name, in this order.
    const char* order[] = {"zeta", "alpha", "Mid", "alpha2"};
    host::PDBookmark root = PD::DocRootBookmark(doc);
    for (const char* name : order) {
        host::PDAction action = PD::ActionNewEmpty(doc, Atom("GoTo"));
        C::DictPut(PD::ActionCosObj(action), Atom("D"), String(doc, name));
        PD::BookmarkSetAction(PD::BookmarkAddChild(root, name), action);
    }
    // Looks up by bytes with an explicit length; the same word with a small first letter must not
    // match.
    EXPECT_FALSE(PD::NameTreeLookup(tree, "Mid", 3).IsNull());
    EXPECT_TRUE(PD::NameTreeLookup(tree, "mid", 3).IsNull());
    std::string path = SaveAndClose(doc, "dests.pdf");

    // qpdf resolves each name; the page object it finds (the first
    // reference after "dest") is mapped to its page number.
    std::map<std::string, std::string> pageOf;
    // Maps an object reference to its page number: the line "page 1: 5 0 R" gives the key "5 0 R"
    // and the value "1".
    for (const std::string& line : Lines(Oracle("qpdf --show-pages", path)))
        if (line.rfind("page ", 0) == 0)
            pageOf[line.substr(line.find(": ") + 2)] = line.substr(5, line.find(':') - 5);
    std::string pages;
    bool inDest = false;
    for (const std::string& line : Lines(Oracle("qpdf --json=2 --json-key=outlines", path))) {
        if (line.find("\"dest\"") != std::string::npos)
            inDest = true;
        else if (inDest && line.find(" 0 R\"") != std::string::npos) {
            // Takes the text between the first and last quote of the line, such as 5 0 R. A
            // reference that is no page adds an empty string, which leaves the result too short to
            // match.
            size_t open = line.find('"');
            pages += pageOf[line.substr(open + 1, line.rfind('"') - open - 1)];
            inDest = false;
        }
    }
    // Pages count from 1 here and from 0 in DestValue: zeta went to 2, alpha to 0, Mid to 1, and
    // alpha2 to 1 after its replacement, which gives 3, 1, 2, 2 in bookmark order.
    EXPECT_EQ(pages, "3122") << Oracle("qpdf --json=2 --json-key=outlines", path);

    // Removing an entry keeps the others and the limits right.
    doc = Open(path);
    tree = PD::DocNameTree(doc, Atom("Dests"));
    // A length of -1 stands for text that ends at its zero byte. The second removal must answer
    // false, as the key is gone.
    EXPECT_TRUE(PD::NameTreeRemove(tree, "alpha", -1));
    EXPECT_FALSE(PD::NameTreeRemove(tree, "alpha", -1));
    EXPECT_EQ(Keys(tree), (std::vector<std::string>{"Mid", "alpha2", "zeta"}));
    PD::DocClose(doc);
}

TEST_F(NameTreeTest, DeepTreesTakeNewKeysInTheRightLeafWithTheirLimits)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "attachments/tika__testPDF_deeplyEmbeddedAttachments.pdf");
    host::PDDoc doc = Open(path);
    host::PDNameTree tree = PD::DocNameTree(doc, Atom("EmbeddedFiles"));
    ASSERT_TRUE(PD::NameTreeIsValid(tree));
    std::vector<std::string> keys = Keys(tree);
    ASSERT_EQ(keys.size(), 20u);
    // Whatever the enumeration lists must also be found by look-up, which has to choose the right
    // branch by the limits.
    for (const std::string& key : keys)
        EXPECT_FALSE(PD::NameTreeLookup(tree, key.data(), static_cast<int32_t>(key.size())).IsNull()) << key;

    host::CosObj root = host::RefCast<host::CosObj>(tree);
    // The new keys share one existing value; the test is about where keys land, not what they
    // hold.
    host::CosObj value = PD::NameTreeLookup(tree, keys[5].data(), static_cast<int32_t>(keys[5].size()));
    for (const char* key : {"orig(105).pdf", "a-first.pdf", "zz-last.pdf"})
        PD::NameTreePut(tree, String(doc, key), value);
    EXPECT_EQ(Keys(tree).size(), 23u);
    auto all = ExpectSortedWithLimits(root, true);
    EXPECT_EQ(all.size(), 23u);
    EXPECT_TRUE(PD::NameTreeRemove(tree, "zz-last.pdf", -1));
    // The list was read before the puts, so this is the first of the original keys. Removing keys
    // can leave a limit that names a key no longer there, which the walk below would report.
    EXPECT_TRUE(PD::NameTreeRemove(tree, keys[0].data(), -1));
    EXPECT_EQ(ExpectSortedWithLimits(root, true).size(), 21u);

    std::string saved = SaveAndClose(doc, "deep.pdf");
    std::string list = Oracle("qpdf --list-attachments", saved);
    EXPECT_NE(list.find("a-first.pdf"), std::string::npos) << list;
    EXPECT_EQ(list.find("zz-last.pdf"), std::string::npos) << list;
    // One line per attachment: 20 at first, 3 added, 2 removed.
    EXPECT_EQ(Lines(list).size(), 21u) << list;
}

TEST_F(NameTreeTest, LoopingTreesAreReadOnceAndOlderDestsDictionariesServeAsDests)
{
    host::PDDoc doc = NewDocument(1);
    host::PDNameTree tree = PD::DocCreateNameTree(doc, Atom("EmbeddedFiles"));
    host::CosObj root = host::RefCast<host::CosObj>(tree);
    // The root's kid is a leaf whose own kids lead back to the root.
    host::CosDoc cosDoc = PD::DocCosDoc(doc);
    // Made indirect so that the root can refer to the same leaf twice while the leaf refers back
    // to the root.
    host::CosObj leaf = C::NewDict(cosDoc, true, 2);
    host::CosObj names = C::NewArray(cosDoc, false, 0);
    C::ArrayInsert(names, 0, String(doc, "k"));
    C::ArrayInsert(names, 1, C::NewInteger(cosDoc, false, 1));
    C::DictPut(leaf, Atom("Names"), names);
    host::CosObj kids = C::NewArray(cosDoc, false, 0);
    C::ArrayInsert(kids, 0, root);
    C::DictPut(leaf, Atom("Kids"), kids);
    host::CosObj rootKids = C::NewArray(cosDoc, false, 0);
    C::ArrayInsert(rootKids, 0, leaf);
    C::ArrayInsert(rootKids, 1, leaf);
    // Leaves the root as an inner node, so its key can be reached only through the kids.
    C::DictRemove(root, Atom("Names"));
    C::DictPut(root, Atom("Kids"), rootKids);
    // The leaf stands twice among the root's kids and leads back to the root, yet its key must
    // come once.
    EXPECT_EQ(Keys(tree), std::vector<std::string>{"k"});
    // A key that is not there makes the search go through the whole loop, so this also shows that
    // it ends.
    EXPECT_TRUE(PD::NameTreeLookup(tree, "missing", -1).IsNull());
    PD::NameTreePut(tree, String(doc, "j"), C::NewInteger(cosDoc, false, 2));
    EXPECT_EQ(Keys(tree), (std::vector<std::string>{"j", "k"}));
    PD::DocClose(doc);

    MORVANTIS_REQUIRE_FIXTURE(path, "outlines/qpdf__outlines-with-old-root-dests.pdf");
    doc = Open(path);
    tree = PD::DocNameTree(doc, Atom("Dests"));
    ASSERT_TRUE(PD::NameTreeIsValid(tree));
    EXPECT_EQ(Keys(tree), (std::vector<std::string>{"gabeebee", "glarp"}));
    // For a document that already has destinations, creating hands back the existing tree and does
    // not start an empty one.
    EXPECT_EQ(PD::DocCreateNameTree(doc, Atom("Dests")), tree);
    PD::NameTreePut(tree, String(doc, "added"), DestValue(doc, 3));
    EXPECT_FALSE(PD::NameTreeLookup(tree, "added", -1).IsNull());
    // An enumeration may put into the tree it walks.
    struct Walk {
        host::PDDoc doc;
        host::PDNameTree tree;
        int calls = 0;
    } walk{doc, tree};
    PD::NameTreeEnum(tree, [](host::CosObj key, host::CosObj, void* client) {
        auto* w = static_cast<Walk*>(client);
        ++w->calls;
        // Puts under the key being visited, which replaces its value and adds no key: two keys
        // from the file and "added" give three calls.
        PD::NameTreePut(w->tree, key, DestValue(w->doc, 0));
        return true;
    }, &walk);
    EXPECT_EQ(walk.calls, 3);
    // The walk pointed each key at page 0, so resolving one of them by name shows that the
    // replacements took hold.
    host::PDViewDestination glarp = PD::DestResolve(PD::DestFromCosObj(C::NewName(PD::DocCosDoc(doc), false, Atom("glarp"))), doc);
    int32_t page = -1;
    PD::DestAttributes(glarp, &page, nullptr, nullptr, nullptr);
    EXPECT_EQ(page, 0);
    PD::DocClose(doc);
}

// A tree of a document opened and not changed is looked up through an
// index of its keys; the index answers as a walk of the tree does, and any
// change of the document, also through the Cos table, is seen.
TEST_F(NameTreeTest, LookUpsInAnUnchangedDocumentAnswerAsAWalkAndSeeLaterChanges)
{
    SmallPdf pdf;
    pdf.AddPage("BT ET");
    int first = pdf.Add("<< /Names [(a) 1 (dup) 2 (lone)] >>");
    pdf.Add("<< /Names [(dup) 3 (z) null (b) 4] >>");
    std::string path = m_dir.File("tree.pdf");
    // Refers to the second leaf as first + 1, which relies on the two objects being added one
    // directly after the other.
    pdf.Write(path, "/Names << /EmbeddedFiles << /Kids [" + SmallPdf::Ref(first) + " " + SmallPdf::Ref(first + 1) +
                        "] >> >>");

    host::PDDoc doc = Open(path);
    host::PDNameTree tree = PD::DocNameTree(doc, Atom("EmbeddedFiles"));
    ASSERT_TRUE(PD::NameTreeIsValid(tree));
    auto value = [&](const char* key) {
        host::CosObj found = PD::NameTreeLookup(tree, key, -1);
        // Folds "not found" and "not an integer" into -1, which no value in this tree uses.
        return found.IsNull() || C::ObjType(found) != host::kCosInteger ? -1 : C::IntegerValue(found);
    };
    // The first of equal keys in the walk; a key without a value or with
    // null is not there.
    const std::vector<std::pair<const char*, int>> cases = {
        {"a", 1}, {"dup", 2}, {"b", 4}, {"z", -1}, {"lone", -1}, {"missing", -1}, {"", -1}};
    // The second round repeats the look-ups, so answers given after earlier ones have run must
    // agree with the first.
    for (int round = 0; round < 2; ++round)
        for (const auto& [key, expected] : cases)
            EXPECT_EQ(value(key), expected) << key << " round " << round;

    // Changed through the Cos table: the second leaf takes a key.
    host::CosObj second = C::ArrayGet(C::DictGet(host::RefCast<host::CosObj>(tree), Atom("Kids")), 1);
    host::CosObj names = C::DictGet(second, Atom("Names"));
    // The length is read again for each insert: the leaf has 6 items, so the key goes in at 6 and
    // its value at 7, which keeps the pairs aligned.
    C::ArrayInsert(names, C::ArrayLength(names), String(doc, "new"));
    C::ArrayInsert(names, C::ArrayLength(names), C::NewInteger(PD::DocCosDoc(doc), false, 5));
    EXPECT_EQ(value("new"), 5);
    EXPECT_TRUE(PD::NameTreeRemove(tree, "a", -1));
    EXPECT_EQ(value("a"), -1);
    // Removing "a" shifts the rest of the first leaf; "dup" must still answer from there with 2,
    // not with the 3 of the second leaf.
    EXPECT_EQ(value("dup"), 2);
    PD::DocClose(doc);
}

}  // namespace
