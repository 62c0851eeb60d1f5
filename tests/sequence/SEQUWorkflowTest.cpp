// The XML form of a batch sequence read into the model and converted into
// the cabinet form, and the cabinet holder the runner reads it through.
#include <string>

#include <gtest/gtest.h>

#include "Cabinet.h"
#include "PlugInHostTest.h"
#include "SEQUWorkflow.h"
#include "SettingsCabinet.h"
#include "TestSupport.h"
#include "XmlNesting.h"

#include "host/Core.h"
#include "host/ExceptionFrame.h"
#include "win32/Transcript.h"

namespace {

// Feeds workflow XML, mostly as text in memory, through CSEQUWorkflow and checks the cabinet tree
// that ConvertToCabinet writes into a CCabinet. The fixture keeps one workflow and one holder for
// a whole test, so several loads in a test run over the state of the one before. Tests that look
// at converted values go through Convert and then step down by key with Sub; tests of refused
// input call LoadXmlText or LoadXml and read GetLoadProblem. The last test uses CCabinet alone, on
// cabinet files it writes itself.
class SEQUWorkflowTest : public testsupport::PlugInHostTest {
protected:
    // Loads the text and converts it; the "Commands" entry of the key.
    host::ASCab Convert(const std::string& xml)
    {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method must
        // return a handle. After a failed load the conversion is therefore still tried.
        EXPECT_TRUE(m_workflow.LoadXmlText(xml)) << xml;
        EXPECT_TRUE(m_workflow.ConvertToCabinet(m_holder));
        // This is the root cabinet held by m_holder; callers reach "Commands", "Input" and
        // "Output" below it with Sub. The next Convert fills the same holder again, so take new
        // handles after it.
        return m_holder.GetHandle();
    }
    host::ASCab Sub(host::ASCab cab, const char* key) { return host::ASExtra::CabGetCab(cab, key); }
    static std::string AtomText(host::ASAtom atom) { return host::Core::TextOfAtom(atom); }

    CSEQUWorkflow m_workflow;
    CCabinet m_holder;
};

// Repeats open, then inner, then close: Nested("<a>", "</a>", 2, "x") gives "<a><a>x</a></a>".
// With an empty close the elements stay open, which makes deep text that is not well-formed.
std::string Nested(const char* open, const char* close, int depth, const std::string& inner = std::string())
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST_F(SEQUWorkflowTest, LoadsOnlyAWorkflowWithACommand)
{
    struct Case {
        const char* xml;
        bool loads;
    };
    // To load, a text must be well-formed, have "Workflow" in exactly that case as its first
    // element, and hold a Command in a Group. Sources or a title alone are not enough.
    const Case cases[] = {
        {"<Workflow><Group><Command name='JavaScript'/></Group></Workflow>", true},
        // A command with an empty name still counts.
        {"<Workflow><Group><Command/></Group></Workflow>", true},
        {"<?xml version='1.0'?><!-- x --><Workflow><Group label='g'><Command name='a'/></Group></Workflow>", true},
        {"<Workflow><Sources><File path='/a.pdf'/></Sources><Group label='empty'/></Workflow>", false},
        {"<Workflow title='t'/>", false},
        {"<workflow><Group><Command name='a'/></Group></workflow>", false},
        {"<Sequence><Workflow><Group><Command name='a'/></Group></Workflow></Sequence>", false},
        {"<Workflow><Group><Command name='a'/></Group>", false},
        {"", false},
        {"not xml at all", false},
    };
    // One m_workflow takes the cases in turn, so the failing texts must return false even though
    // earlier ones loaded groups into it.
    for (const Case& c : cases)
        EXPECT_EQ(m_workflow.LoadXmlText(c.xml), c.loads) << c.xml;
    EXPECT_FALSE(m_workflow.LoadXml(testsupport::OutputDir().append("/missing.sequ").c_str()));
}

TEST_F(SEQUWorkflowTest, CommandsOfEveryGroupAreNumberedInDocumentOrder)
{
    // Holds what could upset the numbering: blanks around a name, an unknown element between two
    // commands, and a group without commands between two others.
    host::ASCab root = Convert(
        "<Workflow title='T' description='D'>"
        "<Group label='one'><Command name='  First Cmd '/><Other/><Command name='b'/></Group>"
        "<Group label='none'/>"
        "<Group label='two'><Command name='c'/><Command name='d'/></Group></Workflow>");
    host::ASCab commands = Sub(root, "Commands");
    ASSERT_EQ(host::ASExtra::CabKeyCount(commands), 4);
    const char* names[] = {"First Cmd", "b", "c", "d"};
    // The number runs on across groups and counts commands only: "c", the first command of the
    // third group, is entry 2. Neither <Other/> nor the empty group uses up a number.
    for (int i = 0; i < 4; ++i) {
        host::ASCab entry = Sub(commands, NumberedKey("", i));
        ASSERT_FALSE(host::IsNull(entry)) << i;
        // The trimmed name is stored twice, as an atom under "HandlerName" and as the title.
        EXPECT_EQ(AtomText(host::ASExtra::CabGetAtom(entry, "HandlerName", host::kNullAtom)), names[i]);
        EXPECT_STREQ(GetCabString("Title", entry, ""), names[i]);
        // The default of -1 differs from the expected value, so a missing key fails the check
        // instead of passing as the default.
        EXPECT_EQ(host::ASExtra::CabGetInt(Sub(entry, "Config"), "UIPolicy", -1), 3);
        EXPECT_FALSE(host::IsNull(Sub(entry, "Params")));
    }
    // Without sources the runner asks for the inputs; nothing is saved by
    // the sequence itself.
    EXPECT_EQ(host::ASExtra::CabGetInt(Sub(root, "Input"), "FileVariation", -1), 2);
    EXPECT_EQ(host::ASExtra::CabKeyCount(Sub(Sub(root, "Input"), "PreselectedFilesPaths")), 0);
    EXPECT_EQ(host::ASExtra::CabGetInt(Sub(root, "Output"), "FileVariation", -1), 3);
}

TEST_F(SEQUWorkflowTest, ItemsBecomeTypedParameters)
{
    host::ASCab root = Convert(
        "<Workflow><Group><Command name='x'>"
        "<Items name='outer'>"
        "<Item name='flag' type='boolean' value='TRUE'/>"
        "<Item name='other' type='boolean' value='yes'/>"
        "<Item name='count' type='integer' value='12abc'/>"
        "<Item name='huge' type='integer' value='99999999999999'/>"
        "<Item name='none' type='integer' value=''/>"
        "<Item name='ratio' type='double' value='2.5'/>"
        "<Item name='far' type='double' value='1e999'/>"
        "<Item name='label' type='text' value='Hello'/>"
        "<Item name='raw' type='string' value='/tmp/a b'/>"
        "<Item name='kind' type='atom' value='Standard'/>"
        "<Item name='nothing' type='null'/>"
        "<Item name='capital' type='Boolean' value='true'/>"
        "<Item name='dup' type='text' value='first'/>"
        "<Item name='dup' type='text' value='second'/>"
        "<Items name='sub'><Item name='inner' type='integer' value='7'/></Items>"
        "<Items name='emptyList'/>"
        "</Items>"
        "<Items><Item name='merged' type='integer' value='1'/></Items>"
        "</Command></Group></Workflow>");
    // The outermost Items lists add no level of their own: the name "outer" is no key, and its
    // items lie directly in Params.
    host::ASCab params = Sub(Sub(Sub(root, "Commands"), "0"), "Params");
    // The value of a boolean is compared without regard to case.
    EXPECT_TRUE(host::ASExtra::CabGetBool(params, "flag", false));
    EXPECT_EQ(host::ASExtra::CabValueType(params, "other"), host::kCabBool);
    // Anything that is not true is stored as false. The default is true here, so the false must
    // come from the cabinet.
    EXPECT_FALSE(host::ASExtra::CabGetBool(params, "other", true));
    // Reading stops at the first character that is not a digit, so "12abc" gives 12.
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "count", 0), 12);
    // A number too large for 32 bits is held at the largest signed value instead of wrapping
    // round.
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "huge", 0), 2147483647);
    // An empty integer leaves no key at all, so a reader gets its own default and not 0.
    EXPECT_FALSE(host::ASExtra::CabKnown(params, "none"));
    EXPECT_DOUBLE_EQ(host::ASExtra::CabGetDouble(params, "ratio", 0), 2.5);
    // An overflowing double is stored as 0.0, neither infinity nor left out; a missing key would
    // have given -1.
    EXPECT_DOUBLE_EQ(host::ASExtra::CabGetDouble(params, "far", -1), 0.0);
    // The types "text" and "string" stay two different cabinet types, as the check of "raw" below
    // shows.
    EXPECT_EQ(host::ASExtra::CabValueType(params, "label"), host::kCabText);
    EXPECT_STREQ(GetCabString("label", params, ""), "Hello");
    EXPECT_EQ(host::ASExtra::CabValueType(params, "raw"), host::kCabString);
    EXPECT_STREQ(host::ASExtra::CabGetString(params, "raw"), "/tmp/a b");
    EXPECT_EQ(AtomText(host::ASExtra::CabGetAtom(params, "kind", host::kNullAtom)), "Standard");
    EXPECT_EQ(host::ASExtra::CabValueType(params, "nothing"), host::kCabNull);
    // Type names, unlike boolean values, must match in case: "Boolean" is not known and its item
    // is dropped, while the load still succeeds.
    EXPECT_FALSE(host::ASExtra::CabKnown(params, "capital"));
    // With two items of one name the later one wins.
    EXPECT_STREQ(GetCabString("dup", params, ""), "second");
    // A named list inside another becomes a cabinet of its own under that name, even when it is
    // empty.
    EXPECT_EQ(host::ASExtra::CabGetInt(Sub(params, "sub"), "inner", 0), 7);
    EXPECT_EQ(host::ASExtra::CabValueType(params, "emptyList"), host::kCabCabinet);
    // A second outermost list goes into the same Params as the first.
    EXPECT_EQ(host::ASExtra::CabGetInt(params, "merged", 0), 1);
}

TEST_F(SEQUWorkflowTest, SourcesGiveTheInputVariationAndEveryPath)
{
    host::ASCab root = Convert(
        "<Workflow><Sources><Folder path='/data/in'/><File path='/data/a.pdf'/><Other path='/data/b.txt'/>"
        "<File path=''/></Sources><Group><Command name='a'/></Group></Workflow>");
    host::ASCab input = Sub(root, "Input");
    // This mixed list gives 1, a single File below gives 0, and a workflow without sources gave 2
    // in the test of the command numbers.
    EXPECT_EQ(host::ASExtra::CabGetInt(input, "FileVariation", -1), 1);
    host::ASCab paths = Sub(input, "PreselectedFilesPaths");
    // The empty path stays an entry: the run names it.
    ASSERT_EQ(host::ASExtra::CabKeyCount(paths), 4);
    const char* expected[] = {"/data/in", "/data/a.pdf", "/data/b.txt", ""};
    for (int i = 0; i < 4; ++i) {
        host::ASCab entry = Sub(paths, NumberedKey("", i));
        // Each path is written under two keys, "DI" as a string and "DIText" as a text, next to
        // the file system name "DOS". The element name does not matter for this: <Other> gives an
        // entry like File and Folder.
        EXPECT_STREQ(host::ASExtra::CabGetString(entry, "DI"), expected[i]);
        EXPECT_STREQ(GetCabString("DIText", entry, ""), expected[i]);
        EXPECT_EQ(AtomText(host::ASExtra::CabGetAtom(entry, "FS", host::kNullAtom)), "DOS");
    }
    root = Convert("<Workflow><Sources><File path='/a.pdf'/></Sources><Group><Command name='a'/></Group></Workflow>");
    EXPECT_EQ(host::ASExtra::CabGetInt(Sub(root, "Input"), "FileVariation", -1), 0);
}

TEST_F(SEQUWorkflowTest, HostileNestingAndSizesFailCleanly)
{
    const std::string head = "<Workflow><Group><Command name='a'>";
    const std::string tail = "</Command></Group></Workflow>";
    // Parameter lists nest at most so deep.
    std::string deepest = Nested("<Items name='n'>", "</Items>", kMaxSEQUItemDepth);
    // The limit itself is still allowed; one list more is refused below.
    EXPECT_TRUE(m_workflow.LoadXmlText(head + deepest + tail));
    std::string deeper = Nested("<Items name='n'>", "</Items>", kMaxSEQUItemDepth + 1);
    EXPECT_FALSE(m_workflow.LoadXmlText(head + deeper + tail));
    // The load just before succeeded and filled the groups, so a failed load must empty them and
    // not leave the old workflow to be converted.
    EXPECT_TRUE(m_workflow.m_groups.empty());
    // Far deeper than any parser stack: refused before parsing, for lists
    // and for elements the reader ignores, also with a comment or quoted
    // '>' in the way.
    // Far deeper than any parser stack: refused before parsing, for lists,
    // for elements the reader ignores, and behind every declaration the
    // parser ends at its first '>' (an instruction, a document type with an
    // internal subset, an unknown tag).
    const std::string deep = Nested("<a>", "", 50000);
    // Several forms are not well-formed either. In the last one the byte 0xC3 starts a two-byte
    // UTF-8 sequence, so a decoder may swallow the '<' after it and miss the CDATA section; the
    // elements behind it must still be counted.
    const std::string forms[] = {
        head + Nested("<Items>", "</Items>", 50000) + tail,
        head + Nested("<x a='>'><!-- > -->", "</x>", 50000) + tail,
        deep,
        "<Workflow><?x >" + deep,
        "<Workflow><!DOCTYPE x [ <!ELEMENT a ANY> " + deep + " ]>",
        "<Workflow><!x >" + deep,
        "<?xml version='1.0' encoding='UTF-8'?><Workflow>\xC3<![CDATA[ ]]>" + deep,
    };
    for (const std::string& form : forms) {
        EXPECT_FALSE(m_workflow.LoadXmlText(form)) << form.substr(0, 60);
        // Getting the message on depth, even for text with unclosed elements, shows that the
        // measure comes before the parser's own complaint.
        EXPECT_EQ(m_workflow.GetLoadProblem(), "its elements nest deeper than 200 levels") << form.substr(0, 60);
    }
    // Self-closed siblings are not nesting.
    std::string wide;
    // Each name is different, since equal names would overwrite each other and the key count below
    // would fall short of 20000.
    for (int i = 0; i < 20000; ++i)
        wide += "<Item name='k" + std::to_string(i) + "' type='integer' value='" + std::to_string(i) + "'/>";
    host::ASCab root = Convert(head + "<Items>" + wide + "</Items>" + tail);
    EXPECT_EQ(host::ASExtra::CabKeyCount(Sub(Sub(Sub(root, "Commands"), "0"), "Params")), 20000);
    // The measure counts as the parser nests: empty elements, quoted '>',
    // and what follows a declaration the parser ends early.
    struct Depth {
        const char* text;
        int depth;
    };
    // In the first text a, c and d make 3: the empty b adds no level, and the quoted "/>" does not
    // close c. In the third the document type ends at the '>' after ANY, and the empty <a/> leaves
    // 0. Unclosed elements count as well, while text before the first element gives 0.
    for (const Depth& d : {Depth{"<a><b/><c x='/>'><d></d></c></a>", 3}, Depth{"<?x ><a><b></b></a>", 2},
                           Depth{"<!DOCTYPE a [ <!ELEMENT a ANY> ]><a/>", 0}, Depth{"<a><!-- <b><c> --></a>", 1},
                           Depth{"<a><![CDATA[<b><c>]]></a>", 1}, Depth{"<a><b><c></a>", 3}, Depth{"text<a>", 0}}) {
        EXPECT_EQ(MeasureXmlDepth(d.text, 100), d.depth) << d.text;
    }
    // Counting stops one past the limit, so a result above the limit means "too deep" and not the
    // true depth of 50000.
    EXPECT_EQ(MeasureXmlDepth(deep, 200), 201);

    testsupport::TempDir dir;
    // Blanks after the root element are legal XML, so only the size of the file can make this load
    // fail.
    std::string big(static_cast<size_t>(kMaxSequenceFileSize) + 1, ' ');
    testsupport::WriteFile(dir.File("big.xml"), "<Workflow><Group><Command name='a'/></Group></Workflow>" + big);
    EXPECT_FALSE(m_workflow.LoadXml(dir.File("big.xml").c_str()));
}

TEST_F(SEQUWorkflowTest, AFileThatDoesNotLoadSaysWhy)
{
    struct Case {
        // A std::string, because one case holds NUL bytes and is built with an explicit length; a
        // plain C string would end at the first NUL.
        std::string text;
        const char* problem;
    };
    // The order of the checks shows here: a document type followed by 50000 open elements is
    // reported as a document type, not as nesting. The last case has 65 lists below three
    // elements, 68 levels in all, so it passes the general limit of 200 and fails on the limit for
    // lists.
    const Case cases[] = {
        {"<Workflow><Group><Command name='a'>", "it is not well-formed XML ("},
        {std::string("<Workflow>\0\x01\x02</Workflow>", 25), "the file holds NUL bytes: it is not an XML text"},
        {"<Sequence><Group><Command name='a'/></Group></Sequence>", "its first element is not \"Workflow\""},
        {"<Workflow><Group/></Workflow>", "no \"Group\" holds a \"Command\""},
        // A document type is refused wherever it stands before the first
        // element, whatever it declares: nested entities, an external one,
        // nothing.
        {"<?xml version='1.0'?>\n<!DOCTYPE lolz [\n <!ENTITY lol 'lol'>\n <!ENTITY lol2 '&lol;&lol;&lol;'>\n]>\n"
         "<Workflow><Group><Command name='&lol2;'/></Group></Workflow>",
         "it has a document type declaration (<!DOCTYPE ...>): document type declarations are refused"},
        {"\xEF\xBB\xBF<!-- a -->\n<?pi x?><!doctype Workflow SYSTEM 'file:///etc/passwd'><Workflow/>",
         "document type declarations are refused"},
        {"<!DOCTYPE x [ >" + Nested("<a>", "", 50000) + "]>", "document type declarations are refused"},
        {"<Workflow><Group><Command name='a'>" + Nested("<Items name='n'>", "</Items>", kMaxSEQUItemDepth + 1) +
             "</Command></Group></Workflow>",
         "its \"Items\" lists nest deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(m_workflow.LoadXmlText(c.text));
        // Only a part is compared, since the parser's own words follow the "(" of the first
        // message.
        EXPECT_TRUE(testsupport::Contains(std::string(m_workflow.GetLoadProblem()), c.problem))
            << m_workflow.GetLoadProblem();
    }
    testsupport::TempDir dir;
    EXPECT_FALSE(m_workflow.LoadXml(dir.File("missing.xml").c_str()));
    EXPECT_EQ(m_workflow.GetLoadProblem(), "the file cannot be opened");
    EXPECT_TRUE(m_workflow.LoadXmlText("<Workflow><Group><Command name='a'/></Group></Workflow>"));
    // A successful load clears the problem left by the failed one before it.
    EXPECT_EQ(m_workflow.GetLoadProblem(), "");
}

TEST_F(SEQUWorkflowTest, CabinetHolderReadsAndOwnsAsTold)
{
    testsupport::TempDir dir;
    host::ASCab cab = host::ASExtra::CabNew();
    host::ASExtra::CabPutInt(cab, "n", 5);
    PutCabText("text", cab, "t");
    PutCabString(cab, "string", "s");
    host::ASExtra::CabPutCab(cab, "sub", host::ASExtra::CabNew());
    ASSERT_TRUE(SaveCabToFile(dir.File("seq.cab").c_str(), cab));
    // Saving does not take the cabinet over, so it is destroyed here; what the holder reads below
    // comes from the file alone.
    host::ASExtra::CabDestroy(cab);

    CCabinet holder;
    ASSERT_TRUE(holder.LoadFromFile(dir.File("seq.cab").c_str()));
    int32_t n = 0;
    EXPECT_TRUE(holder.GetInt("n", n, -1));
    EXPECT_EQ(n, 5);
    // An absent key is no failure for GetInt: it returns true and writes the default over the 5
    // read before.
    EXPECT_TRUE(holder.GetInt("absent", n, -1));
    EXPECT_EQ(n, -1);
    CString value = "stale";
    EXPECT_TRUE(holder.GetString("text", value));
    EXPECT_STREQ(value, "t");
    EXPECT_TRUE(holder.GetString("string", value));
    EXPECT_STREQ(value, "s");
    // A value of the wrong type fails and also empties the output, so the "s" read before cannot
    // be taken for the value of "n".
    EXPECT_FALSE(holder.GetString("n", value));
    EXPECT_STREQ(value, "");
    // A name written as a text or a string reads as the atom of it; any
    // other value as the default.
    EXPECT_EQ(AtomText(holder.GetAtom("text", "d")), "t");
    EXPECT_EQ(AtomText(holder.GetAtom("string", "d")), "s");
    EXPECT_EQ(AtomText(holder.GetAtom("n", "d")), "d");
    EXPECT_EQ(AtomText(holder.GetAtom("absent", "d")), "d");
    // True only for an entry that exists with a type not among those given. An absent key is
    // false, which lets a caller tell a wrong type from a missing value.
    EXPECT_TRUE(holder.HoldsOtherThan("text", host::kCabInteger));
    EXPECT_FALSE(holder.HoldsOtherThan("n", host::kCabInteger));
    EXPECT_FALSE(holder.HoldsOtherThan("absent", host::kCabInteger));
    EXPECT_FALSE(holder.HoldsOtherThan("text", host::kCabString, host::kCabText));
    EXPECT_TRUE(holder.HoldsOtherThan("n", host::kCabString, host::kCabText));
    host::ASCab subHandle{};
    {
        // The flag true makes a holder that borrows its cabinet; the owning holder further down
        // passes false.
        CCabinet sub(true);
        EXPECT_TRUE(holder.GetSubCabinet("sub", sub));
        // A failed lookup empties the holder although it held a valid cabinet, so "sub" has to be
        // fetched again before use.
        EXPECT_FALSE(holder.GetSubCabinet("n", sub));
        EXPECT_FALSE(sub.IsValid());
        EXPECT_TRUE(holder.GetSubCabinet("sub", sub));
        subHandle = sub.GetHandle();
        host::ASExtra::CabPutInt(subHandle, "k", 7);
        // On a borrowing holder Release neither destroys the cabinet nor lets go of the handle.
        sub.Release();
        EXPECT_TRUE(sub.IsValid());
    }
    // The borrowed sub-cabinet is still the parent's, the same cabinet with
    // what was put into it.
    CCabinet again(true);
    EXPECT_TRUE(holder.GetSubCabinet("sub", again));
    EXPECT_EQ(again.GetHandle(), subHandle);
    int32_t k = 0;
    EXPECT_TRUE(again.GetInt("k", k, -1));
    EXPECT_EQ(k, 7);
    // The four are n, text, string and sub; the "k" put into the sub-cabinet does not count for
    // the parent.
    EXPECT_EQ(holder.GetCount(), 4);

    // An owned holder destroys its cabinet: the handle is gone after it.
    host::ASCab owned{};
    {
        CCabinet own(false);
        // Attach hands the new cabinet to the holder, so the test must not destroy it itself.
        own.Attach(host::ASExtra::CabNew());
        owned = own.GetHandle();
    }
    // Using the destroyed handle raises an error in the host; RunInFrame catches it and reports it
    // as Failed, so the test can go on.
    EXPECT_TRUE(host::RunInFrame([&] { host::ASExtra::CabKeyCount(owned); }).Failed());

    // An XML file, a damaged file and a missing one read as no cabinet,
    // and nothing waits for a person.
    win32::Transcript::Instance().Clear();
    testsupport::WriteFile(dir.File("seq.xml"), "<Workflow><Group><Command name='a'/></Group></Workflow>");
    testsupport::WriteFile(dir.File("bad.cab"), "{\"Commands\": {");
    for (const char* name : {"seq.xml", "bad.cab", "missing.cab"}) {
        EXPECT_FALSE(holder.LoadFromFile(dir.File(name).c_str())) << name;
        // The holder still had the cabinet from seq.cab before the first of these loads, so a
        // failed load must drop the old one.
        EXPECT_FALSE(holder.IsValid());
    }
    EXPECT_EQ(win32::Transcript::Instance().Text().find("DEFAULT"), std::string::npos)
        << win32::Transcript::Instance().Text();
    // A holder without a cabinet can still be asked: it answers false and a count of 0 instead of
    // raising an error.
    EXPECT_FALSE(holder.GetBool("n", true));
    EXPECT_EQ(holder.GetCount(), 0);
}

}  // namespace
