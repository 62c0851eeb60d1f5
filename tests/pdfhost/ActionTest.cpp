/*
 * Checks how the host's PDModel layer builds, reads back and resolves view destinations, and how
 * the actions holding them behave on bookmarks and links. Each test makes or opens a document,
 * creates a destination or an action through PDModel, and compares what the getters answer with
 * the Cos objects underneath. A coordinate given as kFixedUnset stands for "not given" and turns
 * into null in the destination array where the fit uses it. Handles belong to one document, so
 * pages are released and documents closed at the end of a check.
 */
#include "StructureTestBase.h"

namespace {

namespace C = host::Cos;
namespace PD = host::PDModel;

class ActionTest : public StructureTestBase {
protected:
    // Converts to 16.16 fixed point, so 1.5 becomes 98304. The cast truncates, but the inputs used
    // here are whole or end in .5 and convert exactly, which lets the tests compare with
    // EXPECT_EQ.
    static host::ASFixed Fixed(double value) { return static_cast<host::ASFixed>(value * 65536); }

    // The destination array as text: numbers, null, names, "page" for a
    // page object.
    static std::string ArrayText(host::CosObj array)
    {
        std::string text;
        for (int32_t i = 0; i < C::ArrayLength(array); ++i) {
            host::CosObj element = C::ArrayGet(array, i);
            text += i ? " " : "";
            // Integers and fixed numbers print differently on purpose: a whole coordinate must be
            // stored as an integer to match "72", since a fixed 72 would print as "72.00".
            switch (C::ObjType(element)) {
            case host::kCosNull: text += "null"; break;
            case host::kCosInteger: text += std::to_string(C::IntegerValue(element)); break;
            // Five characters of the six-decimal text are kept, so 1.5 reads "1.500" and 10.5
            // reads "10.50". The expected strings below rely on this width.
            case host::kCosFixed: text += std::to_string(C::FixedValue(element) / 65536.0).substr(0, 5); break;
            case host::kCosName: text += "/" + AtomText(C::NameAtom(element)); break;
            // Any dictionary prints as "page"; which page it is gets checked separately through
            // DestAttributes.
            case host::kCosDict: text += "page"; break;
            default: text += "?"; break;
            }
        }
        return text;
    }
};

TEST_F(ActionTest, ViewDestinationsOfEveryFitWriteTheirParametersAndNullForUnsetOnes)
{
    const host::ASFixed U = host::kFixedUnset;
    struct Case {
        const char* fit;
        host::ASFixedRect rect;  // left, top, right, bottom
        host::ASFixed zoom;
        const char* array;
    };
    // The rectangle is given as left, top, right, bottom, while FitR writes left, bottom, right,
    // top: {10, 400, 300, 20} becomes "10 20 300 400". For XYZ a zoom of 0 and an unset zoom both
    // write null. Coordinates the fit has no use for are dropped, as in the "Fit" row that is
    // handed 1 to 4.
    const Case cases[] = {
        {"XYZ", {Fixed(72), Fixed(700), U, U}, Fixed(1.5), "page /XYZ 72 700 1.500"},
        {"XYZ", {U, U, U, U}, 0, "page /XYZ null null null"},
        {"XYZ", {U, Fixed(10.5), U, U}, U, "page /XYZ null 10.50 null"},
        {"Fit", {Fixed(1), Fixed(2), Fixed(3), Fixed(4)}, 0, "page /Fit"},
        {"FitB", {U, U, U, U}, 0, "page /FitB"},
        {"FitH", {Fixed(5), Fixed(600), U, U}, 0, "page /FitH 600"},
        {"FitBH", {U, U, U, U}, 0, "page /FitBH null"},
        {"FitV", {Fixed(36), Fixed(600), U, U}, 0, "page /FitV 36"},
        {"FitBV", {Fixed(-20), U, U, U}, 0, "page /FitBV -20"},
        {"FitR", {Fixed(10), Fixed(400), Fixed(300), Fixed(20)}, 0, "page /FitR 10 20 300 400"},
        {"FitR", {Fixed(10), U, Fixed(300), Fixed(20)}, 0, "page /FitR 10 20 300 null"},
    };
    host::PDDoc doc = NewDocument(3);
    // Page indexes count from zero, so this is the last of the three pages. An index other than 0
    // shows that the destination really carries it.
    host::PDPage page = PD::DocAcquirePage(doc, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fit) + " -> " + c.array);
        host::PDViewDestination dest = PD::ViewDestNew(doc, page, Atom(c.fit), &c.rect, c.zoom, 0);
        EXPECT_EQ(ArrayText(PD::DestCosObj(dest)), c.array);
        ASSERT_TRUE(PD::DestIsValid(dest));
        int32_t pageIndex = -1;
        host::ASAtom fit = host::kNullAtom;
        host::ASFixedRect rect;
        // Neither start value is a legal answer below, so an output that DestAttributes left
        // untouched would fail the comparison.
        host::ASFixed zoom = -1;
        PD::DestAttributes(dest, &pageIndex, &fit, &rect, &zoom);
        EXPECT_EQ(pageIndex, 2);
        EXPECT_EQ(AtomText(fit), c.fit);
        std::string name = c.fit;
        // Reading back gives the coordinates the fit uses and unset for the rest. FitH made with
        // left 5 and top 600 answers an unset left and a top of 600.
        bool usesLeft = name == "XYZ" || name == "FitV" || name == "FitBV" || name == "FitR";
        bool usesTop = name == "XYZ" || name == "FitH" || name == "FitBH" || name == "FitR";
        EXPECT_EQ(rect.left, usesLeft ? c.rect.left : U);
        EXPECT_EQ(rect.top, usesTop ? c.rect.top : U);
        EXPECT_EQ(rect.right, name == "FitR" ? c.rect.right : U);
        EXPECT_EQ(rect.bottom, name == "FitR" ? c.rect.bottom : U);
        // An unset zoom comes back as 0, not as kFixedUnset, because both were written as null.
        EXPECT_EQ(zoom, name == "XYZ" && c.zoom != U ? c.zoom : 0);
    }
    PD::PageRelease(page);

    // A destination in another file carries its page number.
    host::ASFixedRect rect{U, U, U, U};
    // With a null page the last argument becomes the first array element, an integer in place of a
    // page object. The page number need not exist in this document, which has three pages.
    host::PDViewDestination remote = PD::ViewDestNew(doc, host::PDPage{}, Atom("XYZ"), &rect, 0, 7);
    EXPECT_EQ(ArrayText(PD::DestCosObj(remote)), "7 /XYZ null null null");
    int32_t pageNumber = -1;
    // Outputs the caller does not want may be null.
    PD::DestAttributes(remote, &pageNumber, nullptr, nullptr, nullptr);
    EXPECT_EQ(pageNumber, 7);

    // EXPECT_THROW could not look at the error code, so the exception is caught by hand;
    // ADD_FAILURE covers the case where nothing is thrown.
    try {
        PD::ViewDestNew(doc, host::PDPage{}, host::kNullAtom, &rect, 0, 0);
        ADD_FAILURE() << "made a destination without a fit";
    } catch (const host::HostError& error) {
        EXPECT_EQ(error.Code(), host::kErrBadParameter);
    }
    PD::DocClose(doc);
}

TEST_F(ActionTest, GoToRActionsTakeARelativeFileADestinationAndTheNewWindowFlag)
{
    host::PDDoc doc = NewDocument(1);
    // The base is a file, and the specification is made relative to its folder: from out/a.pdf to
    // out/parts/b.pdf leaves "parts/b.pdf", 11 characters.
    host::ASPath base = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), m_dir.File("out/a.pdf").c_str(),
                                                        host::ASPath{});
    host::ASPath target = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"),
                                                          m_dir.File("out/parts/b.pdf").c_str(), host::ASPath{});
    host::PDFileSpec spec = PD::FileSpecFromPath(doc, host::ASFileSys{}, target, base);
    // The caller owns both paths and releases them once the specification exists; the checks that
    // follow show it does not need them any more.
    host::AcroSupport::ReleasePath(host::ASFileSys{}, base);
    host::AcroSupport::ReleasePath(host::ASFileSys{}, target);
    ASSERT_TRUE(PD::FileSpecIsValid(spec));
    char path[520] = {};
    EXPECT_EQ(PD::FileSpecDIPath(spec, path, sizeof path), 11);
    EXPECT_STREQ(path, "parts/b.pdf");
    // A null buffer asks for the full length without writing anything.
    EXPECT_EQ(PD::FileSpecDIPath(spec, nullptr, 0), 11);
    char small[6] = {};
    // A short buffer gets as much as fits with its terminator, and the return value is what was
    // written: 5 characters and a zero in 6 bytes.
    EXPECT_EQ(PD::FileSpecDIPath(spec, small, sizeof small), 5);
    EXPECT_STREQ(small, "parts");

    host::PDAction action = PD::ActionNewFromFileSpec(doc, Atom("GoToR"), spec);
    EXPECT_EQ(AtomText(PD::ActionSubtype(action)), "GoToR");
    EXPECT_TRUE(PD::FileSpecIsValid(PD::ActionFileSpec(action)));
    host::ASFixedRect unset{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
    // Page 4 is counted in the target file, so it is accepted although this document has a single
    // page.
    PD::ActionSetDestination(action, PD::ViewDestNew(doc, host::PDPage{}, Atom("Fit"), &unset, 0, 4));
    int32_t page = -1;
    PD::DestAttributes(PD::ActionDestination(action), &page, nullptr, nullptr, nullptr);
    EXPECT_EQ(page, 4);

    host::CosObj dict = PD::ActionCosObj(action);
    // The flag has three states: 2 writes false, 1 writes true, and 0 removes the key so that the
    // choice is left open. A value outside 0 to 2 is refused.
    PD::ActionSetNewWindow(action, 2);
    EXPECT_FALSE(C::BooleanValue(C::DictGet(dict, Atom("NewWindow"))));
    PD::ActionSetNewWindow(action, 1);
    EXPECT_TRUE(C::BooleanValue(C::DictGet(dict, Atom("NewWindow"))));
    PD::ActionSetNewWindow(action, 0);
    EXPECT_FALSE(C::DictKnown(dict, Atom("NewWindow")));
    EXPECT_THROW(PD::ActionSetNewWindow(action, 3), host::HostError);

    // Kept by a link-less holder: a bookmark; the saved file says the same.
    PD::BookmarkSetAction(PD::BookmarkAddChild(PD::DocRootBookmark(doc), "remote"), action);
    // SaveAndClose ends the document's life, so no DocClose follows and the handles above must not
    // be used after it.
    std::string saved = SaveAndClose(doc, "remote.pdf");
    std::string json = Oracle("qpdf --json=2 --json-key=qpdf", saved);
    EXPECT_NE(json.find("\"/S\": \"/GoToR\""), std::string::npos) << json;
    // The "u:" prefix is how qpdf's JSON version 2 marks a text string, and names keep their
    // slash. The relative path must reach the file unchanged.
    EXPECT_NE(json.find("\"/F\": \"u:parts/b.pdf\""), std::string::npos) << json;
}

TEST_F(ActionTest, DestinationsResolveByNameAndFailReadablyWhenTheyLeadNowhere)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "outlines/qpdf__outlines-with-old-root-dests.pdf");
    host::PDDoc doc = Open(path);
    host::CosDoc cosDoc = PD::DocCosDoc(doc);
    // A name of the older "Dests" dictionary, and one nobody defined.
    host::CosObj known = C::NewName(cosDoc, false, Atom("gabeebee"));
    host::CosObj missing = C::NewString(cosDoc, false, "nowhere", 7);
    host::PDViewDestination named = PD::DestFromCosObj(known);
    // A destination that is still a name is not valid in itself; DestResolve has to look it up in
    // a document first.
    EXPECT_FALSE(PD::DestIsValid(named));
    host::PDViewDestination resolved = PD::DestResolve(named, doc);
    ASSERT_TRUE(PD::DestIsValid(resolved));
    int32_t page = -1;
    host::ASAtom fit = host::kNullAtom;
    PD::DestAttributes(resolved, &page, &fit, nullptr, nullptr);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(AtomText(fit), "FitR");
    // An undefined name resolves to a null destination instead of raising, so callers have to test
    // for null.
    EXPECT_TRUE(PD::DestResolve(PD::DestFromCosObj(missing), doc).IsNull());

    // A GoTo to a named destination keeps the name.
    host::PDAction action = PD::ActionNewGoTo(doc, named, doc);
    EXPECT_EQ(C::ObjType(PD::DestCosObj(PD::ActionDestination(action))), host::kCosName);
    PD::DocClose(doc);

    // A destination to a page that is deleted afterwards is no longer valid.
    doc = NewDocument(3);
    host::PDPage held = PD::DocAcquirePage(doc, 1);
    host::ASFixedRect unset{host::kFixedUnset, host::kFixedUnset, host::kFixedUnset, host::kFixedUnset};
    host::PDViewDestination dest = PD::ViewDestNew(doc, held, Atom("Fit"), &unset, 0, 0);
    // The destination stays valid after the page is released; it does not depend on the caller's
    // hold.
    PD::PageRelease(held);
    EXPECT_TRUE(PD::DestIsValid(dest));
    PD::DocDeletePages(doc, 1, 1, nullptr, nullptr);
    EXPECT_FALSE(PD::DestIsValid(dest));
    // The variable still holds 1 from the resolved name above, which is also the index of the
    // deleted page, so -1 proves that the call wrote it.
    PD::DestAttributes(dest, &page, nullptr, nullptr, nullptr);
    EXPECT_EQ(page, -1);

    // A destination of another document cannot make a GoTo here.
    host::PDDoc other = NewDocument(1);
    EXPECT_THROW(PD::ActionNewGoTo(doc, dest, other), host::HostError);
    host::PDAction foreign = PD::ActionNewEmpty(other, Atom("GoTo"));
    // The action belongs to the other document and must not be hung on a bookmark of this one.
    EXPECT_THROW(PD::BookmarkSetAction(PD::BookmarkAddChild(PD::DocRootBookmark(doc), "x"), foreign), host::HostError);
    PD::DocClose(other);
    PD::DocClose(doc);
}

TEST_F(ActionTest, LinkActionsComeFromTheirDestinationsAndAreReplacedWhole)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "links/qpdf__link-annots.pdf");
    host::PDDoc doc = Open(path);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    host::PDAnnot link{};
    // The IsNull test in the condition ends the loop at the first Link.
    for (int32_t i = 0; i < PD::PageAnnotCount(page) && link.IsNull(); ++i)
        if (AtomText(PD::AnnotSubtype(PD::PageAnnot(page, i))) == "Link")
            link = PD::PageAnnot(page, i);
    ASSERT_FALSE(link.IsNull());
    host::CosObj dict = PD::AnnotCosObj(link);
    // The checks below need a link that stores its target directly under "Dest", so this
    // precondition is asserted first.
    ASSERT_TRUE(C::DictKnown(dict, Atom("Dest")));

    // A link with only "Dest" answers a GoTo action, the same one each time.
    host::PDAction action = PD::LinkAction(link);
    EXPECT_EQ(AtomText(PD::ActionSubtype(action)), "GoTo");
    EXPECT_EQ(PD::LinkAction(link), action);
    host::PDViewDestination dest = PD::DestResolve(PD::ActionDestination(action), doc);
    ASSERT_TRUE(PD::DestIsValid(dest));

    // Clearing has to remove "Dest" as well, or LinkAction would go on answering a GoTo made from
    // it.
    PD::LinkClearAction(link);
    EXPECT_FALSE(C::DictKnown(dict, Atom("Dest")));
    EXPECT_TRUE(PD::LinkAction(link).IsNull());
    host::PDAction uri = PD::ActionNewEmpty(doc, Atom("URI"));
    PD::LinkSetAction(link, uri);
    EXPECT_EQ(AtomText(PD::ActionSubtype(PD::LinkAction(link))), "URI");
    // The new action is stored under "A", and the dictionary must hold the action's own object.
    EXPECT_TRUE(C::ObjEqual(C::DictGet(dict, Atom("A")), PD::ActionCosObj(uri)));
    PD::PageRelease(page);
    PD::DocClose(doc);
}

}  // namespace
