/*
 * Checks form fields as the host tables enumerate them, documents that count as having no form,
 * and flattening by script. qpdf provides the expected field names and confirms that the form is
 * gone from the saved file. Flattening is also judged by eye, so to speak: each page is rendered
 * from the original and from the flattened copy, and the pixels are compared within a tolerance.
 */
#include "PdeTestBase.h"

#include "host/Cos.h"
#include "host/Forms.h"

#include <set>

namespace {

namespace FO = host::Forms;
namespace PD = host::PDModel;

class FormsTest : public PdeTestBase {
protected:
    // Prepares the fields before enumerating them, and gathers the handles through the client
    // pointer because the callback captures nothing. The handles are used after enumeration ends,
    // so the document has to stay open meanwhile.
    static std::vector<host::FormField> Fields(host::PDDoc doc)
    {
        std::vector<host::FormField> fields;
        FO::DocPrepareFields(doc);
        FO::DocEnumFields(
            doc, 0, 0,
            [](host::FormField field, void* client) {
                static_cast<std::vector<host::FormField>*>(client)->push_back(field);
                return true;
            },
            &fields);
        return fields;
    }

    // Full names of the fields of a file as qpdf lists them (one per widget).
    static std::set<std::string> OracleFieldNames(const std::string& path)
    {
        // Warnings are discarded so that only JSON reaches the pattern. Since qpdf repeats a name
        // for each widget, the set reduces the listing to distinct names.
        std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=acroform " + testsupport::ShellQuote(path) +
                                                   " 2>/dev/null");
        std::set<std::string> names;
        std::regex pattern("\"fullname\": \"([^\"]*)\"");
        for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
        return names;
    }

    // Counts from the pages' annotations, not from the form, so widgets left behind on a page are
    // still noticed after the form itself has been removed. Each page is released before the next
    // is acquired.
    static int WidgetCount(host::PDDoc doc)
    {
        int widgets = 0;
        for (int32_t p = 0; p < PD::DocPageCount(doc); ++p) {
            host::PDPage page = PD::DocAcquirePage(doc, p);
            for (int32_t i = 0; i < PD::PageAnnotCount(page); ++i)
                if (AtomText(PD::AnnotSubtype(PD::PageAnnot(page, i))) == "Widget")
                    ++widgets;
            PD::PageRelease(page);
        }
        return widgets;
    }
};

TEST_F(FormsTest, FieldsAreEnumeratedWithTheirNamesValuesAndObjects)
{
    MORVANTIS_REQUIRE_FIXTURE(path, "forms/qpdf__form-filled-by-acrobat.pdf");
    host::PDDoc doc = Open(path);
    EXPECT_NE(FO::DocHasForm(doc), 0);
    std::vector<host::FormField> fields = Fields(doc);
    std::set<std::string> names;
    for (host::FormField field : fields) {
        EXPECT_EQ(FO::FieldIsValid(field), 1);
        ASSERT_NE(FO::FieldName(field), nullptr);
        names.insert(FO::FieldName(field));
        host::CosObj dict = FO::FieldCosObj(field);
        EXPECT_EQ(host::Cos::ObjType(dict), host::kCosDict);
    }
    // The count is checked separately because comparing sets of names would hide a field
    // enumerated twice.
    EXPECT_EQ(fields.size(), 7u);
    EXPECT_EQ(names, OracleFieldNames(path));

    for (host::FormField field : fields) {
        std::string name = FO::FieldName(field);
        host::CosObj value = FO::FieldValue(field);
        if (name == "Text Box 1") {
            ASSERT_EQ(host::Cos::ObjType(value), host::kCosString);
            int32_t length = 0;
            const char* bytes = host::Cos::StringBytes(value, &length);
            EXPECT_EQ(std::string(bytes, static_cast<size_t>(length)), "abc potato");
            EXPECT_EQ(FO::FieldFlagB(field), 1);
            EXPECT_EQ(FO::FieldNumber(field, 0), 1);
        } else if (name == "r1") {
            ASSERT_EQ(host::Cos::ObjType(value), host::kCosName);
            EXPECT_EQ(AtomText(host::Cos::NameAtom(value)), "1");
            EXPECT_EQ(FO::FieldNumber(field, 0), 3);
            // Only bit 15, value 32768, is tested, so other bits in the number may be set or
            // clear.
            EXPECT_NE(FO::FieldNumber(field, 1) & (1 << 15), 0);
        }
    }
    // A reference to something that is no field.
    host::FormField stranger = host::RefCast<host::FormField>(PD::PageCosObj(PD::DocAcquirePage(doc, 0)));
    EXPECT_EQ(FO::FieldIsValid(stranger), 0);
    PD::DocClose(doc);
}

TEST_F(FormsTest, DocumentsWithoutFieldsHaveNoForm)
{
    SmallPdf empty;
    empty.AddPage("");
    host::PDDoc doc = OpenSmall(empty, "plain.pdf");
    EXPECT_EQ(FO::DocHasForm(doc), 0);
    EXPECT_TRUE(Fields(doc).empty());
    PD::DocClose(doc);
    // An /AcroForm with an empty /Fields array is no form either.
    SmallPdf hollow;
    hollow.AddPage("");
    int form = hollow.Add("<< /Fields [] >>");
    testsupport::WriteFile(m_dir.File("hollow.pdf"), hollow.Build("/AcroForm " + SmallPdf::Ref(form)));
    host::PDDoc hollowForm = Open(m_dir.File("hollow.pdf"));
    EXPECT_EQ(FO::DocHasForm(hollowForm), 0);
    EXPECT_TRUE(Fields(hollowForm).empty());
    PD::DocClose(hollowForm);
}

TEST_F(FormsTest, FlattenedFormsHaveNoWidgetsAndRenderTheSame)
{
    const char* const files[] = {
        "forms/qpdf__form-filled-by-acrobat.pdf",
        "forms/samplefiles__libreoffice-form.pdf",
        "forms/qpdf__fields-two-pages.pdf",
        "forms/tika__testPDF_XFA_govdocs1_258578.pdf",
        "forms/pdfbox__AcroFormForMerge.pdf",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // An empty path means the fixture is absent, and the whole test is then skipped, including
        // the files still to come.
        std::string path = testsupport::Fixture(file);
        if (path.empty())
            GTEST_SKIP() << "fixtures folder absent";
        host::PDDoc doc = Open(path);
        int32_t pages = PD::DocPageCount(doc);
        // Without widgets at the start, finding none after flattening would prove nothing.
        ASSERT_GT(WidgetCount(doc), 0);
        // Script page numbers start at zero and the end is inclusive: a two-page file runs
        // "this.flattenPages(0,1);".
        std::string script = "this.flattenPages(0," + std::to_string(pages - 1) + ");";
        ASSERT_TRUE(FO::DocRunScript(doc, script.c_str(), 0));
        EXPECT_EQ(WidgetCount(doc), 0);
        EXPECT_EQ(FO::DocHasForm(doc), 0);
        // Saved under a new name because the untouched original is rendered again below for
        // comparison.
        std::string out = m_dir.File("flat.pdf");
        Save(doc, out);
        PD::DocClose(doc);

        std::string json = testsupport::RunCommand("qpdf --json=2 --json-key=acroform " + testsupport::ShellQuote(out));
        EXPECT_NE(json.find("\"hasacroform\": false"), std::string::npos) << json.substr(0, 300);
        // Render counts pages from 1, unlike the script and DocAcquirePage.
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            Pixmap before = Render(path, page, 50, false);
            Pixmap after = Render(out, page, 50, false);
            // Equal sizes keep the shared index within both buffers. The check for empty data
            // matters too, as two empty renderings would otherwise pass with zero differences.
            ASSERT_EQ(before.data.size(), after.data.size());
            ASSERT_FALSE(before.data.empty());
            size_t differing = 0;
            for (size_t i = 0; i < before.data.size(); ++i)
                if (std::abs(before.data[i] - after.data[i]) > 48)
                    ++differing;
            // At most one value in a thousand may differ, rounded down: 300 for a buffer of
            // 300,000, and none for a buffer below 1000.
            EXPECT_LE(differing, before.data.size() / 1000) << differing << " of " << before.data.size();
        }
    }
}

}  // namespace
