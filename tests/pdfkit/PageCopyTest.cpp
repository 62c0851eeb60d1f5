// Duplicating a page and moving its content when it draws forms that clip
// what they draw, as the figures of typeset books do.
#include "AcrobatDoc.h"
#include "AcrobatPage.h"
#include "PageContentTestBase.h"

#include <cstdlib>
#include <utility>

namespace {

host::ASFixed Pt(double points)
{
    return static_cast<host::ASFixed>(points * 65536);
}

// The left and top edges of the word on the page (1-based) as pdftotext
// -bbox finds them (y downwards); (-1, -1) when the word is not there.
std::pair<double, double> WordCorner(const std::string& path, int page, const std::string& word)
{
    const std::string bbox = testsupport::RunCommand("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                                     std::to_string(page) + " " + testsupport::ShellQuote(path) +
                                                     " - 2>/dev/null");
    const size_t at = bbox.find(">" + word + "<");
    if (at == std::string::npos)
        return {-1, -1};
    const std::string tag = bbox.substr(bbox.rfind("<word", at), at - bbox.rfind("<word", at));
    auto value = [&](const std::string& name) {
        const size_t start = tag.find(name + "=\"");
        return start == std::string::npos ? -1.0 : std::atof(tag.c_str() + start + name.size() + 2);
    };
    return {value("xMin"), value("yMin")};
}

class PageCopyTest : public PageContentTestBase {
protected:
    // Page 1 shows "Outside" under a clip of the page's own and, through a
    // form, "Inside" under the form's own clip; page 2 shows "Second".
    void OpenClippingForms()
    {
        SmallPdf pdf;
        const int font = pdf.AddHelvetica();
        const std::string fonts = "/Font << /F1 " + SmallPdf::Ref(font) + " >>";
        const int form = pdf.AddStream("/Type /XObject /Subtype /Form /BBox [0 0 300 100] /Resources << " + fonts + " >>",
                                       "q 0 0 300 100 re W n BT /F1 20 Tf 10 40 Td (Inside) Tj ET Q");
        pdf.AddPage("q 50 600 400 100 re W n BT /F1 20 Tf 100 650 Td (Outside) Tj ET Q "
                    "q 1 0 0 1 100 400 cm /Fm1 Do Q",
                    "<< " + fonts + " /XObject << /Fm1 " + SmallPdf::Ref(form) + " >> >>");
        pdf.AddPage("BT /F1 20 Tf 100 650 Td (Second) Tj ET", "<< " + fonts + " >>");
        Open(pdf);
    }
};

TEST_F(PageCopyTest, PagesWithClippingFormsAreDuplicatedWhereTheSourceShowsThem)
{
    OpenClippingForms();
    CString reason;
    ASSERT_TRUE(m_doc.DuplicatePage(1, 0, reason)) << reason.GetString();
    ASSERT_TRUE(m_doc.DuplicatePage(-1, 0, reason)) << reason.GetString();
    const std::string out = Save();
    const std::vector<std::string> texts = testsupport::PdfPageTexts(out);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[1].find("Inside"), std::string::npos) << texts[1];
    EXPECT_EQ(texts, (std::vector<std::string>{texts[1], texts[1], "Second", texts[1]}));
    for (const char* word : {"Outside", "Inside"})
        for (int page : {1, 4})
            EXPECT_EQ(WordCorner(out, page, word), WordCorner(out, 2, word)) << word << " on page " << page;
}

// The page's own elements and clips move, and each form with its matrix:
// what the form draws comes along, its clip included.
TEST_F(PageCopyTest, MovedContentTakesWhatFormsDrawAlong)
{
    const std::pair<double, double> offsets[] = {{50, -100}, {0, 30}, {-20, 0}};
    for (const auto& [dx, dy] : offsets) {
        SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
        m_doc.Close();
        OpenClippingForms();
        const std::string before = Save("before.pdf");
        {
            CAcrobatPage page;
            ASSERT_TRUE(m_doc.AcquirePage(page, 0));
            host::ASFixedRect area;
            page.GetMediaBox(area);
            ASSERT_TRUE(page.TranslateContent(Pt(dx), Pt(dy), area, true));
        }
        const std::string after = Save("after.pdf");
        for (const char* word : {"Outside", "Inside"}) {
            const std::pair<double, double> from = WordCorner(before, 1, word);
            const std::pair<double, double> to = WordCorner(after, 1, word);
            ASSERT_GE(from.first, 0) << word;
            EXPECT_NEAR(to.first, from.first + dx, 0.01) << word;
            EXPECT_NEAR(to.second, from.second - dy, 0.01) << word;
        }
        EXPECT_EQ(WordCorner(after, 2, "Second"), WordCorner(before, 2, "Second"));
    }
}

}  // namespace
