/*
 * Runs JavaScript against a small two-page form document and checks what the script can read,
 * change and reach. Each test builds the same PDF, opens it, runs script text on it and closes it.
 * Console output, alerts and errors come back as lines of one transcript shared by the process,
 * while answers to message boxes are queued in a shared driver before the script runs. Changes a
 * script makes are then read back through the form and page calls.
 */
#include "PdeTestBase.h"

#include "host/Cos.h"
#include "host/Forms.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

namespace {

namespace FO = host::Forms;
namespace PD = host::PDModel;

class DocumentScriptTest : public PdeTestBase {
protected:
    // Transcript and driver are single instances that outlive a test, so both start empty here;
    // with UseNothing the lines can still be read through Lines.
    void SetUp() override
    {
        PdeTestBase::SetUp();
        win32::Transcript::Instance().UseNothing();
        win32::Transcript::Instance().Clear();
        win32::UiDriver::Instance().Clear();
    }
    void TearDown() override
    {
        // An answer that no box took would otherwise wait for the next test's boxes.
        win32::UiDriver::Instance().Clear();
        win32::Transcript::Instance().Clear();
        win32::Transcript::Instance().UseStderr();
        PdeTestBase::TearDown();
    }

    static std::vector<std::string> Lines() { return win32::Transcript::Instance().Lines(); }
    static bool Run(host::PDDoc doc, const std::string& code) { return FO::DocRunScript(doc, code.c_str(), 0); }

    // A two-page document with a title and one text field "name.first".
    host::PDDoc FormDocument()
    {
        SmallPdf pdf;
        // Objects 3 to 6 are the pages' streams and dictionaries.
        int parent = 7;
        // The first page names the widget before it exists, so the numbers are fixed ahead and the
        // Add calls below must keep their order: 7 the parent, 8 the widget.
        int field = 8;
        pdf.AddPage("", "<< >>", "/Annots [" + SmallPdf::Ref(field) + "]");
        pdf.AddPage("");
        pdf.Add("<< /T (name) /Kids [" + SmallPdf::Ref(field) + "] >>");
        pdf.Add("<< /Type /Annot /Subtype /Widget /Parent " + SmallPdf::Ref(parent) +
                " /T (first) /FT /Tx /V (Ada) /Rect [100 100 300 120] /P 4 0 R >>");
        // Title and author use two string forms, escaped parentheses and UTF-16 with a byte order
        // mark; the script must see both as plain text, which the transcript holds as UTF-8.
        int info = pdf.Add("<< /Title (Form \\(test\\)) /Author <FEFF00C9006D0069006C0065> >>");
        std::string built = pdf.Build("/AcroForm << /Fields [" + SmallPdf::Ref(parent) + "] >>");
        // The information dictionary is named beside the Root entry; if that exact text were not
        // in the built file, insert would throw.
        built.insert(built.find("/Root 1 0 R"), "/Info " + SmallPdf::Ref(info) + " ");
        std::string path = m_dir.File("form.pdf");
        testsupport::WriteFile(path, built);
        return Open(path);
    }
};

TEST_F(DocumentScriptTest, TheDocumentObjectAnswersFromTheDocument)
{
    host::PDDoc doc = FormDocument();
    ASSERT_TRUE(Run(doc,
                    "console.println(this.numPages + ' ' + this.pageNum);"
                    "console.println(this.info.Title + '|' + this.info.Author);"
                    "console.println(this.documentFileName);"
                    "var f = this.getField('name.first');"
                    "console.println(f.name + '=' + f.value + ' ' + f.type);"
                    "console.println(this.getField('nothing') === null);"
                    "f.value = 'Grace';"))
        << win32::Transcript::Instance().Text();
    // Comparing the whole list also shows that setting the field's value wrote no line of its own.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"CONSOLE \"2 0\"", "CONSOLE \"Form (test)|\xC3\x89mile\"",
                                                 "CONSOLE \"form.pdf\"", "CONSOLE \"name.first=Ada text\"",
                                                 "CONSOLE \"true\""}));
    // The value the script set is the field's value now.
    FO::DocPrepareFields(doc);
    std::vector<host::FormField> fields;
    FO::DocEnumFields(doc, 0, 0,
                      [](host::FormField field, void* client) {
                          static_cast<std::vector<host::FormField>*>(client)->push_back(field);
                          return true;
                      },
                      &fields);
    // Only the widget's field is listed, under its full name; its parent "name" is not counted.
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_STREQ(FO::FieldName(fields[0]), "name.first");
    int32_t length = 0;
    const char* bytes = host::Cos::StringBytes(FO::FieldValue(fields[0]), &length);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), "Grace");
    PD::DocClose(doc);
}

TEST_F(DocumentScriptTest, AlertsGoThroughTheUiDriver)
{
    host::PDDoc doc = FormDocument();
    // The answer matches only the second alert. "Hello" falls to the default, OK, and returns 1;
    // "Proceed?" takes the queued No and returns 3.
    win32::UiDriver::Instance().Push(win32::UiAnswer::MessageBox("Proceed?").Button(win32::UiNo));
    ASSERT_TRUE(Run(doc,
                    "console.println(app.alert('Hello'));"
                    "console.println(app.alert({cMsg: 'Proceed?', nType: 2}));"))
        << win32::Transcript::Instance().Text();
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "DEFAULT note \"pdfhost\" \"Hello\" -> OK");
    EXPECT_EQ(lines[1], "CONSOLE \"1\"");
    EXPECT_NE(lines[2].find("ANSWER messagebox"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "CONSOLE \"3\"");
    PD::DocClose(doc);
}

TEST_F(DocumentScriptTest, ErrorsGiveAStatusAndATranscriptLine)
{
    host::PDDoc doc = FormDocument();
    struct Case {
        const char* code;
        const char* error;  // start of the error text
    };
    // The range 5 to 9 lies outside a two-page document. The last script never ends by itself: its
    // string doubles from one character and would reach 64 Mi characters after 26 rounds, so the
    // memory limit has to stop it.
    const Case cases[] = {
        {"this.flattenPages(0,", "SyntaxError"},
        {"console.println('before'); nosuch();", "ReferenceError"},
        {"this.flattenPages(5, 9);", "RangeError"},
        {"throw new Error('mine');", "Error: mine"},
        {"var s = 'x'; while (true) s = s + s;", "Error: the script used more than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        win32::Transcript::Instance().Clear();
        EXPECT_FALSE(Run(doc, c.code));
        std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        // The error is the last line, since a script may print before it fails, as the second case
        // does; rfind from position 0 tests for a prefix.
        EXPECT_EQ(lines.back().rfind(std::string("ERROR script \"form.pdf\": ") + c.error, 0), 0u) << lines.back();
    }
    // Five failed scripts leave the document able to run another, and an empty script succeeds;
    // once closed, the document makes Run return false.
    EXPECT_TRUE(Run(doc, ""));
    PD::DocClose(doc);
    EXPECT_FALSE(Run(doc, "1;"));
}

TEST_F(DocumentScriptTest, ScriptsReachNoFileNetworkOrProcess)
{
    host::PDDoc doc = FormDocument();
    // The names are looked up on the document object and on the global object, which a plain
    // function call returns as its this.
    ASSERT_TRUE(Run(
        doc,
        "var names = ['require', 'load', 'read', 'readline', 'print', 'quit', 'system', 'XMLHttpRequest',"
        " 'File', 'process', 'Packages'];"
        "var found = names.filter(function (n) { return typeof this[n] !== 'undefined'; }, this);"
        "var global = (function () { return this; })();"
        "found = found.concat(names.filter(function (n) { return typeof global[n] !== 'undefined'; }));"
        "console.println(found.join(','));"))
        << win32::Transcript::Instance().Text();
    // An empty list joins to an empty text, so this one line also proves that the script ran to
    // its end.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"CONSOLE \"\""}));
    PD::DocClose(doc);
}

TEST_F(DocumentScriptTest, FlattenPagesTakesAPageRange)
{
    host::PDDoc doc = FormDocument();
    // Page 2 has no widget: nothing changes.
    ASSERT_TRUE(Run(doc, "this.flattenPages(1);"));
    // Script page numbers start at 0, so flattenPages(1) meant the second page and the form is
    // still there; without arguments the widget's page is flattened too.
    EXPECT_NE(FO::DocHasForm(doc), 0);
    ASSERT_TRUE(Run(doc, "this.flattenPages();"));
    EXPECT_EQ(FO::DocHasForm(doc), 0);
    host::PDPage page = PD::DocAcquirePage(doc, 0);
    EXPECT_EQ(PD::PageAnnotCount(page), 0);
    PD::PageRelease(page);
    PD::DocClose(doc);
}

}  // namespace
