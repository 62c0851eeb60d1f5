/*
 * Reads, renames and flattens form fields, and runs scripts and host commands on a document. Most
 * tests build a small form, change it through the wrapper and save it, and then qpdf or a second
 * wrapper reads the file back. Where the call to the host matters more than the file, an entry of
 * a host function table is replaced for a while and the replacement records what it gets in a
 * global. Such replacements are kept to a scope, because the tables are shared by the whole
 * process.
 */
#include "AcrobatDoc.h"

#include "FormField.h"
#include "HostCommands.h"
#include "HostTableOverride.h"
#include "PdfKitTestBase.h"

#include <algorithm>

namespace {

// The helpers report their own failures as non-fatal, so a test goes on after a failed open or
// save and shows the errors that follow from it.
class AcrobatDocFormsTest : public PdfKitTestBase {
protected:
    std::string OpenForm(CAcrobatDoc& doc, int pageCount = 2)
    {
        // The fields lie on page indexes 0 and 1, so the page count has to be at least 2.
        testsupport::PdfFactory factory(pageCount);
        factory.AddTextField("Name", 0, "Ann").AddTextField("Date", 1, "2024-05-06", 72, 400, 272, 420);
        std::string path = MakePdf("form.pdf", factory);
        EXPECT_TRUE(doc.Open(path.c_str()));
        return path;
    }

    std::string Saved(CAcrobatDoc& doc, const char* name = "out.pdf")
    {
        // A document that was itself opened from out.pdf needs another name here, so that it is
        // not written over its own source.
        std::string out = m_dir.File(name);
        EXPECT_TRUE(doc.Save(out.c_str()));
        return out;
    }

    // The full names of the form's fields as qpdf reads them.
    static std::vector<std::string> QpdfFieldNames(const std::string& path)
    {
        std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=acroform " + testsupport::ShellQuote(path));
        std::vector<std::string> names;
        size_t at = 0;
        const std::string key = "\"fullname\": \"";
        // Each round steps past the key and reads up to the next quote. The position has moved
        // beyond the match by then, so the search goes forward and ends when no key is left.
        while ((at = json.find(key, at)) != std::string::npos) {
            at += key.size();
            names.push_back(json.substr(at, json.find('"', at) - at));
        }
        return names;
    }

    static int WidgetCount(const std::string& path)
    {
        std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=qpdf " + testsupport::ShellQuote(path));
        int count = 0;
        // Counts the annotation objects in the file and not the fields, so it also finds widgets
        // that no form refers to any longer. Moving on by one character is enough to avoid the
        // same match twice.
        for (size_t at = 0; (at = json.find("\"/Subtype\": \"/Widget\"", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }
};

// The order is that in which the fields were added to the file, and the tests below rely on it
// when they use an index.
TEST_F(AcrobatDocFormsTest, FieldsAreReadInOrder)
{
    CAcrobatDoc doc;
    OpenForm(doc);
    EXPECT_TRUE(doc.HasFormFields());
    CFormFieldArray fields;
    ASSERT_TRUE(doc.GetFormFields(fields));
    ASSERT_EQ(fields.GetSize(), 2);
    EXPECT_STREQ(fields[0].m_strName, "Name");
    EXPECT_STREQ(fields[0].m_strValue, "Ann");
    EXPECT_EQ(fields[0].m_type, Atom("Tx"));
    EXPECT_TRUE(fields[0].m_bValid);
    EXPECT_TRUE(fields[0].m_bFlagB);
    EXPECT_EQ(fields[0].m_nNumberB, 1);
    EXPECT_STREQ(fields[1].m_strName, "Date");
    EXPECT_STREQ(fields[1].m_strValue, "2024-05-06");

    // A field without a type of its own is left out.
    host::Cos::DictRemove(host::Forms::FieldCosObj(fields[0].m_field), Atom("FT"));
    ASSERT_TRUE(doc.GetFormFields(fields));
    ASSERT_EQ(fields.GetSize(), 1);
    EXPECT_STREQ(fields[0].m_strName, "Date");
}

// Nothing to flatten counts as success, while nothing to rename counts as failure. Without a
// document each call fails. A form dictionary with an empty field list is treated like no form.
TEST_F(AcrobatDocFormsTest, DocumentsWithoutFields)
{
    CAcrobatDoc plain;
    ASSERT_TRUE(plain.Open(MakePdf("plain.pdf", 1).c_str()));
    EXPECT_FALSE(plain.HasFormFields());
    EXPECT_FALSE(plain.RenameFormFields("A_", "_1"));
    EXPECT_TRUE(plain.FlattenPages());

    CAcrobatDoc emptyForm;
    ASSERT_TRUE(emptyForm.Open(
        MakePdf("empty-form.pdf", testsupport::PdfFactory(1).AddCatalogEntries("/AcroForm << /Fields [] >>")).c_str()));
    EXPECT_FALSE(emptyForm.HasFormFields());

    CAcrobatDoc none;
    CFormFieldArray fields;
    EXPECT_FALSE(none.HasFormFields());
    EXPECT_FALSE(none.GetFormFields(fields));
    EXPECT_FALSE(none.FlattenPages());
}

TEST_F(AcrobatDocFormsTest, RenamedFieldsReadBackWithPrefixAndSuffix)
{
    CAcrobatDoc doc;
    OpenForm(doc);
    EXPECT_TRUE(doc.RenameFormFields("A_", "_1"));
    std::string out = Saved(doc);
    EXPECT_EQ(QpdfFieldNames(out), (std::vector<std::string>{"A_Name_1", "A_Date_1"}));

    CAcrobatDoc reopened;
    ASSERT_TRUE(reopened.Open(out.c_str()));
    EXPECT_TRUE(reopened.RenameFormFields("", ""));
    EXPECT_TRUE(reopened.RenameFormFields("", "-\xC3\xA9t\xC3\xA9"));
    CFormFieldArray fields;
    ASSERT_TRUE(reopened.GetFormFields(fields));
    ASSERT_EQ(fields.GetSize(), 2);
    EXPECT_STREQ(fields[1].m_strName, "A_Date_1-\xC3\xA9t\xC3\xA9");
    // qpdf confirms that the accents are stored in an encoding other readers understand, and not
    // merely one that the wrapper can read back itself.
    EXPECT_EQ(QpdfFieldNames(Saved(reopened, "accented.pdf")),
              (std::vector<std::string>{"A_Name_1-\xC3\xA9t\xC3\xA9", "A_Date_1-\xC3\xA9t\xC3\xA9"}));
}

TEST_F(AcrobatDocFormsTest, FlatteningLeavesNoWidgets)
{
    CAcrobatDoc doc;
    OpenForm(doc);
    EXPECT_TRUE(doc.FlattenPages());
    std::string out = Saved(doc);
    EXPECT_EQ(WidgetCount(out), 0);
    EXPECT_TRUE(QpdfFieldNames(out).empty());
    std::vector<std::string> pages = testsupport::PdfPageTexts(out);
    ASSERT_EQ(pages.size(), 2u);
    // Flattening must keep the values as page content: the widgets are gone, yet each value is
    // still found on the page that held its field.
    EXPECT_NE(pages[0].find("Ann"), std::string::npos);
    EXPECT_NE(pages[1].find("2024-05-06"), std::string::npos);
}

TEST_F(AcrobatDocFormsTest, FlatteningARealForm)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "forms/qpdf__form-filled-by-acrobat.pdf");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(path.c_str()));
    ASSERT_TRUE(doc.HasFormFields());
    // The file must have widgets at the start, or the zero after flattening would say nothing.
    ASSERT_GT(WidgetCount(path), 0);
    EXPECT_TRUE(doc.FlattenPages());
    std::string out = Saved(doc);
    EXPECT_EQ(WidgetCount(out), 0);
    EXPECT_EQ(testsupport::PdfPageCount(out), 3);
}

// Global because the replacement function is a lambda without captures.
std::string g_script;

TEST_F(AcrobatDocFormsTest, FlatteningScriptNamesTheLastPageAndNeedsPermission)
{
    CAcrobatDoc doc;
    OpenForm(doc, 5);
    {
        foundationtest::HostTableOverride forms(host::TableId::Forms);
        // The replacement notes the script and reports success without running it, so the form
        // stays intact for the second half of the test.
        forms.Set(host::Forms::DocRunScript, +[](host::PDDoc, const char* script, int32_t flags) {
            g_script = script;
            EXPECT_EQ(flags, 0);
            return true;
        });
        EXPECT_TRUE(doc.FlattenPages());
        // Page numbers in the script count from zero and the end is included, so five pages give 0
        // to 4.
        EXPECT_EQ(g_script, "this.flattenPages(0,4);");
    }
    {
        foundationtest::HostTableOverride pdModel(host::TableId::PDModel);
        pdModel.Set(host::PDModel::DocPermRequest, +[](host::PDDoc, int32_t object, int32_t operation, void*) {
            // Turns down just this one pair of object and operation and lets other requests pass.
            // The call must therefore ask for exactly this pair, or it would go on and succeed.
            return static_cast<int16_t>(object == host::kPermObjForm && operation == 4 ? -1 : 0);
        });
        EXPECT_FALSE(doc.FlattenPages());
    }
    // Both widgets are still there: the first attempt never reached the real script engine and the
    // second was stopped by the permission.
    EXPECT_EQ(WidgetCount(Saved(doc)), 2);
}

// The table and its version are kept so that they can be put back, since later tests need them.
// The checks in between are non-fatal, so a failed one does not skip the restoring call. The last
// line shows that the support is looked up at each call and not remembered from the failures.
TEST_F(AcrobatDocFormsTest, WithoutTheFormsSupportNothingIsCalled)
{
    CAcrobatDoc doc;
    OpenForm(doc);
    host::HFT forms = host::ImportedTable(host::TableId::Forms);
    uint32_t version = host::ImportedTableVersion(host::TableId::Forms);
    host::RecordTable(host::TableId::Forms, nullptr, 0);
    CFormFieldArray fields;
    EXPECT_FALSE(doc.HasFormFields());
    EXPECT_FALSE(doc.GetFormFields(fields));
    EXPECT_FALSE(doc.RenameFormFields("A", "B"));
    EXPECT_FALSE(doc.FlattenPages());
    host::RecordTable(host::TableId::Forms, forms, version);
    EXPECT_TRUE(doc.HasFormFields());
}

TEST_F(AcrobatDocFormsTest, CosObjectsAsText)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.CreateNew());
    host::CosDoc cosDoc = doc.GetCosDoc();
    CString text = "stale";
    // An integer has no text form here. The call fails and also clears the old content, so a
    // caller cannot take the stale text for a result.
    EXPECT_FALSE(CosObjToText(host::Cos::NewInteger(cosDoc, false, 7), text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(CosObjToText(host::Cos::NewName(cosDoc, false, Atom("Tx")), text));
    EXPECT_STREQ(text, "Tx");
    // The literal is split because "c" is a hexadecimal digit and would otherwise become part of
    // the escape. The five bytes are a, tab, b, 01 and c; both control characters turn into
    // spaces.
    EXPECT_TRUE(CosObjToText(host::Cos::NewString(cosDoc, false, "a\tb\x01" "c", 5), text));
    EXPECT_STREQ(text, "a b c");
}

TEST_F(AcrobatDocFormsTest, JavaScriptRunsOnTheDocument)
{
    CAcrobatDoc doc;
    OpenForm(doc);
    // The result tells whether the script ran through. The changed value is then read from the
    // same open document, without saving.
    EXPECT_EQ(RunJavaScriptOnDocument(doc, "this.getField('Name').value = 'Changed';"), host::kCommandDone);
    CFormFieldArray fields;
    ASSERT_TRUE(doc.GetFormFields(fields));
    EXPECT_STREQ(fields[0].m_strValue, "Changed");
    EXPECT_EQ(RunJavaScriptOnDocument(doc, "this is not a script"), host::kCommandInError);

    CAcrobatDoc created;
    ASSERT_TRUE(created.CreateNew());
    ASSERT_TRUE(created.AppendBlankPage());
    // The script throws unless it sees one page, so the result for a finished command also proves
    // that it ran on the new document with its added page.
    EXPECT_EQ(RunJavaScriptOnDocument(created, "if (this.numPages != 1) throw 'pages';"), host::kCommandDone);
}

// Entries of this.info the script adds or changes reach the document
// information, also when the script fails later; other values stay.
TEST_F(AcrobatDocFormsTest, JavaScriptWritesTheDocumentInformation)
{
    // The title is changed, the project is built from an existing entry, and the author is only
    // read and must survive. The number 3 is not carried over, so its key reads back as empty
    // text.
    testsupport::PdfFactory factory(1);
    factory.SetInfo("Author", "Ann").SetInfo("Title", "Old");
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.Open(MakePdf("info.pdf", factory).c_str()));
    EXPECT_EQ(RunJavaScriptOnDocument(doc, "this.info.Title = 'New \\u00e9'; this.info.Project = this.info.Author + '!';"
                                           "this.info.Count = 3;"),
              host::kCommandDone);
    EXPECT_EQ(RunJavaScriptOnDocument(doc, "this.info.Subject = 'kept'; throw 'stop';"), host::kCommandInError);
    const std::string out = Saved(doc);
    CAcrobatDoc saved;
    ASSERT_TRUE(saved.Open(out.c_str()));
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"Title", "New \xC3\xA9"}, {"Project", "Ann!"}, {"Author", "Ann"}, {"Subject", "kept"}, {"Count", ""}};
    for (const auto& c : cases) {
        CString value;
        saved.GetInfo(c.key, value);
        EXPECT_STREQ(value, c.value) << c.key;
    }
}

// Filled by the replacement for CommandSetInputs. The values are copied out during the call, so
// the checks do not depend on how long the host's container lives.
struct CapturedInputs {
    std::string baseName;
    std::string extension;
    std::string text;
    void* document = nullptr;
    bool called = false;
};
CapturedInputs g_inputs;

TEST_F(AcrobatDocFormsTest, CommandInputsNameTheDocument)
{
    CAcrobatDoc doc;
    ASSERT_TRUE(doc.CreateNew());
    host::AVCommand command = host::AcroView::CommandNew(Atom("JavaScript"));
    ASSERT_FALSE(host::IsNull(command));
    foundationtest::HostTableOverride acroView(host::TableId::AcroView);
    acroView.Set(host::AcroView::CommandSetInputs, +[](host::AVCommand, host::ASCab inputs) {
        g_inputs.called = true;
        const char* base = host::ASExtra::CabGetString(inputs, "BaseFileName");
        const char* extension = host::ASExtra::CabGetString(inputs, "OrigExtension");
        // A missing entry is stored as "(none)" to tell it from one that is present but empty. The
        // path without an extension expects the empty one.
        g_inputs.baseName = base != nullptr ? base : "(none)";
        g_inputs.extension = extension != nullptr ? extension : "(none)";
        g_inputs.text = host::ASExtra::TextAsEncoded(host::ASExtra::CabGetText(inputs, "BaseFileNameASText"),
                                                    host::ASExtra::ScriptEncoding(0));
        g_inputs.document = host::ASExtra::CabGetPointer(inputs, "PDDoc", "PDDoc");
        return int16_t{0};
    });
    // The extension starts after the last dot, so "Report.final.pdf" splits into "Report.final"
    // and "pdf". Slashes and backslashes both end the directory part.
    struct Case {
        const char* path;
        const char* base;
        const char* extension;
    } cases[] = {
        {"/in/Report.final.pdf", "Report.final", "pdf"},
        {"C:\\in\\Report.final.pdf", "Report.final", "pdf"},
        {"/in/notes", "notes", ""},
    };
    for (const Case& c : cases) {
        // Clearing the record first keeps the call of an earlier case from passing for this one.
        g_inputs = CapturedInputs();
        EXPECT_EQ(SetCommandInputsForDocument(command, doc.GetPDDoc(), c.path), 0);
        ASSERT_TRUE(g_inputs.called);
        EXPECT_EQ(g_inputs.baseName, c.base) << c.path;
        EXPECT_EQ(g_inputs.extension, c.extension) << c.path;
        EXPECT_EQ(g_inputs.text, c.base) << c.path;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(g_inputs.document), static_cast<uintptr_t>(doc.GetPDDoc()));
    }
    // An error raised by the host inside the call must come back as a result code and not leave
    // the function as an error.
    acroView.Set(host::AcroView::CommandSetInputs, +[](host::AVCommand, host::ASCab) -> int16_t {
        host::Core::RaiseError(host::kErrNoMemory);
        return 0;
    });
    EXPECT_EQ(SetCommandInputsForDocument(command, doc.GetPDDoc(), "/in/a.pdf"), host::kCommandInError);
    // The command was created by this test, so it is released here after its last use.
    host::AcroView::CommandRelease(command);
}

}  // namespace
