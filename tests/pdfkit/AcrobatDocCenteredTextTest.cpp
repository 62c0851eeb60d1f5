#include "AcrobatDoc.h"

#include "PageContentTestBase.h"
#include "RenderProbe.h"

#include <regex>

namespace {

class AcrobatDocCenteredTextTest : public PageContentTestBase {
protected:
    renderprobe::WordBox FindWord(const std::string& path, int pageNumber, const std::string& text)
    {
        for (const renderprobe::WordBox& word : renderprobe::PdfWordBoxes(path))
            if (word.pageNumber == pageNumber && word.text == text)
                return word;
        ADD_FAILURE() << "no word " << text << " on page " << pageNumber;
        return renderprobe::WordBox();
    }
};

TEST_F(AcrobatDocCenteredTextTest, EmptyTextChangesNothing)
{
    SmallPdf pdf;
    pdf.AddPage("");
    Open(pdf);
    EXPECT_TRUE(m_doc.DrawCenteredText(false, 0, "", 20, 0, 0, 1.0f, false));
    CAcrobatPage page;
    ASSERT_TRUE(m_doc.AcquirePage(page, 0));
    EXPECT_EQ(page.GetNumContentElements(), 0);

    CAcrobatDoc none;
    EXPECT_FALSE(none.DrawCenteredText(false, 0, "x", 20, 0, 0, 1.0f, false));
    EXPECT_FALSE(m_doc.DrawCenteredText(false, 3, "x", 20, 0, 0, 1.0f, false));
}

// The line's centre lands on the crop box's centre; turned by 90 degrees it
// reads upwards.
TEST_F(AcrobatDocCenteredTextTest, OneLineCentredOnTheCropBox)
{
    for (int rotation : {0, 90}) {
        SCOPED_TRACE("rotation " + std::to_string(rotation));
        SmallPdf pdf;
        pdf.AddPage("", "<< >>", "/CropBox [100 100 500 700]");
        Open(pdf, "in" + std::to_string(rotation) + ".pdf");
        ASSERT_TRUE(m_doc.DrawCenteredText(false, 0, "CENTRED", 36, rotation, 0, 1.0f, false));
        const std::string out = Save("out" + std::to_string(rotation) + ".pdf");

        // The crop box's centre is (300, 400), at (300, 392) counted from
        // the top of the media box, where the oracles count from. The word
        // boxes of pdftotext reach from the font's descender to its
        // ascender and the ink of capitals sits above the centre of the
        // box the host measures, so both lie within a quarter of the size.
        const double slack = 36 * 0.25;
        const renderprobe::WordBox word = FindWord(out, 1, "CENTRED");
        EXPECT_NEAR(word.CentreX(), 300, rotation == 0 ? 3 : slack);
        EXPECT_NEAR(word.CentreY(), 392, rotation == 0 ? slack : 3);
        const renderprobe::DarkShape shape = renderprobe::RenderDarkShape(out, 1, m_dir.File("render"));
        EXPECT_NEAR(shape.centreX, 300, rotation == 0 ? 6 : slack);
        EXPECT_NEAR(shape.centreY, 392, rotation == 0 ? slack : 6);
        EXPECT_NEAR(std::fabs(shape.angle), rotation, 3);

        const std::vector<renderprobe::CharOrigin> chars = renderprobe::PdfCharOrigins(out, 1);
        ASSERT_GE(chars.size(), 7u);
        if (rotation == 0) {
            EXPECT_LT(chars.front().x, chars.back().x);
        } else {
            EXPECT_GT(chars.front().y, chars.back().y + 100);  // first letter lowest
            EXPECT_NEAR(chars.front().x, chars.back().x, 1);
        }
        m_doc.Close();
    }
}

TEST_F(AcrobatDocCenteredTextTest, AllPagesArePlacedByThePageAtTheIndex)
{
    SmallPdf pdf;
    pdf.AddPage("");
    pdf.AddPage("", "<< >>", "", "[0 0 1000 1000]");
    Open(pdf);
    ASSERT_TRUE(m_doc.DrawCenteredText(true, 0, "EVERY", 20, 0, 2, 1.0f, false));
    const std::string out = Save();
    const double slack = 20 * 0.25;
    EXPECT_NEAR(FindWord(out, 1, "EVERY").CentreX(), 306, 3);
    EXPECT_NEAR(FindWord(out, 1, "EVERY").CentreY(), 396, slack);
    // The big page gets the line at the letter page's centre.
    EXPECT_NEAR(FindWord(out, 2, "EVERY").CentreX(), 306, 3);
    EXPECT_NEAR(FindWord(out, 2, "EVERY").CentreY(), 1000 - 396, slack);
}

// Host text is UTF-8; the line reads back as written.
TEST_F(AcrobatDocCenteredTextTest, TextBeyondAsciiDrawsAsWritten)
{
    SmallPdf pdf;
    pdf.AddPage("");
    Open(pdf);
    ASSERT_TRUE(m_doc.DrawCenteredText(false, 0, "Caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x93 na\xC3\xAFve", 20, 0, 0, 1.0f,
                                       false));
    EXPECT_EQ(testsupport::PdfPageTexts(Save()),
              (std::vector<std::string>{"Caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x93 na\xC3\xAFve"}));
}

TEST_F(AcrobatDocCenteredTextTest, BehindPutsTheLineBeforeThePageContent)
{
    SmallPdf pdf;
    pdf.AddPage("0 g 100 100 400 600 re f");
    pdf.AddPage("0 g 100 100 400 600 re f");
    Open(pdf);
    ASSERT_TRUE(m_doc.DrawCenteredText(false, 0, "UNDER", 30, 0, 0, 1.0f, true));
    ASSERT_TRUE(m_doc.DrawCenteredText(false, 1, "OVER", 30, 0, 7, 1.0f, false));
    const std::string out = Save();
    const std::string under = PageContent(out, 1);
    ASSERT_NE(under.find("(UNDER)"), std::string::npos) << under;
    EXPECT_LT(under.find("(UNDER)"), under.find(" re")) << under;
    const std::string over = PageContent(out, 2);
    ASSERT_NE(over.find("(OVER)"), std::string::npos) << over;
    EXPECT_GT(over.find("(OVER)"), over.find(" re")) << over;

    // Painted over by the rectangle, the line underneath leaves no trace:
    // the first page renders as the rectangle alone.
    SmallPdf plain;
    plain.AddPage("0 g 100 100 400 600 re f");
    const std::string plainPath = m_dir.File("plain.pdf");
    plain.Write(plainPath);
    EXPECT_EQ(renderprobe::RenderDarkShape(out, 1, m_dir.File("a")).count,
              renderprobe::RenderDarkShape(plainPath, 1, m_dir.File("b")).count);
}

// Colour spaces, colours and opacities as the engine paints them.
TEST_F(AcrobatDocCenteredTextTest, ColourAndOpacity)
{
    struct Case {
        int colour;
        float opacity;
        const char* paint;  // colour space, colour and alpha of the text
    } cases[] = {
        {0, 1.0f, "DeviceGray|0|1"},      {1, 0.5f, "DeviceRGB|.9 0 0|.5"}, {2, 1.5f, "DeviceRGB|0 .9 0|1"},
        {3, -1.0f, "DeviceRGB|0 0 .9|0"}, {7, 0.9995f, "DeviceRGB|0 0 0|1"},
    };
    const int count = static_cast<int>(sizeof cases / sizeof cases[0]);
    SmallPdf pdf;
    for (int i = 0; i < count; ++i)
        pdf.AddPage("");
    Open(pdf);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(m_doc.DrawCenteredText(false, i, "Tone", 20, 0, cases[i].colour, cases[i].opacity, false));
    const std::string out = Save();
    // The engine leaves the alpha out when it is 1.
    const std::regex fill("<fill_text colorspace=\"([^\"]*)\" color=\"([^\"]*)\"(?: alpha=\"([^\"]*)\")?");
    for (int i = 0; i < count; ++i) {
        const std::string trace = testsupport::RunCommand("mutool draw -F trace -o - " + testsupport::ShellQuote(out) +
                                                          " " + std::to_string(i + 1) + " 2>/dev/null");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(trace, match, fill)) << trace;
        const std::string alpha = match[3].matched ? match[3].str() : "1";
        EXPECT_EQ(match[1].str() + "|" + match[2].str() + "|" + alpha, cases[i].paint)
            << "colour " << cases[i].colour;
    }
}

}  // namespace
