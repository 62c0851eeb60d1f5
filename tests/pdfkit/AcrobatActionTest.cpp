// CAcrobatAction, view destinations and the action helpers.
#include "NavigationTestBase.h"

#include "AcrobatAction.h"

#include <cstdio>
#include <cstring>

namespace PD = host::PDModel;
namespace Cos = host::Cos;

// Builds PDF actions inside a fresh five-page document and checks the dictionaries they leave
// behind. SetUp opens the document. Each test then either calls one of the Create methods of
// CAcrobatAction or wraps an empty action of a given subtype and sets its entries. Results are
// read back two ways: through the action's own getters, and as raw entries, with DestText
// flattening the "D" array and Cos lookups reaching into "F". File targets are stored relative to
// the document's path, so the tests that write them depend on m_path and the temporary folder.
class AcrobatActionTest : public NavigationTestBase {
protected:
    // The base class is set up before MakePdf is called. A failed assertion here also keeps the
    // test body from running, so the tests can use m_doc without checking it again.
    void SetUp() override
    {
        NavigationTestBase::SetUp();
        m_path = MakePdf("doc.pdf", 5);
        m_doc.OpenPath(m_path.c_str());
        ASSERT_TRUE(m_doc.HasDocument());
    }

    // The action's "D" array as text: numbers as %g, names, "null".
    std::string DestText(const CAcrobatAction& action)
    {
        host::CosObj array = action.GetEntry("D");
        std::string text;
        for (int32_t i = 0; i < Cos::ArrayLength(array); ++i) {
            host::CosObj item = Cos::ArrayGet(array, i);
            if (!text.empty())
                text += " ";
            // Whatever is not null, a name or a number prints as "page". That separates a local
            // destination, "page XYZ 72 700 1", from a remote one that starts with a plain number,
            // "7 XYZ 10 20 0".
            switch (Cos::ObjType(item)) {
            case host::kCosNull: text += "null"; break;
            case host::kCosName: text += host::Core::TextOfAtom(Cos::NameAtom(item)); break;
            case host::kCosInteger:
            case host::kCosFixed: {
                char number[32];
                // Fixed numbers carry 16 fraction bits, so 0x10000 prints as 1. Integers take the
                // same route and come out unchanged: 7 is read as 7 * 65536 and divided back to 7.
                std::snprintf(number, sizeof number, "%g", Cos::FixedValue(item) / 65536.0);
                text += number;
                break;
            }
            default: text += "page"; break;
            }
        }
        return text;
    }

    // Makes a direct string owned by the test document. The length comes from strlen, so the text
    // must not be null and ends at its first zero byte.
    host::CosObj NewString(const char* text)
    {
        return Cos::NewString(m_doc.GetCosDoc(), false, text, static_cast<int32_t>(std::strlen(text)));
    }

    std::string m_path;
    CAcrobatDoc m_doc;
};

TEST_F(AcrobatActionTest, ThisPageNumIsReadAfterTheFirstEqualsSign)
{
    struct Case {
        const char* text;
        bool ok;
        int page;
    };
    // Text before "this.pageNum", blanks around the sign and a negative number are all accepted.
    // "this.pageNum == 2" fails because a second equals sign, not a number, follows the first one.
    const Case cases[] = {
        {"this.pageNum = 4;", true, 4}, {"this.pageNum=12", true, 12}, {"x; this.pageNum =  -3", true, -3},
        {"this.pageNum=", false, -1},   {"this.pageNum == 2", false, -1}, {"pageNum = 2", false, -1},
        {"this.pageNum", false, -1},    {nullptr, false, -1},
    };
    for (const Case& c : cases) {
        // Set again for each row, so a page from an earlier row cannot pass for this one's. A text
        // that fails must leave -1 here.
        int page = -1;
        EXPECT_EQ(ParseThisPageNum(c.text, page), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(page, c.page) << (c.text ? c.text : "null");
    }
}

TEST_F(AcrobatActionTest, NewViewsHoldTheCallersNumbersAndNullForUnsetOnes)
{
    CAcrobatAction action;
    // Rect takes left, top, right, bottom. XYZ uses only left and top, then the zoom, where
    // 0x10000 is 1.
    EXPECT_TRUE(action.CreateGoTo(m_doc.GetPDDoc(), 1, Atom("XYZ"), Rect(72, 700, 0, 0), 0x10000));
    EXPECT_EQ(DestText(action), "page XYZ 72 700 1");
    EXPECT_EQ(action.GetType(), kActionGoTo);
    int page = -1;
    EXPECT_TRUE(action.GetTargetPage(page));
    EXPECT_EQ(page, 1);

    // An unset coordinate is written as null, never as the number -32768.
    host::ASFixedRect unset = UnsetRect();
    unset.top = 500 * host::kFixedOne;
    EXPECT_TRUE(action.CreateGoTo(m_doc.GetPDDoc(), 2, Atom("XYZ"), unset, host::kFixedUnset));
    EXPECT_EQ(DestText(action), "page XYZ null 500 null");
    EXPECT_TRUE(action.CreateGoTo(m_doc.GetPDDoc(), 2, Atom("FitV"), UnsetRect(), 0));
    EXPECT_EQ(DestText(action), "page FitV null");
    EXPECT_TRUE(action.CreateGoTo(m_doc.GetPDDoc(), 0, Atom("FitV"), Rect(36, 0, 0, 0), 0));
    EXPECT_EQ(DestText(action), "page FitV 36");
    // FitR writes left, bottom, right, top, so the caller's 10, 200, 100, 20 becomes "10 20 100
    // 200". GetDestination below has to undo that order to return the same rectangle.
    EXPECT_TRUE(action.CreateGoTo(m_doc.GetPDDoc(), 0, Atom("FitR"), Rect(10, 200, 100, 20), 0));
    EXPECT_EQ(DestText(action), "page FitR 10 20 100 200");

    host::ASAtom fit = host::kNullAtom;
    host::ASFixedRect rect;
    host::ASFixed zoom = 0;
    EXPECT_TRUE(action.GetDestination(page, fit, rect, zoom));
    EXPECT_EQ(page, 0);
    EXPECT_EQ(fit, Atom("FitR"));
    EXPECT_EQ(rect, Rect(10, 200, 100, 20));
}

TEST_F(AcrobatActionTest, ThePageNumberGoesFirstIntoANewDirectArray)
{
    // A zoom of 0 is a real value and is written as 0. Only kFixedUnset becomes null.
    host::PDViewDestination dest = NewViewDestination(m_doc.GetPDDoc(), 0, Atom("XYZ"), Rect(10, 20, 0, 0), 0);
    CAcrobatAction action(PD::ActionNewEmpty(m_doc.GetPDDoc(), Atom("GoToR")), m_doc.GetPDDoc());
    EXPECT_TRUE(action.SetDestinationPageNumber(dest, 7));
    EXPECT_EQ(DestText(action), "7 XYZ 10 20 0");
    // The array has to sit inside the action's dictionary and not be a separate numbered object.
    EXPECT_FALSE(Cos::ObjIsIndirect(action.GetEntry("D")));
    EXPECT_FALSE(action.SetDestinationPageNumber(host::PDViewDestination{}, 7));

    // A destination of another document: its numbers are copied over.
    CAcrobatDoc other(MakePdf("other.pdf", 3).c_str());
    // The page number written is the argument of SetDestinationPageNumber. Only the fit name and
    // its coordinates come from the foreign destination.
    host::PDViewDestination foreign = NewViewDestination(other.GetPDDoc(), 2, Atom("FitH"), Rect(0, 300, 0, 0), 0);
    EXPECT_TRUE(action.SetDestinationPageNumber(foreign, 2));
    EXPECT_EQ(DestText(action), "2 FitH 300");
}

TEST_F(AcrobatActionTest, TargetsOfOtherKindsOfAction)
{
    const host::PDDoc doc = m_doc.GetPDDoc();
    // Starts at 5 so that the -1 below is known to be written by the call. A URI action reports
    // success with page -1, so a true result alone does not mean there is a page.
    int page = 5;
    CAcrobatAction uri(PD::ActionNewEmpty(doc, Atom("URI")), doc);
    EXPECT_TRUE(uri.GetTargetPage(page));
    EXPECT_EQ(page, -1);
    EXPECT_EQ(uri.GetType(), kActionURI);

    CAcrobatAction missing;
    // Creating the action does not check that the name exists. The failure shows only when the
    // target page is looked up, while the name itself can still be read back.
    EXPECT_TRUE(missing.CreateGoToNamed(doc, "missing"));
    EXPECT_FALSE(missing.GetTargetPage(page));
    CString name;
    EXPECT_TRUE(GetNamedDestinationName(missing.GetAction(), name));
    EXPECT_EQ(name, "missing");
    CAcrobatAction explicitView;
    explicitView.CreateGoTo(doc, 1, Atom("Fit"), host::ASFixedRect{}, 0);
    EXPECT_FALSE(GetNamedDestinationName(explicitView.GetAction(), name));

    CAcrobatAction script(PD::ActionNewEmpty(doc, Atom("JavaScript")), doc);
    EXPECT_TRUE(script.SetEntry("JS", NewString("this.pageNum=12")));
    EXPECT_TRUE(script.GetTargetPage(page));
    // The script's number is returned as it stands: 12 is accepted although the document has five
    // pages.
    EXPECT_EQ(page, 12);
    EXPECT_FALSE(CAcrobatAction().GetTargetPage(page));

    struct Kind {
        const char* subtype;
        int type;
    };
    // A subtype without a constant of its own, here SetOCGState, maps to kActionNone.
    const Kind kinds[] = {{"GoToR", kActionGoToR}, {"Launch", kActionLaunch}, {"Named", kActionNamed},
                          {"GoToE", kActionGoToE}, {"ImportData", kActionImportData}, {"SetOCGState", kActionNone}};
    for (const Kind& kind : kinds) {
        CAcrobatAction action(PD::ActionNewEmpty(doc, Atom(kind.subtype)), doc);
        EXPECT_EQ(action.GetType(), kind.type) << kind.subtype;
    }
    // The reverse mapping has no failure value: the numbers 0 and 13 both give GoTo.
    EXPECT_EQ(ActionSubtypeAtom(0), Atom("GoTo"));
    EXPECT_EQ(ActionSubtypeAtom(13), Atom("GoTo"));
    EXPECT_EQ(ActionSubtypeAtom(kActionGoToE), Atom("GoToE"));
}

TEST_F(AcrobatActionTest, FileTargetsAreReadAndWrittenRelativeToTheDocument)
{
    const host::PDDoc doc = m_doc.GetPDDoc();
    CAcrobatAction launch(PD::ActionNewEmpty(doc, Atom("Launch")), doc);
    CString path;
    CString error;
    EXPECT_FALSE(launch.GetFileTarget(path, error));
    EXPECT_EQ(error, "Destination file is not specified.");
    EXPECT_FALSE(CAcrobatAction().GetFileTarget(path, error));
    EXPECT_EQ(error, "No action specified.");

    CAcrobatAction remote;
    host::PDViewDestination dest = NewViewDestination(doc, 0, Atom("Fit"), host::ASFixedRect{}, 0);
    // The target is stored relative to the folder of m_path, and the doubled slash is reduced to
    // one. The destination was made for page 0, and the page number 3 is passed separately.
    ASSERT_TRUE(remote.CreateGoToR(m_dir.File("sub//b.pdf").c_str(), m_path.c_str(), doc, dest, 3));
    EXPECT_EQ(std::string(CosObjectText(Cos::DictGet(remote.GetEntry("F"), Atom("F")))), "sub/b.pdf");
    EXPECT_TRUE(remote.GetFileTarget(path, error));
    // Reading joins the stored "sub/b.pdf" to the document's folder again, so callers get a full
    // path.
    EXPECT_EQ(std::string(path), m_dir.File("sub/b.pdf"));
    // The text still held "No action specified." from the call above, so this shows that a
    // successful read clears it.
    EXPECT_TRUE(error.IsEmpty());

    // Rewritten relative to the document's own file.
    EXPECT_TRUE(remote.SetFileTarget(m_dir.File("other/c.pdf").c_str()));
    EXPECT_EQ(std::string(CosObjectText(Cos::DictGet(remote.GetEntry("F"), Atom("F")))), "other/c.pdf");
    // Both name keys must change together, or a reader that prefers "UF" would open the old file.
    EXPECT_EQ(std::string(CosObjectText(Cos::DictGet(remote.GetEntry("F"), Atom("UF")))), "other/c.pdf");
    EXPECT_FALSE(remote.SetFileTarget(""));

    // The document's own path gives its bare name.
    host::ASPath base = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), m_path.c_str(),
                                                        host::ASPath{});
    CString relative;
    EXPECT_TRUE(MakeRelativePathText(m_path.c_str(), base, relative));
    EXPECT_EQ(relative, "doc.pdf");
    EXPECT_TRUE(MakeRelativePathText(m_dir.File("x/y.pdf").c_str(), base, relative));
    EXPECT_EQ(relative, "x/y.pdf");
    EXPECT_FALSE(MakeRelativePathText("", base, relative));
    // The base path is only borrowed by the three calls above. The test made it and releases it
    // once, after the last use.
    host::AcroSupport::ReleasePath(host::ASFileSys{}, base);
}

TEST_F(AcrobatActionTest, FileSpecificationTextGoesToTheFirstNameKeyPresent)
{
    const host::PDDoc doc = m_doc.GetPDDoc();
    struct Case {
        std::vector<const char*> keys;
        bool ok;
        std::vector<const char*> rewritten;
    };
    // "F" and "UF" are rewritten as a pair. Without them only the first platform key changes, so
    // "Mac" is updated and "Unix" keeps its old text. A dictionary with no name key is refused.
    const Case cases[] = {
        {{"Unix"}, true, {"Unix"}},
        {{"F", "UF"}, true, {"F", "UF"}},
        {{"Mac", "Unix"}, true, {"Mac"}},
        {{"Desc"}, false, {}},
    };
    for (const Case& c : cases) {
        CAcrobatAction action(PD::ActionNewEmpty(doc, Atom("Launch")), doc);
        // Made as an indirect object, so spec still refers to the dictionary held by the action
        // and shows the rewritten text below.
        host::CosObj spec = Cos::NewDict(m_doc.GetCosDoc(), true, 4);
        for (const char* key : c.keys)
            Cos::DictPut(spec, Atom(key), NewString("old"));
        action.SetEntry("F", spec);
        EXPECT_EQ(action.SetFileSpecText("new.pdf"), c.ok) << c.keys[0];
        for (const char* key : c.keys) {
            // Keys not listed as rewritten must still read "old", so writing too many keys fails
            // the test as surely as writing too few.
            bool rewritten = std::find_if(c.rewritten.begin(), c.rewritten.end(), [&](const char* k) {
                                 return std::string(k) == key;
                             }) != c.rewritten.end();
            EXPECT_EQ(std::string(CosObjectText(Cos::DictGet(spec, Atom(key)))), rewritten ? "new.pdf" : "old")
                << key;
        }
    }
    CAcrobatAction plain(PD::ActionNewEmpty(doc, Atom("Launch")), doc);
    // With no "F" entry there is nothing to rewrite, and none is created. An "F" that is a plain
    // string is accepted and replaced whole.
    EXPECT_FALSE(plain.SetFileSpecText("x"));
    plain.SetEntry("F", NewString("old.pdf"));
    EXPECT_TRUE(plain.SetFileSpecText("x.pdf"));
    EXPECT_EQ(std::string(CosObjectText(plain.GetEntry("F"))), "x.pdf");
}

TEST_F(AcrobatActionTest, NewWindowModes)
{
    const host::PDDoc doc = m_doc.GetPDDoc();
    CAcrobatAction action(PD::ActionNewEmpty(doc, Atom("GoToR")), doc);
    // Mode 0 stands for an absent key, so it succeeds when there is nothing to remove. Mode 1
    // stores true, mode 2 stores false, and 3 is refused.
    EXPECT_TRUE(action.SetNewWindow(0));
    EXPECT_FALSE(Cos::DictKnown(PD::ActionCosObj(action.GetAction()), Atom("NewWindow")));
    EXPECT_TRUE(action.SetNewWindow(1));
    EXPECT_TRUE(Cos::BooleanValue(action.GetEntry("NewWindow")));
    EXPECT_TRUE(action.SetNewWindow(2));
    EXPECT_FALSE(Cos::BooleanValue(action.GetEntry("NewWindow")));
    EXPECT_FALSE(action.SetNewWindow(3));
    // This time the key is present, left by mode 2, and mode 0 has to delete it.
    EXPECT_TRUE(action.SetNewWindow(0));
    EXPECT_FALSE(Cos::DictKnown(PD::ActionCosObj(action.GetAction()), Atom("NewWindow")));
    EXPECT_FALSE(CAcrobatAction().SetNewWindow(1));
}

TEST_F(AcrobatActionTest, RemoteActionsNeedAFileSpecification)
{
    const host::PDDoc doc = m_doc.GetPDDoc();
    CAcrobatAction action;
    ASSERT_TRUE(action.CreateGoToRNamed(m_dir.File("a.pdf").c_str(), doc, "Chapter"));
    // Kept to show that a creation that throws does not replace the action already held.
    const host::PDAction kept = action.GetAction();
    // An empty target names no file: the host raises, the action stays.
    EXPECT_THROW(action.CreateGoToR("", m_path.c_str(), doc, host::PDViewDestination{}, 1), host::HostError);
    EXPECT_EQ(action.GetAction(), kept);
    EXPECT_FALSE(action.CreateGoToRView(doc, nullptr, m_path.c_str(), 1, Atom("Fit"), host::ASFixedRect{}, 0));
    EXPECT_FALSE(action.CreateGoToRNamedRelative(host::PDDoc{}, "a.pdf", "x"));

    // Takes a full path but stores it relative to the document, unlike the call with "c.pdf"
    // below, whose text is already relative and stays as given.
    ASSERT_TRUE(action.CreateGoToRNamedRelative(doc, m_dir.File("sub/n.pdf").c_str(), "Intro"));
    EXPECT_EQ(std::string(CosObjectText(Cos::DictGet(action.GetEntry("F"), Atom("F")))), "sub/n.pdf");
    EXPECT_EQ(std::string(CosObjectText(action.GetEntry("D"))), "Intro");
    ASSERT_TRUE(action.CreateGoToRView(doc, "c.pdf", m_path.c_str(), 4, Atom("FitH"), Rect(0, 600, 0, 0), 0));
    EXPECT_EQ(DestText(action), "4 FitH 600");
    EXPECT_EQ(std::string(CosObjectText(Cos::DictGet(action.GetEntry("F"), Atom("F")))), "c.pdf");
}
